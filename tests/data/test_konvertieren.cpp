/*
 * Exercises the schema upgrade that runs when the program starts on an older club database. A
 * current database is installed, turned back into an older layout, filled with rows and closed;
 * env.start() then upgrades it, and the tests compare structure, rows, messages and the failure
 * flag with what was recorded before. Helpers render schema and rows as lists of strings, so a
 * difference appears as readable text. The last tests call the upgrade, the copy comparison and
 * the foreign key check directly on a new database.
 */
#include "ProgramEnvironment.h"
#include "TabellenHilfen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using tabellen_hilfen::zeileEinfuegen;
using tabellen_hilfen::zeilen;

namespace {

// Compared character by character, so spelling, doubled blanks and \r are part of the expectation
// and must change together with the program's text.
const QString kAnzahlMeldung = QStringLiteral(
    "Bei der Konvertierung des Kontenplans ist eine Fahler aufgetreten. \rFehler 98547 / Anzahl der Datensätze in "
    "Tabelle ist unterschiedlich. \r\rBitte beenden Sie das Programm und starten Sie es neu. \r\rFalls das Problem "
    "weiter auftritt, arbeiten Sie bitte nicht weiter und kontaktieren Sie  die Hotline der KVR Software.");

// The number is the position of the row in the comparison, counted from 1, not an account number.
// With accounts 1000, 4000 and 5000 in the chart, a difference in 5000 is reported as 3.
QString zeilenMeldung(int zeile)
{
    return QStringLiteral("Bei der Konvertierung des Kontenplans ist eine Fahler aufgetreten. \rFehler 88447 / Erster "
                          "Fehler bei Zeile: ")
        + QString::number(zeile)
        + QStringLiteral(".\rBitte beenden Sie das Programm und starten Sie es neu. \r\rFalls das Problem weiter "
                         "auftritt, arbeiten Sie bitte nicht weiter und kontaktieren Sie die Hotline der KVR Software.");
}

const QString kDokumenteMeldung = QStringLiteral(
    "Bei der Konvertierung der Datenbank ist ein Fehler aufgetreten, bitte kontaktieren Sie die Hotline der KVR "
    "Software (Fehlercode: 549317)");

// Holds the beginning of the message; the table, the rowid and the parent table of the violation
// are appended where it is used.
const QString kUmbauKonsistenz = QStringLiteral(
    "Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. \r\rBitte kontaktieren Sie unsere "
    "Hotline und teilen Sie folgende Fehlermeldung mit: \r\rTabelle: ");

// The counterpart for SwitschOnForeignKeyAndCheck. It has one more sentence about wrong results,
// so the two texts cannot be merged.
const QString kNeuladenKonsistenz = QStringLiteral(
    "Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. Hierdurch kann es zu einer falschen "
    "Ergebnisermittlung im Programm kommen.\r\rBitte kontaktieren Sie unsere Hotline und teilen Sie folgende "
    "Fehlermeldung mit: \r\rTabelle: ");

// These lists drive the removal of columns in altesLayoutHerstellen. A column that the upgrade
// adds but that is absent here would stay in the simulated old database, and its addition would go
// untested.
const QStringList kEuerNeu = {"summe5", "summe6", "anlage_l1", "anlage_l2", "anlage_l3", "anlage_l4", "sum"};
const QStringList kEuerAvNeu = {"reihenfolge", "anlage_l1", "anlage_l2", "anlage_l3", "sum"};
const QStringList kStatistikNeu = {"buch_betr_s",           "buch_betr_ein_s",        "buch_betr_aus_s",
                                   "ust_bemess_wert_s",     "ust_bemess_wert_ber_s",  "ust_bemess_wert_nber_s",
                                   "ust_steuer_wert_s",     "ust_steuer_wert_ber_s",  "ust_steuer_wert_nber_s",
                                   "vst_steuer_wert_s",     "vst_steuer_wert_ber_s",  "vst_steuer_wert_nber_s",
                                   "netto_s",               "netto_ein_s",            "netto_aus_s"};

constexpr qint64 kPeriode = 2401000004711;
// Appends the number to the period, so 1000 gives 24010000047111000. This fits four-digit numbers,
// the kind used here.
qint64 konto(int nummer)
{
    return kPeriode * 10000 + nummer;
}

// Returns one string per row with the fields joined by '|'. Null is written as "<null>", which
// keeps it distinct from an empty text. Parameters are bound in the order of the question marks.
QStringList abfrage(Database& db, const QString& sql, const QVariantList& params = {})
{
    Dataset q(db);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList z;
        for (int i = 0; i < q.fieldCount(); ++i)
            z << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).toString());
        out << z.join(u'|');
    }
    return out;
}

// The shape of every table: columns with kind, NOT NULL, default and key,
// foreign keys and indexes; column order only where a copy relies on it.
QStringList form(Database& db)
{
    QStringList out;
    // Names starting with sqlite_ belong to SQLite's internal tables and say nothing about the
    // program's schema.
    for (const QString& t : abfrage(db, QStringLiteral("select name from sqlite_master where type = 'table' "
                                                       "and name not like 'sqlite_%' order by name"))) {
        // Sorted by name, because an added column goes to the end of its table while a new
        // database may have it elsewhere. The type is lowered so that INTEGER and integer count as
        // equal; "notnull" is quoted because it is an SQL keyword.
        for (const QString& c : abfrage(db, QStringLiteral("select name, lower(type), \"notnull\", dflt_value, pk "
                                                           "from pragma_table_info(?) order by name"),
                                        {t}))
            out << t + QStringLiteral(" col ") + c;
        for (const QString& f : abfrage(db, QStringLiteral("select \"table\", \"from\", \"to\", on_update, on_delete "
                                                           "from pragma_foreign_key_list(?) order by \"from\""),
                                        {t}))
            out << t + QStringLiteral(" fk ") + f;
        // Origin 'c' keeps the indexes made by CREATE INDEX. Those that SQLite creates for primary
        // keys and unique constraints follow from the table itself.
        for (const QString& i : abfrage(db, QStringLiteral("select il.name, il.\"unique\", (select group_concat(name) "
                                                           "from pragma_index_info(il.name)) from pragma_index_list(?) "
                                                           "il where il.origin = 'c' order by il.name"),
                                        {t}))
            out << t + QStringLiteral(" index ") + i;
    }
    for (const char* t : {"ktoplan", "dokumente", "buchungen_statistik"})
        out << QString::fromLatin1(t) + QStringLiteral(" order ")
                + abfrage(db, QStringLiteral("select name from pragma_table_info(?)"), {QString::fromLatin1(t)})
                      .join(u',');
    return out;
}

// Schema text and every row: what a second start must leave alone.
QStringList abbild(Database& db)
{
    QStringList out = abfrage(db, QStringLiteral("select type, name, tbl_name, sql from sqlite_master order by name"));
    // Unlike form, this does not skip SQLite's internal tables, so a change in one of them would
    // count as well.
    for (const QString& t :
         abfrage(db, QStringLiteral("select name from sqlite_master where type = 'table' order by name")))
        out << t + QStringLiteral(": ") + abfrage(db, QStringLiteral("select * from %1 order by rowid").arg(t)).join(u';');
    return out;
}

// Describes variations of the old layout. The defaults give the usual case: a chart with an
// integer share and an empty documents table.
struct AltesLayout {
    // Takes the place of "prozent_i real" in the stored CREATE statement, so its case and spacing
    // end up in the schema text that the upgrade meets.
    QString ktoplanErsetzen = QStringLiteral("prozent_i integer");
    QString ktonummer;           // another declaration of ktonummer, when given
    // Adds a row to the old documents table, the situation in which the upgrade refuses to replace
    // it.
    bool dokumenteMitZeile = false;
};

// Turns a current database into the layout of an older program version: the
// columns the upgrade adds are missing, prozent_i of the chart is declared
// integer and the documents table has its old, shorter form.
void altesLayoutHerstellen(Database& db, const AltesLayout& alt = {})
{
    // Bookings refer to the chart. With foreign keys on, SQLite would delete the rows of a dropped
    // table first and check the references to them.
    db.setForeignKeys(false);
    db.exec(QStringLiteral("ALTER TABLE vereinsstamm DROP COLUMN version_datum"));
    for (const QString& c : kEuerNeu)
        db.exec(QStringLiteral("ALTER TABLE euerschluessel DROP COLUMN ") + c);
    for (const QString& c : kEuerAvNeu)
        db.exec(QStringLiteral("ALTER TABLE euerschluessel_av DROP COLUMN ") + c);
    for (const QString& c : kStatistikNeu)
        db.exec(QStringLiteral("ALTER TABLE buchungen_statistik DROP COLUMN ") + c);

    // The current CREATE statement is read back and edited, so every other column keeps the
    // declaration of a new database.
    QString ktoplan =
        db.scalar(QStringLiteral("select sql from sqlite_master where type = 'table' and name = 'ktoplan'")).toString();
    // Dropping the table also drops its indexes, so their statements are fetched beforehand.
    // Automatic indexes have no SQL text and come back with the table.
    const QStringList indizes = abfrage(db, QStringLiteral("select sql from sqlite_master where type = 'index' "
                                                           "and tbl_name = 'ktoplan' and sql is not null"));
    const QRegularExpression prozent(QStringLiteral("\\bprozent_i\\s+real\\b"));
    // If the schema stopped matching the pattern, the replacement would do nothing and the upgrade
    // would have no chart to rebuild. A failed ASSERT leaves this helper only; the calling test
    // goes on.
    ASSERT_TRUE(ktoplan.contains(prozent)) << ktoplan.toStdString();
    ktoplan.replace(prozent, alt.ktoplanErsetzen);
    if (!alt.ktonummer.isEmpty())
        ktoplan.replace(QRegularExpression(QStringLiteral("\\bktonummer\\s+integer NOT NULL")), alt.ktonummer);
    db.exec(QStringLiteral("DROP TABLE ktoplan"));
    db.exec(ktoplan);
    for (const QString& i : indizes)
        db.exec(i);

    db.exec(QStringLiteral("DROP TABLE dokumente"));
    // Six columns, against the 37 expected after the upgrade.
    db.exec(QStringLiteral("CREATE TABLE dokumente (id INTEGER NOT NULL, actionflag TEXT NOT NULL, "
                           "vereinsstamm_id INTEGER NOT NULL, zaehler INTEGER NOT NULL, dateiname TEXT NOT NULL, "
                           "beschreibung1 TEXT, PRIMARY KEY (id))"));
    if (alt.dokumenteMitZeile)
        db.exec(QStringLiteral("insert into dokumente values (1, 'I', ?, 1, 'Rechnung.pdf', 'Strom')"), {kPeriode});
    db.setForeignKeys(true);
}

// The id is always built from nummer, while the stored account number can be replaced: 5000 with
// "0815" gives the id of 5000 and the text 0815. The share is a QVariant so that a case can store
// a whole number, a fraction or null.
void kontoEinfuegen(Database& db, int nummer, const QVariant& prozentI, const QString& bezeichnung,
                    const QVariant& ktonummer = QVariant())
{
    zeileEinfuegen(db, QStringLiteral("ktoplan"),
                   {{"vereinsstamm_id", kPeriode},
                    {"ktonummer", ktonummer.isValid() ? ktonummer : QVariant(nummer)},
                    {"id", konto(nummer)},
                    {"ktobezeichnung", bezeichnung},
                    {"eigener_plan", 2},
                    {"gesperrt", 2},
                    {"aenderbar", 1},
                    {"manuel_bebuchbar", 1},
                    {"prozent_i", prozentI},
                    {"prozent_v", 0.0},
                    {"erstell_zeit", QStringLiteral("2024-01-02 10:00:00")},
                    {"erstell_user", QStringLiteral("Kassenwart")}});
}

// Uses one value as id and as counter. The two accounts are given as full ids and may point to
// missing rows if foreign keys are off.
void buchungEinfuegen(Database& db, qint64 id, qint64 finkto, qint64 gegenkto)
{
    zeileEinfuegen(db, QStringLiteral("buchungen"),
                   {{"vereinsstamm_id", kPeriode},
                    {"zaehler_verein_per", id},
                    {"id", id},
                    {"datum", QStringLiteral("2024-01-15")},
                    {"betrag_eingabe", 25.5},
                    {"finkto_ktoplan_id", finkto},
                    {"gegenkto_ktoplan_id", gegenkto},
                    {"bank_man_uebern", 2},
                    {"erstell_zeit", QStringLiteral("2024-01-15 11:00:00")},
                    {"erstell_user", QStringLiteral("Kassenwart")},
                    {"geloescht", 2},
                    {"art", QStringLiteral("Sachkontenbuchung")}});
}

// Rows of an older club: a chart with whole, fractional and missing area
// shares, a booking on it, its statistics row and the reference keys.
void zeilenDesAltenVereins(Database& db)
{
    // The order matters, because altesLayoutHerstellen leaves foreign keys on: the booking needs
    // its two accounts to be there already.
    zeileEinfuegen(db, QStringLiteral("vereinsstamm"),
                   {{"id", kPeriode}, {"vereinsnummer", 4711}, {"periode", 202401}, {"vereinsname", "TSV Altdorf"}});
    kontoEinfuegen(db, 1000, qint64(100), QStringLiteral("Kasse"));
    kontoEinfuegen(db, 1200, qint64(50), QStringLiteral("Bank"));
    kontoEinfuegen(db, 4000, QVariant(), QStringLiteral("Beiträge"));
    // An integer column keeps a fraction as real, so this share has the same storage type before
    // and after the rebuild, unlike the whole numbers.
    kontoEinfuegen(db, 4100, 12.5, QStringLiteral("Spenden"));
    // The apostrophe would break a copy that pasted values into SQL text.
    kontoEinfuegen(db, 8000, qint64(0), QStringLiteral("Ausgaben 'Sport'"));
    buchungEinfuegen(db, 2401000004711000001, konto(1000), konto(4000));
    zeileEinfuegen(db, QStringLiteral("buchungen_statistik"),
                   {{"buchungen_id", qint64(2401000004711000001)}, {"buch_betr_i", 25.5}, {"splitt_text", "Gesamt"}});
    zeileEinfuegen(db, QStringLiteral("euerschluessel"), {{"id", 1}});
    zeileEinfuegen(db, QStringLiteral("euerschluessel_av"), {{"id", 1}});
}

QStringList ktoplanWerte(Database& db)
{
    // typeof is selected beside the value because 50 and 50.0 both turn into the text "50"; the
    // storage type is what the rebuild changes.
    return abfrage(db, QStringLiteral("select id, ktonummer, ktobezeichnung, typeof(prozent_i), prozent_i, prozent_v, "
                                      "erstell_user from ktoplan order by rowid"));
}

bool hatTabelle(Database& db, const char* name)
{
    return db.hasTable(QString::fromLatin1(name));
}

// Holds an installed database on which the program has not started yet. Tests prepare it through
// datei, close that handle and call env.start(); from then on env.db() is the connection to
// inspect.
class OldDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, because the next line opens a file that must already exist.
        env.installDatabase();
        datei.open(env.databaseFile(), Database::OpenMode::ExistingFile);
    }

    // Declared before datei and so destroyed after it: the handle is gone before the environment
    // is.
    ProgramEnvironment env;
    Database datei; // the club database before the program starts on it
};

} // namespace

TEST_F(OldDatabase, IsUpgradedToTheShapeOfANewDatabaseWithItsRowsIntact)
{
    // A second, untouched database under another name supplies the target structure, so no
    // expected schema has to be written out here.
    env.installDatabase(QStringLiteral("neu.db"));
    Database neu;
    neu.open(env.dataFolder() + QStringLiteral("neu.db"), Database::OpenMode::ExistingFile);
    const QStringList neueForm = form(neu);

    altesLayoutHerstellen(datei);
    zeilenDesAltenVereins(datei);
    QMap<QString, QList<QVariantList>> vorher;
    // The chart and the documents table are left out: the first is rebuilt and compared by value
    // below, the second gets a new shape.
    for (const char* t : {"vereinsstamm", "euerschluessel", "euerschluessel_av", "buchungen", "buchungen_statistik"})
        vorher[QString::fromLatin1(t)] = zeilen(datei, QString::fromLatin1(t));
    datei.close();

    env.start();

    Database& db = env.db();
    EXPECT_TRUE(env.messages().texts.isEmpty()) << env.messages().texts.join(u'\n').toStdString();
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    EXPECT_EQ(form(db), neueForm);
    // The working copy of the rebuild must not remain after success.
    EXPECT_FALSE(hatTabelle(db, "tmp_ktoplan"));
    // The setting belongs to the connection, so it has to be on again when the start is over.
    EXPECT_TRUE(db.foreignKeysOn());

    // The chart keeps its rows in their order, the shares now as real numbers.
    const QString user = QStringLiteral("|Kassenwart");
    // Whole shares change from integer to real with the same value, and a missing share stays null
    // instead of becoming 0.
    EXPECT_EQ(ktoplanWerte(db),
              (QStringList{QString::number(konto(1000)) + QStringLiteral("|1000|Kasse|real|100|0") + user,
                           QString::number(konto(1200)) + QStringLiteral("|1200|Bank|real|50|0") + user,
                           QString::number(konto(4000)) + QStringLiteral("|4000|Beiträge|null|<null>|0") + user,
                           QString::number(konto(4100)) + QStringLiteral("|4100|Spenden|real|12.5|0") + user,
                           QString::number(konto(8000)) + QStringLiteral("|8000|Ausgaben 'Sport'|real|0|0") + user}));

    // Columns are only added: every old value stays, the new ones are empty.
    for (auto it = vorher.cbegin(); it != vorher.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const QList<QVariantList> nachher = zeilen(db, it.key());
        // Ends the test on a different row count, since the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(nachher.size(), it.value().size());
        for (int r = 0; r < nachher.size(); ++r) {
            const QVariantList& alt = it.value()[r];
            // Works because ALTER TABLE appends columns: the old row must be the beginning of the
            // new one.
            EXPECT_EQ(nachher[r].mid(0, alt.size()), alt);
            for (qsizetype c = alt.size(); c < nachher[r].size(); ++c)
                EXPECT_TRUE(nachher[r][c].isNull());
        }
    }
    EXPECT_EQ(db.columnNames(QStringLiteral("dokumente")).size(), 37);
}

TEST_F(OldDatabase, ASecondStartChangesNothing)
{
    altesLayoutHerstellen(datei);
    zeilenDesAltenVereins(datei);
    datei.close();
    env.start();
    // Taken after the first start, since the claim is that an upgraded database is left alone,
    // down to its schema text.
    const QStringList nachErstemStart = abbild(env.db());

    env.start();
    EXPECT_EQ(abbild(env.db()), nachErstemStart);
    EXPECT_TRUE(env.messages().texts.isEmpty());
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
}

TEST(SchemaUpgrade, OnlyAChartWhoseShareIsDeclaredIntegerInLowerCaseIsRebuilt)
{
    // INTEGER in capitals and the shorter int stay as they are. The last case shows that extra
    // blanks and a default do not prevent the rebuild.
    const struct {
        const char* deklaration;
        const char* typNachher;
    } faelle[] = {
        {"prozent_i integer", "real"},
        {"prozent_i INTEGER", "integer"},
        {"prozent_i Integer", "integer"},
        {"prozent_i int", "integer"},
        {"prozent_i   integer DEFAULT 0", "real"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.deklaration);
        // Every case needs its own environment and file, because a start changes the database for
        // good.
        ProgramEnvironment e;
        e.installDatabase();
        Database d;
        d.open(e.databaseFile(), Database::OpenMode::ExistingFile);
        AltesLayout alt;
        alt.ktoplanErsetzen = QString::fromLatin1(fall.deklaration);
        altesLayoutHerstellen(d, alt);
        zeilenDesAltenVereins(d);
        d.close();

        e.start();
        // Account 1200 holds the whole number 50, so its type reveals a rebuild. The 12.5 of
        // account 4100 would be real either way.
        EXPECT_EQ(e.db().scalar(QStringLiteral("select typeof(prozent_i) from ktoplan where ktonummer = 1200"))
                      .toString(),
                  QString::fromLatin1(fall.typNachher));
        // All five accounts must survive, whether the chart was rebuilt or not.
        EXPECT_EQ(e.db().scalar(QStringLiteral("select count(*) from ktoplan")).toInt(), 5);
        EXPECT_TRUE(e.messages().texts.isEmpty());
    }
}

TEST_F(OldDatabase, DocumentsWithRowsAreRefusedAndLeftUntouched)
{
    AltesLayout alt;
    alt.dokumenteMitZeile = true;
    altesLayoutHerstellen(datei, alt);
    zeilenDesAltenVereins(datei);
    // Selecting by tbl_name takes in the indexes of the table as well as its own statement.
    const QStringList dokumenteVorher = abfrage(
        datei, QStringLiteral("select sql from sqlite_master where tbl_name = 'dokumente' order by name"));
    const QList<QVariantList> zeilenVorher = zeilen(datei, QStringLiteral("dokumente"));
    datei.close();

    env.start();

    // This refusal sets the flag. A chart copy that differs or a broken foreign key gives a
    // message but leaves it false.
    EXPECT_TRUE(Form_DataCon->KonvertierungFehlgeschlagen);
    EXPECT_EQ(env.messages().texts, QStringList{kDokumenteMeldung});
    Database& db = env.db();
    EXPECT_EQ(abfrage(db, QStringLiteral("select sql from sqlite_master where tbl_name = 'dokumente' order by name")),
              dokumenteVorher);
    EXPECT_EQ(zeilen(db, QStringLiteral("dokumente")), zeilenVorher);
    // The steps before it have been done and stay done.
    EXPECT_EQ(db.scalar(QStringLiteral("select typeof(prozent_i) from ktoplan where ktonummer = 1200")).toString(),
              QStringLiteral("real"));
    EXPECT_TRUE(db.columnNames(QStringLiteral("buchungen_statistik")).contains(QStringLiteral("netto_aus_s")));
}

TEST_F(OldDatabase, ACopyThatDiffersKeepsTheChartAndTriesAgainAtTheNextStart)
{
    // An account number stored as text with a leading zero becomes the
    // number 815 in the copy: the third row differs.
    AltesLayout alt;
    // Without a declared type the column does not convert values, so '0815' remains text. The copy
    // has an integer column, which turns it into 815.
    alt.ktonummer = QStringLiteral("ktonummer NOT NULL");
    altesLayoutHerstellen(datei, alt);
    zeilenDesAltenVereins(datei);
    // Leaves accounts 1000 and 4000, which the booking refers to, so that the account added next
    // is the third row.
    datei.exec(QStringLiteral("delete from ktoplan where ktonummer in (1200, 4100, 8000)"));
    kontoEinfuegen(datei, 5000, qint64(20), QStringLiteral("Miete"), QStringLiteral("0815"));
    const QStringList vorher = ktoplanWerte(datei);
    datei.close();

    env.start();

    EXPECT_EQ(env.messages().texts, QStringList{zeilenMeldung(3)});
    // The start is not marked as failed and the later steps still run, as the 37 columns of the
    // documents table show.
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    Database& db = env.db();
    EXPECT_EQ(ktoplanWerte(db), vorher);
    // The copy is kept with its three rows, in contrast to a rebuild that is rolled back.
    EXPECT_TRUE(hatTabelle(db, "tmp_ktoplan"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from tmp_ktoplan")).toInt(), 3);
    EXPECT_EQ(db.columnNames(QStringLiteral("dokumente")).size(), 37);
    EXPECT_TRUE(db.foreignKeysOn());

    env.messages().texts.clear();
    // The leftover copy must not hinder the next attempt, which reaches the same row and gives the
    // same message again.
    env.start();
    EXPECT_EQ(env.messages().texts, QStringList{zeilenMeldung(3)});
    EXPECT_EQ(ktoplanWerte(env.db()), vorher);
}

TEST_F(OldDatabase, ARebuildThatFailsHalfwayLeavesTheOldChart)
{
    // The rename after the drop fails on a view of the chart: without one
    // transaction around both, the chart would be gone.
    altesLayoutHerstellen(datei);
    zeilenDesAltenVereins(datei);
    // The view is harmless until the chart is dropped; from then on it refers to a missing table,
    // and SQLite rejects the rename.
    datei.exec(QStringLiteral("CREATE VIEW v_kasse AS select ktonummer, ktobezeichnung from ktoplan"));
    const QStringList vorher = ktoplanWerte(datei);
    datei.close();

    EXPECT_THROW(env.start(), AppError);

    // The connection can still be used after the exception, which allows a look at the state left
    // behind.
    Database& db = env.db();
    EXPECT_EQ(ktoplanWerte(db), vorher);
    EXPECT_TRUE(db.scalar(QStringLiteral("select sql from sqlite_master where name = 'ktoplan'"))
                    .toString()
                    .contains(QStringLiteral("prozent_i integer")));
    // Creating the copy is part of what is rolled back, so it disappears here.
    EXPECT_FALSE(hatTabelle(db, "tmp_ktoplan"));
    // Foreign keys must be on again even when the rebuild ends in an exception.
    EXPECT_TRUE(db.foreignKeysOn());
}

TEST_F(OldDatabase, ARebuildReportsTheLastRowThatBreaksAForeignKey)
{
    altesLayoutHerstellen(datei);
    zeilenDesAltenVereins(datei);
    // Accounts 9999 and 9998 do not exist, so the two bookings can be stored only while the check
    // is off.
    datei.setForeignKeys(false);
    buchungEinfuegen(datei, 11, konto(9999), konto(4000));
    buchungEinfuegen(datei, 12, konto(1000), konto(9998));
    datei.close();

    env.start();

    // Booking 11 breaks the reference of the first account, booking 12 that of the second. One
    // message appears, for the later row, and its rowid equals the booking id.
    EXPECT_EQ(env.messages().texts,
              QStringList{kUmbauKonsistenz + QStringLiteral("buchungen\rRowid: 12\rparent: ktoplan")});
    // A violation is reported but does not undo the rebuild: the shares are real afterwards.
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    EXPECT_EQ(env.db().scalar(QStringLiteral("select typeof(prozent_i) from ktoplan where ktonummer = 1200"))
                  .toString(),
              QStringLiteral("real"));
}

TEST_F(OldDatabase, AMissingTableEndsTheStartWithAnError)
{
    // The table is missing altogether here, not just in its old form, and the start throws instead
    // of showing a message.
    datei.exec(QStringLiteral("DROP TABLE dokumente"));
    datei.close();
    EXPECT_THROW(env.start(), AppError);
}

// Runs on a database that is already current, so single upgrade functions can be called on their
// own.
class SchemaUpgradeTest : public DataModuleTest {};

TEST_F(SchemaUpgradeTest, ANewDatabaseNeedsNoUpgrade)
{
    const QStringList vorher = abbild(env->db());
    // Called directly, without a new start. The same schema text and rows afterwards show that no
    // table was rebuilt on the way.
    Form_DataCon->DatenbankKonvertieren();
    EXPECT_EQ(abbild(env->db()), vorher);
    EXPECT_FALSE(Form_DataCon->KonvertierungFehlgeschlagen);
    EXPECT_TRUE(env->messages().texts.isEmpty());
}

TEST_F(SchemaUpgradeTest, ACopyIsComparedByValue)
{
    // Equal means equal in value: 50 matches 50.0, but null does not match 0 and the text '5' does
    // not match the number 5. A missing row is noticed by the count, three against two, and gives
    // the message without a row number.
    const struct {
        const char* fall;
        const char* tabellen; // creates probe and tmp_probe
        bool gleich;
        int zeile; // first differing row, 0 for different counts
    } faelle[] = {
        {"whole numbers read back as real", "create table probe (a integer, b text); "
                                             "insert into probe values (50, 'x'), (-7, 'y'), (null, 'z'); "
                                             "create table tmp_probe (a real, b text); "
                                             "insert into tmp_probe select * from probe",
         true, 0},
        {"texts and fractions unchanged", "create table probe (a, b); "
                                          "insert into probe values (12.5, 'Müller'), (x'00ff', ''); "
                                          "create table tmp_probe (a, b); insert into tmp_probe select * from probe",
         true, 0},
        {"both empty", "create table probe (a integer); create table tmp_probe (a real)", true, 0},
        {"a row is missing", "create table probe (a integer); insert into probe values (1), (2), (3); "
                             "create table tmp_probe (a real); insert into tmp_probe select * from probe where a < 3",
         false, 0},
        {"a leading zero is lost in row 3", "create table probe (a); insert into probe values (1), (2), ('0815'); "
                                            "create table tmp_probe (a integer); "
                                            "insert into tmp_probe select * from probe",
         false, 3},
        {"empty against zero", "create table probe (a); insert into probe values (null); "
                               "create table tmp_probe (a); insert into tmp_probe values (0)",
         false, 1},
        {"text against number", "create table probe (a); insert into probe values (5), ('5'); "
                                "create table tmp_probe (a); insert into tmp_probe values (5), (5)",
         false, 2},
        {"fraction against whole number", "create table probe (a); insert into probe values (50.5); "
                                          "create table tmp_probe (a); insert into tmp_probe values (50)",
         false, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        env->messages().texts.clear();
        // The cases reuse both table names, so the tables of the previous case have to go first.
        env->db().execScript(QStringLiteral("drop table if exists probe; drop table if exists tmp_probe;"));
        env->db().execScript(QString::fromUtf8(f.tabellen));

        // Gets the name of the original; the copy is expected under the same name with tmp_ in
        // front.
        EXPECT_EQ(Form_DataCon->TabellenkopieVergleichen(QStringLiteral("probe")), f.gleich);
        if (f.gleich)
            EXPECT_TRUE(env->messages().texts.isEmpty());
        else
            EXPECT_EQ(env->messages().texts, QStringList{f.zeile == 0 ? kAnzahlMeldung : zeilenMeldung(f.zeile)});
        // Both queries have to be closed even after an early difference. A select still open on
        // probe could block the drop in the next case.
        EXPECT_FALSE(Form_DataCon->Qu_Help.isOpen());
        EXPECT_FALSE(Form_DataCon->Qu_Help_kurzoeffnen.isOpen());
    }
}

TEST_F(SchemaUpgradeTest, ForeignKeyCheckAfterAReloadReportsTheLastViolation)
{
    Database& db = env->db();
    zeileEinfuegen(db, QStringLiteral("vereinsstamm"), {{"id", kPeriode}});
    EXPECT_TRUE(Form_DataCon->SwitschOnForeignKeyAndCheck());
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // Clubs 77 and 78 do not exist, so their rows can be stored only with the check off.
    db.setForeignKeys(false);
    zeileEinfuegen(db, QStringLiteral("sonstige_angaben"), {{"vereinsstamm_id", kPeriode}, {"referenz", "A"}});
    zeileEinfuegen(db, QStringLiteral("sonstige_angaben"), {{"vereinsstamm_id", 77}, {"referenz", "B"}});
    zeileEinfuegen(db, QStringLiteral("sonstige_angaben"), {{"vereinsstamm_id", 78}, {"referenz", "C"}});

    EXPECT_FALSE(Form_DataCon->SwitschOnForeignKeyAndCheck());
    // Row 1 is valid and rows 2 and 3 are not; the message names row 3, the last one.
    EXPECT_EQ(env->messages().texts,
              QStringList{kNeuladenKonsistenz + QStringLiteral("sonstige_angaben\rRowid: 3\rparent: vereinsstamm")});
    // The check is switched on even though violations were found and the call returned false.
    EXPECT_TRUE(db.foreignKeysOn());
}
