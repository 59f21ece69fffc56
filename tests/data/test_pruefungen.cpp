/*
 * Checks the lookups and input checks of Form_DataCon for tax keys, accounts, cost centres and
 * assets. Tests insert the rows they need, call a member, and compare the returned id, text or
 * flag, the raised error caught by fehlerVon, and the messages collected in env->messages(). The
 * answers also depend on globals such as BeginnWJ, Vereinsart and AktFinanzkontoID, which some
 * tests read or set before calling. Messages pile up until a test clears them, so counts and lists
 * cover everything since the last clearing.
 */
#include "PeriodenFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using perioden_fixture::fehlerVon;

// CheckKontonummer and CheckKtoExistiertundEroeffnet share this text. It also covers accounts that
// exist but are blocked or closed to manual booking, so it does not tell which of these reasons
// applied.
const QString kKontoFehlt = QStringLiteral("Diese Kontonummer existiert nicht oder kann nicht manuell bebucht werden.");

// Adds asset rows and asset bookings to what the period fixture offers, and a short way to read
// the messages shown.
class PruefungenTest : public PeriodenTest {
protected:
    // Returns the list by value, so clearing has to be done on env->messages() itself.
    QStringList meldungen() const { return env->messages().messagesShown; }

    // Inserts an asset that is not deleted and returns its id, which GetAnlagenID derives from the
    // asset number and the period. The value 2 for abgang means still present, 1 means disposed. A
    // class or text passed as an empty QVariant is stored as null, which several tests rely on.
    qint64 anlageAnlegen(qint64 periode, qint64 nummer, QVariant klasse = QVariant(), int abgang = 2,
                         QVariant text1 = QStringLiteral("Laptop"), QVariant text2 = QStringLiteral("Geschäftsstelle"))
    {
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, periode);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, bezeichnung2, abgang_ja_nein, geloescht_satz) "
                                 "values (?, ?, ?, ?, ?, ?, ?, 2)"),
                  {periode, id, nummer, klasse, text1, text2, abgang});
        return id;
    }

    // Books on an asset, in kPeriode whatever period the asset belongs to. As with the asset row,
    // 2 in geloescht means the booking counts and 1 means it is deleted.
    void anlagenbuchung(qint64 anlage, const QString& art, double wertBeginn, int geloescht = 2)
    {
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                                 "wert_wj_begin, geloescht) values (?, ?, ?, ?, ?)"),
                  {kPeriode, anlage, art, wertBeginn, geloescht});
    }
};

} // namespace

// What each lookup and check does when the row it looks for is missing:
// a lookup raises its text, a check shows its message and answers -1 or
// false, and the few silent ones answer without a word.
TEST_F(PruefungenTest, EveryMemberTellsAMissingRowItsOwnWay)
{
    enum class Art { Fehler, Meldung, Still };
    struct Fall {
        const char* name;
        // The result is wrapped in a QVariant so that members answering with an id, a flag or a
        // text fit into one table. The call itself runs later, inside the loop, where its error
        // can be caught.
        std::function<QVariant()> aufruf;
        Art art;
        QString text;     // error or message
        QVariant antwort; // result of a check or silent member
    };
    auto dc = [] { return Form_DataCon; };
    const QDate tag(2024, 1, 1);
    // No row is inserted before these calls, so the ids and numbers used here have nothing to
    // match. The number 500 is picked for the account class checks because it lies in no account
    // class, unlike 1000 and 4000, which are used further down.
    const Fall faelle[] = {
        {"GetMWSTSchluessel", [&] { return QVariant(dc()->GetMWSTSchluessel(1)); }, Art::Fehler,
         QStringLiteral("Mehrwertschlüssel ID ist ungültig"), {}},
        {"GetEUEReuer_num_lang", [&] { return QVariant(dc()->GetEUEReuer_num_lang(1)); }, Art::Fehler,
         QStringLiteral("EÜR ID ist ungültig"), {}},
        {"GetMWSTKennz", [&] { return QVariant(dc()->GetMWSTKennz(1, QStringLiteral("2024-01-01"))); }, Art::Fehler,
         QStringLiteral("Mehrwertkennzahl ID ist ungültig"), {}},
        {"GetMWSTBezeichnung", [&] { return QVariant(dc()->GetMWSTBezeichnung(1)); }, Art::Fehler,
         QStringLiteral("USt ID nicht gültig"), {}},
        {"GetEUERbezeichnung", [&] { return QVariant(dc()->GetEUERbezeichnung(1)); }, Art::Fehler,
         QStringLiteral("EÜR ID nicht gültig"), {}},
        {"GetMWSTKennzahlBezeichnung", [&] { return QVariant(dc()->GetMWSTKennzahlBezeichnung(1)); }, Art::Fehler,
         QStringLiteral("USt Kennzahl ist nicht gültig"), {}},
        {"GetKtoBezeichnung", [&] { return QVariant(dc()->GetKtoBezeichnung(1)); }, Art::Fehler,
         QStringLiteral("Konten ID nicht gültig"), {}},
        {"GetKtoNummer", [&] { return QVariant(dc()->GetKtoNummer(1)); }, Art::Fehler,
         QStringLiteral("Kontonummer nicht gefunden, bitte Eingabe wiederholen"), {}},
        {"GetEroeffnungsKto", [&] { return QVariant(dc()->GetEroeffnungsKto()); }, Art::Fehler,
         QStringLiteral("Eröffnungskonto nicht gefunden, bitte Eingabe wiederholen"), {}},
        {"GetUStManuellkonto", [&] { return QVariant(dc()->GetUStManuellkonto()); }, Art::Fehler,
         QStringLiteral("USt Manuell Konto nicht gefunden, bitte Eingabe wiederholen"), {}},
        {"GetSonderkontoUeberSonderfunktionsbezeichnung",
         [&] { return QVariant(dc()->GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENKONTO"))); },
         Art::Fehler, QStringLiteral("Sonderfunktionskonto nicht gefunden, bitte Eingabe wiederholen"), {}},
        {"GetSonderkontoUeberSonderfunktionsAfaKonten",
         [&] {
             return QVariant(dc()->GetSonderkontoUeberSonderfunktionsAfaKonten(QStringLiteral("ANL_AFA_N_BEWEGLICH"),
                                                                               QStringLiteral("I")));
         },
         Art::Fehler, QStringLiteral("Afa Konto nicht gefunden"), {}},
        {"GetKstbezeichnung", [&] { return QVariant(dc()->GetKstbezeichnung(1)); }, Art::Fehler,
         QStringLiteral("KSt ID nicht gültig"), {}},
        {"GetKstNum", [&] { return QVariant(dc()->GetKstNum(1)); }, Art::Fehler, QStringLiteral("KSt ID nicht gültig"),
         {}},
        {"GetAnlageklasse", [&] { return QVariant(dc()->GetAnlageklasse(1)); }, Art::Fehler,
         QStringLiteral("Anlageklassen ID nicht gültig"), {}},
        {"GetAnlageKlassenbezeichnungbezeichnung",
         [&] { return QVariant(dc()->GetAnlageKlassenbezeichnungbezeichnung(1)); }, Art::Fehler,
         QStringLiteral("Anlageklassen ID nicht gültig"), {}},
        {"GetAnlagenNummer", [&] { return QVariant(dc()->GetAnlagenNummer(1)); }, Art::Fehler,
         QStringLiteral("Anlage ID nicht gültig"), {}},
        {"GetAnlagenklasseAusAnlage", [&] { return QVariant(dc()->GetAnlagenklasseAusAnlage(1)); }, Art::Fehler,
         QStringLiteral("Anlage ID nicht gültig"), {}},
        {"GetAnlagenBezeichnung", [&] { return QVariant(dc()->GetAnlagenBezeichnung(1)); }, Art::Fehler,
         QStringLiteral("Anlage ID nicht gültig"), {}},

        {"CheckUstSchluessel", [&] { return QVariant(dc()->CheckUstSchluessel(19, tag, true)); }, Art::Meldung,
         QStringLiteral("Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder "
                        "wählen Sie einen Umsatzsteuerschlüssel über die Lupe hinter dem Eingabefeld aus."),
         -1},
        {"CheckEURSchluessel", [&] { return QVariant(dc()->CheckEURSchluessel(2300, false)); }, Art::Meldung,
         QStringLiteral("Der eingegebene EÜR Schlüssel ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen "
                        "Sie einen EÜR Schlüssel über die Lupe hinter dem Eingabefeld aus."),
         -1},
        {"CheckMWSTKZ", [&] { return QVariant(dc()->CheckMWSTKZ(81, tag)); }, Art::Meldung,
         QStringLiteral("Die eingegebene Kennzahl ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen Sie "
                        "eine andere Umsatzsteuerkennzahl über die Lupe hinter dem Eingabefeld aus."),
         -1},
        {"CheckKontonummer", [&] { return QVariant(dc()->CheckKontonummer(4711, true)); }, Art::Meldung, kKontoFehlt,
         -1},
        {"CheckSachKtoExistiert", [&] { return QVariant(dc()->CheckSachKtoExistiert(4711)); }, Art::Meldung,
         QStringLiteral("Diese Sachkontonummer existiert nicht oder kann nicht manuell bebucht werden."), false},
        {"CheckObFinanzkonto", [&] { return QVariant(dc()->CheckObFinanzkonto(500)); }, Art::Meldung,
         QStringLiteral("Prüfung ob Finanzkonto bei Konto fehlgeschlagen"), false},
        {"CheckKst", [&] { return QVariant(dc()->CheckKst(10)); }, Art::Meldung,
         QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die Kostenstelle auch über die Lupe "
                        "im Feld Kostenstelle auswählen."),
         -1},
        {"CheckAnlageKlasse", [&] { return QVariant(dc()->CheckAnlageKlasse(400)); }, Art::Meldung,
         QStringLiteral("Die eingegebene Anlagenklasse existiert nicht. Sie können die Anlagenklasse auch über die "
                        "Lupe im Feld Anlagenklasse auswählen."),
         -1},
        {"CheckAnlage", [&] { return QVariant(dc()->CheckAnlage(100000)); }, Art::Meldung,
         QStringLiteral("Die eingegebene Anlage existiert in der aktuellen Buchungsperiode nicht. Sie können die "
                        "Anlage auch über die Lupe im Eingabefeld auswählen."),
         -1},
        {"CheckKtoExistiertundEroeffnet", [&] { return QVariant(dc()->CheckKtoExistiertundEroeffnet(4711)); },
         Art::Meldung, kKontoFehlt, false},

        {"CheckUstSchluessel ohne Meldung", [&] { return QVariant(dc()->CheckUstSchluessel(19, tag, false)); },
         Art::Still, {}, -1},
        {"GetKtoPlanSonderfunktion", [&] { return QVariant(dc()->GetKtoPlanSonderfunktion(1)); }, Art::Still, {},
         QString()},
        {"GetIVWZAenderbar", [&] { return QVariant(dc()->GetIVWZAenderbar(500)); }, Art::Still, {}, 0},
        {"CheckAfaAufAnlageklasseZulaessig", [&] { return QVariant(dc()->CheckAfaAufAnlageklasseZulaessig(1)); },
         Art::Still, {}, false},
        {"CheckSonderAfaAufAnlageklasseZulaessig",
         [&] { return QVariant(dc()->CheckSonderAfaAufAnlageklasseZulaessig(1)); }, Art::Still, {}, false},
        {"CheckAbgangZulaessig", [&] { return QVariant(dc()->CheckAbgangZulaessig(1, 1)); }, Art::Still, {}, true},
    };

    // Each case starts with an empty message list, otherwise the message of one check would be
    // counted against the next.
    for (const Fall& f : faelle) {
        env->messages().messagesShown.clear();
        // If the call raises, the assignment does not take place and the result stays invalid.
        // That is why the error cases do not compare it.
        QVariant ergebnis;
        const QString fehler = fehlerVon([&] { ergebnis = f.aufruf(); });
        switch (f.art) {
        case Art::Fehler:
            EXPECT_EQ(fehler, f.text) << f.name;
            // A raising lookup must not show a message as well, or the user would be told twice.
            EXPECT_TRUE(meldungen().isEmpty()) << f.name;
            break;
        case Art::Meldung:
            EXPECT_TRUE(fehler.isEmpty()) << f.name << ": " << fehler.toStdString();
            // QVariant compares numbers by value, so the plain -1 in the table matches whatever
            // integer width the check returns.
            EXPECT_EQ(ergebnis, f.antwort) << f.name;
            // Comparing the whole list also proves that the message came once and that no other
            // was shown.
            EXPECT_EQ(meldungen(), QStringList{f.text}) << f.name;
            break;
        case Art::Still:
            EXPECT_TRUE(fehler.isEmpty()) << f.name << ": " << fehler.toStdString();
            EXPECT_EQ(ergebnis, f.antwort) << f.name;
            EXPECT_TRUE(meldungen().isEmpty()) << f.name;
            break;
        }
    }
}

TEST_F(PruefungenTest, ReferenceRowsAreValidFromAndOnThePeriodsFirstDay)
{
    // The key 19 has two versions that meet at the turn of the year, row 1 ending on 2023-12-31
    // and row 2 starting on 2024-01-01. Row 3 ends exactly on the first day of the period, and row
    // 4 belongs to chart type 20, while the others belong to 10.
    db().execScript(QStringLiteral(
        "insert into mwstschluessel (id, vereinsart_id, schluessel, bezeichnung, gueltig_ab, gueltig_bis) values "
        "(1, 10, 19, 'USt 19 % alt', '2020-01-01', '2023-12-31'),"
        "(2, 10, 19, 'USt 19 %', '2024-01-01', '2199-12-31'),"
        "(3, 10, 7, 'USt 7 % bis Periodenbeginn', '2007-01-01', '2024-01-01'),"
        "(4, 20, 16, 'andere Kontenart', '2007-01-01', '2199-12-31');"
        "insert into euerschluessel (id, langnr, bezeichnung, art, auswbar_nichtauswbar_uebertrag_summe_detail, "
        "steuabz_steunabz_sonderb_entneinl, gueltig_ab, gueltig_bis) values "
        "(10, 1100, 'Erlöse', 'ER', 1, 1, '2024-01-01', '2024-12-31'),"
        "(11, 1200, 'Erlöse alt', 'ER', 1, 1, '2023-01-01', '2023-12-31');"
        "insert into mwstkennzahlen (id, kennzahl, bezeichnung, gueltig_ab, gueltig_bis) values "
        "(20, 81, 'Umsätze 19 %', '2024-01-01', '2024-12-31');"
        "insert into anlagenklassen (id, klassennummer, klasse_bezeichnung1, klasse_bezeichnung2, anzeigen_ja_nein, "
        "gueltig_ab, gueltig_bis) values (9910400, 400, 'Kraftfahrzeuge', 'Bewegliche Wirtschaftsgüter', 1, "
        "'2024-01-01', '2199-12-31')"));
    const QDate beginn = BeginnWJ;
    // All the validity limits above are laid around this day, so the rest would prove nothing with
    // another period start.
    ASSERT_EQ(beginn, QDate(2024, 1, 1));

    // Both ends of a validity belong to it: row 2 is found on the day it starts and row 3 on the
    // day it ends. One day before the period starts, the key 19 leads to row 1 instead.
    EXPECT_EQ(Form_DataCon->CheckUstSchluessel(19, beginn, true), 2);
    EXPECT_EQ(Form_DataCon->CheckUstSchluessel(7, beginn, true), 3);
    EXPECT_EQ(Form_DataCon->CheckUstSchluessel(19, QDate(2023, 12, 31), true), 1);
    EXPECT_TRUE(meldungen().isEmpty());
    // 2024-01-02 is one day past the end of row 3. The last argument switches the message off, so
    // the refusals here leave the list empty.
    EXPECT_EQ(Form_DataCon->CheckUstSchluessel(7, beginn.addDays(1), false), -1);
    EXPECT_EQ(Form_DataCon->CheckUstSchluessel(16, beginn, false), -1) << "key of another chart type";
    EXPECT_TRUE(meldungen().isEmpty());

    // This lookup takes no date. It accepts row 2, which starts on the first day of the period,
    // and row 3, which ends on it, but refuses row 1, which ended the day before, so that first
    // day is what it measures by.
    EXPECT_EQ(Form_DataCon->GetMWSTSchluessel(2), 19);
    EXPECT_EQ(Form_DataCon->GetMWSTSchluessel(3), 7);
    EXPECT_EQ(perioden_fixture::fehlerVon([] { Form_DataCon->GetMWSTSchluessel(1); }),
              QStringLiteral("Mehrwertschlüssel ID ist ungültig"));
    EXPECT_EQ(Form_DataCon->GetMWSTBezeichnung(1), QStringLiteral("USt 19 % alt")) << "no validity asked";
    EXPECT_EQ(Form_DataCon->GetEUEReuer_num_lang(10), 1100);
    // Row 11 ended with 2023, so its id is refused although the row exists.
    EXPECT_FALSE(perioden_fixture::fehlerVon([] { Form_DataCon->GetEUEReuer_num_lang(11); }).isEmpty());
    EXPECT_EQ(Form_DataCon->CheckEURSchluessel(1100, false), 10);
    EXPECT_EQ(Form_DataCon->CheckMWSTKZ(81, beginn), 20);
    EXPECT_EQ(Form_DataCon->GetMWSTKennz(20, QStringLiteral("2024-01-01")), 81);
    EXPECT_EQ(Form_DataCon->CheckAnlageKlasse(400), 9910400);
    // No account is created in this test, so the answer comes from the account class that the
    // number falls into.
    EXPECT_TRUE(Form_DataCon->CheckObFinanzkonto(1000));
    // A number in a class of another kind is a plain no without a message. The message is kept for
    // numbers that lie in no class.
    EXPECT_FALSE(Form_DataCon->CheckObFinanzkonto(4000));
    EXPECT_EQ(env->messages().messagesShown.size(), 0);
}

TEST_F(PruefungenTest, AccountNumberChecksHonourBlockingAndManualBooking)
{
    const qint64 frei = kontoAnlegen(4000);
    // The third argument of kontoAnlegen is the block, 1 for blocked and 2 for free. The fourth is
    // manual booking, 1 for allowed and 2 for not allowed.
    const qint64 automatisch = kontoAnlegen(4010, QString(), 2, 2);
    kontoAnlegen(4020, QString(), 1, 1);  // blocked
    const qint64 kasse = kontoAnlegen(1000);

    // The second argument asks whether the account must also be open to manual booking. With false
    // the account 4010 is found, with true it is refused.
    EXPECT_EQ(Form_DataCon->CheckKontonummer(4000, true), frei);
    EXPECT_EQ(Form_DataCon->CheckKontonummer(4010, false), automatisch);
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(Form_DataCon->CheckKontonummer(4010, true), -1);
    // A block counts even when manual booking is not asked for.
    EXPECT_EQ(Form_DataCon->CheckKontonummer(4020, false), -1);
    EXPECT_EQ(meldungen(), (QStringList{kKontoFehlt, kKontoFehlt}));

    env->messages().messagesShown.clear();
    EXPECT_TRUE(Form_DataCon->CheckSachKtoExistiert(4000));
    EXPECT_FALSE(Form_DataCon->CheckSachKtoExistiert(1000)) << "a financial account is no ledger account";
    // This check has no flag for manual booking and refuses 4010 as if it had been asked for.
    EXPECT_FALSE(Form_DataCon->CheckSachKtoExistiert(4010));
    // One message each for 1000 and 4010, none for the accepted 4000.
    EXPECT_EQ(meldungen().size(), 2);
    EXPECT_EQ(Form_DataCon->GetKtoNummer(kasse), 1000);
    EXPECT_EQ(Form_DataCon->GetKtoBezeichnung(kasse), QStringLiteral("Konto 1000"));
}

TEST_F(PruefungenTest, IncomeStatementKeysFollowTheChartTypeAndTheNonDeductibleFlag)
{
    // Creates the keys 100 to 400 with the ids 1 to 4. The id is also stored as the deductibility
    // mark, so each of the four marks occurs once.
    for (int marke = 1; marke <= 4; ++marke)
        db().exec(QStringLiteral("insert into euerschluessel (id, langnr, bezeichnung, art, "
                                 "auswbar_nichtauswbar_uebertrag_summe_detail, steuabz_steunabz_sonderb_entneinl, "
                                 "gueltig_ab, gueltig_bis) values (?, ?, 'Schlüssel', 'ER', 1, ?, '2018-01-01', "
                                 "'2199-12-31')"),
                  {marke, marke * 100, marke});
    // Key 500 is marked as a total and key 600 has another kind. Neither appears among the
    // accepted keys of the cases below.
    db().execScript(QStringLiteral(
        "insert into euerschluessel (id, langnr, bezeichnung, art, auswbar_nichtauswbar_uebertrag_summe_detail, "
        "steuabz_steunabz_sonderb_entneinl, gueltig_ab, gueltig_bis) values "
        "(5, 500, 'Summe', 'ER', 2, 1, '2018-01-01', '2199-12-31'), (6, 600, 'Anlage', 'AV', 1, 1, '2018-01-01', "
        "'2199-12-31')"));
    struct Fall {
        int vereinsart;
        bool flag;
        QList<qint64> angenommen; // langnr accepted out of 100..600
    };
    // For the chart types 50 and 60 the flag chooses between the marks: set, it accepts 2 and 4,
    // and not set, as tried with 60, it accepts 1 and 3. For chart type 10 a set flag changes
    // nothing and 1 and 3 are accepted.
    const Fall faelle[] = {
        {60, true, {200, 400}},
        {60, false, {100, 300}},
        {10, true, {100, 300}},
        {50, true, {200, 400}},
    };
    for (const Fall& f : faelle) {
        // The check takes the chart type from this global, so it has to be set before the keys are
        // tried.
        Vereinsart = f.vereinsart;
        for (qint64 langnr = 100; langnr <= 600; langnr += 100) {
            // The ids were chosen so that a key divided by 100 gives its id. Key 300 must return
            // 3, so a wrong row counts as refused just like the answer -1.
            const bool ok = Form_DataCon->CheckEURSchluessel(langnr, f.flag) == langnr / 100;
            EXPECT_EQ(ok, f.angenommen.contains(langnr)) << f.vereinsart << " " << f.flag << " " << langnr;
        }
    }
}

TEST_F(PruefungenTest, ContraAccountCheckInBookingEntry)
{
    const qint64 kasse = kontoAnlegen(1000);
    kontoAnlegen(1200);                                 // bank never opened
    const qint64 giro = kontoAnlegen(1300);             // opened by a deleted booking
    const qint64 erloes = kontoAnlegen(4000);
    kontoAnlegen(4800, QStringLiteral("ANL_VERKAUF"));  // asset sale
    // The account 1300 takes part as the financial account of this one booking. That the booking
    // is deleted does not matter to the check, while 1200 occurs in no booking and stays unopened.
    buchen({.zaehler = 1, .finkto = giro, .gegenkto = erloes, .betrag = 5, .geloescht = 1});
    // The check compares the contra account with this one, so it must be set before the first
    // call.
    AktFinanzkontoID = kasse;

    const QString hinweis = QStringLiteral(
        "Sie haben ein Anlagenverkaufskonto ausgewählt.\r\r\rBitte beachten Sie beim Anlageverkauf folgendes:\r\r1. "
        "Sofern der Erlös mehrere Vereinsbereiche betrifft, sollten Sie die Verteilung über Splittbuchungen "
        "vornehmen.\r\r2. Nachdem Sie die Erlösbuchung erfasst haben, sollten Sie in das Anlagemodul wechseln, um "
        "dort den Abgang bei der betroffenen Anlage zu hinterlegen.");
    struct Fall {
        qint64 konto;
        bool ok;
        QString meldung;
    };
    // The account 1000 has no booking either, yet its message is about using the same account
    // twice, so that comparison comes before the question whether the account is opened. For 4800
    // the message is a hint and the account is still accepted. The number 4900 was not created.
    const Fall faelle[] = {
        {1000, false,
         QStringLiteral("Das ausgewählte Gegenkonto ist das selbe wie das Finanzkonto auf dem Sie eben buchen. Bitte "
                        "wählen Sie ein anderes Gegenkonto aus.")},
        {1200, false,
         QStringLiteral("Das ausgewählte Finanzkonto ist nicht eröffnet und kann daher nicht bebucht werden.")},
        {1300, true, {}},
        {4000, true, {}},
        {4800, true, hinweis},
        {4900, false, kKontoFehlt},
    };
    for (const Fall& f : faelle) {
        env->messages().messagesShown.clear();
        EXPECT_EQ(Form_DataCon->CheckKtoExistiertundEroeffnet(f.konto), f.ok) << f.konto;
        // An empty text in the table means that no message may appear.
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung}) << f.konto;
    }

    // Without a current financial account the check raises instead of answering, even for 4000,
    // which was accepted before. The text is the one GetKtoNummer raises for an unknown id.
    AktFinanzkontoID = 0;
    EXPECT_EQ(perioden_fixture::fehlerVon([] { Form_DataCon->CheckKtoExistiertundEroeffnet(4000); }),
              QStringLiteral("Kontonummer nicht gefunden, bitte Eingabe wiederholen"));
}

TEST_F(PruefungenTest, SpecialAccountsAndAccountClassFlags)
{
    // The second argument stores the special function by which the lookups below find the account.
    kontoAnlegen(9000, QStringLiteral("SALDENVORTRAG"));
    const qint64 ust = kontoAnlegen(1790, QStringLiteral("UST_MANUELL"));
    const qint64 afa = kontoAnlegen(4830, QStringLiteral("ANL_AFA_N_BEWEGLICH"));
    const qint64 normal = kontoAnlegen(4000);
    // Only the share for W is filled, so the depreciation account belongs to that one area.
    db().exec(QStringLiteral("update ktoplan set prozent_w = 100, afa_aktiv = 1 where id = ?"), {afa});
    // an account of another period with the same function is not taken
    periodeAnlegen(Q_INT64_C(2301000004711), 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    kontoAnlegen(1791, QStringLiteral("UST_MANUELL"), 2, 1, Q_INT64_C(2301000004711));

    // An account id is the period id followed by the four digits of the account number:
    // 2401000004711 and 9000.
    EXPECT_EQ(Form_DataCon->GetEroeffnungsKto(), Q_INT64_C(24010000047119000));
    EXPECT_EQ(Form_DataCon->GetUStManuellkonto(), ust);
    EXPECT_EQ(Form_DataCon->GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_AFA_N_BEWEGLICH")), afa);
    // The letter selects the area whose share is looked at. W finds the account through its share
    // of 100.
    EXPECT_EQ(Form_DataCon->GetSonderkontoUeberSonderfunktionsAfaKonten(QStringLiteral("ANL_AFA_N_BEWEGLICH"),
                                                                         QStringLiteral("W")),
              afa);
    // The account has the right function, but none of these letters leads to it. The result is the
    // same error as for an account that does not exist.
    for (const char* bereich : {"I", "V", "Z", "X"})
        EXPECT_EQ(perioden_fixture::fehlerVon([&] {
                      Form_DataCon->GetSonderkontoUeberSonderfunktionsAfaKonten(QStringLiteral("ANL_AFA_N_BEWEGLICH"),
                                                                                QString::fromLatin1(bereich));
                  }),
                  QStringLiteral("Afa Konto nicht gefunden"))
            << bereich;
    EXPECT_EQ(Form_DataCon->GetKtoPlanSonderfunktion(ust), QStringLiteral("UST_MANUELL"));
    // An account without a function answers with an empty text, just as an unknown id does.
    EXPECT_EQ(Form_DataCon->GetKtoPlanSonderfunktion(normal), QString());

    klasseAnlegen(103, 20, 2000, 9999, 2, QStringLiteral("2018-01-01"), QStringLiteral("2199-12-31"), 3);
    db().exec(QStringLiteral("update kontenklassen set ivwz_aenderbar = 4 where id = ?"), {kKlasseSach});
    // The number decides which class is asked. 4000 answers with the 4 just written to
    // kKlasseSach, not with anything from the class added before it, and 1000 keeps the value of
    // its own class.
    EXPECT_EQ(Form_DataCon->GetIVWZAenderbar(4000), 4);
    EXPECT_EQ(Form_DataCon->GetIVWZAenderbar(1000), 1);
}

TEST_F(PruefungenTest, CostCentreLookups)
{
    // The id comes from GetKstID, which puts the cost centre as three digits behind the period id:
    // 2401000004711 and 010. CheckKst has to return that same id for the number 10.
    db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, 10, "
                             "'Jugendabteilung')"),
              {kPeriode, Form_DataCon->GetKstID(10)});
    EXPECT_EQ(Form_DataCon->CheckKst(10), Q_INT64_C(2401000004711010));
    EXPECT_EQ(Form_DataCon->GetKstNum(Q_INT64_C(2401000004711010)), 10);
    EXPECT_EQ(Form_DataCon->GetKstbezeichnung(Q_INT64_C(2401000004711010)), QStringLiteral("Jugendabteilung"));
}

TEST_F(PruefungenTest, AssetAndAssetClassLookups)
{
    // The first table names a form line for normal depreciation, special depreciation and
    // disposal, and 0 or null means there is none. Classes point to it through their last column.
    // Class 990 has no such link and is also marked as not shown.
    db().execScript(QStringLiteral(
        "insert into euerschluessel_av (id, kf_s_normalafa, kf_s_sonderafa, kf_s_abgang) values "
        "(1, 1, 0, 2), (2, 3, 4, null);"
        "insert into anlagenklassen (id, klassennummer, klasse_bezeichnung1, klasse_bezeichnung2, anzeigen_ja_nein, "
        "gueltig_ab, gueltig_bis, euerschlussel_av_id) values "
        "(9910400, 400, 'Kraftfahrzeuge', 'Bewegliche Wirtschaftsgüter', 1, '2018-01-01', '2199-12-31', 1),"
        "(9910600, 600, 'Andere', 'Andere', 1, '2018-01-01', '2199-12-31', 2),"
        "(9911990, 990, '(Abschreibung auf 5 Jahre)', 'Sammelposten', 2, '2018-01-01', '2199-12-31', null)"));
    EXPECT_EQ(Form_DataCon->GetAnlageklasse(9910400), 400);
    // The second description comes first, then the first one after a comma. If both are the same,
    // as for class 600, the text appears once.
    EXPECT_EQ(Form_DataCon->GetAnlageKlassenbezeichnungbezeichnung(9910400),
              QStringLiteral("Bewegliche Wirtschaftsgüter, Kraftfahrzeuge"));
    EXPECT_EQ(Form_DataCon->GetAnlageKlassenbezeichnungbezeichnung(9910600), QStringLiteral("Andere"));
    EXPECT_EQ(Form_DataCon->CheckAnlageKlasse(990), -1) << "not offered in the pickers";

    EXPECT_TRUE(Form_DataCon->CheckAfaAufAnlageklasseZulaessig(9910400));
    EXPECT_FALSE(Form_DataCon->CheckSonderAfaAufAnlageklasseZulaessig(9910400));
    EXPECT_TRUE(Form_DataCon->CheckSonderAfaAufAnlageklasseZulaessig(9910600));
    EXPECT_FALSE(Form_DataCon->CheckAfaAufAnlageklasseZulaessig(9911990));

    const qint64 pkw = anlageAnlegen(kPeriode, 100000, 9910400);
    const qint64 alt = anlageAnlegen(kPeriode, 100001, 9910600, 2, QStringLiteral("Regal"), QVariant());
    EXPECT_EQ(Form_DataCon->GetAnlagenNummer(pkw), 100000);
    EXPECT_EQ(Form_DataCon->GetAnlagenklasseAusAnlage(pkw), 9910400);
    // Assets join their texts in stored order, the other way round from the classes. With the
    // second text null, the comma goes as well.
    EXPECT_EQ(Form_DataCon->GetAnlagenBezeichnung(pkw), QStringLiteral("Laptop, Geschäftsstelle"));
    EXPECT_EQ(Form_DataCon->GetAnlagenBezeichnung(alt), QStringLiteral("Regal"));
    // The asset exists but has no class, which is reported with the same text as an unknown asset.
    const qint64 ohneKlasse = anlageAnlegen(kPeriode, 100002);
    EXPECT_EQ(perioden_fixture::fehlerVon([&] { Form_DataCon->GetAnlagenklasseAusAnlage(ohneKlasse); }),
              QStringLiteral("Anlage ID nicht gültig"));
}

TEST_F(PruefungenTest, AssetEntryCheckTellsMissingFromDisposed)
{
    // This period is added beside the current one, which stays 2024.
    periodeAnlegen(Q_INT64_C(2301000004711), 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    anlageAnlegen(Q_INT64_C(2301000004711), 100000);  // only in the year before
    anlageAnlegen(kPeriode, 100001, QVariant(), 1);   // disposed
    const qint64 da = anlageAnlegen(kPeriode, 100002);

    // The asset number exists in 2023, but the search is limited to the current period, so it
    // counts as missing and not as disposed.
    EXPECT_EQ(Form_DataCon->CheckAnlage(100000), -1);
    EXPECT_EQ(Form_DataCon->CheckAnlage(100001), -1);
    EXPECT_EQ(Form_DataCon->CheckAnlage(100002), da);
    // The messages stand in the order of the calls, and the third asset adds none because it was
    // found.
    EXPECT_EQ(meldungen(),
              (QStringList{QStringLiteral("Die eingegebene Anlage existiert in der aktuellen Buchungsperiode nicht. "
                                          "Sie können die Anlage auch über die Lupe im Eingabefeld auswählen."),
                           QStringLiteral("Die eingegebene Anlage ist bereits abgegangen. Sie können die Anlage auch "
                                          "über die Lupe im Eingabefeld auswählen.")}));
}

TEST_F(PruefungenTest, DisposalWithoutAFormLineOnlyForAnAssetWithoutValues)
{
    db().execScript(QStringLiteral(
        "insert into euerschluessel_av (id, kf_s_normalafa, kf_s_sonderafa, kf_s_abgang) values "
        "(1, 1, 1, 0), (2, 1, 1, 1);"
        "insert into anlagenklassen (id, klassennummer, klasse_bezeichnung1, klasse_bezeichnung2, anzeigen_ja_nein, "
        "gueltig_ab, gueltig_bis, euerschlussel_av_id) values "
        "(9910500, 500, 'Anteile', 'Finanzanlagen', 1, '2018-01-01', '2199-12-31', 1),"
        "(9910400, 400, 'Kraftfahrzeuge', 'Bewegliche Wirtschaftsgüter', 1, '2018-01-01', '2199-12-31', 2)"));
    // An opening and a closing booking without value leave the asset without values. The
    // acquisition would count against it if it were not deleted.
    const qint64 ohneWert = anlageAnlegen(kPeriode, 100000, 9910500);
    anlagenbuchung(ohneWert, QStringLiteral("Periodeneröffnung"), 0);
    anlagenbuchung(ohneWert, QStringLiteral("Periodenabschluss"), 0);
    anlagenbuchung(ohneWert, QStringLiteral("Zugang"), 0, 1);  // deleted, does not count
    // Here the kind of booking is harmless and the opening value of 500 is what blocks the
    // disposal.
    const qint64 mitEroeffnung = anlageAnlegen(kPeriode, 100001, 9910500);
    anlagenbuchung(mitEroeffnung, QStringLiteral("Periodeneröffnung"), 500);
    // Here all amounts are 0, and the depreciation booking blocks the disposal by its kind alone.
    const qint64 mitAfa = anlageAnlegen(kPeriode, 100002, 9910500);
    anlagenbuchung(mitAfa, QStringLiteral("Periodeneröffnung"), 0);
    anlagenbuchung(mitAfa, QStringLiteral("Abschreibung automatisch"), 0);

    // For a class without a disposal line, the disposal passes if the asset has no bookings that
    // count other than an opening and a closing, and these are 0.
    EXPECT_TRUE(Form_DataCon->CheckAbgangZulaessig(9910500, ohneWert));
    EXPECT_FALSE(Form_DataCon->CheckAbgangZulaessig(9910500, mitEroeffnung));
    EXPECT_FALSE(Form_DataCon->CheckAbgangZulaessig(9910500, mitAfa));
    // The class is taken from the argument and not from the asset, which itself belongs to
    // 9910500. With a disposal line present, the bookings that blocked it above no longer matter.
    EXPECT_TRUE(Form_DataCon->CheckAbgangZulaessig(9910400, mitAfa)) << "the form has a disposal line";
    // The check leaves it to its caller to tell the user why a disposal was refused.
    EXPECT_TRUE(meldungen().isEmpty());
}
