#include "ProgramEnvironment.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <gtest/gtest.h>

namespace {

// Every table with its columns, and every index, as the engine reports them.
QStringList schemaOf(Database& db)
{
    QStringList out;
    Dataset q(db);
    q.setSql(QStringLiteral("select type, name from sqlite_master where name not like 'sqlite_%' "
                            "and type in ('table', 'index') order by type, name"));
    for (q.open(); !q.eof(); q.next()) {
        const QString name = q.fieldByName(QStringLiteral("name")).toString();
        QString line = q.fieldByName(QStringLiteral("type")).toString() + u' ' + name;
        if (line.startsWith(QLatin1String("table")))
            line += u':' + db.columnNames(name).join(u',');
        out << line;
    }
    return out;
}

} // namespace

TEST(SchemaErgaenzen, AnOlderDatabaseOfThisProgramGetsTheMissingTablesColumnsAndIndexes)
{
    ProgramEnvironment env;
    env.installDatabase();
    QStringList soll;
    {
        Database old;
        old.open(env.databaseFile(), Database::OpenMode::ExistingFile);
        soll = schemaOf(old);
        old.setForeignKeys(false);
        old.execScript(QStringLiteral(
            "drop table kstbuchungen;"
            "drop index ix_buchungen_finkto;"
            "create table vereine_alt (vereinsnummer integer not null, offline_online text, "
            "  constraint pk_vereine primary key (vereinsnummer));"
            "insert into vereine_alt values (123456, 'offline');"
            "drop table vereine;"
            "alter table vereine_alt rename to vereine;"));
        ASSERT_NE(schemaOf(old), soll);
    }

    env.start();
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    Database& db = env.db();
    // Column order of an added column differs from a fresh database only by
    // its place at the end; compare as sets per table.
    auto normal = [](QStringList s) {
        for (QString& line : s) {
            const qsizetype colon = line.indexOf(u':');
            if (colon < 0)
                continue;
            QStringList cols = line.mid(colon + 1).split(u',');
            cols.sort();
            line = line.left(colon + 1) + cols.join(u',');
        }
        return s;
    };
    EXPECT_EQ(normal(schemaOf(db)), normal(soll));
    EXPECT_EQ(db.scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = 123456")).toString(),
              QStringLiteral("offline"));
    EXPECT_TRUE(db.scalar(QStringLiteral("select version_spender from vereine")).isNull());

    // A second start finds nothing to do.
    const QStringList nachErstemStart = schemaOf(db);
    env.start();
    EXPECT_EQ(schemaOf(env.db()), nachErstemStart);
}
