// Cost reports and the clipboard export.

#include "AlsNutzer.h"
#include "KostenBildschirmFixture.h"
#include "LayoutCheck.h"

#include "costs/Unit_Kosten_Auswertungen.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the cost reports and the clipboard export on a small set of rows whose sums are known and
// compares what comes out. The fixture puts the templates into the data folder, daten() fills 2024
// and vorjahr() adds the period 2023; CallSubroutine(1303) then opens the report screen. Report
// tests choose a kind, tick cost centres with anhaken() and start the report, then read it back as
// PDF text, as prepared pages or from the query behind it. The id here belongs to the 2023 period,
// and its cost centres and accounts get this id times 1000 plus their number.
constexpr qint64 kVorjahr = Q_INT64_C(2301000004711);

class Berichte : public KostenBildschirmTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the lines below use the data folder and the
        // screens.
        KostenBildschirmTest::SetUp();
        QDir().mkpath(Datenpfad + QStringLiteral("Reports"));
        for (const QString& n : QDir(QStringLiteral(":/kostenberichte")).entryList()) {
            // QFile::copy does not overwrite and returns false when the target exists, so an old
            // copy has to go first. Copying anew for each test also brings back the templates that
            // one test below deletes.
            QFile::remove(Datenpfad + QStringLiteral("Reports/") + n);
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/kostenberichte/") + n, Datenpfad + QStringLiteral("Reports/") + n));
        }
        bereicheSetzen(0);
    }

    TFrame_Kosten_Auswertungen* f() { return Frame_Kosten_Auswertungen; }

    // Cost centre 10: a booking of -119.00 with -19.00 VAT, a manual row of
    // -20.50 and a budget of -200.00; cost centre 11: a manual row of +50.00.
    void daten()
    {
        // The whole booking goes to cost centre 10. Together with the manual row this gives centre
        // 10 a gross of -119 - 20.50 = -139.50.
        const qint64 bu = verteilteBuchung(1, -119, {{10, 100}});
        // The VAT and the remark are set on the booking itself; the derived cost row takes both
        // from there, which makes its net -119 + 19 = -100 and the net of centre 10 -120.50.
        db().exec(QStringLiteral("update buchungen set mwst_betrag = -19, bemerkung = 'Trikots' where id = ?"), {bu});
        // The first argument is the kind of row, as in buch_man_budget: 2 is a manual row, 3 a
        // budget value. Kind 1 is left to the rows derived from bookings.
        kostenzeile(2, 10, -20.5, 9990001, QStringLiteral("2024-02-01"));
        kostenzeile(3, 10, -200, 9990002, QStringLiteral("2024-01-01"));
        // Brings centres 10 and 11 together to -89.50 gross and -70.50 net, while the budget stays
        // at -200.
        kostenzeile(2, 11, 50, 9990003, QStringLiteral("2024-04-01"), 550);
    }

    // The previous period with cost centre 10 and rows of 2023.
    void vorjahr()
    {
        db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, ende_wj, "
                                 "vereinsart_id, anzahl_ver_bereiche) values (?, 4711, 202301, 'TSV Musterstadt', "
                                 "'2023-01-01', '2023-12-31', 10, 4)"),
                  {kVorjahr});
        db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, 10, 'Fußball')"),
                  {kVorjahr, kVorjahr * 1000 + 10});
        // the accounts every rebuild of a period looks up
        for (const auto& [nummer, funktion] : {std::pair{990, "ANLAGENKONTO"}, std::pair{993, "ANL_VST_GEGEN"},
                                               std::pair{779, "ANL_VST"}})
            db().exec(QStringLiteral("insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, "
                                     "gesperrt, aenderbar, manuel_bebuchbar, sonderfunktion, erstell_zeit, erstell_user) "
                                     "values (?, ?, ?, ?, 2, 2, 1, 2, ?, '2023-01-01 10:00:00', 'Test')"),
                      {kVorjahr, nummer, kVorjahr * 1000 + nummer, QString::fromLatin1(funktion),
                       QString::fromLatin1(funktion)});
        const QString sql = QStringLiteral(
            "insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, kto_ktoplan_id, "
            "belegnummer, einnahme_ausgabe, wert_ist_brutto, wert_ist_netto, wert_budget) values (?, ?, ?, ?, ?, 1, 2, ?, ?, ?)");
        // The rows of 2023 carry the account id of the current period, not one of the accounts
        // inserted above.
        const qint64 konto = Form_DataCon->GetKtoPlanID(600);
        db().exec(sql, {kVorjahr, QStringLiteral("2023-03-01"), 2, kVorjahr * 1000 + 10, konto, -80.0, -80.0, QVariant()});
        // A budget of the prior year. The figure is odd on purpose: the report tests look for it
        // to prove that it does not get into a report.
        db().exec(sql, {kVorjahr, QStringLiteral("2023-05-01"), 3, kVorjahr * 1000 + 10, konto, QVariant(), QVariant(), -999.0});
    }

    // Makes the selection exactly the given numbers: rows not in the list are unticked, so ticks
    // of an earlier step do not carry over.
    void anhaken(const QList<int>& nummern)
    {
        TStringGrid* g = f()->StringGrid_KontenAuswahlKSt;
        // Row 0 is the heading, so the cost centres start at 1. Column 1 holds the number and
        // column 2 the name, and both are written back unchanged.
        for (int r = 1; r < g->rowCount(); ++r)
            f()->KstAuswahlZeileFuellen(r, nummern.contains(g->cells(1, r).toInt()) ? QStringLiteral("TRUE")
                                                                                     : QStringLiteral("False"),
                                        g->cells(1, r), g->cells(2, r));
    }

    // Exports the report prepared last to a PDF and returns its text, so the tests see what is
    // printed and not what was loaded. A report must have been prepared before, as the result of
    // prepared() is dereferenced.
    QString pdfText()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
        ReportExport::toPdf(*Frame_Sys_Drucken_1->frxReport_Main.prepared(), pdf);
        QProcess p;
        // Needs pdftotext on the search path. The last "-" sends the text to standard output, and
        // -layout keeps the columns of a line side by side. If the tool cannot start, the text is
        // empty and the searches for expected figures fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

// The journal has one template for net and gross. The place of "komplett" differs by kind: before
// Netto or Brutto for KST_Salden, after it for KST_Budget_Ist and KST_VJ_Ist. The spelling
// "Jounal" belongs to the file name and has to stay in step with the template files.
TEST(KostenVorlagen, TheKindTheSenderAndNetOrGrossChooseTheTemplate)
{
    const struct {
        const char* art;
        bool summe;
        bool netto;
        const char* datei;
    } f[] = {
        {"KST_Journal", false, true, "Kst_Jounal.fr3"},
        {"KST_Journal", true, false, "Kst_Jounal_komplett.fr3"},
        {"KST_Salden", false, true, "KST_Salden_Netto.fr3"},
        {"KST_Salden", false, false, "KST_Salden_Brutto.fr3"},
        {"KST_Salden", true, true, "KST_Salden_komplett_Netto.fr3"},
        {"KST_Salden", true, false, "KST_Salden_komplett_Brutto.fr3"},
        {"KST_Budget_Ist", false, true, "KST_Budget_Ist_Netto.fr3"},
        {"KST_Budget_Ist", true, false, "KST_Budget_Ist_Brutto_komplett.fr3"},
        {"KST_VJ_Ist", false, false, "KST_VJ_Ist_Brutto.fr3"},
        {"KST_VJ_Ist", true, true, "KST_VJ_Ist_Netto_komplett.fr3"},
    };
    for (const auto& c : f)
        EXPECT_EQ(TFrame_Kosten_Auswertungen::vorlagenName(QString::fromLatin1(c.art), c.summe, c.netto),
                  QString::fromLatin1(c.datei));
}

// Opening alone prepares a report: no button is pressed here before the text is read. The kind is
// the budget comparison, and centre 10 is ticked because it is the lowest number.
TEST_F(Berichte, OpeningShowsTheBudgetOfTheLowestCostCentre)
{
    daten();
    Form_DataCon->CallSubroutine(1303);
    EXPECT_EQ(KstBerichtsart, QStringLiteral("KST_Budget_Ist"));
    EXPECT_EQ(f()->KstNummernBedingung(), QList<int>{10});
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Kostenstelle 10 Fußball"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeitraum: 01.01.2024 - 31.12.2024")));
}

// The expected differences are actual less compared value. For centre 10 net, -120.50 + 200 =
// 79.50 against the budget and -120.50 + 80 = -40.50 against the prior year; with centre 11 they
// become 129.50 and 9.50.
TEST_F(Berichte, EveryTemplatePrintsItsSums)
{
    daten();
    // Without rows of 2023 the prior year report is refused, so the KST_VJ_Ist cases depend on
    // this call.
    vorjahr();
    Form_DataCon->CallSubroutine(1303);
    // Cost centre 10 alone, then 10 and 11 together.
    const struct {
        const char* knopf;
        bool summe;
        bool netto;
        QStringList erwartet;
    } f_[] = {
        {"KST_Journal", false, true, {"-139,50", "-120,50", "-200,00", "Trikots"}},
        {"KST_Journal", true, true, {"-89,50", "-70,50", "-200,00", "Kostenstellen: 10 Fußball, 11 Tennis"}},
        {"KST_Salden", false, true, {"-120,50"}},
        {"KST_Salden", false, false, {"-139,50"}},
        {"KST_Salden", true, true, {"50,00", "-70,50", "Kostenstellen: 10 Fußball, 11 Tennis"}},
        {"KST_Salden", true, false, {"50,00", "-89,50"}},
        {"KST_Budget_Ist", false, true, {"-120,50", "-200,00", "79,50"}},
        {"KST_Budget_Ist", false, false, {"-139,50", "-200,00", "60,50"}},
        {"KST_Budget_Ist", true, true, {"-70,50", "-200,00", "129,50"}},
        {"KST_Budget_Ist", true, false, {"-89,50", "-200,00", "110,50"}},
        {"KST_VJ_Ist", false, true, {"-120,50", "-80,00", "-40,50"}},
        {"KST_VJ_Ist", false, false, {"-139,50", "-80,00", "-59,50"}},
        {"KST_VJ_Ist", true, true, {"-70,50", "-80,00", "9,50"}},
        {"KST_VJ_Ist", true, false, {"-89,50", "-80,00", "-9,50"}},
    };
    for (const auto& c : f_) {
        // Sets the kind directly instead of pressing the button of the kind, so the loop can go
        // through the kinds by name.
        KstBerichtsart = QString::fromLatin1(c.knopf);
        anhaken(c.summe ? QList<int>{10, 11} : QList<int>{10});
        f()->RB_Netto->setChecked(c.netto);
        f()->RB_Brutto->setChecked(!c.netto);
        // Both buttons share this handler, and the sender decides between one report for each
        // centre and a sum over the ticked ones.
        f()->CornerButton_KSt_SummeClick(c.summe ? f()->CornerButton_KSt_Summe : f()->CornerButton_KSt_einzel);
        const QString text = pdfText();
        for (const QString& e : c.erwartet)
            EXPECT_TRUE(text.contains(e)) << c.knopf << " " << c.summe << c.netto << " " << e.toStdString() << "\n"
                                          << text.toStdString();
        // The minus sign matters: "999" alone would also match document numbers such as 9990001.
        EXPECT_FALSE(text.contains(QStringLiteral("-999"))) << c.knopf;
    }
    // The plan lists centres whether or not they have rows: 10, 11 and the system centre 99, hence
    // the count of 3.
    f()->SB_KST_PLANClick(f()->SB_KST_PLAN);
    const QString plan = pdfText();
    for (const char* e : {"Kostenstellenplan", "10", "Fußball", "99", "Abschreibungen und Abgänge", "Anzahl Kostenstellen: 3"})
        EXPECT_TRUE(plan.contains(QString::fromUtf8(e))) << e << "\n" << plan.toStdString();
    // Checked once at the end, so a message from any of the runs above fails the test.
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// A club and cost centres with names as long as clubs give them: every
// template prints its title, the club, the period and the marked cost
// centres whole, one below the other, and its footer whole.
TEST_F(Berichte, LongNamesPrintWholeAndNothingOverAnother)
{
    daten();
    vorjahr();
    // No where clause, so both periods get the long name. The updates of the cost centres go by
    // number and reach 2023 as well where the number exists there.
    db().exec(QStringLiteral("update vereinsstamm set vereinsname = 'Turn- und Sportverein Musterstadt-Nordheim von "
                             "1920 e.V. – Fußball, Tennis, Turnen und Jugend'"));
    db().exec(QStringLiteral("update kstplan set kstbezeichnung = 'Fußball – Herren, Damen und Alte Herren mit "
                             "Spielbetrieb in der Kreisliga' where kstnummer = 10"));
    db().exec(QStringLiteral("update kstplan set kstbezeichnung = 'Tennis – Mannschaften, Jugendtraining und "
                             "Vereinsmeisterschaften auf der Anlage am Stadtpark' where kstnummer = 11"));
    Form_DataCon->CallSubroutine(1303);
    for (const char* art : {"KST_Journal", "KST_Salden", "KST_Budget_Ist", "KST_VJ_Ist"})
        for (const bool summe : {false, true})
            for (const bool netto : {true, false}) {
                // Names the template in each failure inside the loop. For the journal the same
                // name comes up for net and gross, since the file is the same.
                SCOPED_TRACE(TFrame_Kosten_Auswertungen::vorlagenName(QString::fromLatin1(art), summe, netto).toStdString());
                KstBerichtsart = QString::fromLatin1(art);
                anhaken({10, 11});
                f()->RB_Netto->setChecked(netto);
                f()->RB_Brutto->setChecked(!netto);
                f()->CornerButton_KSt_SummeClick(summe ? f()->CornerButton_KSt_Summe : f()->CornerButton_KSt_einzel);
                const auto bericht = Frame_Sys_Drucken_1->frxReport_Main.prepared();
                // Stops the test here when no page was prepared, as reportFaults() below needs a
                // report to look at.
                ASSERT_TRUE(bericht && bericht->pageCount() > 0);
                const QStringList fehler = reportFaults(*bericht);
                EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
            }
    f()->SB_KST_PLANClick(f()->SB_KST_PLAN);
    const QStringList plan = reportFaults(*Frame_Sys_Drucken_1->frxReport_Main.prepared());
    EXPECT_TRUE(plan.isEmpty()) << plan.join(u'\n').toStdString();
}

// The chosen range is shifted back by a year: 01.03. to 30.12.2024 also picks 01.03. to
// 30.12.2023. The budget row of May 2023 lies inside that range but is left out because of its
// kind.
TEST_F(Berichte, PriorYearRowsComeFromTheSameDaysOfTheYearBefore)
{
    daten();
    vorjahr();
    // One day after the shifted end of the range, so it shows up if the prior year is read to its
    // end.
    db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                             "kto_ktoplan_id, wert_ist_brutto, wert_ist_netto) values (?, '2023-12-31', 2, ?, ?, -1, -1)"),
              {kVorjahr, kVorjahr * 1000 + 10, Form_DataCon->GetKtoPlanID(600)});
    Form_DataCon->CallSubroutine(1303);
    f()->SB_KST_VORJAHRClick(f()->SB_KST_VORJAHR);
    // Set after the report kind is chosen and before loading. The start also cuts off the 2024
    // rows of January and February, which leaves the booking of 1 March.
    f()->DateEdit_von->setDate(QDate(2024, 3, 1));
    f()->DateEdit_bis->setDate(QDate(2024, 12, 30));
    anhaken({10});
    ASSERT_TRUE(f()->KstBerichtsdatenLaden(1, 2));
    // The temporary table takes all three rows of 2023, whatever their date or kind; the narrowing
    // to range and kind shows up in the query read below.
    EXPECT_EQ(zeilen(QStringLiteral("select vereinsstamm_id, datum, buch_man_budget, wert_ist_netto, wert_ist_netto_vj "
                                    "from tmp_kstbuchungen_vorjahre where vereinsstamm_id = ? order by datum"),
                     {kVorjahr})
                  .size(),
              3);
    Dataset& frei = Frame_Sys_Drucken_1->Qu_frei;
    QStringList gelesen;
    for (frei.first(); !frei.eof(); frei.next())
        gelesen << frei.fieldByName(QStringLiteral("datum")).toString() + QLatin1Char('|')
                       + frei.fieldByName(QStringLiteral("buch_man_budget")).toString();
    // 2023: 01.03. to 30.12. only, no budget; 2024 from 01.03.: the derived row.
    EXPECT_EQ(gelesen, (QStringList{QStringLiteral("2023-03-01|2"), QStringLiteral("2024-03-01|1")}));
}

// The order of the steps makes each refusal possible: first no cost rows at all, then no prior
// year, and last data that is there but with no centre ticked. The messages are emptied in between
// so that each comparison sees one refusal.
TEST_F(Berichte, TheThreeRefusals)
{
    Form_DataCon->CallSubroutine(1303);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Der Bericht kann nicht aufgerufen werden, da noch keine "
                                                      "Kostenstelleninformationen vorhanden sind.")});
    meldungenLeeren();
    f()->SB_KST_VORJAHRClick(f()->SB_KST_VORJAHR);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Es sind keine Vorjahreswerte vorhanden, der Bericht kann daher "
                                                      "nicht aufgerufen werden")});
    meldungenLeeren();
    // From here on there are cost rows, otherwise the missing data and not the missing tick would
    // be reported.
    daten();
    f()->SB_KST_SALDENClick(f()->SB_KST_SALDEN);
    f()->CornerButton_Alle_Markierungen_EntfernenClick(f()->CornerButton_Alle_Markierungen_Entfernen);
    f()->CornerButton_KSt_SummeClick(f()->CornerButton_KSt_Summe);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte markieren Sie eine oder mehrere Kostenstellen mit einem "
                                                      "Häkchen und führen Sie die Funktion nochmals durch")});
}

// A sum report whose template lacks the field for the centres chosen (a
// template missing): the message shows with the data file free, before the
// period for the heading is written.
TEST_F(Berichte, ATemplateWithoutTheFieldOfTheCentresSaysSoWithTheDataFileFree)
{
    daten();
    // Name filters of QDir ignore case by default, so "KST*" also takes the journal templates that
    // begin with "Kst".
    for (const QString& n : QDir(Datenpfad + QStringLiteral("Reports")).entryList({QStringLiteral("KST*")}))
        QFile::remove(Datenpfad + QStringLiteral("Reports/") + n);
    Form_DataCon->CallSubroutine(1303);
    f()->SB_KST_SALDENClick(f()->SB_KST_SALDEN);
    // A ticked centre is needed, or the click would end at the request to mark one.
    anhaken({10});
    // Drops whatever the opening and the choice of the kind reported, so the comparison holds the
    // message of the click alone.
    meldungenLeeren();
    // Goes through a click as a user makes it, not through a direct call of the handler as in the
    // other tests.
    alsNutzer::klicken(f()->CornerButton_KSt_Summe);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das Memofeld: Memo_KSt_Uebergabe wurde nicht gefunden")});
}

// One centre gives the singular "Kostenstelle:", several give the plural and a list parted by
// commas.
TEST_F(Berichte, MemoNamesOneOrSeveralCostCentres)
{
    daten();
    Form_DataCon->CallSubroutine(1303);
    f()->SB_KST_SALDENClick(f()->SB_KST_SALDEN);
    anhaken({11});
    EXPECT_EQ(f()->KstAuswahlText(), QStringLiteral("Kostenstelle: 11 Tennis"));
    anhaken({10, 11});
    EXPECT_EQ(f()->KstAuswahlText(), QStringLiteral("Kostenstellen: 10 Fußball, 11 Tennis"));
}

// One handler serves both fields and goes by the sender: a start before the year goes back to 1
// January 2024, an end after it to 31 December 2024, each with one message. One day outside on
// either side tests the exact limits.
TEST_F(Berichte, DatesOutsideTheYearAreReset)
{
    f()->DateEdit_von->setDate(QDate(2023, 12, 31));
    f()->DateEdit_vonExit(f()->DateEdit_von);
    f()->DateEdit_bis->setDate(QDate(2025, 1, 1));
    f()->DateEdit_vonExit(f()->DateEdit_bis);
    EXPECT_EQ(f()->DateEdit_von->date(), QDate(2024, 1, 1));
    EXPECT_EQ(f()->DateEdit_bis->date(), QDate(2024, 12, 31));
    EXPECT_EQ(meldungen().size(), 2);
}

// The export takes the rows of the whole year and of all cost centres in order of date, whatever
// the range and the ticks on the screen say.
TEST_F(Berichte, ClipboardHoldsTheYearsRowsOfEveryKind)
{
    daten();
    // Empties the remarks of the manual and budget rows so that their column is blank. The derived
    // row still shows "Trikots", because that text is taken from the booking.
    db().exec(QStringLiteral("update kstbuchungen set bemerkung = null"));
    Form_DataCon->CallSubroutine(1303);
    // This start would shut out all four rows, which lie between January and April, if the export
    // kept to it.
    f()->DateEdit_von->setDate(QDate(2024, 6, 1));
    f()->CornerButton_Alle_Markierungen_EntfernenClick(f()->CornerButton_Alle_Markierungen_Entfernen);
    // A known old content, so a clipboard left untouched cannot pass.
    QApplication::clipboard()->setText(QStringLiteral("vorher"));
    meldungenLeeren();
    f()->SB_KST_EXPORTClick(f()->SB_KST_EXPORT);
    // The heading ends without a tab, while the data rows end with one before the line break.
    // After the plain values each amount is placed by its sign under Einnahme or Ausgabe, with 0
    // in the other: -119 gives 0 and -119, 50 gives 50 and 0.
    const QString kopf = QStringLiteral(
        "Buchungsart\tBelegnr.\tDatum\tKostenstellennummer\tKostenstellenbezeichnung\tKontennummer\tKontenbezeichnung\t"
        "Bemerkung\tIst Wert Brutto\tIstwert Netto\tBudgetwert\tIst Einnahme Brutto\tIst Ausgabe Brutto\t"
        "Ist Einnahme Netto\tIst Ausgabe Netto\tBudget Einnahme\tBudget Ausgabe\n");
    // The account names are looked up rather than written out, so the expected text follows the
    // chart of accounts of the fixture.
    const QString k600 = Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(600));
    const QString k550 = Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(550));
    EXPECT_EQ(QApplication::clipboard()->text(),
              kopf
                  + QStringLiteral("Buchgetwert\t9990002\t01.01.2024\t10\tFußball\t600\t%1\t\t0\t0\t-200\t0\t0\t0\t0\t0\t-200\t\n"
                                   "Manuelle Kostenstellenbuchung\t9990001\t01.02.2024\t10\tFußball\t600\t%1\t\t-20,5\t-20,5\t0\t0\t-20,5\t0\t-20,5\t0\t0\t\n"
                                   "Aus Finanzbuchhaltung\t101\t01.03.2024\t10\tFußball\t600\t%1\tTrikots\t-119\t-100\t0\t0\t-119\t0\t-100\t0\t0\t\n"
                                   "Manuelle Kostenstellenbuchung\t9990003\t01.04.2024\t11\tTennis\t550\t%2\t\t50\t50\t0\t50\t0\t50\t0\t0\t0\t\n")
                        .arg(k600, k550));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Die Daten der Kostenstellenrechnung (Istwerte und Budgetwerte)")));
    // The ticks were all removed before the export, yet afterwards centre 10, the lowest, is
    // selected again.
    EXPECT_EQ(f()->KstNummernBedingung(), QList<int>{10});
}

} // namespace
