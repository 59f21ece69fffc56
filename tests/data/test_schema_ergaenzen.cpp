/*
 * Checks that a program start brings a database with an older schema up to the current one without
 * losing rows. A test installs a fresh database, notes its schema as the target, then ages the
 * file by dropping or rebuilding tables and indexes. After env.start() it compares the schema and
 * rows with what it noted. Helpers turn schema and rows into string lists, so that a comparison
 * covers them as a whole. In most tests the connection that ages the file lives in a block or
 * function of its own and is gone before the start.
 */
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
    // A table gives a line such as "table vereine:a,b", an index only its name. Changed defaults,
    // types or index columns are therefore invisible here; tests that care about them compare the
    // CREATE statements instead.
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

// An added column stands at the end, not in its place of a fresh database:
// the columns of each table compare as a set.
QStringList spaltenSortiert(QStringList s)
{
    // Works on its own copy of the list: "table t:z,b" becomes "table t:b,z". Index lines have no
    // colon and pass unchanged.
    for (QString& line : s) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        QStringList cols = line.mid(colon + 1).split(u',');
        cols.sort();
        line = line.left(colon + 1) + cols.join(u',');
    }
    return s;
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
        // With foreign keys enforced, SQLite deletes the rows of a table before dropping it, which
        // could fail on or alter rows that refer to it.
        old.setForeignKeys(false);
        // Covers three kinds of gap in one go: a missing table, a missing index and a table
        // reduced to two columns. The reduced table is built under another name and renamed after
        // the drop, so that references to vereine in other tables keep that name.
        old.execScript(QStringLiteral(
            "drop table kstbuchungen;"
            "drop index ix_buchungen_finkto;"
            "create table vereine_alt (vereinsnummer integer not null, offline_online text, "
            "  constraint pk_vereine primary key (vereinsnummer));"
            "insert into vereine_alt values (123456, 'offline');"
            "drop table vereine;"
            "alter table vereine_alt rename to vereine;"));
        // Makes sure the ageing took effect; otherwise the comparison after the start would pass
        // with nothing upgraded.
        ASSERT_NE(schemaOf(old), soll);
    }

    env.start();
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    Database& db = env.db();
    EXPECT_EQ(spaltenSortiert(schemaOf(db)), spaltenSortiert(soll));
    EXPECT_EQ(db.scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = 123456")).toString(),
              QStringLiteral("offline"));
    // The row from before the upgrade holds null in a column it never had, while its own value
    // came through.
    EXPECT_TRUE(db.scalar(QStringLiteral("select version_spender from vereine")).isNull());

    // A second start finds nothing to do.
    const QStringList nachErstemStart = schemaOf(db);
    env.start();
    // Compared unsorted this time, since a second start must not even move a column. The database
    // is fetched from env again because db was bound before the restart.
    EXPECT_EQ(schemaOf(env.db()), nachErstemStart);
}

namespace {

// The bookings table of an earlier version: the sort key without its default
// (and, when asked, a kind that may be missing), with three rows.
void alteBuchungstabelle(ProgramEnvironment& env, bool ohneArtPflicht)
{
    // The table is derived from the current CREATE statement by text replacement, so it follows
    // the schema in all other columns. A replacement that finds no match changes nothing, so the
    // searched wording has to equal that of the schema. The statement must be read before the
    // table is dropped.
    Database old;
    old.open(env.databaseFile(), Database::OpenMode::ExistingFile);
    QString sql = old.scalar(QStringLiteral("select sql from sqlite_master where name = 'buchungen'")).toString();
    sql.replace(QStringLiteral("haupt_sort_kennz integer DEFAULT 10"), QStringLiteral("haupt_sort_kennz integer"));
    if (ohneArtPflicht)
        sql.replace(QStringLiteral("art text NOT NULL"), QStringLiteral("art text"));
    // Needed for the drop and also for the rows below, which name account ids that this function
    // does not create.
    old.setForeignKeys(false);
    old.exec(QStringLiteral("drop table buchungen"));
    old.exec(sql);
    // Dropping the table removed its indexes as well, so they are made again by hand.
    old.execScript(QStringLiteral(
        "CREATE INDEX ix_buchungen_periode ON buchungen (vereinsstamm_id, zaehler_verein_per);"
        "CREATE INDEX ix_buchungen_finkto ON buchungen (finkto_ktoplan_id, datum);"
        "CREATE INDEX ix_buchungen_gegenkto ON buchungen (gegenkto_ktoplan_id);"
        "CREATE INDEX ix_buchungen_finkto_datum ON buchungen (finkto_ktoplan_id, haupt_sort_kennz, datum, "
        "belegnummer, id);"
        "CREATE INDEX ix_buchungen_finkto_beleg ON buchungen (finkto_ktoplan_id, haupt_sort_kennz, belegnummer, "
        "datum, id);"));
    const char* arten[] = {"Finanzkonteneröffnung", "Sachkontenbuchung", "Sachkontenbuchung"};
    // Row z gets the amount 10.5 * z, so 10.5, 21.0 and 31.5. Only the opening in row 1 has a sort
    // key, 5; the others hold null. With ohneArtPflicht the third row also has no kind, which the
    // current table does not accept.
    for (int z = 1; z <= 3; ++z)
        old.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, "
                                "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                "erstell_zeit, erstell_user, geloescht, haupt_sort_kennz, art) values "
                                "(2401000004711, ?, ?, ?, '2024-01-01', ?, 2401000004711100, 2401000004711991, 1, "
                                "'2024-01-01 10:00:00', 'Test', 2, ?, ?)"),
                 {z, Q_INT64_C(2401000004711000000) + z, 1000000 + z, 10.5 * z, z == 1 ? QVariant(5) : QVariant(),
                  ohneArtPflicht && z == 3 ? QVariant() : QVariant(QString::fromUtf8(arten[z - 1]))});
}

// Lists the full statements of the bookings table and what belongs to it, followed by its rows, so
// that one comparison reveals a change in either.
QStringList buchungenUndSchema(Database& db)
{
    QStringList out;
    Dataset q(db);
    // sqlite_master holds null instead of SQL for indexes the engine makes itself, and joining a
    // null would turn the whole line into null.
    q.setSql(QStringLiteral("select type || ' ' || name || ' ' || ifnull(sql, '') from sqlite_master "
                            "where tbl_name = 'buchungen' order by type, name"));
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString();
    q.close();
    // A null sort key or kind is spelled out as text, which keeps the row in the list and tells
    // null from an empty value.
    q.setSql(QStringLiteral("select id || ' ' || ifnull(haupt_sort_kennz, 'null') || ' ' || ifnull(art, 'null') || ' ' "
                            "|| betrag_eingabe from buchungen order by rowid"));
    for (q.open(); !q.eof(); q.next())
        out << q.field(0).toString();
    return out;
}

} // namespace

TEST(SchemaErgaenzen, BookingsOfAnOlderDatabaseGetTheSortDefaultAndKeepTheirRows)
{
    ProgramEnvironment env;
    env.installDatabase();
    QStringList soll;
    {
        Database frisch;
        frisch.open(env.databaseFile(), Database::OpenMode::ExistingFile);
        soll = schemaOf(frisch);
    }
    // The target was noted beforehand, because this call replaces the fresh table in the same
    // file.
    alteBuchungstabelle(env, false);

    env.start();
    Database& db = env.db();
    EXPECT_EQ(Schema::columnDefault(db, QStringLiteral("buchungen"), QStringLiteral("haupt_sort_kennz")),
              QStringLiteral("10"));
    // Compared without sorting: the aged table kept its column order, so the upgraded one has to
    // match the fresh database exactly.
    EXPECT_EQ(schemaOf(db), soll);
    // The common beginning of the booking ids picks the row lines and drops the lines with schema
    // statements.
    const QStringList zeilen = buchungenUndSchema(db).filter(QStringLiteral("24010000047110000"));
    // The nulls of rows 2 and 3 stay null: a default applies only to inserts that omit the column,
    // and the upgrade must not fill in old rows. "21.0" also shows that the amount is still a real
    // number.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("2401000004711000001 5 Finanzkonteneröffnung 10.5"),
                                   QStringLiteral("2401000004711000002 null Sachkontenbuchung 21.0"),
                                   QStringLiteral("2401000004711000003 null Sachkontenbuchung 31.5")}));
    // A row written without the sort key sorts after the openings.
    db.setForeignKeys(false);
    db.exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, betrag_eingabe, "
                           "finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, erstell_zeit, erstell_user, "
                           "geloescht, art) values (2401000004711, 4, 2401000004711000004, '2024-01-02', 1, "
                           "2401000004711100, 2401000004711600, 1, '2024-01-02 10:00:00', 'Test', 2, "
                           "'Sachkontenbuchung')"));
    // The omitted key becomes 10, which is larger than the 5 of an opening.
    EXPECT_EQ(db.scalar(QStringLiteral("select haupt_sort_kennz from buchungen where zaehler_verein_per = 4")).toInt(),
              10);

    // A second start leaves the table alone.
    const QStringList nachErstemStart = buchungenUndSchema(db);
    env.start();
    EXPECT_EQ(buchungenUndSchema(env.db()), nachErstemStart);
}

TEST(SchemaErgaenzen, ARowTheNewBookingsTableRefusesLeavesTheOldOneAsItWas)
{
    ProgramEnvironment env;
    env.installDatabase();
    // The third row now has a null kind, so copying the rows into a table with NOT NULL on that
    // column must fail partway.
    alteBuchungstabelle(env, true);
    QStringList vorher;
    {
        Database old;
        old.open(env.databaseFile(), Database::OpenMode::ExistingFile);
        vorher = buchungenUndSchema(old);
    }
    EXPECT_ANY_THROW(env.start());
    // Reads through a new connection to see what the failed start really left in the file,
    // including the old statement without the default.
    Database nachher;
    nachher.open(env.databaseFile(), Database::OpenMode::ExistingFile);
    EXPECT_EQ(buchungenUndSchema(nachher), vorher);
    // A helper table left behind would not show in the comparison above, which looks only at
    // objects belonging to buchungen.
    EXPECT_EQ(nachher.scalar(QStringLiteral("select count(*) from sqlite_master where name like 'tmp_%'")).toInt(), 0);
}

namespace {

// Serves indexes too, since sqlite_master keeps their CREATE statements in the same column.
QString tabellenSql(Database& db, const QString& name)
{
    return db.scalar(QStringLiteral("select sql from sqlite_master where name = ?"), {name}).toString();
}

} // namespace

// Statistics rows of an earlier version, a table beside an index on the
// booking: the booking becomes the rows' key and every row stays.
TEST(SchemaErgaenzen, TheStatisticsRowsOfAnOlderDatabaseAreKeyedByTheirBooking)
{
    ProgramEnvironment env;
    env.installDatabase();
    {
        Database old;
        old.open(env.databaseFile(), Database::OpenMode::ExistingFile);
        QString sql = tabellenSql(old, QStringLiteral("buchungen_statistik"));
        // Guards the replacement that follows: if the schema were worded differently, the table
        // would keep its key and the test would prove nothing.
        ASSERT_TRUE(sql.contains(QLatin1String("buchungen_id integer PRIMARY KEY,")));
        // In SQLite an integer PRIMARY KEY column is the rowid itself. Without the key the table
        // numbers its rows separately, and the booking is an ordinary column that needs the index
        // created below.
        sql.replace(QStringLiteral("buchungen_id integer PRIMARY KEY,"), QStringLiteral("buchungen_id integer,"));
        old.exec(QStringLiteral("drop table buchungen_statistik"));
        old.exec(sql);
        old.exec(QStringLiteral("CREATE INDEX ix_buchungen_statistik_buchung ON buchungen_statistik (buchungen_id)"));
        // Written out of key order, as a rebuild of several periods writes them.
        for (const qint64 id : {Q_INT64_C(2401000004711000002), Q_INT64_C(2301000004711000001),
                                Q_INT64_C(2401000004711000001)})
            old.exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, buch_betr_i, gegenkto_ktobezeichnung) "
                                    "values (?, ?, 'Spenden')"),
                     {id, 0.25 * static_cast<double>(id % 10)});
    }

    env.start();
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    Database& db = env.db();
    // pk gives the position of a column within the primary key, counted from 1; 0 would mean the
    // column is not part of it.
    EXPECT_EQ(db.scalar(QStringLiteral("select pk from pragma_table_info('buchungen_statistik') "
                                       "where name = 'buchungen_id'"))
                  .toInt(),
              1);
    EXPECT_TRUE(db.scalar(QStringLiteral("select count(*) from sqlite_master where name = "
                                         "'ix_buchungen_statistik_buchung'"))
                    .toInt()
                == 0);
    QStringList zeilen;
    Dataset q(db);
    // Selecting rowid instead of the column shows that the booking id has become the row's key;
    // otherwise 1, 2 and 3 would appear.
    q.setSql(QStringLiteral("select rowid || ' ' || buch_betr_i || ' ' || gegenkto_ktobezeichnung from "
                            "buchungen_statistik order by rowid"));
    for (q.open(); !q.eof(); q.next())
        zeilen << q.field(0).toString();
    // Sorted by key now, not in the order of insertion. The amounts are 0.25 times the last digit
    // of the id, so 0.5 for the id ending in 2 proves that values stayed with their booking.
    EXPECT_EQ(zeilen, (QStringList{QStringLiteral("2301000004711000001 0.25 Spenden"),
                                   QStringLiteral("2401000004711000001 0.25 Spenden"),
                                   QStringLiteral("2401000004711000002 0.5 Spenden")}));
}

// An index that a later schema widened is made again as the schema has it.
TEST(SchemaErgaenzen, AnIndexOfAnEarlierDefinitionIsMadeAgainAsTheSchemaHasIt)
{
    ProgramEnvironment env;
    env.installDatabase();
    QString soll;
    {
        Database old;
        old.open(env.databaseFile(), Database::OpenMode::ExistingFile);
        soll = tabellenSql(old, QStringLiteral("ix_buchungen_periode"));
        // The index keeps its name and loses only columns, so a check for missing names would not
        // notice it; the definition itself has to be compared.
        old.execScript(QStringLiteral("drop index ix_buchungen_periode;"
                                      "CREATE INDEX ix_buchungen_periode ON buchungen (vereinsstamm_id, "
                                      "zaehler_verein_per);"));
    }
    // If the schema's index had no more columns than the narrow one, the comparison at the end
    // would hold without any upgrade.
    ASSERT_TRUE(soll.contains(QLatin1String("geloescht")));

    env.start();
    EXPECT_EQ(tabellenSql(env.db(), QStringLiteral("ix_buchungen_periode")), soll);
}

// A start records the schema it found current; a schema changed after that,
// by whatever means, is upgraded at the next start all the same.
TEST(SchemaErgaenzen, AStartAfterTheSchemaWasRecordedStillUpgradesWhatChangedSince)
{
    ProgramEnvironment env;
    env.installDatabase();
    env.start();
    // The second start meets a schema that is already current, so the record checked below exists
    // before anything is changed.
    env.start();
    QStringList soll;
    {
        // Here the change goes through the program's own open connection, not a separate one. That
        // is why foreign keys are switched on again after the script.
        Database& db = env.db();
        ASSERT_EQ(db.scalar(QStringLiteral("select count(*) from datenstand where art = 'schema'")).toInt(), 1);
        soll = schemaOf(db);
        db.setForeignKeys(false);
        db.execScript(QStringLiteral("drop index ix_buchungen_finkto;"
                                     "alter table vereinsstamm drop column version_datum;"));
        db.setForeignKeys(true);
    }
    env.start();
    // The dropped column comes back at the end of its table, hence the sorted comparison.
    EXPECT_EQ(spaltenSortiert(schemaOf(env.db())), spaltenSortiert(soll));
}
