// The VAT lists: every list in every chart mode prepares its template, the
// tax-area refusal over periods of different charts, the account match of
// both journals and the asset purchases, and the booking order settings.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"

namespace {

// Presses the list buttons of the VAT frame and checks the outcome in three places: the template
// file the report has loaded, the rows left in the print frame's queries, and the messages shown.
// Chart mode and booking order are global variables that a test sets after periodeMitPlan and
// before the click.
class UStListenTest : public AuswertungTest {
protected:
    TFrame_Buch_USt& ust() { return *Frame_Buch_USt; }
    Report& bericht() { return Frame_Sys_Drucken_1->frxReport_Main; }
    // The report holds a full path; only the part after the last slash is compared, so the data
    // folder does not matter.
    QString vorlage() { return bericht().fileName().section(u'/', -1); }
    QStringList spalte(Dataset& q, const char* feld)
    {
        // Starts at the first row wherever the report left the cursor, and keeps the query's
        // order, which the sorting test relies on. The cursor stands at the end afterwards.
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(QString::fromLatin1(feld)).toString();
        return r;
    }
    void buchungen()
    {
        // Three bookings on three accounts: income on 500, an expense on 600, and a booking on 200
        // without a VAT key. The document numbers 3, 1 and 2 differ from the counters, so a test
        // can tell which of the two a list shows.
        schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 119, .gegen = 500, .schluessel = 53,
                   .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .beleg = 3});
        schreiben({.zaehler = 2, .datum = QStringLiteral("2024-01-10"), .betrag = -238, .gegen = 600, .schluessel = 58,
                   .mwst = -38, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}, .beleg = 1});
        schreiben({.zaehler = 3, .datum = QStringLiteral("2024-03-05"), .betrag = 50, .gegen = 200, .beleg = 2});
    }
    int zeilenImGitter(const QString& nummer)
    {
        // Looks for the account number in the first column. It returns -1 if there is none, so
        // callers check the result before they select the row.
        for (int r = 0; r < ust().StringGrid_KontenAuswahl->rowCount(); ++r)
            if (ust().StringGrid_KontenAuswahl->cells(0, r) == nummer)
                return r;
        return -1;
    }
};

TEST_F(UStListenTest, EveryListPreparesTheTemplateOfItsChartMode)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    buchungen();
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // The four names belong to the chart modes 0, 2, 4 and 5; nullptr means that the mode has no
    // such list. Key figures and tax areas share one handler, which tells them apart by the button
    // passed as sender. Balances use the DATEV template in mode 5 too, unlike the other lists.
    const struct {
        const char* liste;
        std::function<void()> zeigen;
        const char* m0;
        const char* m2;
        const char* m4;
        const char* m5;
    } faelle[] = {
        {"key figures", [&] { ust().SB_USTKennJournalClick(ust().SB_USTKennJournal); }, "Buch_UST_Kennz_DATEV",
         "Buch_UST_Kennz_KVR_2", "Buch_UST_Kennz_KVR_4", "Buch_UST_Kennz_SKR42"},
        {"tax areas", [&] { ust().SB_USTKennJournalClick(ust().SB_USTSteuerbreich); }, nullptr,
         "Buch_UST_StBereiche_KVR_2", "Buch_UST_StBereiche_KVR_4", "Buch_UST_StBereiche_SKR42"},
        {"balances", [&] { ust().SB_USTSachSaldenClick(nullptr); }, "Buch_UST_Sachkto_Salden_DATEV",
         "Buch_UST_Sachkto_Salden_KVR_2", "Buch_UST_Sachkto_Salden_KVR_4", "Buch_UST_Sachkto_Salden_DATEV"},
        {"ledger journal", [&] { ust().SB_USTSachJournalClick(nullptr); }, "Buch_UST_Sachkto_Journal_DATEV",
         "Buch_UST_Sachkto_Journal_KVR_2", "Buch_UST_Sachkto_Journal_KVR_4", "Buch_UST_Sachkto_Journal_SKR42"},
        {"financial journal", [&] { ust().SB_UST_FinanzkontenClick(nullptr); }, "Buch_UST_Finanzkto_Journal_DATEV",
         "Buch_UST_Finanzkto_Journal_KVR_2", "Buch_UST_Finanzkto_Journal_KVR_4", "Buch_UST_Finanzkto_Journal_SKR42"},
        {"asset purchases", [&] { ust().CB_UST_Bericht_AufrufenClick(ust().CornerButton_Anlagenzugaenge); },
         "Buch_UST_Finanzkto_Journal_Anlagen_DATEV", "Buch_UST_Finanzkto_Journal_Anlagen_KVR_2",
         "Buch_UST_Finanzkto_Journal_Anlagen_KVR_4", "Buch_UST_Finanzkto_Journal_Anlagen_SKR42"},
    };
    const int modi[] = {0, 2, 4, 5};
    for (const auto& f : faelle) {
        // Same order as modi, so that one index picks both the mode and its template.
        const char* erwartet[] = {f.m0, f.m2, f.m4, f.m5};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << f.liste << " mode " << modi[i]);
            AnzahlVerBereiche = modi[i];
            // the report held before: chart mode 0 has no tax-area list and keeps it
            bericht().loadFromFile(env->dataFolder() + QStringLiteral("Reports/Empty.fr3"));
            f.zeigen();
            EXPECT_EQ(vorlage(), erwartet[i] ? QString::fromLatin1(erwartet[i]) + QStringLiteral(".fr3")
                                             : QStringLiteral("Empty.fr3"));
            // Ends the test if nothing is prepared, because the page count is read through this
            // pointer.
            ASSERT_TRUE(bericht().prepared());
            EXPECT_GE(bericht().prepared()->pageCount(), 1);
            EXPECT_TRUE(env->messages().messagesShown.isEmpty())
                << env->messages().messagesShown.join(u'\n').toStdString();
            // A message that fails one case is removed here, or it would make all later cases fail
            // too.
            env->messages().messagesShown.clear();
        }
    }
    // The lists were called without choosing a period, so the whole year is expected to be stored.
    EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"), {AktVereinsstammID}),
              QStringLiteral("01.01.2024 - 31.12.2024"));
}

TEST_F(UStListenTest, TaxAreasAreRefusedOverPeriodsOfDifferentCharts)
{
    // The first period keeps the default kind of Plan, and only the kind of the second one varies.
    // UStJahrPeriodenPruefen returns 2 if the two periods share a chart and 3 if their charts
    // differ.
    const struct {
        const char* fall;
        int zweiteArt;
        int ergebnis;
    } faelle[] = {{"same chart", 10, 2}, {"different chart", 40, 3}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Starts afresh, so that the periods of the first case do not count in the second.
        neuStarten();
        // The periods run from July 2023 to June 2024 and from July 2024 to June 2025. Both reach
        // into 2024, so a VAT year 2024 spans the two.
        Plan zweite;
        zweite.begin = QDate(2024, 7, 1);
        zweite.ende = QDate(2025, 6, 30);
        zweite.vereinsart = f.zweiteArt;
        periodeMitPlan(zweite);
        Plan erste;
        erste.begin = QDate(2023, 7, 1);
        erste.ende = QDate(2024, 6, 30);
        periodeMitPlan(erste);
        journalVorlagenAuslegen();
        AnzahlVerBereiche = 4;
        ust().CB_Jahr->clear();
        ust().CB_Jahr->addItem(QStringLiteral("2024"));
        EXPECT_EQ(ust().UStJahrPeriodenPruefen(), f.ergebnis);
        ust().SB_USTKennJournalClick(ust().SB_USTSteuerbreich);
        // Only the result 3 blocks the tax areas. Two periods with the same chart still give the
        // list, as the other branch checks.
        if (f.ergebnis == 3) {
            EXPECT_EQ(env->messages().messagesShown,
                      QStringList{QStringLiteral("Der Bericht steht in dieser Periode nicht zur Verfügung, da im "
                                                 "aufgerufenen Umsatzsteuerjahr mehrere Wirtschaftsjahre mit "
                                                 "unterschiedlichen Kontenplänen existieren.")});
            // the key-figure journal is shown all the same
            ust().SB_USTKennJournalClick(ust().SB_USTKennJournal);
            EXPECT_EQ(vorlage(), QStringLiteral("Buch_UST_Kennz_KVR_4.fr3"));
        } else {
            EXPECT_TRUE(env->messages().messagesShown.isEmpty());
            EXPECT_EQ(vorlage(), QStringLiteral("Buch_UST_StBereiche_KVR_4.fr3"));
        }
    }
}

TEST_F(UStListenTest, TheJournalsFollowTheMarkedAccountAndTheAssetPurchases)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    AnzahlVerBereiche = 4;
    buchungen();
    // An asset purchase paid from account 110, the only booking here that names a financial
    // account itself.
    schreiben({.zaehler = 4, .art = QStringLiteral("Anlagenkauf"), .datum = QStringLiteral("2024-04-01"),
               .betrag = -500, .fin = 110, .gegen = 200, .beleg = 4});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // the screen opens on the return of the year, which sets the VAT period
    // the account lists are made for
    ust().SB_Voranmeld_FormularClick(nullptr);

    // ledger accounts: the list of booked accounts and one of them
    ust().SB_USTSachJournalClick(nullptr);
    // A reference to the query in the print frame: after each click it shows the new rows without
    // being fetched again.
    Dataset& sach = Frame_Sys_Drucken_1->Qu_buchungen_KZ_level;
    EXPECT_EQ(sach.recordCount(), 3);
    const int zeile500 = zeilenImGitter(QStringLiteral("500"));
    // Without this check a row number of -1 would go into selectRow.
    ASSERT_GE(zeile500, 0);
    ust().StringGrid_KontenAuswahl->selectRow(zeile500);
    ust().CB_UST_Bericht_AufrufenClick(ust().CornerButtonMarkiertesKto);
    // Only the first booking is on account 500, and it carries document number 3.
    EXPECT_EQ(spalte(sach, "belegnummer"), QStringList{QStringLiteral("3")});

    // financial accounts: the marked one, then every asset purchase
    ust().SB_UST_FinanzkontenClick(nullptr);
    // The financial journal fills another query than the ledger journal.
    Dataset& fin = Frame_Sys_Drucken_1->Qu_buchungen;
    const int zeile110 = zeilenImGitter(QStringLiteral("110"));
    ASSERT_GE(zeile110, 0);
    ust().StringGrid_KontenAuswahl->selectRow(zeile110);
    ust().CB_UST_Bericht_AufrufenClick(ust().CornerButtonMarkiertesKto);
    QStringList belege = spalte(fin, "belegnummer");
    // Document 4 was booked on account 110 and must appear, while document 3 was booked without
    // naming that account and must not.
    EXPECT_TRUE(belege.contains(QStringLiteral("4")));
    EXPECT_FALSE(belege.contains(QStringLiteral("3")));
    // The asset purchases are gathered by kind of booking, so one row is left here: document 4.
    ust().CB_UST_Bericht_AufrufenClick(ust().CornerButton_Anlagenzugaenge);
    EXPECT_EQ(spalte(fin, "belegnummer"), QStringList{QStringLiteral("4")});
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_UST_Finanzkto_Journal_Anlagen_KVR_4.fr3"));
    // no marked row: no account
    ust().StringGrid_KontenAuswahl->clearSelection();
    // Selection and current cell are separate states in a Qt table. Both are cleared, so that
    // neither still points to an account.
    ust().StringGrid_KontenAuswahl->setCurrentCell(-1, -1);
    ust().CB_UST_Bericht_AufrufenClick(ust().CornerButtonMarkiertesKto);
    // No marked account gives an empty journal; it does not fall back to all accounts.
    EXPECT_EQ(fin.recordCount(), 0);
}

// The same three bookings are listed under each setting: 1 sorts by date, 2 by document number,
// and 3 gives the order of the counters. The documents then read 3-2-1, 1-2-3 and 1-3-2, so no
// setting can pass for another.
TEST_F(UStListenTest, TheBookingOrderSettingSortsTheLedgerJournal)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    AnzahlVerBereiche = 4;
    // one account, dates and document numbers in opposite orders
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-03-01"), .betrag = 10, .gegen = 200, .beleg = 1});
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-01-01"), .betrag = 20, .gegen = 200, .beleg = 3});
    schreiben({.zaehler = 3, .datum = QStringLiteral("2024-02-01"), .betrag = 30, .gegen = 200, .beleg = 2});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    const struct {
        int sortierung;
        QStringList belege;
    } faelle[] = {{1, {"3", "2", "1"}}, {2, {"1", "2", "3"}}, {3, {"1", "3", "2"}}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.sortierung);
        // Set before the click, since the click is what fetches the rows in the new order.
        SortFinkto = f.sortierung;
        ust().SB_USTSachJournalClick(nullptr);
        EXPECT_EQ(spalte(Frame_Sys_Drucken_1->Qu_buchungen_KZ_level, "belegnummer"), f.belege);
    }
}

} // namespace
