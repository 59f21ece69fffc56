#pragma once

// Drives controls as a user does: a mouse press and release where the
// control is drawn, keys typed into the widget that has the keyboard focus.
// Every event goes through the application object as in the program, so
// each is a user action of its own. A control the user cannot reach (hidden,
// disabled, outside its window) fails the test instead of being driven.

#include <QString>
#include <Qt>

class QAbstractItemView;
class QComboBox;
class QHeaderView;
class QTabBar;
class QWidget;
class TTabControl;
class TTabItem;

namespace alsNutzer {

// A press and release of the left button in the middle of the widget (of
// the mark and text of an option or a check box).
void klicken(QWidget* w);
void doppelklicken(QWidget* w);
// A click on the cell of a list or table, scrolled into view first.
void zeileKlicken(QAbstractItemView* liste, int zeile, int spalte = 0);
void zeileDoppelklicken(QAbstractItemView* liste, int zeile, int spalte = 0);
// A click on the heading of a table's column (or row), scrolled into view first.
void kopfKlicken(QHeaderView* kopf, int abschnitt);
// A click on the tab of the page.
void tabKlicken(TTabControl* tabs, TTabItem* seite);
void tabKlicken(QTabBar* leiste, int index);
// Opens the combo box's list with a click and chooses the entry with the
// arrow keys and Return.
void eintragWaehlen(QComboBox* auswahl, int index);
// Gives the widget the focus with a click where it has none yet, then
// types the text (any character) into it, each character with its key.
void tippen(QWidget* feld, const QString& text);
// Clicks into the field, selects its whole text with Ctrl+A and types the
// text in its place.
void ersetzen(QWidget* feld, const QString& text);
// A key pressed and released in the widget that has the focus.
void taste(Qt::Key taste, Qt::KeyboardModifiers mit = Qt::NoModifier);
// Leaves the field that has the focus with the Tab key.
void feldVerlassen();
// What a message box on the screen does to the window under it: it takes
// the activation and the keyboard until its OK is pressed, then gives both
// back.
void fensterNimmtDieEingabe();

} // namespace alsNutzer
