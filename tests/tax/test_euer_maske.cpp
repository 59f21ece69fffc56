// The income-statement screen: balance list and journal, the tax-form panel
// with its settings, the Anlage EÜR with its header tags, the Anlage AVEÜR
// with its pairs, and the shipped yearly forms against the reference data.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportTemplate.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"
#include "tax/Unit_Elster_EUER.h"

#include <QFile>
#include <QLocale>
#include <QSet>

#include <functional>
#include <tuple>

namespace {

// Drives the real frames through their click handlers and reads the outcome in three places: the
// loaded template, the dataset behind the report, and the drawn pages. The frames and report are
// globals, so the helpers fetch them anew on each call instead of keeping references.
class EuerMaskeTest : public AuswertungTest {
protected:
    TFrame_Buch_EUER& euer() { return *Frame_Buch_EUER; }
    Report& bericht() { return Frame_Sys_Drucken_1->frxReport_Main; }
    // The bare file name of the template loaded last, which tells which report or form the screen
    // is showing.
    QString vorlage() { return bericht().fileName().section(u'/', -1); }

    // Keys are valid for a span of years and a langnr can return in a later span with another id,
    // so the lookup fixes 1 January 2024. Tests for other years use gebucht instead.
    qint64 schluessel(const char* langnr)
    {
        return wert(QStringLiteral("select id from euerschluessel where langnr = ? and gueltig_ab <= '2024-01-01' and "
                                   "gueltig_bis >= '2024-01-01'"),
                    {QString::fromLatin1(langnr)})
            .toLongLong();
    }
    // A live booking of the period with its statistics row on a line key.
    qint64 zeile(qint64 zaehler, const char* langnr, double brutto, double netto, const char* datum = "2024-03-01",
                 int beleg = 1)
    {
        // Writes the booking and its statistics row directly, without the statistics rebuild. A
        // later rebuild would work from the booking itself, which has no account details here.
        const qint64 s = schluessel(langnr);
        const qint64 id = schreiben({.zaehler = zaehler, .datum = QString::fromLatin1(datum), .betrag = brutto,
                                     .beleg = beleg});
        // The difference between gross and net goes into euer_ust for expenses too, and euer_vst
        // stays 0. A gross of 119 and a net of 100 give a tax of 19.
        db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, euerschluessel_id, euerschluessel_num, "
                                 "euerschluessel_bezeichnung_1, euer_wert_brutto, euer_wert_netto, euer_ust, euer_vst) "
                                 "values (?, ?, (select kurznr from euerschluessel where id = ?), 'Zeile', ?, ?, ?, 0)"),
                  {id, s, s, brutto, netto, brutto - netto});
        return id;
    }
    // The text of the objects with this tag (one per object).
    QStringList tagText(const QString& tag)
    {
        // Reads the template, not the drawn pages. A tagged object without text gives one empty
        // string, a missing tag gives an empty list, so comparing with QStringList{QString()}
        // proves that the object exists and is blank.
        QStringList r;
        for (ReportObject* o : bericht().reportTemplate().objects())
            if (o->tag == tag)
                r << o->text;
        return r;
    }
    // With two arguments this stores a setting of the current period; the overload with one
    // argument reads it back.
    void einstellung(const char* schluessel, const QString& wert)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromUtf8(schluessel), QString(), wert);
    }
    QString einstellung(const char* schluessel)
    {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromUtf8(schluessel));
    }
    // Moves the dataset's own cursor and leaves it behind the last row. Null fields come back as
    // empty strings.
    QStringList zeilenDes(Dataset& q, const char* feld)
    {
        QStringList r;
        for (q.first(); !q.eof(); q.next())
            r << q.fieldByName(QString::fromLatin1(feld)).toString();
        return r;
    }

    // ---- the prepared pages, read as a person reads them
    // The texts of the boxes that belong to the labels of a key figure, by
    // where they stand from a label.
    QStringList kaestenZu(const QString& kz, const std::function<bool(const QRectF&, const QRectF&)>& lage)
    {
        // Finds the labels that read exactly kz and collects the text boxes whose rectangle
        // satisfies lage, tested against boxes of the same page. A figure printed in several
        // places gives the boxes of all of them in one list.
        QStringList r;
        for (const PreparedPage& seite : bericht().prepared()->pages)
            for (const DrawnObject& marke : seite.objects) {
                if (marke.kind != DrawnObject::Kind::Text || marke.text != kz)
                    continue;
                // The label is excluded by address, because another box may carry the same text
                // and still has to be considered.
                for (const DrawnObject& k : seite.objects)
                    if (&k != &marke && k.kind == DrawnObject::Kind::Text && lage(marke.rect, k.rect))
                        r << k.text;
            }
        return r;
    }
    // The boxes right beside the labels (a figure may label several lines,
    // as 120 does).
    QStringList kastenNeben(const QString& kz)
    {
        // A box counts as beside the label if its left edge lies from 0.01 before to 3 after the
        // label's right edge and the centres differ by less than 1.5 in height. For a label ending
        // at 50 that is a left edge from 49.99 to 53.
        return kaestenZu(kz, [](const QRectF& marke, const QRectF& k) {
            return k.left() >= marke.right() - 0.01 && k.left() <= marke.right() + 3
                && qAbs(k.center().y() - marke.center().y()) < 1.5;
        });
    }
    // The boxes that hold the label (the schedule prints the figure in its
    // box, left of the value).
    QStringList kastenUm(const QString& kz)
    {
        // The width comparison keeps out a box of the label's own size lying on top of it.
        return kaestenZu(kz, [](const QRectF& marke, const QRectF& k) {
            return k.contains(marke.center()) && k.width() > marke.width();
        });
    }
    // How often a text stands on the pages.
    int vorkommen(const QString& text)
    {
        // Compares whole texts, so "1.455,00" does not count as "455,00". The comparison yields 0
        // or 1, which is added up directly.
        int n = 0;
        for (const PreparedPage& seite : bericht().prepared()->pages)
            for (const DrawnObject& o : seite.objects)
                n += o.kind == DrawnObject::Kind::Text && o.text == text;
        return n;
    }
    // A statistics row of a live booking on the key (langnr) of the year.
    void gebucht(qint64 zaehler, const QString& langnr, double brutto, double netto, double ust, double vst)
    {
        // The key is looked up by the insert itself for the start of the current fiscal year. If
        // no key of that number is valid then, no statistics row is written and no error appears,
        // so the period must be set first.
        const qint64 id = schreiben({.zaehler = zaehler, .betrag = brutto});
        db().exec(QStringLiteral("insert into buchungen_statistik (buchungen_id, euerschluessel_id, euerschluessel_num, "
                                 "euer_wert_brutto, euer_wert_netto, euer_ust, euer_vst) select ?1, id, kurznr, ?2, ?3, ?4, "
                                 "?5 from euerschluessel where langnr = ?6 and gueltig_ab <= ?7 and gueltig_bis >= ?7"),
                  {id, brutto, netto, ust, vst, langnr, BeginnWJ.toString(Qt::ISODate)});
    }
    // Starts over for another year so that the loops can book from counter 1 in each turn. The
    // period has to exist before the templates are laid out and before gebucht is used.
    void jahr(int j)
    {
        neuStarten();
        Plan p;
        p.begin = QDate(j, 1, 1);
        p.ende = QDate(j, 12, 31);
        periodeMitPlan(p);
        journalVorlagenAuslegen();
        // Tests using this helper call the form's button handler directly, not the one that opens
        // the form page and settles the tax treatment, so the net view is chosen here.
        euer().RadioButton_UST_REGEL->setChecked(true);
    }
};

TEST_F(EuerMaskeTest, OpeningTheScreenShowsTheBalanceListWithoutSidePanel)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    zeile(1, "20112", 119, 100);
    // Gross equals net, so this booking carries no tax.
    zeile(2, "25100", -50, -50);
    Form_DataCon->CallSubroutine(1104);
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_EUER_Salden.fr3"));
    // isVisibleTo asks whether the panel would show if its frame did, which works although the
    // window itself may not be on screen.
    EXPECT_FALSE(euer().Rect_UST_Zeitraum->isVisibleTo(&euer()));
    EXPECT_FALSE(euer().Rect_EUER_Formular->isVisibleTo(&euer()));
    ASSERT_TRUE(bericht().prepared());
    EXPECT_EQ(bericht().prepared()->pageCount(), 1);
    EXPECT_EQ(Frame_Sys_Drucken_1->QU_EUER.recordCount(), 2);
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
    // Opening the screen also stores the period as text in the club's master row.
    EXPECT_EQ(wert(QStringLiteral("select datum_info_von_bis from vereinsstamm where id = ?"), {AktVereinsstammID}),
              QStringLiteral("01.01.2024 - 31.12.2024"));
}

TEST_F(EuerMaskeTest, TheMarkedKeyJournalListsOnlyItsBookingsInOrder)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // The bookings are written in neither date nor document order, and two share a date, so the
    // expected order can come only from sorting.
    zeile(1, "25100", -30, -30, "2024-05-02", 7);
    zeile(2, "20112", 119, 100, "2024-02-01", 3);
    zeile(3, "25100", -20, -20, "2024-05-02", 5);
    zeile(4, "25100", -10, -10, "2024-01-15", 9);
    euer().SB_EUER_JournalClick(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_EUER_Journal.fr3"));
    EXPECT_EQ(euer().CB_EUER_Bericht_Aufrufen->text(), QStringLiteral("Alle Positionen zur Anlage EÜR"));
    EXPECT_TRUE(euer().Rect_UST_Zeitraum->isVisibleTo(&euer()));
    // Four bookings, but the grid lists the two keys they use.
    EXPECT_EQ(euer().StringGrid_KontenAuswahl->rowCount(), 2);
    // A reference to the report's own dataset, so it reflects each later click without being
    // fetched again.
    Dataset& q = Frame_Sys_Drucken_1->QU_EUER;
    // by line number (100 before 112), date and document number
    EXPECT_EQ(zeilenDes(q, "belegnummer"), (QStringList{"9", "5", "7", "3"}));

    // The grid holds the key's database id in column 2; searching by it avoids relying on the row
    // order.
    int zeileWaren = -1;
    for (int r = 0; r < euer().StringGrid_KontenAuswahl->rowCount(); ++r)
        if (euer().StringGrid_KontenAuswahl->cells(2, r) == QString::number(schluessel("25100")))
            zeileWaren = r;
    // Fatal, since selecting row -1 would leave the following filter test without a marked key.
    ASSERT_GE(zeileWaren, 0);
    euer().StringGrid_KontenAuswahl->selectRow(zeileWaren);
    // One handler serves both buttons and tells them apart by the sender: this one restricts the
    // journal to the marked key, the other lists all keys again.
    euer().CB_EUER_Bericht_AufrufenClick(euer().CornerButtonMarkiertesKto);
    EXPECT_EQ(zeilenDes(q, "belegnummer"), (QStringList{"9", "5", "7"}));
    euer().CB_EUER_Bericht_AufrufenClick(euer().CB_EUER_Bericht_Aufrufen);
    EXPECT_EQ(q.recordCount(), 4);
}

TEST_F(EuerMaskeTest, TheAnlageEuerCarriesTheHeaderAndTheAnswers)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // Stored before the form is opened, because the header tags are filled from these settings
    // when the form is built.
    einstellung("EL_U_Bezeichnung", QStringLiteral("TSV Musterdorf e.V."));
    einstellung("EL_U_Vorname", QStringLiteral("Erika"));
    einstellung("EL_U_Nachname", QStringLiteral("Muster"));
    einstellung("EL_NoSteuNum", QStringLiteral("22/123/45678"));
    einstellung("EL_ART_BETRIEB", QStringLiteral("Sportverein"));
    zeile(1, "20112", 1190, 1000);
    zeile(2, "25100", -238, -200);

    euer().SB_Form_EUERClick(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("EUER_2024.fr3"));
    EXPECT_TRUE(euer().RadioButton_UST_REGEL->isChecked()); // no stored choice
    // The button for sending stays disabled even though the form itself has been filled.
    EXPECT_FALSE(euer().CB_ANLAGE_EUER_Versenden->isEnabled());
    EXPECT_TRUE(euer().Rect_EUER_Formular->isVisibleTo(&euer()));
    EXPECT_EQ(tagText(QStringLiteral("SPN")), QStringList{QStringLiteral("TSV Musterdorf e.V.")});
    EXPECT_EQ(tagText(QStringLiteral("SPVN")), QStringList{QStringLiteral("Erika Muster")});
    EXPECT_EQ(tagText(QStringLiteral("SPNR")), QStringList{QStringLiteral("22/123/45678")});
    EXPECT_EQ(tagText(QStringLiteral("131=VON")), QStringList{QStringLiteral("01.01.")});
    EXPECT_EQ(tagText(QStringLiteral("132=BIS")), QStringList{QStringLiteral("31.12.2024")});
    EXPECT_EQ(tagText(QStringLiteral("100=SPART")), QStringList{QStringLiteral("Sportverein")});
    // No answer is stored yet, so the object is present but blank.
    EXPECT_EQ(tagText(QStringLiteral("111=BVK")), QStringList{QString()});
    // The detail line shows the net value without a thousands separator, while the gross line
    // checked further below shows 1.190,00.
    EXPECT_EQ(tagText(QStringLiteral("20112")), QStringList{QStringLiteral("1000,00")});
    // expenses show as positive amounts
    EXPECT_EQ(tagText(QStringLiteral("25100")), QStringList{QStringLiteral("200,00")});
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
    // Showing the form also leaves its field numbers and values in this global, which is what the
    // XML generator is later given.
    ASSERT_TRUE(EuerLineValues);
    EXPECT_TRUE(EuerLineValues->contains(QStringLiteral("6000401")));

    // "Ja" for the sale of the business is stored as item 0 and marks the form
    euer().CB_Verkauf_Betrieb->setCurrentIndex(0);
    EXPECT_EQ(einstellung("EL_EÜR_BETRIEB_VERKAUF"), QStringLiteral("0"));
    // A combo box signals a change only if the index differs. Going to 0 first makes the step to 1
    // a real change, whatever was selected before, so the answer is stored.
    euer().CB_Verkauf_Grundstueck->setCurrentIndex(0);
    euer().CB_Verkauf_Grundstueck->setCurrentIndex(1);
    EXPECT_EQ(einstellung("EL_EÜR_GRINDSTUECK_VERKAUF"), QStringLiteral("1"));
    // The stored answers reach the printed form only when it is built again.
    euer().CB_ANLAGE_EUER_1Click(nullptr);
    EXPECT_EQ(tagText(QStringLiteral("111=BVK")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(tagText(QStringLiteral("120=BVENT")), QStringList{QString()});

    // the small-business treatment, chosen and stored, shows gross values
    euer().RadioButton_UST_KLEIN->click();
    EXPECT_EQ(einstellung("EL_EÜR_UST_REGEL_KLEIN"), QStringLiteral("KLEIN"));
    // Changed to the second item before the form is reopened, so the check below proves that the
    // page restores the stored answer.
    euer().CB_Verkauf_Betrieb->setCurrentIndex(1);
    euer().SB_Form_EUERClick(nullptr);
    EXPECT_TRUE(euer().RadioButton_UST_KLEIN->isChecked());
    EXPECT_EQ(euer().CB_Verkauf_Betrieb->currentIndex(), 1);
    // The gross income moves to the line of key 20111 under this treatment, 1190 instead of the
    // 1000 shown under 20112 before.
    EXPECT_EQ(tagText(QStringLiteral("20111")), QStringList{QStringLiteral("1.190,00")});
    EXPECT_EQ(tagText(QStringLiteral("25100")), QStringList{QStringLiteral("238,00")});
    // The tax is already contained in the gross values, so its own line stays blank.
    EXPECT_EQ(tagText(QStringLiteral("140=UST")), QStringList{QString()});
    euer().RadioButton_UST_REGEL->click();
    EXPECT_EQ(einstellung("EL_EÜR_UST_REGEL_KLEIN"), QStringLiteral("REGEL"));
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
}

TEST_F(EuerMaskeTest, AYearWithoutItsFormNamesTheYearAndShowsTheBalances)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // Removes the copies in the data folder, so that both forms of the year are absent there.
    QFile::remove(env->dataFolder() + QStringLiteral("Reports/EUER_2024.fr3"));
    QFile::remove(env->dataFolder() + QStringLiteral("Reports/AVEUER_2024.fr3"));
    // Marker values: if a failed attempt cleared or refilled the list, the last check would
    // notice.
    EuerLineValues = std::make_unique<QStringList>(QStringList{QStringLiteral("1"), QStringLiteral("2")});
    euer().CB_ANLAGE_EUER_1Click(nullptr);
    euer().CB_ANLAGE_AVEUER_1Click(nullptr);
    const QString meldung = QStringLiteral(
        "Die Anlage EÜR steht für das Jahr 2024 noch nicht zur Verfügung.\r\rDiese Anlage wird in der Regel vom "
        "Finanzamt im 1 Quartal des Folgejahres veröffentlicht. \r\rNach der Veröffentlichung der Anlage EÜR durch "
        "das Finanzamts wird diese Funktion über ein Programmupdate freigeschaltet.");
    // Both buttons give the same text, so the asset schedule's message also names the Anlage EÜR.
    EXPECT_EQ(env->messages().messagesShown, QStringList(2, meldung));
    // Without a form the screen falls back to the balance list instead of keeping an empty report.
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_EUER_Salden.fr3"));
    EXPECT_EQ(*EuerLineValues, (QStringList{"1", "2"}));
}

TEST_F(EuerMaskeTest, EveryElsterButtonShowsTheNoticeOfTheAnlageEuer)
{
    periodeMitPlan();
    // click() does nothing on a disabled button, so both are enabled to reach their handlers.
    for (TCornerButton* k : {euer().CB_ANLAGEN_PRUEFEN, euer().CB_ANLAGE_EUER_Versenden})
        k->setEnabled(true);
    euer().SB_Elser_Stamm->click();
    euer().CB_ANLAGEN_PRUEFEN->click();
    euer().CB_ANLAGE_EUER_Versenden->click();
    // One notice per button; fatal, so that the loop cannot pass on an empty or short list.
    ASSERT_EQ(env->messages().messagesShown.size(), 3);
    for (const QString& m : env->messages().messagesShown)
        EXPECT_TRUE(m.contains(QStringLiteral("Übermittlung der Anlage EÜR via ELSTER"))) << m.toStdString();
    // after its notice the master-data button still opens the master data for the printed forms
    EXPECT_FALSE(Frame_Buch_Elster_Stammdaten->Rect_Elster_Stamm_Back->isHidden());
}

// A small club year as the program books it: takings and a purchase with
// 229,58 input tax, and the special prepayment of 455,00 taken over on the
// VAT screen, which the rebuild books on key figure 39.
class SondervorauszahlungTest : public EuerMaskeTest {
protected:
    void SetUp() override
    {
        EuerMaskeTest::SetUp();
        periodeMitPlan();
        journalVorlagenAuslegen();
        // Income of 1190 gross with 190 tax, thus 1000 net.
        einnahme = schreiben({.zaehler = 1, .datum = QStringLiteral("2024-03-11"), .betrag = 1190, .gegen = 500,
                              .schluessel = 53, .mwst = 190, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1},
                              .beleg = 1, .bemerkung = QStringLiteral("Sommerfest")});
        // A purchase of 1437.89 gross with 229.58 input tax, thus 1208.31 net; these amounts come
        // back in the lines of the form.
        einkauf = schreiben({.zaehler = 2, .datum = QStringLiteral("2024-05-18"), .betrag = -1437.89, .gegen = 600,
                             .schluessel = 58, .mwst = -229.58, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1},
                             .beleg = 2, .bemerkung = QStringLiteral("Getränkeeinkauf")});
        // The prepayment is created through the VAT screen and not written by hand, so it carries
        // the marks by which the program knows its generated booking.
        TFrame_Buch_USt& u = *Frame_Buch_USt;
        u.SB_SondervorauszClick(nullptr);
        u.Edit_LetzteMeldung->setText(QStringLiteral("455,00"));
        u.CB_LetztMeldungSchreibenClick(nullptr);
        // The screen does not return the new booking, so it is found by its document number within
        // the period.
        vorauszahlung = wert(QStringLiteral("select id from buchungen where vereinsstamm_id = ? and belegnummer = "
                                            "999011"),
                             {AktVereinsstammID})
                            .toLongLong();
        // A fatal failure in SetUp keeps the test body from running, so no test works with an id
        // of 0.
        ASSERT_NE(vorauszahlung, 0);
        // Drops messages from the preparation; the tests then check that their own steps produce
        // none.
        meldungenLeeren();
    }
    qint64 einnahme = 0, einkauf = 0, vorauszahlung = 0;
};

// Line 185 holds the input tax paid, line 183 nothing of the prepayment;
// the totals stay as they were.
TEST_F(SondervorauszahlungTest, TheGeneratedPrepaymentStaysOutOfTheLinesOfTheAnlageEuer)
{
    euer().SB_Form_EUERClick(nullptr);
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
    EXPECT_TRUE(kastenNeben(QStringLiteral("185")).contains(QStringLiteral("229,58")))
        << kastenNeben(QStringLiteral("185")).join(u'|').toStdString();
    EXPECT_FALSE(kastenNeben(QStringLiteral("183")).contains(QStringLiteral("-455,00")))
        << kastenNeben(QStringLiteral("183")).join(u'|').toStdString();
    EXPECT_TRUE(kastenNeben(QStringLiteral("199")).contains(QStringLiteral("1.437,89")));
    // 684,58 is 229,58 + 455,00, the input tax as it would stand if the prepayment were added to
    // it.
    for (const char* text : {"455,00", "-455,00", "684,58"})
        EXPECT_EQ(vorkommen(QString::fromLatin1(text)), 0) << text;
    ASSERT_TRUE(EuerLineValues);
    // The list alternates field number and value. Net and tax add up to the totals: 1000,00 +
    // 190,00 = 1190,00 for income and 1208,31 + 229,58 = 1437,89 for expenses.
    EXPECT_EQ(*EuerLineValues, (QStringList{"6000401", "1000,00", "6001601", "1208,31", "6000601", "190,00", "6005001",
                                            "229,58", "6001201", "1190,00", "6005501", "1190,00", "6005301", "1437,89",
                                            "6005601", "1437,89"}));
    const QByteArray xml = EuerXmlE77Bytes(*EuerLineValues);
    EXPECT_TRUE(xml.contains("<E6005001>229,58</E6005001>")) << xml.toStdString();
    // Searches for the bare digits, which finds the prepayment with either decimal sign and in any
    // field.
    EXPECT_FALSE(xml.contains("455")) << xml.toStdString();
}

// The balance list and the journal of the Anlage EÜR list what the form
// adds up; the VAT return still takes the prepayment into key figure 39
// and the journals of the bookings still list it.
TEST_F(SondervorauszahlungTest, TheEuerListsLeaveItOutTheVatReturnAndTheJournalsKeepIt)
{
    Dataset& q = Frame_Sys_Drucken_1->QU_EUER;
    const QStringList behalten{QString::number(einkauf), QString::number(einnahme)};
    euer().SB_EUER_SaldenClick(nullptr);
    EXPECT_EQ(zeilenDes(q, "buchungen_id"), behalten);
    ASSERT_TRUE(bericht().prepared());
    for (const char* text : {"455,00", "-455,00", "-684,58"})
        EXPECT_EQ(vorkommen(QString::fromLatin1(text)), 0) << text;
    // The single purchase is the sole source of input tax, so the sum repeats its amount. A
    // prepayment counted in would change the sum and leave one match.
    EXPECT_EQ(vorkommen(QStringLiteral("-229,58")), 2) << "the purchase's line and the sum";

    euer().SB_EUER_JournalClick(nullptr);
    EXPECT_EQ(zeilenDes(q, "buchungen_id"), behalten);
    QStringList positionen;
    // Column 0 holds the line number of the form. The texts are sorted below because the grid's
    // own order is not the point here.
    for (int r = 0; r < euer().StringGrid_KontenAuswahl->rowCount(); ++r)
        positionen << euer().StringGrid_KontenAuswahl->cells(0, r);
    positionen.sort();
    EXPECT_EQ(positionen, (QStringList{"100", "112"}));

    // the advance return of the fourth quarter, where the booking's date lies
    TFrame_Buch_USt& u = *Frame_Buch_USt;
    // The year list is filled by hand, as the VAT screen is used here without opening it the usual
    // way.
    u.CB_Jahr->clear();
    u.CB_Jahr->addItem(QStringLiteral("2024"));
    u.RB_Quartal->setChecked(true);
    // The index counts from 0, so 3 is the fourth quarter.
    u.CB_Quartal->setCurrentIndex(3);
    u.CB_UST_Voranmeld_AktualisierenClick(nullptr);
    // Fatal, since the object sought next exists only if the VAT form was loaded.
    ASSERT_EQ(vorlage(), QStringLiteral("Buch_UST_Voranmeldung_2024.fr3"));
    ReportObject* kz39 = bericht().findObject(QStringLiteral("M_KZ_39"));
    ASSERT_TRUE(kz39);
    EXPECT_EQ(kz39->text, QStringLiteral("455,00"));

    // The account journal reads the bookings through another dataset, where the prepayment must
    // still be listed.
    Frame_Buch_Journale->SB_Journal_SachkontoClick(nullptr);
    EXPECT_TRUE(zeilenDes(Frame_Sys_Drucken_1->Qu_buchungen, "buchungen_id").contains(QString::number(vorauszahlung)));
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
}

// A booking that only looks like the generated one, as a club books a
// prepayment it pays itself on the same accounts, goes where its accounts
// put it: 100,00 in line 183, its input tax in line 185.
TEST_F(SondervorauszahlungTest, ABookingThatOnlyLooksLikeTheGeneratedOneCounts)
{
    // The key figure is stored per validity span, so the id is taken from the row valid at the end
    // of 2024.
    const QVariant kz39 = wert(QStringLiteral("select id from mwstkennzahlen where kennzahl = 39 and gueltig_ab <= "
                                              "'2024-12-31' and gueltig_bis >= '2024-12-31'"));
    ASSERT_TRUE(kz39.isValid());
    const QString bemerkung = QStringLiteral("USt- Sondervorauszahlung (automatisch)");
    // The two bookings each share one trait with the generated one, the remark or the creating
    // user. Neither trait alone may take a booking out of the form.
    const struct {
        const char* fall;
        QString erstellUser;
        QString bemerkung;
    } faelle[] = {
        {"the treasurer's booking with the remark of the generated one", QStringLiteral("Kassenwart"), bemerkung},
        {"the generating user with another remark", QStringLiteral("automatisch generiert (Basis USt.S.VZ)"),
         QStringLiteral("USt- Sondervorauszahlung")},
    };
    // Counters and document numbers start at 11, clear of the bookings 1 and 2 from SetUp.
    int n = 10;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const qint64 id = schreiben({.zaehler = ++n, .datum = QStringLiteral("2024-02-10"), .betrag = -100,
                                     .gegen = 995, .schluessel = 880, .prozent = {0, 0, 0, 100},
                                     .haken = {0, 0, 0, 1}, .beleg = n, .bemerkung = f.bemerkung,
                                     .vstKz = kz39, .vstWert = -100});
        // The creating user is set afterwards because schreiben is not given one.
        db().exec(QStringLiteral("update buchungen set erstell_user = ? where id = ?"), {f.erstellUser, id});
        // The statistics decide which line a booking belongs to, so they are rebuilt after the
        // user has been changed and before the form is opened.
        Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
        euer().SB_Form_EUERClick(nullptr);
        EXPECT_TRUE(kastenNeben(QStringLiteral("183")).contains(QStringLiteral("-100,00")))
            << kastenNeben(QStringLiteral("183")).join(u'|').toStdString();
        // The input tax grows from 229,58 to 329,58, the booking's 100,00 on top of the purchase.
        EXPECT_TRUE(kastenNeben(QStringLiteral("185")).contains(QStringLiteral("329,58")))
            << kastenNeben(QStringLiteral("185")).join(u'|').toStdString();
        ASSERT_TRUE(EuerLineValues);
        // Skips the first two pairs. The new line comes right after the net expenses and pushes
        // the tax pair back by one, so fixed positions would not work for the later pairs.
        EXPECT_EQ(EuerLineValues->mid(4, 4), (QStringList{"6004901", "-100,00", "6000601", "190,00"}));
        // The value stands directly behind its field number in the flat list.
        EXPECT_EQ(EuerLineValues->at(EuerLineValues->indexOf(QStringLiteral("6005001")) + 1), QStringLiteral("329,58"));
        euer().SB_EUER_SaldenClick(nullptr);
        EXPECT_TRUE(zeilenDes(Frame_Sys_Drucken_1->QU_EUER, "buchungen_id").contains(QString::number(id)));
        // Shows both halves of the rule at once: the lookalike is listed while the generated
        // prepayment is still left out.
        EXPECT_FALSE(zeilenDes(Frame_Sys_Drucken_1->QU_EUER, "buchungen_id").contains(QString::number(vorauszahlung)));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
        db().exec(QStringLiteral("delete from buchungen where id = ?"), {id});
    }
}

// Closing rows of the period's assets against the reference schedule lines.
class AveuerTest : public EuerMaskeTest {
protected:
    // Creates an asset class tied to one line of the schedule. The number and sort position are
    // the last three digits of the id, so 9990410 becomes 410. Without a sonderfunktion the column
    // is set to null, not to an empty text.
    void klasse(qint64 id, qint64 avId, const char* sonderfunktion = nullptr)
    {
        db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, "
                                 "anzeigen_ja_nein, klasse_bezeichnung1, klassen_reihenf, euerschlussel_av_id, "
                                 "sonderfunktion, gueltig_ab, gueltig_bis) values (?, 99, 10, ?, 1, 'Klasse', ?, ?, ?, "
                                 "'2018-01-01', '2199-12-31')"),
                  {id % 1000, id, id % 1000, avId,
                   sonderfunktion ? QVariant(QString::fromLatin1(sonderfunktion)) : QVariant()});
    }
    // Writes an asset with its closing row. The seven values are cost, start, additions, special
    // depreciation, normal depreciation, disposals and end; the reductions are passed negative, as
    // they are stored.
    void abschluss(int nummer, qint64 klassenId, std::array<double, 7> w)
    {
        // The asset number fills the last three digits of the id, so numbers must stay below 1000
        // to keep ids of different periods apart.
        const qint64 id = AktVereinsstammID * 1000 + nummer;
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, geloescht_satz) values (?, ?, ?, ?, 'Anlage', 2)"),
                  {AktVereinsstammID, id, nummer, klassenId});
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, wert_anschaffung, wert_wj_begin, wert_zugang_mit_umb, "
                                 "wert_afa_sonder, wert_afa_normal, wert_abgang, wert_wj_ende, geloescht) values (?, ?, "
                                 "'2024-12-31', 'Periodenabschluss', 99, ?, ?, ?, ?, ?, ?, ?, 2)"),
                  {AktVereinsstammID, id, w[0], w[1], w[2], w[3], w[4], w[5], w[6]});
    }
    // The pairs as "field=value", in order.
    QStringList paare(int ab = 0)
    {
        // ab is an index into the flat list, not a count of pairs, and has to be even to start on
        // a field number. The loop condition also leaves out a trailing number without a value.
        QStringList r;
        for (int i = ab; i + 1 < EuerLineValues->size(); i += 2)
            r << EuerLineValues->at(i) + u'=' + EuerLineValues->at(i + 1);
        return r;
    }
    // A placeholder cannot stand for a column name, so it is inserted into the text; the callers
    // pass literals. Reading the field number from the table spares the expected list from
    // repeating it.
    QString feld(qint64 avId, const char* spalte)
    {
        return wert(QStringLiteral("select %1 from euerschluessel_av where id = ?").arg(QString::fromLatin1(spalte)),
                    {avId})
            .toString();
    }
    static constexpr qint64 kBuero = 10041010, kGrund = 10010010, kUmlauf = 10060010, kBeweglichSumme = 10048010;
};

TEST_F(AveuerTest, TheScheduleAppendsItsPairsAfterTheAnlageEuer)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    klasse(9990410, kBuero);
    klasse(9990100, kGrund);
    klasse(9990600, kUmlauf);
    klasse(9990900, kBuero, "GWG");
    // cost, start, additions, special and normal depreciation, disposals, end
    abschluss(1, 9990410, {3000, 2000, 0, -100, -1234.56, 0, 665.44});
    // Land sold at its full value. Its end value is zero but must still be reported, unlike the
    // other zero columns.
    abschluss(2, 9990100, {1000, 1000, 0, 0, 0, -1000, 0});
    // Cost 999 and start 500 differ on purpose, so the expected 500,00 shows which of them is used
    // for current assets.
    abschluss(3, 9990600, {999, 500, 0, 0, 0, 0, 500});
    // Belongs to the class marked GWG and must give no pair, although its values are not zero.
    abschluss(4, 9990900, {700, 0, 700, 0, -700, 0, 0});
    zeile(1, "20112", 119, 100);

    // The schedule adds to the list of the income form, so that form has to be built first.
    euer().SB_Form_EUERClick(nullptr);
    // Remembers where the income form's entries end; what lies behind is the schedule's.
    const int euerPaare = EuerLineValues->size();
    ASSERT_GT(euerPaare, 0);
    euer().CB_ANLAGE_AVEUER_1Click(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("AVEUER_2024.fr3"));
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();
    const QStringList av = paare(euerPaare);
    // Thirteen pairs. A column of zero gives none, as for the additions, and depreciation and
    // disposals are reported as positive amounts. The sums for movable goods repeat the office
    // equipment's figures because it is the one movable asset with a line here.
    const QStringList erwartet{
        // land: the end value 0 is reported after a disposal
        feld(kGrund, "fk_s_anschkosten") + QStringLiteral("=1000,00"),
        feld(kGrund, "kf_s_jahresbeginn") + QStringLiteral("=1000,00"),
        feld(kGrund, "kf_s_abgang") + QStringLiteral("=1000,00"),
        feld(kGrund, "kf_s_jahresende") + QStringLiteral("=0,00"),
        feld(kBuero, "fk_s_anschkosten") + QStringLiteral("=3000,00"),
        feld(kBuero, "kf_s_jahresbeginn") + QStringLiteral("=2000,00"),
        feld(kBuero, "kf_s_sonderafa") + QStringLiteral("=100,00"),
        feld(kBuero, "kf_s_normalafa") + QStringLiteral("=1234,56"),
        feld(kBuero, "kf_s_jahresende") + QStringLiteral("=665,44"),
        // current assets show their start value as their cost
        feld(kUmlauf, "fk_s_anschkosten") + QStringLiteral("=500,00"),
        feld(kUmlauf, "kf_s_jahresende") + QStringLiteral("=500,00"),
        // the depreciation sums of the movable goods (no land depreciation)
        feld(kBeweglichSumme, "kf_s_normalafa") + QStringLiteral("=1234,56"),
        feld(kBeweglichSumme, "kf_s_sonderafa") + QStringLiteral("=100,00"),
    };
    // Sorted on both sides, since the order among the schedule's lines is not what this test
    // fixes. The copies leave av in its real order for the comparison further below.
    QStringList sortiertIst = av, sortiertSoll = erwartet;
    sortiertIst.sort();
    sortiertSoll.sort();
    EXPECT_EQ(sortiertIst, sortiertSoll);
    EXPECT_EQ(tagText(QStringLiteral("414")), QStringList{QStringLiteral("1.234,56")});
    EXPECT_EQ(tagText(QStringLiteral("600")), QStringList{QStringLiteral("500,00")});
    // The zero end value of the sold land is printed as 0,00, while the land's depreciation sum,
    // which nothing feeds, stays blank.
    EXPECT_EQ(tagText(QStringLiteral("106")), QStringList{QStringLiteral("0,00")});
    EXPECT_EQ(tagText(QStringLiteral("490")), QStringList{QStringLiteral("1.234,56")});
    EXPECT_EQ(tagText(QStringLiteral("190")), QStringList{QString()});
    EXPECT_EQ(tagText(QStringLiteral("Name")), QStringList{QStringLiteral(" ")});

    // a second "Schritt 2" appends the schedule again
    euer().CB_ANLAGE_AVEUER_1Click(nullptr);
    // Two runs of all pairs with two entries per pair: 13 pairs add 26 entries each time.
    EXPECT_EQ(EuerLineValues->size(), euerPaare + 4 * erwartet.size());
    // The second run starts behind the first and must repeat it in the same order, so the first
    // run's pairs are neither replaced nor added up.
    EXPECT_EQ(paare(euerPaare + 2 * erwartet.size()), av);

    // the control list: the same closing rows, low-value assets left out
    euer().SB_Det_AVEUERClick(nullptr);
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_EUERAV_Kontroll.fr3"));
    QStringList nummern = zeilenDes(Frame_Sys_Drucken_1->Qu_Druck_Anlagen, "anlagennummer");
    nummern.sort();
    // Asset 4 is the low-value one, so its absence shows that the list filters by class and not by
    // amount.
    EXPECT_EQ(nummern, (QStringList{"1", "2", "3"}));
    ASSERT_TRUE(bericht().prepared());
    EXPECT_GE(bericht().prepared()->pageCount(), 1);
}

TEST_F(EuerMaskeTest, TheTaxTotalsAndTheProfitStandInTheBoxesOfTheirKeyFigures)
{
    for (int j = 2018; j <= 2024; ++j) {
        SCOPED_TRACE(j);
        jahr(j);
        // The amounts follow no tax rate. They are chosen so that the net, tax and gross figures
        // all differ and a value in a wrong box stands out.
        gebucht(1, QStringLiteral("20112"), 2388, 2006, 382, 0);
        // Against income of 2388 this leaves 2388 - 2402.50 = -14.50, the result expected at three
        // figures of the form.
        gebucht(2, QStringLiteral("25100"), -2402.5, -2000, 0, -402.5);
        euer().CB_ANLAGE_EUER_1Click(nullptr);
        // Fatal, because if the year's form were missing, the balance list would be shown and all
        // the box checks would fail for that one reason.
        ASSERT_EQ(vorlage(), QStringLiteral("EUER_%1.fr3").arg(j));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
        const struct {
            const char* kz;
            const char* wert;
        } erwartet[] = {{"112", "2006,00"},  {"140", "382,00"},   {"159", "2.388,00"}, {"100", "2000,00"},
                        {"185", "402,50"},   {"199", "2.402,50"}, {"290", "-14,50"},   {"293", "-14,50"},
                        {"219", "-14,50"}};
        for (const auto& e : erwartet)
            EXPECT_TRUE(kastenNeben(QString::fromLatin1(e.kz)).contains(QString::fromLatin1(e.wert)))
                << e.kz << ": " << kastenNeben(QString::fromLatin1(e.kz)).join(u'|').toStdString();
        // no second, unnumbered line carries the taxes
        EXPECT_EQ(vorkommen(QStringLiteral("382,00")), 1);
        // kastenNeben proves that the value is in the right box, the count that it is in no other.
        EXPECT_EQ(vorkommen(QStringLiteral("402,50")), 1);
    }
}

TEST_F(EuerMaskeTest, EveryKeyOfTheYearStandsInTheBoxOfItsKeyFigure)
{
    for (int j = 2018; j <= 2024; ++j) {
        SCOPED_TRACE(j);
        jahr(j);
        // every key a booking can carry, but the keys without a line of the
        // form and those shown in the boxes of figures 140 and 185
        Dataset q(db());
        // Both key numbers are needed: langnr to book on the key and kurznr to find its label on
        // the printed form.
        q.setSql(QStringLiteral("select langnr, kurznr, einn_ausg_beides from euerschluessel where gueltig_ab <= ?1 and "
                                "gueltig_bis >= ?1 and auswbar_nichtauswbar_uebertrag_summe_detail in (1, 2) and "
                                "langnr not in (20140, 25185) and (internenr <> 0 or anlage_l1 <> '') order by id"));
        q.setParams({BeginnWJ.toString(Qt::ISODate)});
        q.open();
        QList<std::pair<QString, QString>> erwartet;
        int n = 0;
        for (; !q.eof(); q.next()) {
            // Runs 10.25, 20.25, 30.25 and so on, so a value identifies its key and a mix-up of
            // two lines shows.
            const double wert = 10 * ++n + 0.25;
            // A value of 2 marks an expense, which is booked negative but must be printed
            // positive.
            const bool ausgabe = q.fieldByName(QStringLiteral("einn_ausg_beides")).toInt() == 2;
            // Gross and net are equal and both taxes 0, so figures 140 and 185 stay out of the
            // picture.
            gebucht(n, q.fieldByName(QStringLiteral("langnr")).toString(), ausgabe ? -wert : wert,
                    ausgabe ? -wert : wert, 0, 0);
            // Formats by hand with a decimal comma and no thousands separator, the way the detail
            // lines print.
            erwartet.push_back({q.fieldByName(QStringLiteral("kurznr")).toString(),
                                QString::number(wert, 'f', 2).replace(u'.', u',')});
        }
        // Keeps the test from passing on a query that finds hardly any keys.
        ASSERT_GT(n, 60);
        euer().CB_ANLAGE_EUER_1Click(nullptr);
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
        for (const auto& [kz, wert] : erwartet) {
            EXPECT_TRUE(kastenNeben(kz).contains(wert)) << kz.toStdString() << " " << wert.toStdString() << ": "
                                                        << kastenNeben(kz).join(u'|').toStdString();
            // A value printed twice would mean that two lines take in the same key.
            EXPECT_EQ(vorkommen(wert), 1) << wert.toStdString();
        }
    }
}

TEST_F(AveuerTest, EveryColumnOfEachYearsScheduleStandsInTheBoxOfItsKeyFigure)
{
    // The same column order as the values given to abschluss, so one index serves both.
    const char* const spalten[] = {"kz_s_anschkosten", "kz_s_jahresbeginn", "kz_s_zugang", "kz_s_sonderafa",
                                   "kz_s_normalafa",   "kz_s_abgang",       "kz_s_jahresende"};
    // The schedule prints with a thousands separator, for example 1.101,25, unlike the detail
    // lines of the income form.
    const QLocale deutsch(QLocale::German);
    for (int j = 2018; j <= 2024; ++j) {
        SCOPED_TRACE(j);
        jahr(j);
        Dataset q(db());
        // The sum lines are left out because no asset is booked on them; they are computed per
        // group and checked separately.
        q.setSql(QStringLiteral("select * from euerschluessel_av where gueltig_ab <= ?1 and gueltig_bis >= ?1 and "
                                "euer_bezeichnung_2 <> 'Summe' order by reihenfolge"));
        q.setParams({BeginnWJ.toString(Qt::ISODate)});
        q.open();
        QList<std::pair<QString, QString>> erwartet;
        QMap<QString, double> afaJeGruppe, sonderJeGruppe;
        int n = 0;
        for (; !q.eof(); q.next()) {
            ++n;
            // a value per column, the depreciations and disposals stored negative
            std::array<double, 7> w;
            // Asset 2, column 4 gives 2 * 100 + 4 + 1.25 = 205.25, stored as -205.25. The row and
            // the column can be read off the number, which makes a misplaced value easy to trace.
            for (int c = 0; c < 7; ++c)
                w[c] = (c >= 3 && c <= 5 ? -1 : 1) * (n * 100 + c + 1.25);
            const qint64 av = q.fieldByName(QStringLiteral("id")).toInt64();
            // One class per schedule line, so the asset lands on exactly that line.
            klasse(9990000 + n, av);
            abschluss(n, 9990000 + n, w);
            for (int c = 0; c < 7; ++c) {
                const QString kz = q.fieldByName(QString::fromLatin1(spalten[c])).toString();
                // A column without a positive key figure has no box on the form, so nothing is
                // expected of it.
                if (kz.toInt() <= 0)
                    continue;
                // the acquisition column of current assets shows the start value
                const double wert = c == 0 && kz == u"600" ? w[1] : qAbs(w[c]);
                erwartet.push_back({kz, deutsch.toString(wert, 'f', 2)});
            }
            const QString gruppe = q.fieldByName(QStringLiteral("euer_bezeichnung_1")).toString();
            // The depreciation is stored negative and summed with its sign turned, because the sum
            // lines print positive amounts.
            afaJeGruppe[gruppe] += -w[4];
            sonderJeGruppe[gruppe] += -w[3];
        }
        // As with the keys, a minimum count guards against a loop over almost nothing.
        ASSERT_GT(n, 15);
        // the sum lines of the groups
        for (const auto& [gruppe, sonder, afa] : {std::tuple{"Grundstücke und grundstücksgleiche Rechte", "", "190"},
                                                  std::tuple{"Bewegliche Wirtschaftsgüter", "480", "490"},
                                                  std::tuple{"Sammelposten", "", "499"}}) {
            const QString g = QString::fromUtf8(gruppe);
            // A group without lines in that year would give 0 from the map and is then expected as
            // 0,00.
            erwartet.push_back({QString::fromLatin1(afa), deutsch.toString(afaJeGruppe.value(g), 'f', 2)});
            // An empty text means that the group has no sum line for special depreciation, which
            // is the case for land and the pooled items.
            if (*sonder)
                erwartet.push_back({QString::fromLatin1(sonder), deutsch.toString(sonderJeGruppe.value(g), 'f', 2)});
        }
        // Runs first because the schedule appends to the list this form creates.
        euer().CB_ANLAGE_EUER_1Click(nullptr);
        euer().CB_ANLAGE_AVEUER_1Click(nullptr);
        ASSERT_EQ(vorlage(), QStringLiteral("AVEUER_%1.fr3").arg(j));
        EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'\n').toStdString();
        // Compares the whole list, not just membership: the figure must stand inside exactly one
        // box, holding this value and nothing else.
        for (const auto& [kz, wert] : erwartet)
            EXPECT_EQ(kastenUm(kz), QStringList{wert}) << kz.toStdString();
    }
}

// The forms print the official wording, not the abbreviations and slips of
// the reference data's texts.
TEST_F(EuerMaskeTest, TheFormsCarryNoneOfTheReferenceTextsSlips)
{
    // Wrong spellings and abbreviations that must not appear; none may be part of a correct
    // wording, since the search below finds them inside longer words too.
    const char* const falsch[] = {"Webekosten", "Herabsetzungbeträge", "abziebare", "Unternemhen", "Wechesl",
                                  "Übetragung", "Geamtsumme", "Auslösung", "WIrd", "Herstell.kosten", "z.B.",
                                  "Wirtschaftsg.", "96 245"};
    for (const QString& praefix : {QStringLiteral("EUER_"), QStringLiteral("AVEUER_"),
                                   QStringLiteral("Buch_UST_Voranmeldung_"), QStringLiteral("Buch_UST_Vorauszahlung_")})
        for (int jahr = 2018; jahr <= 2024; ++jahr) {
            // Reads the forms from the built-in resources, so the check needs no period and no
            // data folder.
            QFile f(QStringLiteral(":/journalvorlagen/Reports/%1%2.fr3").arg(praefix).arg(jahr));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            // The texts have umlauts, so both the file and the search words are decoded as UTF-8
            // before comparing.
            const QString text = QString::fromUtf8(f.readAll());
            for (const char* w : falsch)
                EXPECT_FALSE(text.contains(QString::fromUtf8(w))) << f.fileName().toStdString() << ": " << w;
        }
}

// Every yearly form carries each tag a period of its year can write.
TEST_F(EuerMaskeTest, EveryShippedYearlyFormCarriesTheTagsOfItsYear)
{
    // Provides the database whose key tables are queried below; the forms themselves come from the
    // resources.
    periodeMitPlan();
    for (int jahr = 2018; jahr <= 2024; ++jahr) {
        SCOPED_TRACE(jahr);
        // The keys valid on 1 January decide what a year's form must carry.
        const QString stichtag = QStringLiteral("%1-01-01").arg(jahr);
        // Collects the tags of a form into a set, since several objects may share a tag and only
        // its presence matters. A file that cannot be opened is reported by name.
        auto tags = [](const QString& datei) {
            QFile f(QStringLiteral(":/journalvorlagen/Reports/") + datei);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
            // Lives in a variable because the loop below works with pointers to its objects.
            ReportTemplate t = readReportTemplate(f.readAll(), datei, QString());
            QSet<QString> r;
            for (ReportObject* o : t.objects())
                if (!o->tag.isEmpty())
                    r.insert(o->tag);
            return r;
        };
        const QSet<QString> euerTags = tags(QStringLiteral("EUER_%1.fr3").arg(jahr));
        // The tags written whatever is booked: the header, the answers, the taxes, the gross
        // income line and the sums.
        QStringList erwartet{"SPN", "SPVN", "SPNR", "131=VON", "132=BIS", "100=SPART", "103=SPEKA", "104=SPBI",
                             "111=BVK", "120=BVENT", "140=UST", "185=VST", "20111", "Summe Betriebseinnahmen 1",
                             "Summe Betriebseinnahmen 2", "Summe Betriebsausgaben 1", "Summe Betriebsausgaben 2",
                             "Summe Seite 1-1", "Summe Seite 1-2",
                             "Rückstellungen / Stille Reserve / Auflösung 1",
                             "Rückstellungen / Stille Reserve / Auflösung 2",
                             "Rückstellungen / Stille Reserve / Bildung 1",
                             "Rückstellungen / Stille Reserve / Bildung 2"};
        erwartet << "Korrigierter Gewinn / Verlust" << "Steuerpflichtiger Gewinn/Verlust vor 4Abs4"
                 << "Steuerpflichtiger Gewinn/Verlust nach 4Abs4";
        // Forms from 2019 on carry sums for a second page and those from 2023 on for a third, so
        // these tags may not be demanded of earlier years.
        if (jahr >= 2019)
            erwartet << "Summe Seite 2-1" << "Summe Seite 2-2";
        if (jahr >= 2023)
            erwartet << "Summe Seite 3-1" << "Summe Seite 3-2";
        // every key a booking can carry in that year
        Dataset q(db());
        // Wider than the query of the box test: keys without a line on the official form are
        // included, since a booking can carry them and their tag must still exist.
        q.setSql(QStringLiteral("select langnr from euerschluessel where gueltig_ab <= ?1 and gueltig_bis >= ?1 and "
                                "auswbar_nichtauswbar_uebertrag_summe_detail in (1, 2)"));
        q.setParams({stichtag});
        q.open();
        erwartet += zeilenDes(q, "langnr");
        // the keys of figures 140 and 185 stand in the boxes of those figures
        erwartet.removeAll(QStringLiteral("20140"));
        erwartet.removeAll(QStringLiteral("25185"));
        for (const QString& t : erwartet)
            EXPECT_TRUE(euerTags.contains(t)) << t.toStdString();

        const QSet<QString> avTags = tags(QStringLiteral("AVEUER_%1.fr3").arg(jahr));
        QStringList avErwartet{QStringLiteral("Name"), QStringLiteral("Steuernummer")};
        Dataset a(db());
        // Sum rows are not filtered out here, so the key figures of the group sums are demanded as
        // well.
        a.setSql(QStringLiteral("select kz_s_anschkosten, kz_s_jahresbeginn, kz_s_zugang, kz_s_sonderafa, "
                                "kz_s_normalafa, kz_s_abgang, kz_s_jahresende from euerschluessel_av where "
                                "gueltig_ab <= ?1 and gueltig_bis >= ?1"));
        a.setParams({stichtag});
        a.open();
        // Reads the seven columns by position. Values of 0 or below mean there is no key figure
        // and hence no tag.
        for (; !a.eof(); a.next())
            for (int i = 0; i < 7; ++i)
                if (a.field(i).toInt() > 0)
                    avErwartet << a.field(i).toString();
        for (const QString& t : avErwartet)
            EXPECT_TRUE(avTags.contains(t)) << t.toStdString();
    }
}

} // namespace
