// Where the keyboard focus is after a message of the store's settings that
// refuses what was typed: in the field it names, its text selected, not on
// the button clicked with the mouse.

#include "AlsNutzer.h"
#include "DokuFixture.h"
#include "FokusImFeld.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"
#include "shell/Unit_Master.h"

namespace {

class DokuFokus : public DokuTest {
protected:
    // The settings as the archive opens them, shown over the window.
    void einstellungen()
    {
        if (!Frame_Doku_Einstellungen)
            Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(Frame_Doku_Master);
        e = Frame_Doku_Einstellungen;
        ASSERT_TRUE(e->Init(TModusEinstellungen::mNormal, TStartTab::tFTP));
        Frame_Doku_Master->RectangleDialog->hide();
        FrameEinblenden(e);
        RechteckSignalSenden(e->RectangleDialog, 0.5);
    }
    TFrame_Doku_Einstellungen* e = nullptr;
};

TEST_F(DokuFokus, AWrongAdministratorPasswordLeavesTheFocusInThePasswordField)
{
    env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) values (99, 9, "
                                  "4711, 'Administrator', ?)"),
                   {crypto::passwordHash(QStringLiteral("Verwalter!"))});
    einstellungen();
    ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
    alsNutzer::tippen(e->Edit_Auswahl_Nutzerverw_Start_Passwort, QStringLiteral("verwalter!"));
    env->messages().texts.clear();
    alsNutzer::klicken(e->CornerButtonPWDOk);
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Das eingegebene Administratorpasswort ist nicht korrekt.")});
    EXPECT_EQ(e->TabControl1->activeTab(), e->TabItemPasswortabfrage);
    EXPECT_TRUE(fokusImFeld(e->Edit_Auswahl_Nutzerverw_Start_Passwort));
}

TEST_F(DokuFokus, APortThatIsNoNumberLeavesTheFocusInThePortField)
{
    einstellungen();
    ASSERT_EQ(e->TabControl1->activeTab(), e->TabItemFTPVerbindung);
    // The page of a store of the user's own.
    e->RadioButtonSelbstKonfClick();
    for (QAbstractButton* knopf : {static_cast<QAbstractButton*>(e->CornerButtonVerbTesten),
                                   static_cast<QAbstractButton*>(e->ButtonOK)}) {
        SCOPED_TRACE(knopf->objectName().toStdString());
        e->EditFTPHost->setText(QStringLiteral("sftp.example.org"));
        e->EditFTPPort->setText(QStringLiteral("x"));
        env->messages().texts.clear();
        alsNutzer::klicken(knopf);
        ASSERT_FALSE(meldungen().isEmpty());
        EXPECT_TRUE(meldungen()[0].contains(QStringLiteral("Bitte geben Sie als Port eine Zahl an.")))
            << meldungen()[0].toStdString();
        EXPECT_TRUE(fokusImFeld(e->EditFTPPort));
    }
}

} // namespace
