// The receipts screen: donors grouped by their address, preselection, the
// single receipt by kind from the club's folder, the collective receipt,
// the layout corrections, restore, export and import, and what the
// program's three layouts print.

#include "SpendenFixture.h"

#include "FremdeSperre.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPreview.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include "LayoutCheck.h"

#include <QFile>
#include <QTest>
#include <functional>
#include <QFileInfo>

namespace {

// Drives the real receipts frame against a seeded database and checks the lists, the layout file
// loaded, the database columns written and the text of the finished PDF. Each test changes rows or
// layout files first, then opens the screen, because opening reads both. From there a choice of
// donor fills the donation list, a donation loads the layout for its kind, and the prepared report
// sits in the shared Frame_Sys_Drucken_1, where geladen() and belegText() read it. Row numbers in
// the tests depend on the donors' sort order: 0 is Anna Müller of the Gartenweg, 1 Anna Müller of
// the Hauptstraße, 2 Hans Schmidt.
class BelegeTest : public SpendenTest {
protected:
    // The base set-up has to run first, since the frame pointer and spende() are used right after
    // it. The preselected donation is a global, so it is emptied here; otherwise an id left by an
    // earlier test would decide which donor is opened.
    void SetUp() override
    {
        SpendenTest::SetUp();
        d = Frame_Spenden_Drucken;
        AusgewaehlteSpendeID.clear();
        // Anna Müller twice (money, then membership fee), Anna Müller of another street, Hans Schmidt with goods.
        a1 = spende({{QStringLiteral("betrag"), 10.0}, {QStringLiteral("datum"), QStringLiteral("2024-02-03")},
                     {QStringLiteral("betrag_in_worten"), QStringLiteral("eins null Komma null null ")}});
        // Differs from the first donation in kind and in the waiver flag. The collective receipt's
        // annex shows both: this row prints "Mitgliedsbeitrag ja", the first one "Geldspende
        // nein".
        a2 = spende({{QStringLiteral("betrag"), 15.5}, {QStringLiteral("datum"), QStringLiteral("2024-05-10")},
                     {QStringLiteral("art"), QStringLiteral("Mitgliedsbeitrag (abzugsfähig)")},
                     {QStringLiteral("aufwandsverzicht_nein_ja"), 1}});
        // Same name, other street: this row proves that the address, not the name alone, separates
        // donors.
        anders = spende({{QStringLiteral("spender_strasse"), QStringLiteral("Gartenweg 2")},
                         {QStringLiteral("datum"), QStringLiteral("2024-04-01")}});
        // The only goods donation of the basic set. Its amount of 250 appears on no other row, so
        // finding "250,00" on someone else's receipt means rows were mixed up.
        sache = spende({{QStringLiteral("art"), QStringLiteral("Sachzuwendung")},
                        {QStringLiteral("spender_nachname"), QStringLiteral("Schmidt")},
                        {QStringLiteral("spender_vorname"), QStringLiteral("Hans")},
                        {QStringLiteral("betrag"), 250.0}, {QStringLiteral("datum"), QStringLiteral("2024-07-07")},
                        {QStringLiteral("nicht_mitgl_beitrag_nein_ja"), QVariant()},
                        {QStringLiteral("sach_bezeichnung"), QStringLiteral("10 Fußbälle")},
                        {QStringLiteral("sach_betriebsv_nein_ja"), 1}, {QStringLiteral("sach_privatv_nein_ja"), 2},
                        {QStringLiteral("sach_keine_angabe_herk_nein_ja"), 1},
                        {QStringLiteral("sach_unterl_liegen_vor_nein_ja"), 2}});
        // Flagged as deleted. No list may show a donor "Weg", and the expected donor list of the
        // first test would have a fourth entry if the flag were ignored.
        spende({{QStringLiteral("geloescht_ja_nein"), 1}, {QStringLiteral("spender_nachname"), QStringLiteral("Weg")}});
    }

    // Also used a second time within a test, after rows or the preselected id have changed, to
    // make the screen read them again.
    void oeffnen() { Form_DataCon->CallSubroutine(1402); }

    // Returns the bare file name, so it does not tell from which folder the layout came; the first
    // test checks the folder separately.
    QString geladen() const { return QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).fileName(); }

    // The text of the receipt shown, as a PDF reader shows it.
    QString belegText()
    {
        // EXPECT_TRUE only records the failure and goes on, and the fatal ASSERT macros cannot be
        // used in a function that returns a value. The explicit check below is what keeps a
        // missing report from being dereferenced.
        const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
        EXPECT_TRUE(p);
        if (!p)
            return QString();
        const QString pdf = env->home() + QStringLiteral("/beleg.pdf");
        ReportExport::toPdf(*p, pdf);
        // simplified() turns line breaks and runs of spaces into one space, so expected sentences
        // can be written in one piece wherever the layout wraps them.
        return pdfText(pdf).simplified();
    }

    // Calls the change handler itself after setting the row. Setting a row that is already current
    // makes Qt emit no change, and the donations and the receipt would then not be loaded anew.
    void spenderWaehlen(int zeile)
    {
        d->LV_Spender->setCurrentRow(zeile);
        d->LV_Spender->OnChange();
    }

    // Borrowed from the global frame, not owned; set again for each test.
    TFrame_Spenden_Drucken* d = nullptr;
    // Ids returned by spende(), used to find the rows again in the list tags and in the database.
    qint64 a1 = 0, a2 = 0, anders = 0, sache = 0;
};

TEST_F(BelegeTest, DonorsAreGroupedByAddressAndTheFirstDonorsNewestDonationIsShown)
{
    oeffnen();
    QStringList spender;
    for (int i = 0; i < d->LV_Spender->count(); ++i)
        spender << d->LV_Spender->item(i)->text() + QStringLiteral(" | ") + TListView::detail(d->LV_Spender->item(i));
    // The number in brackets counts the donations in the group: two for the Hauptstraße, one for
    // the Gartenweg. Equal names are ordered by street.
    EXPECT_EQ(spender, (QStringList{QStringLiteral("(1) Müller, Anna | Gartenweg 2, 12345 Musterstadt"),
                                    QStringLiteral("(2) Müller, Anna | Hauptstraße 1, 12345 Musterstadt"),
                                    QStringLiteral("(1) Schmidt, Hans | Hauptstraße 1, 12345 Musterstadt")}));
    // The grouping key is surname, first name, street, postcode and town with nothing between
    // them, which is why house number 1 and postcode 12345 run together as "112345".
    EXPECT_EQ(spalte(QStringLiteral("spenden"), a1, QStringLiteral("spender_unique")).toString(),
              QStringLiteral("MüllerAnnaHauptstraße 112345Musterstadt"));
    EXPECT_EQ(d->LV_Spender->currentRow(), 0);
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Geldzuwendung.fr3"));
    // absolutePath() has no slash at its end while vereinsordner() has one, so it is added before
    // comparing.
    EXPECT_EQ(QFileInfo(Frame_Sys_Drucken_1->frxReport_Main.fileName()).absolutePath() + u'/', vereinsordner());

    spenderWaehlen(1);
    ASSERT_EQ(d->LV_Spenden->count(), 2);
    EXPECT_EQ(d->LV_Spenden->currentRow(), 0);
    // Newest first: the donation of 10 May stands above the one of 3 February.
    EXPECT_EQ(TMyListView::TagString(d->LV_Spenden->item(0)), QString::number(a2));
    // The list shortens the kind "Mitgliedsbeitrag (abzugsfähig)" and shows 15.5 as "15,5 €",
    // whereas the receipt prints two decimals, "15,50 €".
    EXPECT_EQ(TListView::detail(d->LV_Spenden->item(0)), QStringLiteral("10.05.2024   Betrag: 15,5 € , Mitgliedsbeitrag"));
    EXPECT_TRUE(belegText().contains(QStringLiteral("15,50 €")));
}

TEST_F(BelegeTest, TheDonationSelectedOnTheDonationsScreenIsPreselectedWithItsKindsLayout)
{
    // With an empty id the screen starts on row 0, so landing on row 2 can only come from this id.
    AusgewaehlteSpendeID = QString::number(sache);
    oeffnen();
    EXPECT_EQ(d->LV_Spender->currentRow(), 2);
    EXPECT_EQ(TMyListView::TagString(d->LV_Spenden->currentItem()), QString::number(sache));
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Sachzuwendung.fr3"));

    AusgewaehlteSpendeID = QString::number(a1);
    oeffnen();
    EXPECT_EQ(d->LV_Spender->currentRow(), 1);
    // The older of the two donations, hence the second row. This shows that the donation itself is
    // selected and not just its donor, whose newest donation would be row 0.
    EXPECT_EQ(d->LV_Spenden->currentRow(), 1);
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Geldzuwendung.fr3"));
    // The stored words are printed between two X.
    EXPECT_TRUE(belegText().contains(QStringLiteral("X eins null Komma null null X")));
}

TEST_F(BelegeTest, AnOldLayoutIsCorrectedOnceToPrintStatementTwosPurpose)
{
    // Makes old layouts out of the current ones by letting statement 2 print statement 1's
    // purpose. Every occurrence is replaced, so afterwards the file names the purpose of statement
    // 2 nowhere.
    for (const char* name : {"Spenden_Geldzuwendung.fr3", "Spenden_Sammel.fr3"}) {
        QFile f(vereinsordner() + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray inhalt = f.readAll();
        f.close();
        inhalt.replace("foerdergrund2_text", "foerdergrund1_text");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    }
    // Loads the file from disk on each call, so it shows what was saved and not what the screen
    // holds in memory. The memo named must exist, as the result is used without a check.
    const auto memoText = [&](const char* datei, const char* memo) {
        Report r;
        r.loadFromFile(vereinsordner() + QLatin1String(datei));
        return r.findObject(QLatin1String(memo))->text;
    };
    // Makes sure the ageing above really hit this memo; without it the checks after opening could
    // pass on a file that never was old.
    ASSERT_TRUE(memoText("Spenden_Geldzuwendung.fr3", "Memo23").contains(QLatin1String("foerdergrund1_text")));
    oeffnen();
    EXPECT_TRUE(memoText("Spenden_Geldzuwendung.fr3", "Memo23").contains(QLatin1String("[Spenden.foerdergrund2_text]")));
    EXPECT_FALSE(memoText("Spenden_Geldzuwendung.fr3", "Memo23").contains(QLatin1String("foerdergrund1_text")));
    // Statement 1's memo keeps its own field.
    EXPECT_TRUE(memoText("Spenden_Geldzuwendung.fr3", "Memo21").contains(QLatin1String("foerdergrund1_text")));
    // Nothing left to correct: the file is not written again.
    const QString pfad = vereinsordner() + QStringLiteral("Spenden_Geldzuwendung.fr3");
    // A time long past serves as a marker: any write during the next display would replace it with
    // the present time.
    const QDateTime alt(QDate(2020, 1, 1), QTime(0, 0));
    {
        // Opened for reading and writing without truncating, because the time can only be set on
        // an open file and the content must stay. The block closes the file before the screen
        // reads it again.
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(alt, QFileDevice::FileModificationTime);
    }
    d->SB_Spiegel_UebersichtClick(d->SB_Spiegel_Uebersicht);
    EXPECT_EQ(QFileInfo(pfad).lastModified(), alt);

    // The collective layout is loaded only by this button, so its correction can be checked only
    // after the click. The donor in row 1 has money donations, which the receipt needs.
    spenderWaehlen(1);
    d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
    EXPECT_TRUE(memoText("Spenden_Sammel.fr3", "Memo12").contains(QLatin1String("[Spenden.foerdergrund2_text]")));
}

TEST_F(BelegeTest, TheCollectiveReceiptWritesTotalWordsAndRangeOnTheDonorsMoneyRows)
{
    // A goods donation of the same donor, later than both money donations. If it were counted, the
    // date range would end in December instead of on 10 May.
    const qint64 sacheAnna = spende({{QStringLiteral("art"), QStringLiteral("Sachzuwendung")},
                                     {QStringLiteral("datum"), QStringLiteral("2024-12-01")}});
    oeffnen();
    spenderWaehlen(1);
    meldungenLeeren();
    d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
    // Exactly one message, and only a notice: the receipt is still made, as the columns checked
    // next show.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Hinweis: Bei diesem Spender wurden unter anderem auch "
                                         "Sachzuwendungsbestätigungen eingetragen.\r\rDiese Sachzuwendungen werden in "
                                         "der Sammelbestätigung nicht berücksichtigt.")});
    // Both money rows get the same values: 10.00 + 15.50 = 25.50, the total spelled digit by
    // digit, and the range from the earliest to the latest money donation.
    for (qint64 id : {a1, a2}) {
        EXPECT_DOUBLE_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("sammel_betrag")).toDouble(), 25.5);
        EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("sammel_in_worten")).toString(),
                  QStringLiteral("zwei fünf Komma fünf null "));
        EXPECT_EQ(spalte(QStringLiteral("spenden"), id, QStringLiteral("sammel_datum")).toString(),
                  QStringLiteral("03.02.2024 - 10.05.2024"));
    }
    // Untouched are the donor's own goods row, the namesake at the other address and the other
    // donor.
    for (qint64 id : {sacheAnna, anders, sache})
        EXPECT_TRUE(spalte(QStringLiteral("spenden"), id, QStringLiteral("sammel_betrag")).isNull());
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Sammel.fr3"));
    const QString text = belegText();
    for (const char* erwartet :
         {"Sammelbestätigung über Geldzuwendungen/Mitgliedsbeiträge", "Anna Müller", "25,50 €",
          "X zwei fünf Komma fünf null X", "03.02.2024 - 10.05.2024", "Anlage zur Sammelbestätigung vom 15.06.2024",
          "03.02.2024 Geldspende nein 10,00 €", "10.05.2024 Mitgliedsbeitrag ja 15,50 €", "Gesamtsumme 25,50 €",
          "keine weiteren Bestätigungen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("250,00")));
    // Two pages: the receipt and the annex that lists the single donations.
    EXPECT_EQ(Frame_Sys_Drucken_1->frxReport_Main.prepared()->pageCount(), 2);

    // A single receipt afterwards is found again.
    d->LV_Spenden->setCurrentRow(0);
    // Row 0 is now the goods donation of December, so the layout must change from the collective
    // one to the one for goods.
    d->LV_Spenden->OnChange();
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Sachzuwendung.fr3"));
}

// A donor chosen while another program holds the database is not marked:
// the donor marked is the one whose donations and receipt are shown, and a
// collective receipt made once the lock is gone is that donor's. The same
// choice then shows the chosen donor's donations.
TEST_F(BelegeTest, ADonorRefusedByALockStaysUnmarkedAndTheCollectiveReceiptIsForTheDonorShown)
{
    oeffnen();
    sperrenSofortMelden(env->db());
    // The ids of the donations listed, top to bottom, so that content and order are compared at
    // once.
    const auto spendenListe = [this] {
        QStringList zeilen;
        for (int i = 0; i < d->LV_Spenden->count(); ++i)
            zeilen << TMyListView::TagString(d->LV_Spenden->item(i));
        return zeilen;
    };
    // Hans Schmidt, below Anna Müller of the Hauptstraße.
    const struct {
        const char* weg;
        std::function<void()> waehlen;
    } wege[] = {
        {"click",
         [this] {
             // Real mouse and key events, unlike spenderWaehlen(): the widget moves its own mark
             // first, and this is the state the frame has to take back when the donor cannot be
             // loaded. Both ways lead from row 1 to row 2.
             QTest::mouseClick(d->LV_Spender->viewport(), Qt::LeftButton, Qt::NoModifier,
                               d->LV_Spender->visualItemRect(d->LV_Spender->item(2)).center());
         }},
        {"arrow key", [this] { QTest::keyClick(d->LV_Spender, Qt::Key_Down); }},
    };
    for (const auto& w : wege) {
        SCOPED_TRACE(w.weg);
        // Each pass ends on row 2, so the starting point is set again; the arrow key depends on
        // it.
        spenderWaehlen(1);
        ASSERT_EQ(spendenListe(), (QStringList{QString::number(a2), QString::number(a1)}));
        // Kept to compare identity, not content: the same report object afterwards means that the
        // preview was not given another one.
        const auto beleg = Frame_Sys_Drucken_1->frxPreview_Main->report();
        {
            // The lock is held for this block only. Everything after the closing brace runs with
            // the database free again.
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            meldungenLeeren();
            w.waehlen();
            ASSERT_EQ(env->messages().messagesShown.size(), 1);
            EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
            // Current row and selection are separate in a Qt list, so both are checked; one could
            // go back while the other stays on the refused donor.
            EXPECT_EQ(d->LV_Spender->currentRow(), 1);
            EXPECT_EQ(d->LV_Spender->selectedItems(), QList<QListWidgetItem*>{d->LV_Spender->item(1)});
            EXPECT_EQ(spendenListe(), (QStringList{QString::number(a2), QString::number(a1)}));
            EXPECT_EQ(Frame_Sys_Drucken_1->frxPreview_Main->report(), beleg);
        }
        meldungenLeeren();
        d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
        // No notice here, unlike in the test before, since this donor has no goods donation in
        // this test.
        EXPECT_EQ(env->messages().texts, QStringList{});
        EXPECT_EQ(geladen(), QStringLiteral("Spenden_Sammel.fr3"));
        const QString text = belegText();
        EXPECT_TRUE(text.contains(QStringLiteral("Anna Müller"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Gesamtsumme 25,50 €"))) << text.toStdString();
        EXPECT_EQ(spendenListe(), (QStringList{QString::number(a2), QString::number(a1)}));

        w.waehlen();
        EXPECT_EQ(d->LV_Spender->currentRow(), 2);
        EXPECT_EQ(spendenListe(), QStringList{QString::number(sache)});
        EXPECT_EQ(geladen(), QStringLiteral("Spenden_Sachzuwendung.fr3"));
    }
}

TEST_F(BelegeTest, TheCollectiveReceiptSaysWhyItCannotBeMade)
{
    oeffnen();
    // Two messages follow: first the notice about goods donations, then the refusal, which is the
    // one at index 1.
    spenderWaehlen(2); // goods only
    meldungenLeeren();
    d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
    ASSERT_EQ(env->messages().texts.size(), 2);
    EXPECT_EQ(env->messages().texts[1],
              QStringLiteral("Es wurden keine Geldzuwendungen zu dem ausgewählten Spender gefunden."));
    EXPECT_TRUE(spalte(QStringLiteral("spenden"), sache, QStringLiteral("sammel_betrag")).isNull());

    // An empty table is a case of its own with its own message. The screen is opened again so that
    // the lists no longer show the deleted rows.
    env->db().exec(QStringLiteral("delete from spenden"));
    oeffnen();
    EXPECT_EQ(d->LV_Spender->count(), 0);
    EXPECT_EQ(d->LV_Spenden->count(), 0);
    meldungenLeeren();
    d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
    EXPECT_EQ(env->messages().texts, QStringList{QStringLiteral("Es wurden noch keine Spenden erfasst.")});
}

TEST_F(BelegeTest, EachLayoutPrintsDonorAmountWordsAndTheStatementOfTheDonation)
{
    // Flag 2 for the first statement and 1 for the second select statement 2, so its tax office,
    // number, date and purpose must be printed. The surname sorts after Schmidt, which makes this
    // donor row 3.
    spende({{QStringLiteral("betrag"), 1234.5}, {QStringLiteral("datum"), QStringLiteral("2024-08-01")},
            {QStringLiteral("spender_nachname"), QStringLiteral("Zeller")},
            {QStringLiteral("spender_organisation"), QStringLiteral("Zeller GmbH")},
            {QStringLiteral("betrag_in_worten"), QStringLiteral("eins zwei drei vier Komma fünf null ")},
            {QStringLiteral("foerdergrund1_nein_ja"), 2}, {QStringLiteral("foerdergrund2_nein_ja"), 1},
            {QStringLiteral("foerdergrund1_text"), QVariant()}, {QStringLiteral("foerdergrund2_text"), QStringLiteral("der Kultur")},
            {QStringLiteral("foerdergrund2_finanzamt"), QStringLiteral("Nordstadt")},
            {QStringLiteral("foerdergrund2_steuernummer"), QStringLiteral("99/999/99999")},
            {QStringLiteral("foerdergrund2_datum"), QStringLiteral("2022-02-02")},
            {QStringLiteral("aufwandsverzicht_nein_ja"), 1}});
    oeffnen();
    spenderWaehlen(3); // Zeller GmbH
    ASSERT_EQ(geladen(), QStringLiteral("Spenden_Geldzuwendung.fr3"));
    QString text = belegText();
    // Among these, 1234.5 must appear as "1.234,50 €" with a thousands separator, and the
    // organisation as well as the person behind it must be named.
    for (const char* erwartet :
         {"Bestätigung über Geldzuwendungen/Mitgliedsbeitrag", "TSV Musterstadt 1920 e.V.", "Zeller GmbH",
          "Anna Zeller", "1.234,50 €", "X eins zwei drei vier Komma fünf null X", "01.08.2024",
          "Die Einhaltung der satzungsmäßigen Voraussetzungen nach den §§ 51, 59, 60 und 61 AO wurde vom Finanzamt "
          "Nordstadt, StNr. 99/999/99999, mit Bescheid vom 02.02.2022 nach § 60a AO gesondert festgestellt. Wir "
          "fördern nach unserer Satzung der Kultur.",
          "Es wird bestätigt, dass die Zuwendung nur zur Förderung des Jugendsports verwendet wird.",
          "dessen Abzug nach § 10b Abs. 1 des Einkommensteuergesetzes ausgeschlossen ist", "Musterstadt, den 15.06.2024",
          "Erika Vorsitz", "haftet für die entgangene Steuer"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    // The two statements exclude each other: the wording of the first may not appear beside the
    // second. The same is checked the other way round for the next donor.
    EXPECT_FALSE(text.contains(QStringLiteral("Freistellungsbescheid bzw.")));

    // Back to a donation with the fixture's own statement data, which prints statement 1.
    spenderWaehlen(1);
    text = belegText();
    EXPECT_TRUE(text.contains(QStringLiteral("Wir sind wegen Förderung des Sports nach dem Freistellungsbescheid bzw. "
                                             "nach der Anlage zum Körperschaftsteuerbescheid des Finanzamtes "
                                             "Musterstadt, StNr. 12/345/67890, vom 10.05.2023 für den letzten "
                                             "Veranlagungszeitraum 2021")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("§ 60a AO gesondert")));

    spenderWaehlen(2);
    ASSERT_EQ(geladen(), QStringLiteral("Spenden_Sachzuwendung.fr3"));
    text = belegText();
    for (const char* erwartet : {"Bestätigung über Sachzuwendungen", "Hans Schmidt", "250,00 €", "10 Fußbälle",
                                 "aus dem Privatvermögen", "Geeignete Unterlagen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << text.toStdString();
    // The waiver of reimbursement concerns money only, so the goods layout must not mention it.
    EXPECT_FALSE(text.contains(QStringLiteral("Verzicht auf Erstattung")));
}

TEST_F(BelegeTest, TheStandardLayoutExportAndImportReplaceOnlyTheLoadedClubCopyAndOnlyWithATemplate)
{
    oeffnen();
    const QString kopie = vereinsordner() + QStringLiteral("Spenden_Geldzuwendung.fr3");
    const QString sammel = vereinsordner() + QStringLiteral("Spenden_Sammel.fr3");
    const auto inhalt = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Taken before the copies are overwritten; the restore has to bring back exactly these bytes.
    const QByteArray original = inhalt(kopie);
    const QByteArray eigenes = "<report version=\"1\" name=\"Eigen\"><page/></report>";
    // Overwritten after the screen was opened, so the export further down can deliver these bytes
    // only by reading the file, not from the report already loaded. The collective layout is
    // changed too, to show later that the restore leaves it alone.
    for (const QString& p : {kopie, sammel}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(eigenes);
    }

    // Export: the loaded copy under the chosen name.
    env->dialogs().answers.push_back(env->home() + QStringLiteral("/Mein_Formular"));
    d->SB_ExportClick(d->SB_Export);
    EXPECT_EQ(env->dialogs().proposals.last(), env->dataFolder() + QStringLiteral("Export_Spendenformular.fr3"));
    EXPECT_EQ(env->dialogs().filters.last(), QStringLiteral("KVR Berichte (*.fr3)"));
    EXPECT_EQ(inhalt(env->home() + QStringLiteral("/Mein_Formular.fr3")), eigenes);
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Das Formular wurde exportiert.\r\rSpeicherort:\r") + env->home()
                  + QStringLiteral("/Mein_Formular.fr3"));

    // Restore: No changes nothing, Yes puts the original back for the loaded layout only.
    env->messages().answers = {QMessageBox::No};
    d->SB_Standard_LayoutClick(d->SB_Standard_Layout);
    // No is the default button, so pressing Enter does not discard the club's own layout.
    EXPECT_EQ(env->messages().questions.back().defaultButton, QMessageBox::No);
    EXPECT_EQ(inhalt(kopie), eigenes);
    env->messages().answers = {QMessageBox::Yes};
    d->SB_Standard_LayoutClick(d->SB_Standard_Layout);
    EXPECT_EQ(inhalt(kopie), original);
    EXPECT_EQ(inhalt(sammel), eigenes);

    // Import: a file with a script is refused and the copy stays; a template replaces it.
    meldungenLeeren();
    const QString boese = env->home() + QStringLiteral("/boese.fr3");
    {
        QFile f(boese);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Well-formed and with a page like a usable template, so the script element is the one
        // thing it can be refused for.
        f.write("<report version=\"1\"><script>rm -rf</script><page/></report>");
    }
    env->dialogs().answers.push_back(boese);
    d->SB_importClick(d->SB_import);
    EXPECT_EQ(env->dialogs().proposals.last(), env->home()) << "where the last layout was exported to";
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].contains(QStringLiteral("boese.fr3")));
    EXPECT_TRUE(env->messages().texts[0].endsWith(QStringLiteral("Das Layout Ihres Vereins bleibt unverändert.")));
    EXPECT_EQ(inhalt(kopie), original);

    // Takes the file exported above back in, which closes the circle: the restored original gives
    // way to the club's own layout.
    env->dialogs().answers.push_back(env->home() + QStringLiteral("/Mein_Formular.fr3"));
    d->SB_importClick(d->SB_import);
    EXPECT_EQ(inhalt(kopie), eigenes);
    EXPECT_EQ(geladen(), QStringLiteral("Spenden_Geldzuwendung.fr3"));
    // Still just the three layouts: neither the restore nor the refused or the successful import
    // leaves a further file in the club's folder.
    EXPECT_EQ(QDir(vereinsordner()).entryList(QDir::Files).size(), 3);
}

TEST_F(BelegeTest, NothingOnAReceiptIsPrintedOverAnythingElseWithALongDonorAddress)
{
    // A donor whose address fills the annex's line twice over, a club and an
    // organisation whose names need two lines in their boxes.
    const QVariantMap lang = {
        {QStringLiteral("aussteller_organisation"),
         QStringLiteral("Turn- und Sportverein Musterstadt-Nordheim von 1920 e.V. – Abteilungen Fußball, Tennis, "
                        "Turnen, Leichtathletik und Jugend")},
        {QStringLiteral("spender_nachname"), QStringLiteral("von Hohenberg-Schönfeld")},
        {QStringLiteral("spender_vorname"), QStringLiteral("Maximilian-Alexander")},
        {QStringLiteral("spender_strasse"), QStringLiteral("Am Oberen Mühlenweg zwischen Kirchplatz und Bahnhof 123a")},
        {QStringLiteral("spender_plz"), QStringLiteral("79999")},
        {QStringLiteral("spender_ort"), QStringLiteral("Musterstadt-Nordheim im Schwarzwald")},
    };
    // Adds the long values to the row's own. For a key present in both, the long value wins; the
    // map is taken by value, so the caller's stays as it is.
    const auto mit = [&lang](QVariantMap w) {
        for (auto it = lang.begin(); it != lang.end(); ++it)
            w.insert(it.key(), it.value());
        return w;
    };
    const QString verein = QStringLiteral("Förderverein der Freunde, Gönner und ehemaligen Mitglieder des Turn- und "
                                          "Sportvereins Musterstadt-Nordheim von 1920 e.V.");
    // The club's copies are of a version whose boxes did not grow yet.
    const QStringList layouts = {QStringLiteral("Spenden_Geldzuwendung.fr3"), QStringLiteral("Spenden_Sachzuwendung.fr3"),
                                 QStringLiteral("Spenden_Sammel.fr3")};
    const auto kopie = [&](const QString& name) {
        QFile f(vereinsordner() + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const QString& name : layouts) {
        QByteArray alt = kopie(name);
        // Checks that there is something to remove. Were the attribute missing from the start, the
        // copies would not be aged and the last check would prove nothing.
        ASSERT_TRUE(alt.contains(" grow=\"true\""));
        alt.replace(" grow=\"true\"", "");
        QFile f(vereinsordner() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(alt);
    }
    // Two donations of one person give the annex two lines. The two with an organisation form a
    // donor of their own, one money and one goods donation, so that all three layouts are printed
    // with long texts.
    spende(mit({{QStringLiteral("datum"), QStringLiteral("2024-08-01")}}));
    spende(mit({{QStringLiteral("datum"), QStringLiteral("2024-09-01")}}));
    spende(mit({{QStringLiteral("datum"), QStringLiteral("2024-08-02")}, {QStringLiteral("spender_organisation"), verein}}));
    spende(mit({{QStringLiteral("datum"), QStringLiteral("2024-08-03")}, {QStringLiteral("spender_organisation"), verein},
                {QStringLiteral("art"), QStringLiteral("Sachzuwendung")},
                {QStringLiteral("sach_bezeichnung"), QStringLiteral("10 Fußbälle")}}));
    oeffnen();
    // The donor's key begins with the organisation, else with the surname.
    const auto zeileVon = [&](const QString& anfang) {
        for (int i = 0; i < d->LV_Spender->count(); ++i)
            if (TMyListView::TagString(d->LV_Spender->item(i)).startsWith(anfang))
                return i;
        return -1;
    };
    for (const QString& anfang : {QStringLiteral("von Hohenberg"), verein}) {
        const bool organisation = anfang == verein;
        SCOPED_TRACE(organisation ? "an organisation" : "a person");
        const int zeile = zeileVon(anfang);
        ASSERT_GE(zeile, 0);
        spenderWaehlen(zeile);
        // Selects each donation and has its receipt built by the button, so both single layouts
        // are measured in the organisation's pass.
        for (int i = 0; i < d->LV_Spenden->count(); ++i) {
            d->LV_Spenden->setCurrentRow(i);
            d->SB_Spiegel_UebersichtClick(d->SB_Spiegel_Uebersicht);
            SCOPED_TRACE(geladen().toStdString());
            const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
            ASSERT_TRUE(p);
            // Returns one line for each fault found in the prepared pages; an empty list is a
            // pass, and the lines are shown when it fails.
            const QStringList fehler = reportFaults(*p);
            EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        }
        d->SB_SammelbestaetigungClick(d->SB_Sammelbestaetigung);
        SCOPED_TRACE(geladen().toStdString());
        const auto p = Frame_Sys_Drucken_1->frxReport_Main.prepared();
        ASSERT_TRUE(p);
        const QStringList fehler = reportFaults(*p);
        EXPECT_TRUE(fehler.isEmpty()) << fehler.join(u'\n').toStdString();
        // A help for looking at the result by eye: with the variable set, each pass writes its
        // collective receipt to a PDF with that prefix. It has no influence on the checks.
        if (qEnvironmentVariableIsSet("KVR_BELEG_PDF"))
            ReportExport::toPdf(*p, qEnvironmentVariable("KVR_BELEG_PDF") + (organisation ? "_org.pdf" : "_person.pdf"));
    }
    // Corrected in the club's folder, for good.
    for (const QString& name : layouts) {
        // Read anew from disk, so the growing box must have been saved and not only set in the
        // report being shown.
        Report r;
        r.loadFromFile(vereinsordner() + name);
        const ReportObject* o = r.findObject(QStringLiteral("Memo_Zuwendender"));
        ASSERT_TRUE(o);
        EXPECT_TRUE(o->grow) << name.toStdString();
    }
}

} // namespace
