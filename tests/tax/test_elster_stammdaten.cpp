// The ELSTER master-data screen: what it loads and saves, the tax-number
// conversion and the checks, with the scripted library and without one.

#include "AuswertungFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Elster_Eric.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the fake library gives, and what it records of the calls made to it. A return code of 0
// means success; a test sets another code to have that one step refused.
struct StammSkript {
    int steuernummerRc = 0;
    int pinRc = 0;
    int makeRc = 0;
    // Handed out whatever the inputs are. It differs from the stored 2836081050815, so a test can
    // tell a freshly converted number from the one loaded with the master data.
    QByteArray elsterNummer = "2893081508152";
    // Recorded:
    QStringList makeArgumente;
    // Holds the last state asked for only; a later query overwrites it.
    QString landAbgefragt;
    QString pruefPin;
};

// Keeps each result text in a map under its buffer handle. The calls that deliver something write
// to the map, and the length and content calls read from it; a handle nobody has written to reads
// as empty, with length 0. Calls the master-data screen's tests do not look at just report success
// and leave their buffers alone.
class StammFake final : public eric::EricBibliothek {
public:
    explicit StammFake(StammSkript& s) : m(s) {}
    bool laden(QString&) override { return true; }
    int initialisiere(const QString&, const QString&) override { return 0; }
    // Incremented before it is returned, so the first handle is 1 and two buffers do not share an
    // entry in the map.
    eric::Puffer rueckgabepufferErzeugen() override { return ++m_naechster; }
    qint64 rueckgabepufferLaenge(eric::Puffer p) override { return m_inhalt.value(p).size(); }
    QByteArray rueckgabepufferInhalt(eric::Puffer p) override { return m_inhalt.value(p); }
    // The comma operator drops the entry first and then yields 0 as the return code.
    int rueckgabepufferFreigeben(eric::Puffer p) override { return m_inhalt.remove(p), 0; }
    int getHandleToCertificate(qint64&, int&, const QString&) override { return 0; }
    int closeHandleToCertificate(qint64) override { return 0; }
    int createTH(const QByteArray&, const QString&, const QString&, const QString&, const QString&, const QString&,
                 const QString&, const QString&, const QString&, eric::Puffer) override
    {
        return 0;
    }
    int bearbeiteVorgang(const QByteArray&, const QString&, int, const eric::DruckParameter*,
                         const eric::VerschluesselungsParameter*, eric::Puffer, eric::Puffer) override
    {
        return 0;
    }
    // Gives the same two offices for every state, so the list alone does not show which state was
    // asked for; landAbgefragt does.
    int holeFinanzaemter(const QString& land, eric::Puffer p) override
    {
        m.landAbgefragt = land;
        m_inhalt[p] = QStringLiteral("<FinanzAemter><FinanzAmt><BuFaNummer>2801</BuFaNummer><Name>Offenburg Außenstelle"
                                     "</Name></FinanzAmt><FinanzAmt><BuFaNummer>2804</BuFaNummer><Name>Bühl</Name>"
                                     "</FinanzAmt></FinanzAemter>")
                          .toUtf8();
        return 0;
    }
    int holeFinanzamtLandNummern(eric::Puffer p) override
    {
        // State 28 comes before 11 on purpose of position: with the blank entry the screen puts in
        // front, 28 is entry 1 and 11 is entry 2. The tests choose states by these indexes, so
        // reordering the text breaks them.
        m_inhalt[p] = QStringLiteral("<Laender><FinanzamtLand><FinanzamtLandNummer>28</FinanzamtLandNummer><Name>"
                                     "Baden-Württemberg</Name></FinanzamtLand><FinanzamtLand><FinanzamtLandNummer>11"
                                     "</FinanzamtLandNummer><Name>Berlin</Name></FinanzamtLand></Laender>")
                          .toUtf8();
        return 0;
    }
    int makeElsterStnr(const QString& nummer, const QString& land, const QString& amt, eric::Puffer p) override
    {
        m.makeArgumente = {nummer, land, amt};
        // The buffer is filled even when makeRc reports a refusal. The refused case can therefore
        // show that the screen goes by the return code and does not take over whatever the buffer
        // holds.
        m_inhalt[p] = m.elsterNummer;
        return m.makeRc;
    }
    int pruefeSteuernummer(const QString&) override { return m.steuernummerRc; }
    int pruefeZertifikatPin(const QString&, const QString& pin, int) override
    {
        // Recorded as it arrives, so a test can check that the library gets the deciphered PIN and
        // not the stored cipher text.
        m.pruefPin = pin;
        return m.pinRc;
    }

private:
    // A reference, not a copy: a test may change the script after the fake is installed, and the
    // next call sees it. The script has to outlive the fake's use.
    StammSkript& m;
    int m_naechster = 0;
    QHash<eric::Puffer, QByteArray> m_inhalt;
};

// Puts the master-data screen on top of the evaluation fixture. A test without mitFake() runs with
// no library; one with it steers the library through skript. Data reach the screen in two ways:
// setze() writes to the store and shows up once the screen is prepared, while edits to the fields
// stay on the screen until saved.
class ElsterStammTest : public AuswertungTest {
protected:
    TFrame_Buch_Elster_Stammdaten& s() { return *Frame_Buch_Elster_Stammdaten; }
    void SetUp() override
    {
        AuswertungTest::SetUp();
        periodeMitPlan();
        // Done here and again in TearDown, so that a test neither starts from nor leaves behind
        // what this call clears.
        EricVergessen();
        // Opening for writing creates an empty file, which is closed when z goes out of scope.
        // Empty is enough: the check wants the file to exist, and the fake accepts any
        // certificate.
        QFile z(m_dir.filePath(QStringLiteral("zert.pfx")));
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty certificate path.
        ASSERT_TRUE(z.open(QIODevice::WriteOnly));
        m_zertifikat = z.fileName();
    }
    void TearDown() override
    {
        // Has to happen while the fixture still exists, because the fake holds a reference to its
        // member skript.
        eric::setBibliothek(nullptr);
        EricVergessen();
        AuswertungTest::TearDown();
    }
    // Call it before Bildschirmbereiten_ElsterStamm(), which is where the screen fills its state
    // and office lists from the library.
    void mitFake() { eric::setBibliothek(std::make_unique<StammFake>(skript)); }
    // Writes straight to the stored data of the current club, past the screen. A screen that is
    // already prepared does not show the value until it is loaded again.
    void setze(const char* schluessel, const QString& wert)
    {
        Form_DataCon->Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(), wert);
    }
    // Reads the store and not the field, so it shows whether something was really saved.
    QString wertVon(const char* schluessel)
    {
        return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel));
    }
    // Master data that pass every test.
    void gueltigeDaten()
    {
        // State and office are stored as number and name together; the library gets just the
        // number, here 28.
        setze("EL_STAMM_BuLand", QStringLiteral("28 Baden-Württemberg"));
        setze("EL_STAMM_Finanzamt", QStringLiteral("2804 Bühl"));
        setze("EL_NoSteuNum", QStringLiteral("36/081/50815"));
        setze("EL_ElsterSteuNum", QStringLiteral("2836081050815"));
        setze("EL_ZERT_PFAD", m_zertifikat);
        // Stored enciphered, as the screen itself saves it, since the check deciphers the value
        // before passing it on.
        setze("EL_ZERT_PIN", TMyCryptAES::PasswoerterVerschluesseln(QStringLiteral("geheim")));
        setze("EL_U_Bezeichnung", QStringLiteral("Turnverein Musterstadt e.V."));
        setze("EL_U_Strasse", QStringLiteral("Hauptstr."));
        setze("EL_U_Plz", QStringLiteral("77815"));
        setze("EL_U_Ort", QStringLiteral("Bühl"));
        // U stands for the entrepreneur as sender, B for the advisor. With nothing stored the
        // screen chooses B, and then the check would demand advisor data, which are not set here.
        setze("EL_Daltenlieferent", QStringLiteral("U"));
    }
    // Messages pile up over the whole test, so a test that compares the full list clears it before
    // the step it looks at.
    QStringList meldungen() { return env->messages().texts; }
    StammSkript skript;
    QTemporaryDir m_dir;
    QString m_zertifikat;
};

// A passed base check reports this text too, so success shows up as one message and not as an
// empty list.
const QString kAllesGut = QStringLiteral("Die hinterlegten Elster Basisstammdaten sind in Ordnung.");

} // namespace

TEST_F(ElsterStammTest, WithoutTheLibraryTheScreenOpensWithTheStoredDataToType)
{
    gueltigeDaten();
    s().Bildschirmbereiten_ElsterStamm();
    EXPECT_EQ(meldungen(), QStringList()) << "no loader notices";
    EXPECT_FALSE(s().BibliothekDa());
    EXPECT_TRUE(s().CB_EL_STAMM_BuLand->isEditable());
    EXPECT_EQ(s().CB_EL_STAMM_BuLand->currentText(), QStringLiteral("28 Baden-Württemberg"));
    EXPECT_EQ(s().CB_EL_STAMM_Finanzamt->currentText(), QStringLiteral("2804 Bühl"));
    EXPECT_EQ(s().ED_EL_ElsterSteuNum->text(), QStringLiteral("2836081050815"));
    EXPECT_EQ(s().ED_EL_U_Ort->text(), QStringLiteral("Bühl"));
    EXPECT_TRUE(s().ED_EL_ZERT_PIN->text().isEmpty()) << "the PIN is never shown";
    EXPECT_TRUE(s().RB_EL_Ubermittel_U->isChecked());
    // isHidden() asks for the label's own flag. isVisible() would also depend on the window being
    // shown, which this test does not do.
    EXPECT_FALSE(s().Text_Bibliothek_Hinweis->isHidden());
    EXPECT_TRUE(s().Text_Bibliothek_Hinweis->text().contains(eric::nichtVerfuegbarGrund()));

    // typed in, saved, and found again
    s().CB_EL_STAMM_Finanzamt->setEditText(QStringLiteral("2801 Offenburg"));
    s().ED_EL_ZERT_PIN->setText(QStringLiteral("neu"));
    s().CB_Aenderung_speichernClick();
    EXPECT_EQ(wertVon("EL_STAMM_Finanzamt"), QStringLiteral("2801 Offenburg"));
    EXPECT_NE(wertVon("EL_ZERT_PIN"), QStringLiteral("neu"));
    EXPECT_EQ(TMyCryptAES::PasswoerterEntschluesseln(wertVon("EL_ZERT_PIN")), QStringLiteral("neu"));
    // Keeps the cipher text. Preparing the screen again empties the PIN field, so the following
    // save sees an empty field and must not write that over the stored PIN.
    const QString pin = wertVon("EL_ZERT_PIN");
    s().Bildschirmbereiten_ElsterStamm();
    s().CB_Aenderung_speichernClick();
    EXPECT_EQ(wertVon("EL_ZERT_PIN"), pin) << "an untouched PIN field keeps the stored PIN";
    EXPECT_EQ(wertVon("EL_STAMM_Finanzamt"), QStringLiteral("2801 Offenburg"));
}

// The sheet as the program shows it, in the program's own font.
class ElsterStammAnsicht : public ElsterStammTest {
protected:
    void vorDemStart() override { SystemFontServiceRegistrieren(); }
};

// At the window's smallest size, with the notice of the missing library,
// every control of the sheet lies inside the window with room to spare below:
// on a screen of that size a title bar takes the window's lowest lines.
TEST_F(ElsterStammAnsicht, AtTheSmallestWindowEveryControlStaysClearOfItsFoot)
{
    constexpr int titelleiste = 30;
    Form_Master->resize(Form_Master->minimumSize());
    Form_Master->show();
    s().Bildschirmbereiten_ElsterStamm();
    // Lets the pending resize and layout events run; before that the controls may still report
    // their old geometry.
    QApplication::processEvents();
    // The notice takes up room on the sheet. Without it the loop would measure an easier layout
    // than the one meant.
    ASSERT_FALSE(s().Text_Bibliothek_Hinweis->isHidden());
    // With a window 700 high this spans the rows 0 to 669. A control at 640 with height 30 ends on
    // row 669 and still fits; one row lower it fails.
    const QRect frei(0, 0, Form_Master->width(), Form_Master->height() - titelleiste);
    // The search goes through all levels, so a control may sit inside a nested container. Its own
    // position would then be relative to that container, hence the mapping to the window below.
    for (QWidget* w : s().Rect_Elster_Stamm_Back->findChildren<QWidget*>()) {
        const bool bedienbar =
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
        // Asks whether the control would be visible within the sheet. Controls hidden there take
        // no space from the user and are left out.
        if (!bedienbar || !w->isVisibleTo(s().Rect_Elster_Stamm_Back))
            continue;
        const QRect r(w->mapTo(Form_Master, QPoint()), w->size());
        EXPECT_TRUE(frei.contains(r)) << w->objectName().toStdString() << " at " << r.y() << "+" << r.height();
    }
    RechteckSignalSenden(nullptr, 0.5);
    Form_Master->hide();
}

TEST_F(ElsterStammTest, NothingStoredGivesTheClubEditionsDefaults)
{
    // Edition E has to stay last: the lines after the loop save the screen as the last row left it
    // and expect empty texts.
    const struct {
        const char* edition;
        const char* einkunft;
        const char* rechtsform;
        const char* inhaber;
        const char* art;
    } faelle[] = {
        {"V", "2 Gewerbebetrieb", "590 sonstige juristische Person des privaten Rechts",
         "1 Steuerpflichtige Person/Ehemann/Lebenspartner(in)/Gesellschaft/Körperschaft", "Verein"},
        {"E", "", "", "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.edition);
        // Set before the screen is prepared, because the defaults are chosen at that point.
        Edition = QString::fromLatin1(f.edition);
        s().Bildschirmbereiten_ElsterStamm();
        EXPECT_EQ(s().CB_Einkunftsart->currentText(), QString::fromUtf8(f.einkunft));
        EXPECT_EQ(s().CB_Rechtsform->currentText(), QString::fromUtf8(f.rechtsform));
        EXPECT_EQ(s().CB_Betriebsinhaber->currentText(), QString::fromUtf8(f.inhaber));
        EXPECT_EQ(s().Edit_Art_Betrieb->text(), QString::fromUtf8(f.art));
        EXPECT_TRUE(s().RB_EL_Ubermittel_B->isChecked());
    }
    EXPECT_EQ(s().CB_Rechtsform->count(), 32);
    // edition E before the first choice stores empty texts
    s().CB_Aenderung_speichernClick();
    // Qt treats a null and an empty QString as equal, so this holds for either.
    EXPECT_EQ(wertVon("EL_Rechtsform"), QString());
    EXPECT_EQ(wertVon("EL_Daltenlieferent"), QStringLiteral("B"));
}

// The types of the official form; a choice stored under the earlier wording
// of type 3 is found again by its code, which the ELSTER file carries.
TEST_F(ElsterStammTest, TheIncomeTypesAreTheFormsAndAnEarlierWordingKeepsItsChoice)
{
    QStringList arten;
    for (int i = 0; i < s().CB_Einkunftsart->count(); ++i)
        arten << s().CB_Einkunftsart->itemText(i);
    EXPECT_EQ(arten, (QStringList{QStringLiteral("1 Land- und Forstwirtschaft"), QStringLiteral("2 Gewerbebetrieb"),
                                  QStringLiteral("3 Selbständige Arbeit")}));
    // The number in front decides: "3 Betriebsinhaber" finds entry 3 under its present wording. A
    // number the list does not have, such as 9, falls back to "2 Gewerbebetrieb".
    const struct {
        const char* gespeichert;
        const char* gewaehlt;
    } faelle[] = {{"3 Betriebsinhaber", "3 Selbständige Arbeit"},
                  {"3 Selbständige Arbeit", "3 Selbständige Arbeit"},
                  {"1 Land- und Forstwirtschaft", "1 Land- und Forstwirtschaft"},
                  {"9 unbekannt", "2 Gewerbebetrieb"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gespeichert);
        setze("EL_Einkunftsart", QString::fromUtf8(f.gespeichert));
        s().Bildschirmbereiten_ElsterStamm();
        EXPECT_EQ(s().CB_Einkunftsart->currentText(), QString::fromUtf8(f.gewaehlt));
    }
}

TEST_F(ElsterStammTest, TheListsComeFromTheLibraryAndKeepTheStoredChoice)
{
    mitFake();
    gueltigeDaten();
    s().Bildschirmbereiten_ElsterStamm();
    EXPECT_FALSE(s().CB_EL_STAMM_BuLand->isEditable());
    // The fake's two states and the blank entry in front, which stands for no choice.
    ASSERT_EQ(s().CB_EL_STAMM_BuLand->count(), 3);
    EXPECT_EQ(s().CB_EL_STAMM_BuLand->itemText(0), QString());
    EXPECT_EQ(s().CB_EL_STAMM_BuLand->itemText(2), QStringLiteral("11 Berlin"));
    EXPECT_EQ(s().CB_EL_STAMM_BuLand->currentIndex(), 1);
    EXPECT_EQ(skript.landAbgefragt, QStringLiteral("28"));
    EXPECT_EQ(s().CB_EL_STAMM_Finanzamt->currentText(), QStringLiteral("2804 Bühl"));
    EXPECT_TRUE(s().Text_Bibliothek_Hinweis->isHidden());
    // another state: its offices, none chosen
    s().CB_EL_STAMM_BuLand->setCurrentIndex(2);
    // Called directly, so the test does not depend on how the box's signal is connected. This step
    // asks the library for the offices of the new state.
    s().CB_EL_STAMM_BuLandChange();
    EXPECT_EQ(skript.landAbgefragt, QStringLiteral("11"));
    // The fake offers 2804 for state 11 as well. Entry 0 therefore shows that the earlier choice
    // is dropped with the state, not merely that it could not be found.
    EXPECT_EQ(s().CB_EL_STAMM_Finanzamt->currentIndex(), 0);
}

TEST_F(ElsterStammTest, TheElsterTaxNumberIsBuiltFromTheThreeInputs)
{
    mitFake();
    gueltigeDaten();
    s().Bildschirmbereiten_ElsterStamm();
    // The field has three possible outcomes: a successful conversion replaces its content, a
    // refusal by the library empties it, and an input that fails the screen's own checks leaves
    // "alt" standing. These checks run through to the end and report one message, the last one
    // that applies: with number, state and office all wrong, it names the office.
    const struct {
        const char* fall;
        const char* nummer;
        int land;
        int amt;
        int rc;
        QString meldung;
        QString ergebnis;
    } faelle[] = {
        {"converted", "36/081/50815", 1, 2, 0, QString(), QStringLiteral("2893081508152")},
        {"refused by the library", "36/081/50815", 1, 2, 610001035,
         QStringLiteral("Die eingegebene Steuernummer (Feld Steuernummer (normale)) ist nicht korrekt.\r\rBitte geben "
                        "Sie die Steuernummer genau so ein, wie diese auf Ihren Steuerbescheiden angegeben ist (inkl. "
                        "eventueller Trennzeichen und Leerzeichen)."),
         QString()},
        {"short number", "12", 1, 2, 0,
         QStringLiteral("Die hinterlegte Steuernummer ist falsch. Bitte korrigieren Sie Ihre Eingabe im Feld "
                        "\"Steuernummer (normale)\"."),
         QStringLiteral("alt")},
        {"short number, no state, no office: the last failing condition", "12", 0, 0, 0,
         QStringLiteral("Bitte wählen Sie den Namen Ihres Finanzamts aus."), QStringLiteral("alt")},
        {"no state", "36/081/50815", 0, 2, 0, QStringLiteral("Bitte wählen Sie ein Bundesland aus.)"),
         QStringLiteral("alt")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // The rows share one screen and one message list; without this the messages of earlier
        // rows would count as well.
        env->messages().texts.clear();
        skript.makeRc = f.rc;
        s().ED_EL_NoSteuNum->setText(QString::fromLatin1(f.nummer));
        s().ED_EL_ElsterSteuNum->setText(QStringLiteral("alt"));
        // State before office, since the state's change handler puts the office back to entry 0.
        s().CB_EL_STAMM_BuLand->setCurrentIndex(f.land);
        s().CB_EL_STAMM_Finanzamt->setCurrentIndex(f.amt);
        s().BT_Steuernummer_ErstellenClick();
        EXPECT_EQ(meldungen(), f.meldung.isEmpty() ? QStringList() : QStringList{f.meldung});
        EXPECT_EQ(s().ED_EL_ElsterSteuNum->text(), f.ergebnis);
    }
    // Also shows that the last three rows stop before the library: a call from them would have
    // recorded the number "12" or an empty state. The tax number goes through with its slashes,
    // state and office as bare numbers.
    EXPECT_EQ(skript.makeArgumente, (QStringList{"36/081/50815", "28", "2804"}));
    EXPECT_EQ(wertVon("EL_ElsterSteuNum"), QStringLiteral("2836081050815")) << "nothing saved before the save button";
}

TEST_F(ElsterStammTest, TheBaseCheckReportsTheFirstFailingTest)
{
    mitFake();
    gueltigeDaten();
    s().Bildschirmbereiten_ElsterStamm();
    auto& t = s();
    // Each row starts from valid data and spoils one thing. Texts of fewer than two characters
    // count as missing: "H" is refused, "Hw" passes. The last two rows fill in the same lone
    // advisor field; it is just a notice with result true while the entrepreneur submits, and an
    // error once the advisor does.
    const struct {
        const char* fall;
        // Stored as a function because the edit may run only after the loop has reset the script
        // and reloaded the screen.
        std::function<void()> aendern;
        bool ergebnis;
        QString meldung;
    } faelle[] = {
        {"all good", [] {}, true, kAllesGut},
        {"state entry 0", [&] { t.CB_EL_STAMM_BuLand->setCurrentIndex(0); }, false,
         QStringLiteral("Bitte hinterlegen Sie im Feld \"Bundesland\" eine gültige Eingabe.")},
        {"office entry 0", [&] { t.CB_EL_STAMM_Finanzamt->setCurrentIndex(0); }, false,
         QStringLiteral("Bitte hinterlegen Sie im Feld \"Name des Finanzamts\" eine gültige Eingabe.")},
        {"certificate missing", [&] { t.ED_EL_ZERT_PFAD->setText(m_dir.filePath(QStringLiteral("fehlt.pfx"))); }, false,
         QStringLiteral("Bitte wählen Sie im Feld \"Zertifikatsdatei\" eine gültige Datei aus.")},
        {"ELSTER tax number one character", [&] { t.ED_EL_ElsterSteuNum->setText(QStringLiteral("2")); }, false,
         QStringLiteral("Das Feld \"Elster Steuernummer\" enthält keine gültige Angabe.\r\rGehen Sie bitte wie folgt "
                        "vor: Hinterlegen Sie im Feld \"Steuernummer (normal)\" die Steuernummer, die Sie auf Ihren "
                        "Bescheiden des Finanzamts finden und klicken dann auf dem Button \"Erstellen\", um die "
                        "\"Elster Steuernummer\" zu generieren.")},
        {"tax number refused", [&] { skript.steuernummerRc = 610001038; }, false,
         QStringLiteral("Bei der Prüfung der Steuernummer ist folgender Fehler aufgetreten: Ungültige "
                        "Bundesfinanzamtsnummer.")},
        {"PIN refused", [&] { skript.pinRc = 610201106; }, false,
         QStringLiteral("Bei der Prüfung des Zertifikats und der dazugehörenden Pin ist folgender Fehler aufgetreten: "
                        "eSigner: Falsche PIN.")},
        {"street of one character", [&] { t.ED_EL_U_Strasse->setText(QStringLiteral("H")); }, false,
         QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"Strasse\" leer. Bitte ergänzen Sie diese "
                        "Angabe.")},
        {"street of two characters", [&] { t.ED_EL_U_Strasse->setText(QStringLiteral("Hw")); }, true, kAllesGut},
        {"advisor data without name, entrepreneur submits", [&] { t.ED_EL_B_Vorname->setText(QStringLiteral("Eva")); },
         true,
         QStringLiteral("Hinweis: Bei den Angaben zum Berater sind einige Felder ausgefüllt, obwohl die Felder "
                        "\"Bezeichnung des Beraters\" und \"Nachname\" keine Werte enthalten.\r\rDie ausgefüllten "
                        "Angaben zum Berater werden ignoriert, da die Felder \"Bezeichnung des Beraters\" oder "
                        "\"Nachname\" leer sind (mindestens eines der beiden Felder muss eine Angabe enthalten).")},
        {"the same, advisor submits",
         [&] {
             t.ED_EL_B_Vorname->setText(QStringLiteral("Eva"));
             t.RB_EL_Ubermittel_B->setChecked(true);
         },
         false,
         QStringLiteral("Der Punkt \"Daten werden vom Berater übermittelt\" ist ausgewählt und bei den Angaben zum "
                        "Berater sind in den Feldern \"Bezeichnung des Beraters\" und \"Nachname\" keine Werte "
                        "eingetragen.\r\rBitte wählen Sie entweder den Punkt \"Daten werden vom Unternehmer "
                        "übermittelt\" oder ergänzen Sie die entsprechenden Angaben beim Berater.")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        // Takes back the return codes of the row before. The fake refers to this same object, so
        // it need not be installed again.
        skript = StammSkript();
        // Reloads the stored data and thereby undoes the edits of the previous row. It has to come
        // before aendern(), or the row's own change would be lost.
        s().Bildschirmbereiten_ElsterStamm();
        env->messages().texts.clear();
        f.aendern();
        // The second argument is false so that the fields are checked as they stand; true would
        // load the stored data first and wipe out the edit under test.
        EXPECT_EQ(s().ElsterSTammDatenPruefen(true, false), f.ergebnis);
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
    }
    // Also empties pruefPin, so the PIN compared below can only come from the check that follows.
    skript = StammSkript();
    s().Bildschirmbereiten_ElsterStamm();
    EXPECT_TRUE(s().ElsterSTammDatenPruefen(false, false));
    EXPECT_EQ(skript.pruefPin, QStringLiteral("geheim")) << "the stored PIN, deciphered for the test";

    // the reload overwrites unsaved edits
    s().ED_EL_U_Ort->setText(QString());
    // Passes because the stored place is back in the field before the tests look at it.
    EXPECT_TRUE(s().ElsterSTammDatenPruefen(false, true));
    EXPECT_EQ(s().ED_EL_U_Ort->text(), QStringLiteral("Bühl"));
}

TEST_F(ElsterStammTest, WithoutTheLibraryTheCheckEndsWithTheReasonButTheEuerFactsAreChecked)
{
    gueltigeDaten();
    s().Bildschirmbereiten_ElsterStamm();
    // The stored data are complete, yet the result is false: tax number and PIN cannot be checked
    // without the library, and that does not count as passed.
    EXPECT_FALSE(s().ElsterSTammDatenPruefen(true, false));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Die übrigen hinterlegten Elster Basisstammdaten sind in Ordnung.")));
    EXPECT_TRUE(meldungen()[0].endsWith(eric::nichtVerfuegbarGrund()));

    env->messages().texts.clear();
    // A faulty field is reported in place of the library's absence, so the field checks do not
    // depend on the library.
    s().ED_EL_U_Plz->setText(QString());
    EXPECT_FALSE(s().ElsterSTammDatenPruefen(true, false));
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Bei den Angaben zum Unternehmer ist das Feld \"PLZ\" leer. Bitte "
                                                      "ergänzen Sie diese Angabe.")});

    env->messages().texts.clear();
    // Puts the postal code back, so that the only faulty fact left is the type of business, which
    // belongs to the second check.
    s().ED_EL_U_Plz->setText(QStringLiteral("77815"));
    s().Edit_Art_Betrieb->setText(QString());
    s().CB_EUER_PruefenClick();
    // The first message is the base check's, ending with the missing library. The button goes on
    // to the EÜR check although the base check did not pass.
    ASSERT_EQ(meldungen().size(), 2);
    EXPECT_EQ(meldungen()[1], QStringLiteral("Bei der Prüfung der Elster EÜR Daten ist folgender Fehler aufgetreten: "
                                             "\r\rBitte geben Sie im Feld \"Art des Betriebs\" eine gültige Eingabe "
                                             "ein."));
}

TEST_F(ElsterStammTest, TheEuerCheckNamesTheFirstMissingFact)
{
    mitFake();
    gueltigeDaten();
    // Edition E has no defaults, so the three lists start without a choice. Under V they would be
    // filled in already and there would be nothing to name.
    Edition = QStringLiteral("E");
    s().Bildschirmbereiten_ElsterStamm();
    // Filled beforehand, so that this field is not the fact found missing.
    s().Edit_Art_Betrieb->setText(QStringLiteral("Verein"));
    const QString vorne = QStringLiteral("Bei der Prüfung der Elster EÜR Daten ist folgender Fehler aufgetreten: \r\r");
    // Each call names one missing fact, and the next line supplies it: legal form, then income
    // type, then owner. The fourth call passes without a message, which is why four calls leave
    // three texts.
    EXPECT_FALSE(s().ElsterEUERStammdatenPruefen(true));
    s().CB_Rechtsform->setCurrentIndex(9);
    EXPECT_FALSE(s().ElsterEUERStammdatenPruefen(true));
    s().CB_Einkunftsart->setCurrentIndex(1);
    EXPECT_FALSE(s().ElsterEUERStammdatenPruefen(true));
    // Entry 0 is a real choice in this list, unlike the state and office lists, where entry 0 is
    // blank and refused.
    s().CB_Betriebsinhaber->setCurrentIndex(0);
    EXPECT_TRUE(s().ElsterEUERStammdatenPruefen(true));
    EXPECT_EQ(meldungen(),
              (QStringList{vorne + QStringLiteral("Bitte hinterlegen Sie im Feld \"Rechtsform des Betriebs\" einen gültigen Wert."),
                           vorne + QStringLiteral("Bitte hinterlegen Sie im Feld \"Einkunftsart\" einen gültigen Wert."),
                           vorne + QStringLiteral("Bitte hinterlegen Sie im Feld \"Betriebsinhaber\" einen gültigen Wert.")}));
    env->messages().texts.clear();
    s().CB_EUER_PruefenClick();
    // The text comes from the base check; the EÜR check adds nothing when it passes.
    EXPECT_EQ(meldungen(), QStringList{kAllesGut}) << "both checks pass";
}

TEST_F(ElsterStammTest, NamesAndAddressesAreCleanedWhenLeft)
{
    s().ED_EL_U_Nachname->setText(QStringLiteral("Müller & Söhne"));
    // The field is handed over as the sender, and the handler cleans that one. Umlauts become two
    // letters and the & is dropped; the spaces on both sides of it stay, hence the double space.
    s().ED_EL_U_BezeichnungExit(s().ED_EL_U_Nachname);
    EXPECT_EQ(s().ED_EL_U_Nachname->text(), QStringLiteral("Mueller  Soehne"));
    // Here setting the text is enough, without leaving the field: the letter is gone at once.
    s().ED_EL_U_Plz->setText(QStringLiteral("7781a5"));
    EXPECT_EQ(s().ED_EL_U_Plz->text(), QStringLiteral("77815")) << "digits only, five at most";
    // The advisor's postal code accepts letters and hyphens, so it is merely cut to five
    // characters.
    s().ED_EL_B_Plz->setText(QStringLiteral("A-1010"));
    EXPECT_EQ(s().ED_EL_B_Plz->text(), QStringLiteral("A-101"));
}

// An umlaut becomes two letters when the field is left: what the field's
// length then cuts off is named under it, as for text typed or pasted, since
// the cut text is printed and sent to the tax office.
TEST_F(ElsterStammTest, WhatTheCleaningPushesPastTheFieldsLengthIsNamed)
{
    Form_Master->show();
    QApplication::setActiveWindow(Form_Master);
    // Qt delivers focus changes only in an active window. Without one, moving the focus below
    // would not count as leaving the field, and no cleaning would run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form_Master));
    s().Bildschirmbereiten_ElsterStamm();
    // Looked up anew each time, since the label may not exist before the first hint; callers have
    // to allow for null.
    const auto hinweis = [] { return Form_Master->findChild<QLabel*>(QStringLiteral("kvrEingabeHinweis")); };
    // No label and a hidden label both give an empty text, so "no hint" can be compared like any
    // other expected text.
    const auto hinweisText = [&hinweis]() -> QString {
        QLabel* h = hinweis();
        return h && h->isVisible() ? h->text() : QString();
    };
    const auto gekuerzt = [](int laenge, const QString& ende) {
        return QStringLiteral("Hier sind höchstens %1 Zeichen möglich; das Ende \"%2\" wurde nicht übernommen.")
            .arg(laenge)
            .arg(ende);
    };
    // getippt has to fit the field as it is; danach is what remains once the field has been left.
    struct Fall {
        QString name;
        TEdit* feld;
        QString getippt;
        QString danach;
        QString hinweis; // empty: none
    };
    // "Gemeinnütziger Förde" has exactly 20 characters. Its two umlauts make it 22, so the cut at
    // 20 takes off "de", and the hint names just that. The second row grows from 34 to 38
    // characters and loses the last three at 35.
    std::vector<Fall> faelle = {
        {QStringLiteral("Art des Betriebes"), s().Edit_Art_Betrieb, QStringLiteral("Gemeinnütziger Förde"),
         QStringLiteral("Gemeinnuetziger Foer"), gekuerzt(20, QStringLiteral("de"))},
        {QStringLiteral("Zusatz Haus Nr."), s().ED_EL_U_Hausnr_Zusatz, QStringLiteral("Rückgebäude über dem Höfchen Nr. 2"),
         QStringLiteral("Rueckgebaeude ueber dem Hoefchen Nr"), gekuerzt(35, QStringLiteral(". 2"))},
        {QStringLiteral("passt"), s().ED_EL_U_Nachname, QStringLiteral("Müller & Söhne"),
         QStringLiteral("Mueller  Soehne"), QString()},
        {QStringLiteral("passt genau"), s().Edit_Art_Betrieb, QStringLiteral("Sportstätte Süd"),
         QStringLiteral("Sportstaette Sued"), QString()},
    };
    // Every cleaned field, filled to its length with an umlaut last.
    const struct {
        TEdit* feld;
        int laenge;
    } gereinigt[] = {
        {s().ED_EL_U_Bezeichnung, 150}, {s().ED_EL_U_Nachname, 150},       {s().ED_EL_U_Vorname, 150},
        {s().ED_EL_U_Strasse, 150},     {s().ED_EL_U_Hausnr_Zusatz, 35},    {s().ED_EL_U_Zusatzanschrift, 150},
        {s().ED_EL_U_Ort, 150},         {s().ED_EL_B_Bezeichnung, 150},     {s().ED_EL_B_Nachname, 150},
        {s().ED_EL_B_Vorname, 35},      {s().ED_EL_B_Strasse, 150},         {s().ED_EL_B_Hausnr_Zusatz, 35},
        {s().ED_EL_B_Zusatzanschrift, 150}, {s().ED_EL_B_Ort, 150},         {s().Edit_Art_Betrieb, 20},
    };
    // For a length of 35 this gives 34 times x and an ö, which just fits. Cleaning makes 36
    // characters of it, and the final "e" is cut off. This checks every field's length to the
    // exact character.
    for (const auto& g : gereinigt)
        faelle.push_back({g.feld->objectName(), g.feld, QString(g.laenge - 1, u'x') + QStringLiteral("ö"),
                          QString(g.laenge - 1, u'x') + u'o', gekuerzt(g.laenge, QStringLiteral("e"))});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        // Otherwise a hint left over from the row before could pass for this row's.
        if (QLabel* h = hinweis())
            h->hide();
        f.feld->setFocus();
        f.feld->setText(f.getippt);
        // QLineEdit cuts a text that is too long as it is set. Should that happen here, the loss
        // would not come from the cleaning, and the row would prove nothing.
        ASSERT_EQ(f.feld->text(), f.getippt) << "the text fits as typed";
        // Moving the focus away is what triggers the cleaning. The telephone field serves as the
        // place to go because it is not among the cleaned ones.
        s().ED_EL_U_Telefon->setFocus();
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(f.feld->text().toStdString(), f.danach.toStdString());
        EXPECT_EQ(hinweisText().toStdString(), f.hinweis.toStdString());
    }
    // Fields that are not cleaned keep what they were given.
    s().ED_EL_U_Email->setFocus();
    // Spelling out the ö would turn the address into a different one, so e-mail fields must stay
    // untouched.
    s().ED_EL_U_Email->setText(QStringLiteral("kasse@förderverein.de"));
    s().ED_EL_U_Telefon->setFocus();
    EXPECT_EQ(s().ED_EL_U_Email->text(), QStringLiteral("kasse@förderverein.de"));

    // The hint goes with the sheet.
    s().Edit_Art_Betrieb->setFocus();
    s().Edit_Art_Betrieb->setText(QStringLiteral("Gemeinnütziger Förde"));
    s().ED_EL_U_Telefon->setFocus();
    // Makes sure a hint is really showing; otherwise its absence after cancelling would say
    // nothing.
    ASSERT_FALSE(hinweisText().isEmpty());
    s().CB_Aenderung_AbbrechenClick();
    EXPECT_EQ(hinweisText(), QString());
    Form_Master->hide();
}
