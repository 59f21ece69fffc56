#pragma once

#include <QtGlobal>
#include <functional>

// An invisible rectangle used as a signal: the sender stores its payload,
// then changes the width by one (back to 1 above 500). The receiver's
// handler runs inside that change, before the sender's call returns; a
// handler that sends again runs nested.
class SignalRectangle {
public:
    double width() const { return m_width; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    void setResizeHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    bool hasResizeHandler() const { return static_cast<bool>(m_handler); }

    void nudgeWidth()
    {
        m_width = m_width > 500 ? 1 : m_width + 1;
        if (m_handler) {
            const auto handler = m_handler; // a handler may replace itself
            handler();
        }
    }

private:
    double m_width = 1;
    qint64 m_tag = 0;
    std::function<void()> m_handler;
};
