/*
 * Runs checks and transmissions of the XML files in the Tmp folder through the ELSTER client
 * library. A mode number selects the input file, the kind of transfer header, check or send, and
 * the PDF name. ProcessElsterCase loads the library, obtains a certificate handle, has the header
 * added to the XML and passes the result on; texts come back in buffers that small holder objects
 * release. The loaded state is one flag for the whole program, so loading and initialising are
 * skipped once they have succeeded.
 */
#include "tax/Unit_Elster_Eric.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"
#include "tax/ElsterXml.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Shared by both load functions and set only after laden() and initialisiere() have run, so a
// failed attempt is repeated on the next call.
bool gEricGeladen = false;

// Common beginning of the messages for a certificate error and for a failed check or send; the
// text and number of the code are appended to it.
const QString kEricPruefFehler = QStringLiteral(
    "Bei der Prüfung der Elsterdaten ist ein Fehler aufgetreten.\rNäheres kann aus der folgenden Beschreibung entnommen werden:\r\r");

// What a mode number stands for. thArt uses the values of the kind parameter of
// CreateTransferHeader: 1 for the VAT files, 2 for the income statement.
struct EricModus {
    QString xmlDatei;
    int thArt;
    bool pruefen;
    QString pdf;
};

// Odd modes check and even ones send. Mode 5 gives EUER.XML, kind 2, check and EUER.pdf; mode 4
// gives UST_VA.XML, kind 1, send and VA_UST.pdf. Modes 3 and 4 share files and kind with 1 and 2,
// and any number other than 5 or 6 is treated as VAT.
EricModus ericModus(int mode)
{
    const bool euer = mode == 5 || mode == 6;
    return {euer ? QStringLiteral("EUER.XML") : QStringLiteral("UST_VA.XML"), euer ? 2 : 1, mode % 2 == 1,
            euer ? QStringLiteral("EUER.pdf") : QStringLiteral("VA_UST.pdf")};
}

// Frees a return buffer when the call ends, however it ends.
class EricPufferHalter {
public:
    EricPufferHalter() : m_puffer(eric::bibliothek().rueckgabepufferErzeugen()) {}
    ~EricPufferHalter() { eric::bibliothek().rueckgabepufferFreigeben(m_puffer); }
    // Copying is ruled out because two holders of one handle would both release it.
    EricPufferHalter(const EricPufferHalter&) = delete;
    EricPufferHalter& operator=(const EricPufferHalter&) = delete;
    eric::Puffer puffer() const { return m_puffer; }

private:
    eric::Puffer m_puffer;
};

} // namespace

bool LoadEric()
{
    if (gEricGeladen)
        return true;
    const QString pfad = ProgrammPfad + QStringLiteral("libericapi.dylib");
    showMessage(QFileInfo::exists(pfad) ? QStringLiteral("da") : QStringLiteral("nicht da"));
    showMessage(pfad);
    QString grund;
    const bool geladen = eric::bibliothek().laden(grund);
    showMessage(QStringLiteral("Nach laden"));
    if (geladen) {
        showMessage(QStringLiteral("OK"));
        eric::bibliothek().initialisiere(Datenpfad + QStringLiteral("Plugins"), Datenpfad + QStringLiteral("Elster_Log"));
        showMessage(QStringLiteral("Elster geladen"));
        gEricGeladen = true;
        return true;
    }
    showMessage(QStringLiteral("Fehler"));
    ProtokollSchreiben(QStringLiteral("ELSTER Anmeldung fehlgeschlagen. Windowsmeldung in nächster Zeile:"));
    ProtokollSchreiben(grund);
    showMessage(QStringLiteral("Beim Laden des Elstermoduls ist folgender Fehler aufgetreten.\r\r") + grund);
    return false;
}

// Sets the same flag as LoadEric, so whichever of the two succeeds first spares the other the
// work. On failure grund holds what laden() reported and the flag stays unset.
bool EricStillLaden(QString& grund)
{
    if (gEricGeladen)
        return true;
    if (!eric::bibliothek().laden(grund))
        return false;
    eric::bibliothek().initialisiere(Datenpfad + QStringLiteral("Plugins"), Datenpfad + QStringLiteral("Elster_Log"));
    gEricGeladen = true;
    return true;
}

// Only resets the flag and unloads nothing itself; the next load call goes through laden() and
// initialisiere() again.
void EricVergessen()
{
    gEricGeladen = false;
}

// The table is built once, on the first call. Callers print the number next to the text, so a code
// without an entry can still be identified.
QString EricErrorText(int code)
{
    static const QHash<int, QString> texte = {
        {610001001, QStringLiteral("Verarbeitung fehlerhaft, keine genaueren Informationen vorhanden. Details stehen ggf. im Logfile (eric.log).")},
        {610001002, QStringLiteral("Fehler während der Plausibilitätsprüfung, Datensatz nicht plausibel.")},
        {610001003, QStringLiteral("Hinweise während der Plausibilitätsprüfung, Datensatz ist aber plausibel.")},
        {610001033, QStringLiteral("Bei einer arithmetischen Operation ist ein Fehler aufgetreten. Details stehen im Logile (eric.log)")},
        {610001038, QStringLiteral("Ungültige Bundesfinanzamtsnummer.")},
        {610001039, QStringLiteral("Ungültige Bundesfinanzamtsnummer.")},
        {610001032, QStringLiteral("Interner Fehler aufgetreten. Details stehen ggf. im Logfile (eric.log).")},
        {610201208, QStringLiteral("Interner Fehler aufgetreten. Details stehen ggf. im Logfile (eric.log).")},
        {610101253, QStringLiteral("Im XML-String konnte der Text \"</DatenTeil>\" nicht gefunden werden.")},
        {610301253, QStringLiteral("Im XML-String konnte der Text \"</DatenTeil>\" nicht gefunden werden.")},
        {610301001, QStringLiteral("Verarbeitung fehlerhaft, keine genaueren Informationen vorhanden.")},
        {610501001, QStringLiteral("Verarbeitung fehlerhaft, keine genaueren Informationen vorhanden.")},
        {610101278, QStringLiteral("Zu den Servern konnte keine Verbindung aufgebaut werden.")},
        {610201106, QStringLiteral("eSigner: Falsche PIN.")},
        {610301200, QStringLiteral("Es traten Fehler beim Validieren des XML auf. Details stehen im Logfile (eric.log).")},
    };
    return texte.value(code);
}

// Only the bytes before the first NUL are taken as text. The result is a copy of its own and stays
// usable after the buffer has been released.
QString ReadEricBuffer(eric::Puffer puffer)
{
    if (eric::bibliothek().rueckgabepufferLaenge(puffer) == 0)
        return {};
    QByteArray inhalt = eric::bibliothek().rueckgabepufferInhalt(puffer);
    const qsizetype ende = inhalt.indexOf('\0');
    if (ende >= 0)
        inhalt.truncate(ende);
    return QString::fromUtf8(inhalt);
}

// Joins the filled fields into one line, for example "TSV Beispiel, Hauptstr. 5a, 12345
// Musterstadt". Empty fields leave no stray commas, because the separator is empty until the first
// part has been added.
QString BuildDatenLieferant()
{
    const QString x = ElsterWert(QStringLiteral("EL_Daltenlieferent")) == u"U" ? QStringLiteral("U") : QStringLiteral("B");
    auto w = [&x](const char* feld) { return ElsterWert(QStringLiteral("EL_%1_%2").arg(x, QString::fromLatin1(feld))); };
    QString text, trenner;
    auto teil = [&](const QString& wert) {
        text += trenner + wert;
        trenner = QStringLiteral(", ");
    };
    if (!w("Bezeichnung").isEmpty())
        teil(w("Bezeichnung"));
    if (!w("Vorname").isEmpty())
        teil(w("Vorname"));
    if (!w("Nachname").isEmpty())
        teil(w("Nachname"));
    // House number and suffix are added without a blank between them, and only if there is a
    // street.
    if (!w("Strasse").isEmpty())
        teil(w("Strasse") + u' ' + w("Hausnr") + w("Hausnr_Zusatz"));
    if (!w("Plz").isEmpty())
        teil(w("Plz"));
    // The town bypasses teil() because it follows the postcode after a blank, not a comma.
    if (!w("Ort").isEmpty())
        text += u' ' + w("Ort");
    if (!w("Telefon").isEmpty())
        teil(w("Telefon"));
    if (!w("Email").isEmpty())
        teil(w("Email"));
    return text;
}

// Reads the XML file, has the library add the header and returns the complete text. kind 1
// registers it as a VAT advance return, any other value as an income statement. The caller passes
// on the returned text; the copy in the folder of the source file is an extra.
QString CreateTransferHeader(int test, const QString& xmlFile, int kind)
{
    QFile f(xmlFile);
    const QByteArray xml = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const bool anmeldung = kind == 1;
    if (!LoadEric())
        return {};
    // Declared before the call so that the buffer is released on the error return as well as on
    // the normal one.
    EricPufferHalter puffer;
    const int rc = eric::bibliothek().createTH(
        xml, anmeldung ? QStringLiteral("ElsterAnmeldung") : QStringLiteral("ElsterErklaerung"),
        anmeldung ? QStringLiteral("UStVA") : QStringLiteral("EUER"), QStringLiteral("send-Auth"),
        test == 1 ? QStringLiteral("700000004") : QString(), ElsterHerstellerID(), BuildDatenLieferant(),
        QString::number(Programmversion), QString(), puffer.puffer());
    if (rc != 0) {
        ProtokollSchreiben(QStringLiteral("Fehler CreateTH (Create TransferHeader) / Fehlercode: %1 (eric_fehlercodes.h)").arg(rc));
        return {};
    }
    const QString ergebnis = ReadEricBuffer(puffer.puffer());
    // The file holds the club's data: the log gets its length only.
    ProtokollSchreiben(QStringLiteral("CreateTH Rückgabe: %1 Zeichen").arg(ergebnis.size()));
    const QString kopie = QFileInfo(xmlFile).absolutePath() + u'/'
        + (anmeldung ? QStringLiteral("USt_VA_Incl_TH.XML") : QStringLiteral("USt_EUER_Incl_TH.XML"));
    ReportExport::writeFileWhole(kopie, ergebnis.toUtf8());
    return ergebnis;
}

// Uses the same table as ProcessElsterCase, so the name here is the one under which the library
// was told to print.
QString ElsterPdfDatei(int mode)
{
    return ElsterTmpPfad(ericModus(mode).pdf);
}

// pruefung only selects the wording; the file to copy follows from mode. If the dialog is
// cancelled nothing is copied, and the PDF remains in the Tmp folder until the next run deletes
// it.
void ElsterProtokollSpeichern(TSaveDialog& dialog, int mode, bool pruefung, const QString& vorschlag)
{
    showMessage(pruefung ? QStringLiteral("Die Prüfung wurde erfolgreich durchgeführt. Bitte geben Sie im "
                                                     "folgenden Fenster den Speicherpfad für die entsprechende "
                                                     "Protokolldatei an.")
                                    : QStringLiteral("Die Daten wurden erfolgreich versendet. Bitte geben Sie im "
                                                     "folgenden Fenster den Speicherpfad für die entsprechende "
                                                     "Protokolldatei an."));
    dialog.FileName = vorschlag;
    dialog.DefaultExt = QStringLiteral("pdf");
    dialog.Filter = QStringLiteral("PDF (*.pdf)");
    if (!chooseSaveFile(dialog, FileKind::Export))
        return;
    // QFile::copy does not overwrite, so a file the user agreed to replace has to be removed
    // first.
    QFile::remove(dialog.FileName);
    if (QFile::copy(ElsterPdfDatei(mode), dialog.FileName))
        messages().openDocument(dialog.FileName);
}

// Carries out one check or transmission and reports errors to the user itself, so the caller only
// needs the result. The matching XML file must have been written before. The certificate is opened
// for checks too, although only a send passes its handle on.
bool ProcessElsterCase(int mode)
{
    if (!LoadEric())
        return false;
    const EricModus m = ericModus(mode);
    eric::EricBibliothek& lib = eric::bibliothek();
    qint64 zertifikat = 0;
    int pinUnterstuetzung = 0;
    const int rcZert = lib.getHandleToCertificate(zertifikat, pinUnterstuetzung, ElsterWert(QStringLiteral("EL_ZERT_PFAD")));
    if (rcZert != 0) {
        showMessage(kEricPruefFehler + EricErrorText(rcZert) + QStringLiteral(" (%1)").arg(rcZert));
        return false;
    }
    // Closes the certificate on each later return. It is created only after the handle was
    // obtained, and before the buffers, so C++ destroys it after them.
    struct ZertifikatSchliessen {
        qint64 h;
        ~ZertifikatSchliessen() { eric::bibliothek().closeHandleToCertificate(h); }
    } schliessen{zertifikat};

    const QByteArray xml = CreateTransferHeader(m.pruefen ? 1 : 0, ElsterTmpPfad(m.xmlDatei), m.thArt).toUtf8();
    EricPufferHalter rueckgabe, serverantwort;
    // Both PDFs are deleted, whichever mode runs, so that after a failure no protocol of an
    // earlier run can be taken for the current one.
    for (const char* pdf : {"VA_UST.pdf", "EUER.pdf"})
        QFile::remove(ElsterTmpPfad(QString::fromLatin1(pdf)));

    eric::DruckParameter druck;
    druck.vorschau = m.pruefen ? 1 : 0;
    druck.pdfName = ElsterTmpPfad(m.pdf);
    druck.fussText = QStringLiteral("KVR Kasimo");
    // The kind of data plus a year: the VAT name takes it from the end of the reporting period,
    // the income statement from the start of the business year, for example EUER_2023.
    const QString version = m.thArt == 1 ? QStringLiteral("UStVA_") + UStBisDatum.toString(QStringLiteral("yyyy"))
                                         : QStringLiteral("EUER_") + BeginnWJ.toString(QStringLiteral("yyyy"));
    int rc = 0;
    if (m.pruefen) {
        rc = lib.bearbeiteVorgang(xml, version, 162, &druck, nullptr, rueckgabe.puffer(), serverantwort.puffer());
    } else {
        eric::VerschluesselungsParameter krypto;
        krypto.zertifikatHandle = zertifikat;
        // A PIN is supplied only if the library reported PIN support for this certificate. The
        // stored value is encrypted and is decrypted just before use; without one the PIN stays
        // empty.
        if (pinUnterstuetzung > 0) {
            krypto.mitPin = true;
            const QString gespeichert = ElsterWert(QStringLiteral("EL_ZERT_PIN"));
            krypto.pin = gespeichert.isEmpty() ? QString() : TMyCryptAES::PasswoerterEntschluesseln(gespeichert);
        }
        rc = lib.bearbeiteVorgang(xml, version, 36, &druck, &krypto, rueckgabe.puffer(), serverantwort.puffer());
        // The PIN is overwritten as soon as the one call that needs it has returned, whether or
        // not that call succeeded.
        krypto.pin.fill(u'\0');
    }
    if (rc != 0) {
        Form_DataCon->CallSubroutine(10000);
        // Both buffers have to be read here, while their holders still exist.
        showMessage(kEricPruefFehler + EricErrorText(rc) + QStringLiteral(" (%1)").arg(rc) + QStringLiteral("\r\r")
                    + ReadEricBuffer(rueckgabe.puffer()) + QStringLiteral("\r\r") + ReadEricBuffer(serverantwort.puffer()));
        return false;
    }
    return true;
}
