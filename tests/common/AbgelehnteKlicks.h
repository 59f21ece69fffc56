#pragma once

// Controls clicked while another program holds the data file: each click
// gives the one lock message and leaves every marker as the page shows it
// (the screen's snapshot), and works once the lock is gone.

#include "FremdeSperre.h"
#include "ProgramEnvironment.h"
#include "RecordingServices.h"

#include "platform/ui/Controls.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Master.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class Database;

// The two editions, each with a chart of its own and its financial account.
struct Ausgabe {
    const char* programm;
    int vereinsart;
    int finanzkonto;
};
inline constexpr Ausgabe kAusgaben[] = {{"KVRKasimo", 10, 100}, {"KVRLumeno", 60, 1601}};

// Parts of a screen's snapshot.
namespace abbild {

inline QString zeigt(const QWidget* w)
{
    return w->objectName() + (w->isHidden() ? QStringLiteral(" verborgen") : QStringLiteral(" gezeigt"));
}

inline QString an(const QAbstractButton* k)
{
    return k->objectName() + (k->isChecked() ? QStringLiteral(" an") : QStringLiteral(" aus"));
}

inline QString liste(const QComboBox* c)
{
    QStringList e;
    for (int i = 0; i < c->count(); ++i)
        e << c->itemText(i);
    return c->objectName() + u' ' + e.join(u',') + u'>' + c->currentText();
}

inline QString liste(const QListWidget* l)
{
    QStringList e;
    for (int i = 0; i < l->count(); ++i)
        e << l->item(i)->text();
    return l->objectName() + u' ' + e.join(u',') + QStringLiteral(" markiert %1").arg(l->currentRow());
}

// The column of every row, and the marked row.
inline QString zeilen(TStringGrid* g, int spalte)
{
    QStringList z;
    for (int r = 0; r < g->rowCount(); ++r)
        z << g->cells(spalte, r);
    return g->objectName() + u' ' + z.join(u',') + QStringLiteral(" markiert %1").arg(g->selectedRow());
}

} // namespace abbild

struct AbgelehnterKlick {
    const char* name;
    std::function<void()> vorher; // the page the click starts from
    std::function<void()> klick;
    std::function<void()> danach; // once the lock is gone; none: the report shown is another
    bool frage = false;           // the click asks first and is answered "Ja"
    bool hinweis = false;         // once the lock is gone the click shows a notice (danach checks it)
    // Held as a write lock, the other program lets the click read up to its
    // first write; what it changed on the way goes back as well.
    FremdeSperre::Art sperre = FremdeSperre::Art::Exklusiv;
};

// The rows the query gives, each its fields joined by "|".
QStringList datenzeilen(Database& db, const QString& sql, const QVariantList& params = {});
// Every row of the tables in the order written, each led by its table's name.
QStringList tabellenzeilen(Database& db, std::initializer_list<const char*> tabellen);

// The lines of one state that the other lacks, as "- before" and "+ after"
// (a dozen of each at most); empty when both are the same.
QString abweichung(const QStringList& vorher, const QStringList& nachher);

// What each refused round of a click that writes leaves as it was.
struct Runden {
    std::function<QStringList()> daten;   // the rows of the data file the click writes
    std::function<QStringList()> zustand; // what the screens show and work on
    // The report the preview shows, where it counts; held while the click
    // runs, so that a new one is another object.
    std::function<std::shared_ptr<const void>()> bericht = {};
    int hoechstens = 1000;   // a click refused this often runs away
    bool keineFrage = false; // a refused round asks nothing either
    // The message is the lock's own, not wrapped in words of the click's:
    // the click was put back as for any other lock.
    bool nurSperrmeldung = false;
    // The rounds end at the first statement where this holds: what a click
    // leaves to run once its write has committed is checked on its own.
    std::function<bool()> ende = {};
};

// The click run under beiJederAnweisungGesperrt: each refused round shows the
// one lock message, leaves the data, the screens (and the report) as they
// were before the first round and no "please wait" panel over the window;
// then its messages, answers and chosen files go, so that the next round
// clicks on the same page. At least one round is refused; returns how many.
int beiJederAnweisungAbgelehnt(ProgramEnvironment& env, const std::function<void()>& klick, const Runden& runden);

// `bericht` gives the report the preview shows, if the screens have one; it
// is held while the case runs, so that a new one is another object. The
// program's environment is asked for after each case's `vorher`, which may
// start the program anew (a screen's first use is the case).
inline void abgelehntKlicken(const std::function<ProgramEnvironment&()>& umgebung,
                             const std::vector<AbgelehnterKlick>& faelle, const std::function<QStringList()>& zustand,
                             const std::function<std::shared_ptr<const void>()>& bericht = {})
{
    const auto berichtJetzt = [&] { return bericht ? bericht() : std::shared_ptr<const void>(); };
    for (const AbgelehnterKlick& f : faelle) {
        SCOPED_TRACE(f.name);
        f.vorher();
        ProgramEnvironment& env = umgebung();
        ASSERT_EQ(env.messages().messagesShown, QStringList{});
        const QStringList vorher = zustand();
        const std::shared_ptr<const void> berichtVorher = berichtJetzt();
        {
            FremdeSperre sperre(env.databaseFile(), f.sperre);
            ASSERT_TRUE(sperre.gehalten());
            if (f.frage)
                env.messages().answers.push_back(QMessageBox::Yes);
            runAsUserAction(f.klick);
            ASSERT_EQ(env.messages().messagesShown.size(), 1) << env.messages().messagesShown.join(u'|').toStdString();
            EXPECT_TRUE(env.messages().messagesShown[0].contains(gesperrtMeldung()))
                << env.messages().messagesShown[0].toStdString();
            EXPECT_EQ(zustand(), vorher);
            EXPECT_EQ(berichtJetzt(), berichtVorher);
            EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
        }
        env.messages().messagesShown.clear();
        if (f.frage)
            env.messages().answers.push_back(QMessageBox::Yes);
        runAsUserAction(f.klick);
        if (!f.hinweis) {
            EXPECT_EQ(env.messages().messagesShown, QStringList{});
        }
        if (f.danach)
            f.danach();
        else
            EXPECT_NE(berichtJetzt(), berichtVorher);
        env.messages().messagesShown.clear();
    }
}

inline void abgelehntKlicken(ProgramEnvironment& env, const std::vector<AbgelehnterKlick>& faelle,
                             const std::function<QStringList()>& zustand,
                             const std::function<std::shared_ptr<const void>()>& bericht = {})
{
    abgelehntKlicken([&env]() -> ProgramEnvironment& { return env; }, faelle, zustand, bericht);
}
