/*
 * Checks the data set helpers of the data module and the signals that tell the program's parts
 * what to do. A sender puts its arguments into shared variables or into a rectangle's tag, and the
 * rectangle's resize handler then runs before the sender returns. The tests install a lambda as
 * that handler and record what it can read at that moment. Commands also depend on the flag
 * BefehlsverteilerAktiv, which has to be set before sending.
 */
#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

class SignalsTest : public DataModuleTest {};

} // namespace

TEST_F(SignalsTest, TabOeffnenOnAnEmptyResultIsAtEndOfData)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from buchungen where vereinsstamm_id = ?"), {42});
    EXPECT_TRUE(q.isOpen());
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.recordCount(), 0);

    // The flag decides whether the data set stays open: false leaves it open for further work,
    // true closes it.
    Form_DataCon->Tabschreiben(q, false);
    EXPECT_TRUE(q.isOpen());
    Form_DataCon->Tabschreiben(q, true);
    EXPECT_FALSE(q.isOpen());
}

TEST_F(SignalsTest, TabschreibenAppliesCachedRows)
{
    Dataset& q = Form_DataCon->Qu_Help2;
    q.setCachedUpdates(true);
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm"));
    q.append();
    q.fieldByName(QStringLiteral("id")).setValue(Q_INT64_C(2401000004711));
    q.fieldByName(QStringLiteral("vereinsname")).setValue(QStringLiteral("TSV Musterstadt"));
    q.post();
    // The count runs as a query of its own, so it sees the database and not the cache: the posted
    // row is still held back, and Tabschreiben is what writes it.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from vereinsstamm")).toInt(), 0);
    Form_DataCon->Tabschreiben(q, true);
    // The data set belongs to the data module, so the mode is switched back after use.
    q.setCachedUpdates(false);
    EXPECT_EQ(env->db().scalar(QStringLiteral("select vereinsname from vereinsstamm")).toString(),
              QStringLiteral("TSV Musterstadt"));
}

TEST_F(SignalsTest, EveryRoutineCodeRunsTheHandlerOnceAndTheWidthWraps)
{
    std::vector<qint64> seen;
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([&] { seen.push_back(Form_DataCon->Rec_SubRoutinen.tag()); });
    for (int i = 0; i < 500; ++i)
        Form_DataCon->CallSubroutine(1000 + i);
    ASSERT_EQ(seen.size(), 500u);
    EXPECT_EQ(seen.front(), 1000);
    EXPECT_EQ(seen.back(), 1499);
    // 500 calls end at width 501, one step per call from 1. The next call falls back to 1, and
    // that change of width runs the handler too.
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.width(), 501);
    Form_DataCon->CallSubroutine(7);
    EXPECT_EQ(Form_DataCon->Rec_SubRoutinen.width(), 1);
    EXPECT_EQ(seen.size(), 501u);
}

TEST_F(SignalsTest, CommandsWaitForTheDispatcherAndCarryTheirNameFirst)
{
    QStringList handled;
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] { handled << Befehlsname; });
    ProzessSignalSenden(QStringLiteral("VereinEinrichten"));
    EXPECT_TRUE(handled.isEmpty());
    EXPECT_TRUE(Befehlsname.isEmpty());

    BefehlsverteilerAktiv = true;
    ProzessSignalSenden(QStringLiteral("VereinEinrichten"));
    // One entry and not two: the command sent while the flag was off was dropped, not kept for
    // later.
    EXPECT_EQ(handled, QStringList{QStringLiteral("VereinEinrichten")});
}

TEST_F(SignalsTest, NestedSignalsRunInsideTheOuterHandler)
{
    BefehlsverteilerAktiv = true;
    QStringList trace;
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] {
        // The copy is needed because a nested signal overwrites the shared name.
        const QString mine = Befehlsname;
        trace << QStringLiteral("start ") + mine;
        if (mine == QLatin1String("aussen"))
            ProzessSignalSenden(QStringLiteral("innen"));
        // After the nested call the outer handler reads "innen" here, so a handler must take its
        // arguments before it sends anything.
        trace << QStringLiteral("ende ") + mine + QStringLiteral(" sieht ") + Befehlsname;
    });
    ProzessSignalSenden(QStringLiteral("aussen"));
    EXPECT_EQ(trace, (QStringList{QStringLiteral("start aussen"), QStringLiteral("start innen"),
                                  QStringLiteral("ende innen sieht innen"),
                                  QStringLiteral("ende aussen sieht innen")}));
}

TEST_F(SignalsTest, PanelSignalStoresPanelAndOpacityBeforeTheHandler)
{
    QWidget panel;
    std::vector<std::pair<QWidget*, double>> seen;
    Form_DataCon->Rec_Call_Rectangle.setResizeHandler([&] { seen.emplace_back(SignalPanel, SignalDeckkraft); });
    RechteckSignalSenden(&panel, 0.5);
    RechteckSignalSenden(nullptr, 1.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, &panel);
    EXPECT_DOUBLE_EQ(seen[0].second, 0.5);
    EXPECT_EQ(seen[1].first, nullptr);
    EXPECT_DOUBLE_EQ(seen[1].second, 1.0);
}

TEST_F(SignalsTest, HelpToggleSendsItsCommandWithTheButton)
{
    // The toggle sends an ordinary command, which reaches the handler only with this flag set.
    BefehlsverteilerAktiv = true;
    QWidget button;
    QWidget* seenButton = nullptr;
    QString seenName;
    Form_DataCon->Rec_SubProzesse.setResizeHandler([&] {
        seenButton = HilfeButton;
        seenName = Befehlsname;
    });
    HilfeUmschalten(&button);
    EXPECT_EQ(seenButton, &button);
    EXPECT_EQ(seenName, QStringLiteral("HilfeEinAus"));
}
