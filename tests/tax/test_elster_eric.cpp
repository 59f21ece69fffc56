/*
 * Exercises the driver that checks and sends tax forms, with no real library involved. Most tests
 * put return codes into a script object, hand the driver a fake that refers to it, call the driver
 * and then read from the same object which arguments arrived. The chosen library and the loaded
 * state outlive a single test, so the fixture resets both around each of its tests. Settings,
 * dates and input files come from the fixture as well, since the driver reads them from the
 * database, from global variables and from the temporary folder.
 */
#include "ProgramEnvironment.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "tax/ElsterXml.h"
#include "tax/Unit_Elster_Eric.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString q(const char* s) { return QString::fromUtf8(s); }

// A scripted stand-in for the tax administration's library that records
// what the driver hands it.
struct EricSkript {
    // This first group is set by a test before the call. A return code of zero lets the driver go
    // on; the tests use other values to make it refuse at the step concerned.
    bool ladbar = true;
    int zertifikatRc = 0;
    int pinUnterstuetzung = 0;
    int createThRc = 0;
    int vorgangRc = 0;
    QByteArray rueckgabeText = "Rueckgabe";
    QByteArray serverText = "Server";
    // Recorded:
    int ladeVersuche = 0;
    QString zertifikatPfad;
    QString testmerker, verfahren, datenArt, datenLieferant;
    QByteArray vorgangXml;
    QString version;
    // Stays -1 until a case is actually processed, which lets a test prove that the driver stopped
    // earlier.
    int flags = -1;
    // Also -1 when the call came without print parameters, as opposed to 0 for printing without
    // preview.
    int vorschau = -1;
    QString pdf;
    bool mitKrypto = false;
    bool mitPin = false;
    // Running totals over the whole test; the fake never sets them back.
    int freigegeben = 0, geschlossen = 0;
};

// Keeps only a reference to the script. The fake itself is handed over to the driver, while the
// script stays with the fixture and can be changed and read between calls. The script must
// therefore outlive the fake.
class EricFake final : public eric::EricBibliothek {
public:
    explicit EricFake(EricSkript& s) : m(s) {}
    bool laden(QString& grund) override
    {
        // Counted so that a test can tell a real load from an answer out of the driver's
        // remembered state.
        ++m.ladeVersuche;
        if (!m.ladbar)
            grund = QStringLiteral("nicht ladbar");
        return m.ladbar;
    }
    int initialisiere(const QString&, const QString&) override { return 0; }
    // A handle is just a running number from 1 on that serves as key into `m_inhalt`; nothing is
    // allocated for it.
    eric::Puffer rueckgabepufferErzeugen() override { return ++m_naechster; }
    // The length leaves out the closing zero byte that the content carries: "Server" has length 6
    // but comes as 7 bytes. A handle that was never written gives length 0 and a lone zero byte.
    qint64 rueckgabepufferLaenge(eric::Puffer p) override { return m_inhalt.value(p).size(); }
    QByteArray rueckgabepufferInhalt(eric::Puffer p) override { return m_inhalt.value(p) + QByteArray(1, '\0'); }
    // The comma expression counts the call and then returns 0 for success.
    int rueckgabepufferFreigeben(eric::Puffer) override { return ++m.freigegeben, 0; }
    int getHandleToCertificate(qint64& h, int& pin, const QString& pfad) override
    {
        m.zertifikatPfad = pfad;
        // An arbitrary handle, filled in whatever the return code is. `pin` tells the driver
        // whether the certificate wants a PIN.
        h = 77;
        pin = m.pinUnterstuetzung;
        return m.zertifikatRc;
    }
    int closeHandleToCertificate(qint64) override { return ++m.geschlossen, 0; }
    int createTH(const QByteArray& xml, const QString& verfahren, const QString& datenArt, const QString&,
                 const QString& testmerker, const QString&, const QString& lieferant, const QString&, const QString&,
                 eric::Puffer p) override
    {
        m.verfahren = verfahren;
        m.datenArt = datenArt;
        m.testmerker = testmerker;
        m.datenLieferant = lieferant;
        // The marker in front of the incoming XML lets a test recognise later that the output of
        // this step was passed on. It is written even when the return code reports a failure, so a
        // driver that ignored the code would be noticed.
        m_inhalt[p] = "<TH/>" + xml;
        return m.createThRc;
    }
    // Copies what it needs during the call and keeps no pointer. Both answer buffers are filled
    // for failures too, because the error message quotes them.
    int bearbeiteVorgang(const QByteArray& xml, const QString& version, int flags, const eric::DruckParameter* druck,
                         const eric::VerschluesselungsParameter* krypto, eric::Puffer r, eric::Puffer s) override
    {
        m.vorgangXml = xml;
        m.version = version;
        m.flags = flags;
        m.vorschau = druck ? druck->vorschau : -1;
        m.pdf = druck ? druck->pdfName : QString();
        m.mitKrypto = krypto != nullptr;
        // Without encryption parameters this is false, not left at the value of the previous call.
        m.mitPin = krypto && krypto->mitPin;
        m_inhalt[r] = m.rueckgabeText;
        m_inhalt[s] = m.serverText;
        return m.vorgangRc;
    }
    // The remaining functions only complete the interface: they report success and leave their
    // buffers empty.
    int holeFinanzaemter(const QString&, eric::Puffer) override { return 0; }
    int holeFinanzamtLandNummern(eric::Puffer) override { return 0; }
    int makeElsterStnr(const QString&, const QString&, const QString&, eric::Puffer) override { return 0; }
    int pruefeSteuernummer(const QString&) override { return 0; }
    int pruefeZertifikatPin(const QString&, const QString&, int) override { return 0; }

private:
    EricSkript& m;
    int m_naechster = 0;
    QHash<eric::Puffer, QByteArray> m_inhalt;
};

class EricTest : public DataModuleTest {
protected:
    static constexpr qint64 kPeriode = Q_INT64_C(2401000004711);

    void SetUp() override
    {
        DataModuleTest::SetUp();
        AktVereinsstammID = kPeriode;
        // The two dates lie in different years on purpose: the VAT form must take its version from
        // this one (UStVA_2023) and the income statement from BeginnWJ (EUER_2022).
        UStBisDatum = QDate(2023, 3, 31);
        BeginnWJ = QDate(2022, 1, 1);
        // Drops a load remembered from an earlier test, so that each one starts unloaded.
        EricVergessen();
        // The folder has to exist before the input files are written, since QFile creates none.
        QDir().mkpath(Datenpfad + QStringLiteral("Tmp"));
        for (const char* d : {"UST_VA.XML", "EUER.XML"}) {
            QFile f(ElsterTmpPfad(QString::fromLatin1(d)));
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray("<Elster>") + d + "</Elster>");
        }
        setze("EL_ZERT_PFAD", "/pfad/zum/zertifikat.pfx");
    }

    void TearDown() override
    {
        // Takes the fake away while the script it refers to still exists; the fixture's members
        // are destroyed only after TearDown.
        eric::setBibliothek(nullptr);
        EricVergessen();
        DataModuleTest::TearDown();
    }

    void mitFake()
    {
        eric::setBibliothek(std::make_unique<EricFake>(skript));
        ASSERT_TRUE(LoadEric());
        // A successful load shows messages of its own. They are removed so that a test sees only
        // those of the call it makes.
        env->messages().texts.clear();
    }

    void setze(const char* schluessel, const char* wert)
    {
        // Foreign key checks stay off for as long as `aus` lives, that is until the setting is
        // written. The period id here is a made-up constant.
        ForeignKeysOff aus(Form_DataCon->FDConnection);
        Form_DataCon->Schreiben_sonstige_angaben(kPeriode, q(schluessel), QString(), q(wert));
    }

    // googletest builds a new fixture object for each test, so the counters and codes start
    // afresh.
    EricSkript skript;
};

} // namespace

TEST_F(EricTest, WithoutTheLibraryEveryLoadReportsItsReason)
{
    // Two rounds show that a failure is not remembered: the second attempt gives the same five
    // messages again.
    for (int versuch = 0; versuch < 2; ++versuch) {
        env->messages().texts.clear();
        EXPECT_FALSE(LoadEric());
        const QStringList t = env->messages().texts;
        // An assertion and not an expectation, because the lines below index into the list.
        ASSERT_EQ(t.size(), 5);
        EXPECT_EQ(t[0], u"nicht da");
        EXPECT_EQ(t[1], ProgrammPfad + QStringLiteral("libericapi.dylib"));
        EXPECT_EQ(t[2], u"Nach laden");
        EXPECT_EQ(t[3], u"Fehler");
        EXPECT_EQ(t[4], q("Beim Laden des Elstermoduls ist folgender Fehler aufgetreten.\r\r") + eric::nichtVerfuegbarGrund());
    }
    // The callers report the failed load through their results, false and an empty text.
    EXPECT_FALSE(ProcessElsterCase(1));
    EXPECT_TRUE(CreateTransferHeader(1, ElsterTmpPfad(QStringLiteral("UST_VA.XML")), 1).isEmpty());
}

TEST_F(EricTest, ASecondLoadAfterSuccessShowsNothing)
{
    eric::setBibliothek(std::make_unique<EricFake>(skript));
    EXPECT_TRUE(LoadEric());
    EXPECT_EQ(env->messages().texts.last(), u"Elster geladen");
    env->messages().texts.clear();
    EXPECT_TRUE(LoadEric());
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // One attempt for two successful calls: the second was answered without asking the library
    // again.
    EXPECT_EQ(skript.ladeVersuche, 1);
}

// Needs neither database nor library, hence no fixture. Two codes may share a text, while zero and
// unknown codes give an empty one.
TEST(EricFehlertexte, KnownCodesOnly)
{
    EXPECT_EQ(EricErrorText(610001038), EricErrorText(610001039));
    EXPECT_EQ(EricErrorText(610001038), q("Ungültige Bundesfinanzamtsnummer."));
    EXPECT_EQ(EricErrorText(610201106), q("eSigner: Falsche PIN."));
    EXPECT_TRUE(EricErrorText(0).isEmpty());
    EXPECT_TRUE(EricErrorText(610009999).isEmpty());
}

TEST_F(EricTest, DataSupplierText)
{
    struct Case { std::vector<std::pair<const char*, const char*>> werte; const char* erwartet; };
    // Parts of one group are joined by a space, groups by a comma, and empty ones leave no
    // separator behind. Street, number and suffix give "Hauptstr. 1a", with no space before the
    // suffix. With "U" as the supplier the EL_U_ name is used and the EL_B_ name ignored.
    const Case cases[] = {
        {{{"EL_B_Plz", "12345"}, {"EL_B_Ort", "Musterstadt"}}, "12345 Musterstadt"},
        {{{"EL_B_Strasse", "Hauptstr."}, {"EL_B_Hausnr", "1"}, {"EL_B_Hausnr_Zusatz", "a"}}, "Hauptstr. 1a"},
        {{{"EL_B_Vorname", "Eva"}, {"EL_B_Nachname", "Muster"}, {"EL_B_Email", "e@x.de"}}, "Eva, Muster, e@x.de"},
        {{{"EL_Daltenlieferent", "U"}, {"EL_U_Bezeichnung", "Verein"}, {"EL_B_Bezeichnung", "Berater"}}, "Verein"},
        {{{"EL_B_Bezeichnung", "Kanzlei"}, {"EL_B_Ort", "Ort"}, {"EL_B_Telefon", "0351"}}, "Kanzlei Ort, 0351"},
    };
    // Lists every key used by the cases above. Settings stay in the database, so each case first
    // blanks them all; a key missing here would carry its value into the next case.
    const char* const alle[] = {"EL_Daltenlieferent", "EL_B_Plz", "EL_B_Ort", "EL_B_Strasse", "EL_B_Hausnr",
                                "EL_B_Hausnr_Zusatz", "EL_B_Vorname", "EL_B_Nachname", "EL_B_Email", "EL_U_Bezeichnung",
                                "EL_B_Bezeichnung", "EL_B_Telefon"};
    for (const Case& c : cases) {
        for (const char* k : alle)
            setze(k, "");
        for (const auto& [k, v] : c.werte)
            setze(k, v);
        EXPECT_EQ(BuildDatenLieferant(), q(c.erwartet)) << c.erwartet;
    }
}

TEST_F(EricTest, ModesPassTheirArguments)
{
    mitFake();
    struct Case { int mode; const char* datenArt; const char* version; int flags; int vorschau; const char* pdf;
                  const char* testmerker; bool krypto; const char* kopie; };
    // Odd modes check only: preview, test marker, no encryption. Even modes send: no preview,
    // empty marker, encryption parameters present. Modes 3 and 4 expect the same as 1 and 2.
    const Case cases[] = {
        {1, "UStVA", "UStVA_2023", 162, 1, "VA_UST.pdf", "700000004", false, "USt_VA_Incl_TH.XML"},
        {2, "UStVA", "UStVA_2023", 36, 0, "VA_UST.pdf", "", true, "USt_VA_Incl_TH.XML"},
        {3, "UStVA", "UStVA_2023", 162, 1, "VA_UST.pdf", "700000004", false, "USt_VA_Incl_TH.XML"},
        {4, "UStVA", "UStVA_2023", 36, 0, "VA_UST.pdf", "", true, "USt_VA_Incl_TH.XML"},
        {5, "EUER", "EUER_2022", 162, 1, "EUER.pdf", "700000004", false, "USt_EUER_Incl_TH.XML"},
        {6, "EUER", "EUER_2022", 36, 0, "EUER.pdf", "", true, "USt_EUER_Incl_TH.XML"},
    };
    for (const Case& c : cases) {
        // An old, empty PDF is laid down before each run. The fake writes none, so its absence at
        // the end proves that the driver removed it, in the VAT modes as well.
        QFile alt(ElsterTmpPfad(QStringLiteral("EUER.pdf")));
        alt.open(QIODevice::WriteOnly);
        alt.close();
        EXPECT_TRUE(ProcessElsterCase(c.mode)) << c.mode;
        EXPECT_EQ(skript.datenArt, q(c.datenArt)) << c.mode;
        EXPECT_EQ(skript.version, q(c.version)) << c.mode;
        EXPECT_EQ(skript.flags, c.flags) << c.mode;
        EXPECT_EQ(skript.vorschau, c.vorschau) << c.mode;
        EXPECT_EQ(skript.pdf, ElsterTmpPfad(q(c.pdf))) << c.mode;
        EXPECT_EQ(skript.testmerker, q(c.testmerker)) << c.mode;
        EXPECT_EQ(skript.mitKrypto, c.krypto) << c.mode;
        EXPECT_FALSE(skript.mitPin) << c.mode;
        EXPECT_EQ(skript.zertifikatPfad, u"/pfad/zum/zertifikat.pfx");
        EXPECT_TRUE(skript.vorgangXml.startsWith("<TH/><Elster>")) << c.mode;
        EXPECT_TRUE(QFile::exists(ElsterTmpPfad(q(c.kopie)))) << c.mode;
        EXPECT_FALSE(QFile::exists(ElsterTmpPfad(QStringLiteral("EUER.pdf")))) << c.mode;
    }
    // Looked at once after the loop, so it holds the value of the last run, mode 6.
    EXPECT_EQ(skript.verfahren, u"ElsterErklaerung");
    EXPECT_TRUE(env->messages().texts.isEmpty());
    // Six runs and six closed certificates: the checking modes open one too.
    EXPECT_EQ(skript.geschlossen, 6);
    // A certificate that wants a PIN changes only the sending mode; mode 1 passes no encryption
    // parameters and so no PIN.
    skript.pinUnterstuetzung = 1;
    EXPECT_TRUE(ProcessElsterCase(2));
    EXPECT_TRUE(skript.mitPin);
    EXPECT_TRUE(ProcessElsterCase(1));
    EXPECT_FALSE(skript.mitPin);
}

TEST_F(EricTest, RefusalsNameTheCodeAndTheAnswers)
{
    mitFake();
    skript.zertifikatRc = 610201106;
    EXPECT_FALSE(ProcessElsterCase(2));
    EXPECT_EQ(env->messages().texts.last(),
              q("Bei der Prüfung der Elsterdaten ist ein Fehler aufgetreten.\rNäheres kann aus der folgenden Beschreibung entnommen werden:\r\r"
                "eSigner: Falsche PIN. (610201106)"));
    // Still at its starting value: a refused certificate ends the run before the form is
    // processed, which is also why the message quotes no answers.
    EXPECT_EQ(skript.flags, -1);
    skript.zertifikatRc = 0;
    // With the certificate accepted, the failure now comes from the processing itself, and both
    // answers follow the code in the message.
    skript.vorgangRc = 610001002;
    EXPECT_FALSE(ProcessElsterCase(1));
    EXPECT_EQ(env->messages().texts.last(),
              q("Bei der Prüfung der Elsterdaten ist ein Fehler aufgetreten.\rNäheres kann aus der folgenden Beschreibung entnommen werden:\r\r"
                "Fehler während der Plausibilitätsprüfung, Datensatz nicht plausibel. (610001002)\r\rRueckgabe\r\rServer"));
    // An unknown code has no text, so only the space and the number in brackets remain.
    skript.vorgangRc = 123;
    EXPECT_FALSE(ProcessElsterCase(5));
    EXPECT_TRUE(env->messages().texts.last().contains(q("entnommen werden:\r\r (123)\r\r")));
}

TEST_F(EricTest, AFailedTransferHeaderIsLoggedAndGivesNoText)
{
    mitFake();
    skript.createThRc = 610301200;
    // The fake has filled the buffer in spite of the error code, yet the result must be empty and
    // no copy with the header may be written.
    EXPECT_TRUE(CreateTransferHeader(1, ElsterTmpPfad(QStringLiteral("UST_VA.XML")), 1).isEmpty());
    EXPECT_FALSE(QFile::exists(ElsterTmpPfad(QStringLiteral("USt_VA_Incl_TH.XML"))));
}
