// The check sums the start compares with the stored ones: they must stay the
// values earlier versions of the program recorded, or every database would
// take the full reload once more and record new ones.

#include "data/Datenstand.h"
#include "platform/sql/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
