/*
 * Connects a template with the datasets it may read: it finds where a template's field name sits
 * in a query and works out which fields a template needs at all. setTemplate, loadFromFile and
 * clear first record the state they are about to replace, so that a user action that fails can get
 * it back. The designer edits a copy and hands it in through setTemplate.
 */
#include "platform/report/Report.h"

#include "platform/AppError.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/PutBack.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace report_detail {

// Column of a field name: the first column of that name, or for "name_n" /
// "name:n" the n-th repeat of "name".
int columnFor(const Dataset& ds, const QString& field)
{
    const QStringList names = ds.fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    // A column that bears the whole name has already won above, so the pattern serves only names
    // the query lacks. With the columns id, name, id the field "id_1" gives base "id" and wanted
    // 1: column 0 counts it down to 0, column 2 is returned. "id_0" means the first one.
    static const QRegularExpression repeat(QStringLiteral("^(.+)[_:](\\d+)$"));
    const auto m = repeat.match(field);
    if (!m.hasMatch())
        return -1;
    const QString base = m.captured(1);
    int wanted = m.captured(2).toInt();
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].compare(base, Qt::CaseInsensitive) != 0)
            continue;
        if (wanted == 0)
            return i;
        --wanted;
    }
    return -1;
}

} // namespace report_detail

ReportDataset::Lookup ReportDataset::findField(const QString& field, int& column) const
{
    column = -1;
    const bool columnsKnown = m_dataSet && m_dataSet->isOpen();
    if (columnsKnown)
        column = report_detail::columnFor(*m_dataSet, field);
    // A field list decides alone: once it is set, the excluded and extra names are not looked at.
    if (!m_fields.isEmpty()) {
        if (!m_fields.contains(field, Qt::CaseInsensitive)) {
            column = -1;
            return Lookup::Unknown;
        }
        return column >= 0 ? Lookup::Column : Lookup::Empty;
    }
    // Exclusion beats both the extra names and a column found above. The column goes back to -1,
    // since it is an index only together with Lookup::Column.
    if (m_excluded.contains(field, Qt::CaseInsensitive)) {
        column = -1;
        return Lookup::Unknown;
    }
    if (column >= 0)
        return Lookup::Column;
    // The columns of a closed query are not known yet, so a name counts as empty here rather than
    // as unknown.
    if (m_extra.contains(field, Qt::CaseInsensitive) || !columnsKnown)
        return Lookup::Empty;
    return Lookup::Unknown;
}

Report::Report()
{
    clear();
}

Report::~Report() = default;

ReportDataset& Report::addDataset(const QString& userName, Dataset* dataSet)
{
    // Each entry is allocated on its own, so the returned reference stays valid when the list
    // grows. Names are not compared here; dataset() returns the first match.
    m_datasets.push_back(std::make_unique<ReportDataset>(userName, dataSet));
    return *m_datasets.back();
}

ReportDataset* Report::dataset(const QString& userName)
{
    for (auto& d : m_datasets)
        if (d->userName().compare(userName, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

QStringList Report::fieldsUsed(const Dataset* dataSet) const
{
    QStringList fields;
    for (const auto& d : m_datasets)
        if (d->dataSet() == dataSet)
            for (const QString& f : fieldsUsed(d->userName()))
                if (!fields.contains(f, Qt::CaseInsensitive))
                    fields << f;
    return fields;
}

QStringList Report::fieldsUsed(const QString& userName) const
{
    QStringList fields;
    auto add = [&](const QString& dataset, const QString& field) {
        if (dataset.compare(userName, Qt::CaseInsensitive) == 0 && !field.isEmpty()
            && !fields.contains(field, Qt::CaseInsensitive))
            fields << field;
    };
    auto fromBand = [&](const ReportBand& band) {
        for (const ReportObject& o : band.objects) {
            // A condition or text that does not parse adds no field and raises nothing.
            ReportCondition c;
            QString error;
            if (!o.visibleIf.isEmpty() && parseReportCondition(o.visibleIf, c, error))
                add(c.dataset, c.field);
            std::vector<ReportSegment> segments;
            if (o.kind == ReportObject::Kind::Text && parseReportText(o.text, segments, error))
                for (const ReportSegment& s : segments)
                    if (s.kind == ReportSegment::Kind::Field || s.kind == ReportSegment::Kind::Sum)
                        add(s.dataset, s.field);
        }
    };
    auto fromOptional = [&](const std::optional<ReportBand>& band) {
        if (band)
            fromBand(*band);
    };
    for (const ReportPage& page : m_template.pages) {
        fromOptional(page.reportTitle);
        fromOptional(page.pageHeader);
        fromOptional(page.pageFooter);
        fromOptional(page.summary);
        for (const ReportDataSection& section : page.sections) {
            // The field is what follows the first dot of `by`: "Spenden.jahr" gives "jahr".
            // Without a dot the rest is empty and add drops it.
            for (const ReportGroup& g : section.groups) {
                // A group reads its field from the section's dataset.
                add(section.dataset, g.by.section(u'.', 1));
                fromOptional(g.header);
                fromOptional(g.footer);
            }
            fromBand(section.data);
        }
    }
    return fields;
}

void Report::recordForPutBack()
{
    // Only a report that the screen shows; one made for a file is gone by then.
    if (!m_preview || !PutBackOnError::recording())
        return;
    // The state is copied now, so callers must record before they change anything. The weak
    // pointer expires with the report, which keeps a late restore from writing to a destroyed
    // object.
    PutBackOnError::record(
        [this, lebt = std::weak_ptr<char>(m_lebt), vorlage = m_template, datei = m_fileName, bericht = m_prepared] {
            if (lebt.expired())
                return;
            m_template = vorlage;
            m_fileName = datei;
            m_prepared = bericht;
        });
}

void Report::setTemplate(ReportTemplate t)
{
    recordForPutBack();
    m_template = std::move(t);
}

bool Report::loadFromFile(const QString& path)
{
    recordForPutBack();
    // Emptied before the file is opened, so that neither a failed open nor an exception from
    // reading leaves the former template under the new file name.
    m_template = ReportTemplate();
    m_fileName = path;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray xml = f.readAll();
    m_template = readReportTemplate(xml, QFileInfo(path).fileName(), QFileInfo(path).absolutePath());
    return true;
}

void Report::saveToFile(const QString& path)
{
    // QSaveFile replaces the target only on commit; a failure before that leaves the old file as
    // it was, and m_fileName too.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(writeReportTemplate(m_template)) < 0 || !f.commit())
        throw AppError(QStringLiteral("Die Berichtsvorlage „%1“ konnte nicht gespeichert werden: %2")
                           .arg(QFileInfo(path).fileName(), f.errorString()));
    m_fileName = path;
}

void Report::clear()
{
    recordForPutBack();
    m_template = ReportTemplate();
    m_template.pages.emplace_back();
    m_fileName.clear();
}

void Report::showPreparedReport()
{
    if (m_preview)
        m_preview->showReport(m_prepared);
}

bool Report::designReport(QWidget* parent)
{
    ReportDesigner designer(*this, parent);
    designer.exec();
    return designer.wasSaved();
}
