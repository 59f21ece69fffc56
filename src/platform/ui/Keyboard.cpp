/*
 * Decides where the keyboard focus goes and which button a key may press. The searches for a field
 * follow Qt's focus chain, while those for a button look through a panel's children. Setting the
 * focus can run handlers that open, close or refocus widgets, so the functions that move it look
 * at the state again afterwards instead of relying on what they saw before.
 */
#include "platform/ui/Keyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace keyboard_detail {

bool bereit(const QWidget* w)
{
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

// Date and time editors count through QAbstractSpinBox, their base class. A combo box counts even
// when its text cannot be edited.
bool nimmtEingaben(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return !s->isReadOnly();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(w))
        return !t->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(w))
        return !t->isReadOnly();
    return qobject_cast<const QComboBox*>(w) != nullptr;
}

// The widgets inside root in focus order. The chain is a ring through the
// whole window; a line edit inside a spin or combo box is the box's part.
QList<QWidget*> inFokusfolge(QWidget* root)
{
    QList<QWidget*> liste;
    QWidget* w = root->nextInFocusChain();
    // Ends on coming back to root; the step limit ends it on a chain that never does. Root itself
    // is not listed.
    for (int schritte = 0; w && w != root && schritte < 100000; ++schritte, w = w->nextInFocusChain())
        if (root->isAncestorOf(w) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget())
            && !qobject_cast<QComboBox*>(w->parentWidget()))
            liste << w;
    return liste;
}

// A widget that Tab would give the focus to.
bool tabZiel(const QWidget* w, const QWidget* fenster)
{
    // isVisibleTo() asks whether the widget would show with its window, so it also holds while the
    // window is hidden. A widget with a focus proxy is left out because it passes the focus on.
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isEnabled() && w->isVisibleTo(fenster)
        && w->window() == fenster;
}

} // namespace keyboard_detail

namespace keyboard {

QWidget* firstField(QWidget* root)
{
    namespace d = keyboard_detail;
    if (!root)
        return nullptr;
    const QList<QWidget*> folge = d::inFokusfolge(root);
    // Two passes, so that a text field late in the order still wins over a list or check box
    // before it.
    for (QWidget* w : folge)
        if (d::bereit(w) && d::nimmtEingaben(w))
            return w;
    for (QWidget* w : folge)
        if (d::bereit(w)
            && (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)))
            return w;
    return nullptr;
}

void focusInto(QWidget* root, bool justOpened)
{
    if (!root || !root->isVisible())
        return;
    const QWidget* fokus = QApplication::focusWidget();
    if (!justOpened && fokus && fokus->isVisible() && (fokus == root || root->isAncestorOf(fokus)))
        return;
    if (QWidget* feld = firstField(root))
        feld->setFocus(Qt::OtherFocusReason);
    else
        root->setFocus(Qt::OtherFocusReason);
}

QAbstractButton* cancelButton(QWidget* panel)
{
    if (!panel)
        return nullptr;
    for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
        if (isPressableButton(b) && b->isVisible()
            && b->text().trimmed().startsWith(QStringLiteral("Abbrechen"), Qt::CaseInsensitive))
            return b;
    return nullptr;
}

void setDefaultButton(QAbstractButton* button)
{
    // The mark is a dynamic property on the button, read back by defaultButtonFor(). The button
    // must not be null.
    button->setProperty("kvrStandardknopf", true);
}

QAbstractButton* defaultButtonFor(QWidget* w)
{
    if (!w || qobject_cast<QAbstractButton*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w))
        return nullptr;
    // Climbs from the inside out, so the nearest panel with a usable marked button wins. The climb
    // stops before the window itself, whose direct buttons are therefore not searched on their own
    // account.
    for (QWidget* panel = w->parentWidget(); panel && !panel->isWindow(); panel = panel->parentWidget())
        for (QAbstractButton* b : panel->findChildren<QAbstractButton*>())
            if (b->property("kvrStandardknopf").toBool() && isPressableButton(b) && b->isVisible())
                return b;
    return nullptr;
}

void pressDefaultButton(QAbstractButton* button)
{
    button->setFocus(Qt::OtherFocusReason);
    // Asked only after setFocus(), because by then the exit handler of the field left has run and
    // may have moved the focus or disabled the button.
    if (QApplication::focusWidget() == button && isPressableButton(button) && button->isVisible())
        button->click();
}

bool isPressableButton(const QWidget* w)
{
    return w && qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QCheckBox*>(w)
        && !qobject_cast<const QRadioButton*>(w) && w->isEnabled();
}

void focusNextByEnter(QWidget* window)
{
    QWidget* start = QApplication::focusWidget();
    if (!window || !start || start->window() != window)
        return;
    // The line edit inside a spin or combo box hands its focus to the box
    // and is passed as Tab passes it.
    moveFocusOn(
        [start, window]() -> QWidget* {
            // Starts from the field being left, not from the current focus, so a second call gives
            // its successor as the fields are then. Coming round to start gives none.
            QWidget* w = start->nextInFocusChain();
            for (int schritte = 0; w && w != start && schritte < 100000; ++schritte, w = w->nextInFocusChain())
                if (keyboard_detail::tabZiel(w, window) && !qobject_cast<QCheckBox*>(w)
                    && !qobject_cast<QRadioButton*>(w))
                    return w;
            return nullptr;
        },
        Qt::TabFocusReason);
}

bool isTabTarget(const QWidget* w)
{
    return w && keyboard_detail::tabZiel(w, w->window());
}

void moveFocusOn(const std::function<QWidget*()>& next, Qt::FocusReason reason)
{
    // next() is asked twice. Say A is left for B: if A's handler disables B, the second answer is
    // C and the focus goes there; if it opens a field between A and B, the focus moves back from B
    // to that one.
    QWidget* ziel = next();
    if (!ziel)
        return;
    ziel->setFocus(reason);
    QWidget* fokus = QApplication::focusWidget();
    // A handler that put the focus elsewhere keeps it there; where leaving
    // closed the target, the focus goes on by the rule, not by Qt's.
    if (fokus != ziel && isTabTarget(ziel))
        return;
    if (QWidget* jetzt = next(); jetzt && jetzt != fokus)
        jetzt->setFocus(reason);
}

} // namespace keyboard
