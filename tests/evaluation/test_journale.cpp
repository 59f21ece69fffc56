// The journals screen: which template each report choice loads, which
// bookings each report receives, the period text and the from-date check.

#include "AuswertungFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/AppError.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <functional>

namespace {

// Gives the tests short access to the global frames. A test drives the journals frame through j(),
// then reads the outcome from the print frame: its dataset through zeilen() and its loaded
// template through geladen(). The report choice, the chart mode and the sort setting are globals
// shared with the code under test, so a test sets those it depends on directly. Bookings must be
// written and buchungen_statistik_aufbereiten run before a report is asked for its rows.
class JournaleTest : public AuswertungTest {
protected:
    TFrame_Buch_Journale& j() { return *Frame_Buch_Journale; }
    // Only the file name is returned, so expectations do not depend on where the run's data folder
    // lies.
    QString geladen() { return QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).fileName(); }
    // Walks the dataset from its first row to the end and keeps the row order, so comparing the
    // result checks the sorting as well as the selection. The dataset is left at its end; code
    // that reads a row afterwards has to position it again.
    QList<qint64> zeilen(Dataset& q)
    {
        QList<qint64> ids;
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("buchungen_id")).toInt64();
        return ids;
    }
    // Without an argument, the main booking list of the print frame is read; the lists per area
    // are passed explicitly.
    QList<qint64> zeilen() { return zeilen(Frame_Sys_Drucken_1->Qu_buchungen); }
    // A fresh run of the edition with a club period of the club type, its
    // financial account opened, the journal templates laid out, and a lock
    // of another program met at once.
    void ausgabeStarten(const char* programm, int vereinsart, int finanzkonto)
    {
        // The restart comes first because the period, the account, the templates and the lock
        // setting below all belong to the new run. Whoever calls this must fetch frames through
        // j() afterwards, not before.
        neuStarten(QString::fromLatin1(programm));
        Plan plan;
        plan.vereinsart = vereinsart;
        // The same account number goes into the plan and into finanzkontoOeffnen below; the two
        // have to match, as the account opened must be one of this plan.
        plan.finanzkonto = finanzkonto;
        periodeMitPlan(plan);
        finanzkontoOeffnen(finanzkonto, 100);
        journalVorlagenAuslegen();
        sperrenSofortMelden(db());
    }
};

TEST_F(JournaleTest, EachReportChoiceLoadsTheTemplateOfItsOptionAndChartMode)
{
    periodeMitPlan();
    // Each row is tried in four chart modes. mit picks the radio button with or without details,
    // anlagen picks the asset-addition button as sender, and m0 to m5 hold the expected template
    // for the modes 0, 2, 4 and 5. Example: the financial journal with details and assets in mode
    // 4 must give Buch_Finanz_Journal_Anlagen_KVR_4.fr3.
    const struct {
        const char* bericht;
        bool mit;
        bool anlagen;
        const char* m0;
        const char* m2;
        const char* m4;
        const char* m5;
    } faelle[] = {
        {"Finanzkontenjournal", false, false, "Buch_Finanz_Journal_Allg_0", "Buch_Finanz_Journal_Allg_0",
         "Buch_Finanz_Journal_Allg_0", "Buch_Finanz_Journal_Allg_0"},
        {"Finanzkontenjournal", true, false, "Buch_Finanz_Journal_DATEV_2", "Buch_Finanz_Journal_KVR_2",
         "Buch_Finanz_Journal_KVR_4", "Buch_Finanz_Journal_SKR42"},
        {"Finanzkontenjournal", true, true, "Buch_Finanz_Journal_Anlagen_Allg_0", "Buch_Finanz_Journal_Anlagen_KVR_2",
         "Buch_Finanz_Journal_Anlagen_KVR_4", "Buch_Finanz_Journal_Anlagen_SKR42"},
        {"Finanzkontenjournal", false, true, "Buch_Finanz_Journal_Anlagen_Allg_0", "Buch_Finanz_Journal_Anlagen_Allg_0",
         "Buch_Finanz_Journal_Anlagen_Allg_0", "Buch_Finanz_Journal_Anlagen_Allg_0"},
        {"Sachkontenjournal", true, false, "Buch_Sach_Journal_DATEV_2", "Buch_Sach_Journal_KVR_2",
         "Buch_Sach_Journal_KVR_4", "Buch_Sach_Journal_SKR42"},
        {"Sachkontensalden", false, false, "Buch_Sach_Salden_Allg_0", "Buch_Sach_Salden_Allg_0",
         "Buch_Sach_Salden_Allg_0", "Buch_Sach_Salden_Allg_0"},
        {"EÜR", true, false, "Buch_EUER_DATEV_2", "Buch_EUER_KVR_2", "Buch_EUER_KVR_4", "Buch_EUER_SKR42"},
        {"EÜR2", true, false, "", "Buch_EUER2_KVR_2", "Buch_EUER2_KVR_4", "Buch_EUER2_SKR42"},
        {"EÜR2", false, false, "", "", "", ""},
        {"Bereichsergebnisse", false, false, "Buch_Bereichsergebnisse_DATEV", "Buch_Bereichsergebnisse_KVR_2",
         "Buch_Bereichsergebnisse_KVR_4", "Buch_Bereichsergebnisse_SKR42"},
        {"Deckblatt2", true, false, "Buch_Deckblatt2_DATEV", "Buch_Deckblatt2_KVR_2", "Buch_Deckblatt2_KVR_4",
         "Buch_Deckblatt2_SKR42"},
        {"Finanzkontensalden", true, false, "Buch_Finanz_Salden_Allg_0", "Buch_Finanz_Salden_Allg_0",
         "Buch_Finanz_Salden_Allg_0", "Buch_Finanz_Salden_Allg_0"},
        {"Vermögensaufstellung", true, false, "Buch_Vermoegensaufstellung", "Buch_Vermoegensaufstellung",
         "Buch_Vermoegensaufstellung", "Buch_Vermoegensaufstellung"},
        {"unbekannt", true, false, "", "", "", ""},
    };
    for (const auto& f : faelle) {
        // modi and erwartet run in parallel: index i picks the mode and the name expected for it,
        // so a new mode needs an entry in both arrays and a higher loop bound.
        const int modi[] = {0, 2, 4, 5};
        const char* erwartet[] = {f.m0, f.m2, f.m4, f.m5};
        for (int i = 0; i < 4; ++i) {
            // The trace names the row and mode, since a failure inside this double loop would
            // otherwise not tell which combination broke.
            SCOPED_TRACE(testing::Message() << f.bericht << (f.mit ? " with" : " without") << (f.anlagen ? " assets" : "")
                                            << " mode " << modi[i]);
            AnzahlVerBereiche = modi[i];
            // Report names contain umlauts and need fromUtf8; with fromLatin1 "EÜR" would become a
            // different string and match no choice. The template names are plain ASCII, so Latin-1
            // is enough for them.
            BerichtAuswahl = QString::fromUtf8(f.bericht);
            (f.mit ? j().RadioButtonMitDetail : j().RadioButtonOhneDetail)->setChecked(true);
            // The sender is part of the decision: the same choice and option lead to an asset
            // template or an ordinary one depending on the button. The casts give both branches of
            // the conditional the same type.
            QObject* sender = f.anlagen ? static_cast<QObject*>(j().CornerButton_Anlagenzugaenge)
                                        : static_cast<QObject*>(j().CornerButtonAlleKonten_journal);
            const QString name = QString::fromLatin1(erwartet[i]);
            // The extension is added only to a name that is there. Otherwise a case without a
            // template would be compared with ".fr3" instead of an empty result.
            EXPECT_EQ(j().VorlageFuer(sender), name.isEmpty() ? QString() : name + QStringLiteral(".fr3"));
        }
    }
    // Mode 3 is not in the table. The choice used here has a template in all four listed modes, so
    // an empty result can only come from the mode.
    AnzahlVerBereiche = 3;
    BerichtAuswahl = QStringLiteral("EÜR");
    EXPECT_EQ(j().VorlageFuer(j().CornerButtonAlleKonten_journal), QString()) << "no template for another mode";
}

TEST_F(JournaleTest, EveryTemplatePreparesWithTheRowsOfItsReport)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // The two bookings give the templates varied rows: 119 gross at 19 percent, which is 100 net
    // and 19 tax, wholly in the fourth area, then a negative amount split half and half between
    // the first and fourth areas.
    schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19, .prozent = {0, 0, 0, 100},
               .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 2, .betrag = -40, .gegen = 200, .prozent = {50, 0, 0, 50}});
    // The reports join the bookings with the statistics table, so the statistics are rebuilt after
    // the last booking is written and before any list is loaded.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    QDir reports(env->dataFolder() + QStringLiteral("Reports"));
    const QStringList vorlagen = reports.entryList({QStringLiteral("Buch_*.fr3")});
    // Guards the loop below: with an empty folder or a wrong name filter it would run over nothing
    // and the test would pass without preparing a template.
    EXPECT_GE(vorlagen.size(), 38);
    j().DateEdit_von->setDate(BeginnWJ);
    j().DateEdit_bis->setDate(EndeWJ);
    // No button is clicked in this test, so the club data and the booking lists that the templates
    // draw on are loaded by hand, after the dates that bound them.
    j().VereinsdatenLaden();
    // With true as the second argument the list carries the columns of the whole join, so one
    // loaded dataset can serve templates that use different fields.
    j().SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), true);
    j().SachkontenbuchungenOhneEroeffnungOhneGeloeschte_SKR42();
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    for (const QString& v : vorlagen) {
        SCOPED_TRACE(v.toStdString());
        // Stops the test on a failed load; going on would prepare whatever the report object held
        // before and credit it to this template.
        ASSERT_TRUE(bericht.loadFromFile(reports.filePath(v)));
        EXPECT_NO_THROW(bericht.prepareReport());
        // Has to be an assertion that ends the test, because the next line dereferences the
        // prepared report.
        ASSERT_TRUE(bericht.prepared());
        EXPECT_GE(bericht.prepared()->pages.size(), 1u);
    }
}

TEST_F(JournaleTest, EachReportGetsItsBookings)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // Each booking stands for one rule of selection: an opening, an ordinary income, a zero
    // amount, a transfer with a mirror reference, an asset purchase, a deleted one and a late one.
    // Their ids are kept so that the expected lists can name them.
    const qint64 eroeffnung =
        schreiben({.zaehler = 1, .art = QStringLiteral("Finanzkonteneröffnung"), .datum = QStringLiteral("2024-01-01"),
                   .betrag = 1000, .gegen = 991});
    const qint64 erloes = schreiben({.zaehler = 2, .datum = QStringLiteral("2024-02-01"), .betrag = 119, .gegen = 500});
    const qint64 null = schreiben({.zaehler = 3, .datum = QStringLiteral("2024-02-02"), .betrag = 0, .gegen = 600});
    const qint64 umbuchung = schreiben({.zaehler = 4, .art = QStringLiteral("Finanzkontenumbuchung"),
                                        .datum = QStringLiteral("2024-02-03"), .betrag = -50, .gegen = 110,
                                        .finktoReferenz = 4711999});
    const qint64 anlage = schreiben({.zaehler = 5, .art = QStringLiteral("Anlagenkauf"),
                                     .datum = QStringLiteral("2024-02-04"), .betrag = -300, .gegen = 990});
    // The id of the deleted booking is not kept because no list below may contain it; it would
    // show up as an extra row.
    schreiben({.zaehler = 6, .datum = QStringLiteral("2024-02-05"), .betrag = 7, .gegen = 500, .geloescht = 1});
    // Dated after 30 June, so that it drops out when the period is shortened further down.
    const qint64 spaet = schreiben({.zaehler = 7, .datum = QStringLiteral("2024-11-30"), .betrag = 20, .gegen = 500});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();

    j().SB_FinanzKtoJournalClick(nullptr);
    // The financial journal takes everything except the deleted booking, in date order, including
    // the opening and the zero amount.
    EXPECT_EQ(zeilen(), (QList<qint64>{eroeffnung, erloes, null, umbuchung, anlage, spaet}));
    EXPECT_EQ(geladen(), QStringLiteral("Buch_Finanz_Journal_Allg_0.fr3"));
    EXPECT_EQ(j().StringGrid_KontenAuswahl->cells(0, 0), QStringLiteral("100"));
    // The click itself switches the details off, which is why the general template is the one
    // loaded above.
    EXPECT_TRUE(j().RadioButtonOhneDetail->isChecked());

    // the journal of the asset-addition account: the bookings against it
    j().CornerButtonAlleKonten_journalClick(j().CornerButton_Anlagenzugaenge);
    // Only the purchase was written against 990, the asset-addition account.
    EXPECT_EQ(zeilen(), QList<qint64>{anlage});

    j().SB_Journal_SachkontoClick(nullptr);
    // Rows are grouped by contra account before date: both bookings against 500 come first,
    // although the zero booking against 600 of 2 February is older than the one of 30 November.
    // The asset purchase against 990 is absent too.
    EXPECT_EQ(zeilen(), (QList<qint64>{erloes, spaet, null})) << "no opening, no transfer with its mirror";
    // Row 0 is the first ledger account of the list, 500, so the journal for the marked account
    // loses the booking against 600.
    j().StringGrid_KontenAuswahl->selectRow(0);
    j().CornerButtonAlleKonten_journalClick(j().CornerButtonMarkiertesKto_Journal);
    EXPECT_EQ(zeilen(), (QList<qint64>{erloes, spaet}));

    j().SB_EUERClick(nullptr);
    EXPECT_EQ(zeilen(), (QList<qint64>{erloes, spaet})) << "no zero amounts";
    // This button switches the details on, the reverse of the financial journal. With details on,
    // the template name also shows that the default plan runs in chart mode 4.
    EXPECT_TRUE(j().RadioButtonMitDetail->isChecked());
    EXPECT_EQ(geladen(), QStringLiteral("Buch_EUER_KVR_4.fr3"));

    // a shorter period from the fields, and its text for the headers
    j().DateEdit_bis->setDate(QDate(2024, 6, 30));
    j().CornerButtonAlleKonten_journalClick(j().CornerButtonAlleKonten_journal);
    EXPECT_EQ(zeilen(), QList<qint64>{erloes});
    // The run stores the period text in the club's own row, from where the report headers can take
    // it. The from date was not touched and is still the start of the year.
    EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"), {AktVereinsstammID}),
              QStringLiteral("01.01.2024 - 30.06.2024"));
    EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible()) << "the busy indication ends";

    // The balances cover the period from its start: the from field is locked and the end date, set
    // to 30 June above, goes back to the end of the year.
    j().SB_Finanz_SaldenClick(nullptr);
    EXPECT_FALSE(j().DateEdit_von->isEnabled());
    EXPECT_EQ(j().DateEdit_bis->date(), EndeWJ);
}

TEST_F(JournaleTest, TheAreaListsFollowTheOrderSetting)
{
    periodeMitPlan();
    // Voucher numbers run against the dates for the two bookings of the first area: 1 March has
    // voucher 2 and 2 March has voucher 1. Only so can the two sort settings give different lists.
    const qint64 a = schreiben({.zaehler = 1, .datum = QStringLiteral("2024-03-01"), .betrag = 10, .gegen = 500,
                                .prozent = {100, 0, 0, 0}, .beleg = 2});
    const qint64 zweite = schreiben({.zaehler = 2, .datum = QStringLiteral("2024-03-02"), .betrag = 10, .gegen = 500,
                                .prozent = {100, 0, 0, 0}, .beleg = 1});
    const qint64 w = schreiben({.zaehler = 3, .datum = QStringLiteral("2024-03-03"), .betrag = 10, .gegen = 500,
                                .prozent = {0, 0, 0, 100}, .beleg = 3});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // The list method is called directly here, so the period that a report button would set has to
    // be put into the fields first.
    j().DateEdit_von->setDate(BeginnWJ);
    j().DateEdit_bis->setDate(EndeWJ);
    SortFinkto = 1;
    j().SachkontenbuchungenOhneEroeffnungOhneGeloeschte_IVWZ();
    EXPECT_EQ(zeilen(Frame_Sys_Drucken_1->Qu_buchungen_I), (QList<qint64>{a, zweite}));
    EXPECT_EQ(zeilen(Frame_Sys_Drucken_1->Qu_buchungen_W), QList<qint64>{w});
    // No booking has a share in the second area, so its list must be empty and not fall back to
    // all rows.
    EXPECT_TRUE(zeilen(Frame_Sys_Drucken_1->Qu_buchungen_V).isEmpty());
    // Setting 2 sorts by voucher number, which puts the second booking first. The setting is read
    // when the list is loaded, so the call has to be repeated.
    SortFinkto = 2;
    j().SachkontenbuchungenOhneEroeffnungOhneGeloeschte_IVWZ();
    EXPECT_EQ(zeilen(Frame_Sys_Drucken_1->Qu_buchungen_I), (QList<qint64>{zweite, a}));
}

TEST_F(JournaleTest, TheRunnerReadsOnlyTheTemplatesColumnsAndPrintsAsFromTheWholeJoin)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    schreiben({.zaehler = 1, .betrag = 119, .gegen = 500, .schluessel = 53, .mwst = 19, .prozent = {0, 0, 0, 100},
               .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 2, .betrag = -40, .gegen = 200, .prozent = {50, 0, 0, 50}});
    // The only booking wholly in the second area, and so the only one for which the visibleif
    // condition of the template below holds.
    schreiben({.zaehler = 3, .betrag = 12.5, .gegen = 500, .prozent = {0, 100, 0, 0}});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // The account column of both tables tells them apart; the second one is
    // reached as name_1.
    db().exec(QStringLiteral("update buchungen_statistik set gegenkto_ktoplan_id = gegenkto_ktoplan_id + 7"));
    // Overwrites one of the laid-out templates under its own name, so the normal choice of report
    // finds it. Truncating matters because a longer old text would leave its tail behind the new
    // XML.
    QFile vorlage(env->dataFolder() + QStringLiteral("Reports/Buch_Sach_Salden_Allg_0.fr3"));
    ASSERT_TRUE(vorlage.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The fields are spread over the places where a template can name one: a group key, text with
    // upper-case spelling, number and date formats, a :0 suffix, the _1 name, a visibility
    // condition and a sum. prozent_v occurs only in the condition and buch_betr_w only in the sum,
    // so missing either place would drop a column.
    vorlage.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="Spalten">
  <page>
    <group by="buchungen.gegenkto_ktoplan_id">
      <groupheader height="5"><text name="Kopf" width="80" height="5">[buchungen.GEGENKTO_KTOPLAN_ID]</text></groupheader>
      <masterdata dataset="buchungen" height="5">
        <text name="Zeile" width="150" height="5">[buchungen.belegnummer] [buchungen.gegenkto_ktoplan_id_1] [buchungen.gegenkto_ktoplan_id:0] [buchungen.buch_betr_i|#,##0.00] [buchungen.datum|dd.mm.yy]</text>
        <text name="NurV" left="150" width="20" height="5" visibleif="buchungen.prozent_v=100">V</text>
      </masterdata>
      <groupfooter height="5"><text name="Summe" width="80" height="5">[SUM(buchungen.buch_betr_w)] [COUNT(buchungen)]</text></groupfooter>
    </group>
  </page>
</report>
)");
    // Closing writes out the buffered text; the report reads the file by name in the click below.
    vorlage.close();
    // Collects the drawn texts of all pages in drawing order and returns a copy, so the first
    // result outlives the second preparation.
    auto texte = [] {
        QStringList t;
        for (const PreparedPage& seite : Frame_Sys_Drucken_1->frxReport_Main.prepared()->pages)
            for (const DrawnObject& o : seite.objects)
                t << o.text;
        return t;
    };
    // This choice without details leads to the template just overwritten.
    BerichtAuswahl = QStringLiteral("Sachkontensalden");
    j().RadioButtonOhneDetail->setChecked(true);
    j().DateEdit_von->setDate(BeginnWJ);
    j().DateEdit_bis->setDate(EndeWJ);
    j().CornerButtonAlleKonten_journalClick(j().CornerButtonAlleKonten_journal);
    const QStringList gewaehlt = texte();
    // The two keys are id and buchungen_id. The contra account appears twice under the same raw
    // name, once from each table; the second is the one the template addresses with _1.
    EXPECT_EQ(Frame_Sys_Drucken_1->Qu_buchungen.fieldNames(),
              (QStringList{QStringLiteral("id"), QStringLiteral("belegnummer"), QStringLiteral("datum"),
                           QStringLiteral("gegenkto_ktoplan_id"), QStringLiteral("prozent_v"),
                           QStringLiteral("buchungen_id"), QStringLiteral("buch_betr_i"), QStringLiteral("buch_betr_w"),
                           QStringLiteral("gegenkto_ktoplan_id")}))
        << "the keys and the template's fields, in the order of the join";
    EXPECT_EQ(zeilen().size(), 3);

    // the same template over every column of the join
    j().SachkontenbuchungenOhneEroeffnungOhneGeloeschte(QStringLiteral("0"), true);
    // Makes sure that the second run really has the wide list. Otherwise the comparison below
    // would set two narrow runs against each other and prove nothing.
    EXPECT_GT(Frame_Sys_Drucken_1->Qu_buchungen.fieldCount(), 150);
    // Prepares the template that is still loaded, so the columns of the dataset are the only
    // difference between the two runs.
    Frame_Sys_Drucken_1->frxReport_Main.prepareReport();
    EXPECT_EQ(gewaehlt, texte());
    // Both runs could also agree by leaving the conditional text out, so its presence is checked
    // on its own.
    EXPECT_TRUE(gewaehlt.contains(QStringLiteral("V")));
}

TEST_F(JournaleTest, AFromDateOutsideThePeriodIsCorrected)
{
    periodeMitPlan();
    // The cases sit on the edges of the 2024 period: the day before it, the day after it, a day
    // inside and the last day, which still counts as inside.
    const struct {
        QDate datum;
        bool korrigiert;
    } faelle[] = {{QDate(2023, 12, 31), true}, {QDate(2025, 1, 1), true}, {QDate(2024, 5, 1), false},
                  {QDate(2024, 12, 31), false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum.toString().toStdString());
        // Emptied for each case, so the count below covers this date alone.
        env->messages().texts.clear();
        j().DateEdit_von->setDate(f.datum);
        j().DateEdit_vonExit(j().DateEdit_von);
        // A wrong date goes to the start of the period whichever side it missed: 1 January 2025
        // becomes 1 January 2024, not the nearer 31 December.
        EXPECT_EQ(j().DateEdit_von->date(), f.korrigiert ? BeginnWJ : f.datum);
        EXPECT_EQ(meldungen().size(), f.korrigiert ? 1 : 0);
    }
    // The last case was a valid date, so the list is empty here and the exact comparison below
    // sees a single message.
    EXPECT_EQ(meldungen(), QStringList{});
    j().DateEdit_von->setDate(QDate(2020, 1, 1));
    j().DateEdit_vonExit(j().DateEdit_von);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das festgelegte Datum liegt außerhalb der Buchungsperiode. Die "
                                                      "Eingabe wird korrigiert.")});
}

TEST_F(JournaleTest, WithoutTheAssetAccountNoReportIsMadeAndTheBusyIndicationEnds)
{
    periodeMitPlan();
    // The account is found by its special function, not by its number; clearing the mark makes it
    // missing while the row itself stays.
    db().exec(QStringLiteral("update ktoplan set sonderfunktion = null where sonderfunktion = 'ANLAGENZUGANG'"));
    EXPECT_ANY_THROW(j().SB_Finanz_SaldenClick(nullptr));
    // The busy sign has to go away on the path of the exception as well, or it would stay over the
    // screen after a failed report.
    EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
}

} // namespace

namespace {

// A report button clicked while another program holds the database makes no
// report, and the screen stays with the report it shows: the choice that
// "Bericht aktualisieren" runs, the period, the options and the account list
// are those of that report. Once the lock is gone the same button makes its
// report.
TEST_F(JournaleTest, AReportButtonRefusedByALockLeavesTheScreenWithTheReportShown)
{
    using Knopf = TSpeedButton* TFrame_Buch_Journale::*;
    // The buttons are held as pointers to members because the table is built before the restarts;
    // each is looked up in the frame of the current run only when it is clicked.
    const struct {
        const char* programm;
        int vereinsart;
        int finanzkonto;
        std::vector<std::pair<Knopf, const char*>> knoepfe;
    } ausgaben[] = {
        {"KVRLumeno", 60, 1601,
         {{&TFrame_Buch_Journale::SpeedButtonVermoegen, "Vermögensaufstellung"},
          {&TFrame_Buch_Journale::SB_Finanz_Salden, "Finanzkontensalden"},
          {&TFrame_Buch_Journale::SB_FinanzKtoJournal, "Finanzkontenjournal"},
          {&TFrame_Buch_Journale::SB_Sach_Salden, "Sachkontensalden"},
          {&TFrame_Buch_Journale::SB_Deck2, "Deckblatt2"}}},
        {"KVRKasimo", 10, 100,
         {{&TFrame_Buch_Journale::SpeedButtonVermoegen, "Vermögensaufstellung"},
          {&TFrame_Buch_Journale::SpeedButtonGuV, "Bereichsergebnisse"},
          {&TFrame_Buch_Journale::SB_EUER2, "EÜR2"},
          {&TFrame_Buch_Journale::SB_Journal_Sachkonto, "Sachkontenjournal"}}},
    };
    for (const auto& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a.programm, a.vereinsart, a.finanzkonto);
        for (const auto& [knopf, bericht] : a.knoepfe) {
            SCOPED_TRACE(bericht);
            // The income statement of the first half year, without the tax areas.
            Form_DataCon->CallSubroutine(1102);
            // The end date and the option are set away from what a report button would choose, so
            // a refused click that had already reset them would show in the comparison.
            j().DateEdit_bis->setDate(QDate(2024, 6, 30));
            j().RadioButtonOhneDetail->setChecked(true);
            j().CornerButtonAlleKonten_journalClick(j().CornerButtonAlleKonten_journal);
            // The rest relies on the income statement being shown; without it neither the refusal
            // nor the later change of report would mean anything.
            ASSERT_EQ(BerichtAuswahl, QStringLiteral("EÜR"));
            const QString vorlage = geladen();
            const auto berichtVorher = Frame_Sys_Drucken_1->frxPreview_Main->report();
            // Turns the visible state into a list of strings, which can be compared in one step
            // and is printed in readable form when it differs. It reads the frame anew on each
            // call.
            const auto seite = [this] {
                TFrame_Buch_Journale& f = j();
                return QStringList{BerichtAuswahl,
                                   f.DateEdit_von->date().toString(Qt::ISODate),
                                   f.DateEdit_bis->date().toString(Qt::ISODate),
                                   QString::number(f.DateEdit_von->isEnabled()),
                                   QString::number(f.DateEdit_bis->isEnabled()),
                                   QString::number(f.RadioButtonMitDetail->isChecked()),
                                   QString::number(f.RadioButtonMitDetail->isVisible()),
                                   QString::number(f.StringGrid_KontenAuswahl->isVisible()),
                                   QString::number(f.CornerButton_Anlagenzugaenge->isVisible()),
                                   f.CornerButtonAlleKonten_journal->text()};
            };
            const QStringList vorher = seite();
            {
                // The lock lives as long as this block, so the second click after it runs against
                // a free database.
                FremdeSperre sperre(env->databaseFile());
                // Without a lock really held, the click would simply succeed and the checks below
                // would blame the screen.
                ASSERT_TRUE(sperre.gehalten());
                env->messages().messagesShown.clear();
                alsNutzer::klicken(j().*knopf);
                // Ends the test unless there is exactly one message, as the next line reads the
                // first entry.
                ASSERT_EQ(env->messages().messagesShown.size(), 1);
                EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
                EXPECT_EQ(seite(), vorher);
                EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), berichtVorher);
                EXPECT_EQ(geladen(), vorlage);
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            env->messages().messagesShown.clear();
            // Nothing is reset between the two clicks, so this also shows that the refusal left
            // the button usable.
            alsNutzer::klicken(j().*knopf);
            EXPECT_EQ(BerichtAuswahl, QString::fromUtf8(bericht));
            EXPECT_NE(Frame_Sys_Drucken_1->frxPreview_Main->report(), berichtVorher);
            // The end date moves to the end of the year only now, together with the report that
            // was made.
            EXPECT_EQ(j().DateEdit_bis->date(), EndeWJ);
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
        }
    }
}

} // namespace

namespace {

// A financial-account journal that cannot be made (the chart has no
// asset-addition account) leaves the ledger journal with its own accounts
// to choose from: "Journal zum markierten Konto" still runs a ledger journal
// for a ledger account.
TEST_F(JournaleTest, AJournalThatCannotBeMadeLeavesTheAccountsOfTheJournalShown)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // One booking with default values is enough; its ledger account, 200, becomes the only entry
    // of the list.
    schreiben({});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    j().SB_Journal_SachkontoClick(nullptr);
    const auto konten = [this] {
        QStringList k;
        for (int r = 0; r < j().StringGrid_KontenAuswahl->rowCount(); ++r)
            k << j().StringGrid_KontenAuswahl->cells(0, r);
        return k;
    };
    ASSERT_EQ(konten(), QStringList{QStringLiteral("200")});
    // A marked row is part of the state to keep: refilling the list with the same account could
    // still lose the selection, which the account numbers alone would not show.
    j().StringGrid_KontenAuswahl->selectRow(0);
    // Done only after the ledger journal is shown, so that the financial journal is the first to
    // miss the account.
    db().exec(QStringLiteral("update ktoplan set sonderfunktion = null where sonderfunktion = 'ANLAGENZUGANG'"));
    EXPECT_ANY_THROW(j().SB_FinanzKtoJournalClick(nullptr));
    // The choice must stay with the ledger journal. If it had moved on while the list still held
    // ledger accounts, the button for the marked account would run a financial journal for account
    // 200.
    EXPECT_EQ(BerichtAuswahl, QStringLiteral("Sachkontenjournal"));
    EXPECT_EQ(konten(), QStringList{QStringLiteral("200")});
    EXPECT_EQ(j().StringGrid_KontenAuswahl->selectedRow(), 0);
    EXPECT_EQ(j().CornerButtonAlleKonten_journal->text(), QStringLiteral("Journal über alle Sachkonten aktualisieren"));
    EXPECT_FALSE(j().CornerButton_Anlagenzugaenge->isVisible());
}

} // namespace

namespace {

// Every control of the journals screen that reads the data file, clicked
// while another program holds it: the one message, and the screen stays as
// it was, with the report shown, its choice, period, options and accounts,
// the panel beside it and no button marked by the focus. Once the lock is
// gone the same click shows its report or panel.
TEST_F(JournaleTest, EveryControlRefusedByALockLeavesItsMarkersWithTheReportShown)
{
    using Knopf = std::function<QAbstractButton*()>;
    // Wraps a member pointer of any button type into a function that looks the button up when
    // called. The table can thus mix button classes and hold no pointer into a frame before it is
    // needed.
    const auto knopf = [this](auto zeiger) { return Knopf([this, zeiger] { return j().*zeiger; }); };
    // The panel of the audit lists or of the charts shown first.
    const auto panel = [this](auto zeiger) { return [this, zeiger] { (j().*zeiger)->click(); }; };
    // The print data closed, as a report that could not be made leaves them:
    // the cover page reads the club's data again.
    const auto ohneDruckdaten = [] { Frame_Sys_Drucken_1->Qu_Druck_schliessen(); };
    using J = TFrame_Buch_Journale;
    // vorher brings the screen into the state the button needs and may be empty. danach separates
    // the two kinds of success: a panel that opens, or a new report in the preview.
    const struct {
        const char* name;
        Knopf knopf;
        std::function<void()> vorher;
        TRectangle* J::*danach; // the panel the click shows; none: another report
    } knoepfe[] = {
        {"Vermögensaufstellung", knopf(&J::SpeedButtonVermoegen), nullptr, nullptr},
        {"Bereichsergebnisse", knopf(&J::SpeedButtonGuV), nullptr, nullptr},
        {"EÜR 2", knopf(&J::SB_EUER2), nullptr, nullptr},
        {"Finanzkonten Salden", knopf(&J::SB_Finanz_Salden), nullptr, nullptr},
        {"Finanzkonten Journal", knopf(&J::SB_FinanzKtoJournal), nullptr, nullptr},
        {"Sachkonten Salden", knopf(&J::SB_Sach_Salden), nullptr, nullptr},
        {"Sachkonten Journal", knopf(&J::SB_Journal_Sachkonto), nullptr, nullptr},
        {"Kontenpläne", knopf(&J::AB_GesamterKontenplan), nullptr, &J::Rect_Kontenplan},
        {"Betriebsprüfung", knopf(&J::SB_Hauptbuch), nullptr, &J::Rect_Hauptbuch},
        {"Export / DATEV", knopf(&J::SB_Datev_1), nullptr, &J::Rect_DATEV},
        {"Deckblatt 2", knopf(&J::SB_Deck2), nullptr, nullptr},
        {"Deckblatt 1", knopf(&J::SB_Deck1), ohneDruckdaten, nullptr},
        {"Bericht aktualisieren", knopf(&J::CornerButtonAlleKonten_journal), nullptr, nullptr},
        {"Hauptbuch Finanzbuchungen", knopf(&J::CA_Haupt_Fibu), panel(&J::SB_Hauptbuch), nullptr},
        {"Hauptbuch Anlagebuchungen", knopf(&J::CA_Haupt_Anlag_Buch), panel(&J::SB_Hauptbuch), nullptr},
        {"Änderungen im Kontenplan", knopf(&J::CA_Haupt_Ktoplan), panel(&J::SB_Hauptbuch), nullptr},
        {"Änderungen bei den Anlagen", knopf(&J::CA_Haupt_Anlagen), panel(&J::SB_Hauptbuch), nullptr},
        {"Eigener Kontenplan", knopf(&J::CB_Kto_Plan_Eigener_Ueber), panel(&J::AB_GesamterKontenplan), nullptr},
        {"Gesamter Kontenplan", knopf(&J::CB_Kto_Plan_Gesamt_Ueber), panel(&J::AB_GesamterKontenplan), nullptr},
    };
    const struct {
        const char* programm;
        int vereinsart;
        int finanzkonto;
    } ausgaben[] = {{"KVRLumeno", 60, 1601}, {"KVRKasimo", 10, 100}};
    for (const auto& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a.programm, a.vereinsart, a.finanzkonto);
        // Taken inside the loop after the restart, so it refers to the frame of this run and not
        // to that of the program before.
        TFrame_Buch_Journale& f = j();
        const auto seite = [&f] {
            QStringList s{BerichtAuswahl,
                          f.DateEdit_von->date().toString(Qt::ISODate),
                          f.DateEdit_bis->date().toString(Qt::ISODate),
                          f.DateEdit_Datev_start->date().toString(Qt::ISODate),
                          QString::number(f.DateEdit_von->isEnabled()),
                          QString::number(f.DateEdit_bis->isEnabled()),
                          QString::number(f.RadioButtonMitDetail->isChecked()),
                          QString::number(f.RadioButtonOhneDetail->isChecked()),
                          f.CornerButtonAlleKonten_journal->text(),
                          QString::number(f.StringGrid_KontenAuswahl->rowCount())};
            // isHidden gives the widget's own state even when a parent is not shown, which
            // isVisible would mix together. The object name in front tells which widget changed
            // when the lists differ.
            for (QWidget* w : std::initializer_list<QWidget*>{
                     f.Rect_Finanzleft, f.Rect_Hauptbuch, f.Rect_Kontenplan, f.Rect_DATEV, f.Rect_Export,
                     f.TextKontenAuswahlTopic, f.StringGrid_KontenAuswahl, f.CornerButtonMarkiertesKto_Journal,
                     f.CornerButton_Anlagenzugaenge, f.TextDetailsOPtionen, f.RadioButtonMitDetail->parentWidget()})
                s << w->objectName() + (w->isHidden() ? QStringLiteral(" verborgen") : QStringLiteral(" gezeigt"));
            // The focus belongs to the state because a clicked button that kept it would look
            // marked. No widget may have the focus at all, hence the null check.
            s << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
            return s;
        };
        for (const auto& k : knoepfe) {
            SCOPED_TRACE(k.name);
            QAbstractButton* geklickt = k.knopf();
            // The income statement, as the screen opens, or the panel of the button.
            Form_DataCon->CallSubroutine(1102);
            // Hidden means the button's own state, so a button inside a panel that is still closed
            // is not skipped here; its panel is opened by the step below.
            if (geklickt->isHidden())
                continue; // a report of the other edition or chart
            // An empty function must not be called, as std::function would throw. The step runs
            // before the snapshot, so an opened panel counts as part of the state to keep.
            if (k.vorher)
                k.vorher();
            const QStringList vorher = seite();
            // Kept to tell by comparison whether the preview was given another report, which the
            // file name cannot show when the same report is made again.
            const auto bericht = Frame_Sys_Drucken_1->frxPreview_Main->report();
            const QString vorlage = geladen();
            {
                FremdeSperre sperre(env->databaseFile());
                ASSERT_TRUE(sperre.gehalten());
                env->messages().messagesShown.clear();
                alsNutzer::klicken(geklickt);
                ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
                EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
                EXPECT_EQ(seite(), vorher);
                // The preview and the loaded template are checked separately, because a refused
                // run could replace one and leave the other.
                EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), bericht);
                EXPECT_EQ(geladen(), vorlage);
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
            }
            env->messages().messagesShown.clear();
            alsNutzer::klicken(geklickt);
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            // Without a panel the click must have put a new report into the preview. This holds
            // for "Bericht aktualisieren" too, where the choice stays the same but the report is
            // made afresh.
            if (k.danach)
                EXPECT_FALSE((f.*k.danach)->isHidden());
            else
                EXPECT_NE(Frame_Sys_Drucken_1->frxPreview_Main->report(), bericht);
        }
    }
}

} // namespace
