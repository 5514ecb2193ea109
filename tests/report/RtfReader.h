/*
 * Turns RTF bytes into plain structs that a test can compare. One pass walks the bytes with a
 * stack of group states: an opening brace copies the top state, control words change it, and a
 * closing brace drops it after handing its unfinished text back. Paragraphs are stored when \par
 * arrives, pictures and shape properties when their group closes. What outlives a group, such as
 * the current section, the colour being built and the last property name, sits in the reader's own
 * fields.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <stdexcept>
#include <vector>

namespace testsupport {

// Reads back what tests check of an RTF file: its paragraphs (text, where they belong, the frame they
// sit in, a few paragraph and character properties), its sections, pictures and drawing shapes. Throws
// on unbalanced groups.
struct RtfParagraph
{
    QString text;
    QString marks;       // per character of text: bit 1 bold, bit 2 italic, as '0' + bits
    QString destination; // "body", "header" or "footer"
    int section = 0;
    bool framed = false;
    int posx = 0, posy = 0, width = 0, height = 0; // twips, for framed paragraphs
    QString alignment = "l";
    bool bold = false, italic = false; // at the paragraph's end
    int fill = 0;                      // colour table index of the background, 0 for none
    int lineSpacing = 0;               // \sl: negative for exactly, twips
    int leftIndent = 0, rightIndent = 0, spaceBefore = 0;

    // Text and marks must grow together, since runs() reads marks at the positions of text. A
    // character both bold and italic is marked '3'.
    void add(QChar c)
    {
        text += c;
        marks += QChar('0' + (bold ? 1 : 0) + (italic ? 2 : 0));
    }
    // The runs of text whose characters all have the mark bit (1 bold, 2 italic).
    QStringList runs(int bit) const
    {
        // The loop goes one step past the last character so that a run reaching the end of the
        // text is flushed too. Text "ab cd" with marks "11000" gives "ab" for bit 1.
        QStringList out;
        QString run;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i < text.size() && ((marks[i].unicode() - '0') & bit)) {
                run += text[i];
            } else if (!run.isEmpty()) {
                out << run.trimmed();
                run.clear();
            }
        }
        return out;
    }
};

// A drawing shape: `type` 1 a rectangle, 20 a line; colours as 0x00BBGGRR, -1 for none.
struct RtfShape
{
    QString destination;
    int section = 0;
    int type = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // twips from the page's corner
    int fill = -1, line = -1;
    int lineWidth = 0; // EMU
};

// A section starts with zero sizes and keeps them until its own page size words are read; nothing
// is copied from the section before.
struct RtfSection
{
    int width = 0, height = 0; // twips
    bool landscape = false;
};

struct RtfPicture
{
    QByteArray data; // decoded from hex
    int section = 0;
    int posx = 0, posy = 0;
};

struct RtfDocument
{
    std::vector<RtfParagraph> paragraphs;
    std::vector<RtfSection> sections;
    std::vector<RtfPicture> pictures;
    std::vector<RtfShape> shapes;
    std::vector<QColor> colours; // the colour table; 0 stands for the automatic colour

    // A negative section means any section. Empty paragraphs are left out, so they don't shift the
    // expected lists.
    QStringList texts(const QString &destination, int section = -1) const
    {
        QStringList out;
        for (const RtfParagraph &p : paragraphs)
            if (p.destination == destination && (section < 0 || p.section == section) && !p.text.isEmpty())
                out << p.text;
        return out;
    }
    // Exact match, first one wins. The pointer leads into paragraphs, so it lasts only as long as
    // this document and its vector stay unchanged.
    const RtfParagraph *find(const QString &text) const
    {
        for (const RtfParagraph &p : paragraphs)
            if (p.text == text)
                return &p;
        return nullptr;
    }
};

class RtfReader
{
public:
    static RtfDocument read(const QByteArray &rtf)
    {
        RtfReader reader(rtf);
        reader.parse();
        return reader.document_;
    }

private:
    // What a group inherits from the one around it. Changes made inside the braces end with them,
    // except the text handed back by parse().
    struct State
    {
        QString destination = "body";
        bool skip = false;
        bool colourTable = false;
        bool picture = false;
        int unicodeSkip = 1;
        enum class Collect { None, Name, Value } collect = Collect::None; // a shape property's {\sn} or {\sv}
        RtfParagraph paragraph;
    };

    // The first section exists before any \sect, so sections.back() is valid from the start and
    // index 0 matches current_.
    explicit RtfReader(const QByteArray &rtf) : rtf_(rtf) { document_.sections.emplace_back(); }

    void parse()
    {
        // The bottom state belongs to no brace: losing it means one closing brace too many, and
        // ending with more than it means one too few.
        std::vector<State> stack{State()};
        int pendingSkip = 0;
        for (qsizetype i = 0; i < rtf_.size();) {
            const char c = rtf_[i];
            // Fetched anew on each turn, because pushing a state can move the vector's elements.
            State &state = stack.back();
            if (c == '{') {
                stack.push_back(stack.back());
                ++i;
            } else if (c == '}') {
                if (state.picture)
                    document_.pictures.push_back({QByteArray::fromHex(picture_), current_,
                                                  state.paragraph.posx, state.paragraph.posy});
                picture_.clear();
                // A shape property comes as two sibling groups, so the name has to wait in a field
                // for its value: {\sn fillColor}{\sv 255} sets fill to 255. Text that is no number
                // counts as 0.
                if (state.collect == State::Collect::Name)
                    propertyName_ = collected_;
                else if (state.collect == State::Collect::Value && !document_.shapes.empty())
                    shapeProperty(document_.shapes.back(), propertyName_, collected_.toInt());
                collected_.clear();
                // Copied before the pop, which destroys the state that the reference points to.
                const RtfParagraph carried = state.paragraph;
                const QString destination = state.destination;
                stack.pop_back();
                if (stack.empty())
                    throw std::runtime_error("unbalanced braces");
                // The group began with a copy of the outer text, so its text replaces the outer
                // one instead of being appended. Formatting stays behind, and header or footer
                // text doesn't leak into the body because the destinations differ.
                if (!stack.back().skip && !carried.text.isEmpty() &&
                    stack.back().destination == destination) {
                    stack.back().paragraph.text = carried.text; // text of a group continues the paragraph
                    stack.back().paragraph.marks = carried.marks;
                }
                ++i;
            } else if (c == '\\') {
                i = control(stack, i + 1, pendingSkip);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                // Picture digits and property text are tested before skip, as they may lie in a
                // skipped group. In the colour table each semicolon closes an entry:
                // ";\red255\green0\blue0;" gives black at index 0 and red at 1.
                if (state.picture)
                    picture_ += c;
                else if (state.collect != State::Collect::None)
                    collected_ += QChar(uchar(c));
                else if (state.colourTable && c == ';')
                    document_.colours.push_back(colour_);
                else if (pendingSkip > 0)
                    --pendingSkip;
                else if (!state.skip)
                    state.paragraph.add(QChar(uchar(c)));
                ++i;
            }
        }
        if (stack.size() != 1)
            throw std::runtime_error("unbalanced braces");
    }

    // Handles one control word or symbol, with i just after the backslash, and returns the
    // position of the first byte not consumed.
    qsizetype control(std::vector<State> &stack, qsizetype i, int &pendingSkip)
    {
        State &state = stack.back();
        RtfParagraph &p = state.paragraph;
        const char first = rtf_[i];
        if (!std::isalpha(uchar(first))) {
            if (first == '\'') {
                // Two hex digits give one character, taken as Latin-1: e7 becomes ç. The mask
                // undoes the sign of char for bytes above 7F.
                if (!state.skip)
                    p.add(QChar(QByteArray::fromHex(rtf_.mid(i + 1, 2)).at(0) & 0xFF));
                return i + 3;
            }
            // Skipping drops the text of an optional destination, but its control words still act,
            // which is how \sn and \sv are reached inside one.
            if (first == '*')
                state.skip = true;
            else if (!state.skip && (first == '\\' || first == '{' || first == '}'))
                p.add(QChar(first));
            return i + 1;
        }
        // A word is letters, then an optional signed number, then at most one space that belongs
        // to it: "\sl-240 " gives sl and -240, and a second space would be text.
        qsizetype end = i;
        while (end < rtf_.size() && std::isalpha(uchar(rtf_[end])))
            ++end;
        const QByteArray word = rtf_.mid(i, end - i);
        qsizetype digits = end;
        if (digits < rtf_.size() && rtf_[digits] == '-')
            ++digits;
        while (digits < rtf_.size() && std::isdigit(uchar(rtf_[digits])))
            ++digits;
        const bool hasNumber = digits > end;
        const int value = hasNumber ? rtf_.mid(end, digits - end).toInt() : 0;
        if (digits < rtf_.size() && rtf_[digits] == ' ')
            ++digits;
        if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info")
            state.skip = true;
        if (word == "colortbl")
            state.colourTable = true;
        else if (word == "red")
            colour_.setRed(value);
        else if (word == "green")
            colour_.setGreen(value);
        else if (word == "blue")
            colour_.setBlue(value);
        else if (word == "pict")
            state.picture = true;
        else if (word == "header" || word == "footer")
            state.destination = QString::fromLatin1(word);
        else if (word == "uc")
            state.unicodeSkip = value;
        else if (word == "u" && !state.skip) {
            // The number is a signed 16-bit value, so codes above 32767 arrive negative: -3
            // becomes 65533.
            p.add(QChar(char16_t(value < 0 ? value + 0x10000 : value)));
            pendingSkip = state.unicodeSkip;
        } else if (word == "pard") {
            // The text survives because \pard may come in the middle of an unfinished paragraph;
            // the other properties, bold and italic included, go back to their defaults.
            RtfParagraph fresh;
            fresh.text = p.text;
            fresh.marks = p.marks;
            p = fresh;
        } else if (word == "par" && !state.skip) {
            // Only the text is cleared afterwards, since the next paragraph keeps these properties
            // until a \pard.
            p.destination = state.destination;
            p.section = current_;
            document_.paragraphs.push_back(p);
            p.text.clear();
            p.marks.clear();
        } else if (word == "sect") {
            // The index and the vector must advance together, or paragraphs would point to the
            // wrong section.
            ++current_;
            document_.sections.emplace_back();
        } else if (word == "pgwsxn" || word == "paperw") {
            document_.sections.back().width = value;
        } else if (word == "pghsxn" || word == "paperh") {
            document_.sections.back().height = value;
        } else if (word == "lndscpsxn") {
            document_.sections.back().landscape = true;
        } else if (word == "posx") {
            p.posx = value;
            p.framed = true;
        } else if (word == "posy") {
            p.posy = value;
        } else if (word == "absw") {
            p.width = value;
        } else if (word == "absh") {
            // In RTF a negative height means exactly that height; only the size is kept.
            p.height = std::abs(value);
        } else if (word == "sl") {
            p.lineSpacing = value;
        } else if (word == "li") {
            p.leftIndent = value;
        } else if (word == "ri") {
            p.rightIndent = value;
        } else if (word == "sb") {
            p.spaceBefore = value;
        } else if (word == "shp") {
            // Later shape words and properties go to the last shape added, so it must exist before
            // they are read.
            document_.shapes.push_back({state.destination, current_});
        } else if (word == "sn") {
            state.collect = State::Collect::Name;
        } else if (word == "sv") {
            state.collect = State::Collect::Value;
        } else if (word.startsWith("shp") && !document_.shapes.empty()) {
            shapeProperty(document_.shapes.back(), QString::fromLatin1(word), value);
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            p.alignment = QString::fromLatin1(word.mid(1));
        } else if (word == "b") {
            // A bare \b turns bold on and \b0 turns it off, hence the need to know whether a
            // number was there.
            p.bold = !hasNumber || value != 0;
        } else if (word == "i") {
            p.italic = !hasNumber || value != 0;
        } else if (word == "plain") {
            p.bold = false;
            p.italic = false;
        } else if (word == "cbpat") {
            p.fill = value;
        } else if (word == "tab" && !state.skip) {
            p.add('\t');
        } else if (word == "line" && !state.skip) {
            p.add('\n');
        }
        return digits;
    }

    // Serves both the \shp control words and the \sn names; a name not listed is ignored.
    static void shapeProperty(RtfShape &shape, const QString &name, int value)
    {
        if (name == "shpleft")
            shape.left = value;
        else if (name == "shptop")
            shape.top = value;
        else if (name == "shpright")
            shape.right = value;
        else if (name == "shpbottom")
            shape.bottom = value;
        else if (name == "shapeType")
            shape.type = value;
        else if (name == "fillColor")
            shape.fill = value;
        else if (name == "lineColor")
            shape.line = value;
        else if (name == "lineWidth")
            shape.lineWidth = value;
    }

    QByteArray rtf_;
    RtfDocument document_;
    QString collected_, propertyName_;
    // Black from the start, so an entry with no components, as the automatic colour has, still
    // yields a colour.
    QColor colour_{0, 0, 0};
    QByteArray picture_;
    int current_ = 0;
};

} // namespace testsupport
