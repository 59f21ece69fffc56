// While the program waits on a data file that another program holds, the
// user goes on typing, and work of the program's own is queued (a call, a
// timer). When the wait ends in the lock message, the typing reaches its
// field first, then the screen is put back; the queued work runs only after
// that, in its order, and a box it opens is answered as any other.

#include "AlsNutzer.h"
#include "FremdeSperre.h"
#include "ProgramEnvironment.h"
#include "platform/sql/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

namespace {

// A window over a data file: leaving its first field hides a panel and
// writes to the file.
struct WartenAufDieDatei {
    ProgramEnvironment env;
    Database db;
    QWidget fenster;
    TEdit feld{&fenster};
    TEdit naechstes{&fenster};
    TRectangle tafel{&fenster};

    WartenAufDieDatei()
    {
        db.open(env.home() + QStringLiteral("/warten.db"), Database::OpenMode::CreateIfMissing);
        db.exec(QStringLiteral("create table t (x)"));
        fenster.resize(400, 200);
        feld.setGeometry(10, 10, 150, 24);
        naechstes.setGeometry(10, 50, 150, 24);
        tafel.setGeometry(200, 10, 100, 100);
        fenster.show();
        fenster.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&fenster));
        feld.onExit = [this] {
            tafel.hide();
            db.exec(QStringLiteral("insert into t values (1)"));
        };
    }

    // The user types into the first field and leaves it with Tab while
    // another program holds the file; the step is what happens during the
    // wait. The wait ends in the lock message.
    void verlassenWaehrendGesperrt(std::function<void()> schritt)
    {
        alsNutzer::tippen(&feld, QStringLiteral("1"));
        FremdeSperre sperre(db.fileName());
        ASSERT_TRUE(sperre.gehalten());
        env.messages().messagesShown.clear();
        waehrendDesWartens(db, std::move(schritt));
        alsNutzer::feldVerlassen();
        ASSERT_EQ(env.messages().messagesShown.size(), 1) << env.messages().messagesShown.join(u'|').toStdString();
        EXPECT_TRUE(env.messages().messagesShown[0].startsWith(gesperrtMeldung()));
    }

    // Keys typed while the program waits, queued for the window as the
    // window system queues them.
    void tippenWaehrendDesWartens(const QString& text)
    {
        for (const QChar c : text)
            for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                QCoreApplication::postEvent(fenster.windowHandle(),
                                            new QKeyEvent(t, Qt::Key_unknown, Qt::NoModifier, QString(c)));
    }

    // What the screen shows: the panel, and what the next field holds.
    QString stand() const
    {
        return QStringLiteral("%1, \"%2\"")
            .arg(tafel.isHidden() ? QStringLiteral("Tafel verborgen") : QStringLiteral("Tafel zu sehen"),
                 naechstes.text());
    }

    // A call of a long queue: it notes its number, the first one also what
    // the screen showed when it ran.
    std::vector<int> gelaufen;
    QString beimErsten;
    std::function<void()> aufruf(int i)
    {
        return [this, i] {
            if (gelaufen.empty())
                beimErsten = stand();
            gelaufen.push_back(i);
        };
    }

    // Each of the calls ran once, in their order, the first one after the
    // put-back and the typing "Miete".
    void alleGelaufen(int anzahl)
    {
        QTest::qWait(20);
        EXPECT_EQ(beimErsten, QStringLiteral("Tafel zu sehen, \"Miete\""));
        ASSERT_EQ(gelaufen.size(), size_t(anzahl));
        for (int i = 0; i < anzahl; ++i)
            ASSERT_EQ(gelaufen[size_t(i)], i);
    }
};

} // namespace

// A queued call, a call queued for the next pass of the event loop and a
// zero timer, pending while the user types: each finds the typing in its
// field and the screen put back, and they run in the order they were queued.
TEST(WartenAufDieDatei, QueuedWorkRunsAfterTheTypingAndThePutBackInItsOrder)
{
    WartenAufDieDatei w;
    QStringList gelaufen;
    QTimer zeitgeber;
    zeitgeber.setSingleShot(true);
    zeitgeber.setInterval(0);
    QObject::connect(&zeitgeber, &QTimer::timeout, &w.fenster,
                     [&] { gelaufen << QStringLiteral("Zeitgeber: ") + w.stand(); });
    w.verlassenWaehrendGesperrt([&] {
        w.tippenWaehrendDesWartens(QStringLiteral("Mie"));
        QMetaObject::invokeMethod(
            &w.fenster, [&] { gelaufen << QStringLiteral("Aufruf: ") + w.stand(); }, Qt::QueuedConnection);
        QTimer::singleShot(0, &w.fenster, [&] { gelaufen << QStringLiteral("nächster Durchlauf: ") + w.stand(); });
        zeitgeber.start();
        w.tippenWaehrendDesWartens(QStringLiteral("te"));
    });
    // The put-back gives the field left its focus back; the typing stays.
    EXPECT_EQ(QApplication::focusWidget(), &w.feld);
    EXPECT_EQ(w.naechstes.text(), QStringLiteral("Miete"));
    QTest::qWait(20);
    EXPECT_EQ(gelaufen, QStringList({QStringLiteral("Aufruf: Tafel zu sehen, \"Miete\""),
                                     QStringLiteral("nächster Durchlauf: Tafel zu sehen, \"Miete\""),
                                     QStringLiteral("Zeitgeber: Tafel zu sehen, \"Miete\"")}));
}

// A question that a call queued during the wait asks once it runs is
// answered as any other: with Enter, with Escape and with a click on its
// button, each made through its window.
TEST(WartenAufDieDatei, ABoxOfAQueuedCallIsAnsweredWithKeysAndTheMouse)
{
    const struct {
        const char* wie;
        std::function<void(QMessageBox*)> antworten;
        int antwort;
    } wege[] = {
        {"Eingabetaste", [](QMessageBox*) { alsNutzer::taste(Qt::Key_Return); }, QMessageBox::Yes},
        {"Escape", [](QMessageBox*) { alsNutzer::taste(Qt::Key_Escape); }, QMessageBox::No},
        {"Klick auf Nein", [](QMessageBox* box) { alsNutzer::klicken(box->button(QMessageBox::No)); },
         QMessageBox::No},
    };
    for (const auto& weg : wege) {
        SCOPED_TRACE(weg.wie);
        WartenAufDieDatei w;
        int antwort = -2;
        bool offenGeblieben = false;
        w.verlassenWaehrendGesperrt([&] {
            w.tippenWaehrendDesWartens(QStringLiteral("Miete"));
            QMetaObject::invokeMethod(
                &w.fenster,
                [&] {
                    const auto box = messageBox(QStringLiteral("Weiter?"), MessageService::Kind::Question,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, true);
                    QMessageBox* b = box.get();
                    QTimer::singleShot(0, b, [&, b] {
                        // The box takes the keyboard, as on the screen.
                        b->activateWindow();
                        QApplication::setActiveWindow(b);
                        ASSERT_TRUE(b->isAncestorOf(QApplication::focusWidget()));
                        weg.antworten(b);
                        // A box the user could not answer stays open no
                        // longer than the test.
                        if (b->isVisible()) {
                            offenGeblieben = true;
                            b->done(-1);
                        }
                    });
                    antwort = box->exec();
                },
                Qt::QueuedConnection);
        });
        QTest::qWait(20);
        EXPECT_FALSE(offenGeblieben);
        EXPECT_EQ(antwort, weg.antwort);
        EXPECT_EQ(w.naechstes.text(), QStringLiteral("Miete"));
    }
}

// However many calls were queued during the wait, each runs once, in their
// order, after the put-back; the program does not run out of stack on them.
TEST(WartenAufDieDatei, ALongQueueRunsWholeAfterThePutBack)
{
    WartenAufDieDatei w;
    const int anzahl = 20000;
    w.verlassenWaehrendGesperrt([&] {
        w.tippenWaehrendDesWartens(QStringLiteral("Miete"));
        for (int i = 0; i < anzahl; ++i)
            QMetaObject::invokeMethod(&w.fenster, w.aufruf(i), Qt::QueuedConnection);
    });
    w.alleGelaufen(anzahl);
}

// Typing behind more queued calls and zero timers than are held back still
// reaches the field it went to before the put-back: the field the put-back
// gives the focus keeps its text, and the calls run once each, in their
// order, after the put-back.
TEST(WartenAufDieDatei, TypingBehindALongQueueReachesItsFieldBeforeThePutBack)
{
    WartenAufDieDatei w;
    const int anzahl = 3000;
    w.verlassenWaehrendGesperrt([&] {
        w.tippenWaehrendDesWartens(QStringLiteral("Mi"));
        for (int i = 0; i < anzahl; ++i) {
            if (i % 2)
                QTimer::singleShot(0, &w.fenster, w.aufruf(i));
            else
                QMetaObject::invokeMethod(&w.fenster, w.aufruf(i), Qt::QueuedConnection);
            if (i == anzahl / 2)
                w.tippenWaehrendDesWartens(QStringLiteral("e"));
        }
        w.tippenWaehrendDesWartens(QStringLiteral("te"));
    });
    EXPECT_EQ(QApplication::focusWidget(), &w.feld);
    EXPECT_EQ(w.feld.text(), QStringLiteral("1"));
    EXPECT_EQ(w.naechstes.text(), QStringLiteral("Miete"));
    w.alleGelaufen(anzahl);
    EXPECT_EQ(w.feld.text(), QStringLiteral("1"));
}
