// The plausibility check: its finding lines, the reconciliations with their
// tolerance, the VAT-tick check and its switch.

#include "AuswertungFixture.h"

#include "bookkeeping/BookingEntryMath.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "shell/Unit_Buch_Menu.h"

namespace {

// num / den (den > 0) in whole cents, halves to the even cent: the VAT the
// booking screen stores, worked out on integers.
qint64 centGerade(qint64 num, qint64 den)
{
    // Integer division truncates toward zero, so q is the cent nearer to zero and the remainder
    // carries the sign of num. Comparing twice the remainder with den finds the half without any
    // fraction: 166 * 19 = 3154 over 119 gives q = 26, remainder 60, and 120 > 119 rounds up to
    // 27.
    const qint64 q = num / den;
    const qint64 doppelt = 2 * std::abs(num % den);
    // An exact half moves only an odd q: 1750 / 100 stops at 17 and becomes 18, while 2850 / 100
    // stays at 28. The direction comes from num and not from q, because q is 0 for small negative
    // values and has lost the sign.
    if (doppelt > den || (doppelt == den && q % 2 != 0))
        return q + (num < 0 ? -1 : 1);
    return q;
}

Money cents(qint64 c)
{
    // The raw value counts hundredths of a cent, so whole cents are multiplied by 100: cents(19)
    // is raw 1900, an amount of 0,19.
    return Money::fromRaw(c * 100);
}

Money betragAus(const char* text)
{
    return Money::parse(QString::fromLatin1(text), u',', QChar(), Rounding::HalfAwayFromZero);
}

// Shared steps of the plausibility tests: ustZeile() writes a booking with VAT, bericht() runs the
// check in both modes and returns the report's lines, and befunde() keeps the finding lines out of
// them.
class PlausibilitaetTest : public AuswertungTest {
protected:
    TForm_Buch_Berechnung& rechnen() { return *Form_Buch_Berechnung; }

    // The defaults describe a booking without findings: 119 gross at 19 % with 19 VAT, wholly in
    // the W area and ticked there. A test names just the fields that differ. Designated
    // initialisers have to follow the declaration order, so moving a field breaks the callers.
    struct UStZeile {
        int schluessel = 53;
        double betrag = 119;
        double prozent = 19;
        double mwst = 19;
        // Has to change together with mwst. If the two differ for a tested key, the booking gets
        // an additional MWST line, as the case with 18 against 19 shows.
        QVariant ust = 19.0; // ust_steuer_wert
        int gegen = 500;
        // Percentages in the order I, V, Z, W; haken uses the same positions. The check expects
        // the four to add up to 100.
        std::array<double, 4> anteile{0, 0, 0, 100};
        std::array<int, 4> haken{0, 0, 0, 1};
        QString datum = QStringLiteral("2024-03-01");
        QString erstellt = QStringLiteral("2024-03-01 10:00:00");
    };
    // Writes one booking and returns its id. The counter is raised first and, since a braced list
    // is evaluated from left to right, the receipt number gets the same new value. This is the
    // number that the expected finding lines show behind their text.
    qint64 ustZeile(const UStZeile& z)
    {
        const qint64 id = schreiben({.zaehler = ++n, .datum = z.datum, .betrag = z.betrag, .gegen = z.gegen,
                                     .schluessel = z.schluessel, .mwst = z.mwst, .prozent = z.anteile,
                                     .haken = z.haken, .beleg = n});
        // Rate, tax value and creation time are set in a second step, addressed by the id just
        // returned, so that a test controls them exactly.
        db().exec(QStringLiteral("update buchungen set mwst_prozent = ?, ust_steuer_wert = ?, erstell_zeit = ? "
                                 "where id = ?"),
                  {z.prozent, z.ust, z.erstellt, id});
        return id;
    }

    // The result with the report off, then the report's lines (checking
    // that both modes agree).
    QStringList bericht(bool* ergebnis = nullptr)
    {
        // Messages of earlier steps have to go first, because the silent run must leave the list
        // empty and the report must be its single entry afterwards.
        meldungenLeeren();
        const bool still = rechnen().differenzen_pruefen(false);
        EXPECT_TRUE(meldungen().isEmpty());
        const bool laut = rechnen().differenzen_pruefen(true);
        EXPECT_EQ(still, laut) << "the result does not depend on the report";
        if (ergebnis)
            *ergebnis = laut;
        // The whole report is one message with line feeds. If none was shown, value(0) yields an
        // empty string, so the helper returns one empty line and the test fails on its
        // expectations instead of on an index.
        EXPECT_EQ(meldungen().size(), 1);
        return meldungen().value(0).split(u'\n');
    }
    QStringList befunde()
    {
        QStringList l;
        // Findings are recognised by how they begin, which drops headings and totals and keeps the
        // report's order. A new kind of finding with another beginning would be dropped here
        // unnoticed, so its first word has to be added to the list. No entry is the beginning of
        // another, hence no line is taken twice.
        for (const QString& z : bericht())
            for (const char* anfang : {"MWST", "Proz", "Zuteilung", "Wirtschaftliche", "Zweckbetriebs"})
                if (z.startsWith(QLatin1String(anfang)))
                    l << z;
        return l;
    }
    // An asset master row for the asset rows of a test.
    qint64 anlage()
    {
        // The id is derived from the asset number and the club, and the row is stored under it, so
        // asset bookings can refer to the returned value. The 2 in geloescht_satz marks the row as
        // live.
        const qint64 id = Form_DataCon->GetAnlagenID(100007, AktVereinsstammID);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, nutzung_proz_i, geloescht_satz) values (?, ?, 100007, 9910410, "
                                 "'Anlage', 100, 2)"),
                  {AktVereinsstammID, id});
        return id;
    }
    // Counts the bookings written by ustZeile() only; schreiben() called directly does not raise
    // it. It has to return to 0 when a test starts over with neuStarten(), or the expected numbers
    // no longer match.
    int n = 0;
};

TEST_F(PlausibilitaetTest, EachKindOfFindingHasItsLine)
{
    // The first amount after the date is the booking's, the last one its VAT. The 19 between them
    // stays the same in the cases with a rate of 100 or -19, so it is not the rate stored with the
    // booking. The key appears twice, as 1010000 + 53 and as 53. Shares of 3 * 33,333 = 99,999
    // still count as 100 %, while 3 * 33,33 = 99,99 is reported.
    const struct {
        const char* fall;
        UStZeile z;
        // Compared in full and in order; an empty list means that the booking must cause no
        // finding at all. The negative rate causes two lines for one booking.
        QStringList erwartet;
    } faelle[] = {
        {"gross 19 % fits", {}, {}},
        {"gross, VAT one cent off", {.mwst = 19.01, .ust = 19.01},
         {"Proz - Berag falsch 1, 2024-03-01, 119, 19, 19,01, 1010053, 53"}},
        {"VAT neither output nor input tax", {.ust = 18.0},
         {"MWST - VST oder UST falsch 1, 2024-03-01, 119, 19, 19, 1010053, 53"}},
        {"negative rate", {.betrag = 100, .prozent = -19, .mwst = -19, .ust = -19.0},
         {"Proz - Prozentzahl negativ1, 2024-03-01, 100, 19, -19, 1010053, 53",
          "Proz - Berag falsch 1, 2024-03-01, 100, 19, -19, 1010053, 53"}},
        {"gross 100 % fits", {.betrag = 50, .prozent = 100, .mwst = 50, .ust = 50.0}, {}},
        {"gross 100 % off", {.betrag = 50, .prozent = 100, .mwst = 49, .ust = 49.0},
         {"Proz - Berag falsch 1, 2024-03-01, 50, 19, 49, 1010053, 53"}},
        {"net 19 % fits", {.schluessel = 113, .betrag = 100, .mwst = 19}, {}},
        {"net, amount 0 with VAT", {.schluessel = 113, .betrag = 0, .mwst = 1, .ust = 1.0},
         {"Proz - Berag falsch 1, 2024-03-01, 0, 19, 1, 1010113, 113"}},
        {"W share on 350", {.gegen = 350}, {"Zuteilung auf W Bereich nicht zulässig 1, 2024-03-01, 119"}},
        {"shares of 99.999", {.anteile = {33.333, 33.333, 0, 33.333}}, {}},
        {"shares of 99.99", {.anteile = {33.33, 33.33, 0, 33.33}}, {"Zuteilung ist <> 100 % 1, 2024-03-01, 119"}},
        {"key 880 is not tested", {.schluessel = 880, .mwst = 3, .ust = 0.0}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Each case gets a fresh start and is the sole booking, which is why all expected lines
        // carry the number 1. The counter is reset after the restart for the same reason.
        neuStarten();
        periodeMitPlan();
        n = 0;
        ustZeile(f.z);
        EXPECT_EQ(befunde(), f.erwartet);
    }
}

TEST_F(PlausibilitaetTest, ChartMode2AllowsWOnlyAbove299)
{
    Plan p;
    p.vereinsart = 20;
    periodeMitPlan(p);
    // Without two areas the findings below would say nothing about this chart mode, so the test
    // stops here.
    ASSERT_EQ(AnzahlVerBereiche, 2);
    // Account 350 with a W share is a finding under the default plan and is accepted here. Account
    // 250 is refused, so the single expected line carries the number 2.
    ustZeile({.gegen = 350});
    ustZeile({.gegen = 250});
    EXPECT_EQ(befunde(), QStringList{QStringLiteral("Zuteilung auf W Bereich nicht zulässig 2, 2024-03-01, 119")});
}

TEST_F(PlausibilitaetTest, TheVatTickCheckFollowsItsSwitchAndTheAuditVariantIgnoresIt)
{
    periodeMitPlan();
    // Both duties are switched on before the bookings are checked, so that a missing tick in W and
    // in Z can each count as a finding.
    db().exec(QStringLiteral("update vereinsstamm set vorschl_pflicht_w = 1, vorschl_pflicht_z = 1"));
    const QString w = QStringLiteral("Wirtschaftliche UST hat keinen Haken 1, 2020-05-01, 119");
    const QString z = QStringLiteral("Zweckbetriebs UST hat keinen Haken 1, 2020-05-01, 119");
    // All three bookings have the same date and shares and differ in creation time and ticks. The
    // first was created in the last second before 1 October 2020 and has no ticks, so it yields
    // both lines.
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 0, 0}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-09-30 23:59:59")});
    // Created exactly at the limit, which already belongs to the later side: the regular check
    // does not list it despite its missing ticks. The booking date is still in May, so the
    // creation time decides.
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 0, 0}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-10-01 00:00:00")}); // created after the tick fields came
    // The counterpart to the first booking: same creation time, but ticked in both areas, so
    // neither check lists it.
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 1, 1}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-09-30 23:59:59")});
    EXPECT_EQ(befunde(), (QStringList{w, z}));

    // With switch 0 off the two tick lines vanish. The list is then empty because shares and VAT
    // of these bookings are in order.
    Form_Buch_Pruefungen->PruefungUmschalten(0, false);
    EXPECT_TRUE(befunde().isEmpty());
    meldungenLeeren();
    rechnen().USTHakenPruefungVorjahre();
    // This variant lists booking 2 as well, so it follows neither the switch nor the creation
    // time. Booking 3 stays out since it has its ticks. Its message holds the bare lines without
    // the report's heading.
    const QStringList vorjahre{w, z, QStringLiteral("Wirtschaftliche UST hat keinen Haken 2, 2020-05-01, 119"),
                               QStringLiteral("Zweckbetriebs UST hat keinen Haken 2, 2020-05-01, 119")};
    EXPECT_EQ(meldungen(), QStringList{vorjahre.join(u'\n')});

    // With no bookings left the variant still answers with a message, so the user can tell an
    // empty result from a click without effect.
    db().exec(QStringLiteral("delete from buchungen"));
    meldungenLeeren();
    rechnen().USTHakenPruefungVorjahre();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Keine Positionen gefunden")});
}

TEST_F(PlausibilitaetTest, DifferencesOfUpTo6CentsAreTolerated)
{
    // The two values lie on either side of the limit: 1000,00 - 999,94 = 0,06 is tolerated and
    // 1000,00 - 999,93 = 0,07 is found.
    for (const auto& [ende, gefunden] : {std::pair{999.94, false}, std::pair{999.93, true}}) {
        SCOPED_TRACE(ende);
        neuStarten();
        periodeMitPlan();
        // The opening puts 1000 on account 199, which the report counts as fixed assets at the end
        // of the period. The asset side gets its value from the closing row inserted next.
        schreiben({.zaehler = 1, .art = QStringLiteral("Analgenperiodeneroeffnung"), .betrag = 1000, .fin = 199,
                   .gegen = 991});
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                                 "buchungsdatum, wert_wj_ende, geloescht) values (?, ?, 'Periodenabschluss', "
                                 "'2024-12-31', ?, 2)"),
                  {AktVereinsstammID, anlage(), ende});
        bool ergebnis = false;
        const QStringList zeilen = bericht(&ergebnis);
        // Nothing else in this setup is a finding, so the result depends on the asset difference
        // alone.
        EXPECT_EQ(ergebnis, gefunden);
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Vermögenssaldo Periodenbeginn:                      +1.000,00")));
        // This line prints the plain number, without the sign and the two decimals that the
        // neighbouring amounts have.
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Ergebnis auf Basis der Vermögensveränderung:     0")));
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Anlagevermögen inb Buchhaltung Wert Periodenende: +1.000,00")));
        // The difference is printed even when it is tolerated; bookkeeping minus asset value gives
        // the plus sign. The argument supplies the last digit, 6 or 7.
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Differenz Anlagevermögen zum Periodenende:        +0,0%1")
                                        .arg(gefunden ? 7 : 6)));
    }
}

TEST_F(PlausibilitaetTest, TheFullReportAfterARebuild)
{
    periodeMitPlan();
    ustZeile({.mwst = 19.01, .ust = 19.01});
    // Counter 10 keeps clear of the numbers that ustZeile() hands out. The booking has no VAT and
    // lands in area I, so the areas give -50 + 119 = 69, the same as the change in assets.
    schreiben({.zaehler = 10, .betrag = -50, .gegen = 600});
    const qint64 a = anlage();
    // An acquisition of 250 without a matching financial booking. It fills the last section of the
    // report, and with the closing row below it makes the difference 0 - 250 = -250.
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                             "buchungsdatum, wert_zugang, geloescht) values (?, ?, 'Zugang', '2024-04-01', 250, 2)"),
              {AktVereinsstammID, a});
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                             "buchungsdatum, wert_wj_ende, geloescht) values (?, ?, 'Periodenabschluss', "
                             "'2024-12-31', 250, 2)"),
              {AktVereinsstammID, a});
    // Has to run after the last insert, so that the statistics include the rows written above.
    rechnen().buchungen_statistik_aufbereiten();
    bool ergebnis = false;
    const QStringList zeilen = bericht(&ergebnis);
    EXPECT_TRUE(ergebnis);
    // The list fixes wording, spacing and order of the entire report. The first entry is empty
    // because the message begins with a line feed; no empty entry at the end means that it does
    // not finish with one.
    const QStringList erwartet{
        QString(),
        QStringLiteral("Die Umsatzsteuer passt bei folgenden Buchungen nicht zum Prozentsatz"),
        QStringLiteral("(wenn im Folgenden keine Einträge, dann keine Fehler)"),
        QStringLiteral("Proz - Berag falsch 1, 2024-03-01, 119, 19, 19,01, 1010053, 53"),
        QString(),
        QStringLiteral("Vermögenssaldo Periodenbeginn:                      +0,00"),
        QStringLiteral("Vermögenssaldo Periodenende:                         +69,00"),
        QStringLiteral("Ergebnis auf Basis der Vermögensveränderung:     69"),
        QString(),
        QStringLiteral("Ergebnis auf Basis der Ergebniskonten:     +69,00"),
        QStringLiteral("Abweichung Ergebniskonten zu Verm.veränd.: +0,00"),
        QString(),
        QStringLiteral("Ergebnis I:                                 -50,00"),
        QStringLiteral("Ergebnis V:                                 +0,00"),
        QStringLiteral("Ergebnis Z:                                 +0,00"),
        QStringLiteral("Ergebnis W:                                 +119,00"),
        QStringLiteral("Kontrolle Summe Bereiche:                 +0,00"),
        QString(),
        QStringLiteral("Umsatzsteuer gesamt:                     +19,01"),
        QStringLiteral("Umsatzsteuer pflichtige Bereiche:        +19,01"),
        QStringLiteral("Vorsteuersteuer pflichtige Bereiche:     +0,00"),
        QStringLiteral("Umsatzsteuer nicht pflichtige Bereiche:  +0,00"),
        QStringLiteral("Vorsteuersteuer nicht pflichtige Bereiche: +0,00"),
        QStringLiteral("Kontrolle Summe Umsatzsteuer:     +0,00"),
        QStringLiteral("UST + VST:          +19,01"),
        QStringLiteral("Achtung: Diese Summe beinhaltet ggf. KZ37 (davon VST)"),
        QStringLiteral("und KZ39 (Sondervorauszahlung (nur Dezember))"),
        QStringLiteral("Sofern auf diesen Kennziffern Werte sind weicht der Wert"),
        QStringLiteral("von der Zahllast/Erstattung ab."),
        QString(),
        QStringLiteral("Anlagebuchhaltung Wert Periodenende:                   +250,00"),
        QStringLiteral("Anlagevermögen inb Buchhaltung Wert Periodenende: +0,00"),
        QStringLiteral("Differenz Anlagevermögen zum Periodenende:        -250,00"),
        QString(),
        QStringLiteral("Anlagezugänge in Anlageverwaltung ohne Finanzzugangsbuchung:"),
        QStringLiteral("Anlagennummer    Buchungsdatum     Betrag:"),
        QStringLiteral("1100007   2024-04-01   250"),
    };
    EXPECT_EQ(zeilen, erwartet);
}

// Every gross amount from 1,00 to 100,00 and back to -100,00 at 19 % and
// 7 %, and every net amount: the VAT the booking screen computes passes the
// check, and a VAT one cent off is found exactly when the screen's own test
// refuses it.
TEST(MwstPruefung, TheVatTheBookingScreenComputesPassesForEveryAmountUpTo100Euros)
{
    // Deviations are collected and asserted once at the end. The loops cover 79208 combinations of
    // amount, rate and kind, and a failure in the rounding would otherwise flood the output.
    QStringList abweichend;
    for (const int bruttoNetto : {1, 2}) {
        for (const int satz : {19, 7}) {
            const QString satzText = entrymath::amountText(Money::fromUnits(satz));
            for (qint64 c = -10000; c <= 10000; ++c) {
                if (c > -100 && c < 100)
                    continue;
                const Money betrag = cents(c);
                const QString betragText = entrymath::amountText(betrag);
                // A gross amount contains the tax, so it is divided by 100 + rate, a net amount by
                // 100. With the odd divisors 119 and 107 an exact half cannot occur; it can for
                // net amounts, as in 1,50 * 19 % = 0,285.
                const qint64 mwst = centGerade(c * satz, bruttoNetto == 1 ? 100 + satz : 100);
                const auto bildschirm = entrymath::vatAmountText(entrymath::number(betragText), satz, bruttoNetto);
                const QString fall = QStringLiteral("%1 %2 % %3").arg(betragText).arg(satz).arg(
                    bruttoNetto == 1 ? QStringLiteral("brutto") : QStringLiteral("netto"));
                // The screen's result is optional. An empty one compares unequal to any text and
                // is therefore listed too, with nothing behind the label.
                if (bildschirm != entrymath::amountText(cents(mwst)))
                    abweichend << fall + QStringLiteral(": Bildschirm ") + bildschirm.value_or(QString());
                if (!MwstBetragPasst(betrag, Money::fromUnits(satz), cents(mwst), bruttoNetto))
                    abweichend << fall + QStringLiteral(" mit ") + entrymath::amountText(cents(mwst));
                // The two functions are compared with each other instead of expecting a refusal,
                // because a neighbouring cent may be acceptable through the rate computed back, as
                // 38,20 on net 201,00 is in the next test.
                for (const qint64 daneben : {mwst - 1, mwst + 1}) {
                    const QString text = entrymath::amountText(cents(daneben));
                    if (MwstBetragPasst(betrag, Money::fromUnits(satz), cents(daneben), bruttoNetto) !=
                        entrymath::vatFits(betragText, satzText, text, bruttoNetto))
                        abweichend << fall + QStringLiteral(" mit ") + text + QStringLiteral(" (daneben)");
                }
            }
        }
    }
    EXPECT_TRUE(abweichend.isEmpty()) << abweichend.size() << ": "
                                      << abweichend.mid(0, 12).join(QStringLiteral("; ")).toStdString();
}

// The amounts of the report and the rates computed back: a VAT one cent off
// is found unless the rate computed back from it gives the booking's rate,
// as the booking screen accepts it.
TEST(MwstPruefung, ARateComputedBackRoundsOnceToTheEvenHundredth)
{
    // A VAT passes if it is the computed cent or if its rate rounds to the booking's. Gross 238,01
    // computes to 38,00, yet 38,01 passes by its rate. For 238,03 the rate is 38,03 / 200,00 =
    // 19,015 %, whose even hundredth is 19,02, so it is refused.
    const struct {
        int bruttoNetto;
        const char* betrag;
        int satz;
        const char* mwst;
        bool passt;
    } faelle[] = {
        {1, "-49,26", 19, "-7,87", true},  {1, "-49,26", 19, "-7,86", false}, {1, "49,26", 19, "7,87", true},
        {1, "1,66", 19, "0,27", true},     {1, "1,66", 19, "0,26", false},    {1, "10,24", 19, "1,63", true},
        {1, "10,24", 19, "1,64", false},   {1, "-10,24", 19, "-1,63", true},  {1, "2,98", 7, "0,19", true},
        {1, "2,98", 7, "0,20", false},     {1, "-2,98", 7, "-0,19", true},
        // 38,01 / 200,00 is exactly 19,005 %: to the even hundredth 19,00.
        {1, "238,01", 19, "38,01", true},  {1, "238,03", 19, "38,03", false},
        // 38,20 / 201,00 is 19,004975 %, below the half.
        {1, "239,20", 19, "38,20", true},  {2, "201,00", 19, "38,20", true},  {2, "201,00", 19, "38,21", false},
        {2, "1,50", 19, "0,28", true},     {2, "1,50", 19, "0,29", false},    {2, "-1,50", 19, "-0,28", true},
        {2, "2,50", 7, "0,18", true},      {2, "2,50", 7, "0,17", false},     {2, "49,26", 19, "9,36", true},
    };
    for (const auto& f : faelle) {
        const Money betrag = betragAus(f.betrag);
        const Money mwst = betragAus(f.mwst);
        EXPECT_EQ(MwstBetragPasst(betrag, Money::fromUnits(f.satz), mwst, f.bruttoNetto), f.passt)
            << f.betrag << " " << f.satz << " % " << f.mwst;
        // The same expectation is applied to the screen's own test, so a change to one of the two
        // rules alone fails here.
        EXPECT_EQ(entrymath::vatFits(entrymath::amountText(betrag), entrymath::amountText(Money::fromUnits(f.satz)),
                                     entrymath::amountText(mwst), f.bruttoNetto),
                  f.passt)
            << "the booking screen's test: " << f.betrag << " " << f.satz << " % " << f.mwst;
    }
    // 100 % and an amount of 0, and a key that is neither gross nor net.
    EXPECT_TRUE(MwstBetragPasst(betragAus("50"), Money::fromUnits(100), betragAus("50"), 1));
    // At 100 % gross the VAT has to equal the whole amount. The usual division would give 50 * 100
    // / 200 = 25,00 instead.
    EXPECT_FALSE(MwstBetragPasst(betragAus("50"), Money::fromUnits(100), betragAus("49"), 1));
    // No rate can be computed back from an amount of 0, so VAT of 0 is the one that fits; the next
    // line shows 1,00 being refused.
    EXPECT_TRUE(MwstBetragPasst(Money(), Money::fromUnits(19), Money(), 2));
    EXPECT_FALSE(MwstBetragPasst(Money(), Money::fromUnits(19), betragAus("1"), 2));
    // Kind 0 has no formula to compare with and passes, although 3,00 on 10,00 is neither the
    // gross VAT of 1,60 nor the net VAT of 1,90.
    EXPECT_TRUE(MwstBetragPasst(betragAus("10"), Money::fromUnits(19), betragAus("3"), 0));
}

// A year of small gross bookings whose VAT is right to the cent: no line,
// no deviation; one of them a cent off is listed.
TEST_F(PlausibilitaetTest, SmallGrossAndNetBookingsRightToTheCentAreNotListed)
{
    periodeMitPlan();
    // Not all rows rest on the computed cent: 239,20 with 38,20, 238,01 with 38,01 and net 201,00
    // with 38,20 pass because their rate rounds to 19,00 %.
    const struct {
        int schluessel;
        double betrag;
        double prozent;
        double mwst;
    } zeilen[] = {
        {53, -49.26, 19, -7.87}, {53, 49.26, 19, 7.87},   {53, 1.66, 19, 0.27},   {53, -1.66, 19, -0.27},
        {53, 10.24, 19, 1.63},   {53, -10.24, 19, -1.63}, {52, 2.98, 7, 0.19},    {52, -2.98, 7, -0.19},
        {58, -49.26, 19, -7.87}, {58, -2.98, 7, -0.19},   {53, 239.2, 19, 38.2},  {53, 238.01, 19, 38.01},
        {113, 1.5, 19, 0.28},    {113, -1.5, 19, -0.28},  {114, 2.5, 7, 0.18},    {113, 201, 19, 38.2},
        {114, 49.26, 7, 3.45},
    };
    // The tax value is set equal to the VAT, which rules out MWST lines and leaves the amount test
    // as the one at work.
    for (const auto& z : zeilen)
        ustZeile({.schluessel = z.schluessel, .betrag = z.betrag, .prozent = z.prozent, .mwst = z.mwst,
                  .ust = z.mwst});
    EXPECT_EQ(befunde(), QStringList());
    EXPECT_FALSE(rechnen().differenzen_pruefen(false));

    // Follows 17 accepted rows, hence the number 18 in the expected line. The correct VAT is 93594
    // / 119 = 786,5 cents and a little more, so -7,87; this row has -7,86.
    ustZeile({.betrag = -49.26, .mwst = -7.86, .ust = -7.86});
    EXPECT_EQ(befunde(),
              QStringList{QStringLiteral("Proz - Berag falsch 18, 2024-03-01, -49,26, 19, -7,86, 1010053, 53")});
    EXPECT_TRUE(rechnen().differenzen_pruefen(false));
}

// Bookings typed on the booking screen, as a treasurer does: the journals
// and the VAT return open without message 145.
TEST_F(PlausibilitaetTest, BookingsTypedOnTheBookingScreenOpenTheJournalsWithoutMessage145)
{
    buchungsbildschirm();
    journalVorlagenAuslegen();
    b->SB_Buch_ManClick(nullptr);
    // A null rate means that the account typed before already settles it. The amounts lie close to
    // a half cent: 10,24 gives 163,49 cents and 1,66 gives 26,50, just above the half.
    const struct {
        const char* betrag;
        const char* konto;
        const char* satz; // typed where the key lets the rate be changed
        const char* mwst; // what the screen computes and the booking keeps
    } buchungen[] = {
        {"49,26", "500", nullptr, "+7,87"}, {"-49,26", "600", "19", "-7,87"}, {"1,66", "500", nullptr, "+0,27"},
        {"10,24", "500", nullptr, "+1,63"}, {"2,98", "280", nullptr, "+0,19"}, {"-2,98", "600", "7", "-0,19"},
    };
    for (const auto& f : buchungen) {
        SCOPED_TRACE(f.betrag);
        tippen(b->EditDatum, QStringLiteral("15.03.2024"));
        tippen(b->EditBetrag, QString::fromLatin1(f.betrag));
        // The account comes before rate and areas because it decides whether these two are left to
        // the user.
        tippen(b->EditGegenkonto, QString::fromLatin1(f.konto));
        // The expense account leaves rate and areas to the user.
        if (f.satz) {
            tippen(b->Edit_UStSatz, QString::fromLatin1(f.satz));
            anteilTippen();
        }
        // Checked before saving, so a wrong value is traced to the screen's calculation and not to
        // the stored booking.
        EXPECT_EQ(b->EditUStBetrag->text(), QString::fromLatin1(f.mwst));
        b->SB_Buch_Speichern->click();
        EXPECT_EQ(meldungen(), QStringList());
        meldungenLeeren();
    }
    // Makes sure that all six bookings were really stored with VAT. Otherwise the journals could
    // open quietly just because there was little to check.
    ASSERT_EQ(wert(QStringLiteral("select count(*) from buchungen where art = 'Sachkontenbuchung' and "
                                  "mwst_betrag <> 0")).toInt(),
              6);
    // (The VAT return's own notice that this test's data folder has no form
    // of the year is not the plausibility check's.)
    for (TTabItem* tab : {Frame_Buch_Menu->TI_2, Frame_Buch_Menu->TI_3}) {
        // Activating the tab opens the page, and the messages this causes are read right after it.
        Frame_Buch_Menu->TabControl->setActiveTab(tab);
        const QString gezeigt = meldungen().join(u'\n');
        EXPECT_FALSE(gezeigt.contains(QStringLiteral("Fehlercode: 145"))) << gezeigt.toStdString();
        if (tab == Frame_Buch_Menu->TI_2)
            EXPECT_EQ(meldungen(), QStringList());
        // Going back to the first tab makes the next activation a real change of page. Clearing
        // the messages afterwards keeps those of one page out of the next round.
        Frame_Buch_Menu->TabControl->setActiveTab(Frame_Buch_Menu->TI_1);
        meldungenLeeren();
    }
    EXPECT_FALSE(Form_Buch_Berechnung->Plausibilitaet_pruefen().gefunden());
}

} // namespace
