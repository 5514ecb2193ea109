#include "platform/report/TemplateReader.h"

#include "platform/colors/Colors.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace report {
namespace {

// The attributes each element takes; anything else is a mistake worth a message.
const QHash<QString, QStringList> &knownAttributes()
{
    static const QHash<QString, QStringList> known = [] {
        const QStringList look = {"family", "size", "bold", "italic", "underline", "color", "fill"};
        const QStringList band = {"name", "height", "fill", "visible", "repeat"};
        const QStringList object =
            look + QStringList{"name",   "x",      "y",         "w",       "h",    "right",
                               "style",  "format", "align",     "valign",  "wrap", "stretch",
                               "border", "width",  "lineColor", "visible", "text"};
        QHash<QString, QStringList> table = {
            {"report", {"title", "margins", "orientation"}},
            {"fragment", {}},
            {"style", look + QStringList{"name"}},
            {"include", {"fragment"}},
            {"section", {"name", "orientation"}},
            {"data",
             {"name", "dataset", "key", "masterKey", "printIfEmpty", "startNewPage", "alternateFill", "x",
              "w"}},
            {"blocks", {"name"}},
            {"group", {"key", "accentInsensitive", "startNewPage"}},
            {"when", {"test", "fill", "color", "bold"}},
            {"text", object},
            {"line", object},
            {"rect", object},
            {"richtext", object},
            {"picture", object + QStringList{"file", "field", "keepAspect"}},
            {"barcode", object + QStringList{"type", "digitsOnly", "humanReadable"}},
            {"chart", object + QStringList{"type", "dataset", "label", "value", "colorField", "marks",
                                           "legend", "sort", "title"}},
        };
        for (const char *tag :
             {"reportTitle", "pageHeader", "pageFooter", "summary", "header", "row", "footer", "child"})
            table.insert(tag, band);
        return table;
    }();
    return known;
}

struct Defaults
{
    std::vector<Band> titles, pageHeaders, pageFooters, summaries;
};

class Reader
{
public:
    Reader(const QString &name, const FragmentSource &fragments) : name_(name), fragments_(fragments) {}

    Template read(const QByteArray &xml)
    {
        templ_.name = name_;
        QXmlStreamReader xmlReader(xml);
        if (!xmlReader.readNextStartElement() || xmlReader.name() != QLatin1String("report"))
            fail(xmlReader, QStringLiteral("the root element must be <report>"));
        checkAttributes(xmlReader);
        const auto attributes = xmlReader.attributes();
        templ_.title = attributes.value("title").toString();
        if (attributes.hasAttribute("margins"))
            templ_.margins = parseMargins(xmlReader, attributes.value("margins").toString());
        const auto orientation = parseOrientation(xmlReader, attributes.value("orientation").toString());
        Section implicit;
        implicit.orientation = orientation;
        readContainer(xmlReader, implicit, defaults_, true, 0);
        if (xmlReader.hasError())
            fail(xmlReader, xmlReader.errorString());
        if (!implicit.data.empty() || !implicit.titles.empty() || !implicit.summaries.empty() ||
            templ_.sections.empty())
            templ_.sections.insert(templ_.sections.begin(), std::move(implicit));
        applyDefaults();
        return std::move(templ_);
    }

private:
    Place here(const QXmlStreamReader &xml) const { return {name_, int(xml.lineNumber())}; }

    // Refuses attributes the element does not take (a misspelt one would be ignored).
    void checkAttributes(const QXmlStreamReader &xml) const
    {
        const QStringList &known = knownAttributes().value(xml.name().toString());
        for (const QXmlStreamAttribute &attribute : xml.attributes())
            if (!known.contains(attribute.qualifiedName()))
                fail(xml, QStringLiteral("unknown attribute \"%1\" on <%2>")
                              .arg(attribute.qualifiedName(), xml.name()));
    }

    // Refuses content in an element that takes none, and moves past its end.
    void expectEmpty(QXmlStreamReader &xml) const
    {
        const QString element = xml.name().toString();
        if (xml.readNextStartElement())
            fail(xml, QStringLiteral("unexpected <%1> in <%2>").arg(xml.name(), element));
    }

    [[noreturn]] void fail(const QXmlStreamReader &xml, const QString &why) const
    {
        throw TemplateError(
            QStringLiteral("%1, line %2: %3").arg(name_).arg(xml.lineNumber()).arg(why).toStdString());
    }

    void applyDefaults()
    {
        for (Section &section : templ_.sections) {
            if (section.pageHeaders.empty())
                section.pageHeaders = defaults_.pageHeaders;
            if (section.pageFooters.empty())
                section.pageFooters = defaults_.pageFooters;
        }
        auto &firstTitles = templ_.sections.front().titles;
        firstTitles.insert(firstTitles.begin(), defaults_.titles.begin(), defaults_.titles.end());
        auto &lastSummaries = templ_.sections.back().summaries;
        lastSummaries.insert(lastSummaries.end(), defaults_.summaries.begin(), defaults_.summaries.end());
    }

    QPageLayout::Orientation parseOrientation(const QXmlStreamReader &xml, const QString &text) const
    {
        if (text.isEmpty() || text == "portrait")
            return QPageLayout::Portrait;
        if (text == "landscape")
            return QPageLayout::Landscape;
        fail(xml, QStringLiteral("orientation must be portrait or landscape, not \"%1\"").arg(text));
    }

    QMarginsF parseMargins(const QXmlStreamReader &xml, const QString &text) const
    {
        const QStringList parts = text.split(',');
        if (parts.size() != 4)
            fail(xml, QStringLiteral("margins are left,top,right,bottom"));
        return {number(xml, parts[0]), number(xml, parts[1]), number(xml, parts[2]), number(xml, parts[3])};
    }

    double number(const QXmlStreamReader &xml, const QString &text) const
    {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        if (!ok)
            fail(xml, QStringLiteral("\"%1\" is not a number").arg(text));
        return value;
    }

    bool flag(const QXmlStreamReader &xml, const char *attribute, bool fallback = false) const
    {
        const auto value = xml.attributes().value(attribute);
        if (value.isEmpty())
            return fallback;
        if (value == QLatin1String("true"))
            return true;
        if (value == QLatin1String("false"))
            return false;
        fail(xml, QStringLiteral("%1 must be true or false").arg(attribute));
    }

    QColor colour(const QXmlStreamReader &xml, const char *attribute, const QColor &fallback = {}) const
    {
        const QString text = xml.attributes().value(attribute).toString();
        if (text.isEmpty())
            return fallback;
        const QColor parsed = parseColour(text);
        if (!parsed.isValid())
            fail(xml, QStringLiteral("\"%1\" is not a colour").arg(text));
        return parsed;
    }

    Expression expression(const QXmlStreamReader &xml, const char *attribute) const
    {
        const QString text = xml.attributes().value(attribute).toString();
        if (text.trimmed().isEmpty())
            return {};
        try {
            return Expression::parse(text);
        } catch (const ExpressionError &error) {
            fail(xml, QString::fromStdString(error.what()));
        }
    }

    void readStyle(QXmlStreamReader &xml)
    {
        checkAttributes(xml);
        const QString styleName = xml.attributes().value("name").toString();
        if (styleName.isEmpty())
            fail(xml, QStringLiteral("a style needs a name"));
        Style style;
        applyLook(xml, style);
        templ_.styles[styleName] = style;
        expectEmpty(xml);
    }

    void applyLook(const QXmlStreamReader &xml, Style &style) const
    {
        const auto attributes = xml.attributes();
        if (attributes.hasAttribute("family"))
            style.family = attributes.value("family").toString();
        if (attributes.hasAttribute("size"))
            style.size = number(xml, attributes.value("size").toString());
        style.bold = flag(xml, "bold", style.bold);
        style.italic = flag(xml, "italic", style.italic);
        style.underline = flag(xml, "underline", style.underline);
        style.color = colour(xml, "color", style.color);
        style.fill = colour(xml, "fill", style.fill);
    }

    QRectF geometry(const QXmlStreamReader &xml) const
    {
        const auto a = xml.attributes();
        auto read = [&](const char *key) {
            const QString text = a.value(key).toString();
            return text.isEmpty() || text == "*" ? 0.0 : number(xml, text);
        };
        return {read("x"), read("y"), read("w"), read("h")};
    }

    Qt::Alignment alignment(const QXmlStreamReader &xml) const
    {
        const QString horizontal = xml.attributes().value("align").toString();
        const QString vertical = xml.attributes().value("valign").toString();
        Qt::Alignment result;
        if (horizontal.isEmpty() || horizontal == "left")
            result |= Qt::AlignLeft;
        else if (horizontal == "center")
            result |= Qt::AlignHCenter;
        else if (horizontal == "right")
            result |= Qt::AlignRight;
        else
            fail(xml, QStringLiteral("align must be left, center or right"));
        if (vertical.isEmpty() || vertical == "center")
            result |= Qt::AlignVCenter;
        else if (vertical == "top")
            result |= Qt::AlignTop;
        else if (vertical == "bottom")
            result |= Qt::AlignBottom;
        else
            fail(xml, QStringLiteral("valign must be top, center or bottom"));
        return result;
    }

    Object readObject(QXmlStreamReader &xml)
    {
        checkAttributes(xml);
        Object object;
        const auto tag = xml.name();
        object.kind = objectKind(tag);
        object.place = here(xml);
        object.name = xml.attributes().value("name").toString();
        object.rect = geometry(xml);
        object.toRightEdge = xml.attributes().value("w") == QLatin1String("*");
        if (xml.attributes().hasAttribute("right"))
            object.right = number(xml, xml.attributes().value("right").toString());
        object.style = xml.attributes().value("style").toString();
        if (!object.style.isEmpty()) {
            const auto found = templ_.styles.find(object.style);
            if (found == templ_.styles.end())
                fail(xml, QStringLiteral("unknown style \"%1\"").arg(object.style));
            object.look = found->second;
        }
        applyLook(xml, object.look);
        object.format = Formatter(xml.attributes().value("format").toString());
        object.alignment = alignment(xml);
        object.wrap = flag(xml, "wrap");
        object.stretch = flag(xml, "stretch");
        object.wrap = object.wrap || object.stretch;
        object.border = flag(xml, "border");
        if (xml.attributes().hasAttribute("width"))
            object.lineWidth = number(xml, xml.attributes().value("width").toString());
        object.lineColor = colour(xml, "lineColor", object.lineColor);
        object.visible = expression(xml, "visible");
        object.text = textTemplate(xml, xml.attributes().value("text").toString());
        readObjectKind(xml, object);
        if (object.kind == Object::Kind::RichText) {
            object.html = textTemplate(xml, innerMarkup(xml));
            return object;
        }
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("when"))
                fail(xml, QStringLiteral("unexpected <%1> in an object").arg(xml.name()));
            checkAttributes(xml);
            Highlight highlight;
            highlight.when = expression(xml, "test");
            if (highlight.when.isEmpty())
                fail(xml, QStringLiteral("<when> needs a test"));
            highlight.fill = colour(xml, "fill");
            highlight.color = colour(xml, "color");
            if (xml.attributes().hasAttribute("bold"))
                highlight.bold = flag(xml, "bold");
            object.highlights.push_back(std::move(highlight));
            expectEmpty(xml);
        }
        return object;
    }

    static constexpr std::pair<const char *, Object::Kind> kObjectTags[] = {
        {"text", Object::Kind::Text},         {"line", Object::Kind::Line},
        {"rect", Object::Kind::Rect},         {"picture", Object::Kind::Picture},
        {"barcode", Object::Kind::Barcode},   {"chart", Object::Kind::Chart},
        {"richtext", Object::Kind::RichText},
    };

    static std::optional<Object::Kind> findObjectKind(QStringView tag)
    {
        for (const auto &[name, kind] : kObjectTags)
            if (tag == QLatin1String(name))
                return kind;
        return std::nullopt;
    }
    static bool isObject(QStringView tag) { return findObjectKind(tag).has_value(); }
    static Object::Kind objectKind(QStringView tag) { return *findObjectKind(tag); }

    TextTemplate textTemplate(const QXmlStreamReader &xml, const QString &text) const
    {
        try {
            return TextTemplate::parse(text);
        } catch (const ExpressionError &error) {
            fail(xml, QString::fromStdString(error.what()));
        }
    }

    QString choice(const QXmlStreamReader &xml, const char *attribute, const QStringList &allowed) const
    {
        const QString value = xml.attributes().value(attribute).toString();
        if (value.isEmpty())
            return allowed.front();
        if (!allowed.contains(value))
            fail(xml, QStringLiteral("%1 must be one of %2").arg(attribute, allowed.join(", ")));
        return value;
    }

    void readObjectKind(const QXmlStreamReader &xml, Object &object) const
    {
        const auto a = xml.attributes();
        switch (object.kind) {
        case Object::Kind::Picture:
            object.file = a.value("file").toString();
            object.picture = expression(xml, "field");
            if (object.file.isEmpty() == object.picture.isEmpty())
                fail(xml, QStringLiteral("a picture needs either file or field"));
            object.keepAspect = flag(xml, "keepAspect", true);
            break;
        case Object::Kind::Barcode:
            object.symbology = choice(xml, "type", {"i2of5", "code128"});
            object.digitsOnly = flag(xml, "digitsOnly");
            object.humanReadable = flag(xml, "humanReadable");
            break;
        case Object::Kind::Chart: {
            ChartDefinition &chart = object.chart;
            chart.type = choice(xml, "type", {"pie", "bars"});
            chart.dataset = a.value("dataset").toString();
            if (chart.dataset.isEmpty())
                fail(xml, QStringLiteral("a chart needs a dataset"));
            chart.label = expression(xml, "label");
            chart.value = expression(xml, "value");
            if (chart.value.isEmpty())
                fail(xml, QStringLiteral("a chart needs a value"));
            chart.colour = expression(xml, "colorField");
            chart.marks = choice(xml, "marks", {"none", "percent", "value"});
            chart.legend = choice(xml, "legend", {"none", "left"}) == "left";
            chart.sort = choice(xml, "sort", {"none", "ascending", "descending"});
            chart.title = a.value("title").toString();
            break;
        }
        default:
            break;
        }
    }

    // The element's content as written (elements, text, CDATA), for rich texts.
    QString innerMarkup(QXmlStreamReader &xml) const
    {
        QString markup;
        QXmlStreamWriter writer(&markup);
        int depth = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && depth == 0)
                break;
            if (token == QXmlStreamReader::StartElement)
                ++depth;
            else if (token == QXmlStreamReader::EndElement)
                --depth;
            if (token == QXmlStreamReader::Characters && xml.isCDATA())
                writer.writeCharacters(xml.text().toString());
            else
                writer.writeCurrentToken(xml);
        }
        if (xml.hasError())
            fail(xml, xml.errorString());
        return markup;
    }

    Band readBand(QXmlStreamReader &xml)
    {
        checkAttributes(xml);
        Band band;
        band.name = xml.attributes().value("name").toString();
        band.place = here(xml);
        band.height = number(xml, xml.attributes().value("height").toString());
        band.fill = colour(xml, "fill");
        band.visible = expression(xml, "visible");
        band.repeatOnEachPage = flag(xml, "repeat");
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("child"))
                band.children.push_back(readBand(xml));
            else if (isObject(xml.name()))
                band.objects.push_back(readObject(xml));
            else
                fail(xml, QStringLiteral("unexpected <%1> in a band").arg(xml.name()));
        }
        return band;
    }

    DataBand readData(QXmlStreamReader &xml)
    {
        checkAttributes(xml);
        DataBand data;
        const auto a = xml.attributes();
        data.name = a.value("name").toString();
        data.place = here(xml);
        data.dataset = a.value("dataset").toString();
        if (data.dataset.isEmpty())
            fail(xml, QStringLiteral("<data> needs a dataset"));
        data.key = a.value("key").toString();
        data.masterKey = a.value("masterKey").toString();
        if (data.key.isEmpty() != data.masterKey.isEmpty())
            fail(xml, QStringLiteral("a detail needs both key and masterKey"));
        data.printIfEmpty = flag(xml, "printIfEmpty");
        data.startNewPage = flag(xml, "startNewPage");
        data.alternateFill = colour(xml, "alternateFill");
        readBlockPlace(xml, data);
        readDataChildren(xml, data);
        return data;
    }

    void readBlockPlace(const QXmlStreamReader &xml, DataBand &data) const
    {
        const auto a = xml.attributes();
        if (a.hasAttribute("x"))
            data.x = number(xml, a.value("x").toString());
        if (a.hasAttribute("w") && a.value("w") != QLatin1String("*"))
            data.width = number(xml, a.value("w").toString());
    }

    // <blocks> holds data bands printed side by side, each at its x and w, under an optional header.
    DataBand readBlocks(QXmlStreamReader &xml)
    {
        checkAttributes(xml);
        DataBand row;
        row.name = xml.attributes().value("name").toString();
        row.place = here(xml);
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("header") && !row.header)
                row.header = readBand(xml);
            else if (xml.name() == QLatin1String("data"))
                row.blocks.push_back(readData(xml));
            else
                fail(xml, QStringLiteral("unexpected <%1> in <blocks>").arg(xml.name()));
        }
        if (row.blocks.empty())
            fail(xml, QStringLiteral("<blocks> needs at least one <data>"));
        return row;
    }

    void readDataChildren(QXmlStreamReader &xml, DataBand &data)
    {
        while (xml.readNextStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("header"))
                data.header = readBand(xml);
            else if (tag == QLatin1String("row"))
                data.row = readBand(xml);
            else if (tag == QLatin1String("footer"))
                data.footer = readBand(xml);
            else if (tag == QLatin1String("data"))
                data.details.push_back(readData(xml));
            else if (tag == QLatin1String("blocks"))
                data.details.push_back(readBlocks(xml));
            else if (tag == QLatin1String("group"))
                readGroup(xml, data);
            else
                fail(xml, QStringLiteral("unexpected <%1> in <data>").arg(tag));
        }
    }

    // Nested <group> elements become the data band's next inner levels.
    void readGroup(QXmlStreamReader &xml, DataBand &data)
    {
        checkAttributes(xml);
        Group group;
        group.place = here(xml);
        group.key = expression(xml, "key");
        if (group.key.isEmpty())
            fail(xml, QStringLiteral("<group> needs a key"));
        group.accentInsensitive = flag(xml, "accentInsensitive");
        group.startNewPage = flag(xml, "startNewPage");
        const size_t index = data.groups.size();
        data.groups.push_back(std::move(group));
        while (xml.readNextStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("header"))
                data.groups[index].header = readBand(xml);
            else if (tag == QLatin1String("footer"))
                data.groups[index].footer = readBand(xml);
            else if (tag == QLatin1String("data"))
                data.groups[index].details.push_back(readData(xml));
            else if (tag == QLatin1String("group")) {
                if (data.groups.size() != index + 1)
                    fail(xml, QStringLiteral("a group holds at most one inner group"));
                readGroup(xml, data);
            } else
                fail(xml, QStringLiteral("unexpected <%1> in <group>").arg(tag));
        }
    }

    void readContainer(QXmlStreamReader &xml, Section &section, Defaults &defaults, bool topLevel, int depth)
    {
        while (xml.readNextStartElement()) {
            const auto tag = xml.name();
            if (tag == QLatin1String("style") && topLevel) {
                readStyle(xml);
            } else if (tag == QLatin1String("include") && topLevel) {
                readInclude(xml, section, depth);
            } else if (tag == QLatin1String("section") && topLevel) {
                checkAttributes(xml);
                Section inner;
                inner.name = xml.attributes().value("name").toString();
                inner.orientation = parseOrientation(xml, xml.attributes().value("orientation").toString());
                Defaults none;
                readContainer(xml, inner, none, false, depth);
                templ_.sections.push_back(std::move(inner));
            } else if (tag == QLatin1String("reportTitle")) {
                (topLevel ? defaults.titles : section.titles).push_back(readBand(xml));
            } else if (tag == QLatin1String("pageHeader")) {
                (topLevel ? defaults.pageHeaders : section.pageHeaders).push_back(readBand(xml));
            } else if (tag == QLatin1String("pageFooter")) {
                (topLevel ? defaults.pageFooters : section.pageFooters).push_back(readBand(xml));
            } else if (tag == QLatin1String("summary")) {
                (topLevel ? defaults.summaries : section.summaries).push_back(readBand(xml));
            } else if (tag == QLatin1String("data")) {
                section.data.push_back(readData(xml));
            } else if (tag == QLatin1String("blocks")) {
                section.data.push_back(readBlocks(xml));
            } else {
                fail(xml, QStringLiteral("unexpected <%1>").arg(tag));
            }
        }
    }

    void readInclude(QXmlStreamReader &xml, Section &section, int depth)
    {
        checkAttributes(xml);
        const QString fragment = xml.attributes().value("fragment").toString();
        const std::optional<QByteArray> content = fragments_ ? fragments_(fragment) : std::nullopt;
        if (!content)
            fail(xml, QStringLiteral("fragment \"%1\" not found").arg(fragment));
        if (depth > 4)
            fail(xml, QStringLiteral("fragments nested too deep"));
        QXmlStreamReader inner(*content);
        if (!inner.readNextStartElement() || inner.name() != QLatin1String("fragment"))
            fail(xml, QStringLiteral("fragment \"%1\" must have a <fragment> root").arg(fragment));
        const QString outerName = name_;
        name_ = fragment;
        checkAttributes(inner);
        readContainer(inner, section, defaults_, true, depth + 1);
        if (inner.hasError())
            fail(inner, inner.errorString());
        name_ = outerName;
        expectEmpty(xml);
    }

    QString name_;
    FragmentSource fragments_;
    Template templ_;
    Defaults defaults_;
};

} // namespace

Template readTemplate(const QByteArray &xml, const QString &name, const FragmentSource &fragments)
{
    return Reader(name, fragments).read(xml);
}

QColor parseColour(const QString &text)
{
    return colors::colourFromText(text);
}

} // namespace report
