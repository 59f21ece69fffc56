#pragma once

// The report object: holds the loaded template and the datasets it may
// read, prepares the template into pages and hands them to a preview.

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Dataset;
class QWidget;
class ReportPreview;

// A query exposed to templates under a user name. Without a field list every
// column of the query is a field; the n-th repeat of a column name is also
// reachable as name_n and name:n (as joins of two tables with equal column
// names need).
class ReportDataset {
public:
    ReportDataset(QString userName, Dataset* dataSet) : m_userName(std::move(userName)), m_dataSet(dataSet) {}

    const QString& userName() const { return m_userName; }
    Dataset* dataSet() const { return m_dataSet; }
    void setDataSet(Dataset* ds) { m_dataSet = ds; }

    // Exactly these fields are exposed; a listed field the query lacks reads empty.
    void setFieldList(const QStringList& fields) { m_fields = fields; }
    // Every column but these, plus the extra names (empty when the query lacks them).
    void setExcludedFields(const QStringList& excluded, const QStringList& extra)
    {
        m_excluded = excluded;
        m_extra = extra;
    }

    // Only the dataset's current row prints (a form for one record of a
    // list); otherwise every row from the first.
    void setCurrentRowOnly(bool on) { m_currentRowOnly = on; }
    bool currentRowOnly() const { return m_currentRowOnly; }

    enum class Lookup { Column, Empty, Unknown };
    // Finds a field in the open query: its column, or Empty for an exposed
    // field the query does not deliver, or Unknown.
    Lookup findField(const QString& field, int& column) const;

private:
    QString m_userName;
    Dataset* m_dataSet;
    QStringList m_fields;
    QStringList m_excluded;
    QStringList m_extra;
    bool m_currentRowOnly = false;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // ---- datasets
    ReportDataset& addDataset(const QString& userName, Dataset* dataSet);
    ReportDataset* dataset(const QString& userName);

    // ---- the template
    // Loads a template file. A missing or unreadable file empties the report
    // (no pages) and returns false without a message; a malformed one
    // empties it too and raises an AppError that names the file.
    bool loadFromFile(const QString& path);
    // Writes the template (whole, or not at all); an AppError when it cannot.
    void saveToFile(const QString& path);
    // The built-in empty layout: one A4 page.
    void clear();
    QString fileName() const { return m_fileName; }
    ReportTemplate& reportTemplate() { return m_template; }
    void setTemplate(ReportTemplate t);
    ReportObject* findObject(const QString& name) { return m_template.findObject(name); }
    // The fields of a dataset that the loaded template prints, sums, groups
    // by or tests, as written there (each once, case ignored), so that a
    // caller can read just these columns.
    QStringList fieldsUsed(const QString& userName) const;
    // The same over every name the query is exposed under.
    QStringList fieldsUsed(const Dataset* dataSet) const;

    // ---- preparing and showing
    // Prepares the template from the datasets, discarding the last prepared
    // report. Datasets left closed are opened with their last query text.
    void prepareReport();
    std::shared_ptr<const PreparedReport> prepared() const { return m_prepared; }
    void setPreview(ReportPreview* preview) { m_preview = preview; }
    ReportPreview* preview() const { return m_preview; }
    void showPreparedReport();

    // Opens the layout editor on the loaded template, modally; true when the
    // template was saved there.
    bool designReport(QWidget* parent);

private:
    // A user action that stops with an error gets back the template and the
    // prepared report it found (PutBackOnError).
    void recordForPutBack();

    std::vector<std::unique_ptr<ReportDataset>> m_datasets;
    ReportTemplate m_template;
    QString m_fileName;
    std::shared_ptr<const PreparedReport> m_prepared;
    ReportPreview* m_preview = nullptr;
    std::shared_ptr<char> m_lebt = std::make_shared<char>();
};
