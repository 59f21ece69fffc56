// The archive's list: the six restrictions, the search, the sort order, the
// remembered row and the booking data of each row.

#include "DokuFixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "documents/Unit_Doku_Master.h"

namespace {

// Fills the data file with bookings and documents, then drives the archive frame through its click
// and key handlers and reads the outcome back from its grid and buttons. Several documents sit on
// an edge of a restriction: one is deleted, one has no assignment, one is temporary, and two lie
// half a minute apart at the end of the year. Each test shows a booking and calls Init before
// anything else, because Init builds the list that later clicks refill. List checks compare a
// single string of document numbers, so content and order are tested together.
class ArchivTest : public DokuTest {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        const qint64 buero = konto(4100, QStringLiteral("Bürobedarf"));
        const qint64 beitraege = konto(2100, QStringLiteral("Mitgliedsbeiträge"));
        const qint64 bank = konto(1200, QStringLiteral("Girokonto"), true);
        b1 = buchung(1, QStringLiteral("2024-03-15"), -12.5, buero);
        b2 = buchung(2, QStringLiteral("2024-04-01"), 1234.5, beitraege);
        // A transfer: the booking and its mirror point at each other.
        b3 = buchung(3, QStringLiteral("2024-05-02"), -200, bank, Form_DataCon->GetBuchungenID(4));
        // The row of b4 is written after b3, which already holds its id: GetBuchungenID(4) yields
        // the id for number 4 before that booking exists.
        b4 = buchung(4, QStringLiteral("2024-05-02"), 200, AktFinanzkontoID, b3);
        const QString p = QString::number(periode);
        dokument(1, "I", QString::number(b1), "Eingangsrechnung", "Brötchen", "Bäcker Meier", "2024-01-01", "k.pdf");
        // Documents 2 and 5 are 30 seconds apart on 31 December: 23:59:00 still falls inside the
        // date restriction, 23:59:30 no longer does.
        dokument(2, "U", QString::number(b2), "Beitragsrechnung", "100% Beitrag", "Verein", "2024-12-31 23:59:00", "a.pdf");
        dokument(3, "I", QString::number(b4), "Kontoauszug", "Umbuchung", "", "2024-05-02 10:00:00", "m.pdf");
        dokument(4, "U", p + QStringLiteral("KEINEZUORDNUNG"), "Sonstige", "Beitrag_2024", "", "2024-06-01", "z.pdf");
        // The time inside this temporary id is 09:00:00, while the entry opened in the first test
        // gets an id with 09:05:00. The document is therefore listed for being temporary, not for
        // having an equal id.
        dokument(5, "T", p + QStringLiteral("-2024-06-15 09:00:00.000"), "Spende", "offen", "", "2024-12-31 23:59:30",
                 "b.pdf");
        // Shares booking b1 with document 1 but carries the flag D, so a list that ignored the
        // flag would show 6 beside 1.
        dokument(6, "D", QString::number(b1), "Eingangsrechnung", "gelöscht", "", "2024-02-01", "d.pdf");
    }

    // Uses zaehler as both id and document number and the one name for both file name columns.
    // Inserting directly gives each test control over flags and creation times that a real capture
    // would set itself.
    void dokument(int zaehler, const char* flag, const QString& modul, const char* belegart, const char* beschreibung,
                  const char* partner, const char* erstellt, const char* name)
    {
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, version, "
                                      "dateiname, dateiname_server, modul_id, belegart, beschreibung1, "
                                      "geschaeftspartner, erstell_datum) values (?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?)"),
                       {zaehler, QString::fromUtf8(flag), periode, zaehler, QString::fromUtf8(name),
                        QString::fromUtf8(name), modul, QString::fromUtf8(belegart), QString::fromUtf8(beschreibung),
                        QString::fromUtf8(partner), QString::fromUtf8(erstellt)});
    }

    // The numbers of the listed documents, in list order.
    QString liste()
    {
        QStringList z;
        const TStringGrid* g = Frame_Doku_Master->StringGrid_Dokumente;
        for (int r = 0; r < g->rowCount(); ++r)
            z << g->cells(1, r);
        return z.join(u' ');
    }

    // Enters the field before setting the text because entering clears the placeholder; the search
    // itself runs on key code 13, not while text is set.
    void suchen(const QString& text)
    {
        TFrame_Doku_Master* d = Frame_Doku_Master;
        d->Edit_Such_BemEnter();
        d->Edit_Such_Bem->setText(text);
        d->Edit_Such_BemKeyDown(13);
    }

    qint64 b1 = 0, b2 = 0, b3 = 0, b4 = 0;
};

TEST_F(ArchivTest, TheSixRestrictionsChooseTheirDocuments)
{
    TFrame_Doku_Master* d = Frame_Doku_Master;
    buchungZeigen(b1);
    d->Init(-1, 1);
    EXPECT_EQ(liste(), QStringLiteral("1"));
    EXPECT_EQ(d->StringGrid_Dokumente->cells(6, 0), QStringLiteral("15.03.2024"));
    EXPECT_EQ(d->StringGrid_Dokumente->cells(7, 0), QStringLiteral("-12,50"));
    EXPECT_EQ(d->StringGrid_Dokumente->cells(8, 0), QStringLiteral("Bäcker Meier"));
    // A transfer shows the documents of both its rows.
    buchungZeigen(b3);
    // Document 3 hangs on b4, although b3 is the booking shown. The amount follows the document's
    // own row: +200,00 from b4, not the -200 of b3.
    d->Init(-1, 1);
    EXPECT_EQ(liste(), QStringLiteral("3"));
    EXPECT_EQ(d->StringGrid_Dokumente->cells(7, 0), QStringLiteral("+200,00"));
    // While a new booking is entered: every document with a temporary id.
    neueBuchungErfassen();
    d->Init(-1, 1);
    EXPECT_EQ(liste(), QStringLiteral("5"));
    EXPECT_TRUE(d->m_sModulID.startsWith(QStringLiteral("%1-2024-06-15 09:05:00.").arg(periode)));

    buchungZeigen(b1);
    d->Init(-1, 1);
    // From 01.01. to 31.12.: the last minute counts up to 23:59:00.
    d->RadioButtonDatumClick();
    EXPECT_EQ(liste(), QStringLiteral("4 3 2 1"));
    // Changing the text is enough: the box selects its own radio button and refills the list
    // without a click.
    d->ComboBoxBelegart->setCurrentText(QStringLiteral("Beitragsrechnung"));
    EXPECT_TRUE(d->RadioButtonBelegart->isChecked());
    EXPECT_EQ(liste(), QStringLiteral("2"));
    // The choices are the accounts 2100 and 4100, ordered by number although 4100 was created
    // first. Index 1 is thus 4100, the account of b1, which leads to document 1.
    EXPECT_EQ(d->ComboBoxSachkonto->count(), 2);
    EXPECT_EQ(d->ComboBoxSachkonto->itemText(0), QStringLiteral("2100 Mitgliedsbeiträge"));
    d->ComboBoxSachkonto->setCurrentIndex(1);
    d->RadioButtonSachkontoClick();
    EXPECT_EQ(liste(), QStringLiteral("1"));
    EXPECT_FALSE(d->CornerButtonWiederZuordnen->isEnabled());
    // Document 4 is found by the KEINEZUORDNUNG ending of its booking id. Assigning again is
    // enabled here and was disabled under the account restriction.
    d->RadioButtonOhneZuordnungClick();
    EXPECT_EQ(liste(), QStringLiteral("4"));
    EXPECT_TRUE(d->CornerButtonWiederZuordnen->isEnabled());
    d->RadioButtonOhneEinschraenkungClick();
    EXPECT_EQ(liste(), QStringLiteral("5 4 3 2 1"));
    // The remembered account survives a refill.
    d->RadioButtonSachkontoClick();
    EXPECT_EQ(d->ComboBoxSachkonto->currentIndex(), 1);
}

TEST_F(ArchivTest, TheSearchLooksEverywhereAndTakesItsCharactersLiterally)
{
    TFrame_Doku_Master* d = Frame_Doku_Master;
    buchungZeigen(b1);
    d->Init(-1, 1);
    // The match ignores case and reaches the partner column: "meier" finds "Bäcker Meier".
    // Searching also lifts the restriction to one booking that Init had set.
    suchen(QStringLiteral("meier"));
    EXPECT_TRUE(d->RadioButtonOhneEinschraenkung->isChecked());
    EXPECT_EQ(liste(), QStringLiteral("1"));
    // As a wildcard, % would match all five listed documents; taken literally it matches "100%
    // Beitrag" alone. The underscore works the same way with "Beitrag_2024".
    suchen(QStringLiteral("%"));
    EXPECT_EQ(liste(), QStringLiteral("2"));
    suchen(QStringLiteral("_"));
    EXPECT_EQ(liste(), QStringLiteral("4"));
    // Were this text spliced into the statement, its condition would be true for each row; bound
    // as a value it matches none.
    suchen(QStringLiteral("x' or '1'='1"));
    EXPECT_EQ(liste(), QString());
    suchen(QStringLiteral("beitrag"));
    EXPECT_EQ(liste(), QStringLiteral("4 2"));
    // A restriction puts the placeholder back and searches no more.
    d->RadioButtonBelegartClick();
    EXPECT_EQ(d->Edit_Such_Bem->text(), TFrame_Doku_Master::SuchPlatzhalter);
    d->Edit_Such_BemEnter();
    EXPECT_TRUE(d->Edit_Such_Bem->text().isEmpty());
    d->Edit_Such_BemExit();
    EXPECT_EQ(d->Edit_Such_Bem->text(), TFrame_Doku_Master::SuchPlatzhalter);
}

TEST_F(ArchivTest, HeaderClicksSortAndTheClickedRowIsKept)
{
    TFrame_Doku_Master* d = Frame_Doku_Master;
    buchungZeigen(b1);
    d->Init(-1, 1);
    d->RadioButtonOhneEinschraenkungClick();
    // Looks a column up by its header title, so the sort clicks do not depend on column positions;
    // -1 means no such title.
    const auto spalte = [&](const QString& titel) {
        for (int c = 0; c < d->StringGrid_Dokumente->columnCount(); ++c)
            if (d->StringGrid_Dokumente->horizontalHeaderItem(c)->text() == titel)
                return c;
        return -1;
    };
    const auto arten = [&] {
        QStringList a;
        for (int r = 0; r < d->StringGrid_Dokumente->rowCount(); ++r)
            a << d->StringGrid_Dokumente->cells(5, r).left(5);
        return a.join(u' ');
    };
    // The first click sorts descending and a second one on the same column turns the order round.
    d->StringGrid_DokumenteHeaderClick(spalte(QStringLiteral("Belegart")));
    EXPECT_EQ(arten(), QStringLiteral("Spend Sonst Konto Einga Beitr"));
    d->StringGrid_DokumenteHeaderClick(spalte(QStringLiteral("Belegart")));
    EXPECT_EQ(arten(), QStringLiteral("Beitr Einga Konto Sonst Spend"));
    // Descending file names run z, m, k, b, a, which are documents 4, 3, 1, 5, 2.
    d->StringGrid_DokumenteHeaderClick(spalte(QStringLiteral("Dateiname")));
    EXPECT_EQ(d->m_sSortColumn, QStringLiteral("dateiname"));
    EXPECT_EQ(liste(), QStringLiteral("4 3 1 5 2"));
    // A column without sort key changes nothing.
    d->StringGrid_DokumenteHeaderClick(9);
    EXPECT_EQ(d->m_sSortColumn, QStringLiteral("dateiname"));

    // Row 4 is the last of five. A refill under the same restriction keeps it, while the single
    // row of the next restriction forces the selection back to row 0.
    d->StringGrid_DokumenteCellClick(4);
    d->StringGrid_Dokumente_Fuellen(QString(), true);
    EXPECT_EQ(d->StringGrid_Dokumente->selectedRow(), 4);
    d->RadioButtonOhneZuordnungClick();
    EXPECT_EQ(d->StringGrid_Dokumente->selectedRow(), 0);
}

TEST_F(ArchivTest, ClosingReturnsToTheBookingScreenAndReadOnlyUsersOnlyLook)
{
    TFrame_Doku_Master* d = Frame_Doku_Master;
    buchungZeigen(b1);
    d->Init(-1, 1);
    // No store yet: the server button offers the configuration.
    EXPECT_EQ(d->CornerButtonServerKonfig->text(), QStringLiteral("Server konfigurieren"));
    EXPECT_FALSE(d->CornerButtonAnzeigen->isEnabled());
    // The order matters: the keys are written to the data file, read into the settings, and then
    // EnableControls derives the button states from them.
    schluesselSchreiben(periode, QStringLiteral("https://127.0.0.1:9"), QStringLiteral("/b/"), QStringLiteral("k"),
                        QStringLiteral("p"), 443, 1);
    d->EinstellungenEinlesen();
    d->EnableControls();
    EXPECT_EQ(d->CornerButtonServerKonfig->text(), QStringLiteral("Systemfunktionen"));
    EXPECT_TRUE(d->CornerButtonAnzeigen->isEnabled());
    NurLesen = 1;
    d->EnableControls();
    EXPECT_FALSE(d->CornerButtonNeuerBeleg->isEnabled());
    EXPECT_FALSE(d->ButtonMarkierteSpeichernLoeschen->isEnabled());
    EXPECT_TRUE(d->CornerButtonAnzeigen->isEnabled());
    NurLesen = 2;

    RechteckSignalSenden(d->RectangleDialog, 0.5);
    EXPECT_EQ(overlayPanel(), d->RectangleDialog);
    // Selects a row other than the remembered one, so that ending on row 1 proves ButtonOKClick
    // restored it.
    Frame_Buch_Master->StringGrid_Buchungen2->selectRow(0);
    d->m_StringGrid_Buchungen2_Selected = 1;
    d->ButtonOKClick();
    EXPECT_EQ(overlayPanel(), nullptr);
    EXPECT_EQ(Frame_Buch_Master->StringGrid_Buchungen2->selectedRow(), 1);
}

} // namespace
