#include "platform/report/ReportPreview.h"

#include "platform/ui/PutBack.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

ReportPreview::ReportPreview(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("frxPreview_Main"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setWidgetResizable(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF5, 0xF5, 0xF5)); // white smoke
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("PreviewPage"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setAutoFillBackground(false);
    setWidget(m_label);
    render();
}

void ReportPreview::showReport(std::shared_ptr<const PreparedReport> report)
{
    // A user action that stops with an error leaves the report it found.
    if (PutBackOnError::recording())
        PutBackOnError::record([vorschau = QPointer(this), bericht = m_report, seite = m_page] {
            if (!vorschau)
                return;
            vorschau->m_report = bericht;
            vorschau->m_page = seite;
            vorschau->render();
        });
    m_report = std::move(report);
    m_page = 0;
    render();
}

void ReportPreview::setPageNo(int pageNo)
{
    if (pageCount() == 0)
        return;
    const int clamped = std::clamp(pageNo, 1, pageCount()) - 1;
    if (clamped == m_page)
        return;
    m_page = clamped;
    render();
    verticalScrollBar()->setValue(0);
}

double ReportPreview::pxPerMmAt(double factor) const
{
    return factor * logicalDpiX() / 25.4;
}

double ReportPreview::fitZoom(bool wholePage) const
{
    if (pageCount() == 0)
        return m_zoom;
    const PreparedPage& p = m_report->pages[static_cast<size_t>(m_page)];
    const double margin = 16; // pixels of background around the page
    const double w = std::max(1.0, viewport()->width() - margin);
    const double h = std::max(1.0, viewport()->height() - margin);
    const double byWidth = w / (p.width * pxPerMmAt(1.0));
    const double byHeight = h / (p.height * pxPerMmAt(1.0));
    return std::clamp(wholePage ? std::min(byWidth, byHeight) : byWidth, MinZoom, MaxZoom);
}

double ReportPreview::zoom() const
{
    switch (m_mode) {
    case ZoomMode::WholePage: return fitZoom(true);
    case ZoomMode::PageWidth: return fitZoom(false);
    case ZoomMode::Manual: break;
    }
    return m_zoom;
}

void ReportPreview::setZoom(double factor)
{
    m_zoom = std::clamp(factor, MinZoom, MaxZoom);
    m_mode = ZoomMode::Manual;
    render();
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    if (mode != ZoomMode::Manual)
        m_zoom = zoom();
    render();
}

QImage ReportPreview::pageImage() const
{
    if (pageCount() == 0)
        return QImage();
    const PreparedPage& p = m_report->pages[static_cast<size_t>(m_page)];
    const double pxPerMm = pxPerMmAt(zoom());
    QImage img(QSize(qRound(p.width * pxPerMm), qRound(p.height * pxPerMm)), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(pxPerMm * 1000));
    img.setDotsPerMeterY(qRound(pxPerMm * 1000));
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPreparedPage(painter, *m_report, m_page, pxPerMm);
    painter.setPen(QColor(0xB0, 0xB0, 0xB0));
    painter.drawRect(img.rect().adjusted(0, 0, -1, -1));
    return img;
}

void ReportPreview::render()
{
    if (pageCount() == 0) {
        m_label->clear();
        m_label->resize(0, 0);
        return;
    }
    const QImage img = pageImage();
    m_label->setPixmap(QPixmap::fromImage(img));
    m_label->resize(img.size() + QSize(16, 16));
}

void ReportPreview::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    if (m_mode != ZoomMode::Manual)
        render();
}
