// The printed VAT forms: key-figure memos, running sums by the form's year,
// period marks, master data, the missing-form message, and the shipped
// yearly templates against the key figures of their year.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/report/ReportTemplate.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_USt.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace {

// Runs the form routines of the VAT frame and reads back by name what they wrote into the report's
// memos. Some tests load the artificial template of alleMemosLaden, feed it rows through
// kennzahlen and call one routine alone; others lay out the shipped templates and run the whole
// button handler. The frame, the report and the help query are shared objects, so a test begins
// with periodeMitPlan, then sets template and data, and calls the routine last.
class UStFormularTest : public AuswertungTest {
protected:
    TFrame_Buch_USt& ust() { return *Frame_Buch_USt; }
    Report& bericht() { return Frame_Sys_Drucken_1->frxReport_Main; }

    // A template holding every memo the routines may write, each empty.
    void alleMemosLaden()
    {
        QStringList namen{QStringLiteral("M_Steuernummer"), QStringLiteral("M_Adr_Finazamt"),
                          QStringLiteral("M_Adr_Absender"), QStringLiteral("M_KZ_38_B")};
        // Each number gets a plain memo and one with "a", because a tax whose number equals that
        // of its base is printed in the "a" memo. Numbers 9 to 100 give 184 names.
        for (int n = 9; n <= 100; ++n)
            namen << QStringLiteral("M_KZ_%1").arg(n) << QStringLiteral("M_KZ_%1a").arg(n);
        // These are the sum memos of every year's layout together. A sum written for the wrong
        // year therefore shows up in geschrieben, which can only list memos that the template has.
        for (const char* s : {"10", "10a", "20", "20a", "20b", "30", "40", "50"})
            namen << QStringLiteral("M_Sum_") + QString::fromLatin1(s);
        for (int m = 1; m <= 12; ++m)
            namen << QStringLiteral("M_Mon_%1").arg(m);
        for (int q = 1; q <= 4; ++q)
            namen << QStringLiteral("M_Qua_%1").arg(q);
        QString xml = QStringLiteral("<report version=\"1\" name=\"alle\"><page><reporttitle height=\"10\">");
        // The top position runs from 0 to 8 and starts again, so each memo of height 1 stays
        // inside the band of height 10. Memos overlap, which does not matter here because only
        // their texts are read.
        int y = 0;
        // Every memo starts with the text "alt". After a routine has run, "alt" means untouched
        // and an empty text means emptied on purpose; with empty memos at the start the two could
        // not be told apart.
        for (const QString& n : namen)
            xml += QStringLiteral("<text name=\"%1\" left=\"0\" top=\"%2\" width=\"10\" height=\"1\">alt</text>")
                       .arg(n)
                       .arg(y++ % 9);
        xml += QStringLiteral("</reporttitle></page></report>");
        // Replaces the whole template, so calling this again also discards the texts of an earlier
        // round.
        bericht().setTemplate(readReportTemplate(xml.toUtf8(), QStringLiteral("alle"), QString()));
    }
    // A memo that does not exist yields "<fehlt>" and not an empty text. A check for an empty memo
    // thus fails when the name is absent from the template.
    QString memo(const QString& name)
    {
        ReportObject* o = bericht().findObject(name);
        return o ? o->text : QStringLiteral("<fehlt>");
    }
    // Memos that the routines wrote: anything but the template's "alt".
    QStringList geschrieben(const QString& praefix)
    {
        // Untouched and emptied memos are both left out, so comparing the whole list also proves
        // that no further memo with this prefix was filled.
        QStringList r;
        for (ReportObject* o : bericht().reportTemplate().objects())
            if (o->name.startsWith(praefix) && o->text != QStringLiteral("alt") && !o->text.isEmpty())
                r << o->name + u'=' + o->text;
        // Sorting makes the result independent of the memos' order in the template. As "=" sorts
        // before letters, M_KZ_81=... comes before M_KZ_81a=..., and the expected lists must be
        // written in that order.
        r.sort();
        return r;
    }
    // Key-figure rows as the VAT table gives them.
    void kennzahlen(const QString& zeilen)
    {
        // The columns of a bare VALUES list are called column1 to column7 and get the field names
        // of the VAT table here. The rows are pasted into the SQL as they are, so each needs seven
        // values in this order: kind, level, base number, tax number, input tax number, rounded
        // base, rounded tax. The result stays open in Qu_Help for the routine called next.
        Form_DataCon->TabOeffnen(
            Form_DataCon->Qu_Help,
            QStringLiteral("select column1 as ust_vst_bem, column2 as level_summe, column3 as ust_bem_kz_num, "
                           "column4 as ust_steu_kz_num, column5 as vst_steu_kz_num, column6 as "
                           "mwst_bemess_wert_gerundet, column7 as mwst_steuer_wert_gerundet from (values ")
                + zeilen + QStringLiteral(")"),
            {});
    }
    void einstellung(const char* schluessel, const QString& wert)
    {
        // The setting is stored under the value AktVereinsstammID has at the call, so the tests
        // call this after periodeMitPlan.
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(), wert);
    }
};

// Bases are printed in whole euros and rounded, taxes with two decimals, input tax and prepayment
// without their minus sign: 12345.67 becomes 12.346, and -1234.5 becomes 1.234,50.
TEST_F(UStFormularTest, KeyFigureMemosTakeBaseTaxAndInputTax)
{
    periodeMitPlan();
    alleMemosLaden();
    // Each row stands for one case. With 81 as both base and tax number the tax goes to M_KZ_81a;
    // with 35 and 36 each amount has its own plain memo. Number 41 has a base only, and is printed
    // although its level is 999. For 46 the tax number is 0, so its tax of 1.9 appears nowhere.
    kennzahlen(QStringLiteral("(3, 10, 81, 81, null, 12345.67, 2345.68), (3, 10, 35, 36, null, 1000, 160), "
                              "(2, 30, null, null, 66, null, -1234.5), (2, 50, null, null, 39, null, -1200), "
                              "(3, 999, 41, null, null, 500, null), (3, 20, 46, 0, null, 10, 1.9)"));
    ust().FormularKennzahlenSetzen();
    EXPECT_EQ(geschrieben(QStringLiteral("M_KZ_")),
              (QStringList{"M_KZ_35=1.000", "M_KZ_36=160,00", "M_KZ_39=1.200,00", "M_KZ_41=500", "M_KZ_46=10",
                           "M_KZ_66=1.234,50", "M_KZ_81=12.346", "M_KZ_81a=2.345,68"}));
    // the memos of other key figures are emptied
    EXPECT_EQ(memo(QStringLiteral("M_KZ_86")), QString());
    // 9 is the lowest number in the template, so this covers the lower end of the range together
    // with the "a" variant.
    EXPECT_EQ(memo(QStringLiteral("M_KZ_9a")), QString());
}

// Each sum adds all levels up to its own: 100, then 100 + 20 = 120, 120 - 30 = 90, 90 + 5 = 95 and
// 95 - 12 = 83. Level 999 must stay out; adding its -7 would turn the last sum into 76.
TEST_F(UStFormularTest, TheSumsFollowTheFormOfTheYear)
{
    periodeMitPlan();
    // output tax 100 (level 10) and 20 (level 20), input tax -30, other tax 5,
    // special prepayment -12 (level 50), an information row (level 999)
    const QString zeilen = QStringLiteral("(3, 10, 81, 81, null, 526, 100), (3, 20, 46, 47, null, 105, 20), "
                                          "(2, 30, null, null, 66, null, -30), (2, 40, null, null, 69, null, 5), "
                                          "(2, 50, null, null, 39, null, -12), (2, 999, null, null, 37, null, -7), "
                                          "(3, 999, 41, null, null, 400, null)");
    // The amounts are the same in every case and only the set of memos changes. December 2020 and
    // January 2021 lie on either side of the first change of layout, October 2022 and January 2023
    // on either side of the second.
    const struct {
        QDate von;
        QStringList summen;
    } faelle[] = {
        {QDate(2020, 12, 1),
         {"M_Sum_10=100,00", "M_Sum_10a=100,00", "M_Sum_20=120,00", "M_Sum_30=90,00", "M_Sum_40=95,00",
          "M_Sum_50=83,00"}},
        {QDate(2021, 1, 1),
         {"M_Sum_20=120,00", "M_Sum_20a=120,00", "M_Sum_20b=120,00", "M_Sum_30=90,00", "M_Sum_40=95,00",
          "M_Sum_50=83,00"}},
        {QDate(2022, 10, 1),
         {"M_Sum_20=120,00", "M_Sum_20a=120,00", "M_Sum_20b=120,00", "M_Sum_30=90,00", "M_Sum_40=95,00",
          "M_Sum_50=83,00"}},
        {QDate(2023, 1, 1), {"M_Sum_20b=120,00", "M_Sum_30=90,00", "M_Sum_40=95,00", "M_Sum_50=83,00"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.von.toString().toStdString());
        // A fresh template for each year, so that M_Sum_10 of the 2020 case cannot be mistaken for
        // a sum written in the 2021 case.
        alleMemosLaden();
        // The rows are opened again as well, so each round starts from a new result wherever the
        // last one left the cursor.
        kennzahlen(zeilen);
        // The start date is the only thing that differs between the rounds, so the routine has to
        // choose the layout from it.
        UStVonDatum = f.von;
        ust().FormularSummenSetzen();
        EXPECT_EQ(geschrieben(QStringLiteral("M_Sum_")), f.summen);
    }
}

TEST_F(UStFormularTest, MonthAndQuarterAreMarked)
{
    periodeMitPlan();
    // The year list is filled by hand because this test calls the routine without opening the view
    // first.
    ust().CB_Jahr->clear();
    ust().CB_Jahr->addItem(QStringLiteral("2024"));
    const struct {
        // A pointer to member lets the table name the radio button to check without needing a
        // frame object at that point.
        TRadioButton* TFrame_Buch_USt::*art;
        int index;
        QStringList marken;
    } faelle[] = {
        {&TFrame_Buch_USt::RB_Jaehrlich, 0, {}},
        {&TFrame_Buch_USt::RB_Quartal, 0, {"M_Qua_1=X"}},
        {&TFrame_Buch_USt::RB_Monat, 11, {"M_Mon_12=X"}},
    };
    for (const auto& f : faelle) {
        alleMemosLaden();
        (ust().*(f.art))->setChecked(true);
        // The indexes are set after the radio button, because switching to quarter or month
        // preselects an entry from the clock, which would overwrite them. They count from 0: index
        // 11 marks M_Mon_12.
        ust().CB_Quartal->setCurrentIndex(f.index);
        ust().CB_Monat->setCurrentIndex(f.index);
        ust().FormularZeitraumSetzen();
        // Both groups are read in every case, so a month marked beside the quarter would fail the
        // test too.
        QStringList marken = geschrieben(QStringLiteral("M_Mon_")) + geschrieben(QStringLiteral("M_Qua_"));
        EXPECT_EQ(marken, f.marken);
        EXPECT_EQ(memo(QStringLiteral("M_Mon_1")), QString()); // emptied, not left as the template had it
    }
}

TEST_F(UStFormularTest, MasterDataMemosAreCutAndJoined)
{
    periodeMitPlan();
    alleMemosLaden();
    // This number has 34 digits and the memo is expected to hold the first 30, which end in 0.
    einstellung("EL_NoSteuNum", QStringLiteral("1234567890123456789012345678901234"));
    // The four characters before the name of the tax office are cut off in print: "2166Finanzamt
    // Trier" becomes "Finanzamt Trier".
    einstellung("EL_STAMM_Finanzamt", QStringLiteral("2166Finanzamt Trier"));
    einstellung("EL_U_Bezeichnung", QStringLiteral("TSV Musterdorf e.V."));
    einstellung("EL_U_Vorname", QStringLiteral("Erika"));
    einstellung("EL_U_Nachname", QStringLiteral("Muster"));
    einstellung("EL_U_Strasse", QStringLiteral("Hauptstraße"));
    einstellung("EL_U_Hausnr", QStringLiteral("12"));
    einstellung("EL_U_Hausnr_Zusatz", QStringLiteral("a"));
    einstellung("EL_U_Plz", QStringLiteral("54290"));
    // The argument decides about M_KZ_10: true prints "1", false leaves the memo empty, as the
    // second half of the test checks.
    ust().FormularStammdatenSetzen(true);
    EXPECT_EQ(memo(QStringLiteral("M_Steuernummer")), QStringLiteral("123456789012345678901234567890"));
    EXPECT_EQ(memo(QStringLiteral("M_Adr_Finazamt")), QStringLiteral("Finanzamt Trier"));
    // House number and suffix are joined without a space, "12" and "a" to "12a". The last line
    // ends in a space because these settings hold nothing to follow the postcode.
    EXPECT_EQ(memo(QStringLiteral("M_Adr_Absender")),
              QStringLiteral("TSV Musterdorf e.V.\nErika Muster\nHauptstraße 12a\n54290 "));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_10")), QStringLiteral("1"));

    // The template is loaded anew so that its "alt" is back. An empty result then shows that the
    // routine emptied the memo when no tax number is stored.
    alleMemosLaden();
    einstellung("EL_NoSteuNum", QString());
    ust().FormularStammdatenSetzen(false);
    EXPECT_EQ(memo(QStringLiteral("M_Steuernummer")), QString());
    EXPECT_EQ(memo(QStringLiteral("M_KZ_10")), QString());
}

// The first quarter holds net income of 1000 + 500 = 1500 and output tax of 190 + 95 = 285. Less
// the input tax of 38, 247 remain. The April booking would raise the base to 1.600 if the end of
// the period were ignored.
TEST_F(UStFormularTest, AQuarterOf2024PrintsTheFiguresOfItsBookings)
{
    periodeMitPlan();
    // The button handler loads the year's form from the Reports folder, so the templates have to
    // be laid out there first.
    journalVorlagenAuslegen();
    // 19 % income: 1190 and 595 gross; input tax 38 on a 238 expense; one
    // booking of the next quarter
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 1190, .gegen = 500, .schluessel = 53,
               .mwst = 190, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-03-02"), .betrag = 595, .gegen = 500, .schluessel = 53,
               .mwst = 95, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 3, .datum = QStringLiteral("2024-03-03"), .betrag = -238, .gegen = 600, .schluessel = 58,
               .mwst = -38, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 4, .datum = QStringLiteral("2024-04-01"), .betrag = 119, .gegen = 500, .schluessel = 53,
               .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // Runs after the last booking is written, so that all four are there when the statistics are
    // prepared.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    ust().CB_Jahr->clear();
    ust().CB_Jahr->addItem(QStringLiteral("2024"));
    ust().RB_Quartal->setChecked(true);
    // Set after the radio button is checked, because checking it preselects a quarter by today's
    // date.
    ust().CB_Quartal->setCurrentIndex(0);
    ust().CB_UST_Voranmeld_AktualisierenClick(nullptr);

    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
    EXPECT_EQ(bericht().fileName().section(u'/', -1), QStringLiteral("Buch_UST_Voranmeldung_2024.fr3"));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_81")), QStringLiteral("1.500"));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_81a")), QStringLiteral("285,00"));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_66")), QStringLiteral("38,00"));
    EXPECT_EQ(memo(QStringLiteral("M_Sum_20b")), QStringLiteral("285,00"));
    EXPECT_EQ(memo(QStringLiteral("M_Sum_50")), QStringLiteral("247,00"));
    EXPECT_EQ(memo(QStringLiteral("M_Qua_1")), QStringLiteral("X"));
    // Expecting an empty text also proves that the memo exists in the shipped form, since memo
    // would return "<fehlt>" otherwise.
    EXPECT_EQ(memo(QStringLiteral("M_Qua_2")), QString());
    // ASSERT ends the test here, as the next line dereferences the prepared report.
    ASSERT_TRUE(bericht().prepared());
    EXPECT_GE(bericht().prepared()->pageCount(), 2);
    // The handler also stores the evaluated period as text in vereinsstamm, with the last day of
    // the quarter as its end.
    EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"), {AktVereinsstammID}),
              QStringLiteral("01.01.2024 - 31.03.2024"));
}

TEST_F(UStFormularTest, AYearWithoutItsFormShowsTheMessageAndLeavesThePreview)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // The files are removed only after the templates were laid out, which would put them back.
    QFile::remove(env->dataFolder() + QStringLiteral("Reports/Buch_UST_Voranmeldung_2024.fr3"));
    QFile::remove(env->dataFolder() + QStringLiteral("Reports/Buch_UST_Vorauszahlung_2024.fr3"));
    Frame_Sys_Drucken_1->emptyPreview();
    // The prepared report is kept for comparison. The same object at the end means that neither
    // button prepared a new one.
    const auto vorher = bericht().prepared();
    ust().CB_Jahr->clear();
    ust().CB_Jahr->addItem(QStringLiteral("2024"));
    ust().RB_Jaehrlich->setChecked(true);
    ust().CB_UST_Voranmeld_AktualisierenClick(nullptr);
    ust().ComboBox_Jahr_Sondervorausz->clear();
    ust().ComboBox_Jahr_Sondervorausz->addItem(QStringLiteral("2024"));
    ust().CB_SondervorauszAktualisierenClick(nullptr);
    // Exactly two messages are expected, one from each of the two buttons.
    EXPECT_EQ(env->messages().messagesShown,
              QStringList(2, QStringLiteral("Das Formular für das ausgewählte Jahr steht noch nicht zur Verfügung.")));
    EXPECT_EQ(bericht().prepared(), vorher);
}

TEST_F(UStFormularTest, TheSpecialPrepaymentFormTakesTheAmountsOfThePanel)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    ust().ComboBox_Jahr_Sondervorausz->clear();
    ust().ComboBox_Jahr_Sondervorausz->addItem(QStringLiteral("2024"));
    ust().EditUStBetrag->setText(QStringLiteral("13200"));
    // Setting the text in code does not move the focus, so the exit handler is called by hand
    // before the form is built.
    ust().EditUStBetragExit(nullptr);
    ust().CeckB_Berichtigte_Sondervorausz->setChecked(true);
    ust().CB_SondervorauszAktualisierenClick(nullptr);
    EXPECT_EQ(bericht().fileName().section(u'/', -1), QStringLiteral("Buch_UST_Vorauszahlung_2024.fr3"));
    // The amount and its eleventh, 13200 / 11 = 1200, appear as in the input fields, without the
    // thousands dot that key figures get.
    EXPECT_EQ(memo(QStringLiteral("M_KZ_38_B")), QStringLiteral("13200"));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_38")), QStringLiteral("1200"));
    EXPECT_EQ(memo(QStringLiteral("M_KZ_10")), QStringLiteral("1"));
}

// Every yearly form carries each memo that a period of its year can write,
// and no sum memo of another year's layout.
TEST_F(UStFormularTest, EveryShippedYearlyFormCarriesTheMemosOfItsYear)
{
    periodeMitPlan();
    for (int jahr = 2018; jahr <= 2024; ++jahr) {
        SCOPED_TRACE(jahr);
        // The templates are read from the program's resources, so no data folder has to be
        // prepared and the shipped state itself is checked.
        QFile f(QStringLiteral(":/journalvorlagen/Reports/Buch_UST_Voranmeldung_%1.fr3").arg(jahr));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ReportTemplate t = readReportTemplate(f.readAll(), f.fileName(), QString());
        QSet<QString> namen;
        for (ReportObject* o : t.objects())
            namen.insert(o->name);
        QStringList erwartet{QStringLiteral("M_Steuernummer"), QStringLiteral("M_Adr_Finazamt"),
                             QStringLiteral("M_Adr_Absender"), QStringLiteral("M_KZ_10"), QStringLiteral("M_Sum_30"),
                             QStringLiteral("M_Sum_40"), QStringLiteral("M_Sum_50")};
        for (int m = 1; m <= 12; ++m)
            erwartet << QStringLiteral("M_Mon_%1").arg(m);
        for (int q = 1; q <= 4; ++q)
            erwartet << QStringLiteral("M_Qua_%1").arg(q);
        QStringList fremd;
        // The three branches mirror the layouts that TheSumsFollowTheFormOfTheYear expects from
        // the routine. A new layout has to be entered in both places.
        if (jahr < 2021) {
            erwartet << QStringLiteral("M_Sum_10") << QStringLiteral("M_Sum_10a") << QStringLiteral("M_Sum_20");
            fremd << QStringLiteral("M_Sum_20a") << QStringLiteral("M_Sum_20b");
        } else if (jahr < 2023) {
            erwartet << QStringLiteral("M_Sum_20") << QStringLiteral("M_Sum_20a") << QStringLiteral("M_Sum_20b");
            fremd << QStringLiteral("M_Sum_10");
        } else {
            erwartet << QStringLiteral("M_Sum_20b");
            fremd << QStringLiteral("M_Sum_10") << QStringLiteral("M_Sum_20") << QStringLiteral("M_Sum_20a");
        }
        // the key figures of the year, as the form routines name their memos
        Dataset q(db());
        // Takes the key figures valid on the given day, both ends of the validity included. The
        // subquery counts base rows with the same number valid on that day, which decides about
        // the "a" below. ?1 occurs several times but is bound once.
        q.setSql(QStringLiteral("select kennzahl, art, ust_vst_bem, (select count(*) from mwstkennzahlen b where "
                                "b.kennzahl = k.kennzahl and b.art like 'Bemessung%' and b.gueltig_ab <= ?1 and "
                                "b.gueltig_bis >= ?1) from mwstkennzahlen k where kennzahl not in (0, 83) and "
                                "gueltig_ab <= ?1 and gueltig_bis >= ?1"));
        // The date has the form year-month-day, in which the order of the texts is the order of
        // the dates. Figures that start later in the year are not covered.
        q.setParams({QStringLiteral("%1-01-01").arg(jahr)});
        q.open();
        for (; !q.eof(); q.next()) {
            const int kz = q.field(0).toInt();
            const QString art = q.field(1).toString();
            // A tax row gets the "a" only if a base row has the same number. A tax under 81 beside
            // a base under 81 expects M_KZ_81a; a tax under 36 without such a base expects
            // M_KZ_36.
            const bool gleicheBasis = q.field(3).toInt() > 0 && !art.startsWith(QStringLiteral("Bemessung"));
            erwartet << QStringLiteral("M_KZ_%1%2").arg(kz).arg(gleicheBasis ? QStringLiteral("a") : QString());
        }
        // EXPECT does not stop the loop, so one run reports every memo a form lacks.
        for (const QString& n : erwartet)
            EXPECT_TRUE(namen.contains(n)) << n.toStdString();
        for (const QString& n : fremd)
            EXPECT_FALSE(namen.contains(n)) << n.toStdString();

        QFile s(QStringLiteral(":/journalvorlagen/Reports/Buch_UST_Vorauszahlung_%1.fr3").arg(jahr));
        ASSERT_TRUE(s.open(QIODevice::ReadOnly));
        ReportTemplate v = readReportTemplate(s.readAll(), s.fileName(), QString());
        // The prepayment form is held to the same six memos in every year; no layout by year
        // applies to it.
        for (const char* n : {"M_Steuernummer", "M_Adr_Finazamt", "M_Adr_Absender", "M_KZ_10", "M_KZ_38", "M_KZ_38_B"})
            EXPECT_TRUE(v.findObject(QString::fromLatin1(n))) << n;
    }
}

} // namespace
