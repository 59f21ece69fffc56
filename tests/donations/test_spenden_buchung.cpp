// The issuer master data panel with its pick list, and the booking choice
// from which a donation is prefilled.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"

namespace {

// Drives the booking choice and the issuer panel through their click handlers and checks the grid,
// the account list, the open overlay and the database rows that result. The booking tests insert
// their rows first and then load the panel, with FinKtoUebernBildschirm or the account button.
// CB_Spende_ErstellenClick carries the selected booking into the entry form of m, where a donor is
// chosen and the save writes the donation. Panels and tests share the globals SpendenkontoIndex
// and ErfassungBuchungenID, so what one step leaves there decides what the next one proposes.
class BuchungswahlTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        s = Frame_Spenden_Stammdaten;
        m = Frame_Spenden_Master;
        // A position that none of the short lists here reaches, so a test starts without a
        // remembered account. The global outlives a single test and would otherwise carry a choice
        // over.
        SpendenkontoIndex = 9999998;
        Form_DataCon->CallSubroutine(1401);
    }

    // Returns one column from top to bottom, so comparing the list checks the sort order as well
    // as the contents. A grid without rows gives an empty list.
    QStringList spalteDesGrids(int c)
    {
        QStringList z;
        for (int r = 0; r < s->StringGrid_Sp_Buch->rowCount(); ++r)
            z << s->StringGrid_Sp_Buch->cells(c, r);
        return z;
    }

    TFrame_Spenden_Stammdaten* s = nullptr;
    TFrame_Spenden_Master* m = nullptr;
};

TEST_F(BuchungswahlTest, TheDonationAccountIsProposedFirstThenThePositionUsedLast)
{
    // Entered as 215, 210, 400 but expected as 210, 215, 400: the account number decides the order
    // of the list, not the order of entry.
    buchung(1, QStringLiteral("2024-02-01"), 30, 215);
    buchung(2, QStringLiteral("2024-02-02"), 40, 210);
    buchung(3, QStringLiteral("2024-02-03"), 50, 400, QString(), 1); // deleted bookings name accounts too
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    ASSERT_EQ(s->ComboBox_Konten->count(), 3);
    EXPECT_EQ(s->ComboBox_Konten->itemText(0), QStringLiteral("210 Spenden mit Zuwendungsbestätigung"));
    EXPECT_EQ(s->ComboBox_Konten->itemText(1), QStringLiteral("215 Spenden ohne Zuwendungsbestätigung"));
    EXPECT_TRUE(s->ComboBox_Konten->itemText(2).startsWith(QStringLiteral("400 ")));
    EXPECT_EQ(s->ComboBox_Konten->currentIndex(), 0);

    // Another account chosen for a donation is proposed next time, in another period too.
    s->ComboBox_Konten->setCurrentIndex(1);
    // Changing the account refills the grid at once: 215 has just the booking of 30.
    EXPECT_EQ(spalteDesGrids(2), QStringList{QStringLiteral("+30,00")});
    s->CB_Spende_ErstellenClick(s->CB_Spende_Erstellen);
    // A position in the list is remembered, not an account number. It finds 215 again below
    // because the new period's list, 210 and 215, also has that account second.
    EXPECT_EQ(SpendenkontoIndex, 1);
    zweitePeriode();
    buchung(1, QStringLiteral("2025-02-01"), 30, 215);
    buchung(2, QStringLiteral("2025-02-02"), 40, 210);
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    EXPECT_EQ(s->ComboBox_Konten->currentIndex(), 1);

    // A position beyond a shorter list starts at the first account.
    SpendenkontoIndex = 5;
    // The list still has two accounts, so 0 and 1 are its valid positions and 5 falls back to 0.
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    EXPECT_EQ(s->ComboBox_Konten->currentIndex(), 0);
}

TEST_F(BuchungswahlTest, WithoutADonationAccountTheFirstAccountAndWithoutBookingsAMessage)
{
    // Without bookings the load returns false and tells the user why, so a caller must check the
    // result before it uses the list.
    EXPECT_FALSE(s->FinKtoUebernBildschirm());
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Es sind noch keine Sachkontenbuchungen vorhanden")});
    buchung(1, QStringLiteral("2024-02-01"), 30, 400);
    buchung(2, QStringLiteral("2024-02-01"), 30, 215);
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    // No booking on 210 here. The list is 215, 400, and its first entry is taken although 400 was
    // booked first.
    EXPECT_EQ(s->ComboBox_Konten->currentIndex(), 0);
    EXPECT_EQ(s->ComboBox_Konten->currentText(), QStringLiteral("215 Spenden ohne Zuwendungsbestätigung"));
}

TEST_F(BuchungswahlTest, TheGridShowsBookingsWithTheirDonationsAndFreesThoseOfDeletedDonations)
{
    // Booking 1 has the latest date and bookings 2 and 3 share one, so the expected order 2, 3, 1
    // shows sorting by date and then by number. Booking 4 is deleted and must not appear.
    const qint64 b1 = buchung(1, QStringLiteral("2024-03-01"), 25, 210, QStringLiteral("Anna Müller"));
    const qint64 b2 = buchung(2, QStringLiteral("2024-02-01"), 1500, 210, QStringLiteral("Beitrag"));
    const qint64 b3 = buchung(3, QStringLiteral("2024-02-01"), -20, 210, QStringLiteral("Rückbuchung"));
    buchung(4, QStringLiteral("2024-01-15"), 99, 210, QStringLiteral("gelöscht"), 1);
    // Dated one day after its booking, so the booking date in column 0 and the donation date in
    // column 5 cannot be confused.
    spende({{QStringLiteral("buchungen_id"), b2}, {QStringLiteral("betrag"), 1500.0},
            {QStringLiteral("datum"), QStringLiteral("2024-02-02")},
            {QStringLiteral("spender_organisation"), QStringLiteral("Bäckerei")}});
    // A deleted donation that still points to booking 3. Loading the panel clears this link, which
    // is why the row is read again after the grid checks.
    const qint64 weg = spende({{QStringLiteral("buchungen_id"), b3}, {QStringLiteral("geloescht_ja_nein"), 1}});
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    EXPECT_EQ(spalteDesGrids(0), (QStringList{QStringLiteral("01.02.2024"), QStringLiteral("01.02.2024"),
                                              QStringLiteral("01.03.2024")}));
    EXPECT_EQ(spalteDesGrids(1), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    // The grid groups thousands, as in +1.500,00. The entry form does not: there 2500 appears as
    // +2500,00.
    EXPECT_EQ(spalteDesGrids(2), (QStringList{QStringLiteral("+1.500,00"), QStringLiteral("-20,00"),
                                              QStringLiteral("+25,00")}));
    // Booking 3 counts as free, because its one donation is deleted.
    EXPECT_EQ(spalteDesGrids(4),
              (QStringList{QStringLiteral("Bäckerei, Anna Müller, Hauptstraße 1 12345 Musterstadt"),
                           KeineSpendeAngelegt, KeineSpendeAngelegt}));
    EXPECT_EQ(spalteDesGrids(5), (QStringList{QStringLiteral("02.02.2024"), QString(), QString()}));
    EXPECT_EQ(spalteDesGrids(6), (QStringList{QStringLiteral("+1.500,00"), QString(), QString()}));
    EXPECT_TRUE(spalte(QStringLiteral("spenden"), weg, QStringLiteral("buchungen_id")).isNull());
    // The first booking without a donation is selected.
    EXPECT_EQ(s->StringGrid_Sp_Buch->selectedRow(), 1);

    // A booking with a live donation gets no second one.
    s->StringGrid_Sp_Buch->selectRow(0);
    // Row 0 is booking 2, which has the live donation of 1500.
    s->CB_Spende_ErstellenClick(s->CB_Spende_Erstellen);
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Dieser Buchungszeile ist bereits eine Spende zugeordnet. Es kann daher keine zweite "
                             "Spende hierfür angelegt werden. \r\rSie können aber ggf. eine manuelle Spende ohne "
                             "Zuordnung auf eine Buchung anlegen (Button: \"Neue Spende manuell\")."));
    // The refusal leaves no booking id behind that a later entry could pick up.
    EXPECT_EQ(ErfassungBuchungenID, 0);
    (void)b1;
}

TEST_F(BuchungswahlTest, ABookingOfSeveralThousandEurosBecomesADonationWithItsDonorProposed)
{
    spender(QStringLiteral("Schmidt"), QStringLiteral("Hans"));
    // The booking text below names this donor, and her own street makes her recognisable in the
    // donor line.
    spender(QStringLiteral("Müller"), QStringLiteral("Anna"), QString(), QStringLiteral("Gartenweg 2"));
    const qint64 gebucht = buchung(1, QStringLiteral("2024-04-20"), 2500, 210, QStringLiteral("Anna Müller"));
    // The button loads the bookings itself, so no separate call of FinKtoUebernBildschirm is
    // needed before a row is used.
    m->BT_KontoClick(m->BT_Konto);
    ASSERT_EQ(overlayPanel(), s->Rect_Spenden_Aus_Fibu);
    EXPECT_EQ(m->TabButton->activeTab(), m->TabButton_Save);
    s->CB_Spende_ErstellenClick(s->CB_Spende_Erstellen);
    // Written without a thousands separator, since the check on saving refuses an amount such as
    // 1.234,50.
    EXPECT_EQ(m->E_betrag->text(), QStringLiteral("+2500,00"));
    // The words name digit by digit, with a blank after each word, the last one included.
    EXPECT_EQ(m->E_betraginbuchstaben->text(), QStringLiteral("zwei fünf null null Komma null null "));
    EXPECT_EQ(m->DE_Datum->date(), QDate(2024, 4, 20));
    // The booking id waits in this global while the donor is chosen and reaches buchungen_id on
    // saving.
    EXPECT_EQ(ErfassungBuchungenID, gebucht);
    ASSERT_EQ(overlayPanel(), Frame_Spenden_Spender->Rect_Spender_Back);
    // The test selects no row itself, so the donor taken is the one the register proposed.
    Frame_Spenden_Spender->BT_Spender_selectClick(Frame_Spenden_Spender->BT_Spender_select);
    EXPECT_EQ(m->L_Spender->text(), QStringLiteral("Anna Müller, Gartenweg 2 12345 Musterstadt"));
    m->BT_saveClick(m->BT_save);
    EXPECT_TRUE(env->messages().texts.isEmpty()) << env->messages().texts.join(u'|').toStdString();
    // The period's key 2401000004711 followed by the counter in six digits, here 000001 for the
    // first donation.
    const qint64 id = Q_INT64_C(2401000004711000001);
    EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("buchungen_id")).toLongLong(), gebucht);
    EXPECT_DOUBLE_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("betrag")).toDouble(), 2500.0);

    // The booking now has its donation.
    ASSERT_TRUE(s->FinKtoUebernBildschirm());
    EXPECT_EQ(spalteDesGrids(4), QStringList{QStringLiteral("Anna Müller, Gartenweg 2 12345 Musterstadt")});
}

TEST_F(BuchungswahlTest, TheIssuerPanelShowsAndSavesTheElevenColumns)
{
    // With no stored date the panel shows the first day of the period instead, and saving then
    // writes that date.
    stammdatenSetzen({{QStringLiteral("sp_datum_beschein"), QString()}});
    m->SB_STammdatenClick(m->SB_STammdaten);
    EXPECT_EQ(overlayPanel(), s->Rect_Spenden_Stamm);
    EXPECT_EQ(s->E_Verein->text(), QStringLiteral("TSV Musterstadt 1920 e.V."));
    EXPECT_EQ(s->E_Bestaetigung->text(), QStringLiteral("des Jugendsports"));
    EXPECT_EQ(s->DE_Datum->date(), QDate(2024, 1, 1));

    // A purpose from the pick list, edited afterwards.
    s->SEB_FoerderTextClick(s->SEB_FoerderText);
    EXPECT_EQ(overlayPanel(), s->Rect_Text_auswahl);
    EXPECT_EQ(s->Label_Textauswahl->text(), QStringLiteral("Fördergrund auswählen"));
    ASSERT_EQ(s->ListBox_Text->count(), 25);
    EXPECT_EQ(s->ListBox_Text->currentRow(), 0);
    EXPECT_EQ(s->ListBox_Text->item(24)->text(),
              QStringLiteral("des bürgerschaftlichen Engagements zugunsten gemeinnütziger, mildtätiger und "
                             "kirchlicher Zwecke  nach §52 Abs. 2 Satz 1 Nr. 25"));
    // Rows count from 0, so row 20 is the entry that ends in Nr. 21.
    s->ListBox_Text->setCurrentRow(20);
    s->CB_Text_uebernehmenClick(s->CB_Text_uebernehmen);
    EXPECT_EQ(overlayPanel(), s->Rect_Spenden_Stamm);
    EXPECT_EQ(s->C_Forderungstext->text(), QStringLiteral("des Sports (Schach gilt als Sport) nach §52 Abs. 2 Satz 1 Nr. 21 AO"));
    s->SEB_Best_textClick(s->SEB_Best_text);
    // This way out of the pick list leaves the field's own text as it was, although a list entry
    // was on offer.
    s->CB_Text_TextClick(s->CB_Text_Text);
    EXPECT_EQ(s->E_Bestaetigung->text(), QStringLiteral("des Jugendsports"));
    // The apostrophe reaches the database as a blank, and the letter in the postcode below is
    // dropped: 98a765 becomes 98765.
    s->C_Forderungstext->setText(s->C_Forderungstext->text() + QStringLiteral(" und der Jugend'hilfe"));
    s->E_PLZ->setText(QStringLiteral("98a765"));
    s->BT_Stamm_SpeichernClick(s->BT_Stamm_Speichern);
    EXPECT_EQ(overlayPanel(), nullptr);

    // The column name is put into the SQL text because a placeholder can bind values but not
    // names. The id is bound.
    const auto w = [&](const char* c) {
        return env->db().scalar(QStringLiteral("select %1 from vereinsstamm where id = ?").arg(QLatin1String(c)),
                                {AktVereinsstammID}).toString();
    };
    EXPECT_EQ(w("sp_foerdergrund_text"),
              QStringLiteral("des Sports (Schach gilt als Sport) nach §52 Abs. 2 Satz 1 Nr. 21 AO und der Jugend hilfe"));
    EXPECT_EQ(w("sp_aussteller_plz"), QStringLiteral("98765"));
    EXPECT_EQ(w("sp_datum_beschein"), QStringLiteral("2024-01-01"));
    EXPECT_EQ(w("sp_aussteller_name"), QStringLiteral("Erika Vorsitz"));
    EXPECT_EQ(w("sp_veranlagungszeitraum"), QStringLiteral("2021"));

    // Cancelling posts the donations' cancel and closes the panel.
    m->SB_STammdatenClick(m->SB_STammdaten);
    // An edit that is never saved, so the stored name must still be the old one after the cancel.
    s->E_Verein->setText(QStringLiteral("Nicht gespeichert"));
    s->BT_Stamm_CancleClick(s->BT_Stamm_Cancle);
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(w("sp_aussteller_organisation"), QStringLiteral("TSV Musterstadt 1920 e.V."));
}

} // namespace
