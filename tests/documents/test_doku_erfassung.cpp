// The checks a file passes before the capture screen opens, the size limit
// and the type the screen proposes from the booking being entered.

#include "DokuFixture.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"

#include <QFile>
#include <sys/file.h>

namespace {

// Opens the capture screen the way a user does, from the archive's button with a prepared file
// choice, and checks whether it appears, what it proposes and what it saves. SetUp provides a
// configured store and a displayed booking, since without a store the button stops at a message.
// Tests that open the screen more than once must close it in between, because oeffnen judges
// success by its visibility.
class ErfassungTest : public DokuTest {
protected:
    void SetUp() override
    {
        DokuTest::SetUp();
        // A store is configured; these checks never reach it.
        schluesselSchreiben(periode, QStringLiteral("https://127.0.0.1:9/dav"), QStringLiteral("/b/"),
                            QStringLiteral("k"), QStringLiteral("p"), 443, 1);
        // The keys were written straight to the database, so the archive has to read them in
        // before its button will accept a file.
        Frame_Doku_Master->EinstellungenEinlesen();
        buchungZeigen(buchung(1, QStringLiteral("2024-03-15"), 10, konto(4100, QStringLiteral("Büro"))));
        Frame_Doku_Master->Init(-1, 1);
    }

    // The archive's capture button with the chosen files; whether the
    // capture screen opened.
    bool oeffnen(const QStringList& dateien)
    {
        // The file choice must be queued before the click, because the handler asks for it while
        // it runs.
        env->dialogs().fileLists.push_back(dateien);
        Frame_Doku_Master->CornerButtonNeuerBelegClick();
        // The pointer may still be null if no file has passed the checks yet. After a cancel the
        // screen still exists but is hidden, so both conditions are needed.
        return Frame_Doku_Bearbeiten && !Frame_Doku_Bearbeiten->isHidden();
    }

    QString gross(const QString& name, qint64 bytes)
    {
        const QString pfad = datei(name, QByteArray());
        QFile f(pfad);
        // Resizing sets the length without writing 25 MB of data. EXPECT is used because ASSERT
        // returns without a value and so cannot stand in a function that returns a string.
        EXPECT_TRUE(f.resize(bytes));
        return pfad;
    }
};

TEST_F(ErfassungTest, ExecutablesFilesInUseAndLargeFilesAreRefused)
{
    const QString ausfuehrbar =
        QStringLiteral("Bei der Datei handelt es sich um ein ausführbares Programm. Ausführbare Dateien können in der "
                       "Dokumentenablage nicht abgelegt werden.");
    // One bad file refuses the whole selection, even in second place. The check also finds an
    // executable's ending in the middle of a name, as .exe in "Rechnung.executive.pdf", and in the
    // next line in a folder name, as .cmd in "Belege.cmd2024".
    EXPECT_FALSE(oeffnen({datei(QStringLiteral("a.pdf"), "a"), datei(QStringLiteral("Rechnung.executive.pdf"), "x")}));
    EXPECT_FALSE(oeffnen({datei(QStringLiteral("Belege.cmd2024/Scan.pdf"), "x")}));
    EXPECT_EQ(meldungen(), (QStringList{ausfuehrbar, ausfuehrbar}));

    env->messages().texts.clear();
    const QString offen = datei(QStringLiteral("offen.pdf"), "x");
    {
        QFile halter(offen);
        ASSERT_TRUE(halter.open(QIODevice::ReadWrite));
        // A flock belongs to the open file description, so a second open of the same file
        // conflicts with it even within this process. LOCK_NB makes the call fail rather than
        // hang. The lock ends with the block, when halter closes the file.
        ASSERT_EQ(::flock(halter.handle(), LOCK_EX | LOCK_NB), 0);
        EXPECT_FALSE(oeffnen({offen}));
    }
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Datei ist von einem anderen Programm geöffnet. Bitte "
                                                      "schliessen Sie zuerst das Programm und wiederholen Sie dann den "
                                                      "Vorgang.")});

    env->messages().texts.clear();
    // The limit itself is still allowed: one byte more is refused here, and a file of exactly
    // Groessengrenze bytes opens the screen below.
    EXPECT_FALSE(oeffnen({gross(QStringLiteral("zu_gross.pdf"), TFrame_Doku_Bearbeiten::Groessengrenze + 1)}));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Die Datei ist größer als 25 MB.\nDas Hochladen auf den Server ist "
                                                      "nur für Dateien kleiner als 25 MB möglich.")});
    env->messages().texts.clear();
    EXPECT_TRUE(oeffnen({gross(QStringLiteral("gerade.pdf"), TFrame_Doku_Bearbeiten::Groessengrenze)}));
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(Frame_Doku_Bearbeiten->EditDateiname->text(), QStringLiteral("gerade.pdf"));
    Frame_Doku_Bearbeiten->ButtonAbbrechenClick();
    EXPECT_TRUE(Frame_Doku_Bearbeiten->isHidden());
    EXPECT_EQ(wert(QStringLiteral("select count(*) from dokumente")).toInt(), 0);
}

TEST_F(ErfassungTest, WithoutAStoreTheUserIsSentToTheSettings)
{
    env->db().exec(QStringLiteral("delete from sonstige_angaben"));
    Frame_Doku_Master->EinstellungenEinlesen();
    Frame_Doku_Master->m_sHost.clear();
    EXPECT_FALSE(oeffnen({datei(QStringLiteral("a.pdf"), "a")}));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bitte klicken Sie zuerst auf den Button \"Server konfigurieren\", "
                                                      "um den Speicherort für die Belege festzulegen.")});
    // The missing store is noticed before the file dialog opens, so no caption was recorded and
    // the queued file was never asked for.
    EXPECT_TRUE(env->dialogs().captions.isEmpty());
}

TEST_F(ErfassungTest, TheTypeIsProposedFromTheBookingBeingEntered)
{
    konto(2200, QStringLiteral("Spenden"), false, QStringLiteral("SPENDENKONTO"));
    const struct {
        const char* betrag;
        const char* gegenkonto;
        int zeile;
        const char* art;
    } faelle[] = {
        {"+12,50", "", 1, "Ausgangsrechnung"},
        {"-12,50", "4100", 1, "Eingangsrechnung"},
        // The donation account wins over the sign.
        {"-12,50", "2200", 1, "Spende"},
        {"12,50", "", 0, "Kontoauszug"},
        {"12,50", "", 1, "Sonstige"},
    };
    const QString datei1 = datei(QStringLiteral("a.pdf"), "a");
    for (const auto& f : faelle) {
        // Selecting a line shows its booking; the entry is typed after it.
        Frame_Buch_Master->StringGrid_Buchungen2->selectRow(f.zeile);
        Frame_Buch_Master->EditBetrag->setText(QString::fromUtf8(f.betrag));
        Frame_Buch_Master->EditGegenkonto->setText(QString::fromUtf8(f.gegenkonto));
        ASSERT_TRUE(oeffnen({datei1})) << f.betrag;
        EXPECT_EQ(Frame_Doku_Bearbeiten->ComboBoxBelegart->currentText(), QString::fromUtf8(f.art))
            << f.betrag << " " << f.gegenkonto << " " << f.zeile;
        // The screen must be closed in each round. If it stayed open, oeffnen would return true in
        // the next round even if the click had done nothing.
        Frame_Doku_Bearbeiten->ButtonAbbrechenClick();
    }
    EXPECT_TRUE(meldungen().isEmpty()) << meldungen().join(u'|').toStdString();
}

TEST_F(ErfassungTest, EditingChangesOnlyDescriptionTypeAndPartner)
{
    env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, version, dateiname, "
                                  "dateiname_server, modul_id, belegart, beschreibung1, erstell_datum, aender_datum, "
                                  "dateierstell_datum, dateiaender_datum) values (7, 'I', ?, 3, 1, 'a.pdf', "
                                  "'a_x_3_1.pdf', '99', 'Spende', 'alt', '2024-02-01 10:00:00', '2024-02-01 10:00:00', "
                                  "'2024-01-31', '2024-01-31 08:15:00')"),
                   {periode});
    Frame_Doku_Master->RadioButtonOhneEinschraenkungClick();
    Frame_Doku_Master->StringGrid_Dokumente->selectRow(0);
    Frame_Doku_Master->CornerButtonBelegBearbeitenClick();
    TFrame_Doku_Bearbeiten* b = Frame_Doku_Bearbeiten;
    EXPECT_EQ(b->ComboBoxBelegart->currentText(), QStringLiteral("Spende"));
    EXPECT_EQ(b->MemoBeschreibung1->toPlainText(), QStringLiteral("alt"));
    EXPECT_EQ(b->EditDateiErstelltAm->text(), QStringLiteral("31.01.2024"));
    EXPECT_EQ(b->EditDateiGeaendertAm->text(), QStringLiteral("31.01.2024 08:15:00"));
    EXPECT_TRUE(b->RadioButtonZuordAktBeleg->isHidden());
    // The line break and each quotation mark become one blank, so the text is stored as "Miete
    // Januar  bar " with a double blank in the middle and one at the end.
    b->MemoBeschreibung1->setPlainText(QStringLiteral("Miete\nJanuar 'bar'"));
    b->EditGeschaeftspartner->setText(QStringLiteral("Bäcker Meier"));
    b->ComboBoxBelegart->setCurrentText(QStringLiteral("Eingangsrechnung"));
    b->ButtonOKClick();
    // One string covers changed and unchanged columns together: aender_datum moves on to the
    // test's current time, while zaehler 3, modul_id 99 and the server file name stay. In SQL a
    // null in any part would make the whole result null, so a lost value fails the check too.
    EXPECT_EQ(wert(QStringLiteral("select beschreibung1 || '|' || geschaeftspartner || '|' || belegart || '|' || "
                                  "aender_datum || '|' || zaehler || '|' || modul_id || '|' || dateiname_server "
                                  "from dokumente where id = 7"))
                  .toString(),
              QStringLiteral("Miete Januar  bar |Bäcker Meier|Eingangsrechnung|2024-06-15 09:05:00|3|99|a_x_3_1.pdf"));
    // The archive's list shows the new description at once, without the test reloading it.
    EXPECT_EQ(Frame_Doku_Master->StringGrid_Dokumente->cells(4, 0), QStringLiteral("Miete Januar  bar "));
}

} // namespace
