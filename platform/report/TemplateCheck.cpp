#include "platform/report/TemplateCheck.h"

namespace report {
namespace {

using Fields = std::vector<std::pair<QString, QString>>;

class FieldCheck
{
public:
    explicit FieldCheck(const DatasetBindings &datasets)
    {
        for (auto it = datasets.begin(); it != datasets.end(); ++it)
            datasets_.insert(it.key().toLower(), it.value());
    }

    void section(const Section &section)
    {
        for (const auto *bands :
             {&section.titles, &section.pageHeaders, &section.pageFooters, &section.summaries})
            for (const Band &band : *bands)
                this->band(band);
        for (const DataBand &data : section.data)
            this->data(data, {});
    }

private:
    void data(const DataBand &data, const QString &masterDataset)
    {
        if (!data.key.isEmpty()) {
            column(data.place, data.dataset, data.key);
            column(data.place, masterDataset, data.masterKey);
        }
        for (const DataBand &block : data.blocks)
            this->data(block, masterDataset);
        for (const auto *band : {&data.header, &data.row, &data.footer})
            if (*band)
                this->band(**band);
        for (const Group &group : data.groups) {
            fields(group.place, group.key.fields());
            for (const auto *band : {&group.header, &group.footer})
                if (*band)
                    this->band(**band);
            for (const DataBand &detail : group.details)
                this->data(detail, data.dataset);
        }
        for (const DataBand &detail : data.details)
            this->data(detail, data.dataset);
    }

    void band(const Band &band)
    {
        fields(band.place, band.visible.fields());
        for (const Object &object : band.objects)
            this->object(object);
        for (const Band &child : band.children)
            this->band(child);
    }

    void object(const Object &object)
    {
        const Place &place = object.place;
        fields(place, object.text.fields());
        fields(place, object.html.fields());
        fields(place, object.visible.fields());
        fields(place, object.picture.fields());
        for (const Highlight &highlight : object.highlights)
            fields(place, highlight.when.fields());
        const ChartDefinition &chart = object.chart;
        for (const Expression *expression : {&chart.label, &chart.value, &chart.colour})
            fields(place, expression->fields());
    }

    void fields(const Place &place, const Fields &fields) const
    {
        for (const auto &[dataset, name] : fields)
            column(place, dataset, name);
    }

    void column(const Place &place, const QString &dataset, const QString &name) const
    {
        const BoundRows data = datasets_.value(dataset.toLower());
        if (data && data.columnIndex(name) < 0)
            throw RenderError(QStringLiteral("%1, line %2: the dataset \"%3\" has no field \"%4\"")
                                  .arg(place.file)
                                  .arg(place.line)
                                  .arg(dataset, name)
                                  .toStdString());
    }

    QHash<QString, BoundRows> datasets_;
};

} // namespace

void checkFields(const Template &templ, const DatasetBindings &datasets)
{
    FieldCheck check(datasets);
    for (const Section &section : templ.sections)
        check.section(section);
}

} // namespace report
