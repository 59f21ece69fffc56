#pragma once

// The keyboard habits of every screen: a panel that opens puts the focus in
// its first field, Enter on a focused button presses it, and Escape presses
// the panel's "Abbrechen" button where it has one. The main window applies
// them centrally; screens need no code of their own for it.

#include <Qt>
#include <functional>

class QAbstractButton;
class QWidget;

namespace keyboard {

// The first widget in the focus order inside root that takes typing (a text,
// date or number field that is not read-only, or a choice box); failing
// that, the first list, grid, check box or radio button. Only enabled
// widgets that are shown count.
QWidget* firstField(QWidget* root);
// Gives the focus to the first field of root: always when root has just
// opened, otherwise only when the focus does not lie inside root already
// (root laid out again keeps the user's place). Without any field root
// itself takes the focus, so that keys reach it and not a widget behind it.
void focusInto(QWidget* root, bool justOpened);
// The shown, enabled button inside the panel whose caption begins with
// "Abbrechen"; none when the panel has no cancel.
QAbstractButton* cancelButton(QWidget* panel);
// A push button (not a check box or radio button) that is enabled.
bool isPressableButton(const QWidget* w);
// Makes the button its panel's OK: Enter in the panel's fields and lists
// presses it, as a click does, instead of moving on as Tab.
void setDefaultButton(QAbstractButton* button);
// The OK of the innermost panel around w that shows one enabled; none for
// a button or a field of several lines, where Enter has its own meaning.
QAbstractButton* defaultButtonFor(QWidget* w);
// Presses it as a click does: the field that has the focus is left first
// and runs its exit handler; a handler that keeps the focus elsewhere, or
// closes the button, keeps it from being pressed.
void pressDefaultButton(QAbstractButton* button);
// Enter as Tab: the focus moves on along the window's focus chain to the
// next widget that Tab reaches, passing check boxes and radio buttons: a
// blank typed next must not toggle a box the user never chose. The next
// widget is the one after the field as the fields are once it is left.
void focusNextByEnter(QWidget* window);
// A widget that Tab gives the focus to: it takes Tab focus, is enabled and
// shown in its window.
bool isTabTarget(const QWidget* w);
// Gives the focus to the widget next() names. The field left runs its exit
// handler as the focus goes, and that may open or close fields: the focus
// then goes on to the widget next() names now, unless the handler put it
// elsewhere itself (into a widget other than a target it closed).
void moveFocusOn(const std::function<QWidget*()>& next, Qt::FocusReason reason);

} // namespace keyboard
