// The page-true exports: PDF, pictures and HTML.

#include "platform/report/ReportExport.h"

#include "platform/AppError.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report_export_detail {

// Turns the pages of a prepared report into files that keep objects at their place on paper. PDF
// and pictures are drawn by the shared page painters, while the HTML is built as one string of
// boxes measured in millimetres, with pictures embedded as base64. Output goes through QSaveFile,
// so the target name takes its new content only at commit(). A failure to open or commit ends in
// failWrite(), which throws, so the code after such a check runs only on success.
[[noreturn]] void failWrite(const QString& fileName, const QString& why)
{
    throw AppError(QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                       .arg(QDir::toNativeSeparators(fileName), why));
}

// Gives hundredths of a millimetre with a decimal point whatever the locale, as CSS and SVG need:
// 12.5 becomes "12.50".
QString mmText(double v)
{
    return QString::number(v, 'f', 2);
}

// HexRgb yields #rrggbb, so an alpha value of the colour is dropped.
QString cssColor(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// Each declaration ends in a semicolon, so toHtml() can append the result directly to the position
// of the box.
QString cssText(const ReportStyle& s)
{
    // The family stands in single quotes because toHtml() places the whole text inside a style
    // attribute with double quotes.
    QString css = QStringLiteral("font-family:'%1',sans-serif;font-size:%2pt;color:%3;")
                      .arg(s.fontFamily, QString::number(s.fontSize, 'f', 1), cssColor(s.color));
    if (s.bold)
        css += QStringLiteral("font-weight:bold;");
    if (s.italic)
        css += QStringLiteral("font-style:italic;");
    if (s.underline)
        css += QStringLiteral("text-decoration:underline;");
    if (s.fill.isValid())
        css += QStringLiteral("background:%1;").arg(cssColor(s.fill));
    // Both tables are indexed by the numeric value of the alignment enums. Their order must follow
    // the enum declarations, and a new enum value needs an entry here, or the access runs past the
    // end.
    static const char* const aligns[] = {"left", "center", "right", "justify"};
    static const char* const valigns[] = {"flex-start", "center", "flex-end"};
    // The text box is a flex column, so justify-content places the text vertically and text-align
    // places it horizontally.
    css += QStringLiteral("text-align:%1;justify-content:%2;")
               .arg(QLatin1String(aligns[static_cast<int>(s.align)]), QLatin1String(valigns[static_cast<int>(s.valign)]));
    // As an inline style this overrides the pre-wrap of the .t class.
    if (!s.wordWrap)
        css += QStringLiteral("white-space:pre;");
    // The .t class uses border-box sizing, so a frame takes its width from inside the box and does
    // not enlarge it.
    const QString border = QStringLiteral("%1mm solid %2").arg(mmText(s.frameWidth), cssColor(s.frameColor));
    if (s.frameLeft)
        css += QStringLiteral("border-left:%1;").arg(border);
    if (s.frameTop)
        css += QStringLiteral("border-top:%1;").arg(border);
    if (s.frameRight)
        css += QStringLiteral("border-right:%1;").arg(border);
    if (s.frameBottom)
        css += QStringLiteral("border-bottom:%1;").arg(border);
    return css;
}

QByteArray pngOf(const QImage& img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

} // namespace report_export_detail

namespace ReportExport {

void writeFileWhole(const QString& fileName, const QByteArray& data)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        report_export_detail::failWrite(fileName, f.errorString());
    // After a short write commit() is not reached. The QSaveFile then discards its temporary file
    // while the exception unwinds, and an existing file keeps its content.
    if (f.write(data) != data.size() || !f.commit())
        report_export_detail::failWrite(fileName, f.errorString());
}

void toPdf(const PreparedReport& report, const QString& fileName)
{
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        report_export_detail::failWrite(fileName, f.errorString());
    {
        // The writer lives in its own block so that it is finished with the file before commit()
        // puts the file in place.
        QPdfWriter pdf(&f);
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("KVR Software"));
        pdf.setTitle(report.title);
        // This range counts pages from 1, unlike paintPreparedPage() in toImages(), which gets an
        // index from 0.
        paintPreparedPages(pdf, report, 1, report.pageCount());
    }
    if (!f.commit())
        report_export_detail::failWrite(fileName, f.errorString());
}

QStringList toImages(const PreparedReport& report, const QString& fileName, const QString& format)
{
    const bool jpeg = format.compare(QLatin1String("JPG"), Qt::CaseInsensitive) == 0
        || format.compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0;
    const QFileInfo info(fileName);
    // Only the last suffix is cut off: "list.2.bmp" gives the base "list.2".
    const QString base = info.path() + u'/' + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? (jpeg ? QStringLiteral("jpg") : QStringLiteral("bmp")) : info.suffix();
    const int n = report.pageCount();
    // At least two digits, more when the page count needs them, so that the names sort in page
    // order: 12 pages start at _01, 120 pages at _001.
    const int digits = std::max(2, static_cast<int>(QString::number(n).size()));
    // 150 / 25.4 is about 5.906 pixels per millimetre, so a page of 210 x 297 mm becomes 1240 x
    // 1754 pixels.
    const double pxPerMm = ImageDpi / 25.4;
    QStringList files;
    for (int i = 0; i < n; ++i) {
        const QString target = n == 1 ? fileName
                                      : QStringLiteral("%1_%2.%3").arg(base).arg(i + 1, digits, 10, QChar(u'0')).arg(suffix);
        const PreparedPage& p = report.pages[static_cast<size_t>(i)];
        QImage img(QSize(qRound(p.width * pxPerMm), qRound(p.height * pxPerMm)), QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(pxPerMm * 1000));
        img.setDotsPerMeterY(qRound(pxPerMm * 1000));
        img.fill(Qt::white);
        {
            // The painter has to end before the image is converted and encoded below.
            QPainter painter(&img);
            paintPreparedPage(painter, report, i, pxPerMm);
        }
        QSaveFile f(target);
        if (!f.open(QIODevice::WriteOnly))
            report_export_detail::failWrite(target, f.errorString());
        QImageWriter writer(&f, jpeg ? "jpeg" : "bmp");
        if (jpeg)
            writer.setQuality(90);
        // Anything but JPEG is written as BMP, here with 24 bits per pixel instead of 32.
        const QImage out = jpeg ? img : img.convertToFormat(QImage::Format_RGB888);
        if (!writer.write(out))
            report_export_detail::failWrite(target, writer.errorString());
        // Every page is committed by itself, so pages finished before a failure stay on disk.
        if (!f.commit())
            report_export_detail::failWrite(target, f.errorString());
        files << target;
    }
    return files;
}

void toHtml(const PreparedReport& report, const QString& fileName)
{
    using namespace report_export_detail;
    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
                .arg(report.title.toHtmlEscaped());
    html += QStringLiteral(
        "<style>\n"
        "body{margin:8px;}\n"
        ".page{position:relative;overflow:hidden;margin:0 0 8mm 0;border:1px solid #c0c0c0;}\n"
        ".t{position:absolute;overflow:hidden;box-sizing:border-box;padding:0.25mm 0.5mm;"
        "display:flex;flex-direction:column;white-space:pre-wrap;line-height:1.15;}\n"
        ".i{position:absolute;object-fit:contain;}\n"
        ".l{position:absolute;left:0;top:0;}\n"
        "</style>\n</head>\n<body>\n");
    for (const PreparedPage& p : report.pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm;\">\n").arg(mmText(p.width), mmText(p.height));
        // Lines are collected apart from the boxes and go into a single SVG at the end of the
        // page, which puts them above texts and pictures.
        QString lines;
        for (const DrawnObject& o : p.objects) {
            const ReportStyle& s = report.styles[o.style];
            const QString box = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                                    .arg(mmText(o.rect.left()), mmText(o.rect.top()), mmText(o.rect.width()),
                                         mmText(o.rect.height()));
            switch (o.kind) {
            case DrawnObject::Kind::Text:
                // The arg() call with several strings replaces all places in one pass, so a "%1"
                // inside the report text stays as it is.
                html += QStringLiteral("<div class=\"t\" style=\"%1%2\">%3</div>\n")
                            .arg(box, cssText(s), o.text.toHtmlEscaped());
                break;
            case DrawnObject::Kind::Image:
                html += QStringLiteral("<img class=\"i\" style=\"%1\" alt=\"\" src=\"data:image/png;base64,%2\"/>\n")
                            .arg(box, QString::fromLatin1(pngOf(report.images[o.image]).toBase64()));
                break;
            case DrawnObject::Kind::Line:
                lines += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\"/>\n")
                             .arg(mmText(o.rect.left()), mmText(o.rect.top()), mmText(o.rect.right()),
                                  mmText(o.rect.bottom()), cssColor(s.frameColor), mmText(s.frameWidth));
                break;
            }
        }
        // The viewBox has the page size in millimetres, so the line coordinates need no
        // conversion. A page without lines gets no SVG.
        if (!lines.isEmpty())
            html += QStringLiteral("<svg class=\"l\" xmlns=\"http://www.w3.org/2000/svg\" width=\"%1mm\" height=\"%2mm\" "
                                   "viewBox=\"0 0 %1 %2\">\n%3</svg>\n")
                        .arg(mmText(p.width), mmText(p.height), lines);
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    writeFileWhole(fileName, html.toUtf8());
}

} // namespace ReportExport
