// The rules a new booking period must satisfy before it is written.

#include "test_verein_fixture.h"

#include "platform/ui/MessageService.h"

namespace {

// Fills the entry form for a new booking period, runs its checks and handlers, and compares the
// verdict, the shown messages and the dates or ids left behind. Existing periods are first
// inserted straight into vereinsstamm, then the form is prepared, then EingabenPruefen or a
// handler is called. The table, the message recorder in env and VorperiodenID outlive a single
// call, so the loops clear what the previous case would otherwise leave to the next. Messages are
// compared as whole strings, so the constants below must match the form's wording character for
// character, carriage returns included.
const char* const JahrUngueltig = "Das eingegebene Jahr ist ungültig. Bitte korrigieren Sie Ihre Eingabe.";
// The file's string literals hold umlauts as UTF-8 bytes, so the tests convert them with fromUtf8;
// fromLatin1 would turn each umlaut into two characters and no comparison would match.
const char* const ZwoelfMonate =
    "Ein Buchungsjahr kann maximal 12 Monate haben. Bitte prüfen Sie nochmals die Angaben in den Feldern \"Beginn des "
    "Buchungsjahres\" und \"Ende des Buchungsjahres\".";
const char* const Reihenfolge = "Der Beginn des Buchungsjahres muss vor dem Ende des Buchungsjahres liegen.";
// No update brings later years: the message says where the reference data end.
const char* const Update =
    "Ein Buchungsjahr ab dem 01.01.2025 kann mit dieser Programmversion nicht angelegt werden. Die Referenzdaten "
    "dieser Version (Umsatzsteuerschlüssel und -kennzahlen) enden mit dem 31.12.2024.\r\rBuchungsjahre, die später "
    "beginnen, lassen sich erst mit einer Programmversion anlegen, deren Referenzdaten sie abdecken.";
// The begin of the period decides, not its end: 01.07.2020 to 30.06.2021 is refused although half
// of it lies in 2021.
const char* const Skr42 = "Der Kontenplan SKR42 kann erst ab dem Jahr 2021 ausgewählt werden.";
const char* const KeinPlan = "Bitte wählen Sie im Feld Kontenplan einen gültigen Kontenplan aus.";
// Expected when a take-over is requested and no period ends on the day before the new begin.
const char* const KeineVorperiode =
    "Zu dem ausgewählten Buchungsjahr gibt es keine Vorperiode.\r\rSie können daher nur die Einstellung \"Neuen "
    "Kontenplan verwenden\" auswählen.\r\rBitte korrigieren Sie Ihre Eingabe.";

// Takes the dates already formatted as dd.MM.yyyy, the new period first and the existing one
// second. Swapping the pairs still gives a plausible sentence, but one that fails the comparison.
QString ueberschneidung(const char* neuVon, const char* neuBis, const char* altVon, const char* altBis)
{
    return QStringLiteral("Sie beabsichtigen, die Buchungsperiode vom %1 bis %2 anzulegen.\r\rDies ist nicht möglich, da "
                          "bereits eine Buchungsperiode mit dem Zeitraum %3 bis %4 angelegt ist.\r\rEs können im "
                          "Programm keine Buchungsperioden angelegt werden, die sich zeitlich überschneiden.")
        .arg(QLatin1String(neuVon), QLatin1String(neuBis), QLatin1String(altVon), QLatin1String(altBis));
}

// Adds two helpers to the club fixture: one puts existing periods into the table without passing
// the form's checks, the other switches the form from calendar year to fiscal dates.
class PeriodenRegelnTest : public VereinTest {
protected:
    // A period of club 123456 as written by an earlier creation.
    qint64 periode(const QDate& von, const QDate& bis, qint64 nummer = 123456)
    {
        // The id is built from the begin and the club number, so two periods of one club need
        // different begin months to get different ids.
        const qint64 id = periodenId(von, nummer);
        // The period number is year times 100 plus month of the begin, so 01.07.2023 gives 202307.
        // The dates are stored as ISO text.
        db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                                 "vereinsart_id, anzahl_ver_bereiche, ust_an_aus) values (?, ?, ?, 'TSV', ?, ?, 10, 4, 1)"),
                  {id, nummer, von.year() * 100 + von.month(), von.toString(Qt::ISODate), bis.toString(Qt::ISODate)});
        // Handed back so that a test can compare it with the VorperiodenID the check selects.
        return id;
    }

    // Showing the frame is part of the input: with it visible the form is expected to judge the
    // two dates and no longer the year field.
    void wirtschaftsjahr(const QDate& von, const QDate& bis)
    {
        f()->Rec_Wirtschaftsjahr->show();
        f()->DateEdit_Wj_Beginn->setDate(von);
        f()->DateEdit_Wj_Ende->setDate(bis);
    }
};

TEST_F(PeriodenRegelnTest, TheChecksOfTheSheetRunInTheirOrderWithTheirMessages)
{
    const QDate j24(2024, 1, 1);
    // A refused row violates a rule and names the one message it must produce. Rows on both sides
    // of a limit pin it down: 1999 and 2000 for the first valid year, 2020 and 2021 for SKR42.
    const struct Fall {
        const char* name;
        const char* jahr;                 // calendar year, or null for the fiscal dates below
        QDate von, bis;
        // Index 0 is the placeholder entry, which must be refused as no valid chart.
        int plan;                         // index in the chart list (1: chart 10, 3: SKR49, 4: SKR42)
        // Periods of the same club that are in the table before the check. A new period may lie
        // before them or leave a gap, but may not share a day with them: 2024 collides with
        // 01.04.2024 to 30.06.2024, which it fully contains.
        QList<std::pair<QDate, QDate>> bestehend;
        bool ok;
        // With two overlapping periods just one is reported, here the earlier, 01.07.2023 to
        // 31.03.2024.
        QString meldung;                  // the one message, empty for none
    } faelle[] = {
        {"Kalenderjahr", "2024", {}, {}, 1, {}, true, {}},
        {"erstes gültiges Jahr", "2000", {}, {}, 1, {}, true, {}},
        {"Jahr vor 2000", "1999", {}, {}, 1, {}, false, QString::fromUtf8(JahrUngueltig)},
        {"Jahr nach 2199", "2200", {}, {}, 1, {}, false, QString::fromUtf8(JahrUngueltig)},
        {"leeres Jahr", "", {}, {}, 1, {}, false, QString::fromUtf8(JahrUngueltig)},
        {"Jahr ohne Umsatzsteuerdaten", "2025", {}, {}, 1, {}, false, QString::fromUtf8(Update)},
        {"zwölf Monate", nullptr, QDate(2023, 7, 1), QDate(2024, 6, 30), 1, {}, true, {}},
        {"dreizehn Monate", nullptr, QDate(2023, 7, 1), QDate(2024, 7, 31), 1, {}, false,
         QString::fromUtf8(ZwoelfMonate)},
        {"Ende vor Beginn", nullptr, QDate(2024, 6, 1), QDate(2024, 1, 31), 1, {}, false,
         QString::fromUtf8(Reihenfolge)},
        {"Beginn über die Umsatzsteuerdaten hinaus", nullptr, QDate(2025, 1, 1), QDate(2025, 3, 31), 1, {}, false,
         QString::fromUtf8(Update)},
        {"überschneidet das Vorjahr", nullptr, QDate(2024, 7, 1), QDate(2025, 6, 30), 1,
         {{j24, QDate(2024, 12, 31)}}, false,
         ueberschneidung("01.07.2024", "30.06.2025", "01.01.2024", "31.12.2024")},
        {"enthält eine kurze Periode", "2024", {}, {}, 1, {{QDate(2024, 4, 1), QDate(2024, 6, 30)}}, false,
         ueberschneidung("01.01.2024", "31.12.2024", "01.04.2024", "30.06.2024")},
        {"erste von zwei Überschneidungen", "2024", {}, {}, 1,
         {{QDate(2023, 7, 1), QDate(2024, 3, 31)}, {QDate(2024, 4, 1), QDate(2024, 6, 30)}}, false,
         ueberschneidung("01.01.2024", "31.12.2024", "01.07.2023", "31.03.2024")},
        {"Jahr vor einer bestehenden Periode", "2023", {}, {}, 1, {{j24, QDate(2024, 12, 31)}}, true, {}},
        {"Lücke zur bestehenden Periode", nullptr, QDate(2023, 1, 1), QDate(2023, 10, 31), 1,
         {{j24, QDate(2024, 12, 31)}}, true, {}},
        {"SKR42 im Jahr 2020", "2020", {}, {}, 4, {}, false, QString::fromUtf8(Skr42)},
        {"SKR42 im Jahr 2021", "2021", {}, {}, 4, {}, true, {}},
        {"SKR42 im Wirtschaftsjahr ab 2020", nullptr, QDate(2020, 7, 1), QDate(2021, 6, 30), 4, {}, false,
         QString::fromUtf8(Skr42)},
        {"Platzhalter statt Kontenplan", "2024", {}, {}, 0, {}, false, QString::fromUtf8(KeinPlan)},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Without this, the year 2024 stored for one case would still be there for the next and be
        // reported as its overlap.
        db().exec(QStringLiteral("delete from vereinsstamm"));
        for (const auto& [von, bis] : fall.bestehend)
            periode(von, bis);
        // Fiscal cases get the valid year 2024 in the year field, so a refusal there has to come
        // from the dates.
        neuerVereinVorbereiten(QStringLiteral("123456"), QStringLiteral("Testverein"),
                               QString::fromLatin1(fall.jahr ? fall.jahr : "2024"), fall.plan);
        if (!fall.jahr)
            wirtschaftsjahr(fall.von, fall.bis);
        env->messages().texts.clear();
        env->messages().questions.clear();
        // A chart without area split is taken only after a Yes, so the accepted SKR42 case for
        // 2021 depends on this answer.
        env->messages().answers.assign({QMessageBox::Yes});
        EXPECT_EQ(f()->EingabenPruefen(false), fall.ok);
        // The recorder lists questions among the texts too. The filter works on a copy and leaves
        // the record itself unchanged.
        QStringList angezeigt = env->messages().texts;
        // The confirmation of a chart without area split is a question,
        // not one of the failures.
        angezeigt.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Achtung: Dieser Kontenplan")); });
        // Comparing the whole list also proves that the check stops at its first failure and adds
        // no second message.
        EXPECT_EQ(angezeigt, fall.meldung.isEmpty() ? QStringList() : QStringList{fall.meldung});
        // Called without take-over, the check must leave no previous period selected, whether it
        // passes or fails.
        EXPECT_EQ(VorperiodenID, 0);
    }
}

TEST_F(PeriodenRegelnTest, ACalendarYearSetsTheDateFieldsAndThePeriodNumber)
{
    neuerVereinVorbereiten(QStringLiteral("1234567"), QStringLiteral("Musterverein"), QStringLiteral("2024"), 1);
    // The check itself writes the first and last day of the year into the date fields, so the
    // expectations below depend on this call having succeeded.
    ASSERT_TRUE(f()->EingabenPruefen(false));
    EXPECT_EQ(f()->DateEdit_Wj_Beginn->date(), QDate(2024, 1, 1));
    EXPECT_EQ(f()->DateEdit_Wj_Ende->date(), QDate(2024, 12, 31));
    EXPECT_EQ(f()->PeriodennummerErmitteln(), 202401);
    // The id is the period number without its century, followed by the club number padded to nine
    // digits: 2401 and 001234567.
    EXPECT_EQ(Form_DataCon->GetVereinsStammID(1234567, 202401), Q_INT64_C(2401001234567));

    // The year field still says 2024, yet the number must now come from the begin, July 2023,
    // without another run of the check.
    wirtschaftsjahr(QDate(2023, 7, 1), QDate(2024, 6, 30));
    EXPECT_EQ(f()->PeriodennummerErmitteln(), 202307);
}

TEST_F(PeriodenRegelnTest, AChartWithoutAreaSplitIsOnlyTakenWhenConfirmed)
{
    neuerVereinVorbereiten(QStringLiteral("123456"), QStringLiteral("Testverein"), QStringLiteral("2024"), 3);
    env->messages().answers.assign({QMessageBox::No});
    EXPECT_FALSE(f()->EingabenPruefen(false));
    // An assertion that ends the test, because the next line reads element 0.
    ASSERT_EQ(env->messages().questions.size(), 1u);
    // No is the preset button, so confirming without reading does not accept the chart.
    EXPECT_EQ(env->messages().questions[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(env->messages().texts.size(), 1); // the question, no further message

    // The two charts with area split ask nothing.
    for (int plan : {1, 2}) {
        // Otherwise the question asked for chart 3 would still be counted here.
        env->messages().questions.clear();
        f()->ComboBoxKontenplan->setCurrentIndex(plan);
        EXPECT_TRUE(f()->EingabenPruefen(false));
        EXPECT_TRUE(env->messages().questions.empty());
    }
}

TEST_F(PeriodenRegelnTest, TheTakeOverNeedsThePeriodEndingTheDayBeforeTheNewBegin)
{
    // An older period that must not be picked: it ends a year too early.
    periode(QDate(2022, 7, 1), QDate(2023, 6, 30));
    const qint64 vorjahr = periode(QDate(2023, 7, 1), QDate(2024, 6, 30));
    neuerVereinVorbereiten(QStringLiteral("123456"), QStringLiteral("Testverein"), QStringLiteral("2024"), 1);

    // The begin directly follows 30.06.2024, the end of the second period, so that one is the
    // predecessor.
    wirtschaftsjahr(QDate(2024, 7, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(f()->EingabenPruefen(true));
    EXPECT_EQ(VorperiodenID, vorjahr);
    EXPECT_TRUE(env->messages().texts.isEmpty());

    // A gap of one month: no previous period.
    wirtschaftsjahr(QDate(2024, 8, 1), QDate(2024, 12, 31));
    EXPECT_FALSE(f()->EingabenPruefen(true));
    EXPECT_EQ(env->messages().texts, QStringList{QString::fromUtf8(KeineVorperiode)});
    // The id found by the previous call has to be reset on failure, or a later step could take
    // data over from a period that does not fit.
    EXPECT_EQ(VorperiodenID, 0);

    // Without take-over the gap is fine and nothing is taken over.
    env->messages().texts.clear();
    // The buttons are switched to match the argument false passed below.
    f()->RBKtoGleich->setChecked(false);
    f()->RBKtoNeu->setChecked(true);
    // This begin again directly follows an existing period, so the 0 below results from the
    // missing take-over and not from a missing predecessor.
    wirtschaftsjahr(QDate(2024, 7, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(f()->EingabenPruefen(false));
    EXPECT_EQ(VorperiodenID, 0);
}

TEST_F(PeriodenRegelnTest, TheDateFieldsKeepToMonthStartsAndEnds)
{
    const char* const startMeldung = "Als Startdatum ist nur der Monatsanfang zulässig. Der Beginn des Buchungsjahres "
                                     "wird auf den ersten des eingegebenen Monats zurückgesetzt.";
    const char* const endMeldung = "Als Enddatum ist nur das Monatsende zulässig. Das Ende des Buchungsjahres wird auf "
                                   "den letzten Tag des ausgewählten Monats abgeändert.";
    const struct {
        bool beginn;
        // A begin moves back to the first of its month, an end forward to the last. February shows
        // that the month's real length counts: 15.02.2024 becomes the 29th, 01.02.2023 the 28th.
        QDate eingabe;
        QDate ergebnis;
        // Null for a date that already fits; it must stay as it is and raise no message.
        const char* meldung;
    } faelle[] = {
        {true, QDate(2024, 3, 15), QDate(2024, 3, 1), startMeldung},
        {true, QDate(2024, 3, 1), QDate(2024, 3, 1), nullptr},
        {false, QDate(2024, 2, 15), QDate(2024, 2, 29), endMeldung},
        {false, QDate(2023, 2, 1), QDate(2023, 2, 28), endMeldung},
        {false, QDate(2024, 12, 31), QDate(2024, 12, 31), nullptr},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.eingabe.toString().toStdString());
        env->messages().texts.clear();
        TDateEdit* feld = fall.beginn ? f()->DateEdit_Wj_Beginn : f()->DateEdit_Wj_Ende;
        feld->setDate(fall.eingabe);
        // The exit handlers are called directly, since setting the date does not move the focus
        // out of the field.
        if (fall.beginn)
            f()->DateEdit_Wj_BeginnExit(feld);
        else
            f()->DateEdit_WJ_EndeExit(feld);
        EXPECT_EQ(feld->date(), fall.ergebnis);
        EXPECT_EQ(env->messages().texts,
                  fall.meldung ? QStringList{QString::fromUtf8(fall.meldung)} : QStringList());
    }
}

TEST_F(PeriodenRegelnTest, TheFiscalYearProposalFollowsTheClubsLastPeriod)
{
    const struct {
        const char* name;
        // The proposal begins the day after the last period ends and runs twelve months, even
        // after a short one: an end on 31.03.2024 gives 01.04.2024 to 31.03.2025.
        QList<std::pair<QDate, QDate>> bestehend;
        // Counts only for a club without periods; the rows with a period enter 2030 to show that
        // it is ignored. An invalid or empty year falls back to 2024.
        const char* jahr;
        QDate von, bis;
    } faelle[] = {
        {"Kalenderjahr davor", {{QDate(2023, 1, 1), QDate(2023, 12, 31)}}, "2030", QDate(2024, 1, 1),
         QDate(2024, 12, 31)},
        {"Wirtschaftsjahr davor", {{QDate(2022, 7, 1), QDate(2023, 6, 30)}}, "2030", QDate(2023, 7, 1),
         QDate(2024, 6, 30)},
        {"kurzes Jahr davor", {{QDate(2024, 1, 1), QDate(2024, 3, 31)}}, "2030", QDate(2024, 4, 1),
         QDate(2025, 3, 31)},
        {"kein Jahr, gültige Eingabe", {}, "2030", QDate(2030, 1, 1), QDate(2030, 12, 31)},
        {"kein Jahr, ungültige Eingabe", {}, "1999", QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"kein Jahr, leere Eingabe", {}, "", QDate(2024, 1, 1), QDate(2024, 12, 31)},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        db().exec(QStringLiteral("delete from vereinsstamm"));
        for (const auto& [von, bis] : fall.bestehend)
            periode(von, bis);
        neuerVereinVorbereiten(QStringLiteral("123456"), QStringLiteral("Testverein"), QString::fromLatin1(fall.jahr), 1);
        f()->CB_WJ_festlegenClick(nullptr);
        // isHidden asks for the widget's own state; isVisible would also be false while its parent
        // window is not shown.
        EXPECT_FALSE(f()->Rec_Wirtschaftsjahr->isHidden());
        EXPECT_EQ(f()->DateEdit_Wj_Beginn->date(), fall.von);
        EXPECT_EQ(f()->DateEdit_Wj_Ende->date(), fall.bis);
    }
    // Without a club number the sheet proposes for club 0.
    f()->EditVereinsnummer->clear();
    f()->CB_WJ_festlegenClick(nullptr);
    // The handler writes the assumed number back into the empty field.
    EXPECT_EQ(f()->EditVereinsnummer->text(), QStringLiteral("0"));
}

TEST_F(PeriodenRegelnTest, ClubNumberAndNameAreCheckedBeforeAnyStatementUsesThem)
{
    periode(QDate(2024, 1, 1), QDate(2024, 12, 31), 7654321);
    // A club of an earlier version with ten digits: its periods carry the
    // last nine of them.
    periode(QDate(2024, 1, 1), QDate(2024, 12, 31), Q_INT64_C(1000123456));
    const QString nummerFalsch = QStringLiteral(
        "Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren Sie Ihre Eingabe.\r\rEine Mandantennummer "
        "hat 6 bis 9 Ziffern (100000 bis 999999999).");
    const QString nameFalsch = QStringLiteral("Der eingegebene Vereinsname ist nicht korrekt, bitte korrigieren Sie "
                                              "Ihre Eingabe.\r\rDer Mandantenname muss mindestens 3 Zeichen haben.");
    // Both clubs would share ids: with 1000123456 cut to 000123456, January 2024 gives
    // 2401000123456 for either of them.
    const QString gleicheIds = QStringLiteral(
        "Die Mandantennummer 123456 kann nicht verwendet werden: Die Buchungsperioden eines Mandanten werden über die "
        "letzten 9 Ziffern seiner Nummer geführt, und der bereits registrierte Mandant 1000123456 endet auf dieselben "
        "9 Ziffern.");
    const struct {
        // Kept as text because the digits themselves are checked: 0123457 is refused for its
        // leading zero although its value lies in the range.
        const char* nummer;
        // Surrounding white space does not count towards the three characters: " TSV " passes,
        // while " A\t " is down to one.
        const char* name;
        bool ok;
        // Number and name are both checked, so 1234 with an empty name yields two messages in this
        // order. The comparison with registered clubs comes after them: 123456 with the name AB
        // reports just the name, not the shared digits.
        QStringList meldungen;
    } faelle[] = {
        {"100000", "TSV", true, {}},
        {"999999999", "Großverein", true, {}},
        {"123457", " TSV ", true, {}},
        {"12345", "TSV", false, {nummerFalsch}},
        {"099999", "TSV", false, {nummerFalsch}},
        {"0123457", "TSV", false, {nummerFalsch}},
        // Ten digits: the period id would keep only nine of them.
        {"1000000000", "TSV", false, {nummerFalsch}},
        {"2147483647", "TSV", false, {nummerFalsch}},
        {"9999999999", "TSV", false, {nummerFalsch}},
        {"12345678901", "TSV", false, {nummerFalsch}},
        {"000012", "TSV", false, {nummerFalsch}},
        {"12a456", "TSV", false, {nummerFalsch}},
        {"123456", "AB", false, {nameFalsch}},
        {"123457", "   ", false, {nameFalsch}},
        {"123457", " A\t ", false, {nameFalsch}},
        {"1234", "", false, {nummerFalsch, nameFalsch}},
        {"7654321", "TSV", false,
         {QStringLiteral("Der Verein mit der Nummer 7654321 ist bereits im Programm registriert. Sie können den Verein "
                         "kein zweites Mal anlegen.")}},
        {"123456", "TSV", false, {gleicheIds}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        env->messages().texts.clear();
        EXPECT_EQ(f()->VereinsnummerUndNamePruefen(QString::fromLatin1(fall.nummer), QString::fromUtf8(fall.name)),
                  fall.ok);
        EXPECT_EQ(env->messages().texts, fall.meldungen);
    }
}

TEST_F(PeriodenRegelnTest, ANewClubProposesAYearTheReferenceDataAccept)
{
    const struct {
        // The proposal is the current year, capped at 2024, the last year the reference data
        // cover; 2031 therefore still proposes 2024.
        int heute;
        int vorschlag;
    } faelle[] = {{2023, 2023}, {2024, 2024}, {2025, 2024}, {2031, 2024}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.heute);
        // Must be set before the form is prepared, because the preparation derives the proposed
        // year from this clock.
        env->now = QDateTime(QDate(fall.heute, 3, 1), QTime(8, 0));
        env->messages().texts.clear();
        f()->Bildschirmbereiten_Registrierung(ModusNeuerVereinOhneServer);
        EXPECT_EQ(f()->EditJahr->text(), QString::number(fall.vorschlag));
        // The first OK goes through.
        f()->EditVereinsnummer->setText(QStringLiteral("123456"));
        f()->EditVereinsname->setText(QStringLiteral("TSV"));
        // No chart is picked in this test, so after the preparation a valid one that asks no
        // question must already be selected.
        EXPECT_TRUE(f()->EingabenPruefen(false));
        EXPECT_EQ(env->messages().texts, QStringList{});
        // So does the fiscal year proposed for a club without periods.
        f()->EditJahr->clear();
        f()->CB_WJ_festlegenClick(nullptr);
        EXPECT_EQ(f()->DateEdit_Wj_Beginn->date(), QDate(fall.vorschlag, 1, 1));
    }
}

} // namespace
