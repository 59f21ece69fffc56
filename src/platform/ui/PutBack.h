#pragma once

// A user action that stops with an error leaves the screen as it found it,
// so that no tab, marked row, date field or option names a page that is not
// shown. While a guard is in force, the code that changes what the screen
// shows (the active tab, the marked row of a list, the frames shown, the
// report in the preview) records how to put its change back; when an error
// leaves the guard's scope, these steps run, the last recorded first. An
// action that ends normally keeps what it changed: a guard inside another
// hands its steps on, so that the outer action puts them back as well when
// it stops with an error later.

#include <QList>
#include <functional>
#include <vector>

class QWidget;

class PutBackOnError {
public:
    PutBackOnError();
    ~PutBackOnError();
    PutBackOnError(const PutBackOnError&) = delete;
    PutBackOnError& operator=(const PutBackOnError&) = delete;

    // How to put back a change that is made now; nothing is kept without a
    // guard in force, nor while steps are being put back.
    static void record(std::function<void()> putBack);
    // Whether a change made now would be kept to put back.
    static bool recording();
    // For a widget whose own flag "shown" is about to become `visible`: how
    // to give it back the flag it has now (called before the change).
    static void recordVisibility(QWidget* w, bool visible);
    // Records what the widgets show now: shown or hidden, enabled, checked,
    // date, caption and a table's rows, as far as each has them.
    static void recordShown(const QList<QWidget*>& widgets);

private:
    void putBack();

    int m_uncaught;
    PutBackOnError* m_outer;
    std::vector<std::function<void()>> m_steps;
};
