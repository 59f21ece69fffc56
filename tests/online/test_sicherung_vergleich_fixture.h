/*
 * Builds one accounting period straight in the test database, writes a backup of it, changes the
 * data and checks the exact wording of the question a restore raises. SetUp() lays down the base
 * rows and opens the period; the row helpers then play the user's work by inserting and updating
 * rows directly, with ids derived from the same period id so that their references meet.
 * sicherungLaden() has to run before knopf(), because it puts the backup into SicherungsZeilen and
 * selects the period. fragen() drives whole cases in that order and rebuilds the base rows after
 * each.
 */
#pragma once

// The restore question's fixture: a charity's period backed up, worked on
// since and asked about, case by case.

#include "test_sicherung_fixture.h"

#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"

#include <QMessageBox>
#include <functional>
#include <gtest/gtest.h>

// A charity's 2023: a bank account, an expense account, eight bookings and
// the system cost centre 99, the treasurer's; he restores.
class KostenRuecksicherungTest : public SicherungTest {
protected:
    static constexpr qint64 kP = kP1;
    // Account ids are the period id times 10000 plus the account number: a period id of 5 would
    // give 51801 for the bank. Four-digit numbers therefore never collide between periods.
    static constexpr qint64 kBank = kP * 10000 + 1801;
    static constexpr qint64 kAufwand = kP * 10000 + 4000;
    // Just the id: grundstand() inserts no cash account, so a case that needs the row calls
    // kasse() or mitUmbuchung() first.
    static constexpr qint64 kKasse = kP * 10000 + 1000;
    inline static const QString kKassenwart = QStringLiteral("Kassenwart");

    void SetUp() override
    {
        SicherungTest::SetUp();
        // The session user is the default `wer` of the helpers below, so a row written with
        // another name counts as someone else's work.
        AktNutzer = kKassenwart;
        grundstand();
        periodeOeffnen(kP, 2023);
    }

    // Runs again after each case in fragen(), on tables vereinLeeren() has just emptied. A row
    // added here that vereinLeeren() does not remove would still be there when the second case
    // inserts it again.
    void grundstand()
    {
        periodeAnlegen(kP, kVerein, 2023, 2, QStringLiteral("Tafel Hoffnung e.V."));
        konto(kBank, 1801, QStringLiteral("Bank"));
        konto(kAufwand, 4000, QStringLiteral("Lebensmittel"));
        kostenstelle(99, QStringLiteral("Abschreibungen und Abgänge"));
        // One booking a month from January to August, each on the 15th: number 3 is dated
        // 2023-03-15 and, by the default in buchung(), amounts to -150.
        for (int n = 1; n <= 8; ++n)
            buchung(n, QStringLiteral("2023-%1-15").arg(n, 2, 10, QChar(u'0')));
        zeileEinfuegen(QStringLiteral("sonstige_angaben"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("referenz"), QStringLiteral("EL_Finanzamt")},
                        {QStringLiteral("inhalt"), QStringLiteral("2241")}});
        // The donor hangs on the club through vereinsnummer and has no period id, unlike the
        // account and booking rows above.
        zeileEinfuegen(QStringLiteral("spender"), {{QStringLiteral("id"), kVerein * 1000000 + 1},
                                                   {QStringLiteral("vereinsnummer"), kVerein},
                                                   {QStringLiteral("nachname"), QStringLiteral("Muster")},
                                                   {QStringLiteral("tv_vereinsref"), QVariant()}});
    }

    void konto(qint64 id, int nummer, const QString& name, const QString& wer = kKassenwart)
    {
        zeileEinfuegen(QStringLiteral("ktoplan"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                   {QStringLiteral("id"), id},
                                                   {QStringLiteral("ktonummer"), nummer},
                                                   {QStringLiteral("ktobezeichnung"), name},
                                                   {QStringLiteral("erstell_user"), wer}});
    }

    static qint64 kst(int nummer) { return kP * 1000 + nummer; }
    // Booking 8 ends in 108 and booking 20 in 120. Numbers from 900 up would run into the ids of
    // the next period.
    static qint64 buchungId(int n) { return kP * 1000 + 100 + n; }

    // Under an id of its own where given, else by its number.
    void kostenstelle(int nummer, const QString& name, qint64 id = 0)
    {
        // An id of 0 means none was given. A cost centre with an id of its own is not reached by
        // verteilen() or kostenzeile(), which refer to kst(nummer).
        zeileEinfuegen(QStringLiteral("kstplan"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                   {QStringLiteral("id"), id != 0 ? id : kst(nummer)},
                                                   {QStringLiteral("kstnummer"), nummer},
                                                   {QStringLiteral("kstbezeichnung"), name}});
    }

    // A booking of the bank on the expense account, without cost centres.
    void buchung(int n, const QString& datum, const QVariantMap& fest = {})
    {
        // These are defaults that `fest` may replace. A value of 2 in geloescht is a live row;
        // loeschen() sets 1.
        QVariantMap b{{QStringLiteral("vereinsstamm_id"), kP},
                      {QStringLiteral("id"), buchungId(n)},
                      {QStringLiteral("zaehler_verein_per"), n},
                      {QStringLiteral("finkto_referenz"), QVariant()},
                      {QStringLiteral("finkto_ktoplan_id"), kBank},
                      {QStringLiteral("gegenkto_ktoplan_id"), kAufwand},
                      {QStringLiteral("datum"), datum},
                      {QStringLiteral("betrag_eingabe"), -50.0 * n},
                      {QStringLiteral("art"), QStringLiteral("Sachkontenbuchung")},
                      {QStringLiteral("erstell_user"), kKassenwart},
                      {QStringLiteral("geloescht"), 2}};
        // All five cost centre slots are written as explicit nulls, so a booking starts
        // undistributed whatever the columns would otherwise hold.
        for (int k = 1; k <= 5; ++k) {
            b.insert(QStringLiteral("kst%1_id").arg(k), QVariant());
            b.insert(QStringLiteral("kst%1proz").arg(k), QVariant());
        }
        // Has to come after the defaults, since insert() on a map replaces the value of an
        // existing key. The transfer in mitUmbuchung() relies on it: row 20 would get -1000 by its
        // number and ends up with -300.
        for (auto it = fest.begin(); it != fest.end(); ++it)
            b.insert(it.key(), it.value());
        zeileEinfuegen(QStringLiteral("buchungen"), b);
    }

    // What the booking screen writes, at the moment given, for the user
    // given: a row marked deleted; a new row with its counter, as a fresh
    // booking or, for a change, copied from the entry it replaces with the
    // values typed.
    void loeschen(int n, const QString& um, const QString& wer = kKassenwart)
    {
        // The row stays in the table and only its mark, time and user change. One row is touched
        // per call, so deleting a transfer takes a call for each of its two rows.
        db().exec(QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? where id = ?"),
                  {um, wer, buchungId(n)});
    }
    void neu(int n, const QString& um, QVariantMap werte, int vorlage = 0, const QString& wer = kKassenwart)
    {
        // The time and user given as arguments win over any in `werte`, which is passed by value
        // so that it can be extended here.
        werte.insert(QStringLiteral("erstell_zeit"), um);
        werte.insert(QStringLiteral("erstell_user"), wer);
        if (vorlage == 0) {
            // Without a date in `werte` a fresh booking falls on 2023-12-28; without an amount it
            // gets the usual -50 times its number.
            buchung(n, werte.value(QStringLiteral("datum"), QStringLiteral("2023-12-28")).toString(), werte);
            return;
        }
        // The copied row brings its template's identity along, and after aendern() also its
        // deletion mark. Id, counter and the three deletion columns must be reset, or the new
        // entry would clash with the old one or count as deleted.
        werte.insert(QStringLiteral("id"), buchungId(n));
        werte.insert(QStringLiteral("zaehler_verein_per"), n);
        werte.insert(QStringLiteral("geloescht"), 2);
        werte.insert(QStringLiteral("loesch_zeit"), QVariant());
        werte.insert(QStringLiteral("loesch_user"), QVariant());
        // Going through a temporary table carries over all columns without naming them and lets
        // the id change before the row goes back. If the template number does not exist, the table
        // is empty and nothing is inserted.
        db().exec(QStringLiteral("create temp table kopie as select * from buchungen where id = ?"),
                  {buchungId(vorlage)});
        // Column names cannot be bound as parameters, so they are quoted into the statement while
        // the values are bound. No where clause is needed because the table holds just the copied
        // row.
        for (auto it = werte.cbegin(); it != werte.cend(); ++it)
            db().exec(QStringLiteral("update kopie set %1 = ?").arg(Database::quoted(it.key())), {it.value()});
        db().exec(QStringLiteral("insert into buchungen select * from kopie"));
        // The next change in the same test creates a table of the same name, which would fail if
        // this one were still there.
        db().exec(QStringLiteral("drop table kopie"));
    }
    // A change leaves two rows with the same time and user. For example, aendern(3, 9, ...) with
    // an amount of -175 marks row 3 deleted and adds a live row 9 that keeps the date 2023-03-15
    // but carries -175.
    void aendern(int alt, int nach, const QVariantMap& werte, const QString& um, const QString& wer = kKassenwart)
    {
        loeschen(alt, um, wer);
        neu(nach, um, werte, alt, wer);
    }

    // A transfer from the bank to the cash account: its two rows.
    void umbuchung(int n, int spiegel, const QString& datum, double betrag)
    {
        // The two rows mirror each other: accounts swapped, sign reversed, and each
        // finkto_referenz holding the other's id. With -300 the bank row shows -300 and the cash
        // row +300.
        const QString art = QStringLiteral("Finanzkontenumbuchung");
        buchung(n, datum,
                {{QStringLiteral("gegenkto_ktoplan_id"), kKasse},
                 {QStringLiteral("betrag_eingabe"), betrag},
                 {QStringLiteral("finkto_referenz"), buchungId(spiegel)},
                 {QStringLiteral("art"), art}});
        buchung(spiegel, datum,
                {{QStringLiteral("finkto_ktoplan_id"), kKasse},
                 {QStringLiteral("gegenkto_ktoplan_id"), kBank},
                 {QStringLiteral("betrag_eingabe"), -betrag},
                 {QStringLiteral("finkto_referenz"), buchungId(n)},
                 {QStringLiteral("art"), art}});
    }

    void kasse() { konto(kKasse, 1000, QStringLiteral("Kasse")); }
    // The cash account and a transfer of 300,00 to it on 01.09.2023 (rows 20
    // and 21), and how the question names its two rows.
    void mitUmbuchung()
    {
        kasse();
        umbuchung(20, 21, QStringLiteral("2023-09-01"), -300.0);
    }
    // Each of the two rows counts for its own financial account, and account 1000 is listed before
    // 1801 although the bank's row is written first.
    inline static const QString kUmbuchungZeilen =
        QStringLiteral("- 1000 Kasse: 1 Buchung vom 01.09.2023\r- 1801 Bank: 1 Buchung vom 01.09.2023");

    // Half on each cost centre, with the cost rows the cost area derives.
    void verteilen(int n, int erste, int zweite)
    {
        // Fills the first two slots with 50 percent each, which makes the 100 in
        // kst_zuordnung_prozent; slots three to five stay null.
        db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 50, kst2_id = ?, kst2proz = 50, "
                                 "kst_zuordnung_prozent = 100 where id = ?"),
                  {kst(erste), kst(zweite), buchungId(n)});
        // Each cost row takes half of the default amount: booking 4 is -200, so both get -100. The
        // figure comes from the number, not from the booking, so it fits only bookings left at
        // their default amount.
        for (int nummer : {erste, zweite})
            zeileEinfuegen(QStringLiteral("kstbuchungen"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                            {QStringLiteral("buch_man_budget"), 1},
                                                            {QStringLiteral("buchungen_id"), buchungId(n)},
                                                            {QStringLiteral("kst_kstplan_id"), kst(nummer)},
                                                            {QStringLiteral("kto_ktoplan_id"), kAufwand},
                                                            {QStringLiteral("wert_ist_brutto"), -25.0 * n}});
    }

    // The work of the case met in use: cost centres 10 and 20, six bookings
    // distributed over them.
    void kostenarbeit()
    {
        // Both cost centres come first because the distributions refer to their ids. The loop then
        // yields twelve cost rows for six bookings, while bookings 7 and 8 stay undistributed.
        kostenstelle(10, QStringLiteral("Jugendarbeit"));
        kostenstelle(20, QStringLiteral("Sommerfest"));
        for (int n = 1; n <= 6; ++n)
            verteilen(n, 10, 20);
    }

    void kostenzeile(int art, int nummer, double betrag)
    {
        // A cost row that belongs to no booking. Kind 3 puts the amount into wert_budget, kind 2
        // puts it into both gross and net actual values, and any other kind leaves all three null.
        zeileEinfuegen(QStringLiteral("kstbuchungen"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("buch_man_budget"), art},
                        {QStringLiteral("buchungen_id"), QVariant()},
                        {QStringLiteral("kst_kstplan_id"), kst(nummer)},
                        {QStringLiteral("kto_ktoplan_id"), kAufwand},
                        {QStringLiteral("wert_budget"), art == 3 ? QVariant(betrag) : QVariant()},
                        {QStringLiteral("wert_ist_brutto"), art == 2 ? QVariant(betrag) : QVariant()},
                        {QStringLiteral("wert_ist_netto"), art == 2 ? QVariant(betrag) : QVariant()}});
    }

    // An asset used for the non-profit area alone; under an id of its own
    // where given, else by its number.
    void anlage(int nummer, const QString& name, const QVariant& klasse = QVariant(), const QString& wer = kKassenwart,
                qint64 id = 0)
    {
        // By default asset 1 gets an id ending in 701. anlagenbuchung() refers to that derived id,
        // so its rows do not attach to an asset created with an id of its own.
        zeileEinfuegen(QStringLiteral("anlagenstammsatz"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("id"), id != 0 ? id : kP * 1000 + 700 + nummer},
                        {QStringLiteral("anlagennummer"), nummer},
                        {QStringLiteral("anlagenklasser_id"), klasse},
                        {QStringLiteral("bezeichnung1"), name},
                        {QStringLiteral("datum_afa_begin"), QStringLiteral("2023-03-01")},
                        {QStringLiteral("nutzung_proz_i"), 100.0},
                        {QStringLiteral("nutzung_proz_v"), 0.0},
                        {QStringLiteral("nutzung_proz_z"), 0.0},
                        {QStringLiteral("nutzung_proz_w"), 0.0},
                        {QStringLiteral("erstell_user"), wer},
                        {QStringLiteral("geloescht_satz"), 2}});
    }

    void anlagenbuchung(int nummer, const QString& datum, double afa, const QString& erstellt)
    {
        // The creation time is the caller's choice, so a case can write a depreciation row that
        // differs from an earlier one in nothing but when it was made.
        zeileEinfuegen(QStringLiteral("anlagenbuchungen"),
                       {{QStringLiteral("vereinsstamm_id"), kP},
                        {QStringLiteral("anlagenstammsatz_id"), kP * 1000 + 700 + nummer},
                        {QStringLiteral("buchungsdatum"), datum},
                        {QStringLiteral("buchungsart"), QStringLiteral("Abschreibung automatisch")},
                        {QStringLiteral("wert_afa_normal"), afa},
                        {QStringLiteral("erstell_zeit"), erstellt},
                        {QStringLiteral("geloescht"), 2}});
    }

    void spende(qint64 id, double betrag, int lebend = 2, const QString& wer = kKassenwart)
    {
        // The id is taken as given, not derived from the period like those of bookings. Passing 1
        // for `lebend` writes a donation already marked deleted.
        zeileEinfuegen(QStringLiteral("spenden"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                   {QStringLiteral("id"), id},
                                                   {QStringLiteral("datum"), QStringLiteral("2023-03-15")},
                                                   {QStringLiteral("betrag"), betrag},
                                                   {QStringLiteral("spender_organisation"), QString()},
                                                   {QStringLiteral("spender_nachname"), QStringLiteral("Muster")},
                                                   {QStringLiteral("spender_vorname"), QStringLiteral("Erika")},
                                                   {QStringLiteral("erstell_user"), wer},
                                                   {QStringLiteral("geloescht_ja_nein"), lebend}});
    }

    void umsatz(qint64 id, const QString& status)
    {
        zeileEinfuegen(QStringLiteral("bankdaten"), {{QStringLiteral("vereinsstamm_id"), kP},
                                                     {QStringLiteral("id"), id},
                                                     {QStringLiteral("fin_kto_id"), kBank},
                                                     {QStringLiteral("status"), status}});
    }

    // The backup of the club as it is now, loaded and its period chosen.
    void sicherungLaden()
    {
        const QString pfad = datei(QStringLiteral("klar"));
        // On a failed write ASSERT_TRUE leaves this function alone; the caller carries on.
        ASSERT_TRUE(maske().SicherungSchreiben(pfad, QString(), 0, kVerein, 1));
        // The lines go straight into the shared SicherungsZeilen, without the file dialog or the
        // load button.
        SicherungsZeilen = BackupLines::fromLines(klartextZeilen(pfad));
        // The list of years is therefore filled by hand. setCells() takes the column before the
        // row, so the period id lands in column 1 of the single row 0, which is then selected.
        maske().StringGridJahre->setRowCount(1);
        maske().StringGridJahre->setCells(1, 0, QString::number(kP));
        maske().StringGridJahre->selectRow(0);
    }

    void knopf(TCornerButton* k, QMessageBox::StandardButton antwort)
    {
        // Emptied before the click so that frage() finds this click's question at index 0. The
        // answers are not emptied, so one that no question used up stays queued for the next
        // click.
        env->messages().texts.clear();
        env->messages().questions.clear();
        env->messages().answers.push_back(antwort);
        maske().CB_Buchungsperiode_ladenClick(k);
    }

    QString frage()
    {
        // Gives an empty text when nothing was asked, so a missing question fails the comparison
        // instead of reading past an empty list.
        return env->messages().questions.empty() ? QString() : env->messages().questions[0].text;
    }

    static QString mitListe(const QString& liste)
    {
        // The introduction joins the list directly and the breaks after the list are added here,
        // so `liste` must not end in line breaks of its own.
        return kEinleitungPeriode + liste + QStringLiteral("\r\r") + SicherungMeldung::wirdVorherGesichert()
            + QStringLiteral("\r\r") + kFrageUeberschreiben;
    }

    QString text(const QString& sql) { return db().scalar(sql).toString(); }

    // Both functions must be set, if only to an empty lambda: fragen() calls them unchecked, and
    // an empty std::function throws std::bad_function_call.
    struct Fall {
        const char* name;
        std::function<void()> vorher; // in the backup
        std::function<void()> seitdem;
        QString liste;                // empty: the bare question
    };
    // Each case on the period as set up: backed up after `vorher`, the
    // question after `seitdem` lists exactly `liste`, and "Nein" changes
    // nothing.
    template <size_t N>
    void fragen(const Fall (&faelle)[N])
    {
        for (const Fall& f : faelle) {
            // All cases share one test, so a failure message needs the case's name to tell them
            // apart.
            SCOPED_TRACE(f.name);
            f.vorher();
            sicherungLaden();
            f.seitdem();
            // Taken after the later work and before the click, so the comparison below shows that
            // answering "Nein" left that work as it was.
            const auto vorher = abbild();
            knopf(maske().CB_Buchungsperiode_laden, QMessageBox::No);
            // EXPECT lets the loop go on to the remaining cases after a mismatch, and std::string
            // makes gtest print both texts readably.
            EXPECT_EQ(frage().toStdString(),
                      (f.liste.isEmpty() ? kFrageUeberschreiben : mitListe(f.liste)).toStdString());
            EXPECT_EQ(abbild(), vorher);
            // Clears what the case left behind and lays the base rows anew under the same period
            // id, so the next case does not depend on this one. The period is not opened again
            // here.
            vereinLeeren(kVerein);
            grundstand();
        }
    }
};
