// The list of the account's bookings: order, markers, VAT columns, the
// balance strip, the header colours and the search over the shown texts.

#include "BuchungsFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <QImage>
#include <QPainter>

namespace {

// Column numbers of StringGrid_Buchungen2. Columns 4 (contra account), 6 (remark) and 7 (hidden
// with VAT off) are addressed by plain number in the tests.
constexpr int kSplitt = 0, kBeleg = 1, kDatum = 2, kBetrag = 3, kSteuer = 8, kId = 9, kBelege = 10;

// Tests here write rows straight into the database, so the grid shows them only after
// neuFuellen(); an expectation placed before that call would read the old list.
class ListeTest : public BuchungTest {
protected:
    TGridView* g() const { return b->StringGrid_Buchungen2; }

    // The list refilled after rows were written directly.
    void neuFuellen()
    {
        // Both steps work for the account in AktFinanzkontoID. A test that switches accounts has
        // to set it before refilling.
        Form_DataCon->FloatFinKoTotBerechnenSetzen(AktFinanzkontoID, false);
        b->BuchungsGridfuellen();
    }

    // The index in the returned list equals the grid row. Row 0 is the opening booking, not a
    // heading.
    QStringList spalte(int col) const
    {
        QStringList l;
        for (int z = 0; z < g()->rowCount(); ++z)
            l << g()->cells(col, z);
        return l;
    }

    // Compares the whole text of the hidden id column, so id 1 does not match 10. A booking that
    // is not listed gives -1.
    int zeileVon(qint64 id) const { return static_cast<int>(spalte(kId).indexOf(QString::number(id))); }

    // The parameter modul is the booking id as text and lands in the column modul_id, while the
    // column modul is fixed to 'Buchhaltung'. The id doubles as zaehler, so each document in a
    // test needs its own. Flag "D" stands for a deleted document.
    void dokument(qint64 id, const QString& modul, const QString& flag = QStringLiteral("I"))
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul, modul_id) values (?, ?, ?, ?, 'beleg.pdf', "
                                      "'beleg.pdf', 'Buchhaltung', ?)"),
                       {id, flag, AktVereinsstammID, id, modul});
    }
};

TEST_F(ListeTest, BookingsFollowTheSortSettingAfterTheOpeningBooking)
{
    buchungsbildschirm();
    buchungSchreiben(10, 1000003, QStringLiteral("2024-02-01"), 10, 205);
    buchungSchreiben(11, 1000002, QStringLiteral("2024-03-01"), 20, 205);
    buchungSchreiben(12, 1000004, QStringLiteral("2024-02-01"), 30, 205);
    // Counted in, this row would come second by date and raise the balance from 60 to 100.
    buchungSchreiben(13, 1000005, QStringLiteral("2024-01-05"), 40, 205, 1); // deleted

    // Setting 1 orders by date, so 1000002 of 1 March comes last; setting 2 orders by number.
    // 1000001 comes from the fixture and leads both times.
    const struct {
        int sortierung;
        QStringList belege;
    } faelle[] = {
        {1, {"1000001", "1000003", "1000004", "1000002"}},
        {2, {"1000001", "1000002", "1000003", "1000004"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.sortierung);
        SortFinkto = fall.sortierung;
        neuFuellen();
        EXPECT_EQ(spalte(kBeleg), fall.belege);
        // The last line is selected and its running balance shown.
        EXPECT_EQ(g()->selectedRow(), 3);
        // The selected line is the last one, so its running balance equals the total: 10 + 20 + 30
        // = 60, with nothing from the opening booking.
        EXPECT_EQ(b->TextSaldoZeile->text(), QStringLiteral("Saldo markierte Zeile: +60,00"));
        EXPECT_EQ(b->TextSaldoGesamt->text(), QStringLiteral("Saldo gesamt: +60,00"));
    }
}

TEST_F(ListeTest, LinesShowTheStoredValuesInTheirFormatsAndLoadIntoTheIdleFields)
{
    buchungsbildschirm();
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 1234, 205);
    buchungSchreiben(11, 1000003, QStringLiteral("2024-03-16"), -34.5, 205);
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'Beitrag Müller', mwst_betrag = 1.9 where id = ?"),
                   {id});
    neuFuellen();
    const int z = zeileVon(id);
    // Row 1 follows the opening booking. The assertion also keeps a -1 from being used as a row
    // below.
    ASSERT_EQ(z, 1);
    EXPECT_EQ(g()->cells(kDatum, z), QStringLiteral("15.03.2024"));
    EXPECT_EQ(g()->cells(kBetrag, z), QStringLiteral("+1.234,00"));
    EXPECT_EQ(g()->cells(4, z), QStringLiteral("205"));
    EXPECT_EQ(g()->cells(6, z), QStringLiteral("Beitrag Müller"));
    EXPECT_EQ(g()->cells(kSteuer, z), QStringLiteral("+1,90"));

    // Refilling selects the last line, so this moves the selection up. The line balance then stops
    // at 1234, while the total still includes the later booking: 1234 - 34.5 = 1199.5.
    g()->selectRow(z);
    EXPECT_EQ(b->TextSaldoZeile->text(), QStringLiteral("Saldo markierte Zeile: +1.234,00"));
    EXPECT_EQ(b->TextSaldoGesamt->text(), QStringLiteral("Saldo gesamt: +1.199,50"));
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000002"));
    EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Beitrag Müller"));
}

TEST_F(ListeTest, WithoutVatTheVatColumnsAreNeitherFilledNorShown)
{
    Plan ohne;
    ohne.ust = false;
    buchungsbildschirm(ohne);
    const qint64 id = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 10, 205);
    // A VAT amount is stored on purpose: the empty cell below then shows that the column is
    // skipped, not that there was nothing to show.
    env->db().exec(QStringLiteral("update buchungen set mwst_betrag = 1.9 where id = ?"), {id});
    neuFuellen();
    EXPECT_TRUE(g()->cells(kSteuer, zeileVon(id)).isEmpty());
    EXPECT_TRUE(g()->isColumnHidden(7));
    EXPECT_TRUE(g()->isColumnHidden(kSteuer));
    EXPECT_TRUE(g()->isColumnHidden(kId));
}

// The marker depends on the stored group number and not on the size of the group: the single row
// with number 8 shows S until SplittInfobereinigen() removes the number.
TEST_F(ListeTest, SplitMarkerLastsAsLongAsTheGroupHasTwoRows)
{
    buchungsbildschirm();
    const qint64 a = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 10, 205);
    const qint64 c = buchungSchreiben(11, 1000002, QStringLiteral("2024-03-15"), 20, 205);
    const qint64 einzeln = buchungSchreiben(12, 1000003, QStringLiteral("2024-03-16"), 30, 205);
    env->db().exec(QStringLiteral("update buchungen set splitt_referenz = 7, splitt_reihenfolge = 1 where id in (?, ?)"),
                   {a, c});
    env->db().exec(QStringLiteral("update buchungen set splitt_referenz = 8, splitt_reihenfolge = 1 where id = ?"),
                   {einzeln});
    neuFuellen();
    EXPECT_EQ(spalte(kSplitt), (QStringList{"", "S", "S", "S"}));

    // A group of one row loses its number when the entry ends.
    Form_DataCon->SplittInfobereinigen();
    // The cleanup changes the stored rows, so the grid has to be read again.
    neuFuellen();
    EXPECT_EQ(spalte(kSplitt), (QStringList{"", "S", "S", ""}));
}

// A transfer between two financial accounts is stored as two rows that point at each other through
// finkto_referenz. A document attached to one of them marks both, each seen in the list of its own
// account.
TEST_F(ListeTest, DocumentMarkerComesFromTheRowOrItsMirrorButNotFromDeletedDocuments)
{
    buchungsbildschirm();
    finanzkontoOeffnen(110);
    const qint64 bank = AktFinanzkontoID;
    const qint64 gegenseite = buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 30, 100);
    // The following rows belong to account 100. The id of 110 was kept in bank for the way back at
    // the end.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    const qint64 umbuchung = buchungSchreiben(11, 1000002, QStringLiteral("2024-03-15"), -30, 110);
    const qint64 mitBeleg = buchungSchreiben(12, 1000003, QStringLiteral("2024-03-16"), 5, 205);
    const qint64 geloeschterBeleg = buchungSchreiben(13, 1000004, QStringLiteral("2024-03-17"), 6, 205);
    // The links can be set only now, because each row needs the id of the other.
    env->db().exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung' where id = ?"),
                   {gegenseite, umbuchung});
    env->db().exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung' where id = ?"),
                   {umbuchung, gegenseite});
    // The document hangs on the row of account 110 alone; the X at umbuchung can therefore come
    // only through the reference.
    dokument(1, QString::number(gegenseite));
    dokument(2, QString::number(mitBeleg));
    dokument(3, QString::number(geloeschterBeleg), QStringLiteral("D"));
    neuFuellen();
    EXPECT_EQ(g()->cells(kBelege, zeileVon(umbuchung)), QStringLiteral("X"));
    EXPECT_EQ(g()->cells(kBelege, zeileVon(mitBeleg)), QStringLiteral("X"));
    EXPECT_EQ(g()->cells(kBelege, zeileVon(geloeschterBeleg)), QString());
    EXPECT_EQ(g()->cells(kBelege, 0), QString()); // the opening booking

    AktFinanzkontoID = bank;
    neuFuellen();
    EXPECT_EQ(g()->cells(kBelege, zeileVon(gegenseite)), QStringLiteral("X"));
}

TEST_F(ListeTest, HeaderIsFilledInTheEditionColour)
{
    buchungsbildschirm();
    for (const auto& [edition, farbe] : {std::pair{"V", QColor(0xBB, 0x3B, 0x3B)}, std::pair{"K", QColor(0x39, 0x6C, 0x97)}}) {
        Edition = QString::fromLatin1(edition);
        QImage bild(60, 20, QImage::Format_RGB32);
        // Green is neither of the expected colours, so an unpainted header would fail.
        bild.fill(Qt::green);
        QPainter p(&bild);
        b->StringGrid_Buchungen2DrawColumnHeader(&p, QRect(0, 0, 60, 20), kBeleg);
        p.end();
        // The pixel lies near the upper right corner, one pixel inside the painted rectangle.
        EXPECT_EQ(bild.pixelColor(58, 1), farbe) << edition;
    }
}

TEST_F(ListeTest, SearchFindsTheShownTextsAndWrapsAround)
{
    buchungsbildschirm();
    buchungSchreiben(10, 1000002, QStringLiteral("2024-03-15"), 1234, 205);
    const qint64 bier = buchungSchreiben(11, 1000003, QStringLiteral("2024-03-16"), 20, 205);
    const qint64 bierfass = buchungSchreiben(12, 1000004, QStringLiteral("2024-03-17"), 30, 205);
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'Bier' where id = ?"), {bier});
    env->db().exec(QStringLiteral("update buchungen set bemerkung = 'BIERFASS' where id = ?"), {bierfass});
    neuFuellen();

    // The prompt goes when the field is entered, and Enter stays there.
    EXPECT_EQ(b->Edit_Such_Kto->text(), QStringLiteral("Konto, Betrag, Datum oder Bemerkung suchen"));
    betreten(b->Edit_Such_Kto);
    EXPECT_TRUE(b->Edit_Such_Kto->text().isEmpty());
    EXPECT_FALSE(EnterAlsTab);

    const struct {
        const char* text;
        int zeile; // -1: the selection stays
    } schritte[] = {
        {"1.234", 1}, {"1234", 1}, {"bier", 2}, {"bier", 3}, {"bier", 2}, {"15.03.2024", 1},
    };
    // The steps build on each other, since the search starts after the selected row. It begins at
    // row 3: "1.234" wraps to 1, "1234" comes round to the same row, "bier" goes to 2, then to 3
    // (BIERFASS, so case and word end do not matter), then wraps to 2. Reordering the table
    // changes the expected rows.
    for (const auto& s : schritte) {
        SCOPED_TRACE(s.text);
        b->Edit_Such_Kto->setText(QString::fromUtf8(s.text));
        // Key 13 is Enter, which starts the search.
        b->Edit_Such_KtoKeyDown(13);
        EXPECT_EQ(g()->selectedRow(), s.zeile);
    }
    // The found booking stands in the fields.
    EXPECT_EQ(b->EditBeleg->text(), QStringLiteral("1000002"));
    // Leaving the field gives Enter back its role as Tab.
    verlassen(b->Edit_Such_Kto);
    EXPECT_TRUE(EnterAlsTab);
}

} // namespace
