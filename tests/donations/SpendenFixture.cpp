/*
 * Prepares a club with a period, a financial account, receipt layouts and issuer data, then gives
 * tests short ways to add donors, donations and bookings and to read back what the program made of
 * them. Setup runs through the base fixture first and einrichten second, and the helpers then
 * share the database behind env and the current period id AktVereinsstammID. Rows are written with
 * direct SQL, but their counters and ids come from Form_DataCon, so fixture rows and program rows
 * draw on the same numbering. The reading helpers return plain text, numbers or variants that a
 * test can compare directly.
 */
#include "SpendenFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "data/Unit_Jaehrlich_Allgemein.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace spenden_fixture_detail {

// Returns void because ASSERT_TRUE can only be used in a function without a return value.
void kopieren(const QString& quelle, const QString& ziel)
{
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    // QFile::copy refuses to overwrite, so an older copy has to go first; einrichten may run more
    // than once on the same folder.
    QFile::remove(ziel);
    ASSERT_TRUE(QFile::copy(quelle, ziel)) << ziel.toStdString();
    // Files copied out of the Qt resources arrive read-only. Write permission lets a test change
    // the layout and a later run replace it.
    QFile(ziel).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace spenden_fixture_detail

void SpendenTest::SetUp()
{
    // The base class comes first, since einrichten already works with env.
    BuchungTest::SetUp();
    einrichten();
}

void SpendenTest::einrichten()
{
    periodeMitPlan();
    finanzkontoOeffnen(100);
    Form_DataCon->StatusFinanzKonto_nachtragen();
    // Each layout goes to two places, the general Reports_Anp folder and the club's own folder
    // below it, both from the same resource, so the two copies start out identical.
    for (const char* name : {"Spenden_Geldzuwendung.fr3", "Spenden_Sachzuwendung.fr3", "Spenden_Sammel.fr3"}) {
        const QString quelle = QStringLiteral(":/spendenlayouts/Reports_Anp/") + QLatin1String(name);
        spenden_fixture_detail::kopieren(quelle, env->dataFolder() + QStringLiteral("Reports_Anp/") + QLatin1String(name));
        spenden_fixture_detail::kopieren(quelle, vereinsordner() + QLatin1String(name));
    }
    spenden_fixture_detail::kopieren(QStringLiteral(":/spendenlayouts/Reports/Empty.fr3"),
                                     env->dataFolder() + QStringLiteral("Reports/Empty.fr3"));
    stammdatenSetzen();
    meldungenLeeren();
}

QString SpendenTest::vereinsordner() const
{
    return env->dataFolder() + QStringLiteral("Reports_Anp/4711/");
}

// Every call starts from the full default set, so deviations from an earlier call are undone for
// these columns. For example, passing sp_finanzamt as empty clears only that column, and a later
// call without arguments brings back Musterstadt. A column outside the defaults is written too,
// but no later call resets it.
void SpendenTest::stammdatenSetzen(const QVariantMap& abweichend)
{
    QVariantMap w = {
        {QStringLiteral("sp_aussteller_organisation"), QStringLiteral("TSV Musterstadt 1920 e.V.")},
        {QStringLiteral("sp_aussteller_name"), QStringLiteral("Erika Vorsitz")},
        {QStringLiteral("sp_aussteller_strasse"), QStringLiteral("Sportplatzweg 3")},
        {QStringLiteral("sp_aussteller_plz"), QStringLiteral("12345")},
        {QStringLiteral("sp_aussteller_ort"), QStringLiteral("Musterstadt")},
        {QStringLiteral("sp_foerdergrund_text"), QStringLiteral("des Sports")},
        {QStringLiteral("sp_finanzamt"), QStringLiteral("Musterstadt")},
        {QStringLiteral("sp_steuernummer"), QStringLiteral("12/345/67890")},
        {QStringLiteral("sp_datum_beschein"), QStringLiteral("2023-05-10")},
        {QStringLiteral("sp_veranlagungszeitraum"), QStringLiteral("2021")},
        {QStringLiteral("sp_bestaetigung_text"), QStringLiteral("des Jugendsports")},
    };
    for (auto it = abweichend.begin(); it != abweichend.end(); ++it)
        w[it.key()] = it.value();
    // Column names cannot be bound as parameters, so they are quoted into the statement, while
    // value and id are bound.
    for (auto it = w.begin(); it != w.end(); ++it)
        env->db().exec(QStringLiteral("update vereinsstamm set %1 = ? where id = ?").arg(Database::quoted(it.key())),
                       {it.value(), AktVereinsstammID});
}

qint64 SpendenTest::spender(const QString& nachname, const QString& vorname, const QString& organisation,
                            const QString& strasse, const QString& plz, const QString& ort)
{
    // The counter is fetched first because the id is derived from it; the row stores both.
    const qint64 zaehler = Form_DataCon->GetZaehlerSpender();
    const qint64 id = Form_DataCon->GetSpenderID(zaehler);
    env->db().exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, organisation, nachname, "
                                  "vorname, strasse, plz, ort) values (?, ?, 4711, ?, ?, ?, ?, ?, ?)"),
                   {id, zaehler, organisation, nachname, vorname, strasse, plz, ort});
    return id;
}

// The issuer and tax office columns are fixed defaults, not read from vereinsstamm, so a change
// made through stammdatenSetzen does not show up here. Columns that belong together must be
// replaced together: giving only betrag as 250.0 leaves betrag_in_worten at the words for 100,00.
qint64 SpendenTest::spende(const QVariantMap& werte)
{
    const qint64 zaehler = Form_DataCon->GetZaehlerSpenden();
    QVariantMap w = {
        {QStringLiteral("vereinsstamm_id"), AktVereinsstammID},
        {QStringLiteral("zahler_verein_per"), zaehler},
        {QStringLiteral("id"), Form_DataCon->GetSpendenID(zaehler)},
        {QStringLiteral("art"), QStringLiteral("Geldzuwendung")},
        {QStringLiteral("betrag"), 100.0},
        {QStringLiteral("betrag_in_worten"), QStringLiteral("eins null null Komma null null ")},
        {QStringLiteral("datum"), QStringLiteral("2024-03-01")},
        {QStringLiteral("aufwandsverzicht_nein_ja"), 2},
        {QStringLiteral("nicht_mitgl_beitrag_nein_ja"), 1},
        {QStringLiteral("foerdergrund1_nein_ja"), 1},
        {QStringLiteral("foerdergrund2_nein_ja"), 2},
        {QStringLiteral("foerdergrund1_text"), QStringLiteral("des Sports")},
        {QStringLiteral("foerdergrund1_finanzamt"), QStringLiteral("Musterstadt")},
        {QStringLiteral("foerdergrund1_steuernummer"), QStringLiteral("12/345/67890")},
        {QStringLiteral("foerdergrund1_datum"), QStringLiteral("2023-05-10")},
        {QStringLiteral("foerdergrund1_veranlzeitraum"), QStringLiteral("2021")},
        {QStringLiteral("Bestaetigung_text"), QStringLiteral("des Jugendsports")},
        {QStringLiteral("aussteller_organisation"), QStringLiteral("TSV Musterstadt 1920 e.V.")},
        {QStringLiteral("aussteller_name"), QStringLiteral("Erika Vorsitz")},
        {QStringLiteral("aussteller_strasse"), QStringLiteral("Sportplatzweg 3")},
        {QStringLiteral("aussteller_plz"), QStringLiteral("12345")},
        {QStringLiteral("aussteller_ort"), QStringLiteral("Musterstadt")},
        {QStringLiteral("spender_organisation"), QString()},
        {QStringLiteral("spender_nachname"), QStringLiteral("Müller")},
        {QStringLiteral("spender_vorname"), QStringLiteral("Anna")},
        {QStringLiteral("spender_strasse"), QStringLiteral("Hauptstraße 1")},
        {QStringLiteral("spender_plz"), QStringLiteral("12345")},
        {QStringLiteral("spender_ort"), QStringLiteral("Musterstadt")},
        {QStringLiteral("erstell_zeit"), QStringLiteral("2024-03-01 10:00:00")},
        {QStringLiteral("erstell_user"), QStringLiteral("Test")},
        {QStringLiteral("geloescht_ja_nein"), 2},
    };
    // Map keys are case-sensitive, so a replacement must be spelled like its default, for instance
    // Bestaetigung_text with a capital B. Otherwise both entries stay in the map and the column is
    // listed twice.
    for (auto it = werte.begin(); it != werte.end(); ++it)
        w[it.key()] = it.value();
    QStringList spalten;
    QStringList marken;
    QVariantList params;
    // Names, placeholders and values are collected in one pass, which keeps the nth value with the
    // nth column.
    for (auto it = w.begin(); it != w.end(); ++it) {
        spalten << Database::quoted(it.key());
        marken << QStringLiteral("?");
        params << it.value();
    }
    env->db().exec(QStringLiteral("insert into spenden (%1) values (%2)").arg(spalten.join(u','), marken.join(u',')),
                   params);
    // Read from the map rather than from the counter, so an id given by the caller is the one
    // returned.
    return w.value(QStringLiteral("id")).toLongLong();
}

qint64 SpendenTest::buchung(int beleg, const QString& datum, double betrag, int gegenkonto, const QString& bemerkung,
                            int geloescht)
{
    const qint64 id = buchungSchreiben(Form_DataCon->GetZaehlerBuchung(), beleg, datum, betrag, gegenkonto, geloescht);
    // The remark is added afterwards, as it is not among the values handed to buchungSchreiben.
    env->db().exec(QStringLiteral("update buchungen set bemerkung = ? where id = ?"), {bemerkung, id});
    return id;
}

// The fixed row order makes two snapshots of a table comparable, for example before and after an
// action that must change nothing.
QStringList SpendenTest::abbild(const QString& tabelle)
{
    Dataset q(env->db());
    q.setSql(QStringLiteral("select * from %1 order by rowid").arg(Database::quoted(tabelle)));
    q.open();
    QStringList zeilen;
    for (q.first(); !q.eof(); q.next()) {
        QStringList z;
        // NULL gets its own marker so that it differs from an empty text: the values 7, NULL and
        // empty become "7|<null>|".
        for (int i = 0; i < q.fieldCount(); ++i)
            z << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).toString());
        zeilen << z.join(u'|');
    }
    return zeilen;
}

QVariant SpendenTest::spalte(const QString& tabelle, qint64 id, const QString& name)
{
    return env->db().scalar(
        QStringLiteral("select %1 from %2 where id = ?").arg(Database::quoted(name), Database::quoted(tabelle)), {id});
}

qint64 SpendenTest::anzahl(const QString& sql, const QVariantList& params)
{
    return env->db().scalar(sql, params).toLongLong();
}

// The final "-" makes pdftotext write to standard output, and -layout keeps the arrangement of the
// page, so columns stay side by side. The wait ends after 30 seconds at the latest; if the tool
// cannot be started, the result is an empty string.
QString SpendenTest::pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Covers the calendar year 2025 and repeats the StatusFinanzKonto_nachtragen step of einrichten
// for it. Issuer data is not written here; stammdatenSetzen called afterwards writes to whichever
// period is then current.
qint64 SpendenTest::zweitePeriode()
{
    Plan plan;
    plan.begin = QDate(2025, 1, 1);
    plan.ende = QDate(2025, 12, 31);
    const qint64 id = periodeMitPlan(plan);
    Form_DataCon->StatusFinanzKonto_nachtragen();
    return id;
}
