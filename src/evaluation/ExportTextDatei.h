#pragma once

// The text files the journals screen exports for the tax adviser and the
// tax office: lines ending in a line feed, in Windows-1252, written whole
// or not at all.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>

class QSaveFile;

class ExportTextDatei {
public:
    // Collects the lines in memory; schreiben() writes them.
    ExportTextDatei();
    // Streams the lines into a temporary file beside the target, which
    // schreiben() puts in place; large files need no buffer of their size.
    // An AppError with the reason when the file cannot be made.
    explicit ExportTextDatei(const QString& ziel);
    ~ExportTextDatei();
    ExportTextDatei(const ExportTextDatei&) = delete;
    ExportTextDatei& operator=(const ExportTextDatei&) = delete;

    void zeile(QStringView text);
    // The lines collected in memory (empty for a streamed file).
    QByteArray inhalt() const { return QByteArray(m_inhalt.data(), static_cast<qsizetype>(m_inhalt.size())); }
    // Replaces the file in one step; an existing file stays as it was when
    // writing fails (raises an AppError with the reason). A streamed file
    // is put in place under its own name.
    void schreiben(const QString& dateiname);
    void schreiben() { schreiben(QString()); }

private:
    void leeren();

    std::string m_inhalt;
    std::unique_ptr<QSaveFile> m_datei;
    QString m_ziel;
};

// A text value of an export line: line breaks and tabs become a blank.
QString ExportTextBereinigen(QString text);
