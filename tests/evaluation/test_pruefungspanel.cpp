// The tax-audit and chart panels of the journals screen: main ledgers,
// change histories, the own chart, the audit file and the hidden switches.

#include "AuswertungFixture.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/Settings.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Reads back what a click on the panels produced: the messages, the loaded template, the number of
// pages and the columns of the report's datasets.
class PruefungspanelTest : public AuswertungTest {
protected:
    // The messages shown, without the prompts' labels.
    QStringList gezeigt()
    {
        // The password prompt's label is recorded among the messages as well. Removing it lets the
        // tests compare just what the switches themselves report.
        QStringList l = meldungen();
        l.removeAll(QStringLiteral("Passwort:"));
        return l;
    }
    TFrame_Buch_Journale& j() { return *Frame_Buch_Journale; }
    // Reduced to the file name, so the comparison does not depend on the folder the templates lie
    // in.
    QString geladen() { return QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).fileName(); }
    int seiten()
    {
        Report& r = Frame_Sys_Drucken_1->frxReport_Main;
        // Before a report is prepared there is no page list. Returning 0 lets the expectation of
        // at least one page fail instead of following a null pointer.
        return r.prepared() ? static_cast<int>(r.prepared()->pages.size()) : 0;
    }
    QStringList spalte(Dataset& q, const char* feld)
    {
        QStringList l;
        // Walks the dataset itself and leaves its cursor at the end, so later readers have to call
        // first() again.
        for (q.first(); !q.eof(); q.next())
            l << q.fieldByName(QLatin1String(feld)).toString();
        return l;
    }
    void start(const Plan& p = Plan())
    {
        // The messages are cleared last, so that the tests count from here and see nothing from
        // the setup.
        periodeMitPlan(p);
        journalVorlagenAuslegen();
        meldungenLeeren();
    }
    qint64 anlage(qint64 nummer)
    {
        // The creation time is fixed because the history test places its earlier version directly
        // before it: that version ends at the very moment this one begins.
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, "
                                 "geloescht_satz, erstell_zeit, erstell_user) values (?, ?, ?, 9910410, 'Laptop', 100, "
                                 "0, 0, 0, 2, '2024-05-01 10:00:00', 'Kassenwart')"),
                  {AktVereinsstammID, id, nummer});
        return id;
    }
};

TEST_F(PruefungspanelTest, TheMainLedgerCoversTheWholePeriodWithTheDeletedRowAfterTheLiveOne)
{
    start();
    // The deleted booking and its live replacement share receipt number 7, and the deleted one is
    // written first with the lower counter. The order expected below can therefore not come from
    // counter or insertion.
    const qint64 geloescht = schreiben({.zaehler = 1, .betrag = 10, .gegen = 500, .geloescht = 1, .beleg = 7});
    const qint64 gueltig = schreiben({.zaehler = 2, .betrag = 12, .gegen = 500, .beleg = 7});
    // Lies outside June, so it appears in the ledger only if the click widens the dates set below
    // to the whole period.
    schreiben({.zaehler = 3, .datum = QStringLiteral("2024-11-30"), .betrag = 5, .gegen = 500, .beleg = 8});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // A deliberately narrow range that the ledger has to override; the date fields are expected to
    // show the full financial year afterwards.
    j().DateEdit_von->setDate(QDate(2024, 6, 1));
    j().DateEdit_bis->setDate(QDate(2024, 6, 30));

    j().SB_HauptbuchClick(j().SB_Hauptbuch);

    EXPECT_FALSE(j().Rect_Hauptbuch->isHidden());
    // The panels exclude one another: opening the main ledger has to close the other four.
    for (TRectangle* r : {j().Rect_Finanzleft, j().Rect_Kontenplan, j().Rect_DATEV, j().Rect_Export})
        EXPECT_TRUE(r->isHidden()) << r->objectName().toStdString();
    EXPECT_EQ(j().DateEdit_von->date(), BeginnWJ);
    EXPECT_EQ(j().DateEdit_bis->date(), EndeWJ);
    EXPECT_EQ(geladen(), QStringLiteral("Buch_Haupt_KVR_4_m_Ust.fr3"));
    // The live booking comes first, then the deleted one with the same receipt, then the November
    // booking. The third id is worked out from its counter.
    EXPECT_EQ(spalte(Frame_Sys_Drucken_1->Qu_buchungen, "buchungen_id"),
              (QStringList{QString::number(gueltig), QString::number(geloescht),
                           QString::number(Form_DataCon->GetBuchungenID(3))}));
    EXPECT_GE(seiten(), 1);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    // The waiting notice must be gone once the report is done, or it would stay in front of the
    // screen.
    EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
}

TEST_F(PruefungspanelTest, TheLedgerAndHistoryTemplatesFollowChartModeAndVatSwitch)
{
    // The accounts change with the chart mode because a booking needs accounts that exist in the
    // chart at hand. The ledger template depends on mode and VAT switch; the history template
    // depends on the mode alone, as the pairs for 10 and 40 show.
    const struct {
        int vereinsart;
        bool ust;
        int fin, gegen;
        const char* hauptbuch;
        const char* historie;
    } faelle[] = {
        {10, true, 100, 500, "Buch_Haupt_KVR_4_m_Ust.fr3", "Buch_Haupt_Anal_Hist_KVR_4.fr3"},
        {10, false, 100, 500, "Buch_Haupt_KVR_4_o_Ust.fr3", "Buch_Haupt_Anal_Hist_KVR_4.fr3"},
        {20, true, 100, 200, "Buch_Haupt_KVR_2_m_Ust.fr3", "Buch_Haupt_Anal_Hist_KVR_2.fr3"},
        {30, false, 921, 2663, "Buch_Haupt_DATEV_o_Ust.fr3", "Buch_Haupt_Anal_Hist_DATEV.fr3"},
        {40, true, 16000, 64000, "Buch_Haupt_SKR42_m_Ust.fr3", "Buch_Haupt_Anal_Hist_SKR42.fr3"},
        {40, false, 16000, 64000, "Buch_Haupt_SKR42_o_Ust.fr3", "Buch_Haupt_Anal_Hist_SKR42.fr3"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.hauptbuch);
        // Each case needs its own start because chart mode and VAT switch are part of the period's
        // setup.
        neuStarten();
        Plan p;
        p.vereinsart = f.vereinsart;
        p.ust = f.ust;
        start(p);
        schreiben({.zaehler = 1, .betrag = 10, .fin = f.fin, .gegen = f.gegen});
        // Gives the asset history a row to print, so that its page count means something.
        anlage(100001);
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        // Called after the plan was set up, so that the journals screen picks up this case's club
        // data before a template is chosen.
        j().VereinsdatenLaden();
        j().SB_HauptbuchClick(nullptr);
        EXPECT_EQ(geladen(), QString::fromLatin1(f.hauptbuch));
        EXPECT_GE(seiten(), 1);
        j().CA_Haupt_AnlagenClick(nullptr);
        EXPECT_EQ(geladen(), QString::fromLatin1(f.historie));
        EXPECT_GE(seiten(), 1);
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
    }
}

TEST_F(PruefungspanelTest, TheChangeHistoriesListTheCurrentStateFirst)
{
    start();
    // The second version is inserted before the first. The expected order by deletion time can
    // then come only from the sorting and not from the order of storage.
    db().exec(QStringLiteral("insert into ktoplan_historie (vereinsstamm_id, ktonummer, ktobezeichnung, erstell_zeit, "
                             "erstell_user, loesch_zeit, loesch_user) values "
                             "(?, 500, 'Erlöse zweite Fassung', '2024-02-01 10:00:00', 'A', '2024-03-01 10:00:00', 'B'), "
                             "(?, 500, 'Erlöse erste Fassung', '2024-01-01 10:00:00', 'A', '2024-02-01 10:00:00', 'B')"),
              {AktVereinsstammID, AktVereinsstammID});
    // The current name is read from the chart and not written out here, so the test does not
    // depend on the wording in the plan.
    const QString aktuell = wert(QStringLiteral("select ktobezeichnung from ktoplan where ktonummer = 500 and "
                                                "vereinsstamm_id = ?"),
                                 {AktVereinsstammID})
                                .toString();
    j().CA_Haupt_KtoplanClick(nullptr);
    EXPECT_EQ(geladen(), QStringLiteral("Buch_Haupt_ktoplan.fr3"));
    Dataset& k = Frame_Sys_Drucken_1->Qu_kto_historie;
    QStringList konto500;
    // The dataset holds the whole chart, so the rows of account 500 are picked out. Name and
    // deletion time are joined to show which version stands where.
    for (k.first(); !k.eof(); k.next())
        if (k.fieldByName(QStringLiteral("ktonummer")).toInt() == 500)
            konto500 << k.fieldByName(QStringLiteral("ktobezeichnung")).toString() + u'/' +
                            k.fieldByName(QStringLiteral("loesch_zeit")).toString();
    // The current state has no deletion time and shows 0 in its place; the older versions follow
    // in ascending order of deletion.
    EXPECT_EQ(konto500, (QStringList{aktuell + QStringLiteral("/0"),
                                     QStringLiteral("Erlöse erste Fassung/2024-02-01 10:00:00"),
                                     QStringLiteral("Erlöse zweite Fassung/2024-03-01 10:00:00")}));
    // The temporary table behind the listing must contain the rows of a single club.
    EXPECT_EQ(wert(QStringLiteral("select count(distinct vereinsstamm_id) from temp.tmp_tabelle")).toInt(), 1);
    EXPECT_GE(seiten(), 1);

    const qint64 a = anlage(100001);
    // The earlier version is spelled differently, so the two rows can be told apart in the list
    // below, where the live one is expected first.
    db().exec(QStringLiteral("insert into anlagenstammsatz_historie (vereinsstamm_id, anlagennummer, id, bezeichnung1, "
                             "erstell_zeit, erstell_user, loesch_zeit) values (?, 100001, ?, 'Laptopp', "
                             "'2024-04-01 10:00:00', 'Kassenwart', '2024-05-01 10:00:00')"),
              {AktVereinsstammID, a});
    // Of the two rows the acquisition has a manual counter, while the automatic depreciation has
    // null there. The booking history is expected to show the first one alone.
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                             "buchungsdatum, wert_zugang, reihenfolge, manuell_zaehler_verein_per, erstell_zeit, "
                             "geloescht) values (?, ?, 'Zugang', '2024-04-01', 900, 5, 1, '2024-04-01 10:00:00', 2), "
                             "(?, ?, 'Abschreibung automatisch', '2024-04-30', -25, 25, null, '2024-04-01 10:00:00', 2)"),
              {AktVereinsstammID, a, AktVereinsstammID, a});
    j().CA_Haupt_AnlagenClick(nullptr);
    // Both asset histories use the same free query, so its content has to be read before the next
    // click replaces it.
    EXPECT_EQ(spalte(Frame_Sys_Drucken_1->Qu_frei, "bezeichnung1"),
              (QStringList{QStringLiteral("Laptop"), QStringLiteral("Laptopp")}));
    EXPECT_GE(seiten(), 1);
    j().CA_Haupt_Anlag_BuchClick(nullptr);
    EXPECT_EQ(geladen(), QStringLiteral("Buch_Haupt_Anlag_buch.fr3"));
    EXPECT_EQ(spalte(Frame_Sys_Drucken_1->Qu_frei, "buchungsart"), QStringList{QStringLiteral("Zugang")})
        << "only bookings entered by hand and period openings";
    EXPECT_GE(seiten(), 1);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(PruefungspanelTest, TheOwnChartMarksEveryBookedAccountAndListsOnlyBookableOwnAccounts)
{
    start();
    // Takes every account out of the own chart first. Any 1 found in this column later was
    // therefore set by the panel.
    db().exec(QStringLiteral("update ktoplan set eigener_plan = 2"));
    db().exec(QStringLiteral("update ktoplan set gesperrt = 1 where ktonummer = 501"));
    // The booking is a deleted one, which shows that even such bookings mark their accounts.
    schreiben({.zaehler = 1, .betrag = 10, .gegen = 500, .geloescht = 1});
    j().AB_GesamterKontenplanClick(nullptr);
    EXPECT_FALSE(j().Rect_Kontenplan->isHidden());
    EXPECT_TRUE(j().Rect_Hauptbuch->isHidden());
    EXPECT_EQ(geladen(), QStringLiteral("V_Kontenplan.fr3"));
    // The complete chart lists accounts whether or not they belong to the own one; being blocked
    // is what removes 501.
    const QStringList alle = spalte(Frame_Sys_Drucken_1->Qu_Druck_ktoplan, "ktonummer");
    EXPECT_TRUE(alle.contains(QStringLiteral("500")));
    EXPECT_FALSE(alle.contains(QStringLiteral("501"))) << "blocked accounts are left out";
    EXPECT_GE(seiten(), 1);

    j().CB_Kto_Plan_Eigener_UeberClick(nullptr);
    EXPECT_EQ(geladen(), QStringLiteral("V_Kontenplan_ohne_Klassen.fr3"));
    const QStringList eigene = spalte(Frame_Sys_Drucken_1->Qu_Druck_ktoplan, "ktonummer");
    EXPECT_TRUE(eigene.contains(QStringLiteral("500")));
    // Account 200 is in the chart but has no booking, so it was never marked and must be absent.
    EXPECT_FALSE(eigene.contains(QStringLiteral("200")));
    // Counted in the table and not in the report, because it is the stored mark that the own chart
    // relies on.
    EXPECT_EQ(wert(QStringLiteral("select count(*) from ktoplan where eigener_plan = 1 and vereinsstamm_id = ?"),
                   {AktVereinsstammID})
                  .toInt(),
              2) << "both accounts of the (deleted) booking";
    EXPECT_GE(seiten(), 1);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(PruefungspanelTest, TheHiddenSwitchesNeedTheCodeWhicheverButtonClosesThePrompt)
{
    start();
    auto& m = env->messages();
    // ok tells which button closes the prompt, and the first two cases show that it has no
    // influence: the right code toggles the switch in either direction even on cancel. A different
    // letter case or an empty text leaves the state alone and shows no message.
    const struct {
        const char* fall;
        bool vorher;
        const char* text;
        bool ok;
        bool nachher;
        QStringList meldungen;
    } faelle[] = {
        {"on, code, cancel", true, "qorlpaxun58", false, false, {QStringLiteral("USt Hakenprüfung wurde deaktiviert")}},
        {"off, code, ok", false, "qorlpaxun58", true, true, {QStringLiteral("USt Hakenprüfung wurde aktiviert")}},
        {"other letter case", true, "QORLPAXUN58", true, true, {}},
        {"empty", false, "", true, false, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Sets the starting state directly, without a prompt. The messages are cleared after it,
        // so that only those of the double click are compared.
        Form_Buch_Pruefungen->PruefungUmschalten(0, f.vorher);
        meldungenLeeren();
        // The answer has to be queued before the double click, because the prompt takes it while
        // the click is being handled.
        m.textEntries.push_back({QString::fromLatin1(f.text), f.ok});
        j().Text4->onDoubleClick();
        EXPECT_EQ(Form_Buch_Pruefungen->GetPruefungAn(0), f.nachher);
        EXPECT_EQ(gezeigt(), f.meldungen);
    }

    meldungenLeeren();
    m.textEntries.push_back({QStringLiteral("falsch"), true});
    // This label starts the tick check for earlier years and needs the same code. A wrong entry
    // does nothing; the right one runs the check, which finds no bookings in this fresh period.
    j().Text9->onDoubleClick();
    EXPECT_TRUE(gezeigt().isEmpty());
    m.textEntries.push_back({QStringLiteral("qorlpaxun58"), false});
    j().Text9->onDoubleClick();
    EXPECT_EQ(gezeigt(), QStringList{QStringLiteral("Keine Positionen gefunden")});

    // the plausibility report, without a prompt
    meldungenLeeren();
    j().Text3->onDoubleClick();
    // A hard stop, since the next line reads the first element.
    ASSERT_EQ(gezeigt().size(), 1);
    EXPECT_TRUE(gezeigt()[0].startsWith(QStringLiteral("\nDie Umsatzsteuer passt")));
    // An empty queue proves that each prepared answer was taken by a prompt of its own, and none
    // is left to disturb the following step.
    EXPECT_TRUE(m.textEntries.empty());

    // the code is a setting
    QFile ini(env->dataFolder() + Settings::fileName());
    // The code is now replaced through the settings file. The file has to be closed before the
    // settings are loaded, or the text might still be in the buffer.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Zugang]\nPruefschalter=anderer1\n");
    ini.close();
    Settings::load(env->dataFolder());
    Form_Buch_Pruefungen->PruefungUmschalten(0, true);
    m.textEntries.push_back({QStringLiteral("anderer1"), true});
    j().Text4->onDoubleClick();
    // The switch was on before, so off means that the code from the file was accepted.
    EXPECT_FALSE(Form_Buch_Pruefungen->GetPruefungAn(0));
    // The settings outlive this step, so they are cleared to keep the changed code from the tests
    // that follow.
    Settings::clear();
}

TEST_F(PruefungspanelTest, TheInformationDocumentAndTheAuditFile)
{
    start();
    schreiben({.zaehler = 1, .betrag = 10, .gegen = 500});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    j().CB_Info_GDPDU->click();
    // The test environment records the opened path, so the name and folder of the document can be
    // compared.
    EXPECT_EQ(env->messages().opened,
              QStringList{Datenpfad + QStringLiteral("Hilfe") + PfadTrenner +
                          QStringLiteral("Info_Betriebspruefungsdatei.pdf")});

    const QString datei = env->dataFolder() + QStringLiteral("pruefung.csv");
    // Queued before the click: the save dialog receives this path as the user's choice, while the
    // name the program proposed is kept separately for the comparison below.
    env->dialogs().answers.push_back(datei);
    j().CB_GDPDU->click();
    EXPECT_TRUE(QFileInfo(env->dialogs().proposals.value(0)).fileName().startsWith(QStringLiteral("Export_4711_")));
    EXPECT_TRUE(QFile::exists(datei));
    // The confirmation names the file that was chosen, not the one proposed, and separates its
    // lines with carriage returns.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die CSV Datei wurde erstellt.\r\rSpeicherort:\r") + datei});
    meldungenLeeren();
    // An empty answer stands for a cancelled dialog. The export must then end quietly, without a
    // confirmation or an error.
    env->dialogs().answers.push_back(std::nullopt);
    j().CB_GDPDU->click();
    EXPECT_TRUE(meldungen().isEmpty());
}

} // namespace
