// The check sums the start compares with the stored ones: they must stay the
// values earlier versions of the program recorded, or every database would
// take the full reload once more and record new ones.

#include "data/Datenstand.h"
#include "platform/sql/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

struct Fall {
    const char* aenderung;
    const char* summe;
};

} // namespace

TEST(Datenstand, TheTablesCheckSumStaysTheRecordedOneAndSeesTheKindOfEachValue)
{
    // Worked out apart from the program: SHA-1 over the table's name, its
    // schema rows and every row with its rowid, each value with its storage
    // class (integers and reals with their 8 bytes, texts and blobs with
    // their length).
    const Fall faelle[] = {
        {"", "f4eab7b202af60599c005d2bbc4561f947cc6629"},
        {"update Werte set a = 1.0 where rowid = 1", "224048c57c4fbd2702e2aae8cdcbfa5d532f5050"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Database db;
    db.open(dir.filePath(QStringLiteral("stand.db")), Database::OpenMode::CreateIfMissing);
    db.execScript(QStringLiteral("create table Werte (a, b, c);\n"
                                 "create index ix_werte_a on Werte (a);\n"
                                 "insert into Werte values (1, 2.5, 'Kontenklasse ÄÖÜ');\n"
                                 "insert into Werte values (null, x'00ff10', -7);\n"
                                 "insert into Werte values ('1', 1.0, '');\n"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.aenderung);
        if (*f.aenderung)
            db.exec(QString::fromUtf8(f.aenderung));
        EXPECT_EQ(Datenstand::tabellen(db, {QStringLiteral("Werte")}), QByteArray(f.summe));
    }
}

namespace {

// A database with one small table, the hash of that table taken ahead on
// another connection, and the connection that asks later.
struct Vorrat {
    QTemporaryDir dir;
    QString datei = dir.filePath(QStringLiteral("vorrat.db"));
    QStringList tabelle{QStringLiteral("Werte")};
    Database db;
    int gelesen = 0;

    // The same statements give files with the same change counter.
    static void anlegen(const QString& datei, bool wal, const QString& text)
    {
        Database d;
        d.open(datei, Database::OpenMode::CreateIfMissing);
        if (wal)
            d.scalar(QStringLiteral("pragma journal_mode = wal"));
        d.execScript(QStringLiteral("create table Werte (a, b);\n"
                                    "insert into Werte values (1, 'Kontenklasse');\n"));
        d.exec(QStringLiteral("insert into Werte values (2, ?)"), {text});
    }

    explicit Vorrat(bool wal = false)
    {
        anlegen(datei, wal, QStringLiteral("Umsatzsteuerschlüssel"));
        Datenstand::vorratVerwerfen();
        Database voraus;
        voraus.open(datei, Database::OpenMode::ReadOnly);
        Datenstand::vorratAnlegen(voraus, [this](Database& d) {
            Datenstand::tabellen(d, tabelle);
            Datenstand::schema(d);
        });
        db.open(datei, Database::OpenMode::ExistingFile);
        // Counts the reads of the table's rows by the asking connection.
        sqlite3_trace_v2(
            db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* zaehler, void*, void* x) {
                if (QByteArray(static_cast<const char*>(x)).contains("rowid, * from"))
                    ++*static_cast<int*>(zaehler);
                return 0;
            },
            &gelesen);
    }
    ~Vorrat() { Datenstand::vorratVerwerfen(); }

    // The hash as the asking connection reads it with nothing kept.
    QByteArray frisch()
    {
        Datenstand::vorratVerwerfen();
        return Datenstand::tabellen(db, tabelle);
    }
};

struct Aenderung {
    const char* name;
    std::function<void(Vorrat&)> machen;
};

} // namespace

TEST(Datenstand, AHashTakenAheadIsGivenOnceWhileTheFileHoldsWhatItHeld)
{
    {
        Vorrat v;
        const QByteArray gehalten = Datenstand::tabellen(v.db, v.tabelle);
        const QByteArray schema = Datenstand::schema(v.db);
        EXPECT_EQ(v.gelesen, 0) << "the kept hash was not used";
        EXPECT_EQ(Datenstand::tabellen(v.db, v.tabelle), gehalten);
        EXPECT_EQ(v.gelesen, 1) << "a kept hash is given once";
        EXPECT_EQ(gehalten, v.frisch());
        EXPECT_EQ(schema, Datenstand::schema(v.db));
    }
    {
        // Inside a transaction that has only read, too.
        Vorrat v;
        Transaction t(v.db);
        v.db.scalar(QStringLiteral("select count(*) from Werte"));
        const QByteArray gehalten = Datenstand::tabellen(v.db, v.tabelle);
        EXPECT_EQ(v.gelesen, 0);
        t.commit();
        EXPECT_EQ(gehalten, v.frisch());
    }
}

// Whatever changed the file, or is being written on the asking connection,
// makes it read the tables anew.
TEST(Datenstand, AHashTakenAheadIsNotGivenOnceTheFileMayHaveChanged)
{
    const Aenderung faelle[] = {
        {"committed by another connection",
         [](Vorrat& v) {
             Database andere;
             andere.open(v.datei, Database::OpenMode::ExistingFile);
             andere.exec(QStringLiteral("update Werte set b = 'geändert' where a = 1"));
         }},
        {"committed by the asking connection",
         [](Vorrat& v) { v.db.exec(QStringLiteral("update Werte set b = 'geändert' where a = 1")); }},
        {"an index committed by the asking connection",
         [](Vorrat& v) { v.db.exec(QStringLiteral("create index ix_werte_b on Werte (b)")); }},
        {"the file replaced by another one with the same change counter",
         [](Vorrat& v) {
             v.db.close();
             const QString kopie = v.dir.filePath(QStringLiteral("kopie.db"));
             Vorrat::anlegen(kopie, false, QStringLiteral("Anlagenschlüssel"));
             ASSERT_TRUE(QFile::remove(v.datei));
             ASSERT_TRUE(QFile::rename(kopie, v.datei));
             v.db.open(v.datei, Database::OpenMode::ExistingFile);
         }},
    };
    for (const Aenderung& a : faelle) {
        SCOPED_TRACE(a.name);
        Vorrat v;
        const QByteArray vorher = Datenstand::tabellen(v.db, v.tabelle);
        a.machen(v);
        const QByteArray nachher = Datenstand::tabellen(v.db, v.tabelle);
        EXPECT_EQ(nachher, v.frisch());
        if (QByteArray(a.name).contains("index")) {
            EXPECT_NE(nachher, vorher) << "the schema rows are part of the hash";
        }
    }
}

TEST(Datenstand, AHashTakenAheadIsNotGivenWhileTheAskingConnectionWrites)
{
    Vorrat v;
    Transaction t(v.db);
    v.db.exec(QStringLiteral("update Werte set b = 'noch nicht festgeschrieben' where a = 2"));
    const QByteArray waehrend = Datenstand::tabellen(v.db, v.tabelle);
    EXPECT_EQ(waehrend, v.frisch());
    t.commit();
}

// In WAL mode a commit leaves the change counter as it is: nothing is kept.
TEST(Datenstand, NothingIsKeptAheadForADatabaseInWalMode)
{
    Vorrat v(true);
    Database andere;
    andere.open(v.datei, Database::OpenMode::ExistingFile);
    andere.exec(QStringLiteral("update Werte set b = 'geändert' where a = 1"));
    const QByteArray nachher = Datenstand::tabellen(v.db, v.tabelle);
    EXPECT_EQ(nachher, v.frisch());
}
