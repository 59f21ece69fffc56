#include "ShellFixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QTest>

namespace {

class TastenTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        periodeOeffnen();
        Form_DataCon->CallSubroutine(1101);
        QApplication::setActiveWindow(Form_Master);
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
        EnterAlsTab = true;
        b = Frame_Buch_Master;
    }

    // Enter in a field; the field that has the focus afterwards.
    QWidget* enterIn(QWidget* feld)
    {
        feld->setFocus();
        EXPECT_TRUE(feld->hasFocus());
        QTest::keyClick(feld, Qt::Key_Return);
        return QApplication::focusWidget();
    }

    TFrame_Buch_Master* b = nullptr;
};

TEST_F(TastenTest, EnterInTheVatKeyMovesToTheRateOrElseToTheCostCentre)
{
    const struct {
        const char* fall;
        bool aus;
        bool versteckt;
        bool nurLesen;
        bool kstBereit;
        QWidget* ziel;
    } faelle[] = {
        {"Satz bereit", false, false, false, true, b->Edit_UStSatz},
        {"Satz gesperrt", true, false, false, true, b->EditKst},
        {"Satz versteckt", false, true, false, true, b->EditKst},
        {"Satz nur lesbar", false, false, true, true, b->EditKst},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        b->Edit_UStSatz->setEnabled(!f.aus);
        b->Edit_UStSatz->setVisible(!f.versteckt);
        b->Edit_UStSatz->setReadOnly(f.nurLesen);
        EXPECT_EQ(enterIn(b->Edit_UStSchluessel), f.ziel);
    }
}

TEST_F(TastenTest, EnterMovesToTheNextFieldOnlyWhileItActsAsTab)
{
    QWidget* ziel = enterIn(b->EditGegenkonto);
    EXPECT_NE(ziel, b->EditGegenkonto);

    EnterAlsTab = false;
    EXPECT_EQ(enterIn(b->EditGegenkonto), b->EditGegenkonto);

    EnterAlsTab = true;
    EnterUnterdruecken = true;
    EXPECT_EQ(enterIn(b->EditGegenkonto), b->EditGegenkonto);
    EXPECT_FALSE(EnterUnterdruecken); // reset by every key
    EXPECT_NE(enterIn(b->EditGegenkonto), b->EditGegenkonto);
}

} // namespace
