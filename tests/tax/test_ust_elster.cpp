// The ELSTER run of the VAT screen: master data first, the yearly refusal,
// a successful check that unlocks sending and proposes the protocol name,
// and the special prepayment sent that becomes the stored one.

#include "../evaluation/AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "online/MyCrypt.h"
#include "platform/elster/EricBibliothek.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"
#include "tax/Unit_Elster_Eric.h"
#include "tax/Unit_Elster_UStVA.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

namespace {

// A library that accepts everything and prints an empty protocol.
class UStElsterFake final : public eric::EricBibliothek {
public:
    // Succeeds without touching the error text, so the ELSTER run goes on as if the real library
    // were installed.
    bool laden(QString&) override { return true; }
    int initialisiere(const QString&, const QString&) override { return 0; }
    // Handles count up from 1, so 0 is never given out and two buffers never share a handle.
    eric::Puffer rueckgabepufferErzeugen() override { return ++m_naechster; }
    // An unknown or released handle yields an empty array, hence length 0, without creating an
    // entry.
    qint64 rueckgabepufferLaenge(eric::Puffer p) override { return m_inhalt.value(p).size(); }
    QByteArray rueckgabepufferInhalt(eric::Puffer p) override { return m_inhalt.value(p); }
    // The comma removes the entry first and then returns 0 for success.
    int rueckgabepufferFreigeben(eric::Puffer p) override { return m_inhalt.remove(p), 0; }
    int getHandleToCertificate(qint64&, int&, const QString&) override { return 0; }
    int closeHandleToCertificate(qint64) override { return 0; }
    int createTH(const QByteArray& xml, const QString&, const QString&, const QString&, const QString&,
                 const QString&, const QString&, const QString&, const QString&, eric::Puffer p) override
    {
        // The caller gets its own XML back unchanged, so whatever follows works on what the
        // program wrote.
        m_inhalt[p] = xml;
        return 0;
    }
    int bearbeiteVorgang(const QByteArray&, const QString&, int, const eric::DruckParameter* druck,
                         const eric::VerschluesselungsParameter*, eric::Puffer, eric::Puffer) override
    {
        // Counted before the error is returned, so a refused transmission counts as well. Tests
        // use this to tell a refusal by the library from a run that never reached it.
        ++vorgaenge;
        if (vorgangFehler != 0)
            return vorgangFehler;
        // The protocol is written only when print parameters were passed and no error is set. Its
        // content is a mere stub; the tests check that the file exists.
        if (druck) {
            QFile pdf(druck->pdfName);
            if (pdf.open(QIODevice::WriteOnly))
                pdf.write("%PDF-1.4 Protokoll");
        }
        return 0;
    }
    // 0 means success; any other value is handed back as the result, and no protocol is written.
    int vorgangFehler = 0;
    int holeFinanzaemter(const QString&, eric::Puffer p) override
    {
        // Contains 2804 Bühl, the tax office that gueltigeDaten stores. The conversion to UTF-8 is
        // needed for the ü.
        m_inhalt[p] = QStringLiteral("<FinanzAemter><FinanzAmt><BuFaNummer>2801</BuFaNummer><Name>Offenburg</Name>"
                                     "</FinanzAmt><FinanzAmt><BuFaNummer>2804</BuFaNummer><Name>Bühl</Name>"
                                     "</FinanzAmt></FinanzAemter>")
                          .toUtf8();
        return 0;
    }
    int holeFinanzamtLandNummern(eric::Puffer p) override
    {
        // Land number 28 matches the stored "28 Baden-Württemberg".
        m_inhalt[p] = QStringLiteral("<Laender><FinanzamtLand><FinanzamtLandNummer>28</FinanzamtLandNummer><Name>"
                                     "Baden-Württemberg</Name></FinanzamtLand><FinanzamtLand><FinanzamtLandNummer>11"
                                     "</FinanzamtLandNummer><Name>Berlin</Name></FinanzamtLand></Laender>")
                          .toUtf8();
        return 0;
    }
    int makeElsterStnr(const QString&, const QString&, const QString&, eric::Puffer p) override
    {
        // The same number for any input; it equals the EL_ElsterSteuNum of gueltigeDaten.
        m_inhalt[p] = "2836081050815";
        return 0;
    }
    int pruefeSteuernummer(const QString&) override { return 0; }
    int pruefeZertifikatPin(const QString&, const QString&, int) override { return 0; }

    int vorgaenge = 0;

private:
    int m_naechster = 0;
    QHash<eric::Puffer, QByteArray> m_inhalt;
};

// Starts without a library and without master data. A test adds them with mitFake and
// gueltigeDaten as it needs them, which lets the refusals for missing data be tested too.
class UStElsterTest : public AuswertungTest {
protected:
    TFrame_Buch_USt& ust() { return *Frame_Buch_USt; }
    void SetUp() override
    {
        AuswertungTest::SetUp();
        periodeMitPlan();
        journalVorlagenAuslegen();
        // Called here and again in TearDown, so that no test inherits ELSTER state from the one
        // before.
        EricVergessen();
    }
    void TearDown() override
    {
        // Takes the fake away before the base class shuts down; the pointer returned by mitFake
        // must not be used after this.
        eric::setBibliothek(nullptr);
        EricVergessen();
        AuswertungTest::TearDown();
    }
    UStElsterFake* mitFake()
    {
        auto fake = std::make_unique<UStElsterFake>();
        // Taken before the move, because afterwards the unique_ptr is null. The library holder
        // owns the fake; the test only looks at its counters and sets its error.
        UStElsterFake* f = fake.get();
        eric::setBibliothek(std::move(fake));
        return f;
    }
    void setze(const char* schluessel, const QString& wert)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(), wert);
    }
    // Fills in what a check demands, with a certificate file that exists and an encrypted PIN.
    // Call it before the run, which reads these values from the data file.
    void gueltigeDaten()
    {
        QFile z(m_dir.filePath(QStringLiteral("zert.pfx")));
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        setze("EL_STAMM_BuLand", QStringLiteral("28 Baden-Württemberg"));
        setze("EL_STAMM_Finanzamt", QStringLiteral("2804 Bühl"));
        setze("EL_NoSteuNum", QStringLiteral("36/081/50815"));
        setze("EL_ElsterSteuNum", QStringLiteral("2836081050815"));
        setze("EL_ZERT_PFAD", z.fileName());
        setze("EL_ZERT_PIN", TMyCryptAES::PasswoerterVerschluesseln(QStringLiteral("geheim")));
        setze("EL_U_Bezeichnung", QStringLiteral("Turnverein Musterstadt e.V."));
        setze("EL_U_Strasse", QStringLiteral("Hauptstr."));
        setze("EL_U_Plz", QStringLiteral("77815"));
        setze("EL_U_Ort", QStringLiteral("Bühl"));
        setze("EL_Daltenlieferent", QStringLiteral("U"));
    }
    // q counts from 0: 0 is the quarter ending in March, 1 the one ending in June. The year list
    // is reduced to 2024; the first entry added to an empty combo box becomes the current one, so
    // no index needs setting.
    void quartal(int q)
    {
        ust().CB_Jahr->clear();
        ust().CB_Jahr->addItem(QStringLiteral("2024"));
        ust().RB_Quartal->setChecked(true);
        ust().CB_Quartal->setCurrentIndex(q);
    }
    QTemporaryDir m_dir;
};

TEST_F(UStElsterTest, TheProtocolNamesFollowTheModeThePeriodAndToday)
{
    env->now = QDateTime(QDate(2024, 7, 9), QTime(8, 0));
    quartal(1);
    // Derives the period from the controls just set; the names below use its last month.
    ust().UStZeitraumSetzen();
    // Mode 1 checks the return, 2 sends it, 3 and 4 do the same for the special prepayment.
    // 06_2024 is the end of the second quarter, 09_07_2024 is today as set above. Only the
    // checking modes get the prefix "Pruefung_".
    EXPECT_EQ(ust().ProtokollVorschlag(1), QStringLiteral("Pruefung_USt_VA_06_2024_vom_09_07_2024.pdf"));
    EXPECT_EQ(ust().ProtokollVorschlag(2), QStringLiteral("USt_VA_06_2024_vom_09_07_2024.pdf"));
    EXPECT_EQ(ust().ProtokollVorschlag(3), QStringLiteral("Pruefung_USt_SonderVZ_06_2024_vom_09_07_2024.pdf"));
    EXPECT_EQ(ust().ProtokollVorschlag(4), QStringLiteral("USt_SonderVZ_06_2024_vom_09_07_2024.pdf"));
}

TEST_F(UStElsterTest, WithoutUsableMasterDataNothingIsWrittenOrSent)
{
    quartal(0);
    const QString datei = env->dataFolder() + QStringLiteral("Tmp/UST_VA.XML");
    // A file left from an earlier run would make the check below fail although this run wrote
    // nothing.
    QFile::remove(datei);
    ust().RunUStElster(1);
    ASSERT_FALSE(env->messages().messagesShown.isEmpty());
    EXPECT_TRUE(env->messages().messagesShown.last().startsWith(
        QStringLiteral("In Ihren Elster Stammdaten befinden sich Fehler.\r\rBitte rufen Sie die Elster Stammdaten auf")));
    EXPECT_FALSE(QFile::exists(datei));
    EXPECT_FALSE(ust().CB_UST_Voranmeld_Senden->isEnabled());
}

TEST_F(UStElsterTest, ACheckOfAQuarterUnlocksSendingAndTheYearIsRefused)
{
    UStElsterFake* fake = mitFake();
    gueltigeDaten();
    // 119 is 100 net plus 19 tax, booked on 1 February and so inside the first quarter that is
    // checked further down.
    schreiben({.zaehler = 1, .datum = QStringLiteral("2024-02-01"), .betrag = 119, .gegen = 500, .schluessel = 53,
               .mwst = 19, .prozent = {0, 0, 0, 100}, .haken = {0, 0, 0, 1}});
    // Has to follow the booking, so that the run finds it among the prepared figures.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();

    ust().CB_Jahr->clear();
    ust().CB_Jahr->addItem(QStringLiteral("2024"));
    ust().RB_Jaehrlich->setChecked(true);
    // Master data and library are in order here, so only the yearly period can cause the refusal.
    // The counter staying at 0 shows that it comes before any transmission.
    ust().RunUStElster(1);
    EXPECT_EQ(env->messages().messagesShown.last(),
              QStringLiteral("Sie haben als Zeitraum \"Jährlich\" ausgewählt. Für diesen Zeitraum kann keine ELSTER "
                             "Übertragung stattfinden.\r\rElster Überprüfungen können nur für die Zeiträume \"Quartal\" "
                             "oder \"Monatlich\" durchgeführt werden."));
    EXPECT_EQ(fake->vorgaenge, 0);

    quartal(0);
    const QString ziel = m_dir.filePath(QStringLiteral("protokoll.pdf"));
    // Queued before the run, because the question for the protocol's path comes up while it is
    // under way.
    env->dialogs().answers.push_back(ziel);
    ust().RunUStElster(1);
    // Up from 0, so this one call belongs to the quarter alone.
    EXPECT_EQ(fake->vorgaenge, 1);
    EXPECT_EQ(env->messages().messagesShown.last(),
              QStringLiteral("Die Prüfung wurde erfolgreich durchgeführt. Bitte geben Sie im folgenden Fenster den "
                             "Speicherpfad für die entsprechende Protokolldatei an."));
    EXPECT_TRUE(ust().CB_UST_Voranmeld_Senden->isEnabled());
    // A check of the return unlocks only its own send button, not that of the special prepayment.
    EXPECT_FALSE(ust().CB_SondervorauszSenden->isEnabled());
    ASSERT_FALSE(env->dialogs().proposals.isEmpty());
    // 03_2024 is the end of the chosen quarter; 15_06_2024 is the fixture's own date, as this test
    // sets no clock.
    EXPECT_TRUE(env->dialogs().proposals.last().endsWith(QStringLiteral("/Pruefung_USt_VA_03_2024_vom_15_06_2024.pdf")))
        << env->dialogs().proposals.last().toStdString();
    EXPECT_TRUE(QFile::exists(ziel));
    // The protocol is opened from the path the user chose, not from where the library first wrote
    // it.
    EXPECT_EQ(env->messages().opened, QStringList{ziel});
    QFile xml(env->dataFolder() + QStringLiteral("Tmp/UST_VA.XML"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_TRUE(xml.readAll().contains("Kz81"));
}

TEST_F(UStElsterTest, TheSpecialPrepaymentSentBecomesTheStoredOne)
{
    mitFake();
    gueltigeDaten();
    ust().SB_SondervorauszClick(nullptr);
    ust().EditUStBetrag->setText(QStringLiteral("13200"));
    // Called by hand, since setting the text does not count as leaving the field, and the amount
    // is worked out on leaving.
    ust().EditUStBetragExit(nullptr);
    env->dialogs().answers.push_back(std::nullopt); // the protocol is not kept
    ust().RunUStElster(4);
    // The prepayment is one eleventh of the amount entered: 13200 / 11 = 1200. It is stored with a
    // minus sign, while Kz38Text holds it without.
    EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag")),
              QStringLiteral("-1200"));
    EXPECT_EQ(Kz38Text, QStringLiteral("1200"));
    EXPECT_EQ(env->messages().messagesShown.last(),
              QStringLiteral("Die Daten wurden erfolgreich versendet. Bitte geben Sie im folgenden Fenster den "
                             "Speicherpfad für die entsprechende Protokolldatei an."));
    // With the save dialog cancelled there is no file to open, yet the amount above is stored all
    // the same.
    EXPECT_TRUE(env->messages().opened.isEmpty());
}

TEST_F(UStElsterTest, ARefusedSpecialPrepaymentKeepsTheStoredOne)
{
    UStElsterFake* fake = mitFake();
    gueltigeDaten();
    // A value that differs from the -1200 a successful run would store, so that an overwrite
    // cannot go unnoticed.
    Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag"), QString(),
                                             QStringLiteral("-900"));
    ust().SB_SondervorauszClick(nullptr);
    ust().EditUStBetrag->setText(QStringLiteral("13200"));
    ust().EditUStBetragExit(nullptr);
    // Any value other than 0 makes the fake refuse.
    fake->vorgangFehler = 610301200;
    ust().RunUStElster(4);
    // Shows that the run did reach the library: the old amount is kept because of the refusal, not
    // because the run ended early.
    EXPECT_EQ(fake->vorgaenge, 1);
    EXPECT_EQ(Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QStringLiteral("UST_VZ_Betrag")),
              QStringLiteral("-900"));
}

TEST_F(UStElsterTest, TheIncomeStatementCheckSendsBothFormsAndUnlocksSending)
{
    TFrame_Buch_EUER& euer = *Frame_Buch_EUER;
    // Without library and master data the run must end in the message that tells the user what to
    // mend and which button to press next.
    euer.RunEuerElster(5);
    ASSERT_FALSE(env->messages().messagesShown.isEmpty());
    EXPECT_TRUE(env->messages().messagesShown.last().endsWith(
        QStringLiteral("auf den Button \"Daten prüfen (Anlage EÜR)\" um eine Fehlerprüfung zu starten.")));

    UStElsterFake* fake = mitFake();
    gueltigeDaten();
    env->dialogs().answers.push_back(std::nullopt);
    // Placeholder entries that let the test see whether the run replaces the list or reuses it.
    EuerLineValues = std::make_unique<QStringList>(QStringList{QStringLiteral("1"), QStringLiteral("2")});
    euer.RunEuerElster(5);
    // One transmission for the whole check, although the income statement has two forms.
    EXPECT_EQ(fake->vorgaenge, 1);
    EXPECT_TRUE(euer.CB_ANLAGE_EUER_Versenden->isEnabled());
    // the list was made anew by the Anlage EÜR
    ASSERT_TRUE(EuerLineValues);
    // On a list, startsWith compares the whole first entry and not the beginning of a text, so
    // this says that the first entry is no longer exactly "1".
    EXPECT_FALSE(EuerLineValues->startsWith(QStringLiteral("1")));
    EXPECT_TRUE(QFile::exists(env->dataFolder() + QStringLiteral("Tmp/EUER.XML")));
    ASSERT_FALSE(env->dialogs().proposals.isEmpty());
    EXPECT_TRUE(env->dialogs().proposals.last().contains(QStringLiteral("Pruefung_EUER_")));
}

} // namespace
