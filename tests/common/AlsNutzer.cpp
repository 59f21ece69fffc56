/*
 * Plays a user's mouse and keyboard against Qt widgets in a test. A click point is worked out in
 * the widget's own coordinates, checked by fensterVon, mapped into the top-level window and sent
 * to that window's QWindow, so Qt itself picks the widget that receives it. Keys go to the window
 * of the widget with the focus, so a click has to move the focus first. ADD_FAILURE reports what
 * cannot be reached but does not stop the test.
 */
#include "AlsNutzer.h"

#include "platform/ui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The window the user sees the widget in, made the active one as a click
// into it would; null (and a failure) when the user cannot reach the widget.
QWindow* fensterVon(QWidget* w, const QPoint& stelle)
{
    if (!w) {
        ADD_FAILURE() << "kein Steuerelement";
        return nullptr;
    }
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                    : w->objectName();
    // Both flags depend on the parents too: a control on a hidden page or in a disabled group is
    // refused, although nothing was set on it.
    if (!w->isVisible() || !w->isEnabled()) {
        ADD_FAILURE() << name.toStdString() << (w->isVisible() ? " ist gesperrt" : " ist nicht zu sehen");
        return nullptr;
    }
    QWidget* fenster = w->window();
    if (!fenster->rect().contains(w->mapTo(fenster, stelle))) {
        ADD_FAILURE() << name.toStdString() << " liegt außerhalb seines Fensters";
        return nullptr;
    }
    // A popup gets its input without being the active window, so it is left as it is.
    // activateWindow only asks the window system; setActiveWindow sets Qt's own state before the
    // event is sent.
    if (QApplication::activeWindow() != fenster && !(fenster->windowFlags() & Qt::Popup)) {
        fenster->activateWindow();
        QApplication::setActiveWindow(fenster);
    }
    return fenster->windowHandle();
}

// Where the user clicks the control: its middle, but on an option or a
// check box the mark or its text, which alone take a click (the rest of the
// box's width is empty).
QPoint stelleVon(QWidget* w)
{
    auto* knopf = qobject_cast<QAbstractButton*>(w);
    const bool option = qobject_cast<QRadioButton*>(w);
    if (!knopf || !(option || qobject_cast<QCheckBox*>(w)))
        return w->rect().center();
    QStyleOptionButton art;
    art.initFrom(knopf);
    art.text = knopf->text();
    art.icon = knopf->icon();
    art.iconSize = knopf->iconSize();
    const QRect bereich = knopf->style()->subElementRect(
        option ? QStyle::SE_RadioButtonClickRect : QStyle::SE_CheckBoxClickRect, &art, knopf);
    // A caption wider than the box is cut to the box before its middle is taken. If the click area
    // is the first 80 pixels of a box 200 wide, the click lands at x = 39; the box's middle, 99,
    // would miss.
    return bereich.intersected(knopf->rect()).isEmpty() ? w->rect().center()
                                                          : bereich.intersected(knopf->rect()).center();
}

QPoint imFenster(QWidget* w, const QPoint& stelle)
{
    return w->mapTo(w->window(), stelle);
}

QPoint zelle(QAbstractItemView* liste, int zeile, int spalte)
{
    const QModelIndex i = liste->model()->index(zeile, spalte, liste->rootIndex());
    if (!i.isValid()) {
        ADD_FAILURE() << "Zeile " << zeile << ", Spalte " << spalte << " gibt es nicht";
        return {-1, -1};
    }
    // Scrolling comes first: visualRect depends on the scroll position. The result is in viewport
    // coordinates; callers recognise a missing cell by x < 0.
    liste->scrollTo(i);
    return liste->visualRect(i).center();
}

} // namespace

namespace alsNutzer {

void klicken(QWidget* w)
{
    if (QWindow* f = fensterVon(w, w ? stelleVon(w) : QPoint()))
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, imFenster(w, stelleVon(w)));
}

void doppelklicken(QWidget* w)
{
    if (QWindow* f = fensterVon(w, w ? stelleVon(w) : QPoint())) {
        // Taken once, before the first click, so both events hit the same spot even if that click
        // changes the control.
        const QPoint p = imFenster(w, stelleVon(w));
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, p);
    }
}

void zeileKlicken(QAbstractItemView* liste, int zeile, int spalte)
{
    const QPoint p = zelle(liste, zeile, spalte);
    if (p.x() < 0)
        return;
    // The cell's rectangle counts from the viewport, so the viewport is checked and mapped; the
    // list itself would shift the point by its frame and headings.
    if (QWindow* f = fensterVon(liste->viewport(), p))
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, imFenster(liste->viewport(), p));
}

void zeileDoppelklicken(QAbstractItemView* liste, int zeile, int spalte)
{
    const QPoint p = zelle(liste, zeile, spalte);
    if (p.x() < 0)
        return;
    if (QWindow* f = fensterVon(liste->viewport(), p)) {
        const QPoint q = imFenster(liste->viewport(), p);
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, q);
        QTest::mouseDClick(f, Qt::LeftButton, Qt::NoModifier, q);
    }
}

void kopfKlicken(QHeaderView* kopf, int abschnitt)
{
    if (!kopf || abschnitt < 0 || abschnitt >= kopf->count() || kopf->isSectionHidden(abschnitt)) {
        ADD_FAILURE() << "Spaltenkopf " << abschnitt << " gibt es nicht";
        return;
    }
    // The section is brought into view through a cell of the first row or column. Without such a
    // cell the table is not scrolled.
    if (auto* tabelle = qobject_cast<QAbstractItemView*>(kopf->parentWidget())) {
        const QModelIndex i = kopf->orientation() == Qt::Horizontal ? tabelle->model()->index(0, abschnitt)
                                                                    : tabelle->model()->index(abschnitt, 0);
        if (i.isValid())
            tabelle->scrollTo(i);
    }
    // The position allows for scrolling, so it is read after scrollTo. A section that starts at
    // 120 and is 80 wide is clicked at 160.
    const int mitte = kopf->sectionViewportPosition(abschnitt) + kopf->sectionSize(abschnitt) / 2;
    const QPoint p = kopf->orientation() == Qt::Horizontal ? QPoint(mitte, kopf->viewport()->height() / 2)
                                                           : QPoint(kopf->viewport()->width() / 2, mitte);
    if (QWindow* f = fensterVon(kopf->viewport(), p))
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, imFenster(kopf->viewport(), p));
}

void tabKlicken(QTabBar* leiste, int index)
{
    if (!leiste || index < 0 || index >= leiste->count()) {
        ADD_FAILURE() << "Reiter " << index << " gibt es nicht";
        return;
    }
    const QPoint p = leiste->tabRect(index).center();
    if (QWindow* f = fensterVon(leiste, p))
        QTest::mouseClick(f, Qt::LeftButton, Qt::NoModifier, imFenster(leiste, p));
}

void tabKlicken(TTabControl* tabs, TTabItem* seite)
{
    tabKlicken(tabs->tabBar(), static_cast<int>(tabs->tabs().indexOf(seite)));
}

void eintragWaehlen(QComboBox* auswahl, int index)
{
    if (!auswahl || index < 0 || index >= auswahl->count()) {
        ADD_FAILURE() << "Eintrag " << index << " gibt es nicht";
        return;
    }
    klicken(auswahl);
    QAbstractItemView* liste = auswahl->view();
    if (!liste->isVisible()) {
        ADD_FAILURE() << "die Liste von " << auswahl->objectName().toStdString() << " geht nicht auf";
        return;
    }
    QWindow* f = liste->window()->windowHandle();
    // Starts from the entry marked in the list, else from the combo box's current one, which is -1
    // when none is chosen. From 1 to 4 takes three Down keys, from -1 to 0 one; at most one of the
    // loops sends keys.
    int jetzt = liste->currentIndex().isValid() ? liste->currentIndex().row() : auswahl->currentIndex();
    for (; jetzt < index; ++jetzt)
        QTest::keyClick(f, Qt::Key_Down);
    for (; jetzt > index; --jetzt)
        QTest::keyClick(f, Qt::Key_Up);
    QTest::keyClick(f, Qt::Key_Return);
}

void tippen(QWidget* feld, const QString& text)
{
    // A field that already has the focus is not clicked, so its selection survives; ersetzen
    // relies on this for the typed text to replace what Ctrl+A selected.
    if (feld && QApplication::focusWidget() != feld) {
        klicken(feld);
        // The click leaves the cursor where it hit the text.
        if (QApplication::focusWidget() == feld)
            QTest::keyClick(feld->window()->windowHandle(), Qt::Key_End);
    }
    if (!feld || QApplication::focusWidget() != feld) {
        ADD_FAILURE() << "das Feld bekommt den Fokus nicht";
        return;
    }
    QWindow* f = feld->window()->windowHandle();
    for (const QChar c : text) {
        // With the key the keyboard sends for it: a blank is the space bar,
        // which presses a button that has the focus.
        const bool ascii = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        // An "ä" (0xE4) is outside the range and goes as Key_unknown; the character itself travels
        // in the event's text.
        const Qt::Key key = ascii ? QTest::asciiToKey(static_cast<char>(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, f, key, QString(c), Qt::NoModifier);
    }
}

void ersetzen(QWidget* feld, const QString& text)
{
    if (feld && QApplication::focusWidget() != feld)
        klicken(feld);
    taste(Qt::Key_A, Qt::ControlModifier);
    tippen(feld, text);
}

void taste(Qt::Key t, Qt::KeyboardModifiers mit)
{
    QWidget* fokus = QApplication::focusWidget();
    if (!fokus) {
        ADD_FAILURE() << "kein Feld hat den Fokus";
        return;
    }
    QTest::keyClick(fokus->window()->windowHandle(), t, mit);
}

void feldVerlassen()
{
    taste(Qt::Key_Tab);
}

void fensterNimmtDieEingabe()
{
    QWidget* darunter = QApplication::activeWindow();
    QWidget meldung(nullptr, Qt::Dialog);
    meldung.resize(240, 80);
    meldung.show();
    meldung.activateWindow();
    // Waits until the activation has really moved, so the window underneath has lost it before the
    // dialog closes.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&meldung));
    meldung.close();
    if (darunter) {
        darunter->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(darunter));
    }
}

} // namespace alsNutzer
