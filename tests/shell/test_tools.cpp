/*
 * Drives the tab, list, column and dialog helpers on real Qt widgets and checks what their
 * handlers get to see. Two fixtures hang recording lambdas on OnChange and OnItemClick, and the
 * tests run tables of cases against them, putting the widget back to a known state before each
 * case. Those resets can run the same handlers, so the records are cleared after the reset and
 * before the call under test. The dialog tests queue answers in ProgramEnvironment and read back
 * the questions it collected.
 */
#include "ProgramEnvironment.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "services/Unit_Tools.h"

#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One run of OnChange. The sender is kept because MyChange reports either the page or the tab
// widget; it is only compared, never used.
struct Aufruf {
    QObject* sender;
};

class TabFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            // Created without a parent; addTab hands the page to the tab widget, which then owns
            // it.
            seiten[i] = new QWidget;
            tabs.addTab(seiten[i], QStringLiteral("Seite %1").arg(i));
        }
        tabs.setCurrentIndex(0);
        // Set last, so that adding pages and choosing the first one leave no record.
        tabs.OnChange = [this](QObject* sender) { aufrufe.push_back({sender}); };
    }

    TMyTabControl tabs;
    QWidget* seiten[3] = {};
    std::vector<Aufruf> aufrufe;
};

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tag : {"11", "22", "33"}) {
            // Passing the list appends the item and gives the list ownership. Row and tag differ
            // on purpose: row 1 shows "Spender 22" and carries the tag "22".
            auto* item = new QListWidgetItem(QStringLiteral("Spender ") + QLatin1String(tag), &liste);
            TMyListView::setTagString(item, QString::fromLatin1(tag));
        }
        liste.OnChange = [this] { ++aenderungen; };
        liste.OnItemClick = [this](QListWidgetItem* item) { klicks << TMyListView::TagString(item); };
    }

    TMyListView liste;
    int aenderungen = 0;
    QStringList klicks;
};

} // namespace

TEST_F(TabFixture, MyChangeRunsOrPassesOverTheChangeHandler)
{
    // Choosing the tab that is already current changes nothing in Qt, so selbst makes MyChange
    // call the handler itself, with the page as sender. On a real change the handler runs by way
    // of the tab widget, and selbst must not add a second call: "other tab" moves from 0 to 2 with
    // selbst set and expects one call. ohneHandler silences both ways.
    const struct {
        const char* fall;
        int ziel;
        bool selbst;
        bool ohneHandler;
        int aktivNachher;
        int aufrufe;
        bool senderIstSeite; // else the tab widget
    } faelle[] = {
        {"same tab, no self call", 0, false, false, 0, 0, false},
        {"same tab, self call", 0, true, false, 0, 1, true},
        {"other tab", 2, true, false, 2, 1, false},
        {"other tab without handler", 1, false, true, 1, 0, false},
        {"same tab without handler", 0, true, true, 0, 0, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Back to the first page with the handler passed over, since "other tab" leaves page 2
        // current and the case after it page 1.
        tabs.MyChange(seiten[0], false, true);
        aufrufe.clear();

        tabs.MyChange(seiten[f.ziel], f.selbst, f.ohneHandler);

        EXPECT_EQ(tabs.currentIndex(), f.aktivNachher);
        ASSERT_EQ(static_cast<int>(aufrufe.size()), f.aufrufe);
        if (f.aufrufe > 0) {
            EXPECT_EQ(aufrufe[0].sender, f.senderIstSeite ? static_cast<QObject*>(seiten[f.ziel])
                                                          : static_cast<QObject*>(&tabs));
        }
        // The handler is still in place afterwards.
        ASSERT_TRUE(static_cast<bool>(tabs.OnChange));
    }
    // The last case ended on page 0, so this is a real change, and it has to be reported by the
    // handler that was passed over before.
    aufrufe.clear();
    tabs.setCurrentIndex(2);
    EXPECT_EQ(aufrufe.size(), 1u);
}

TEST_F(ListFixture, MyLocateItemSelectsByTagAndRunsTheAskedHandlersOnce)
{
    // "-1" stands for no selection: row -1, result false, and no click even when asked for. An
    // empty or unknown tag also gives false but falls back to the first row, so "99" with klick
    // set reports a click on "11". The change handler and the click are switched separately: "33"
    // without the change handler still gets its click.
    const struct {
        const char* tag;
        bool ohneAenderung;
        bool klick;
        bool ergebnis;
        int zeile;
        int aenderungen;
        QStringList klicks;
    } faelle[] = {
        {"22", false, true, true, 1, 1, {QStringLiteral("22")}},
        {"33", true, true, true, 2, 0, {QStringLiteral("33")}},
        {"", false, false, false, 0, 1, {}},
        {"-1", false, true, false, -1, 1, {}},
        {"-1", true, false, false, -1, 0, {}},
        {"99", false, true, false, 0, 1, {QStringLiteral("11")}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tag);
        // Each case starts on row 1. For "22" the row therefore doesn't move at all, and the
        // change handler is still expected to run once.
        liste.setCurrentRow(1);
        aenderungen = 0;
        klicks.clear();

        EXPECT_EQ(liste.MyLocateItem(QString::fromLatin1(f.tag), f.ohneAenderung, f.klick), f.ergebnis);
        EXPECT_EQ(liste.currentRow(), f.zeile);
        // Qt keeps the current row and the selection apart, so both are checked.
        EXPECT_EQ(liste.selectedItems().size(), f.zeile < 0 ? 0 : 1);
        EXPECT_EQ(aenderungen, f.aenderungen);
        EXPECT_EQ(klicks, f.klicks);
    }

    // A change made by the user runs the handler as well.
    aenderungen = 0;
    // The case "99" left row 0 current, so these are two real changes, 0 to 1 and 1 to 2.
    liste.setCurrentRow(1);
    liste.setCurrentRow(2);
    EXPECT_EQ(aenderungen, 2);
}

TEST_F(ListFixture, MyLocateItemOnAnEmptyListDoesNothing)
{
    // A list of its own, as the fixture's has three items. Here the fallback to the first row
    // finds none, so neither the change handler nor a click may run.
    TMyListView leer;
    int aufrufe = 0;
    leer.OnChange = [&] { ++aufrufe; };
    EXPECT_FALSE(leer.MyLocateItem(QString(), false, true));
    EXPECT_EQ(aufrufe, 0);
}

TEST_F(ListFixture, MyLocateDataSetMovesToTheRecordOfTheSelectedItem)
{
    Database db;
    db.open(QStringLiteral(":memory:"), Database::OpenMode::CreateIfMissing);
    // The ids equal the tags of the fixture's items, so each row has its record.
    db.execScript(QStringLiteral("create table spender (id integer, name text);"
                                 "insert into spender values (11, 'Meier'), (22, 'Schulz'), (33, 'Vogel');"));
    Dataset spender(db);
    spender.setSql(QStringLiteral("select * from spender order by id"));
    spender.open();

    // With no row marked there is no tag to look for.
    liste.setCurrentRow(-1);
    EXPECT_FALSE(liste.MyLocateDataSet(QStringLiteral("id"), spender));
    EXPECT_EQ(spender.recNo(), 0);

    // Row 2 carries the tag "33"; the text is matched against the integer column id and leads to
    // Vogel.
    liste.setCurrentRow(2);
    EXPECT_TRUE(liste.MyLocateDataSet(QStringLiteral("id"), spender));
    EXPECT_EQ(spender.fieldByName(QStringLiteral("name")).toString(), QStringLiteral("Vogel"));

    // A tag no record carries leaves the dataset where it is.
    TMyListView::setTagString(liste.item(0), QStringLiteral("44"));
    liste.setCurrentRow(0);
    EXPECT_FALSE(liste.MyLocateDataSet(QStringLiteral("id"), spender));
    EXPECT_EQ(spender.fieldByName(QStringLiteral("name")).toString(), QStringLiteral("Vogel"));
}

TEST(Tools, MyWidthHidesAColumnOfNoWidth)
{
    QTableWidget grid(2, 3);
    TMyColumn spalte(&grid, 1);
    // Zero and negative widths hide the column. A positive width has to show it again as well,
    // because setting the width of a hidden column in Qt doesn't unhide it.
    spalte.MyWidth(0);
    EXPECT_TRUE(grid.isColumnHidden(1));
    spalte.MyWidth(120);
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(1), 120);
    spalte.MyWidth(-3);
    EXPECT_TRUE(grid.isColumnHidden(1));
    spalte.MyWidth(45);
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(1), 45);
    // The neighbouring column shows that only the index given to TMyColumn is touched.
    EXPECT_FALSE(grid.isColumnHidden(0));
}

TEST(Tools, IsYesIsTrueOnlyForYes)
{
    ProgramEnvironment env;
    auto& m = env.messages();
    const struct {
        // Empty means that no answer is queued: a question left without an answer must not count
        // as a yes.
        std::optional<QMessageBox::StandardButton> antwort;
        bool ja;
    } faelle[] = {{QMessageBox::Yes, true}, {QMessageBox::No, false}, {std::nullopt, false}};
    for (const auto& f : faelle) {
        // The environment lives through all cases, so questions[0] is this case's question only
        // after clearing.
        m.questions.clear();
        if (f.antwort)
            m.answers.push_back(*f.antwort);
        EXPECT_EQ(TMytoolsDialog::IsYes(QStringLiteral("Spende löschen?"), TMsgDlgType::mtConfirmation), f.ja);
        ASSERT_EQ(m.questions.size(), 1u);
        EXPECT_EQ(m.questions[0].text, QStringLiteral("Spende löschen?"));
        EXPECT_EQ(m.questions[0].kind, MessageService::Kind::Question);
        EXPECT_EQ(m.questions[0].buttons, MessageService::Buttons(QMessageBox::Yes | QMessageBox::No));
        // NoButton says that the caller names no default, unlike ShowMessage, which names Ok.
        EXPECT_EQ(m.questions[0].defaultButton, QMessageBox::NoButton);
    }
}

TEST(Tools, ShowMessageHasOneOkButtonAndTheKindsIcon)
{
    ProgramEnvironment env;
    auto& m = env.messages();
    // mtCustom has no kind of its own and is shown like mtInformation. These messages are recorded
    // in the questions list too, although they ask nothing.
    const struct {
        TMsgDlgType typ;
        MessageService::Kind art;
    } faelle[] = {{TMsgDlgType::mtWarning, MessageService::Kind::Warning},
                  {TMsgDlgType::mtError, MessageService::Kind::Error},
                  {TMsgDlgType::mtInformation, MessageService::Kind::Information},
                  {TMsgDlgType::mtConfirmation, MessageService::Kind::Question},
                  {TMsgDlgType::mtCustom, MessageService::Kind::Information}};
    for (const auto& f : faelle) {
        m.questions.clear();
        TMytoolsDialog::ShowMessage(QStringLiteral("Die Quittung wurde gedruckt."), f.typ);
        ASSERT_EQ(m.questions.size(), 1u);
        EXPECT_EQ(m.questions[0].text, QStringLiteral("Die Quittung wurde gedruckt."));
        EXPECT_EQ(m.questions[0].kind, f.art);
        EXPECT_EQ(m.questions[0].buttons, MessageService::Buttons(QMessageBox::Ok));
        EXPECT_EQ(m.questions[0].defaultButton, QMessageBox::Ok);
    }
}

// A change of the marked row whose handler stops with an error is taken
// back: the row marked before is marked again. The user's click or key ends
// with the error's message and leaves out the rest of that click.
TEST_F(ListFixture, AChangeWhoseHandlerStopsWithAnErrorMarksTheRowBeforeAgain)
{
    ProgramEnvironment env;
    // The list needs a size and has to be shown so that its items are laid out and the click at
    // the centre of row 2 lands on it.
    liste.resize(240, 200);
    liste.show();
    const QString gesperrt = QStringLiteral("Die Datenbank ist gerade durch einen anderen Vorgang gesperrt.");
    bool sperre = false;
    // Takes the place of the fixture's handler. It counts before it throws, so a run that fails is
    // counted too.
    liste.OnChange = [&] {
        ++aenderungen;
        if (sperre)
            throw AppError(gesperrt);
    };
    const struct {
        const char* weg;
        // Both ways lead from row 1 to row 2, one by pointing at it and one by a single step down.
        std::function<void()> waehlen; // the row below the marked one
    } wege[] = {
        {"click",
         [&] {
             QTest::mouseClick(liste.viewport(), Qt::LeftButton, Qt::NoModifier,
                               liste.visualItemRect(liste.item(2)).center());
         }},
        {"arrow key", [&] { QTest::keyClick(&liste, Qt::Key_Down); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        // The second way starts with row 2 marked, so going back to row 1 runs the handler. The
        // lock is lifted for that and set again afterwards, or the preparation itself would throw.
        sperre = false;
        liste.setCurrentRow(1);
        sperre = true;
        aenderungen = 0;
        klicks.clear();
        env.messages().messagesShown.clear();

        w.waehlen();

        // Exactly one run: marking the old row again must not call the handler a second time.
        EXPECT_EQ(aenderungen, 1);
        EXPECT_EQ(env.messages().messagesShown, QStringList{gesperrt});
        EXPECT_EQ(liste.currentRow(), 1);
        EXPECT_EQ(liste.selectedItems(), QList<QListWidgetItem*>{liste.item(1)});
        // The item click that would follow the row change is left out along with it.
        EXPECT_EQ(klicks, QStringList{});

        // The same way once the handler can run.
        sperre = false;
        // Repeats the same input from row 1, showing that the refused change left the list usable.
        w.waehlen();
        EXPECT_EQ(liste.currentRow(), 2);
        EXPECT_EQ(liste.selectedItems(), QList<QListWidgetItem*>{liste.item(2)});
    }
}
