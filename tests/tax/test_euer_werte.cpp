// The line values of the Anlage EÜR: per key and per sum line, under both
// VAT treatments and in the year bands of the forms, into the tagged text
// objects of the loaded form and into EuerLineValues.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"

namespace {

// Exercises the filling of the Anlage EÜR end to end: bookings and their statistics rows go into
// the database, a form with tagged empty boxes is loaded, the fill runs, and two results are
// compared. One is the text in the boxes, the other the flat list EuerLineValues, where a field
// number is followed by its amount. The form, that list and BeginnWJ are state shared with the
// frame, so a scenario puts bookings and form in place before it computes. Further cases call the
// label sums directly. Expected lists are compared in order, and for boxes that is the order of
// the tags below.
const QStringList kSummenTags{
    QStringLiteral("140=UST"),
    QStringLiteral("185=VST"),
    QStringLiteral("20111"),
    QStringLiteral("Summe Betriebseinnahmen 1"),
    QStringLiteral("Summe Betriebseinnahmen 2"),
    QStringLiteral("Summe Seite 1-1"),
    QStringLiteral("Summe Seite 1-2"),
    QStringLiteral("Summe Betriebsausgaben 1"),
    QStringLiteral("Summe Betriebsausgaben 2"),
    QStringLiteral("Korrigierter Gewinn / Verlust"),
    QStringLiteral("Steuerpflichtiger Gewinn/Verlust vor 4Abs4"),
    QStringLiteral("Steuerpflichtiger Gewinn/Verlust nach 4Abs4"),
    QStringLiteral("Rückstellungen / Stille Reserve / Auflösung 1"),
    QStringLiteral("Rückstellungen / Stille Reserve / Auflösung 2"),
    QStringLiteral("Rückstellungen / Stille Reserve / Bildung 1"),
    QStringLiteral("Rückstellungen / Stille Reserve / Bildung 2"),
    QStringLiteral("Summe Seite 2-1"),
    QStringLiteral("Summe Seite 2-2"),
    QStringLiteral("Summe Seite 3-1"),
    QStringLiteral("Summe Seite 3-2"),
};

// Supplies the steps of a scenario: zeile for the bookings, formular for the form, rechnen for the
// run and gezeigt for reading the boxes back. The form has to be loaded before rechnen, because
// the run writes into the form that is loaded at that moment.
class EuerWerteTest : public AuswertungTest {
protected:
    TFrame_Buch_EUER& euer() { return *Frame_Buch_EUER; }

    // A form whose text objects carry these tags (twice the first one).
    void formular(const QStringList& tags)
    {
        // Builds a new template per call, so texts of an earlier run are gone. The text of the
        // objects stays unset, which is what lets gezeigt tell filled boxes from untouched ones.
        ReportTemplate t;
        t.pages.emplace_back();
        ReportBand band;
        band.type = ReportBandType::ReportTitle;
        band.height = 200;
        int n = 0;
        for (const QString& tag : tags) {
            ReportObject o;
            o.name = QStringLiteral("Memo%1").arg(++n);
            o.tag = tag;
            band.objects.push_back(o);
        }
        // The band is assigned by copy, so its objects have to be complete at this point.
        t.pages.front().reportTitle = band;
        Frame_Sys_Drucken_1->frxReport_Main.setTemplate(t);
    }
    // The tags that show a value, with it.
    QStringList gezeigt()
    {
        QStringList r;
        // A box showing 0,00 counts as filled; only an empty text is left out. Tags may contain an
        // equals sign themselves, so the box 140=UST with 19,00 reads 140=UST=19,00.
        for (ReportObject* o : Frame_Sys_Drucken_1->frxReport_Main.reportTemplate().objects())
            if (!o->text.isEmpty())
                r << o->tag + u'=' + o->text;
        return r;
    }
    // A live booking of the period with its statistics row on a line key.
    void zeile(qint64 zaehler, qint64 schluesselId, double brutto, double netto, QVariant ust = {}, QVariant vst = {})
    {
        // Expenses are passed with negative amounts and negative input tax, yet the tests expect
        // them as positive values on the form. The short number is looked up from the key table,
        // so schluesselId has to exist there; otherwise the row gets a null number.
        const qint64 id = schreiben({.zaehler = zaehler, .betrag = brutto});
        db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, euerschluessel_id, euerschluessel_num, "
                                 "euer_wert_brutto, euer_wert_netto, euer_ust, euer_vst) values (?, ?, "
                                 "(select kurznr from euerschluessel where id = ?), ?, ?, ?, ?)"),
                  {id, schluesselId, schluesselId, brutto, netto, ust, vst});
    }
    void rechnen(bool regel)
    {
        (regel ? euer().RadioButton_UST_REGEL : euer().RadioButton_UST_KLEIN)->setChecked(true);
        // A fresh list per run keeps pairs of an earlier run out. The line values are filled
        // before the sum lines, and the exact comparisons of the list depend on that order.
        EuerLineValues = std::make_unique<QStringList>();
        euer().FillEuerLineValues();
        euer().FillEuerSumLines();
    }
    // Puts the tags of single keys in front of the sum tags; gezeigt returns them in that order.
    QStringList alleTags(const QStringList& zeilen) { return QStringList(zeilen) << kSummenTags; }
};

TEST_F(EuerWerteTest, RegularTaxationShowsNetValuesAndTheTaxOnItsOwnLines)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);      // VAT-liable turnover
    zeile(2, 2510010, -119, -100, {}, -19); // goods, an expense key
    formular(alleTags({QStringLiteral("20112"), QStringLiteral("25100")}));
    rechnen(true);
    // The two keys come first with their net 100,00, then the tax pairs with 19,00 and then the
    // sums. Income is 100 + 19 = 119, and expenses likewise, so the profit lines come to 0,00.
    EXPECT_EQ(*EuerLineValues,
              (QStringList{"6000401", "100,00", "6001601", "100,00", "6000601", "19,00", "6005001", "19,00", "6001201",
                           "119,00", "6005501", "119,00", "6005301", "119,00", "6005601", "119,00"}));
    // The page 1 sum stays at the net 100,00 while the income total includes the VAT. 20111 and
    // the reserve boxes are absent because nothing was written to them.
    EXPECT_EQ(gezeigt(), (QStringList{"20112=100,00", "25100=100,00", "140=UST=19,00", "185=VST=19,00",
                                      "Summe Betriebseinnahmen 1=119,00", "Summe Betriebseinnahmen 2=119,00",
                                      "Summe Seite 1-1=100,00", "Summe Seite 1-2=100,00",
                                      "Summe Betriebsausgaben 1=119,00", "Summe Betriebsausgaben 2=119,00",
                                      "Korrigierter Gewinn / Verlust=0,00",
                                      "Steuerpflichtiger Gewinn/Verlust vor 4Abs4=0,00",
                                      "Steuerpflichtiger Gewinn/Verlust nach 4Abs4=0,00", "Summe Seite 2-1=119,00",
                                      "Summe Seite 2-2=119,00", "Summe Seite 3-1=0,00", "Summe Seite 3-2=0,00"}));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// The form has one box per key figure: bookings on the keys of figures 140
// and 185 stand in the boxes of the received VAT and the paid input tax. The
// ELSTER pairs stay as they were.
TEST_F(EuerWerteTest, BookingsOnTheKeysOf140And185StandInTheBoxesOfTheirKeyFigures)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);
    zeile(2, 2014010, 50, 50);
    zeile(3, 2510010, -119, -100, {}, -19);
    zeile(4, 2518510, -30, -30);
    formular(alleTags({QStringLiteral("20112"), QStringLiteral("25100")}));
    rechnen(true);
    QStringList tags = gezeigt();
    // Box 140 adds the booking on its own key to the VAT of the turnover: 50 + 19 = 69. Box 185
    // does the same with 30 + 19 = 49.
    EXPECT_TRUE(tags.contains(QStringLiteral("140=UST=69,00"))) << tags.join(u' ').toStdString();
    EXPECT_TRUE(tags.contains(QStringLiteral("185=VST=49,00"))) << tags.join(u' ').toStdString();
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    const QStringList paare = *EuerLineValues;
    // In the list the two parts stay apart: 6000601 appears first with the 50,00 of the key and
    // again below with the 19,00 of tax, and 6005001 with 30,00 and 19,00. A lookup by field
    // number would therefore find only the first pair.
    EXPECT_EQ(paare.mid(0, 8), (QStringList{"6000401", "100,00", "6000601", "50,00", "6001601", "100,00", "6005001",
                                            "30,00"}));
    EXPECT_EQ(paare.mid(8, 4), (QStringList{"6000601", "19,00", "6005001", "19,00"}));

    // without VAT keys in the period the boxes show the bookings alone; under
    // the small-business treatment key 20140 belongs to the folded turnover
    db().exec(QStringLiteral("delete from buchungen_statistik where euerschluessel_id in (2011210, 2510010)"));
    // Only the bookings of 50 and -30 are left. Box 185 shows 30,00 under both treatments, while
    // the 50,00 moves from 140=UST to 20111 when regel is false.
    for (const bool regel : {true, false}) {
        SCOPED_TRACE(regel);
        formular(alleTags({}));
        rechnen(regel);
        tags = gezeigt();
        EXPECT_TRUE(tags.contains(QStringLiteral("185=VST=30,00"))) << tags.join(u' ').toStdString();
        EXPECT_EQ(tags.contains(QStringLiteral("140=UST=50,00")), regel) << tags.join(u' ').toStdString();
        EXPECT_EQ(tags.contains(QStringLiteral("20111=50,00")), !regel) << tags.join(u' ').toStdString();
    }
}

TEST_F(EuerWerteTest, SmallBusinessFoldsTheTurnoverIntoOneGrossLine)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);
    zeile(2, 2014010, 50, 50);
    zeile(3, 2510010, -119, -100, {}, -19);
    formular(alleTags({QStringLiteral("20112"), QStringLiteral("20140"), QStringLiteral("25100")}));
    // Gross amounts count here: 20112 and 20140 fold into 119 + 50 = 169 on 6000101, and neither
    // gets a pair of its own. The goods keep their line, with 119,00 instead of the net 100,00.
    rechnen(false);
    // key 20140 counts into no sum line: the income total holds 20112 alone
    EXPECT_EQ(*EuerLineValues, (QStringList{"6001601", "119,00", "6000101", "169,00", "6001201", "119,00", "6005501",
                                            "119,00", "6005301", "119,00", "6005601", "119,00"}));
    const QStringList tags = gezeigt();
    EXPECT_TRUE(tags.contains(QStringLiteral("20111=169,00")));
    EXPECT_FALSE(tags.contains(QStringLiteral("20112=119,00")));
    EXPECT_TRUE(tags.filter(QStringLiteral("=UST")).isEmpty()) << "no tax lines";
    EXPECT_TRUE(tags.contains(QStringLiteral("Summe Seite 2-1=119,00"))) << "no input tax added";

    // folded keys summing to 0 leave the line out
    db().exec(QStringLiteral("update buchungen_statistik set euer_wert_brutto = -119 where euerschluessel_id = 2014010"));
    // Changing the gross amount is enough, since this treatment sums gross: 119 - 119 = 0. Both
    // the pair and the box must then be missing, unlike the sum lines, which are written even with
    // 0,00.
    formular(alleTags({}));
    rechnen(false);
    EXPECT_FALSE(EuerLineValues->contains(QStringLiteral("6000101")));
    EXPECT_TRUE(gezeigt().filter(QStringLiteral("20111=")).isEmpty());
}

TEST_F(EuerWerteTest, TheSumLinesFollowTheYearOfTheForm)
{
    periodeMitPlan();
    // From 2018 to 2020 the page 2 sum is added; in 2023 the page 3 sum is added as well and the
    // fields 6006801 and 6007202 drop out. The tax fields are missing throughout because there is
    // no tax to show.
    const struct {
        int jahr;
        QStringList paare; // field numbers without bookings, both treatments
        QStringList summenSeiten;
    } faelle[] = {
        {2018, {"6001201", "6005501", "6005301", "6005601", "6006801", "6007202"}, {"Summe Seite 1-1"}},
        {2020,
         {"6001201", "6005501", "6005301", "6005601", "6006801", "6007202"},
         {"Summe Seite 1-1", "Summe Seite 2-1"}},
        {2023, {"6001201", "6005501", "6005301", "6005601"}, {"Summe Seite 1-1", "Summe Seite 2-1", "Summe Seite 3-1"}},
    };
    for (const auto& f : faelle) {
        for (const bool regel : {true, false}) {
            SCOPED_TRACE(testing::Message() << f.jahr << (regel ? " regular" : " small business"));
            // Set after periodeMitPlan and before the run, as the start of the business year
            // decides which sum lines are written.
            BeginnWJ = QDate(f.jahr, 1, 1);
            formular(kSummenTags);
            rechnen(regel);
            QStringList felder;
            // Steps by two, because field numbers stand at even positions and their amounts at the
            // odd ones after them.
            for (int i = 0; i < EuerLineValues->size(); i += 2) {
                felder << EuerLineValues->at(i);
                EXPECT_EQ(EuerLineValues->at(i + 1), QStringLiteral("0,00"));
            }
            EXPECT_EQ(felder, f.paare);
            // Keeps the first of the two boxes per page sum, such as Summe Seite 1-1=0,00, and
            // cuts the value off below so that only tags are compared.
            QStringList seiten = gezeigt().filter(QStringLiteral("Summe Seite")).filter(QStringLiteral("-1="));
            for (QString& s : seiten)
                s = s.section(u'=', 0, 0);
            EXPECT_EQ(seiten, f.summenSeiten);
        }
    }
}

TEST_F(EuerWerteTest, ValuesAreWrittenInTheirTextForms)
{
    periodeMitPlan();
    zeile(1, 2712010, 1234567.891, 1234567.891); // release of a reserve
    zeile(2, 2512010, -500, -500);               // expense key 25120 beside 27120, both short number 120
    formular(alleTags({QStringLiteral("27120"), QStringLiteral("25120")}));
    rechnen(true);
    const QStringList tags = gezeigt();
    // The box of a key has no thousands separator, whereas the box of a sum does. The list uses
    // the plain form for both fields that carry this amount.
    EXPECT_TRUE(tags.contains(QStringLiteral("27120=1234567,89")));
    EXPECT_TRUE(tags.contains(QStringLiteral("25120=500,00")));
    EXPECT_TRUE(tags.contains(QStringLiteral("Rückstellungen / Stille Reserve / Auflösung 1=1.234.567,89")));
    const int i = EuerLineValues->indexOf(QStringLiteral("6006302"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(EuerLineValues->at(i + 1), QStringLiteral("1234567,89"));
    // If the field were missing, indexOf would give -1 and the lookup would land on entry 0, a
    // field number, so the comparison fails.
    EXPECT_EQ(EuerLineValues->at(EuerLineValues->indexOf(QStringLiteral("6005902")) + 1),
              QStringLiteral("1234567,89"));
    EXPECT_EQ(EuerLineValues->at(EuerLineValues->indexOf(QStringLiteral("6001801")) + 1), QStringLiteral("500,00"));
}

TEST_F(EuerWerteTest, AMissingTagIsReportedAndThePairStillWritten)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);
    QStringList tags = alleTags({QStringLiteral("20112")});
    tags.removeAll(QStringLiteral("140=UST"));
    formular(tags);
    rechnen(true);
    // The comparison covers the whole message list, so the other values of this run must all have
    // found their boxes.
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Fehlercode: 135854 Tag Übergabe nicht gefunden: 140=UST, 19,00")});
    EXPECT_TRUE(EuerLineValues->contains(QStringLiteral("6000601")));
}

TEST_F(EuerWerteTest, TheLabelOfASumIsAValueNotPartOfTheStatement)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);
    euer().OpenEuerSumQuery(QStringLiteral("Summe"), QStringLiteral("x' or '1'='1"));
    // Taken as part of the statement, the quoted condition would hold for all rows and yield a
    // number. As a plain value it matches no label, so the number is null.
    EXPECT_TRUE(Form_DataCon->Qu_Help.fieldByName(QStringLiteral("euerschluessel_num")).isNull());
    // Labels are stored without the ending that tells the two boxes apart: the boxes are named
    // Summe Betriebseinnahmen 1 and 2. The 112 is the short number of the one booked key, 2011210.
    euer().OpenEuerSumQuery(QStringLiteral("Summe"), QStringLiteral("Summe Betriebseinnahmen"));
    EXPECT_EQ(Form_DataCon->Qu_Help.fieldByName(QStringLiteral("euerschluessel_num")).toInt64(), 112);
}

TEST_F(EuerWerteTest, TheLabelSumsAddUpAsTheJoinQueryPerLabelDoes)
{
    periodeMitPlan();
    zeile(1, 2011210, 119, 100, 19);
    // Amounts with more than two decimals, here and in the last booking, make a difference in
    // rounding between the two ways of summing visible.
    zeile(2, 2014010, 50.005, 50.005);
    zeile(3, 2510010, -119, -100, {}, -19);
    zeile(4, 2712010, 1234567.891, 1234567.891);
    zeile(5, 2512010, -500, -500);
    zeile(6, 2512010, -0.3333, -0.3333);
    // a label differing in ASCII case still matches, a null label part drops the key
    db().exec(QStringLiteral("update euerschluessel set summe1 = upper(summe1) where id = 2510010"));
    db().exec(QStringLiteral("update euerschluessel set summe2 = null where id = 2512010"));
    formular(alleTags({}));
    // Runs after both key updates, so it works on the same labels as the queries below.
    rechnen(true);
    for (const QString& label :
         {QStringLiteral("Steuerpflichtiger Gewinn/Verlust nach 4Abs4"), QStringLiteral("Summe Betriebseinnahmen"),
          QStringLiteral("Summe Seite 1"), QStringLiteral("Summe Betriebsausgaben"),
          QStringLiteral("Korrigierter Gewinn / Verlust"), QStringLiteral("Steuerpflichtiger Gewinn/Verlust vor 4Abs4"),
          QStringLiteral("Rückstellungen / Stille Reserve / Auflösung"),
          QStringLiteral("Rückstellungen / Stille Reserve / Bildung"), QStringLiteral("Summe Seite 2"),
          QStringLiteral("kein Label")}) {
        SCOPED_TRACE(label.toStdString());
        // Declared inside the loop, so totals of one label cannot carry over into the next.
        TFrame_Buch_EUER::EuerKeySums summe;
        const bool da = euer().EuerLabelSums(label, summe);
        euer().OpenEuerSumQuery(QStringLiteral("Summe"), label);
        Dataset& q = Form_DataCon->Qu_Help;
        // Both ways must agree on whether a label has bookings at all; kein Label covers the case
        // without a match.
        EXPECT_EQ(da, !q.fieldByName(QStringLiteral("euerschluessel_num")).isNull());
        // Compares the raw integers rather than formatted amounts, so a deviation too small to
        // show in two decimals still fails.
        for (const auto& [feld, wert] : {std::pair{"sumbrutto", summe.brutto}, std::pair{"sumnetto", summe.netto},
                                         std::pair{"sumust", summe.ust}, std::pair{"sumvst", summe.vst}})
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(feld)).toInt64(), wert.raw()) << feld;
    }
}

} // namespace
