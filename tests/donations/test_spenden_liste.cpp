// The donations list: order, columns, the booking data of live bookings,
// search and the detail of the selected donation.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"

namespace {

// Checks what the donations screen shows after loading: which donations are listed, in what order
// and with which texts, and how selection and search move through them. The tests write donations
// and bookings into the database through the fixture, which fills in fields not given, then load
// the screen with CallSubroutine(1401). After that they read the grid, the detail fields and the
// global AusgewaehlteSpendeID, which follows the selected row.
class ListeTest : public SpendenTest {
protected:
    QStringList zeile(int row)
    {
        QStringList z;
        // Starts at 1 because column 0 holds the donation's id, which the tests compare
        // separately.
        for (int c = 1; c <= TFrame_Spenden_Master::C_Bemerkung; ++c)
            z << Frame_Spenden_Master->G_Spenden->cells(c, row);
        return z;
    }
};

TEST_F(ListeTest, NewestFirstWithTheBookingOnlyWhileItIsLive)
{
    // The negative amount appears in the list without its sign: -50 becomes 50,00.
    const qint64 live = buchung(10, QStringLiteral("2024-02-03"), -50, 210, QStringLiteral("Spende Meier"));
    // The last argument marks the booking as deleted. Its donation must still be listed, but with
    // empty booking columns and a note instead of the text.
    const qint64 geloescht = buchung(11, QStringLiteral("2024-02-04"), 80, 210, QStringLiteral("alt"), 1);
    spende({{QStringLiteral("datum"), QStringLiteral("2024-02-05")}, {QStringLiteral("betrag"), 1234.5},
            {QStringLiteral("buchungen_id"), live}, {QStringLiteral("spender_organisation"), QStringLiteral("Bäckerei")}});
    spende({{QStringLiteral("datum"), QStringLiteral("2024-05-01")}, {QStringLiteral("buchungen_id"), geloescht},
            {QStringLiteral("art"), QStringLiteral("Sachzuwendung")}});
    // Marked as deleted. With the latest date of all it would be the top row if it were not
    // filtered out, and the count below would be 4.
    spende({{QStringLiteral("datum"), QStringLiteral("2024-09-09")}, {QStringLiteral("geloescht_ja_nein"), 1}});
    // Inserted last but dated between the other two, so it reaches row 1 only if the list is
    // sorted by date.
    spende({{QStringLiteral("datum"), QStringLiteral("2024-03-01")}, {QStringLiteral("spender_nachname"), QStringLiteral("Zweite")}});
    Form_DataCon->CallSubroutine(1401);
    TFrame_Spenden_Master* m = Frame_Spenden_Master;
    ASSERT_EQ(m->G_Spenden->rowCount(), 3);
    EXPECT_EQ(zeile(0), (QStringList{QStringLiteral("01.05.2024"), QStringLiteral("100,00"),
                                     QStringLiteral("Anna Müller, Hauptstraße 1, 12345 Musterstadt"),
                                     QStringLiteral("Sachzuwendung"), QString(), QString(), QString(), QString(),
                                     QStringLiteral("keine Zuordnung zur Buchhaltung")}));
    EXPECT_EQ(zeile(1)[2], QStringLiteral("Anna Zweite, Hauptstraße 1, 12345 Musterstadt"));
    EXPECT_EQ(zeile(2), (QStringList{QStringLiteral("05.02.2024"), QStringLiteral("1.234,50"),
                                     QStringLiteral("Bäckerei, Anna Müller, Hauptstraße 1, 12345 Musterstadt"),
                                     QStringLiteral("Geldzuwendung"), QStringLiteral("03.02.2024"), QStringLiteral("10"),
                                     QStringLiteral("50,00"), QStringLiteral("210"), QStringLiteral("Spende Meier")}));
    EXPECT_TRUE(m->G_Spenden->isColumnHidden(TFrame_Spenden_Master::C_ID));
    // The top row is selected and shown; the receipts screen gets it.
    EXPECT_EQ(m->G_Spenden->selectedRow(), 0);
    EXPECT_EQ(AusgewaehlteSpendeID, m->G_Spenden->cells(0, 0));
    EXPECT_EQ(m->CB_Art->currentIndex(), 1);
    EXPECT_TRUE(m->BT_Update->isEnabled());
    EXPECT_FALSE(m->TabMain->isEnabled());

    // Another row shows its donation.
    m->G_Spenden->selectRow(2);
    EXPECT_EQ(m->AktSpendenID, m->G_Spenden->cells(0, 2));
    EXPECT_EQ(AusgewaehlteSpendeID, m->AktSpendenID);
    // The edit field shows the amount without thousands separator or padding, 1234,5, where the
    // grid has 1.234,50.
    EXPECT_EQ(m->E_betrag->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(m->L_Spender->text(), QStringLiteral("Bäckerei, Anna Müller, Hauptstraße 1 12345 Musterstadt"));
    EXPECT_EQ(m->Text_Aus_Stamm->text(),
              QStringLiteral("Aussteller: TSV Musterstadt 1920 e.V. Erika Vorsitz Sportplatzweg 3 12345 Musterstadt, "
                             "Finanzamt: Musterstadt, Steuernummer: 12/345/67890, Datum: 10.05.2023, "
                             "Veranlagungszeitraum: 2021, Fördergrund: des Sports"));

    // The search finds a donor's name and moves on from its last hit.
    m->Edit_Such_Spende->setText(QStringLiteral("müller"));
    // 13 is the Enter key. The lower-case search text has to match "Müller", umlaut included.
    m->Edit_Such_SpendeKeyDown(13);
    EXPECT_EQ(m->G_Spenden->currentRow(), 0);
    m->Edit_Such_SpendeKeyDown(13);
    // Row 1 is passed over because its donor is Anna Zweite.
    EXPECT_EQ(m->G_Spenden->currentRow(), 2);
}

TEST_F(ListeTest, APeriodWithoutDonationsShowsAnEmptyListAndNoSelection)
{
    // A leftover id from an earlier selection: the check below then shows that loading clears it,
    // not that it was empty all along.
    AusgewaehlteSpendeID = QStringLiteral("123");
    Form_DataCon->CallSubroutine(1401);
    TFrame_Spenden_Master* m = Frame_Spenden_Master;
    EXPECT_EQ(m->G_Spenden->rowCount(), 0);
    EXPECT_TRUE(m->AktSpendenID.isEmpty());
    EXPECT_TRUE(AusgewaehlteSpendeID.isEmpty());
    EXPECT_FALSE(m->BT_Update->isEnabled());
    EXPECT_FALSE(m->BT_Delete->isEnabled());
    // With no donation the label holds a single space, not an empty text.
    EXPECT_EQ(m->L_Spender->text(), QStringLiteral(" "));
}

} // namespace
