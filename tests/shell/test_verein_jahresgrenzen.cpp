// The new booking year at the edge of the reference data, and leaving its
// sheet: the proposal is a year the checks accept, a year beyond says where
// this version's reference data end, and cancel keeps the user logged in.

#include "test_verein_fixture.h"

#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Start.h"

namespace {

// Drives the year management and the new-year sheet through their buttons and judges the result by
// the visible panel, the field contents and the exact list of messages. The tests share one path:
// jahreVerwalten brings up the year management, CB_Neues_Jahr opens the registration sheet, and
// the test then reads, confirms or cancels it. The message text is built in one place and takes
// only the begin date of the refused year, such as 01.01.2025.
QString referenzdatenEnde(const char* beginn)
{
    return QStringLiteral("Ein Buchungsjahr ab dem %1 kann mit dieser Programmversion nicht angelegt werden. Die "
                          "Referenzdaten dieser Version (Umsatzsteuerschlüssel und -kennzahlen) enden mit dem "
                          "31.12.2024.\r\rBuchungsjahre, die später beginnen, lassen sich erst mit einer "
                          "Programmversion anlegen, deren Referenzdaten sie abdecken.")
        .arg(QLatin1String(beginn));
}

class JahresgrenzenTest : public MustervereinTest {
protected:
    // The year management as the side menu opens it.
    void jahreVerwalten()
    {
        Form_DataCon->CallSubroutine(1901);
        Frame_Menu->SB_BuchungsjahreClick(nullptr);
        ASSERT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten);
    }
};

TEST_F(JahresgrenzenTest, TheProposedYearIsOneTheReferenceDataAccept)
{
    const struct {
        const char* fall;
        QDate von, bis;
        const char* jahr;       // proposed calendar year; empty: none
        QDate neuVon, neuBis;   // proposed fiscal year
        const char* jenseits;   // begin of the next year beyond the reference data
    } faelle[] = {
        {"Kalenderjahr 2023", QDate(2023, 1, 1), QDate(2023, 12, 31), "2024", {}, {}, nullptr},
        {"Wirtschaftsjahr bis Juni 2024", QDate(2023, 7, 1), QDate(2024, 6, 30), nullptr, QDate(2024, 7, 1),
         QDate(2025, 6, 30), nullptr},
        {"Kalenderjahr 2024, das letzte der Referenzdaten", QDate(2024, 1, 1), QDate(2024, 12, 31), "", {}, {},
         "01.01.2025"},
        {"Wirtschaftsjahr bis Juni 2025", QDate(2024, 7, 1), QDate(2025, 6, 30), "", {}, {}, "01.07.2025"},
    };
    // All cases reuse the one period row. Its id stays 2301001234567 while its dates move, so only
    // begin_wj and ende_wj decide what is proposed.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.fall);
        db().exec(QStringLiteral("update vereinsstamm set begin_wj = ?, ende_wj = ? where id = ?"),
                  {fall.von.toString(Qt::ISODate), fall.bis.toString(Qt::ISODate), Periode2023});
        jahreVerwalten();
        // The previous case may have left its message here, and the comparisons below are against
        // the whole list.
        env->messages().texts.clear();
        Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->click();
        ASSERT_EQ(overlayPanel(), f()->Rect_Registrierung);
        // The pointer decides, not the text: "" still means the year field is shown, but empty,
        // while nullptr means the fiscal-year dates are shown. The year ending in June 2025
        // therefore expects hidden date fields although it is no calendar year.
        EXPECT_EQ(f()->Rec_Wirtschaftsjahr->isHidden(), fall.jahr != nullptr);
        if (fall.jahr) {
            EXPECT_EQ(f()->EditJahr->text(), QString::fromLatin1(fall.jahr));
        } else {
            EXPECT_EQ(f()->DateEdit_Wj_Beginn->date(), fall.neuVon);
            EXPECT_EQ(f()->DateEdit_Wj_Ende->date(), fall.neuBis);
        }
        if (fall.jenseits) {
            // No proposal, and the user is told why.
            EXPECT_EQ(env->messages().texts, QStringList{referenzdatenEnde(fall.jenseits)});
            continue;
        }
        // What is proposed passes the checks.
        EXPECT_EQ(env->messages().texts, QStringList());
        EXPECT_TRUE(f()->EingabenPruefen(true));
        EXPECT_EQ(env->messages().texts, QStringList());
    }
}

TEST_F(JahresgrenzenTest, AYearTypedBeyondTheReferenceDataNamesTheirLastDay)
{
    jahreVerwalten();
    Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->click();
    ASSERT_EQ(overlayPanel(), f()->Rect_Registrierung);
    // Replaces the proposal by a year that begins after 31.12.2024. The refusal must leave the
    // sheet open for a correction.
    f()->EditJahr->setText(QStringLiteral("2025"));
    f()->CB_OK_2->click();
    EXPECT_EQ(env->messages().texts, QStringList{referenzdatenEnde("01.01.2025")});
    EXPECT_EQ(overlayPanel(), f()->Rect_Registrierung);
}

TEST_F(JahresgrenzenTest, CancellingTheNewYearReturnsToTheYearManagementLoggedIn)
{
    const QStringList vorher = dump();
    const QString nutzer = AktNutzer;
    const int rechte = NurLesen;
    // Each button belongs to a different stage: CornerButton2 cancels on the first sheet,
    // CornerButtonAbbrechen on the VAT sheet.
    for (TCornerButton* abbrechen : {f()->CornerButton2, f()->CornerButtonAbbrechen}) {
        SCOPED_TRACE(abbrechen->objectName().toStdString());
        jahreVerwalten();
        Frame_Sys_Vereine_Verwalten->CB_Neues_Jahr->click();
        ASSERT_EQ(RegistrierungsModus, ModusNeuesJahrOhneServer);
        // The VAT sheet is reached only by confirming the proposed year first, so this round also
        // shows that the confirmation alone writes nothing.
        if (abbrechen == f()->CornerButtonAbbrechen) {
            f()->CB_OK_2->click();
            ASSERT_EQ(overlayPanel(), f()->Rect_UST_Base);
        }
        abbrechen->click();
        EXPECT_EQ(overlayPanel(), Frame_Sys_Vereine_Verwalten->Rect_Jahre_verwalten);
        EXPECT_EQ(AktVereinsstammID, Periode2023);
        EXPECT_EQ(AktNutzer, nutzer);
        EXPECT_EQ(NurLesen, rechte);
        EXPECT_TRUE(Frame_Sys_Start->isHidden());
    }
    // Compared once after both rounds, so a row written by either way of cancelling shows up.
    EXPECT_EQ(unterschied(vorher, dump()), "");
}

} // namespace
