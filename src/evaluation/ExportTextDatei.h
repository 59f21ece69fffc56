#pragma once

// The text files the journals screen exports for the tax adviser and the
// tax office: lines ending in a line feed, in Windows-1252, written whole
// or not at all.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

class ExportTextDatei {
public:
    void zeile(QStringView text);
    QByteArray inhalt() const { return QByteArray(m_inhalt.data(), static_cast<qsizetype>(m_inhalt.size())); }
    // Replaces the file in one step; an existing file stays as it was when
    // writing fails (raises an AppError with the reason).
    void schreiben(const QString& dateiname) const;

private:
    std::string m_inhalt;
};

// A text value of an export line: line breaks and tabs become a blank.
QString ExportTextBereinigen(QString text);
