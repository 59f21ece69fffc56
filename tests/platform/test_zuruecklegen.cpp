// A user action that stops with an error leaves the screen as it found it:
// the tab it chose goes back, and with it what its handler changed on
// screen, so that no mark names a page that is not shown.

#include "AlsNutzer.h"
#include "ProgramEnvironment.h"
#include "platform/AppError.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridView.h"
#include "platform/ui/PutBack.h"

#include <QApplication>
#include <QButtonGroup>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QThread>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <thread>

TEST(Zuruecklegen, ATabWhoseChangeStopsWithAnErrorGoesBackWithWhatItsHandlerShowed)
{
    ProgramEnvironment env;
    const QString gesperrt = QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");
    QWidget fenster;
    fenster.resize(800, 500);
    TTabControl tabs(&fenster, true);
    tabs.setGeometry(0, 0, 800, 200);
    TTabItem* eins = tabs.addTab(QStringLiteral("TI_1"), QStringLiteral("Eins"));
    TTabItem* zwei = tabs.addTab(QStringLiteral("TI_2"), QStringLiteral("Zwei"));
    // What the handler changes: a page it shows, one it hides, a tab inside
    // that it chooses, the report in the preview.
    TFrame neu(&fenster);
    TFrame alt(&fenster);
    TTabControl innen(&fenster);
    innen.addTab(QStringLiteral("TI_A"));
    innen.addTab(QStringLiteral("TI_B"));
    ReportPreview vorschau(&fenster);
    vorschau.setGeometry(0, 200, 400, 300);
    const auto bericht = std::make_shared<PreparedReport>();
    fenster.show();
    bool sperre = false;
    tabs.onChange = [&] {
        if (tabs.activeTab() != zwei)
            return;
        neu.show();
        alt.hide();
        innen.setActiveTab(innen.tabs()[1]);
        vorschau.showReport(std::make_shared<PreparedReport>());
        if (sperre)
            throw AppError(gesperrt);
    };
    const struct {
        const char* weg;
        std::function<void()> waehlen;
        bool meldung; // else the error goes on to the caller
    } wege[] = {
        {"click on the tab",
         [&] {
             QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, Qt::NoModifier, tabs.tabBar()->tabRect(1).center());
         },
         true},
        {"code", [&] { tabs.setActiveTab(zwei); }, false},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        tabs.setActiveTab(eins);
        neu.hide();
        alt.show();
        innen.setActiveTab(innen.tabs()[0]);
        vorschau.showReport(bericht);
        sperre = true;
        env.messages().messagesShown.clear();

        if (w.meldung)
            w.waehlen();
        else
            EXPECT_THROW(w.waehlen(), AppError);

        EXPECT_EQ(env.messages().messagesShown, w.meldung ? QStringList{gesperrt} : QStringList{});
        EXPECT_EQ(tabs.activeTab(), eins);
        EXPECT_EQ(tabs.tabBar()->currentIndex(), 0);
        EXPECT_TRUE(eins->isVisible());
        EXPECT_FALSE(zwei->isVisible());
        EXPECT_TRUE(neu.isHidden());
        EXPECT_FALSE(alt.isHidden());
        EXPECT_EQ(innen.tabIndex(), 0);
        EXPECT_EQ(vorschau.report(), bericht);

        // Once the handler can run, the same way changes the page for good.
        sperre = false;
        w.waehlen();
        EXPECT_EQ(tabs.activeTab(), zwei);
        EXPECT_FALSE(neu.isHidden());
        EXPECT_TRUE(alt.isHidden());
        EXPECT_EQ(innen.tabIndex(), 1);
        EXPECT_NE(vorschau.report(), bericht);
    }
}

namespace {

const QString kGesperrt = QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");

// A window with two panels the handlers hide, and the message service that
// counts what reaches the user.
struct Fenster {
    ProgramEnvironment env;
    QWidget fenster;
    TRectangle aussen{&fenster};
    TRectangle innen{&fenster};
    Fenster()
    {
        fenster.resize(400, 300);
        fenster.show();
    }
    QStringList gezeigt() const
    {
        return {QString::number(aussen.isHidden()), QString::number(innen.isHidden())};
    }
};

// The first handler of an action ends its error. A click that a handler
// makes by code keeps the error of its own handler for that one, without
// unwinding through Qt's click: made with clickAsUser it stops the handler
// there; made plainly the handler goes on and its action ends with the
// error. Either way both handlers' changes go back, with one message.
TEST(Zuruecklegen, AClickMadeByAHandlerEndsTheActionOfThatHandler)
{
    Fenster f;
    TSpeedButton aeusserer(&f.fenster);
    TSpeedButton innerer(&f.fenster);
    bool alsNutzer = true;
    bool weiter = false;
    onUserClick(&innerer, &f.fenster, [&] {
        f.innen.hide();
        throw AppError(kGesperrt);
    });
    onUserClick(&aeusserer, &f.fenster, [&] {
        f.aussen.hide();
        if (alsNutzer)
            clickAsUser(&innerer);
        else
            innerer.click();
        weiter = true;
    });
    const QStringList vorher = f.gezeigt();
    const struct {
        const char* weg;
        QAbstractButton* knopf;
        bool alsNutzer;
        bool weiter;
    } wege[] = {{"click as the user's", &aeusserer, true, false},
                {"plain click", &aeusserer, false, true},
                {"inner click alone", &innerer, true, false}};
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        alsNutzer = w.alsNutzer;
        weiter = false;
        f.env.messages().messagesShown.clear();
        w.knopf->click();
        EXPECT_EQ(f.env.messages().messagesShown, QStringList{kGesperrt});
        EXPECT_EQ(f.gezeigt(), vorher);
        EXPECT_EQ(weiter, w.weiter);
    }
}

// An action inside another one (an event delivered in the nested event loop
// of a question, a step run on its own) puts back only what it changed: the
// action around it goes on with its own changes, and puts them back itself
// when it stops later.
TEST(Zuruecklegen, AnActionInsideAnotherPutsBackOnlyItsOwnChanges)
{
    Fenster f;
    const struct {
        const char* weg;
        std::function<void(const std::function<void()>&)> innen;
    } wege[] = {
        {"event of a nested event loop",
         [](const std::function<void()>& handler) {
             const QEvent ereignis(QEvent::User);
             deliverAsUserAction(&ereignis, [&] { return runUserHandler(handler); });
         }},
        {"step run on its own", [](const std::function<void()>& handler) { runAsUserAction(handler); }},
    };
    for (const auto& w : wege) {
        for (const bool aussenScheitert : {false, true}) {
            SCOPED_TRACE(testing::Message() << w.weg << (aussenScheitert ? ", outer fails later" : ""));
            f.aussen.show();
            f.innen.show();
            f.env.messages().messagesShown.clear();
            bool weiter = false;
            runAsUserAction([&] {
                f.aussen.hide();
                w.innen([&] {
                    f.innen.hide();
                    throw AppError(QStringLiteral("innen"));
                });
                EXPECT_TRUE(f.aussen.isHidden()) << "the inner error put back the outer action";
                EXPECT_FALSE(f.innen.isHidden());
                weiter = true;
                if (aussenScheitert)
                    throw AppError(QStringLiteral("aussen"));
            });
            EXPECT_TRUE(weiter);
            EXPECT_EQ(f.env.messages().messagesShown,
                      aussenScheitert ? QStringList({QStringLiteral("innen"), QStringLiteral("aussen")})
                                      : QStringList{QStringLiteral("innen")});
            EXPECT_EQ(f.aussen.isHidden(), !aussenScheitert);
            EXPECT_FALSE(f.innen.isHidden());
        }
    }
}

// A click is a press and a release: the focus the press gave the button
// goes back with the error of the release's handler, so that the refused
// button keeps no focus ring. Where the handler works, the button keeps it.
TEST(Zuruecklegen, TheFocusAClickGaveARefusedButtonGoesBack)
{
    Fenster f;
    TEdit feld(&f.fenster);
    TCornerButton knopf(&f.fenster, QStringLiteral("Bericht"));
    knopf.setGeometry(100, 100, 120, 32);
    bool sperre = true;
    onUserClick(&knopf, &f.fenster, [&] {
        if (sperre)
            throw AppError(kGesperrt);
    });
    feld.setGeometry(10, 10, 120, 28);
    feld.show();
    knopf.show();
    QApplication::setActiveWindow(&f.fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.fenster));
    const auto klick = [&] {
        const QMouseEvent druck(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton, {});
        deliverAsUserAction(&druck, [&] {
            QTest::mousePress(&knopf, Qt::LeftButton);
            return true;
        });
        const QMouseEvent los(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, {}, {});
        deliverAsUserAction(&los, [&] {
            QTest::mouseRelease(&knopf, Qt::LeftButton);
            return true;
        });
    };
    feld.setFocus();
    klick();
    EXPECT_EQ(f.env.messages().messagesShown, QStringList{kGesperrt});
    EXPECT_EQ(QApplication::focusWidget(), &feld);
    sperre = false;
    klick();
    EXPECT_EQ(QApplication::focusWidget(), &knopf);
}

// A list that had the focus without a marked row (its rows filled anew)
// gets it back from a refused button without a mark: Qt marks the first row
// of a list that gets the focus without one, and a button that acts on the
// marked row would then act on a row the user never chose.
TEST(Zuruecklegen, AListGivenTheFocusBackByARefusedClickKeepsNoMark)
{
    Fenster f;
    TStringGrid liste(&f.fenster, 1);
    const auto fuellen = [&] {
        liste.setRowCount(0);
        for (int r = 0; r < 3; ++r)
            liste.setCells(0, r, QString::number(r));
    };
    fuellen();
    liste.setGeometry(10, 10, 200, 120);
    TCornerButton knopf(&f.fenster, QStringLiteral("Übernehmen"));
    knopf.setGeometry(10, 200, 120, 32);
    bool sperre = true;
    onUserClick(&knopf, &f.fenster, [&] {
        if (sperre)
            throw AppError(kGesperrt);
    });
    liste.show();
    knopf.show();
    QApplication::setActiveWindow(&f.fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.fenster));
    liste.setFocus();
    fuellen();
    ASSERT_EQ(QApplication::focusWidget(), &liste);
    ASSERT_EQ(liste.selectedRow(), -1);
    alsNutzer::klicken(&knopf);
    EXPECT_EQ(f.env.messages().messagesShown, QStringList{kGesperrt});
    EXPECT_EQ(QApplication::focusWidget(), &liste);
    EXPECT_EQ(liste.selectedRow(), -1);
    sperre = false;
    alsNutzer::klicken(&knopf);
    EXPECT_EQ(QApplication::focusWidget(), &knopf);
}

// Checked by a click or by code, a button of an exclusive group goes back
// with the others of its group; no handler of theirs runs on the way back.
TEST(Zuruecklegen, ACheckMarkSetByARefusedActionGoesBackWithItsGroup)
{
    Fenster f;
    TRadioButton eins(&f.fenster, QStringLiteral("eins"));
    TRadioButton zwei(&f.fenster, QStringLiteral("zwei"));
    TRadioButton drei(&f.fenster, QStringLiteral("drei"));
    QWidget gruppenFeld(&f.fenster);
    TRadioButton a(&gruppenFeld, QStringLiteral("a"));
    TRadioButton b(&gruppenFeld, QStringLiteral("b"));
    QButtonGroup gruppe;
    gruppe.addButton(&a);
    gruppe.addButton(&b);
    TCheckBox haken(&f.fenster, QStringLiteral("haken"));
    TSpeedButton schalter(&f.fenster, QStringLiteral("schalter"));
    schalter.setCheckable(true);
    int umgeschaltet = 0;
    for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{&eins, &zwei, &drei, &a, &b, &haken, &schalter})
        QObject::connect(k, &QAbstractButton::toggled, [&] { ++umgeschaltet; });
    const auto zustand = [&] {
        QString z;
        for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{&eins, &zwei, &drei, &a, &b, &haken, &schalter})
            z += k->isChecked() ? u'1' : u'0';
        return z;
    };
    const struct {
        const char* fall;
        std::function<void()> vorher;
        QAbstractButton* knopf;
        bool klick; // else set by code
    } faelle[] = {
        {"radio button of a group", [&] { eins.setChecked(true); }, &zwei, true},
        {"radio button of a group none was checked in", [] {}, &drei, true},
        {"button group", [&] { a.setChecked(true); }, &b, true},
        {"button group set by code", [&] { b.setChecked(true); }, &a, false},
        {"check box", [&] { haken.setChecked(false); }, &haken, true},
        {"check box unchecked by code", [&] { haken.setChecked(true); }, &haken, false},
        {"checkable button", [&] { schalter.setChecked(false); }, &schalter, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        {
            // The state before, as a test sets it up (not an action).
            for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{&eins, &zwei, &drei}) {
                k->setAutoExclusive(false);
                k->setChecked(false);
            }
            for (QAbstractButton* k : std::initializer_list<QAbstractButton*>{&eins, &zwei, &drei})
                k->setAutoExclusive(true);
            fall.vorher();
        }
        const QString vorher = zustand();
        QMetaObject::Connection verbindung = onUserClick(fall.knopf, &f.fenster, [] { throw AppError(kGesperrt); });
        umgeschaltet = 0;
        runAsUserAction([&] {
            if (fall.klick)
                fall.knopf->click();
            else {
                fall.knopf->setChecked(!fall.knopf->isChecked());
                throw AppError(kGesperrt);
            }
        });
        EXPECT_EQ(zustand(), vorher);
        const int hin = umgeschaltet;
        EXPECT_GT(hin, 0);
        QObject::disconnect(verbindung);
        // Without an error the change stays.
        runAsUserAction([&] {
            if (fall.klick)
                fall.knopf->click();
            else
                fall.knopf->setChecked(!fall.knopf->isChecked());
        });
        EXPECT_NE(zustand(), vorher);
        EXPECT_EQ(umgeschaltet, 2 * hin) << "a handler ran while the marks were put back";
    }
}

// Lists, tables, choices and dates filled anew, or changed, by an action that
// stops get back what they showed and the row they marked, also where the
// action filled them twice.
TEST(Zuruecklegen, ListsTablesChoicesAndDatesChangedByARefusedActionGoBack)
{
    Fenster f;
    TStringGrid grid(&f.fenster, 2);
    TGridView ansicht(&f.fenster, 2);
    TListView liste(&f.fenster, true);
    TComboBox auswahl(&f.fenster);
    TDateEdit datum(&f.fenster);
    TMultiView schublade(&f.fenster);
    const auto fuellen = [&](const QString& was, int zeilen) {
        grid.clearContents();
        grid.setRowCount(2);
        for (int r = 0; r < zeilen; ++r) {
            grid.setCells(0, r, was + QString::number(r));
            grid.setCells(1, r, QStringLiteral("x"));
            ansicht.setCells(0, r, was + QString::number(r));
        }
        grid.setRowCount(zeilen);
        ansicht.setRowCount(zeilen);
        liste.clear();
        for (int r = 0; r < zeilen; ++r)
            liste.addItemWithTag(was + QString::number(r), QString::number(r));
        auswahl.clear();
        for (int r = 0; r < zeilen; ++r)
            auswahl.addItem(was + QString::number(r));
    };
    const auto zustand = [&] {
        QStringList z;
        for (int r = 0; r < grid.rowCount(); ++r)
            z << grid.cells(0, r) + u'|' + grid.cells(1, r);
        z << QString::number(grid.selectedRow());
        for (int r = 0; r < ansicht.rowCount(); ++r)
            z << ansicht.cells(0, r);
        z << QString::number(ansicht.selectedRow());
        for (int r = 0; r < liste.count(); ++r)
            z << liste.item(r)->text() + (liste.item(r)->isHidden() ? QStringLiteral(" verborgen") : QString());
        z << QString::number(liste.currentRow()) << liste.searchBox()->text();
        for (int r = 0; r < auswahl.count(); ++r)
            z << auswahl.itemText(r);
        z << QString::number(auswahl.currentIndex()) << datum.date().toString(Qt::ISODate)
          << QString::number(schublade.isShowed());
        return z;
    };
    fuellen(QStringLiteral("alt"), 4);
    grid.selectRow(2);
    ansicht.selectRow(1);
    liste.setFilter(QStringLiteral("alt3"));
    liste.setCurrentRow(3);
    auswahl.setCurrentIndex(2);
    datum.setDate(QDate(2024, 3, 1));
    const QStringList vorher = zustand();
    int aenderungen = 0;
    int waehrend = 0;
    QObject::connect(&auswahl, &QComboBox::currentIndexChanged, [&] { ++aenderungen; });
    QObject::connect(&datum, &QDateEdit::dateChanged, [&] { ++aenderungen; });

    runAsUserAction([&] {
        fuellen(QStringLiteral("neu"), 6);
        grid.selectRow(5);
        ansicht.selectRow(4);
        liste.setFilter(QString());
        liste.setCurrentRow(0);
        auswahl.setCurrentIndex(4);
        datum.setDate(QDate(2024, 12, 31));
        schublade.showMaster();
        fuellen(QStringLiteral("noch"), 1);
        waehrend = aenderungen;
        throw AppError(kGesperrt);
    });
    EXPECT_EQ(zustand(), vorher);
    EXPECT_EQ(f.env.messages().messagesShown, QStringList{kGesperrt});
    EXPECT_EQ(aenderungen, waehrend) << "a handler ran while the screen was put back";

    runAsUserAction([&] { fuellen(QStringLiteral("neu"), 6); });
    EXPECT_NE(zustand(), vorher);
    EXPECT_EQ(grid.cells(0, 5), QStringLiteral("neu5"));
}

// A program-wide variable that a handler sets before it loads is set back.
TEST(Zuruecklegen, AVariableKeptByARefusedActionIsSetBack)
{
    ProgramEnvironment env;
    static qint64 aktuell = 10;
    static QString modus = QStringLiteral("alt");
    runAsUserAction([] {
        PutBackOnError::keep(aktuell);
        aktuell = 20;
        PutBackOnError::keep(modus);
        modus = QStringLiteral("neu");
        throw AppError(kGesperrt);
    });
    EXPECT_EQ(aktuell, 10);
    EXPECT_EQ(modus, QStringLiteral("alt"));
    runAsUserAction([] {
        PutBackOnError::keep(aktuell);
        aktuell = 20;
    });
    EXPECT_EQ(aktuell, 20);
}

} // namespace

namespace {

// An object of another thread that notes, for each event it gets, whether
// a user action of the program's thread reached it.
class FremderEmpfaenger : public QObject {
public:
    std::atomic<int> ereignisse{0};
    std::atomic<int> alsAktion{0};
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // What a handler of this thread records and puts back stays here.
        const PutBackOnError waechter;
        if (PutBackOnError::recording())
            ++alsAktion;
        PutBackOnError::record([] {});
        ++ereignisse;
        return true;
    }
};

} // namespace

// Qt's network thread and the program's helpers get their events through
// the same application object: they are no user actions, and the actions of
// the program's thread, running at the same time, record and put back their
// own changes only.
TEST(Zuruecklegen, EventsOfAnotherThreadAreNoUserActions)
{
    Fenster f;
    QThread faden;
    faden.start();
    FremderEmpfaenger empfaenger;
    empfaenger.moveToThread(&faden);
    std::atomic<bool> weiter{true};
    std::thread sender([&] {
        while (weiter) {
            QCoreApplication::postEvent(&empfaenger, new QEvent(QEvent::User));
            std::this_thread::yield();
        }
    });
    const QStringList vorher = f.gezeigt();
    int meldungen = 0;
    for (int i = 0; i < 3000; ++i) {
        runAsUserAction([&] {
            f.aussen.hide();
            f.innen.hide();
            throw AppError(kGesperrt);
        });
        ++meldungen;
        ASSERT_EQ(f.gezeigt(), vorher) << "round " << i;
    }
    weiter = false;
    sender.join();
    faden.quit();
    faden.wait();
    EXPECT_EQ(f.env.messages().messagesShown.size(), meldungen);
    EXPECT_GT(empfaenger.ereignisse.load(), 0);
    EXPECT_EQ(empfaenger.alsAktion.load(), 0);
}
// A row clicked with the mouse whose handler is refused keeps neither the
// mark nor the highlight, in each kind of list: whether the handler runs when
// the row becomes the current one (at the press) or on the click (at the
// release), the row marked before is the marked and highlighted one again,
// and the next click on the same row runs the handler.
TEST(Zuruecklegen, ARowClickedWithTheMouseAndRefusedKeepsNoMark)
{
    Fenster f;
    f.fenster.resize(500, 400);
    TStringGrid grid(&f.fenster, 2);
    TGridView ansicht(&f.fenster, 2);
    TListView liste(&f.fenster);
    for (int r = 0; r < 5; ++r) {
        grid.setCells(0, r, QString::number(100 + 10 * r));
        ansicht.setCells(0, r, QString::number(100 + 10 * r));
        liste.addItemWithTag(QString::number(100 + 10 * r), QString::number(r));
    }
    for (QAbstractItemView* v : std::initializer_list<QAbstractItemView*>{&grid, &ansicht, &liste}) {
        v->setGeometry(10, 10, 300, 200);
        v->hide();
    }
    QApplication::setActiveWindow(&f.fenster);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.fenster));
    bool sperre = true;
    int gelesen = -1;
    QAbstractItemView* jetzt = nullptr;
    const auto lesen = [&] {
        if (sperre)
            throw AppError(kGesperrt);
        gelesen = jetzt->currentIndex().row();
    };
    const auto markiert = [&] {
        QStringList z{QString::number(jetzt->currentIndex().row())};
        for (const QModelIndex& i : jetzt->selectionModel()->selectedIndexes())
            if (i.column() == 0)
                z << QString::number(i.row());
        return z;
    };
    const struct {
        const char* wie;
        QAbstractItemView* v;
        std::function<QMetaObject::Connection()> verbinden;
    } wege[] = {
        {"string grid, current cell changed", &grid,
         [&] { return onUserSignal(&grid, &QTableWidget::currentCellChanged, &f.fenster, lesen); }},
        {"string grid, cell clicked", &grid,
         [&] { return onUserSignal(&grid, &QTableWidget::cellClicked, &f.fenster, lesen); }},
        {"grid view, marked row changed", &ansicht,
         [&] {
             ansicht.onSelChanged = lesen;
             return QMetaObject::Connection();
         }},
        {"grid view, clicked", &ansicht,
         [&] { return onUserSignal(&ansicht, &QAbstractItemView::clicked, &f.fenster, lesen); }},
        {"list, current row changed", &liste,
         [&] { return onUserSignal(&liste, &QListWidget::currentRowChanged, &f.fenster, lesen); }},
        {"list, item clicked", &liste,
         [&] { return onUserSignal(&liste, &QListWidget::itemClicked, &f.fenster, lesen); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.wie);
        jetzt = w.v;
        jetzt->show();
        sperre = false;
        jetzt->setCurrentIndex(jetzt->model()->index(0, 0));
        const QMetaObject::Connection c = w.verbinden();
        sperre = true;
        gelesen = -1;
        f.env.messages().messagesShown.clear();
        const QStringList vorher = markiert();
        alsNutzer::zeileKlicken(jetzt, 1);
        EXPECT_EQ(f.env.messages().messagesShown, QStringList{kGesperrt});
        EXPECT_EQ(markiert(), vorher);

        sperre = false;
        alsNutzer::zeileKlicken(jetzt, 1);
        EXPECT_EQ(markiert(), QStringList({QStringLiteral("1"), QStringLiteral("1")}));
        EXPECT_EQ(gelesen, 1);
        QObject::disconnect(c);
        ansicht.onSelChanged = nullptr;
        jetzt->hide();
    }
}

// The work that waits for a commit runs piece by piece: one that fails
// keeps neither the others from running nor the caller from going on, since
// its write has committed. Its error is told once, after all have run, as an
// action of its own: what that piece changed on screen goes back, what the
// caller changed stays. On a thread without users the error goes on to the
// caller once every piece has run.
TEST(Zuruecklegen, APieceOfTheWorkAfterACommitThatFailsLeavesTheWriteAndTheOtherPieces)
{
    Fenster f;
    const QString datei = f.env.home() + QStringLiteral("/nachher.db");
    const QString fehler = QStringLiteral("Der Beleg konnte nicht vom Speicher entfernt werden.");
    Database db;
    db.open(datei, Database::OpenMode::CreateIfMissing);
    db.exec(QStringLiteral("create table t (x)"));
    // Writes one row and hands in three pieces, the second of which fails.
    const auto schreiben = [&](Database& d, QStringList& gelaufen, int x) {
        Transaction t(d);
        d.exec(QStringLiteral("insert into t values (?)"), {x});
        d.afterCommit([&] { gelaufen << QStringLiteral("erstes"); });
        d.afterCommit([&] {
            gelaufen << QStringLiteral("zweites");
            if (QThread::currentThread() == f.fenster.thread())
                f.innen.hide();
            throw AppError(fehler);
        });
        d.afterCommit([&] {
            EXPECT_TRUE(f.env.messages().messagesShown.isEmpty()) << "told before every piece ran";
            gelaufen << QStringLiteral("drittes");
        });
        t.commit();
        EXPECT_EQ(d.transactionDepth(), 0);
        EXPECT_TRUE(sqlite3_get_autocommit(d.handle()));
    };
    const QStringList alle{QStringLiteral("erstes"), QStringLiteral("zweites"), QStringLiteral("drittes")};

    QStringList gelaufen;
    bool weiter = false;
    EXPECT_TRUE(runAsUserAction([&] {
        f.aussen.hide();
        schreiben(db, gelaufen, 1);
        weiter = true;
    }));
    EXPECT_TRUE(weiter) << "the caller took its commit for a failure";
    EXPECT_EQ(gelaufen, alle);
    EXPECT_EQ(f.env.messages().messagesShown, QStringList{fehler});
    EXPECT_TRUE(f.aussen.isHidden());
    EXPECT_FALSE(f.innen.isHidden());
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(x) from t")).toString(), QStringLiteral("1"));

    f.env.messages().messagesShown.clear();
    QStringList imFaden;
    QString geworfen;
    std::thread faden([&] {
        Database eigene;
        eigene.open(datei, Database::OpenMode::ExistingFile);
        try {
            schreiben(eigene, imFaden, 2);
        } catch (const AppError& e) {
            geworfen = e.text();
        }
    });
    faden.join();
    EXPECT_EQ(imFaden, alle);
    EXPECT_EQ(geworfen, fehler);
    EXPECT_TRUE(f.env.messages().messagesShown.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select group_concat(x) from t")).toString(), QStringLiteral("1,2"));
}
