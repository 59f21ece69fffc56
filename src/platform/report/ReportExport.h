#pragma once

// Writers of a prepared report. Each writes its file whole or not at all and
// raises an AppError with a German text when it cannot.

#include "platform/report/PreparedReport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace ReportExport {

// Resolution of the picture exports.
constexpr int ImageDpi = 150;

// PDF with selectable text and embedded fonts.
void toPdf(const PreparedReport& report, const QString& fileName);
// One picture per page ("JPG" or "BMP"). A single page goes to the file
// itself; several pages to name_01.ext, name_02.ext ... Returns the files.
QStringList toImages(const PreparedReport& report, const QString& fileName, const QString& format);
// One HTML file; every page a box of fixed width with the objects placed as on paper.
void toHtml(const PreparedReport& report, const QString& fileName);
// Plain UTF-8 text; objects placed in columns, without frames and empty lines.
void toText(const PreparedReport& report, const QString& fileName);
// The texts in rows and columns, separated by ";".
void toCsv(const PreparedReport& report, const QString& fileName);
// The same table as an XML spreadsheet (Excel 2003 XML), amounts as numbers.
void toXml(const PreparedReport& report, const QString& fileName);
// RTF: each page's lines as paragraphs with tab stops, pictures as PNG.
void toRtf(const PreparedReport& report, const QString& fileName);

// The rows and columns that CSV and XML write.
std::vector<QStringList> tableRows(const PreparedReport& report);

// Writes a file whole or not at all.
void writeFileWhole(const QString& fileName, const QByteArray& data);

} // namespace ReportExport
