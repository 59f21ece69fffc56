// A period restore after work done since the backup: the question names
// each kind of data that the backup lacks or holds otherwise, and "Ja"
// first keeps the club's data in a safety backup that brings them back.

#include "test_sicherung_vergleich_fixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/sql/Database.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

// The case met in use: cost centres and distributions since the backup,
// with and without a booking after them.
TEST_F(KostenRuecksicherungTest, TheQuestionNamesTheCostCentresAndDistributionsWithAndWithoutABookingSince)
{
    // Six bookings, each shared between cost centres 10 and 20, give the 12 cost rows and 6
    // distributions per centre. Lines end in \r and an empty line separates two sections, so the
    // text has to match to the character.
    const QString kostenstellen = QStringLiteral(
        "Kostenstellenplan – 2 Kostenstellen seit der Sicherung angelegt, geändert oder gelöscht:\r"
        "- 10 Jugendarbeit: entfällt\r- 20 Sommerfest: entfällt\r\r"
        "Verteilungen auf Kostenstellen – 6 Buchungen mit 12 Kostenstellenbuchungen, seit der Sicherung verteilt oder "
        "geändert:\r- 10 Jugendarbeit: 6 Verteilungen entfallen\r- 20 Sommerfest: 6 Verteilungen entfallen");
    // Both rows end in the same cost centre text. A booking entered since only puts its own
    // section in front and must not change the counts behind it.
    const struct {
        const char* name;
        bool buchungSeitdem;
        QString liste;
    } faelle[] = {
        {"nur Kostenstellenarbeit", false, kostenstellen},
        {"und eine Buchung danach", true,
         QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom 28.12.2023\r\r")
             + kostenstellen},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The backup is loaded before the work is done, so it lacks the cost centres and the
        // distributions. In the other order the two sides would agree and the question would have
        // nothing to list.
        sicherungLaden();
        kostenarbeit();
        // Booking 9 supplies the "1 Buchung vom 28.12.2023" of the second case and carries no
        // distribution, so the 6 bookings and 12 cost rows stay as they are.
        if (f.buchungSeitdem)
            buchung(9, QStringLiteral("2023-12-28"));
        // This snapshot is taken after all the work and directly before the button, so the
        // comparison below shows only what the question itself would have changed.
        const auto vorher = abbild();
        knopf(maske().CB_Buchungsperiode_laden, QMessageBox::No);
        EXPECT_EQ(frage().toStdString(), mitListe(f.liste).toStdString());
        EXPECT_EQ(abbild(), vorher);
        // The safety backup belongs to "Ja". Answering "Nein" must leave neither changed data nor
        // a new folder behind.
        EXPECT_TRUE(sicherheitskopien().isEmpty());
        // Clearing the club and laying the base data again gives the second case the same start.
        // Otherwise the cost centres of the first case would already exist when its backup is
        // taken, and would no longer count as added since.
        vereinLeeren(kVerein);
        grundstand();
    }
}

// Each kind of the period's data, changed since the backup, is named with
// its count; what the program derives again by itself is not.
TEST_F(KostenRuecksicherungTest, TheQuestionNamesEachKindOfDataThatDiffers)
{
    // The same second appears in the name of the safety backup in the test of "Ja", so rows
    // stamped with it count as written after the backup.
    const QString jetzt = QStringLiteral("2024-06-15 09:05:00");
    // Each row holds a name, the data laid down before the backup, the work done after it and the
    // expected list. An empty list means that no difference may be reported. Cost entries are
    // compared whole: a budget value going from -500 to -600 makes 2 entries, the new one dropped
    // and the old one coming back.
    const Fall faelle[] = {
        {"manuelle Kostenbuchung und Budgetwert", [] {},
         [&] {
             // The first argument is the kind of cost row, stored in buch_man_budget: 2 is a
             // manual booking, 3 a budget value. Both go to cost centre 99, which the base data
             // already hold, so the question shows one line with one of each.
             kostenzeile(2, 99, -120.0);
             kostenzeile(3, 99, -500.0);
         },
         QStringLiteral("Manuelle Kostenbuchungen und Budgetwerte – 2 Einträge seit der Sicherung erfasst, geändert "
                        "oder gelöscht:\r- 99 Abschreibungen und Abgänge: 1 manuelle Buchung, 1 "
                        "Budgetwert entfallen")},
        {"Budgetwert geändert", [&] { kostenzeile(3, 99, -500.0); },
         [&] { db().exec(QStringLiteral("update kstbuchungen set wert_budget = -600 where buch_man_budget = 3")); },
         QStringLiteral("Manuelle Kostenbuchungen und Budgetwerte – 2 Einträge seit der Sicherung erfasst, geändert "
                        "oder gelöscht:\r- 99 Abschreibungen und Abgänge: 1 Budgetwert entfällt; 1 "
                        "Budgetwert kommt zurück")},
        {"Kostenstelle umbenannt", [&] { kostenstelle(10, QStringLiteral("Jugend")); },
         [&] { db().exec(QStringLiteral("update kstplan set kstbezeichnung = 'Jugendarbeit' where kstnummer = 10")); },
         QStringLiteral("Kostenstellenplan – 1 Kostenstelle seit der Sicherung angelegt, geändert oder gelöscht:\r"
                        "- 10 Jugendarbeit: zurückgesetzt auf „Jugend“")},
        {"Kostenstelle gelöscht", [&] { kostenstelle(30, QStringLiteral("Altbau")); },
         [&] { db().exec(QStringLiteral("delete from kstplan where kstnummer = 30")); },
         QStringLiteral("Kostenstellenplan – 1 Kostenstelle seit der Sicherung angelegt, geändert oder gelöscht:\r"
                        "- 30 Altbau: kommt zurück")},
        {"Verteilung geändert und entfernt",
         [&] {
             // Here the distributions belong to the backup, so taking them away afterwards has to
             // read as coming back and not as dropped.
             kostenarbeit();
         },
         [&] {
             // Booking 1 moves from 10 and 20 to 20 alone at 100 percent. Its share on 10
             // therefore comes back, while the one on 20 still exists with another percentage and
             // is set back.
             db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 100, kst2_id = null, kst2proz = "
                                      "null where id = ?"),
                       {kst(20), buchungId(1)});
             // Booking 2 loses both shares, so 10 and 20 each get one back. With booking 1 that
             // makes 2 coming back on centre 10, and 1 set back plus 1 coming back on centre 20.
             db().exec(QStringLiteral("update buchungen set kst1_id = null, kst1proz = null, kst2_id = null, kst2proz "
                                      "= null where id = ?"),
                       {buchungId(2)});
         },
         QStringLiteral("Verteilungen auf Kostenstellen – 2 Buchungen mit 4 Kostenstellenbuchungen, seit der "
                        "Sicherung verteilt oder geändert:\r- 10 Jugendarbeit: 2 Verteilungen kommen zurück\r"
                        "- 20 Sommerfest: 1 Verteilung zurückgesetzt, 1 kommt zurück")},
        {"Buchung geändert und gelöscht", [] {},
         [&] {
             // Changed in place, under the same id: booking 3 is on both sides with different
             // amounts and is therefore set back. It is listed by its date, 15.03.2023, without
             // the amounts.
             db().exec(QStringLiteral("update buchungen set betrag_eingabe = -999 where id = ?"), {buchungId(3)});
             // Deleting a booking only marks the row. The comparison has to read geloescht = 1 as
             // gone, or booking 7 would look changed instead of coming back.
             db().exec(QStringLiteral("update buchungen set geloescht = 1 where id = ?"), {buchungId(7)});
         },
         QStringLiteral("Zurückgesetzt – 1 Buchung, seit der Sicherung geändert, je Finanzkonto:\r"
                        "- 1801 Bank: 1 Buchung vom 15.03.2023\r\r"
                        "Kommen zurück – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom 15.07.2023")},
        {"Anlage angelegt", [] {},
         [&] {
             anlage(7, QStringLiteral("Beamer"));
             // The depreciation of a new asset is covered by the asset's own line. The count stays
             // at 1 asset and no separate entry for its booking may appear.
             anlagenbuchung(7, QStringLiteral("2023-12-31"), -40.0, jetzt);
         },
         QStringLiteral("Anlagen – 1 Anlage seit der Sicherung angelegt, geändert oder gelöscht:\r- 7 Beamer: entfällt")},
        {"Anlagenbuchung erfasst und Anlage ausgeschieden",
         [&] {
             anlage(7, QStringLiteral("Beamer"));
             anlage(8, QStringLiteral("Kühlschrank"));
         },
         [&] {
             // Asset 7 itself is the same on both sides and only gains a booking stamped after the
             // backup. The line therefore speaks of its asset bookings being set back, not of the
             // asset.
             anlagenbuchung(7, QStringLiteral("2023-12-31"), -40.0, jetzt);
             // Assets carry their deletion mark in geloescht_satz, not in geloescht as bookings
             // do. Asset 8 keeps its row and still has to be reported as coming back.
             db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where anlagennummer = 8"));
         },
         QStringLiteral("Anlagen – 2 Anlagen seit der Sicherung angelegt, geändert oder gelöscht:\r"
                        "- 7 Beamer: Anlagenbuchungen zurückgesetzt\r- 8 Kühlschrank: kommt zurück")},
        {"Zuwendung erfasst", [] {}, [&] { spende(kP * 1000 + 1, 100.0); },
         QStringLiteral("Zuwendungen – 1 Zuwendung seit der Sicherung erfasst, geändert oder gelöscht:\r"
                        "- 15.03.2023 Muster, Erika, 100,00 €: entfällt")},
        {"Zuwendung geändert", [&] { spende(kP * 1000 + 1, 100.0); },
         [&] {
             // The donation in the backup is only marked as deleted here, so it comes back. The
             // second one, with a new id, is dropped, although donor and date are the same; only
             // the amount tells the two lines apart.
             db().exec(QStringLiteral("update spenden set geloescht_ja_nein = 1 where id = ?"), {kP * 1000 + 1});
             spende(kP * 1000 + 2, 1500.0);
         },
         QStringLiteral("Zuwendungen – 2 Zuwendungen seit der Sicherung erfasst, geändert oder gelöscht:\r"
                        "- 15.03.2023 Muster, Erika, 1.500,00 €: entfällt\r"
                        "- 15.03.2023 Muster, Erika, 100,00 €: kommt zurück")},
        {"Kontoumsätze eingelesen und zugeordnet", [&] { umsatz(kP * 1000 + 901, QStringLiteral("offen")); },
         [&] {
             umsatz(kP * 1000 + 902, QStringLiteral("offen"));
             umsatz(kP * 1000 + 903, QStringLiteral("offen"));
             db().exec(QStringLiteral("update bankdaten set status = 'gebucht' where id = ?"), {kP * 1000 + 901});
         },
         QStringLiteral("Kontoumsätze – 3 Umsätze seit der Sicherung eingelesen, zugeordnet oder gelöscht, je "
                        "Finanzkonto:\r- 1801 Bank: 2 entfallen, 1 zurückgesetzt")},
        {"Konto und Einstellungen", [] {},
         [&] {
             konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete"));
             // This setting is a row of its own table, while the next one is a column of the
             // club's record. The question adds both into one line, hence "2 zurückgesetzt".
             db().exec(QStringLiteral("update sonstige_angaben set inhalt = '2242' where referenz = 'EL_Finanzamt'"));
             db().exec(QStringLiteral("update vereinsstamm set sp_finanzamt = 'Finanzamt Nord' where id = ?"), {kP});
         },
         QStringLiteral("Weitere Daten der Buchungsperiode:\r- Konto 4100 Miete: entfällt\r"
                        "- Einstellungen der Buchungsperiode: 2 zurückgesetzt")},
        {"nur, was das Programm selbst wieder ableitet",
         [&] {
             // The tax fields are empty in the backup and become 0 below. The pair checks that
             // null and 0 count as the same value.
             db().exec(QStringLiteral("update buchungen set mwst_prozent = null, mwst_betrag = null where id = ?"),
                       {buchungId(1)});
             anlage(7, QStringLiteral("Beamer"));
             // This creation time lies before the backup, unlike the one in the asset cases above.
             // The recalculation below replaces the row by one with a later stamp but the same
             // values.
             anlagenbuchung(7, QStringLiteral("2023-12-31"), -40.0, QStringLiteral("2024-01-02 10:00:00"));
             kostenzeile(2, 99, -120.0);
             // A generated depreciation booking that the backup holds under id 51 and the date
             // 30.06.2023. Below it gives way to booking 50 of 31.12.2023, and neither of the two
             // may be listed.
             buchung(51, QStringLiteral("2023-06-30"), {{QStringLiteral("art"), QStringLiteral("Abschreibungen")}});
         },
         [&] {
             // The values are arbitrary and differ from the backup on purpose. They touch all
             // bookings of the period at once, so comparing even one of these columns would list
             // the whole set as changed.
             db().exec(QStringLiteral("update buchungen set betrag_gesamt_linie = 1234.5, vst_steuer_wert = 3, "
                                      "kst_zuordnung_prozent = 0, aender_zeit = ? where vereinsstamm_id = ?"),
                       {jetzt, kP});
             db().exec(QStringLiteral("update buchungen set mwst_prozent = 0, mwst_betrag = 0 where id = ?"),
                       {buchungId(1)});
             // The depreciation bookings generated from the asset anew.
             db().exec(QStringLiteral("delete from buchungen where id = ?"), {buchungId(51)});
             // Both id and date differ from the deleted booking 51, so the pair cannot be matched
             // by either. It stays out of the list because of its kind, "Abschreibungen".
             buchung(50, QStringLiteral("2023-12-31"), {{QStringLiteral("art"), QStringLiteral("Abschreibungen")}});
             // The asset recalculated: the same depreciation written anew.
             db().exec(QStringLiteral("insert into anlagenbuchungen select * from anlagenbuchungen"));
             // After the copy there are two equal rows. The lower rowid is the old one and gets
             // the deletion mark, which leaves the pair a recalculation produces: one deleted row
             // and one live row with the same depreciation.
             db().exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_zeit = ? where rowid = "
                                      "(select min(rowid) from anlagenbuchungen)"),
                       {jetzt});
             // Live rows carry geloescht = 2, so this reaches only the copy. It has to run after
             // the marking above, since before it both rows would still match.
             db().exec(QStringLiteral("update anlagenbuchungen set erstell_zeit = ? where geloescht = 2"), {jetzt});
             // The cost row for centre 99 exists in the backup too. Only its columns ending in _vj
             // move, which must not make the manual booking count as changed.
             db().exec(QStringLiteral("update kstbuchungen set wert_ist_brutto_vj = 7, wert_ist_netto_vj = 7"));
             db().exec(QStringLiteral("update vereinsstamm set hilfe_An_aus = 1, server_version = 12, version_datum "
                                      "= ? where id = ?"),
                       {jetzt, kP});
             // A setting that the backup lacks altogether. Unlike EL_Finanzamt in the case above
             // it must not raise the count of settings.
             db().exec(QStringLiteral("insert into sonstige_angaben (vereinsstamm_id, referenz, beschreibung, inhalt) "
                                      "values (?, 'DO_LoeschSchutz', '', '1')"),
                       {kP});
         },
         QString()},
    };
    fragen(faelle);
}

// Work on assets, accounts and cost centres since the backup: each row says
// whether the restore drops it (added since), sets it back (changed since)
// or brings it back (deleted since); what the program's own routines wrote
// again is not listed.
TEST_F(KostenRuecksicherungTest, EachRowSaysWhetherTheRestoreDropsSetsBackOrBringsBack)
{
    // Reference data: the pooled-item classes (working class, class of
    // the year) and two versions of the class of the asset account.
    db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, sonderfunktion) "
                             "values (990, 99, 10, 9911990, 'SAMMELPOSTEN_TMP'), (993, 99, 10, 9910993, "
                             "'SAMMELPOSTEN_TMP')"));
    // The two versions cover the same accounts, 600 to 699, and differ in their validity: the
    // first ends with 2022, the second starts with 2023. Account 690 can so move from 60140001 to
    // 60140002 without any work by the user.
    db().exec(QStringLiteral("insert into kontenklassen (vereinsart_id, klassennummer, version, id, von_kto, bis_kto, "
                             "finanzkto, gueltig_ab, gueltig_bis) values (60, 140, 1, 60140001, 600, 699, 1, "
                             "'2018-01-01', '2022-12-31'), (60, 140, 2, 60140002, 600, 699, 1, '2023-01-01', "
                             "'2199-12-31')"));
    // This global has to match the vereinsart_id of the account classes inserted above, so that
    // the routine that follows up the class can find them.
    Vereinsart = 60;
    const qint64 anlagenkonto = kP * 10000 + 690;
    // The account starts with the outdated class 60140001 and eigener_plan 2, so that the routines
    // run later have something to change.
    const auto konto690 = [&] {
        zeileEinfuegen(QStringLiteral("ktoplan"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("id"), anlagenkonto},
                        {QStringLiteral("ktonummer"), 690},
                        {QStringLiteral("ktobezeichnung"), QStringLiteral("Anlagevermögen (autom.)")},
                        {QStringLiteral("kontenklassen_id"), 60140001},
                        {QStringLiteral("eigener_plan"), 2},
                        {QStringLiteral("sonderfunktion"), QStringLiteral("ANLAGENKONTO")}});
    };
    // Only the counted phrase varies between the asset cases, for example "1 Anlage". The caller
    // passes it complete, since the noun has to agree with the number.
    const auto anlagen = [](const QString& zeilen) {
        return QStringLiteral("Anlagen – %1 seit der Sicherung angelegt, geändert oder gelöscht:\r").arg(zeilen);
    };
    const QString weitere = QStringLiteral("Weitere Daten der Buchungsperiode:\r");
    const Fall faelle[] = {
        {"Anlage vor der Sicherung gebucht, seitdem nur ausgewertet",
         [&] {
             anlage(7, QStringLiteral("Laptop Jugendbüro"));
             anlagenbuchung(7, QStringLiteral("2023-11-30"), -33.31, QStringLiteral("2023-03-01 10:00:00"));
             anlagenbuchung(7, QStringLiteral("2023-12-31"), -33.27, QStringLiteral("2023-03-01 10:00:00"));
             // Both asset bookings get an addition of 1199 and a transfer of 0, so the column for
             // additions with transfers has a known result of 1199 + 0 = 1199.
             db().exec(QStringLiteral("update anlagenbuchungen set wert_zugang = 1199, wert_umbuchung = 0"));
             // A pooled item in the class of its year, as the reports left it.
             anlage(8, QStringLiteral("Stühle Saal"), 9910993);
         },
         [&] {
             // The evaluation splits the values over the areas, adds the
             // transfers in, and the ledger takes the pooled item back into
             // its working class.
             TForm_Buch_Berechnung rechnen;
             // The three calls run after the backup and write to asset bookings and assets as
             // evaluation and ledger do. None of it is work of the user, so the expected list is
             // empty.
             rechnen.AnlagenbuchungenIVWZErgaenzen();
             rechnen.AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen();
             SammelpostenKlassenZuordnen(2);
             // An empty list would also come out if the routines had done nothing. This check
             // proves that they wrote: the full depreciation of -33.31 and -33.27 went to area i,
             // and both rows received the addition of 1199.
             EXPECT_EQ(text(QStringLiteral("select group_concat(wert_afa_normal_i || '/' || wert_zugang_mit_umb) "
                                           "from anlagenbuchungen")),
                       QStringLiteral("-33.31/1199.0,-33.27/1199.0"));
             // The same proof for the pooled item: its class really moved from 9910993 to 9911990,
             // and still asset 8 may not be reported.
             EXPECT_EQ(text(QStringLiteral("select anlagenklasser_id from anlagenstammsatz where anlagennummer = 8")),
                       QStringLiteral("9911990"));
         },
         QString()},
        {"Anlage seitdem angelegt", [] {}, [&] { anlage(9, QStringLiteral("Beamer")); },
         anlagen(QStringLiteral("1 Anlage")) + QStringLiteral("- 9 Beamer: entfällt")},
        {"Anlage seitdem gelöscht", [&] { anlage(9, QStringLiteral("Beamer")); },
         [&] { db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1")); },
         anlagen(QStringLiteral("1 Anlage")) + QStringLiteral("- 9 Beamer: kommt zurück")},
        {"Anlage seitdem geändert", [&] { anlage(9, QStringLiteral("Beamer")); },
         [&] { db().exec(QStringLiteral("update anlagenstammsatz set afa_jahre = 5")); },
         anlagen(QStringLiteral("1 Anlage")) + QStringLiteral("- 9 Beamer: zurückgesetzt")},
        {"Konto nur vom Programm fortgeschrieben",
         [&] {
             konto690();
             // Status and own plan are already brought up to date before the backup. What differs
             // afterwards then stems from the follow-up of the class, the generated booking and
             // the second run.
             Form_DataCon->StatusFinanzKonto_nachtragen();
             Form_DataCon->EigenerKtoPlanNachtragen();
         },
         [&] {
             // The reference data of the year, a depreciation booking the
             // evaluation generated on the asset account, and the routines
             // that follow the bookings.
             KontenklassenIDNachtragen();
             // The generated booking gives account 690 a movement. It has to exist before the two
             // routines below run again, as they follow the bookings; being a depreciation, it is
             // not listed itself.
             buchung(50, QStringLiteral("2023-12-31"),
                     {{QStringLiteral("art"), QStringLiteral("Abschreibungen")},
                      {QStringLiteral("finkto_ktoplan_id"), anlagenkonto}});
             Form_DataCon->StatusFinanzKonto_nachtragen();
             Form_DataCon->EigenerKtoPlanNachtragen();
             // Shows that the account was really rewritten, with the class valid from 2023, the
             // status and the own plan. Without this the empty list would prove nothing.
             EXPECT_EQ(text(QStringLiteral("select kontenklassen_id || '/' || status_finkto || '/' || eigener_plan "
                                           "from ktoplan where ktonummer = 690")),
                       QStringLiteral("60140002/eröffnet/1"));
         },
         QString()},
        {"Konto umbenannt", [&] { konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete")); },
         [&] { db().exec(QStringLiteral("update ktoplan set ktobezeichnung = 'Miete Lager' where ktonummer = 4100")); },
         weitere + QStringLiteral("- Konto 4100 Miete Lager: zurückgesetzt auf „Miete“")},
        {"Konto angelegt und Konto gelöscht", [&] { konto(kP * 10000 + 4200, 4200, QStringLiteral("Porto")); },
         [&] {
             konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete"));
             // Accounts are removed outright here, without a deletion mark. Account 4200 can only
             // be recognised by being in the backup and missing from the data.
             db().exec(QStringLiteral("delete from ktoplan where ktonummer = 4200"));
         },
         weitere + QStringLiteral("- Konto 4100 Miete: entfällt\r- Konto 4200 Porto: kommt zurück")},
        {"Eigener Kontenplan vom Nutzer gesetzt",
         [&] {
             konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete"));
             // The backup holds 2 and the work since then sets 1, with nothing else changed. On
             // this account the column counts as the user's own choice, so it is named, while the
             // follow-up on account 690 is not.
             db().exec(QStringLiteral("update ktoplan set eigener_plan = 2 where ktonummer = 4100"));
         },
         [&] { db().exec(QStringLiteral("update ktoplan set eigener_plan = 1 where ktonummer = 4100")); },
         weitere + QStringLiteral("- Konto 4100 Miete: zurückgesetzt")},
        {"Kostenstellen angelegt, umbenannt und gelöscht, Verteilungen mit ihnen",
         [&] {
             kostenstelle(10, QStringLiteral("Jugendarbeit"));
             kostenstelle(20, QStringLiteral("Sommerfest"));
             verteilen(1, 10, 20);
             verteilen(2, 10, 20);
         },
         [&] {
             kostenstelle(30, QStringLiteral("Kleiderkammer"));
             // The list shows a renamed cost centre under its present name and adds the name it
             // returns to. The section on distributions uses the present name as well.
             db().exec(
                 QStringLiteral("update kstplan set kstbezeichnung = 'Jugendarbeit und Sport' where kstnummer = 10"));
             // Booking 1 swaps centre 20 for the new centre 30 and keeps its share on 10. That
             // gives one distribution coming back on 20 and one dropped on 30, and nothing for 10.
             db().exec(QStringLiteral("update buchungen set kst2_id = ? where id = ?"), {kst(30), buchungId(1)});
             // Booking 2 keeps centre 10 but with 100 percent, so that share is set back, and its
             // share on 20 comes back. Together with booking 1 this makes the 2 coming back on
             // centre 20.
             db().exec(QStringLiteral("update buchungen set kst1proz = 100, kst2_id = null, kst2proz = null where "
                                      "id = ?"),
                       {buchungId(2)});
             // The cost rows derived again, then the cost centre deleted.
             db().exec(QStringLiteral("update kstbuchungen set kst_kstplan_id = ? where kst_kstplan_id = ? and "
                                      "buchungen_id = ?"),
                       {kst(30), kst(20), buchungId(1)});
             // Of the four cost rows the one of booking 2 on centre 20 goes here, after the one of
             // booking 1 was moved to 30. The three left are the number in the heading. No booking
             // refers to centre 20 any more when it is deleted next.
             db().exec(QStringLiteral("delete from kstbuchungen where kst_kstplan_id = ?"), {kst(20)});
             db().exec(QStringLiteral("delete from kstplan where kstnummer = 20"));
         },
         QStringLiteral("Kostenstellenplan – 3 Kostenstellen seit der Sicherung angelegt, geändert oder gelöscht:\r"
                        "- 10 Jugendarbeit und Sport: zurückgesetzt auf „Jugendarbeit“\r- 20 Sommerfest: kommt zurück\r"
                        "- 30 Kleiderkammer: entfällt\r\r"
                        "Verteilungen auf Kostenstellen – 2 Buchungen mit 3 Kostenstellenbuchungen, seit der Sicherung "
                        "verteilt oder geändert:\r- 10 Jugendarbeit und Sport: 1 Verteilung zurückgesetzt\r"
                        "- 20 Sommerfest: 2 Verteilungen kommen zurück\r- 30 Kleiderkammer: 1 Verteilung entfällt")},
    };
    fragen(faelle);
}

// A booking changed since the backup, in every way the program changes
// one (a new row in place of the old one, marked deleted): the question
// counts it once, as set back, and neither as dropped nor as coming back;
// what it names by account and date, and the links that followed it, stay
// as for any booking.
TEST_F(KostenRuecksicherungTest, AChangedBookingIsSetBackNeitherDroppedNorBroughtBack)
{
    // The three times follow each other, so that cases with several steps have a clear order: um,
    // then spaeter, then zuletzt.
    const QString um = QStringLiteral("2024-06-15 09:05:00");
    const QString spaeter = QStringLiteral("2024-06-15 09:07:30");
    const QString zuletzt = QStringLiteral("2024-06-15 09:12:10");
    // The count comes in as a plain literal such as "2 Buchungen". It is read as Latin-1, so
    // umlauts belong in the second argument, which is a QString.
    const auto zurueckgesetzt = [](const char* anzahl, const QString& zeilen) {
        return QStringLiteral("Zurückgesetzt – %1, seit der Sicherung geändert, je Finanzkonto:\r")
                   .arg(QLatin1String(anzahl))
            + zeilen;
    };
    // The date is that of booking 3 in the backup. The case "Datum" moves the booking to
    // 20.03.2023 and still expects this text, because the list names what the restore brings.
    const QString maerz = zurueckgesetzt("1 Buchung", QStringLiteral("- 1801 Bank: 1 Buchung vom 15.03.2023"));
    const QVariantMap betrag{{QStringLiteral("betrag_eingabe"), -999.0}};
    // The two rows of a transfer point at each other through finkto_referenz. Both ids must
    // therefore be known before the first row is written.
    const QVariant id30 = buchungId(30);
    const QVariant id31 = buchungId(31);
    // In aendern the first number is the booking replaced and the second the row that takes its
    // place; loeschen and neu do the same in two steps. The backup knows only the old row, so the
    // comparison has to join the two, or one change would show as one booking dropped and one
    // coming back.
    const Fall faelle[] = {
        {"Betrag", [] {}, [&] { aendern(3, 9, betrag, um); }, maerz},
        {"Datum", [] {}, [&] { aendern(3, 9, {{QStringLiteral("datum"), QStringLiteral("2023-03-20")}}, um); },
         maerz},
        {"Gegenkonto", [&] { konto(kP * 10000 + 4100, 4100, QStringLiteral("Miete")); },
         [&] { aendern(3, 9, {{QStringLiteral("gegenkto_ktoplan_id"), kP * 10000 + 4100}}, um); }, maerz},
        {"Buchungstext", [] {},
         [&] { aendern(3, 9, {{QStringLiteral("bemerkung"), QStringLiteral("Brot und Milch")}}, um); }, maerz},
        {"die Uhr rückt zwischen den beiden Zeilen weiter", [] {},
         [&] {
             // The old row is marked at 09:05:00 and the new one written at 09:05:01. Old and new
             // row must still be joined, so equal times cannot be a condition.
             loeschen(3, um);
             neu(9, QStringLiteral("2024-06-15 09:05:01"), betrag, 3);
         },
         maerz},
        // The shares of several bookings rewritten in one go.
        {"Bereichsanteile mehrerer Buchungen",
         [] {},
         [&] {
             // Both changes carry the same time, which leaves two marked rows and two new ones in
             // one second. They still have to count as 2 bookings; the last date, 15.05.2023, is
             // that of booking 5.
             const QVariantMap anteile{{QStringLiteral("prozent_i"), 50.0}, {QStringLiteral("prozent_w"), 50.0}};
             aendern(2, 9, anteile, um);
             aendern(5, 10, anteile, um);
         },
         zurueckgesetzt("2 Buchungen", QStringLiteral("- 1801 Bank: 2 Buchungen, die letzte vom 15.05.2023"))},
        {"Teil einer Splittbuchung",
         [&] {
             // Bookings 2 and 3 become parts of one split booking, and only part 3 is changed
             // afterwards. Part 2 shares the reference but must not be counted.
             db().exec(QStringLiteral("update buchungen set splitt_referenz = ?, splitt_reihenfolge = 1 where id in "
                                      "(?, ?)"),
                       {kP * 1000000, buchungId(2), buchungId(3)});
         },
         [&] { aendern(3, 9, betrag, um); }, maerz},
        // The program marks both rows and writes both anew.
        {"Umbuchung mit ihrer Spiegelbuchung", [&] { mitUmbuchung(); },
         [&] {
             // 20 is replaced by 30 and 21 by 31, with opposite amounts, and each new row points
             // to the other new one. The changed references are part of the same change and add
             // nothing to the count of 2.
             loeschen(20, um);
             loeschen(21, um);
             neu(30, um, {{QStringLiteral("betrag_eingabe"), -350.0}, {QStringLiteral("finkto_referenz"), id31}}, 20);
             neu(31, um, {{QStringLiteral("betrag_eingabe"), 350.0}, {QStringLiteral("finkto_referenz"), id30}}, 21);
         },
         zurueckgesetzt("2 Buchungen", kUmbuchungZeilen)},
        {"Umbuchung wird Sachbuchung", [&] { mitUmbuchung(); },
         [&] {
             loeschen(20, um);
             loeschen(21, um);
             // Two rows are marked and only one follows, since an ordinary booking has no mirror.
             // Row 21 has no successor, yet it counts as set back with its partner and not as
             // coming back.
             neu(30, um,
                 {{QStringLiteral("gegenkto_ktoplan_id"), kAufwand},
                  {QStringLiteral("finkto_referenz"), QVariant()},
                  {QStringLiteral("art"), QStringLiteral("Sachkontenbuchung")}},
                 20);
         },
         zurueckgesetzt("2 Buchungen", kUmbuchungZeilen)},
        {"Sachbuchung wird Umbuchung", [&] { kasse(); },
         [&] {
             const QString art = QStringLiteral("Finanzkontenumbuchung");
             // The reverse case: one marked row gets two successors, both written in place of
             // booking 3. The new mirror row on the cash account is part of the change and not an
             // added booking, so each account shows one booking of 15.03.2023.
             loeschen(3, um);
             neu(30, um,
                 {{QStringLiteral("gegenkto_ktoplan_id"), kKasse},
                  {QStringLiteral("finkto_referenz"), id31},
                  {QStringLiteral("art"), art}},
                 3);
             neu(31, um,
                 {{QStringLiteral("finkto_ktoplan_id"), kKasse},
                  {QStringLiteral("gegenkto_ktoplan_id"), kBank},
                  {QStringLiteral("betrag_eingabe"), 150.0},
                  {QStringLiteral("finkto_referenz"), id30},
                  {QStringLiteral("art"), art}},
                 3);
         },
         zurueckgesetzt("2 Buchungen", QStringLiteral("- 1000 Kasse: 1 Buchung vom 15.03.2023\r"
                                                      "- 1801 Bank: 1 Buchung vom 15.03.2023"))},
        {"Änderung einer Änderung", [] {},
         [&] {
             aendern(3, 9, betrag, um);
             // The chain runs from 3 over 9 to 10. Row 9 is neither in the backup nor live here,
             // so the comparison has to follow the chain to its end and count one booking.
             aendern(9, 10, {{QStringLiteral("betrag_eingabe"), -250.0}}, spaeter);
         },
         maerz},
        {"geändert, dann gelöscht", [] {},
         [&] {
             aendern(3, 9, betrag, um);
             // The successor is deleted, so nothing live is left of booking 3. It comes back,
             // under the date it has in the backup, and is not listed as set back.
             loeschen(9, spaeter);
         },
         QStringLiteral("Kommen zurück – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom 15.03.2023")},
        {"erfasst, dann geändert", [] {},
         [&] {
             // Without a replaced booking the new row stands for itself. Row 10 follows a row the
             // backup never had, so the chain counts as one dropped booking.
             neu(9, um, {});
             aendern(9, 10, betrag, spaeter);
         },
         QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom 28.12.2023")},
        {"unverändert gespeichert", [] {}, [&] { aendern(3, 9, {}, um); }, QString()},
        {"nur die Kostenstellen", [&] { kostenarbeit(); },
         [&] {
             // Booking 3 goes from centres 10 and 20 to 20 alone. Although a new row replaced the
             // old one, only the distributions are named, because nothing else in the booking
             // differs.
             aendern(3, 9,
                     {{QStringLiteral("kst1_id"), kst(20)},
                      {QStringLiteral("kst1proz"), 100.0},
                      {QStringLiteral("kst2_id"), QVariant()},
                      {QStringLiteral("kst2proz"), QVariant()}},
                     um);
         },
         QStringLiteral("Verteilungen auf Kostenstellen – 1 Buchung, seit der Sicherung verteilt oder geändert:\r"
                        "- 10 Jugendarbeit: 1 Verteilung kommt zurück\r- 20 Sommerfest: 1 Verteilung zurückgesetzt")},
        // Bank line and donation follow the new row; the bank screen writes
        // the new document number into the line.
        {"mit Kontoumsatz und Zuwendung",
         [&] {
             // The bank line refers to booking 3 twice, by its id and by its document number. Both
             // change below, so both have to be recognised as following the booking.
             zeileEinfuegen(QStringLiteral("bankdaten"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                          {QStringLiteral("id"), kP * 1000 + 901},
                                                          {QStringLiteral("fin_kto_id"), kBank},
                                                          {QStringLiteral("status"), QStringLiteral("verbucht")},
                                                          {QStringLiteral("buchungen_id"), buchungId(3)},
                                                          {QStringLiteral("belegnummer"), 3}});
             spende(kP * 1000 + 1, 150.0);
             db().exec(QStringLiteral("update spenden set buchungen_id = ?"), {buchungId(3)});
         },
         [&] {
             aendern(3, 9, {{QStringLiteral("betrag_eingabe"), -999.0}, {QStringLiteral("belegnummer"), 33}}, um);
             // Bank line and donation now point to row 9, which stands for booking 3. Had the
             // links been compared as plain ids, sections for "Kontoumsätze" and "Zuwendungen"
             // would appear beside the one changed booking.
             db().exec(QStringLiteral("update bankdaten set buchungen_id = ?, belegnummer = 33"), {buchungId(9)});
             db().exec(QStringLiteral("update spenden set buchungen_id = ?"), {buchungId(9)});
         },
         maerz},
        // The case met in use: one booking added, one deleted, one changed;
        // and two of each.
        {"eine erfasst, eine gelöscht, eine geändert", [] {},
         [&] {
             neu(9, um, {});
             loeschen(7, spaeter);
             // Three independent events at three times. Row 10 belongs to booking 3, while row 9
             // and the deleted booking 7 have nothing to do with each other and may not be joined
             // into a change. The sections come in a fixed order: dropped, set back, coming back.
             aendern(3, 10, betrag, zuletzt);
         },
         QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom 28.12.2023\r\r") + maerz
             + QStringLiteral("\r\rKommen zurück – 1 Buchung, je Finanzkonto:\r- 1801 Bank: 1 Buchung vom "
                              "15.07.2023")},
        {"zwei erfasst, zwei gelöscht, zwei geändert", [] {},
         [&] {
             neu(9, um, {});
             // Entered after row 9 but dated earlier, 30.11. against 28.12.2023. "Die letzte"
             // therefore means the latest booking date and not the latest entry.
             neu(10, QStringLiteral("2024-06-15 09:06:00"), {{QStringLiteral("datum"), QStringLiteral("2023-11-30")}});
             loeschen(7, spaeter);
             loeschen(8, QStringLiteral("2024-06-15 09:08:00"));
             aendern(3, 11, betrag, zuletzt);
             // 3 becomes 11 and 4 becomes 12 with the same new amount, so the amount cannot tell
             // which new row belongs to which old one. The last date is 15.04.2023, that of
             // booking 4.
             aendern(4, 12, betrag, QStringLiteral("2024-06-15 09:13:00"));
         },
         QStringLiteral("Entfallen – 2 Buchungen, je Finanzkonto:\r- 1801 Bank: 2 Buchungen, die letzte vom "
                        "28.12.2023\r\r")
             + zurueckgesetzt("2 Buchungen", QStringLiteral("- 1801 Bank: 2 Buchungen, die letzte vom 15.04.2023"))
             + QStringLiteral("\r\rKommen zurück – 2 Buchungen, je Finanzkonto:\r- 1801 Bank: 2 Buchungen, die "
                              "letzte vom 15.08.2023")},
        // A backup written after the change, the data here from before it
        // (as after a restore, before its safety backup is loaded back).
        {"Sicherung nach der Änderung", [&] { aendern(3, 9, betrag, um); },
         [&] {
             // Turns the sides round: the backup holds row 3 as deleted and row 9 as live.
             // Removing 9 and making 3 live again, with its deletion data cleared, gives the state
             // before the change. The link between the rows is then found only in the backup, and
             // the result must still be one booking set back.
             db().exec(QStringLiteral("delete from buchungen where id = ?"), {buchungId(9)});
             db().exec(QStringLiteral("update buchungen set geloescht = 2, loesch_zeit = null, loesch_user = null "
                                      "where id = ?"),
                       {buchungId(3)});
         },
         maerz},
    };
    fragen(faelle);
}

// "Ja" keeps the club's data in a new safety backup first; restored, it
// brings the cost centres, the distributions and the twelve cost rows back.
TEST_F(KostenRuecksicherungTest, YesKeepsTheDataInASafetyBackupThatBringsThemBack)
{
    sicherungLaden();
    // The state that the backup holds. It is the measure for each restore from it below, while
    // vorher is the measure for the safety backup.
    const auto gesichert = abbild();
    kostenarbeit();
    buchung(9, QStringLiteral("2023-12-28"));
    const auto vorher = abbild();

    knopf(maske().CB_Buchungsperiode_laden, QMessageBox::Yes);
    // The name consists of the club number, a fixed middle part and the time down to the second.
    // The exact path can be expected because the time is the test's fixed one.
    const QString kopie = Datenpfad + QStringLiteral("Backup/4711_vor_Ruecksicherung_2024_06_15_09_05_00");
    EXPECT_EQ(sicherheitskopien(), QStringList{kopie});
    EXPECT_EQ(env->messages().texts.last(), SicherungMeldung::erfolgreich() + SicherungMeldung::vorherGesichert(kopie));
    // The tag marks a restore that went through; the test of the failing safety backup checks that
    // it is not set.
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
    EXPECT_EQ(abbild(), gesichert);
    // Only cost centre 99 of the base data is left and no cost row. The restore removed what was
    // added since, and did not merely overwrite what both sides have.
    EXPECT_EQ(text(QStringLiteral("select group_concat(kstnummer) from kstplan")), QStringLiteral("99"));
    EXPECT_EQ(text(QStringLiteral("select count(*) from kstbuchungen")), QStringLiteral("0"));

    // The safety backup is one of the club's own, the key of the club reads
    // it; its question names what it brings back as coming back.
    laden(kopie, passwort());
    // Answered with "Nein" first, so that the text can be checked while the data still are those
    // of the first backup.
    knopf(maske().CB_Buchungsperiode_laden, QMessageBox::No);
    EXPECT_EQ(frage().toStdString(), mitListe(kostenarbeitKommtZurueck(QStringLiteral("1801 Bank"))).toStdString());
    EXPECT_EQ(abbild(), gesichert);
    // Called directly, without the button, so neither a question nor another safety backup comes
    // in between. The count of folders further down relies on that.
    ASSERT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP), 1, 1));
    EXPECT_EQ(abbild(), vorher);
    // The inner query sorts the numbers first, since group_concat over the bare table promises no
    // order.
    EXPECT_EQ(text(QStringLiteral("select group_concat(kstnummer) from (select kstnummer from kstplan order by 1)")),
              QStringLiteral("10,20,99"));
    // Six bookings on two cost centres each make 12 rows. The kind 1 leaves out manual bookings
    // and budget values, which are stored as 2 and 3.
    EXPECT_EQ(text(QStringLiteral("select count(*) from kstbuchungen where buch_man_budget = 1")), QStringLiteral("12"));

    // A second restore in the same second keeps the first safety backup.
    SicherungsZeilen = BackupLines::fromLines(klartextZeilen(datei(QStringLiteral("klar"))));
    // The lines of the first backup had to be set again, as the safety backup took their place.
    // The test's time has not moved on, so the folder name is already taken and the new one gets
    // "_2".
    knopf(maske().CB_Buchungsperiode_laden, QMessageBox::Yes);
    EXPECT_EQ(sicherheitskopien(), (QStringList{kopie, kopie + QStringLiteral("_2")}));
    EXPECT_EQ(abbild(), gesichert);
    // The first folder is read once more after the second was written. Getting the state vorher
    // back proves that it was not overwritten.
    laden(kopie, passwort());
    ASSERT_TRUE(maske().DatenZuruecksichern(QStringLiteral("4711"), QString::number(kP), 1, 1));
    EXPECT_EQ(abbild(), vorher);
}

// Without the safety backup nothing is replaced, for the period and for the
// donors alike, and the loaded backup stays for another try.
TEST_F(KostenRuecksicherungTest, AFailingSafetyBackupRestoresNothing)
{
    const QString ordner = Datenpfad + QStringLiteral("Backup");
    // Both buttons take the same path to the safety backup, so they are held to the same rules: no
    // replaced data, the reason in the message and a second try that works.
    for (TCornerButton* k : {maske().CB_Buchungsperiode_laden, maske().CB_Spender_laden}) {
        SCOPED_TRACE(k->objectName().toStdString());
        sicherungLaden();
        kostenarbeit();
        // Gives the donors a difference from the backup too, since the work on cost centres does
        // not touch them.
        db().exec(QStringLiteral("update spender set nachname = 'Mustermann'"));
        // A file where the folder should be.
        QDir(ordner).removeRecursively();
        // Removes a plain file of that name, which the recursive removal of a folder does not
        // cover. After both calls the path is free.
        QFile::remove(ordner);
        {
            // Opening for writing creates the empty file, and the block closes it again before the
            // button is pressed. As long as it lies there, no folder of that name can be created.
            QFile f(ordner);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        const auto vorher = abbild();
        knopf(k, QMessageBox::Yes);
        // One question has been asked and "Ja" was the answer, so the failure comes from the
        // safety backup and not from a declined question.
        ASSERT_EQ(env->messages().questions.size(), 1u);
        EXPECT_EQ(env->messages().texts.last(),
                  SicherungMeldung::vorherNichtGesichert(
                      QStringLiteral("Der Ordner \"%1\" konnte nicht angelegt werden.").arg(ordner)));
        EXPECT_EQ(abbild(), vorher);
        EXPECT_NE(Form_DataCon->Rec_SubRoutinen.tag(), 1901);
        // The lines loaded earlier must survive the failure, because the second press below
        // restores from them without loading anything again.
        EXPECT_TRUE(SicherungsZeilen);
        // The connection has to be left as it was found. A transaction still open or foreign keys
        // switched off would carry over into the next attempt.
        EXPECT_TRUE(db().foreignKeysOn());
        EXPECT_EQ(db().transactionDepth(), 0);

        // With the folder back the same answer restores.
        QFile::remove(ordner);
        // Only the file in the way is gone; the folder is created during this run, as the single
        // safety backup found in it shows.
        knopf(k, QMessageBox::Yes);
        // Only the beginning is compared, because the path of the safety backup follows the
        // success text.
        EXPECT_TRUE(env->messages().texts.last().startsWith(SicherungMeldung::erfolgreich()));
        EXPECT_EQ(sicherheitskopien().size(), 1);
        // Removing the folder and laying the base data again lets the second button start like the
        // first. A folder left over would bring its safety backup into the count.
        QDir(ordner).removeRecursively();
        vereinLeeren(kVerein);
        grundstand();
    }
}
