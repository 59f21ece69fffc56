#pragma once

// Finds what a person would see as broken on a shown window: a text wider
// or higher than the control that shows it (cut or elided), a control that
// lies partly outside the window or outside the panel it sits on, texts
// that lie over each other, a choice list wider than the window, and a list
// too low to show one whole row. The same for the pages of a printed
// report: a text wider or higher than its box, an object outside the
// margins, texts printed over each other.

#include <QString>
#include <QStringList>

class QWidget;
struct PreparedReport;

struct LayoutCheck {
    // Faults on the visible part of the window, one line each, naming the
    // control by its path of object names and its text. Faults inside an
    // area listed in `areas` go to `known` instead (with the area's reason).
    QStringList faults(const QWidget* window, QStringList* known = nullptr) const;

    // Controls whose text may be cut on purpose, each with the reason
    // (matched against the object name of the control or of a grid's column
    // heading; "*" ends a prefix).
    struct Exception {
        QString name;
        QString reason;
    };
    QList<Exception> exceptions;
    // Screens and panels (by object name) whose faults are known and mended
    // elsewhere; they are reported apart.
    QList<Exception> areas;

private:
    bool excepted(const QString& name) const;
};

// Faults of the report's pages: a text object whose text does not fit its
// box (wider, or more lines than the box holds: a list column either wraps
// and grows or is wide enough), an object that reaches into the margins, and
// two texts whose letters, as the page sets them in their boxes, meet.
QStringList reportFaults(const PreparedReport& report);
