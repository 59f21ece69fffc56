#pragma once

// The preview of a prepared report: one page at a time on a white smoke
// background, with paging and zoom. Only the page on screen is drawn; no
// page pictures are kept.

#include "platform/report/PreparedReport.h"

#include <QScrollArea>
#include <memory>

class QLabel;

class ReportPreview : public QScrollArea {
public:
    enum class ZoomMode { Manual, WholePage, PageWidth };
    static constexpr double MinZoom = 0.25;
    static constexpr double MaxZoom = 3.0;

    explicit ReportPreview(QWidget* parent = nullptr);

    // Shows the prepared report from its first page; null shows no pages.
    void showReport(std::shared_ptr<const PreparedReport> report);
    std::shared_ptr<const PreparedReport> report() const { return m_report; }
    void clear() { showReport(nullptr); }

    int pageCount() const { return m_report ? m_report->pageCount() : 0; }
    int pageNo() const { return pageCount() > 0 ? m_page + 1 : 0; } // 1-based, 0 without pages
    void setPageNo(int pageNo);
    void first() { setPageNo(1); }
    void prior() { setPageNo(pageNo() - 1); }
    void next() { setPageNo(pageNo() + 1); }
    void last() { setPageNo(pageCount()); }

    // The factor in use (1.0: the paper's size at the screen's resolution).
    double zoom() const;
    void setZoom(double factor); // kept within MinZoom..MaxZoom; switches to manual zoom
    ZoomMode zoomMode() const { return m_mode; }
    void setZoomMode(ZoomMode mode);

    // While printing the preview takes no input.
    void lock() { setEnabled(false); }
    void unlock() { setEnabled(true); }

    // The page as shown (for tests and the layout editor's look).
    QImage pageImage() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    double fitZoom(bool wholePage) const;
    double pxPerMmAt(double zoom) const;
    void render();

    std::shared_ptr<const PreparedReport> m_report;
    QLabel* m_label = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    ZoomMode m_mode = ZoomMode::Manual;
};
