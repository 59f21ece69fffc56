#pragma once

// A prepared report: its pages as lists of drawn objects in millimetres,
// independent of where they go (preview, printer, PDF, image, text files).
// Styles and pictures are kept once and referred to by index, so that a long
// list costs little more than its texts.

#include "platform/report/ReportTemplate.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class QPagedPaintDevice;

struct DrawnObject {
    enum class Kind : quint8 { Text, Line, Image };
    Kind kind = Kind::Text;
    quint32 style = 0;  // index into PreparedReport::styles
    quint32 image = 0;  // images: index into PreparedReport::images
    QRectF rect;        // mm from the paper's top left; a line runs from topLeft to bottomRight
    QString text;
};

struct PreparedPage {
    double width = 210;   // mm
    double height = 297;
    bool landscape = false;
    // The template page's margins (text exports line up on them).
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    std::vector<DrawnObject> objects;
};

struct PreparedReport {
    QString name;
    // The report's title: the file name an export proposes and the title of a
    // PDF; the template's title, else its name, never the template's file name.
    QString title;
    std::vector<PreparedPage> pages;
    std::vector<ReportStyle> styles;
    std::vector<QImage> images;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Memory the pages hold (objects and texts), for the benchmark.
    size_t byteSize() const;
};

// Draws one page on a painter whose origin is the paper's top left corner
// and whose unit is a device pixel, `pxPerMm` pixels to the millimetre.
void paintPreparedPage(QPainter& painter, const PreparedReport& report, int pageIndex, double pxPerMm);
// The Qt alignment and wrapping with which the pages set a text of this style in its box.
int preparedTextFlags(const ReportStyle& style);
// The height in mm that a text of this style takes when the pages draw it
// in a text object `widthMm` wide, wrapped, with the object's inner gaps;
// measured at the resolution of the PDF export.
double preparedTextHeight(const ReportStyle& style, const QString& text, double widthMm);

// Measures as preparedTextHeight does, but wraps only where the style wraps,
// and makes the font of each look once (for many rows of a list).
class PreparedTextMeasure {
public:
    PreparedTextMeasure();
    double height(const ReportStyle& style, const QString& text, double widthMm);

private:
    struct Font {
        QFontMetricsF metrics;
        double lineHeight; // px of a text on one line
    };
    QImage m_device;
    double m_pxPerMm = 0;
    QHash<QString, Font> m_fonts;
};
// Pages from..to (1-based, inclusive) on a printer or PDF writer, each in its
// own paper size and orientation, the whole paper used.
void paintPreparedPages(QPagedPaintDevice& device, const PreparedReport& report, int from, int to);
