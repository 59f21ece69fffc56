// Where the keyboard focus is after a message that refuses what was typed
// into the ELSTER master data or the last prepayment: in the field the
// message names, its text selected, not on the button clicked with the mouse.

#include "AlsNutzer.h"
#include "AuswertungFixture.h"
#include "FokusImFeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"
#include "tax/Unit_Elster_Eric.h"

#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <functional>

namespace {

// Stores a complete, valid set of master data before each test, so that a test spoils one field
// and the message it gets can only come from that field.
class SteuerFokus : public AuswertungTest {
protected:
    void SetUp() override
    {
        AuswertungTest::SetUp();
        periodeMitPlan();
        // An empty file is enough: the certificate path only has to lead to a file that exists.
        QFile z(m_dir.filePath(QStringLiteral("zert.pfx")));
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        // The two tax numbers belong together: 36/081/50815 without slashes, with 28 in front and
        // a 0 before 50815, is 2836081050815. If one is changed, the other must follow. The PIN is
        // stored encrypted, not as typed.
        const std::pair<const char*, QString> werte[] = {
            {"EL_STAMM_BuLand", QStringLiteral("28 Baden-Württemberg")},
            {"EL_STAMM_Finanzamt", QStringLiteral("2804 Bühl")},
            {"EL_NoSteuNum", QStringLiteral("36/081/50815")},
            {"EL_ElsterSteuNum", QStringLiteral("2836081050815")},
            {"EL_ZERT_PFAD", z.fileName()},
            {"EL_ZERT_PIN", TMyCryptAES::PasswoerterVerschluesseln(QStringLiteral("geheim"))},
            {"EL_U_Bezeichnung", QStringLiteral("Turnverein Musterstadt e.V.")},
            {"EL_U_Strasse", QStringLiteral("Hauptstr.")},
            {"EL_U_Plz", QStringLiteral("77815")},
            {"EL_U_Ort", QStringLiteral("Bühl")},
            {"EL_Daltenlieferent", QStringLiteral("U")},
        };
        for (const auto& [schluessel, wert] : werte)
            Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(), wert);
    }
    // A member, so the certificate file lasts for the whole test; the folder is deleted with the
    // fixture.
    QTemporaryDir m_dir;
};

TEST_F(SteuerFokus, TheMasterDataChecksLeaveTheFocusInTheFieldTheyName)
{
    TFrame_Buch_Elster_Stammdaten& s = *Frame_Buch_Elster_Stammdaten;
    // A row changes one field, presses one button and names the field that must get the focus.
    // That need not be the changed one: emptying the ELSTER number leads to the number it is made
    // from. A street of one character, "H", is reported as empty too.
    const struct {
        const char* name;
        std::function<void()> aendern;
        QAbstractButton* knopf;
        const char* meldung; // the beginning of the last message
        QWidget* feld;
    } faelle[] = {
        {"street of one character", [&] { s.ED_EL_U_Strasse->setText(QStringLiteral("H")); }, s.CB_STamm_Check,
         "Bei den Angaben zum Unternehmer ist das Feld \"Strasse\" leer.", s.ED_EL_U_Strasse},
        {"no postcode", [&] { s.ED_EL_U_Plz->clear(); }, s.CB_STamm_Check,
         "Bei den Angaben zum Unternehmer ist das Feld \"PLZ\" leer.", s.ED_EL_U_Plz},
        {"no name of the entrepreneur", [&] { s.ED_EL_U_Bezeichnung->clear(); }, s.CB_STamm_Check,
         "Bei den Angaben zum Unternehmer sind die Felder", s.ED_EL_U_Bezeichnung},
        {"no ELSTER tax number: the number it is made from", [&] { s.ED_EL_ElsterSteuNum->clear(); },
         s.CB_STamm_Check, "Das Feld \"Elster Steuernummer\" enthält keine gültige Angabe.", s.ED_EL_NoSteuNum},
        {"a short tax number to convert", [&] { s.ED_EL_NoSteuNum->setText(QStringLiteral("12")); },
         s.BT_Steuernummer_Erstellen, "Die hinterlegte Steuernummer ist falsch.", s.ED_EL_NoSteuNum},
        {"no kind of business for the EÜR", [&] { s.Edit_Art_Betrieb->clear(); }, s.CB_EUER_Pruefen,
         "Bei der Prüfung der Elster EÜR Daten ist folgender Fehler aufgetreten:", s.Edit_Art_Betrieb},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Prepared anew for each row, so that the spoiled field of the row before does not bring
        // up its message again.
        s.Bildschirmbereiten_ElsterStamm();
        ASSERT_EQ(overlayPanel(), s.Rect_Elster_Stamm_Back);
        f.aendern();
        // Emptied after the change and right before the click, so the texts below come from the
        // button alone.
        env->messages().texts.clear();
        alsNutzer::klicken(f.knopf);
        // Must stop the test when there is no message, as last() on an empty list is not allowed.
        ASSERT_FALSE(env->messages().texts.isEmpty());
        // Only the last message and its beginning are compared: others may come before it, and the
        // rest of its text is free to vary.
        EXPECT_TRUE(env->messages().texts.last().startsWith(QString::fromUtf8(f.meldung)))
            << env->messages().texts.last().toStdString();
        EXPECT_TRUE(fokusImFeld(f.feld));
    }
}

TEST_F(SteuerFokus, ALastPrepaymentThatIsNoAmountLeavesTheFocusInItsField)
{
    journalVorlagenAuslegen();
    Form_DataCon->CallSubroutine(1103);
    TFrame_Buch_USt& u = *Frame_Buch_USt;
    alsNutzer::klicken(u.SB_Sondervorausz);
    u.Edit_LetzteMeldung->clear();
    // The user scrolls the side column to the group, as a small window or a
    // large font needs.
    for (QWidget* w = u.Edit_LetzteMeldung; w; w = w->parentWidget())
        if (auto* rollen = qobject_cast<QScrollArea*>(w)) {
            // The walk goes up through the parents and stops at the nearest scroll area, the one
            // that moves this field. The whole group is made visible, so the save button comes
            // into reach along with the field.
            rollen->ensureWidgetVisible(u.GroupBoxLetzteMeldung);
            break;
        }
    // Two commas make this no amount. The field was emptied before, so this is all it holds.
    alsNutzer::tippen(u.Edit_LetzteMeldung, QStringLiteral("12,3,4"));
    env->messages().texts.clear();
    alsNutzer::klicken(u.CB_LetztMeldungSchreiben);
    // Exactly one message: a second one could take the focus again. It also guards the index 0
    // below.
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(
        QStringLiteral("Der eingegebene Betrag im Bereich \"Letzte Meldung\" ist ungültig.")));
    EXPECT_TRUE(fokusImFeld(u.Edit_LetzteMeldung));
}

} // namespace
