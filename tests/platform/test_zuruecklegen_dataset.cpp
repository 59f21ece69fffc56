// A save that another program's write refuses leaves the row being entered
// as the click found it, so that the same click saves it once the lock is
// gone; a row begun by the refused click itself is dropped with it, and a
// row written before a click stopped stays written once.

#include "FremdeSperre.h"
#include "TestPrinters.h"
#include "ProgramEnvironment.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/PutBack.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

void setzen(Dataset& q, qint64 id, const char* name)
{
    q.fieldByName(QStringLiteral("id")).setValue(id);
    q.fieldByName(QStringLiteral("name")).setValue(QString::fromUtf8(name));
}

} // namespace

TEST(ZuruecklegenDataset, TheRowOfASaveAnotherProgramRefusesStandsAsBeforeTheClickAndAWrittenOneIsNotWrittenAgain)
{
    ProgramEnvironment env;
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString datei = ordner.filePath(QStringLiteral("t.db"));
    Database db;
    db.open(datei, Database::OpenMode::CreateIfMissing);
    db.execScript(QStringLiteral("create table t (id integer not null primary key, name text not null);"
                                 "insert into t values (4, 'vier');"));
    sqlite3_busy_timeout(db.handle(), 0);
    const auto zeilen = [&] { return db.scalar(QStringLiteral("select count(*) from t")).toInt(); };
    const auto name = [&](qint64 id) {
        return db.scalar(QStringLiteral("select name from t where id = ?"), {id}).toString();
    };

    const struct Fall {
        const char* name;
        std::function<void(Dataset&)> vorher; // clicks before the refused one
        std::function<void(Dataset&)> klick;
        Dataset::State danach;               // once the refused click is put back
        const char* feld;                    // the name in the row then
        int neueZeilen;                      // written by the click made again
    } faelle[] = {
        {"neuer Eintrag, in einem früheren Klick begonnen", [](Dataset& q) { q.append(); },
         [](Dataset& q) {
             setzen(q, 5, "fünf");
             q.post();
         },
         Dataset::State::Insert, "", 1},
        {"Eintrag, in einem früheren Klick zum Ändern geöffnet",
         [](Dataset& q) {
             q.locate(QStringLiteral("id"), 4);
             q.edit();
         },
         [](Dataset& q) {
             q.fieldByName(QStringLiteral("name")).setValue(QStringLiteral("VIER"));
             q.post();
         },
         Dataset::State::Edit, "vier", 0},
        {"neuer Eintrag, im selben Klick begonnen", [](Dataset&) {},
         [](Dataset& q) {
             q.append();
             setzen(q, 6, "sechs");
             q.post();
         },
         Dataset::State::Browse, "VIER", 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Dataset q(db);
        q.setSql(QStringLiteral("select * from t order by id"));
        q.open();
        ASSERT_TRUE(runAsUserAction([&] { f.vorher(q); }));
        const int vorher = zeilen();
        {
            FremdeSperre sperre(datei, FremdeSperre::Art::Schreiben);
            ASSERT_TRUE(sperre.gehalten());
            EXPECT_FALSE(runAsUserAction([&] { f.klick(q); }));
        }
        EXPECT_EQ(q.state(), f.danach);
        EXPECT_EQ(q.fieldByName(QStringLiteral("name")).toString(), QString::fromUtf8(f.feld));
        EXPECT_EQ(zeilen(), vorher);
        env.messages().clear();

        EXPECT_TRUE(runAsUserAction([&] { f.klick(q); }));
        EXPECT_EQ(env.messages().messagesShown, QStringList{});
        EXPECT_EQ(q.state(), Dataset::State::Browse);
        q.close();
        EXPECT_EQ(zeilen(), vorher + f.neueZeilen);
    }
    EXPECT_EQ(name(4), QStringLiteral("VIER"));
    EXPECT_EQ(name(5), QStringLiteral("fünf"));

    // A row written before the click stopped for another reason is not
    // entered again: nothing is left to be written twice, at the next click
    // or at the query's close.
    Dataset q(db);
    q.setSql(QStringLiteral("select * from t"));
    q.open();
    ASSERT_TRUE(runAsUserAction([&] { q.append(); }));
    EXPECT_FALSE(runAsUserAction([&] {
        setzen(q, 7, "sieben");
        q.post();
        throw AppError(QStringLiteral("danach abgelehnt"));
    }));
    EXPECT_EQ(q.state(), Dataset::State::Browse);
    q.close();
    EXPECT_EQ(zeilen(), 4);
}
