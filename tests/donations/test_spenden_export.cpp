// The three CSV exports: their exact bytes for a small fixture.

#include "SpendenFixture.h"

#include "data/Unit_DataCon.h"
#include "donations/Unit_Spenden_Drucken.h"

#include <QFile>

namespace {

// Runs the three CSV exports and compares each written file as a whole, so header, separators,
// number format and row order all count. SetUp stores a few donations and donors that differ where
// an export groups, sorts or filters. exportieren queues the file name for the save dialog, calls
// the handler, checks what was proposed and reported, and returns the file's bytes. The cancelled
// dialog goes round this helper, because the helper expects a file and its messages.
class ExportTest : public SpendenTest {
protected:
    void SetUp() override
    {
        SpendenTest::SetUp();
        d = Frame_Spenden_Drucken;
        // The three live donations go in as May, February, March, so the date order of the single
        // donations export cannot come from the order of entry.
        spende({{QStringLiteral("betrag"), 10.0}, {QStringLiteral("datum"), QStringLiteral("2024-05-10")},
                {QStringLiteral("betrag_in_worten"), QStringLiteral("eins null Komma null null ")}});
        spende({{QStringLiteral("betrag"), 15.5}, {QStringLiteral("datum"), QStringLiteral("2024-02-03")},
                {QStringLiteral("aufwandsverzicht_nein_ja"), 1},
                {QStringLiteral("betrag_in_worten"), QStringLiteral("eins fünf Komma fünf null ")}});
        // Another organisation and postcode for the same person, so the totals list this donation
        // on a line of its own.
        spende({{QStringLiteral("betrag"), 1250.0}, {QStringLiteral("datum"), QStringLiteral("2024-03-01")},
                {QStringLiteral("art"), QStringLiteral("Sachzuwendung")},
                {QStringLiteral("spender_organisation"), QStringLiteral("Verein \"Nord\"")},
                {QStringLiteral("spender_plz"), QStringLiteral("54321")},
                {QStringLiteral("Bestaetigung_text"), QStringLiteral("der Kultur; und Kunst")}});
        // A deleted donation and the replaced row of a changed one are not exported.
        spende({{QStringLiteral("betrag"), 999.0}, {QStringLiteral("geloescht_ja_nein"), 1}});
        spender(QStringLiteral("Müller"), QStringLiteral("Anna"));
        spender(QStringLiteral("Schmidt"), QStringLiteral("Hans"), QStringLiteral("Bäckerei \"Brot\""));
        env->db().exec(QStringLiteral("update spender set email = 'h@example.org', mobil = '0170' where nachname = 'Schmidt'"));
        Form_DataCon->CallSubroutine(1402);
        // Messages from loading would spoil the count of exactly two in exportieren.
        meldungenLeeren();
    }

    // Takes the handler as a member pointer, since the three exports differ only in handler, file
    // name and contents.
    QByteArray exportieren(void (TFrame_Spenden_Drucken::*handler)(QObject*), const QString& name)
    {
        const QString pfad = env->home() + u'/' + name;
        // Queued before the call, because the dialog asks for its answer while the handler runs.
        env->dialogs().answers.push_back(pfad);
        (d->*handler)(nullptr);
        // The proposal lies in the data folder but the answer in the home folder, so the file is
        // found only if the export follows the answer.
        EXPECT_EQ(env->dialogs().proposals.last(), env->dataFolder() + name);
        EXPECT_EQ(env->dialogs().filters.last(), QStringLiteral("CSV Datei (*.csv)"));
        // First the notice about the function, then the place where the file was saved.
        EXPECT_EQ(env->messages().texts.size(), 2);
        EXPECT_EQ(env->messages().texts.value(1),
                  QStringLiteral("Die CSV Datei wurde erstellt.\r\rSpeicherort:\r") + pfad);
        EXPECT_TRUE(env->messages().texts.value(0).startsWith(QStringLiteral(
            "Diese Funktion erstellt eine CSV Datei, die Sie in Excel oder einem anderen Tabellenkalkulationsprogramm "
            "öffnen können.\r\rSofern die Daten")));
        meldungenLeeren();
        QFile f(pfad);
        // A missing file yields a marker text that matches no expected content, so the comparison
        // itself reports it.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<keine Datei>");
    }

    TFrame_Spenden_Drucken* d = nullptr;
};

TEST_F(ExportTest, TotalsPerDonor)
{
    // The first line adds 10 and 15,5 to 25,5 for two donations. The deleted 999 is left out, and
    // amounts are written without trailing zeros.
    EXPECT_EQ(exportieren(&TFrame_Spenden_Drucken::SB_Exp_Alle_SpenderClick, QStringLiteral("Spenderliste.csv")),
              QByteArray("\"Organisation\";\"Nachname\";\"Vorname\";\"Strasse\";\"PLZ\";\"Ort\";\"Anzahl der Spenden\";"
                         "\"Gesamtbetrag der Spenden\"\n"
                         "\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"12345\";\"Musterstadt\";\"2\";\"25,5\"\n"
                         "\"Verein \"Nord\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"54321\";\"Musterstadt\";\"1\";"
                         "\"1250\"\n"));
}

TEST_F(ExportTest, TheDonorRegister)
{
    // Comes from the donor table: Schmidt is listed although no donation names him. Empty fields
    // keep their place in the line.
    EXPECT_EQ(exportieren(&TFrame_Spenden_Drucken::SB_Exp_Alle_NamenClick, QStringLiteral("Spendernamenliste.csv")),
              QByteArray("\"Organisation\";\"Nachname\";\"Vorname\";\"Strasse\";\"PLZ\";\"Ort\";\"Email\";\"Telefon\";"
                         "\"Mobiltelefon\"\n"
                         "\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"12345\";\"Musterstadt\";\"\";\"\";\"\"\n"
                         "\"Bäckerei \"Brot\"\";\"Schmidt\";\"Hans\";\"Hauptstraße 1\";\"12345\";\"Musterstadt\";"
                         "\"h@example.org\";\"\";\"0170\"\n"));
}

TEST_F(ExportTest, EveryDonationOfThePeriod)
{
    // The column kein Aufwandsverzicht turns the flag round: the donation stored with 1 reads
    // nein, the others ja. The words are copied from the row and not worked out, so 1250 stands
    // beside the fixture's default words.
    EXPECT_EQ(exportieren(&TFrame_Spenden_Drucken::SB_Exp_Alle_SpendenClick, QStringLiteral("Einzelspenden.csv")),
              QByteArray("\"Organisation\";\"Nachname\";\"Vorname\";\"Strasse\";\"PLZ\";\"Ort\";\"Betrag\";"
                         "\"Betrag in Worten\";\"Datum\";\"Spendenart\";\"kein Aufwandsverzicht\";"
                         "\"Bestätigungstext\"\n"
                         "\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"12345\";\"Musterstadt\";\"15,5\";"
                         "\"eins fünf Komma fünf null \";\"03.02.2024\";\"Geldzuwendung\";\"nein\";\"des Jugendsports\"\n"
                         "\"Verein \"Nord\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"54321\";\"Musterstadt\";\"1250\";"
                         "\"eins null null Komma null null \";\"01.03.2024\";\"Sachzuwendung\";\"ja\";"
                         "\"der Kultur; und Kunst\"\n"
                         "\"\";\"Müller\";\"Anna\";\"Hauptstraße 1\";\"12345\";\"Musterstadt\";\"10\";"
                         "\"eins null Komma null null \";\"10.05.2024\";\"Geldzuwendung\";\"ja\";\"des Jugendsports\"\n"));
}

TEST_F(ExportTest, ACancelledDialogWritesNothing)
{
    // An empty optional stands for a dialog closed without a file name.
    env->dialogs().answers.push_back(std::nullopt);
    d->SB_Exp_Alle_SpendenClick(nullptr);
    EXPECT_FALSE(QFile::exists(env->home() + QStringLiteral("/Einzelspenden.csv")));
}

} // namespace
