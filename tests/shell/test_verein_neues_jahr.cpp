// A new booking year of an open club, taken over from the year before.

#include "test_verein_fixture.h"

#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Start.h"

#include <QFile>

namespace {

// Creates a follow-up year for an existing club and compares the rows written with those of the
// year before. The tests fill the old period with accounts, bookings and cost centres, go through
// the registration and VAT sheets, and then query the tables by the two period ids. One path takes
// over chart and closing balances, another starts with a new chart, and a third switches from
// SKR49 to SKR42. The remaining tests stay on the sheet itself: its proposals, its checks, the
// server condition and cancelling.
constexpr qint64 Alt = Q_INT64_C(2301001234567);
// Period ids are the begin as yyMM followed by the club number padded to nine digits: 2401 and
// 001234567 for January 2024. Account and cost-centre ids append their own number to this.
constexpr qint64 Neu = Q_INT64_C(2401001234567);

// Inherits the open 2023 period, whose id is Alt, so a test can go straight to the new year.
class NeuesJahrTest : public MustervereinTest {
protected:
    // One row of a query as text, readable in a failed expectation.
    std::string zeilen(const QString& sql, const QVariantList& params = {})
    {
        Dataset q(db());
        q.setSql(sql);
        q.setParams(params);
        q.open();
        QStringList alle;
        for (q.first(); !q.eof(); q.next()) {
            QStringList werte;
            // A null is spelled out because it would otherwise look the same as an empty text in
            // the comparison.
            for (int i = 0; i < q.fieldCount(); ++i)
                werte << (q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).toString());
            alle << werte.join(QStringLiteral(", "));
        }
        // Rows are separated by " | " and fields by ", ". A query without rows gives an empty
        // string.
        return alle.join(QStringLiteral(" | ")).toStdString();
    }

    // The columns of a table whose values differ between the row of the
    // old and of the new period, apart from the ones named.
    QStringList abweichendeSpalten(const QString& tabelle, const QString& periode, const QString& schluessel,
                                   const QStringList& ausser)
    {
        // Joins the table to itself, pairing rows of both periods that share the key column. With
        // ktonummer as the key, account 110 of the old year meets account 110 of the new one, and
        // each column is then compared by its own query.
        QStringList abweichend;
        for (const QString& spalte : db().columnNames(tabelle)) {
            if (ausser.contains(spalte, Qt::CaseInsensitive))
                continue;
            const QString c = Database::quoted(spalte);
            // "is not" treats two nulls as equal and a null against a value as different, whereas
            // "<>" would yield null and hide such a difference. Rows without a partner drop out of
            // the join, so callers need a separate count to notice missing ones.
            const qint64 n = zahl(QStringLiteral("select count(*) from %1 a join %1 b on a.%2 = b.%2 where "
                                                 "a.%4 = ? and b.%4 = ? and a.%3 is not b.%3")
                                      .arg(Database::quoted(tabelle), schluessel, c, periode),
                                  {Alt, Neu});
            if (n > 0)
                abweichend << spalte;
        }
        return abweichend;
    }

    // Takes the year the sheet proposes and goes through both sheets. CB_OK_2 must come first
    // because it leads to the VAT sheet, and CB_UST_OK then completes the year with the switch set
    // just before.
    void neuesJahrAnlegen(bool ust)
    {
        f()->Neues_Jahr_anlegen();
        f()->CB_OK_2->click();
        f()->CheckBox_USt->setChecked(ust);
        f()->CB_UST_OK->click();
    }
};

// Fills the old year once and takes it over twice, with and without VAT. Every setting that may
// differ between the years is excluded from the column comparison and then pinned to its exact
// value.
TEST_F(NeuesJahrTest, TheNewYearCarriesSettingsChartCostCentresAndClosingBalancesOver)
{
    // What the treasurer did in the old year.
    db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                             "gesperrt, aenderbar, manuel_bebuchbar, iban_bankverknuepfung, erstell_zeit, erstell_user) "
                             "values (?, 115, ?, 'Bankkonto Förderverein', 1, 2, 1, 1, 'DE02120300000000202051', "
                             "'2023-02-01 10:00:00', 'Kassenwart')"),
              {Alt, QString::number(Alt) + QStringLiteral("115")});
    // The account id is the period id with the account number appended, here 2301001234567110.
    // Renaming a standard account shows that the chart is copied from the old year and not loaded
    // afresh.
    db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Girokonto Sparkasse', status_finkto = 'eroeffnet' "
                             "where id = ?"),
              {QString::number(Alt) + QStringLiteral("110")});
    // Of these four entries only DATEV_Berater may reach the new year. The query on
    // sonstige_angaben below fails if one of the other three comes along.
    for (const char* referenz : {"UST_VZ_Betrag", "EL_EÜR_BETRIEB_VERKAUF", "EL_EÜR_GRINDSTUECK_VERKAUF", "DATEV_Berater"})
        Form_DataCon->Schreiben_sonstige_angaben(Alt, QString::fromUtf8(referenz), QStringLiteral("Beschreibung"),
                                                 QStringLiteral("4711"));
    db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values "
                             "(?, ?, 10, 'Jugend'), (?, ?, 20, 'Senioren')"),
              {Alt, QString::number(Alt) + QStringLiteral("010"), Alt, QString::number(Alt) + QStringLiteral("020")});
    // The bookings give these closing balances: account 100 has 500.00 - 120.55 = 379.45, account
    // 110 has 1000.00 because the deleted -999.00 does not count, account 101 has 0 and account
    // 115 has 75.10. Three openings are expected below, as account 101 gets none.
    buchen(Alt, 100, 200, 500.00, 1);
    buchen(Alt, 100, 752, -120.55, 2);
    buchen(Alt, 110, 200, 1000.00, 3);
    buchen(Alt, 110, 752, -999.00, 4, QStringLiteral("2023-05-02"), 1);   // deleted
    buchen(Alt, 101, 200, 50.00, 5);
    buchen(Alt, 101, 752, -50.00, 6);                                    // balance 0
    buchen(Alt, 115, 200, 75.10, 7);

    // The text lists vorschl_pflicht_i, _v, _w and _z in the order of the query below. They depend
    // on the VAT choice of the new year, so they cannot be compared with the old row.
    const struct {
        bool ust;
        const char* vorschlaege;
    } faelle[] = {{true, "2, 2, 1, 1"}, {false, "0, 0, 0, 0"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.ust);
        // After the first round the new year is the open one, so the old period has to be opened
        // again before the sheet is started.
        Form_DataCon->VariablenSetzen(Alt, true);
        // True only in the second round. The year from the first round has to go, since the same
        // id 2401001234567 is about to be written again.
        if (zahl(QStringLiteral("select count(*) from vereinsstamm where id = ?"), {Neu}) > 0) {
            LoeschVereinsnummer = 0;
            Frame_Sys_Vereine_Verwalten->BuchungsjahrLoeschen(Neu);
            Form_DataCon->VariablenSetzen(Alt, true);
        }
        // Set after the period is opened, because this name is expected as erstell_user in the
        // copied accounts and in the openings.
        AktNutzer = QStringLiteral("Kassenwart");
        neuesJahrAnlegen(fall.ust);
        // Everything below queries by Neu, so the test stops here if another period or none was
        // opened.
        ASSERT_EQ(AktVereinsstammID, Neu);
        EXPECT_EQ(VorperiodenID, Alt);

        // The period row is the old one but for its year and VAT switch.
        EXPECT_EQ(abweichendeSpalten(QStringLiteral("vereinsstamm"), QStringLiteral("id"), QStringLiteral("vereinsnummer"),
                                     {QStringLiteral("id"), QStringLiteral("periode"), QStringLiteral("begin_wj"),
                                      QStringLiteral("ende_wj"), QStringLiteral("ust_an_aus"),
                                      QStringLiteral("server_version"), QStringLiteral("vorschl_pflicht_i"),
                                      QStringLiteral("vorschl_pflicht_v"), QStringLiteral("vorschl_pflicht_w"),
                                      QStringLiteral("vorschl_pflicht_z")}),
                  QStringList());
        // Pins the columns excluded above. The VAT switch is stored as 1 for on and 2 for off, and
        // periode is the begin as year and month, 202401.
        EXPECT_EQ(zeilen(QStringLiteral("select id, periode, begin_wj, ende_wj, ust_an_aus, server_version, "
                                        "vorschl_pflicht_i, vorschl_pflicht_v, vorschl_pflicht_w, vorschl_pflicht_z "
                                        "from vereinsstamm where id = ?"),
                         {Neu}),
                  QStringLiteral("2401001234567, 202401, 2024-01-01, 2024-12-31, %1, 1, %2")
                      .arg(fall.ust ? 1 : 2)
                      .arg(QLatin1String(fall.vorschlaege))
                      .toStdString());

        // The chart is the old one with new ids, own accounts and changes
        // included; the account classes of the new year come from the reload.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ?"), {Neu}), 161);
        // Accounts are paired by number, so one that exists in only one of the years would not
        // appear here. The count of 161 above covers that.
        EXPECT_EQ(abweichendeSpalten(QStringLiteral("ktoplan"), QStringLiteral("vereinsstamm_id"),
                                     QStringLiteral("ktonummer"),
                                     {QStringLiteral("vereinsstamm_id"), QStringLiteral("id"),
                                      QStringLiteral("erstell_zeit"), QStringLiteral("erstell_user"),
                                      QStringLiteral("kontenklassen_id")}),
                  QStringList());
        // Counts the offending accounts, so 0 means all of them are right. The period id is bound
        // twice, once to select the rows and once to form the expected id, for example
        // 2401001234567 and 110 give 2401001234567110.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ? and (id <> cast(? || "
                                      "ktonummer as integer) or erstell_zeit <> '2024-06-15 09:05:00' or erstell_user "
                                      "<> 'Kassenwart')"),
                       {Neu, Neu}),
                  0);

        EXPECT_EQ(zeilen(QStringLiteral("select referenz, inhalt from sonstige_angaben where vereinsstamm_id = ?"), {Neu}),
                  "DATEV_Berater, 4711");
        // The centres 10 and 20 keep their numbers and names under ids of the new period. Number
        // 99 was not inserted by this test but has to be there as well.
        EXPECT_EQ(zeilen(QStringLiteral("select id, kstnummer, kstbezeichnung from kstplan where vereinsstamm_id = ? "
                                        "order by kstnummer"),
                         {Neu}),
                  "2401001234567010, 10, Jugend | 2401001234567020, 20, Senioren | 2401001234567099, 99, "
                  "Abschreibungen und Abgänge");

        // Openings equal the closing balances of the financial accounts.
        EXPECT_EQ(zeilen(QStringLiteral("select b.id, k.ktonummer, b.betrag_eingabe, b.belegnummer, b.datum, "
                                        "b.gegenkto_ktoplan_id, b.art, b.bemerkung, b.prozent_i, b.bank_man_uebern, "
                                        "b.geloescht, b.haupt_sort_kennz, b.erstell_zeit, b.erstell_user from buchungen b "
                                        "join ktoplan k on b.finkto_ktoplan_id = k.id where b.vereinsstamm_id = ? "
                                        "order by b.id"),
                         {Neu}),
                  "2401001234567000001, 100, 379.45, 1000001, 2024-01-01, 2401001234567991, Finanzkonteneröffnung, "
                  "Kontoeröffnung, 0, 1, 2, 5, 2024-06-15 09:05:00, Kassenwart | "
                  "2401001234567000002, 110, 1000, 1100001, 2024-01-01, 2401001234567991, Finanzkonteneröffnung, "
                  "Kontoeröffnung, 0, 1, 2, 5, 2024-06-15 09:05:00, Kassenwart | "
                  "2401001234567000003, 115, 75.1, 1150001, 2024-01-01, 2401001234567991, Finanzkonteneröffnung, "
                  "Kontoeröffnung, 0, 1, 2, 5, 2024-06-15 09:05:00, Kassenwart");

        // The old year is untouched and the new one is open at the side menu.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ?"), {Alt}), 7);
        // A further year adds a period to the club, not a second club.
        EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine")), 1);
        EXPECT_EQ(overlayPanel(), Frame_Menu->Rec_Base_Menu);
        EXPECT_TRUE(env->messages().messagesShown.isEmpty());
    }
}

// A row that breaks a foreign key, left by an earlier program: the new year
// is written whole, and the check of the reference data that finds the row
// tells so once the year is committed, with the data file free.
TEST_F(NeuesJahrTest, ARowBreakingAForeignKeyIsToldOnceTheNewYearIsWritten)
{
    // Enforcement has to be off for this one insert: the cost centre 999 does not exist, while the
    // account id is a proper one. Switching it on again does not check rows already stored, so the
    // broken row stays and the year is written under the normal rules.
    db().setForeignKeys(false);
    db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                             "kto_ktoplan_id, belegnummer, wert_ist_brutto) values (?, '2023-03-01', 2, 999, ?, 1, -5)"),
              {Alt, QString::number(Alt) + QStringLiteral("110")});
    db().setForeignKeys(true);
    Form_DataCon->VariablenSetzen(Alt, true);
    // Opening the period may already have shown something, and the test counts only what the
    // creation of the year shows.
    env->messages().messagesShown.clear();
    neuesJahrAnlegen(true);
    EXPECT_EQ(AktVereinsstammID, Neu);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereinsstamm where id = ?"), {Neu}), 1);
    // Must hold before the first message is read below. A second report of the same row would fail
    // here too.
    ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
    EXPECT_TRUE(env->messages().messagesShown[0].startsWith(
        QStringLiteral("Es ist ein Fehler aufgetreten. Die Datenbank ist nicht mehr konsistent. Hierdurch")))
        << env->messages().messagesShown[0].toStdString();
}

// Refuses and then accepts the question about a new chart, tries the sheet without a chart and
// finally writes the year. What is missing from the new period matters as much as what is in it.
TEST_F(NeuesJahrTest, ANewChartStartsTheYearLikeAFirstPeriod)
{
    // Gives the old year a balance and a cost centre of its own. Without them the empty bookings
    // and the single centre 99 at the end would prove nothing.
    buchen(Alt, 100, 200, 500.00, 1);
    db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, 10, "
                             "'Jugend')"),
              {Alt, QString::number(Alt) + QStringLiteral("010")});
    f()->Neues_Jahr_anlegen();
    EXPECT_FALSE(f()->Rec_ktoPlan->isHidden());

    // The question of the new chart: no keeps the take-over.
    env->messages().answers.assign({QMessageBox::No});
    // The click asks its question at once, so the answer has to be queued before it. After a no
    // the selection must jump back to RBKtoGleich, although the user clicked the other button.
    f()->RBKtoNeu->click();
    EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::No);
    EXPECT_FALSE(f()->Rec_ktoPlan->isHidden());
    EXPECT_TRUE(f()->RBKtoGleich->isChecked());
    EXPECT_FALSE(f()->RBKtoNeu->isChecked());

    env->messages().answers.assign({QMessageBox::Yes});
    // A yes hides the choice between the two ways, which also changes what the first item of the
    // chart list is worth.
    f()->RBKtoNeu->click();
    EXPECT_TRUE(f()->Rec_ktoPlan->isHidden());
    EXPECT_TRUE(f()->RBKtoNeu->isChecked());

    // The take-over item names no chart once a new chart is wanted.
    env->messages().texts.clear();
    // Index 0 is the take-over item. It was valid as long as the take-over was offered, and now it
    // must be refused with the sheet still open.
    f()->ComboBoxKontenplan->setCurrentIndex(0);
    f()->CB_OK_2->click();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Bitte wählen Sie im Feld Kontenplan einen gültigen Kontenplan aus.")});
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);

    // The third entry leads to vereinsart_id 20 in the row checked below.
    f()->ComboBoxKontenplan->setCurrentIndex(2);
    f()->CB_OK_2->click();
    f()->CB_UST_OK->click();
    ASSERT_EQ(AktVereinsstammID, Neu);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from vereine")), 1);
    // This row is not a copy of the old period: server_version is NULL here, where the take-over
    // expects 1.
    EXPECT_EQ(zeilen(QStringLiteral("select vereinsart_id, anzahl_ver_bereiche, vorschl_pflicht_w, server_version from "
                                    "vereinsstamm where id = ?"),
                     {Neu}),
              "20, 2, 1, NULL");
    // The fresh chart has 152 accounts, against 161 after a take-over that includes the
    // treasurer's own account.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ?"), {Neu}), 152);
    // Account 100 closed the old year at 500.00, yet no opening may be written for it.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ?"), {Neu}), 0);
    EXPECT_EQ(zeilen(QStringLiteral("select kstnummer from kstplan where vereinsstamm_id = ?"), {Neu}), "99");
}

// The counterpart to the refusal after choosing a new chart: the same index 0 passes as long as
// Rec_ktoPlan is visible. That visibility is asserted first, since the check would otherwise test
// a different state.
TEST_F(NeuesJahrTest, TheTakeOverItemCountsAsAChartWhileTheTakeOverIsOffered)
{
    f()->Neues_Jahr_anlegen();
    ASSERT_FALSE(f()->Rec_ktoPlan->isHidden());
    f()->ComboBoxKontenplan->setCurrentIndex(0);
    ASSERT_EQ(f()->ComboBoxKontenplan->currentText(),
              QStringLiteral("Kontenplan und Schlussbestände aus Vorjahr übernehmen"));
    EXPECT_TRUE(f()->EingabenPruefen(true));
    // Looks only for the chart message, so other messages would not fail this test.
    EXPECT_FALSE(env->messages().texts.contains(
        QStringLiteral("Bitte wählen Sie im Feld Kontenplan einen gültigen Kontenplan aus.")));
}

// Moves the dates and the VAT switch of the only period and reads back what the sheet fills in. A
// calendar year leads to the year field, any other span to the two date fields: a year ending on
// 30.06.2023 proposes 01.07.2023 to 30.06.2024.
TEST_F(NeuesJahrTest, TheSheetProposesTheYearAfterTheLatestPeriod)
{
    const struct {
        const char* name;
        QDate von, bis;
        int ust;
        bool datumsfelder;
        const char* jahr;
        QDate neuVon, neuBis;
    } faelle[] = {
        {"Kalenderjahr", QDate(2023, 1, 1), QDate(2023, 12, 31), 1, false, "2024", {}, {}},
        {"Wirtschaftsjahr", QDate(2022, 7, 1), QDate(2023, 6, 30), 2, true, nullptr, QDate(2023, 7, 1),
         QDate(2024, 6, 30)},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The two cases also differ in ust_an_aus, 1 and 2, so the check box must follow the
        // stored switch and cannot pass with a fixed default.
        db().exec(QStringLiteral("update vereinsstamm set begin_wj = ?, ende_wj = ?, ust_an_aus = ? where id = ?"),
                  {fall.von.toString(Qt::ISODate), fall.bis.toString(Qt::ISODate), fall.ust, Alt});
        f()->Neues_Jahr_anlegen();
        EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);
        EXPECT_EQ(f()->EditVereinsnummer->text(), QStringLiteral("1234567"));
        EXPECT_EQ(f()->EditVereinsname->text(), QStringLiteral("Musterverein"));
        // Number and name identify the existing club, so they may be shown but not edited here.
        EXPECT_TRUE(f()->EditVereinsnummer->isReadOnly());
        EXPECT_TRUE(f()->EditVereinsname->isReadOnly());
        EXPECT_EQ(f()->CheckBox_USt->isChecked(), fall.ust == 1);
        EXPECT_EQ(f()->ComboBoxKontenplan->itemText(0),
                  QStringLiteral("Kontenplan und Schlussbestände aus Vorjahr übernehmen"));
        EXPECT_FALSE(f()->Rec_ktoPlan->isHidden());
        EXPECT_TRUE(f()->RBKtoGleich->isChecked());
        EXPECT_EQ(!f()->Rec_Wirtschaftsjahr->isHidden(), fall.datumsfelder);
        if (fall.datumsfelder) {
            EXPECT_EQ(f()->DateEdit_Wj_Beginn->date(), fall.neuVon);
            EXPECT_EQ(f()->DateEdit_Wj_Ende->date(), fall.neuBis);
        } else {
            EXPECT_EQ(f()->EditJahr->text(), QString::fromLatin1(fall.jahr));
        }
    }
}

// The same club is tried as an online and as a local one, both times without a server connection.
// Only the stored offline_online value changes between the two attempts.
TEST_F(NeuesJahrTest, WithoutTheServerOnlyALocalClubGetsItsNewYear)
{
    db().exec(QStringLiteral("update vereine set offline_online = 'online'"));
    // Takes down whatever panel is up. Only then does the null panel below show that the refused
    // call opened no sheet.
    RechteckSignalSenden(nullptr, 1.0);
    f()->Neues_Jahr_anlegen();
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Es besteht keine Verbindung zum KVR Server. Bitte prüfen Sie Ihre "
                                         "Internetverbindung und stellen Sie sicher, dass der Programmzugriff nicht "
                                         "durch eine Firewall blockiert wird.")});
    EXPECT_EQ(overlayPanel(), nullptr);

    // The command of the year management's button reaches the sheet.
    db().exec(QStringLiteral("update vereine set offline_online = 'offline'"));
    // Uses the button instead of calling the sheet directly, so the way from the year management
    // is covered as well.
    Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->click();
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);
    EXPECT_EQ(RegistrierungsModus, ModusNeuesJahrOhneServer);
}

TEST_F(NeuesJahrTest, CancellingWritesNothingAndReturnsByTheMode)
{
    const QStringList vorher = dump();
    // A new year goes back to the year management it was started from, a
    // new club to the start screen.
    const struct {
        const QString* modus;
        bool jahreVerwalten;
    } faelle[] = {{&ModusNeuesJahrOhneServer, true}, {&ModusNeuesJahrMitServer, true},
                  {&ModusNeuerVereinOhneServer, false}};
    // Sets each mode by hand and puts the VAT sheet up directly, without filling in the first
    // sheet. The mode alone can therefore decide where the cancel button leads.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.modus->toStdString());
        f()->Bildschirmbereiten_Registrierung(*fall.modus);
        RechteckSignalSenden(f()->Rect_UST_Base, 1.0);
        f()->CornerButtonAbbrechen->click();
        // The casts give both branches the same pointer type, as the conditional expression needs
        // one common type.
        EXPECT_EQ(overlayPanel(), fall.jahreVerwalten
                                      ? static_cast<QWidget*>(Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten)
                                      : static_cast<QWidget*>(Frame_Sys_Start->Rectangle_Background));
    }
    EXPECT_EQ(unterschied(vorher, dump()), "");
}

// Uses a second club because the first one does not have this chart. Its period ids are
// 2301007654321 and 2401007654321, so the constants Alt and Neu do not apply here.
TEST_F(NeuesJahrTest, TheSwitchFromSkr49ToSkr42TakesTheNewChartWithoutBalances)
{
    // A chart-30 club (SKR49) whose latest year ends after 2020.
    neuerVereinAnlegen(QStringLiteral("7654321"), QStringLiteral("Altverein"), QStringLiteral("2023"), 3);
    const qint64 alt = periodenId(QDate(2023, 1, 1), 7654321);
    const qint64 neu = periodenId(QDate(2024, 1, 1), 7654321);
    ASSERT_EQ(AktVereinsstammID, alt);
    // This balance of 300.00 must stay behind, while the DATEV entry written next has to arrive in
    // the new year.
    buchen(alt, 921, 3450, 300.00, 1);
    Form_DataCon->Schreiben_sonstige_angaben(alt, QStringLiteral("DATEV_Berater"), QString(), QStringLiteral("42"));

    // The switch is offered when the server is there.
    f()->Bildschirmbereiten_Registrierung(ModusNeuesJahrMitServer);
    EXPECT_FALSE(f()->RBKto49nach42->isHidden());
    EXPECT_FALSE(f()->CB_Info_SKR49_SKR42->isHidden());
    EXPECT_EQ(f()->RBKtoGleich->text(), QStringLiteral("SKR49 beibehalten und Schlussbestände aus Vorjahr übernehmen"));
    // An empty file is enough, since the test compares only the path that is opened and not the
    // content.
    QFile umstellung(env->dataFolder() + QStringLiteral("Hilfe/Umstellung_SKR49_SKR42.pdf"));
    ASSERT_TRUE(umstellung.open(QIODevice::WriteOnly));
    umstellung.close();
    f()->CB_Info_SKR49_SKR42->click();
    EXPECT_EQ(env->messages().opened, QStringList{env->dataFolder() + QStringLiteral("Hilfe/Umstellung_SKR49_SKR42.pdf")});

    // From here the sheets are bypassed: the input check and the write are called directly, in the
    // order the sheets need them. The check has to come first, and VorperiodenID must name the old
    // period before anything is written.
    f()->RBKto49nach42->setChecked(true);
    ASSERT_TRUE(f()->EingabenPruefen(true));
    EXPECT_EQ(VorperiodenID, alt);
    // The VAT sheet normally supplies this choice. As it is skipped, the switch is set by hand and
    // shows up as ust_an_aus = 1 in the new row.
    UStAktiv = true;
    ASSERT_TRUE(f()->TabelleSchreiben(false));
    EXPECT_EQ(AktVereinsstammID, neu);
    // The chart changes to vereinsart_id 40 with five areas. The four vorschl_pflicht values are 0
    // although VAT is on, unlike the plain take-over with VAT, which expects 2, 2, 1, 1.
    EXPECT_EQ(zeilen(QStringLiteral("select vereinsart_id, anzahl_ver_bereiche, vorschl_pflicht_i, vorschl_pflicht_v, "
                                    "vorschl_pflicht_w, vorschl_pflicht_z, ust_an_aus, server_version from vereinsstamm "
                                    "where id = ?"),
                     {neu}),
              "40, 5, 0, 0, 0, 0, 1, 1");
    // The account count belongs to the new chart, and the zero bookings below show that no opening
    // was made from the 300.00.
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from ktoplan where vereinsstamm_id = ?"), {neu}), 146);
    EXPECT_EQ(zahl(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ?"), {neu}), 0);
    EXPECT_EQ(zeilen(QStringLiteral("select inhalt from sonstige_angaben where vereinsstamm_id = ?"), {neu}), "42");

    // A chart-30 club whose latest year ended in 2020 is not offered it.
    db().exec(QStringLiteral("update vereinsstamm set vereinsart_id = 30, begin_wj = '2020-01-01', ende_wj = "
                             "'2020-12-31' where id = ?"),
              {neu});
    // The switch had turned this period into chart 40, so the update sets it back to 30. Otherwise
    // the missing offer could be due to the chart instead of the year's end in 2020.
    f()->Bildschirmbereiten_Registrierung(ModusNeuesJahrMitServer);
    EXPECT_TRUE(f()->RBKto49nach42->isHidden());
    EXPECT_EQ(f()->RBKtoGleich->text(), QStringLiteral("Kontenplan und Schlussbestände aus Vorjahr übernehmen"));
}

} // namespace
