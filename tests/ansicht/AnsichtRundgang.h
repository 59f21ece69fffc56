#pragma once

// A walk through every screen, panel and dialog of the program, as a
// treasurer who keeps a small club's books for two years goes through
// them: at each stop the window is checked for cut or overlapping texts and
// for controls outside the window, and, with KVR_ANSICHT_ORDNER set, its
// picture is kept there (one sub-folder per edition and window size).

#include "AuswertungFixture.h"
#include "LayoutCheck.h"

#include <QSet>
#include <QSize>
#include <QStringList>
#include <iosfwd>
#include <string>

class QAbstractButton;
class QTimer;
class TTabControl;

// The edition (by the program's name) and the window size of a walk.
struct Ansicht {
    const char* programm;
    QSize groesse;
    // "Kasimo_1020x620"
    std::string name() const;
};
// The edition and window size in a failure's text.
void PrintTo(const Ansicht& a, std::ostream* os);

class Rundgang : public AuswertungTest, public ::testing::WithParamInterface<Ansicht> {
protected:
    void vorDemStart() override;
    void SetUp() override;
    void TearDown() override;

    // The club with its two years, bookings, an asset, cost centres,
    // donors and donations, as the walk finds them.
    void vereinAnlegen();
    void jahr2023();
    void jahr2024();

    // A stop of the walk: picture and check of the window (and of the
    // modal dialog that is open, if any).
    void halt(const QString& name);
    // A stop at a window of its own (a dialog): its picture and check.
    void fensterHalt(QWidget* fenster, const QString& name);
    // Clicks the visible button of that name as a user does; a button that
    // cannot be seen or is disabled is a fault of the walk.
    void klicken(const char* name);
    // Each tab of the area menu in turn (as the user clicks them), with a
    // stop at each.
    void bereichsmenue(TTabControl* tabs, const QString& bereich);
    // Stops at every page of the tab controls with visible tabs inside the
    // widget.
    void reiterDurchgehen(QWidget* w, const QString& name);
    // A report screen as the user goes through it: each of its report
    // buttons in turn, and on each the buttons of the option panel that
    // appear (update, print variants); a stop at each, and the report that
    // was made is checked.
    void berichtsbildschirm(QWidget* frame, const QString& name);
    // A stop on a report screen: the window, and the report it made if it is new.
    void berichtHalt(const QString& name);
    // Each control is seen without scrolling the panel it lies in.
    void ohneBlaettern(const QList<QWidget*>& steuerelemente, const QString& wo);
    // Shows the panels of the window that the walk has not reached, each
    // over the dimmed window, with a stop at each.
    void uebrigePanels();
    // The club's SFTP store comes back with another key: a stop at the
    // store settings that show both fingerprints.
    void neuerSchluessel();
    // The printed report in the report frame: its pages are checked and
    // kept as pictures.
    void bericht(const QString& name);

    // The report that the last check saw, to check each report once.
    const void* letzterBericht = nullptr;
    QString ordner;
    LayoutCheck pruefung;
    QStringList fehler;
    // Faults of screens that are mended elsewhere, reported apart.
    QStringList bekannt;
    QSet<QWidget*> gesehenePanels;
    // Closes every modal dialog that a step opens, after a stop at it.
    QTimer* modalWaechter = nullptr;
    int nummer = 0;
};
