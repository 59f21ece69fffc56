// The VAT screen: views, year lists and the 1 February rule, preselected
// quarter and month, the lock of the send buttons, one eleventh, and the
// stored last special prepayment.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QPointer>

namespace {

// Operates the controls of the VAT screen as a user would and checks what they show, lock or
// store. Most of the behaviour depends on today's date, which the tests replace through env->now;
// it has to be set before the click or switch that reads it. Amounts are checked both in their
// field and in the stored setting.
class UStMaskeTest : public AuswertungTest {
protected:
    TFrame_Buch_USt& ust() { return *Frame_Buch_USt; }
    QStringList jahre(TComboBox* c)
    {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // Reads the stored text itself and not the input field, because the two differ in their sign.
    QString gespeichert()
    {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"));
    }
};

// A period across two calendar years offers both. The first stays selected up to and including
// midnight of 1 February, and one minute later the second is selected: 00:00 gives 2024, 00:01
// gives 2025. A calendar-year period offers just its own year, even when today lies in the next
// one.
TEST_F(UStMaskeTest, YearListsOfferTheCalendarYearsAndTheSecondFromFebruary)
{
    const struct {
        const char* fall;
        QDate begin, ende;
        QDateTime jetzt;
        QStringList jahre;
        QString gewaehlt;
    } faelle[] = {
        {"calendar year", QDate(2024, 1, 1), QDate(2024, 12, 31), QDateTime(QDate(2025, 3, 1), QTime(10, 0)),
         {"2024"}, "2024"},
        {"split year before February", QDate(2024, 7, 1), QDate(2025, 6, 30),
         QDateTime(QDate(2025, 1, 31), QTime(23, 59)), {"2024", "2025"}, "2024"},
        {"split year at midnight of 1 February", QDate(2024, 7, 1), QDate(2025, 6, 30),
         QDateTime(QDate(2025, 2, 1), QTime(0, 0)), {"2024", "2025"}, "2024"},
        {"split year from 1 February", QDate(2024, 7, 1), QDate(2025, 6, 30),
         QDateTime(QDate(2025, 2, 1), QTime(0, 1)), {"2024", "2025"}, "2025"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        neuStarten();
        Plan p;
        p.begin = f.begin;
        p.ende = f.ende;
        periodeMitPlan(p);
        journalVorlagenAuslegen();
        // The clock is set before the view opens, because opening it chooses the year.
        env->now = f.jetzt;
        ust().SB_Voranmeld_FormularClick(nullptr);
        EXPECT_EQ(jahre(ust().CB_Jahr), f.jahre);
        EXPECT_EQ(ust().CB_Jahr->currentText(), f.gewaehlt);
        EXPECT_TRUE(ust().RB_Jaehrlich->isChecked());
        // isVisibleTo asks whether the widget would be visible if the frame were shown, so the
        // check does not need an open window.
        EXPECT_TRUE(ust().Rect_Voranmeldung->isVisibleTo(&ust()));
        EXPECT_FALSE(ust().Rect_Sondervorausz->isVisibleTo(&ust()));
        // The prepayment view has its own year list, which must follow the same rule.
        ust().SB_SondervorauszClick(nullptr);
        EXPECT_EQ(jahre(ust().ComboBox_Jahr_Sondervorausz), f.jahre);
        EXPECT_EQ(ust().ComboBox_Jahr_Sondervorausz->currentText(), f.gewaehlt);
        EXPECT_FALSE(ust().Rect_UST_Zeitraum->isVisibleTo(&ust()));
        // the stored prepayment is booked in calendar years only
        EXPECT_EQ(ust().GroupBoxLetzteMeldung->isVisibleTo(&ust()), f.jahre.size() == 1);
    }
}

TEST_F(UStMaskeTest, TheViewsMakeNoElsterMasterDataFrameAndOneTheyTakeOutGoesWithTheWindow)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    ust().SB_Voranmeld_FormularClick(nullptr);
    ust().SB_SondervorauszClick(nullptr);
    ust().BerichtsansichtBereiten();
    // vorhanden only reports an existing frame, whereas get makes one. Using get here would create
    // the very object whose absence is checked.
    EXPECT_EQ(Frame_Buch_Elster_Stammdaten.vorhanden(), nullptr);

    // Made by its own button, then taken out of the window by a view.
    const QPointer<TFrame_Buch_Elster_Stammdaten> stamm = Frame_Buch_Elster_Stammdaten.get();
    ASSERT_TRUE(stamm);
    ust().SB_Voranmeld_FormularClick(nullptr);
    ASSERT_TRUE(stamm);
    // Without a parent the frame is no longer deleted along with the widgets around it. The
    // restart below has to end it all the same, which the null pointer then proves.
    EXPECT_EQ(stamm->parentWidget(), nullptr);
    neuStarten();
    EXPECT_TRUE(stamm.isNull());
}

// Preselected are the last full quarter and month before today. On 31 March the first quarter is
// still running, so the fourth is chosen, and February as the month; on 10 January both fall back
// to the end of the year.
TEST_F(UStMaskeTest, QuarterAndMonthPreselectThePeriodBeforeToday)
{
    periodeMitPlan();
    const struct {
        QDate heute;
        QString quartal, monat;
    } faelle[] = {
        {QDate(2024, 5, 15), "1.Quartal", "April"},
        {QDate(2024, 1, 10), "4.Quartal", "Dezember"},
        {QDate(2024, 12, 31), "3.Quartal", "November"},
        {QDate(2024, 7, 1), "2.Quartal", "Juni"},
        {QDate(2024, 3, 31), "4.Quartal", "Februar"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.heute.toString().toStdString());
        env->now = QDateTime(f.heute, QTime(12, 0));
        // Starting from yearly makes the next setChecked a real change. A radio button that is
        // already checked sends no toggle signal, and nothing would be preselected.
        ust().RB_Jaehrlich->setChecked(true);
        ust().RB_Quartal->setChecked(true);
        EXPECT_EQ(ust().CB_Quartal->currentText(), f.quartal);
        // isHidden tells whether the control itself was hidden, regardless of whether the window
        // is open.
        EXPECT_FALSE(ust().CB_Quartal->isHidden());
        ust().RB_Monat->setChecked(true);
        EXPECT_EQ(ust().CB_Monat->currentText(), f.monat);
        // Switching to month hides the quarter list, so at most one of the two lists is offered.
        EXPECT_TRUE(ust().CB_Quartal->isHidden());
        ust().RB_Jaehrlich->setChecked(true);
        EXPECT_TRUE(ust().CB_Monat->isHidden());
    }
}

TEST_F(UStMaskeTest, EveryChangeOfTheInputsLocksBothSendButtons)
{
    periodeMitPlan();
    ust().CB_Jahr->clear();
    // Two entries in each list let the changes below switch between index 0 and 1.
    ust().CB_Jahr->addItems({QStringLiteral("2024"), QStringLiteral("2025")});
    ust().ComboBox_Jahr_Sondervorausz->clear();
    ust().ComboBox_Jahr_Sondervorausz->addItems({QStringLiteral("2024"), QStringLiteral("2025")});
    // Each entry has to be a real change, because setting the same value again sends no signal: 1
    // - index flips between two years, and the remainder by 4 or 12 moves to another quarter or
    // month. Merely entering the amount field must lock as well.
    const std::vector<std::pair<const char*, std::function<void()>>> aenderungen = {
        {"year", [&] { ust().CB_Jahr->setCurrentIndex(1 - ust().CB_Jahr->currentIndex()); }},
        {"quarter", [&] { ust().CB_Quartal->setCurrentIndex((ust().CB_Quartal->currentIndex() + 1) % 4); }},
        {"month", [&] { ust().CB_Monat->setCurrentIndex((ust().CB_Monat->currentIndex() + 1) % 12); }},
        {"monthly", [&] { ust().RB_Monat->setChecked(true); }},
        {"special-prepayment year",
         [&] { ust().ComboBox_Jahr_Sondervorausz->setCurrentIndex(1 - ust().ComboBox_Jahr_Sondervorausz->currentIndex()); }},
        {"corrected return", [&] { ust().CeckB_Berichtigte_Voranmeldung->toggle(); }},
        {"corrected prepayment", [&] { ust().CeckB_Berichtigte_Sondervorausz->toggle(); }},
        {"amount", [&] { ust().EditUStBetrag->setText(ust().EditUStBetrag->text() + QStringLiteral("1")); }},
        {"entering the amount", [&] { ust().EditUStBetragEnter(nullptr); }},
    };
    for (const auto& [fall, aendern] : aenderungen) {
        SCOPED_TRACE(fall);
        // Both buttons are enabled again for each entry, so that each change has to lock them by
        // itself. Both are checked even when the change concerns only one of the two forms.
        ust().CB_UST_Voranmeld_Senden->setEnabled(true);
        ust().CB_SondervorauszSenden->setEnabled(true);
        aendern();
        EXPECT_FALSE(ust().CB_UST_Voranmeld_Senden->isEnabled());
        EXPECT_FALSE(ust().CB_SondervorauszSenden->isEnabled());
    }
}

// No form shows figures of another period than its heading: a change of
// the period builds the shown form anew, a year without its form and a list
// leave an empty preview.
TEST_F(UStMaskeTest, AChangeOfThePeriodBuildsTheShownFormAnewOrEmptiesThePreview)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    // 19 % income in the first and in the second quarter
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 1190, .gegen = 500, .schluessel = 53,
               .mwst = 190, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-05-02"), .betrag = 595, .gegen = 500, .schluessel = 53,
               .mwst = 95, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // On 15 April the first quarter and March are the ones preselected, which the cases below rely
    // on.
    env->now = QDateTime(QDate(2024, 4, 15), QTime(9, 0));
    Report& bericht = Frame_Sys_Drucken_1->frxReport_Main;
    auto memo = [&](const char* name) {
        ReportObject* o = bericht.findObject(QString::fromLatin1(name));
        return o ? o->text : QStringLiteral("<fehlt>");
    };
    auto vorlage = [&] { return bericht.fileName().section(u'/', -1); };

    // No update button is pressed here; opening the view already builds the form. For the whole
    // year the base is 1000 + 500 = 1.500.
    ust().SB_Voranmeld_FormularClick(nullptr);
    EXPECT_EQ(memo("M_KZ_81"), QStringLiteral("1.500"));
    // The steps build on one another and must keep their order: choosing the second quarter needs
    // the quarterly setting of the step before, and May the monthly one. March has no bookings, so
    // its key figure is empty.
    const struct {
        const char* fall;
        std::function<void()> aendern;
        const char* kz81;
        const char* marke;
    } faelle[] = {
        {"quarterly, the first preselected", [&] { ust().RB_Quartal->setChecked(true); }, "1.000", "M_Qua_1"},
        {"second quarter", [&] { ust().CB_Quartal->setCurrentIndex(1); }, "500", "M_Qua_2"},
        {"monthly, March preselected", [&] { ust().RB_Monat->setChecked(true); }, "", "M_Mon_3"},
        {"May", [&] { ust().CB_Monat->setCurrentIndex(4); }, "500", "M_Mon_5"},
        {"yearly", [&] { ust().RB_Jaehrlich->setChecked(true); }, "1.500", nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        f.aendern();
        EXPECT_EQ(vorlage(), QStringLiteral("Buch_UST_Voranmeldung_2024.fr3"));
        EXPECT_EQ(memo("M_KZ_81"), QString::fromLatin1(f.kz81));
        // The yearly return has no period mark, which the table shows as nullptr.
        if (f.marke) {
            EXPECT_EQ(memo(f.marke), QStringLiteral("X"));
        }
        ASSERT_TRUE(bericht.prepared());
    }
    EXPECT_TRUE(env->messages().messagesShown.isEmpty()) << env->messages().messagesShown.join(u'\n').toStdString();

    // a year without its form: the message, and no figures of 2024 under it
    ust().CB_Jahr->addItem(QStringLiteral("2031"));
    ust().CB_Jahr->setCurrentIndex(1);
    // Exactly one message by now, so the changes of period before it showed none.
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Das Formular für das ausgewählte Jahr steht noch nicht zur Verfügung.")});
    EXPECT_EQ(vorlage(), QStringLiteral("Empty.fr3"));
    // Going back to 2024 must bring the form back from the empty preview, without a click on the
    // update button.
    ust().CB_Jahr->setCurrentIndex(0);
    EXPECT_EQ(memo("M_KZ_81"), QStringLiteral("1.500"));

    // a list is not built again on every change: the preview is emptied
    ust().SB_USTKennJournalClick(ust().SB_USTKennJournal);
    // Only the start of the name is checked, because the rest depends on the chart mode, which
    // this test does not set.
    EXPECT_TRUE(vorlage().startsWith(QStringLiteral("Buch_UST_Kennz"))) << vorlage().toStdString();
    ust().RB_Quartal->setChecked(true);
    EXPECT_EQ(vorlage(), QStringLiteral("Empty.fr3"));

    // the special prepayment: the form of the year chosen there
    ust().SB_SondervorauszClick(nullptr);
    ust().ComboBox_Jahr_Sondervorausz->addItem(QStringLiteral("2023"));
    // The period is 2024, yet the form of 2023 is expected: the year chosen in this list decides.
    ust().ComboBox_Jahr_Sondervorausz->setCurrentIndex(1);
    EXPECT_EQ(vorlage(), QStringLiteral("Buch_UST_Vorauszahlung_2023.fr3"));
}

// The eleventh is rounded to whole euros: 100 / 11 = 9.09 gives 9, 5 / 11 = 0.45 gives 0 and 6 /
// 11 = 0.55 gives 1. A negative amount keeps its sign. Text that is no number, such as "+" or
// "1-2", becomes 0 in both fields.
TEST_F(UStMaskeTest, OneEleventhInWholeEuros)
{
    periodeMitPlan();
    const struct {
        const char* eingabe;
        const char* betrag;
        const char* elftel;
    } faelle[] = {
        {"13200", "13200", "1200"}, {"100", "100", "9"}, {"5", "5", "0"}, {"6", "6", "1"},
        {"-1100", "-1100", "-100"}, {"+", "0", "0"},     {"1-2", "0", "0"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.eingabe);
        ust().EditUStBetrag->setText(QString::fromLatin1(f.eingabe));
        // The key handler is called directly, so the result is there without the focus leaving the
        // field.
        ust().EditUStBetragKeyDown(13);
        EXPECT_EQ(ust().EditUStBetrag->text(), QString::fromLatin1(f.betrag));
        EXPECT_EQ(ust().Edit1_11_Betrag->text(), QString::fromLatin1(f.elftel));
    }
}

// The amount is stored with a leading minus and shown without it. Showing and storing again must
// not change it, so "1234,00" ends as "-1234,00" both times, with neither a second minus nor a
// lost one.
TEST_F(UStMaskeTest, TheLastPrepaymentIsStoredWithOneMinusAndShownWithout)
{
    periodeMitPlan();
    journalVorlagenAuslegen();
    ust().SB_SondervorauszClick(nullptr);
    // As long as nothing is stored, the field shows zero and is not left blank.
    EXPECT_EQ(ust().Edit_LetzteMeldung->text(), QStringLiteral("0,00"));

    ust().Edit_LetzteMeldung->setText(QStringLiteral("1234,00"));
    ust().CB_LetztMeldungSchreibenClick(nullptr);
    EXPECT_EQ(gespeichert(), QStringLiteral("-1234,00"));
    // shown again without its sign, and stored again unchanged
    ust().SB_SondervorauszClick(nullptr);
    EXPECT_EQ(ust().Edit_LetzteMeldung->text(), QStringLiteral("1234,00"));
    ust().CB_LetztMeldungSchreibenClick(nullptr);
    EXPECT_EQ(gespeichert(), QStringLiteral("-1234,00"));

    // An empty field counts as zero and not as an error: the field is filled with "0,00" and the
    // usual minus gives "-0,00" in the store.
    ust().Edit_LetzteMeldung->setText(QString());
    ust().LetzteMeldungSpeichern();
    EXPECT_EQ(ust().Edit_LetzteMeldung->text(), QStringLiteral("0,00"));
    EXPECT_EQ(gespeichert(), QStringLiteral("-0,00"));
    // Checked before the faulty input, so that the message expected below can only come from it.
    EXPECT_TRUE(env->messages().messagesShown.isEmpty());

    // Two commas make this no valid amount. It is refused with a message, and the value stored
    // before stays as it was.
    ust().Edit_LetzteMeldung->setText(QStringLiteral("12,3,4"));
    ust().LetzteMeldungSpeichern();
    EXPECT_EQ(env->messages().messagesShown,
              QStringList{QStringLiteral("Der eingegebene Betrag im Bereich \"Letzte Meldung\" ist ungültig.")});
    EXPECT_EQ(gespeichert(), QStringLiteral("-0,00"));
}

} // namespace
