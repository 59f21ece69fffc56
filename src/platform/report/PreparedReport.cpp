/*
 * Draws the pages of a finished report, whose objects carry positions in millimetres, onto a
 * QPainter, and measures how high a text will stand in a box of given width. Painting a range of
 * pages sets the device's page layout for each one and hands it to the single-page painter with
 * the device's scale. Painting and measuring share the same font builder, alignment flags and
 * inner gaps, so a height measured beforehand matches what is drawn later. A change to one of
 * these helpers therefore changes both sides.
 */
#include "platform/report/PreparedReport.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace prepared_report_detail {

// Inner gap between a text object's box and its text.
constexpr double kGapX = 0.5;  // mm
constexpr double kGapY = 0.25; // mm

QFont fontFor(const ReportStyle& s, double pxPerMm, const QPaintDevice* device)
{
    QFont f(s.fontFamily);
    // Points on paper, whatever resolution the device reports.
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // Scales the point size with the drawing scale. At 600 dpi and 23.622 px/mm a 10 pt font stays
    // 10 pt; at 96 dpi and a doubled scale of 7.56 px/mm it becomes 20 pt.
    f.setPointSizeF(s.fontSize * pxPerMm * 25.4 / dpi);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    // The same text width on screen, paper and image.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Latin text needs no shaping; leaving it out makes long lists much faster.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Without the wrap flag a text breaks at its own newlines alone, both when drawn and when
// measured.
int alignmentFlags(const ReportStyle& s)
{
    int flags = 0;
    switch (s.align) {
    case ReportHAlign::Left: flags |= Qt::AlignLeft; break;
    case ReportHAlign::Center: flags |= Qt::AlignHCenter; break;
    case ReportHAlign::Right: flags |= Qt::AlignRight; break;
    case ReportHAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (s.valign) {
    case ReportVAlign::Top: flags |= Qt::AlignTop; break;
    case ReportVAlign::Center: flags |= Qt::AlignVCenter; break;
    case ReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (s.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QPen penFor(const QColor& color, double widthMm, double pxPerMm)
{
    QPen pen(color);
    // Keeps thin lines visible at small scales: 0.1 mm at 3.78 px/mm would be 0.378 px and is
    // drawn as 0.5 px.
    pen.setWidthF(std::max(widthMm * pxPerMm, 0.5));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace prepared_report_detail

int preparedTextFlags(const ReportStyle& style)
{
    return prepared_report_detail::alignmentFlags(style);
}

// An estimate from capacities rather than lengths, since reserved memory is held too. Text data
// shared between objects is counted at each of them.
size_t PreparedReport::byteSize() const
{
    size_t bytes = sizeof(*this) + styles.capacity() * sizeof(ReportStyle);
    for (const PreparedPage& p : pages) {
        bytes += sizeof(PreparedPage) + p.objects.capacity() * sizeof(DrawnObject);
        for (const DrawnObject& o : p.objects)
            bytes += static_cast<size_t>(o.text.capacity()) * sizeof(QChar);
    }
    for (const QImage& i : images)
        bytes += static_cast<size_t>(i.sizeInBytes());
    return bytes;
}

// The page index counts from zero, and one outside the report draws nothing. Objects are painted
// in list order, so later ones cover earlier ones. Their style and image indexes must lie within
// the report's lists.
void paintPreparedPage(QPainter& painter, const PreparedReport& report, int pageIndex, double pxPerMm)
{
    using namespace prepared_report_detail;
    if (pageIndex < 0 || pageIndex >= report.pageCount())
        return;
    const PreparedPage& page = report.pages[static_cast<size_t>(pageIndex)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    auto px = [pxPerMm](const QRectF& r) {
        return QRectF(r.x() * pxPerMm, r.y() * pxPerMm, r.width() * pxPerMm, r.height() * pxPerMm);
    };
    // Fonts are made once per style and page.
    std::vector<std::optional<QFont>> fonts(report.styles.size());
    // Per style: the widest glyph and the line height, to skip clipping where a text surely fits, and how far
    // accents of capitals (the dots of Ä, Ö, Ü) reach above the font's ascent: fonts such as Lato place them
    // there, and a clip at the box's top would cut them.
    struct Extent {
        double widest = -1, height = 0, accents = 0;
    };
    std::vector<Extent> extents(report.styles.size());
    // No style has been set yet; this value differs from any usable index, so the first text sets
    // its font.
    quint32 currentFont = UINT32_MAX;
    QColor currentColor;
    for (const DrawnObject& o : page.objects) {
        const ReportStyle& s = report.styles[o.style];
        switch (o.kind) {
        case DrawnObject::Kind::Line: {
            painter.setPen(penFor(s.frameColor, s.frameWidth, pxPerMm));
            painter.drawLine(QPointF(o.rect.left() * pxPerMm, o.rect.top() * pxPerMm),
                             QPointF(o.rect.right() * pxPerMm, o.rect.bottom() * pxPerMm));
            // The line has replaced the pen, so the remembered text colour no longer holds. An
            // invalid colour makes the next text set its pen again.
            currentColor = QColor();
            break;
        }
        case DrawnObject::Kind::Image: {
            const QImage& img = report.images[o.image];
            QRectF target = px(o.rect);
            if (s.keepAspect && !img.isNull() && img.width() > 0 && img.height() > 0) {
                // Fits the image into the box and centres it: 200 x 100 pixels in a box of 100 x
                // 100 become 100 x 50, with 25 free above and below.
                const QSizeF fitted = QSizeF(img.size()).scaled(target.size(), Qt::KeepAspectRatio);
                target = QRectF(target.center().x() - fitted.width() / 2, target.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            }
            painter.drawImage(target, img);
            break;
        }
        case DrawnObject::Kind::Text: {
            const QRectF box = px(o.rect);
            if (s.fill.isValid())
                painter.fillRect(box, s.fill);
            if (!o.text.isEmpty()) {
                if (currentFont != o.style) {
                    if (!fonts[o.style])
                        fonts[o.style] = fontFor(s, pxPerMm, painter.device());
                    painter.setFont(*fonts[o.style]);
                    currentFont = o.style;
                }
                if (currentColor != s.color) {
                    painter.setPen(s.color);
                    currentColor = s.color;
                }
                const QRectF inner = box.adjusted(kGapX * pxPerMm, kGapY * pxPerMm, -kGapX * pxPerMm, -kGapY * pxPerMm);
                Extent& e = extents[o.style];
                // Measured at the first text of a style; -1 marks it as not done. The font exists
                // by now, because a style becomes current only after its font was made.
                if (e.widest < 0) {
                    const QFontMetricsF fm(*fonts[o.style], painter.device());
                    // The top is relative to the baseline and negative above it: with a top of -12
                    // and an ascent of 10, the accents reach 2 px higher.
                    const double top = fm.tightBoundingRect(QStringLiteral("ÄÖÜÅÂ")).top();
                    e = {fm.maxWidth(), fm.height(), std::max(0.0, -top - fm.ascent())};
                }
                // An upper bound instead of real measuring: ten characters of at most 20 px need
                // 200 px. A text that fails the test may still fit and is merely drawn with the
                // clip.
                const bool fits = !o.text.contains(u'\n') && e.height <= inner.height() + 0.5
                    && e.widest * static_cast<double>(o.text.size()) <= inner.width();
                if (fits) {
                    painter.drawText(inner, alignmentFlags(s), o.text);
                } else {
                    // Restoring drops the clip but leaves font and pen as they were, so the
                    // remembered font and colour stay true.
                    painter.save();
                    // Sideways and below the box is cut; above, the accents may stand in the gap.
                    painter.setClipRect(box.adjusted(0, -e.accents, 0, 0), Qt::IntersectClip);
                    painter.drawText(inner, alignmentFlags(s), o.text);
                    painter.restore();
                }
            }
            if (s.hasFrame()) {
                painter.setPen(penFor(s.frameColor, s.frameWidth, pxPerMm));
                currentColor = QColor();
                if (s.frameTop)
                    painter.drawLine(box.topLeft(), box.topRight());
                if (s.frameBottom)
                    painter.drawLine(box.bottomLeft(), box.bottomRight());
                if (s.frameLeft)
                    painter.drawLine(box.topLeft(), box.bottomLeft());
                if (s.frameRight)
                    painter.drawLine(box.topRight(), box.bottomRight());
            }
            break;
        }
        }
    }
    painter.restore();
}

// One pixel is enough, as the image only lends its resolution to the font metrics. The scale is
// read back from it, so that it agrees with the dpi by which the font builder divides.
PreparedTextMeasure::PreparedTextMeasure() : m_device(1, 1, QImage::Format_RGB32)
{
    constexpr double dpi = 600; // the PDF export's resolution
    m_device.setDotsPerMeterX(qRound(dpi / 0.0254));
    m_device.setDotsPerMeterY(qRound(dpi / 0.0254));
    m_pxPerMm = m_device.logicalDpiX() / 25.4;
}

double PreparedTextMeasure::height(const ReportStyle& style, const QString& text, double widthMm)
{
    using namespace prepared_report_detail;
    // Wrapping and alignment are missing from the key because they are passed with each
    // measurement, not kept in the metrics.
    const QString key = QStringLiteral("%1|%2|%3%4").arg(style.fontFamily).arg(style.fontSize).arg(style.bold).arg(style.italic);
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        const QFontMetricsF fm(fontFor(style, m_pxPerMm, &m_device), &m_device);
        it = m_fonts.insert(key, {fm, fm.boundingRect(QRectF(0, 0, 1e7, 1e7), 0, QStringLiteral("Äg")).height()});
    }
    // A width of 50 mm leaves 49 mm for the text; below 1 mm nothing is left. An empty text still
    // gets the height of one line.
    const double inner = std::max(0.0, widthMm - 2 * kGapX) * m_pxPerMm;
    // Most texts of a list stand on one line: their width tells, the costly wrapping is left out.
    const bool oneLine = !text.contains(u'\n') && it->metrics.horizontalAdvance(text) <= inner;
    const double px = oneLine ? it->lineHeight
                              : it->metrics.boundingRect(QRectF(0, 0, inner, 1e7), alignmentFlags(style), text).height();
    // Adds back the gaps above and below that painting takes off the box.
    return px / m_pxPerMm + 2 * kGapY;
}

// Wraps whatever the style says. Each call builds a new measure with an empty font cache, so for
// many texts one kept PreparedTextMeasure is cheaper.
double preparedTextHeight(const ReportStyle& style, const QString& text, double widthMm)
{
    ReportStyle wrapped = style;
    wrapped.wordWrap = true;
    return PreparedTextMeasure().height(wrapped, text, widthMm);
}

void paintPreparedPages(QPagedPaintDevice& device, const PreparedReport& report, int from, int to)
{
    // Pages count from 1 and both ends are included: 2 to 99 of a five-page report paints indexes
    // 1 to 4. An empty report returns before a painter is opened.
    from = std::max(from, 1);
    to = std::min(to, report.pageCount());
    if (from > to)
        return;
    auto layoutOf = [&](int index) {
        const PreparedPage& p = report.pages[static_cast<size_t>(index)];
        // The size is given upright and the orientation turns it: a landscape page of 297 x 210 mm
        // is passed as 210 x 297.
        const QSizeF portrait(std::min(p.width, p.height), std::max(p.width, p.height));
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                           p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    device.setPageLayout(layoutOf(from - 1));
    QPainter painter(&device);
    for (int i = from - 1; i < to; ++i) {
        // Opening the painter has already begun the first page. For later ones the layout comes
        // before newPage, since it takes effect with the page started next.
        if (i > from - 1) {
            device.setPageLayout(layoutOf(i));
            device.newPage();
        }
        const double pxPerMm = device.logicalDpiX() / 25.4;
        paintPreparedPage(painter, report, i, pxPerMm);
    }
    painter.end();
}
