/*
 * Gathers the helpers the document functions share: enciphering the store password, wording
 * messages and errors, splitting texts, building and checking file names, handling local files and
 * reading the settings generation. Many of them rest on the global DokuEinstellungen, which
 * supplies the credentials to mask and the local folder. Errors run through a chain: the raw text
 * is taken from the exception, credentials are masked, then English phrases are translated. File
 * names run through a similar one, where cleaning builds the server name and the same cleaning
 * later serves as the test of a name. Two helpers record field contents and settings, so they must
 * be called before the values are changed.
 */
#include "documents/Unit_Doku_Utils.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/LibCrypto.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QWidget>

#include <memory>
#include <vector>

// The one shared copy of the settings. DokuEinstellungenMerken takes a snapshot of it, and
// LokalerDokuOrdner fills in a missing folder.
TDokuEinstellungen DokuEinstellungen;

namespace doku_utils_detail {

bool erlaubt(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'.' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
        || (u >= u'a' && u <= u'z');
}

// The name part of a path, after the last delimiter of either kind.
QString namensteil(const QString& pfad)
{
    // A missing delimiter counts as -1, so the larger index is the last delimiter of either kind.
    // For "a/b\c.pdf" the backslash at 3 beats the slash at 1 and "c.pdf" remains.
    const qsizetype i = std::max(pfad.lastIndexOf(u'/'), pfad.lastIndexOf(u'\\'));
    return i < 0 ? pfad : pfad.mid(i + 1);
}

// The key of the store password: two fixed texts around a piece of the
// club's data key; the same for every period of the club.
QString passwortSchluessel(qint64 periode)
{
    // Period 0 stands for the current period.
    const qint64 nummer = Form_DataCon->GetVereinsNummer(periode == 0 ? AktVereinsstammID : periode);
    QString datenschluessel = TForm_Verschl_XQ().GK_DATSCHL(QString::number(nummer));
    // Declared right after the secret so that it covers the rest of the function, including an
    // exit by exception. The assembled key is a new text, which passwortChiffre wipes itself.
    crypto::SecretWipe wipe(datenschluessel);
    // The position depends on the length of the data key. Changing the position, the length or the
    // order of the parts gives another key, and passwords already stored could no longer be
    // deciphered.
    const qsizetype stelle = festeStelle(Festwert::DO_Stelle11, datenschluessel.size());
    return festerText(Festwert::DO_Text11) + datenschluessel.mid(stelle, festeStellenlaenge(Festwert::DO_Stelle11))
        + festerText(Festwert::DO_Text10);
}

// SHA3-256 of a file, read in pieces.
QByteArray sha3_256(QFile& f, const QString& pfad)
{
    const crypto::LibCrypto& lib = crypto::libcrypto();
    // The deleter comes from the loaded library as well, and frees the context on every way out,
    // including the exceptions below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(lib.EVP_MD_CTX_new(), lib.EVP_MD_CTX_free);
    if (!ctx || lib.EVP_DigestInit_ex(ctx.get(), lib.EVP_sha3_256(), nullptr) != 1)
        throw AppError(QStringLiteral("Der Kontrollwert kann nicht berechnet werden."));
    // Pieces of 1 MiB keep the memory use constant whatever the size of the file.
    QByteArray puffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(puffer.data(), puffer.size());
        // A negative count is a read error and must not pass for the end of the file, or the
        // digest of a truncated content would be returned.
        if (n < 0)
            throw AppError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(pfad, f.errorString()));
        if (n == 0)
            break;
        lib.EVP_DigestUpdate(ctx.get(), puffer.constData(), static_cast<size_t>(n));
    }
    // The buffer has room for the longest digest the library knows and is then cut to the length
    // reported, 32 bytes for SHA3-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int laenge = 0;
    lib.EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &laenge);
    digest.resize(static_cast<qsizetype>(laenge));
    return digest;
}

// The store password enciphered or deciphered under the club's key; any
// failure is a coded message and the empty text.
QString passwortChiffre(const QString& text, qint64 periode, bool verschluesseln)
{
    try {
        if (!Form_Doku_Datacon)
            throw AppError(QStringLiteral("keine Verschlüsselung"));
        QString schluessel = passwortSchluessel(periode);
        crypto::SecretWipe wipe(schluessel);
        // Destroyed before the wipe above, since locals go in reverse order, so the key text
        // outlives the scope that was given it.
        CipherKeyScope scope(Form_Doku_Datacon->AESEncryptionDoku, schluessel);
        // An exception on either path ends in the handler below, so callers notice a failure only
        // by the empty text.
        return verschluesseln ? Form_Doku_Datacon->AESEncryptionDoku.encrypt(text)
                              : Form_Doku_Datacon->AESEncryptionDoku.decrypt(text);
    } catch (const std::exception&) {
        // Read while a screen is set up in its write: told once that write
        // counts, with the data file free.
        const QString meldung =
            verschluesseln ? QStringLiteral("Fehler: Code 885474") : QStringLiteral("Fehler: Code 885475");
        if (Form_DataCon)
            Form_DataCon->FDConnection.afterCommit([meldung] { MeldungAnzeigen(meldung); });
        else
            MeldungAnzeigen(meldung);
        return {};
    }
}

QString zeit(const QDateTime& z, const QString& datum)
{
    // Midnight is taken as "no time given": 5 March 2024 00:00 becomes "2024-03-05", while 14:30
    // on that day becomes "2024-03-05 14:30:00". A moment that really falls on midnight is also
    // shown without its time.
    if (z.time() == QTime(0, 0))
        return z.toString(datum);
    return z.toString(datum + QStringLiteral(" HH:mm:ss"));
}

} // namespace doku_utils_detail

QString DokuZeitISO(const QDateTime& zeit)
{
    return doku_utils_detail::zeit(zeit, QStringLiteral("yyyy-MM-dd"));
}

QString DokuZeitDE(const QDateTime& zeit)
{
    return doku_utils_detail::zeit(zeit, QStringLiteral("dd.MM.yyyy"));
}

QString FehlermeldungText(int nummer, const QString& hinweis)
{
    QString text = QStringLiteral("Es ist ein Fehler aufgetreten.\n\nBitte führen Sie die Funktion erneut durch.\n\n"
                                  "Fehlernummer: $Nr$\n\n$Hinweis$\n\nFalls das Problem weiter auftritt, kontaktieren "
                                  "Sie die Hotline der KVR-Software.");
    text.replace(QStringLiteral("$Nr$"), QString::number(nummer));
    // Filled in last, so that a "$Nr$" inside the hint itself is not replaced by the number.
    text.replace(QStringLiteral("$Hinweis$"), hinweis);
    return text;
}

void FehlermeldungAnzeigen(int nummer, const QString& hinweis)
{
    showMessage(FehlermeldungText(nummer, hinweis));
}

void MeldungAnzeigen(const QString& text)
{
    showMessage(text);
}

// Records the present contents of the fields for the case that the running step fails. Call it
// before the fields are changed; outside a recording it does nothing. Line edits get text and
// style sheet back, plain text edits their text, and other widgets are passed over.
void FeldinhalteMerken(std::initializer_list<QWidget*> felder)
{
    if (!PutBackOnError::recording())
        return;
    for (QWidget* w : felder) {
        // The recorded step can be copied along with its function object, but the copies share
        // this one text. It is wiped when the last of them goes, because a field may hold a
        // password.
        const std::shared_ptr<QString> text(new QString, [](QString* t) {
            crypto::wipe(*t);
            delete t;
        });
        if (auto* zeile = qobject_cast<QLineEdit*>(w)) {
            *text = zeile->text();
            // The widget is held by QPointer because it may be gone when the step is run; the step
            // then does nothing.
            PutBackOnError::record([zeile = QPointer(zeile), text, stil = zeile->styleSheet()] {
                if (!zeile)
                    return;
                // Put back, not typed: the field's handlers stay still.
                const QSignalBlocker still(zeile);
                zeile->setText(*text);
                zeile->setStyleSheet(stil);
            });
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
            *text = memo->toPlainText();
            PutBackOnError::record([memo = QPointer(memo), text] {
                if (!memo)
                    return;
                const QSignalBlocker still(memo);
                memo->setPlainText(*text);
            });
        }
    }
}

// Call this before the settings are changed: the whole structure is copied now and put back as a
// whole. The copy's password is wiped when the recorded step is released.
void DokuEinstellungenMerken()
{
    if (!PutBackOnError::recording())
        return;
    const std::shared_ptr<TDokuEinstellungen> wert(new TDokuEinstellungen(DokuEinstellungen),
                                                   [](TDokuEinstellungen* e) {
                                                       crypto::wipe(e->Passwort);
                                                       delete e;
                                                   });
    PutBackOnError::record([wert] { DokuEinstellungen = *wert; });
}

// Returns the field numbered n, counting from 1. With "a;b;c" and ";", n = 2 gives "b", n = 3
// gives "c", which has no separator after it, and n = 4 gives the empty text. A missing field
// therefore looks the same as an empty one.
QString FeldAusText(int n, const QString& text, const QString& trenner)
{
    QString rest = text;
    QString feld;
    int i = 1;
    bool gefunden = true;
    while (i <= n && gefunden) {
        const qsizetype p = trenner.isEmpty() ? -1 : rest.indexOf(trenner);
        gefunden = p >= 0;
        if (gefunden) {
            feld = rest.left(p);
            rest.remove(0, p + 1);
            ++i;
        } else {
            feld = rest;
        }
    }
    // The counter moves only when a separator is found. If it stops below n, the text has too few
    // fields, and the remainder held in feld belongs to an earlier one.
    return i < n ? QString() : feld;
}

// Empty parts are kept: "a;;b" gives three entries and "a;" gives "a" and an empty one. An empty
// text gives an empty list, and without a separator the whole text is the only entry.
QStringList TextInListeZerlegen(const QString& trenner, const QString& text)
{
    QStringList liste;
    QString rest = text;
    if (!trenner.isEmpty()) {
        for (qsizetype p = rest.indexOf(trenner); p >= 0; p = rest.indexOf(trenner)) {
            liste << rest.left(p);
            rest.remove(0, p + trenner.size());
        }
    }
    if (!liste.isEmpty() || !rest.isEmpty())
        liste << rest;
    return liste;
}

// Umlauts are spelled out first, since the loop below would otherwise turn them into underscores.
// Each other character that is not allowed becomes one underscore, so "Müller & Co.pdf" turns into
// "Mueller___Co.pdf". Dots stay, and cleaning a cleaned name changes nothing, which
// DateinameSicher relies on.
QString DateinameBereinigen(const QString& dateiname)
{
    QString s = dateiname;
    static const std::pair<const char16_t*, const char*> umlaute[] = {
        {u"ö", "oe"}, {u"ä", "ae"}, {u"ü", "ue"}, {u"Ö", "Oe"}, {u"Ä", "Ae"}, {u"Ü", "Ue"}, {u"ß", "ss"}};
    for (const auto& [von, nach] : umlaute)
        s.replace(QString::fromUtf16(von), QString::fromLatin1(nach));
    for (QChar& c : s)
        if (!doku_utils_detail::erlaubt(c))
            c = u'_';
    return s;
}

// Raises only a to z, by the fixed distance of 32 to the capitals. Umlauts and ß stay as they are,
// unlike with QString::toUpper, which would even lengthen ß to SS.
QString AsciiGross(const QString& text)
{
    QString s = text;
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

// Gives the text neither masked nor translated, so it can still contain credentials.
// DokuFehlerText is the form for display.
QString DokuFehlerRoh(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const AppError*>(&e))
        return a->text();
    return QString::fromUtf8(e.what());
}

QString DokuFehlerText(const std::exception& e)
{
    // Tested before the general path, because the details of the changed host key are lost once
    // only the text is left.
    if (const auto* k = dynamic_cast<const SftpHostKeyChanged*>(&e))
        return HostschluesselGeaendertText(k->change());
    return DokuFehlerAnzeige(DokuFehlerRoh(e));
}

namespace doku_fehler_detail {

// The English words of the store's clients and of the network layers under
// them, in German. Each pattern is English, so a text already in German
// stays as it is.
struct Uebersetzung {
    // A regular expression, so dots and brackets meant literally have to be escaped.
    const char* englisch;
    // The replacement; \1 puts back what the first group of the pattern caught, such as a server
    // name.
    const char* deutsch;
};

// The order counts, since each pattern works on the result of those before it. "Permission denied:
// mkdir /a" first becomes "Keine Berechtigung: mkdir /a", and only then does the mkdir pattern,
// which looks for the German word, make it "Keine Berechtigung: Verzeichnis anlegen /a". A longer
// phrase such as "Socket error: disconnected" must also stand before the shorter "Socket error: ".
constexpr Uebersetzung Uebersetzungen[] = {
    // the leading words of the store's clients
    {"Cannot connect to server:", "Keine Verbindung zum Server:"},
    {"Cannot connect to server ", "Keine Verbindung zum Server "},
    {"Unknown host ", "Unbekannter Server "},
    {"Connection failed:", "Verbindung gescheitert:"},
    {"Authentication failed \\(publickey,password\\):", "Anmeldung abgelehnt:"},
    {"User name is not set", "Es ist kein Benutzername angegeben"},
    {"Permission denied:", "Keine Berechtigung:"},
    {"No such file:", "Nicht vorhanden:"},
    // what an SFTP step was doing
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): mkdir ", "\\1: Verzeichnis anlegen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): rmdir ", "\\1: Verzeichnis entfernen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): opendir ", "\\1: Verzeichnis öffnen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): readdir ", "\\1: Verzeichnis lesen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): stat ", "\\1: Angaben lesen zu "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): open ", "\\1: Datei öffnen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): read ", "\\1: Datei lesen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): write ", "\\1: Datei schreiben "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): close ", "\\1: Datei schließen "},
    {"(Berechtigung|vorhanden|gescheitert|SFTP-Fehler -?\\d+): remove ", "\\1: Datei löschen "},
    // the network layers' own texts
    {"Connection refused", "Verbindung abgelehnt"},
    {"Remote host closed( the)?( connection)?", "Der Server hat die Verbindung geschlossen"},
    {"Connection closed", "Verbindung geschlossen"},
    {"Connection reset by peer", "Verbindung vom Server zurückgesetzt"},
    {"Host (\\S+) not found", "Server \\1 nicht gefunden"},
    {"Host not found", "Server nicht gefunden"},
    {"Failed to resolve hostname (\\S+)", "Der Servername \\1 lässt sich nicht auflösen"},
    {"Name or service not known", "Name oder Dienst unbekannt"},
    {"Temporary failure in name resolution", "Namensauflösung vorübergehend gestört"},
    {"(Socket operation|Connection|Operation) timed out", "Zeitüberschreitung"},
    {"Timeout connecting to (\\S+)", "Zeitüberschreitung beim Verbinden mit \\1"},
    {"Operation canceled", "Vorgang abgebrochen"},
    {"Network (is )?unreachable", "Netzwerk nicht erreichbar"},
    {"No route to host", "Kein Weg zum Server"},
    {"Temporary network failure\\.", "Vorübergehende Netzwerkstörung."},
    {"Network access is disabled\\.", "Der Netzwerkzugriff ist abgeschaltet."},
    {"SSL handshake failed", "TLS-Verbindungsaufbau gescheitert"},
    {"Error transferring (\\S+) - server replied: ", "Fehler bei der Übertragung von \\1, Antwort des Servers: "},
    {"Access denied for '([^']*)'\\. Authentication that can continue: ",
     "Zugang abgelehnt (\\1). Weitere Anmeldeverfahren: "},
    {"Socket error: disconnected", "Verbindung getrennt"},
    {"Socket error: ", "Verbindungsfehler: "},
    {"Unknown error", "Unbekannter Fehler"},
};

// Neither the store's password nor its user name appears. The name is
// masked where it stands as a word of its own, so that a short one leaves
// the other words of the text readable.
QString ohneZugangsdaten(QString text)
{
    const QString maske = QStringLiteral("***");
    // The password goes before the user name: with user "max" and password "max-1", masking the
    // name first would leave "***-1" and the password would no longer be found. Empty values are
    // skipped, because an empty search text matches at every position.
    if (!DokuEinstellungen.Passwort.isEmpty())
        text.replace(DokuEinstellungen.Passwort, maske);
    // The name is escaped so that a dot in it matches only a dot. "max" is masked in "max@server"
    // but not in "maximal", as only letters and digits on either side prevent a match.
    if (!DokuEinstellungen.Benutzer.isEmpty())
        text.replace(QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])")
                                        + QRegularExpression::escape(DokuEinstellungen.Benutzer)
                                        + QStringLiteral("(?![\\p{L}\\p{N}])")),
                     maske);
    return text;
}

} // namespace doku_fehler_detail

QString DokuFehlerAnzeige(const QString& text)
{
    namespace d = doku_fehler_detail;
    // The patterns are compiled once, at the first call, and reused afterwards.
    static const std::vector<std::pair<QRegularExpression, QString>> muster = [] {
        std::vector<std::pair<QRegularExpression, QString>> m;
        for (const d::Uebersetzung& u : d::Uebersetzungen)
            m.emplace_back(QRegularExpression(QString::fromUtf8(u.englisch)), QString::fromUtf8(u.deutsch));
        return m;
    }();
    // Masked first: the words of the user name are the stored ones.
    QString t = d::ohneZugangsdaten(text);
    for (const auto& [englisch, deutsch] : muster)
        t.replace(englisch, deutsch);
    return t;
}

// The extension includes its dot and starts at the last one, so "a.tar.gz" gives ".gz" and a name
// without a dot gives the empty text. Dots in folder names do not count, as only the name part is
// searched.
QString DateiEndung(const QString& pfad)
{
    const QString name = doku_utils_detail::namensteil(pfad);
    const qsizetype p = name.lastIndexOf(u'.');
    return p < 0 ? QString() : name.mid(p);
}

QString ServerDateiname(const QString& periode, const QString& name, const QString& zaehler, const QString& version)
{
    // Cleaning works character by character and never makes a dot, so the
    // cleaned name without its extension is the cleaned stem.
    const QString teil = doku_utils_detail::namensteil(name);
    // Only the stem is cleaned and the extension is carried over unchanged. "Rechnung März.pdf"
    // with period 12, counter 7 and version 1 becomes "Rechnung_Maerz_12_7_1.pdf".
    const QString endung = DateiEndung(teil);
    const QString stamm = DateinameBereinigen(teil.left(teil.size() - endung.size()));
    return stamm + u'_' + periode + u'_' + zaehler + u'_' + version + endung;
}

bool DateinameSicher(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString endung = DateiEndung(name);
    // The stem must already be in cleaned form, so a name with a space, an umlaut or a delimiter
    // before its last dot is refused, and so is ".pdf", which has no stem. The extension may hold
    // other characters, except delimiters and control characters.
    const QString stamm = name.left(name.size() - endung.size());
    if (stamm.isEmpty() || DateinameBereinigen(stamm) != stamm)
        return false;
    for (const QChar c : endung)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString PfadImOrdner(const QString& ordner, const QString& name)
{
    if (!DateinameSicher(name) || ordner.isEmpty())
        return {};
    // Both paths are made absolute and normalised before they are compared, so that a relative
    // folder or one containing ".." can be matched. The result keeps the folder as the caller
    // wrote it; a refused name gives the empty text.
    const QString basis = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    const QString pfad = QDir::cleanPath(basis + u'/' + name);
    if (QFileInfo(pfad).absolutePath() != basis)
        return {};
    return SchraegstrichAnhaengen(ordner) + name;
}

QString DateiKontrollwert(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(pfad, f.errorString()));
    // Opening comes first, so a missing or locked file raises an error, while an existing empty
    // one gives the empty text instead of the digest of no data.
    if (DateiGroesse(pfad) <= 0)
        return {};
    return crypto::toUpperHex(doku_utils_detail::sha3_256(f, pfad));
}

// Missing files and folders count as 0, so the result alone does not tell them from an empty file.
qint64 DateiGroesse(const QString& pfad)
{
    const QFileInfo info(pfad);
    return info.exists() && info.isFile() ? info.size() : 0;
}

QString SchraegstrichAnhaengen(const QString& text)
{
    return text.endsWith(u'/') ? text : text + u'/';
}

void DateienMitEndungLoeschen(const QString& ordner, bool ordnerEntfernen, const QString& behalten)
{
    const QString o = SchraegstrichAnhaengen(ordner);
    const QDir dir(o);
    for (const QFileInfo& e : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder is not entered; it is treated like a file below, so at most the link
        // is removed and never what it points to.
        if (e.isDir() && !e.isSymLink()) {
            // Subfolders follow a rule of their own: whatever the caller wants kept, only .stp
            // files are spared there.
            DateienMitEndungLoeschen(e.absoluteFilePath(), true, QStringLiteral(".stp"));
            continue;
        }
        // The extension is looked up inside the text behalten, which can therefore name several,
        // and upper and lower case count as different. Files without an extension are deleted in
        // any case.
        const QString endung = DateiEndung(e.fileName());
        if (endung.isEmpty() || !behalten.contains(endung))
            QFile::remove(e.absoluteFilePath());
    }
    // rmdir removes only an empty folder, so one that still holds a kept file stays.
    if (ordnerEntfernen)
        QDir().rmdir(o);
}

QString LokalerDokuOrdner()
{
    // The default is written back to the shared settings, so later readers of LokalerOrdner see it
    // too. The result ends with a slash whether or not the setting does.
    if (DokuEinstellungen.LokalerOrdner.isEmpty())
        DokuEinstellungen.LokalerOrdner = SchraegstrichAnhaengen(Datenpfad) + QStringLiteral("DokuVerwaltung/");
    return SchraegstrichAnhaengen(DokuEinstellungen.LokalerOrdner);
}

void TempDateienLoeschen()
{
    const QDir dir(LokalerDokuOrdner());
    // Only files directly in the folder that match the pattern are removed; subfolders are not
    // searched.
    for (const QFileInfo& e : dir.entryInfoList({QStringLiteral("KVR_T_e_m_p*.*")}, QDir::Files | QDir::Hidden))
        QFile::remove(e.absoluteFilePath());
}

// Gives true or throws, and never returns false. The source and the target folder are checked
// before an existing target is removed.
bool DateiBereitstellen(const QString& quelle, const QString& ziel)
{
    QFile test(quelle);
    // Opened for reading only: a write-protected receipt is no file in use.
    if (!test.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ fehlt oder wird von einem anderen Programm verwendet.").arg(quelle));
    test.close();
    const QString zielOrdner = QFileInfo(ziel).absolutePath();
    if (!QDir(zielOrdner).exists())
        throw AppError(QStringLiteral("Der Ordner „%1“ existiert nicht.").arg(zielOrdner));
    // Without this exit the target would be removed below, and with it the source, since both are
    // the same file.
    if (quelle.toUpper() == ziel.toUpper())
        return true;
    // QFile::copy does not overwrite, so an existing target has to go first.
    if (QFile::exists(ziel) && !QFile::remove(ziel))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht ersetzt werden.").arg(ziel));
    if (!QFile::copy(quelle, ziel))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht nach „%2“ kopiert werden.").arg(quelle, ziel));
    return true;
}

void DateiOeffnen(const QString& pfad)
{
    // Through the desktop's open service, never a shell command line.
    if (!messages().openDocument(pfad))
        MeldungAnzeigen(QStringLiteral("Die Datei „%1“ kann auf diesem Rechner nicht geöffnet werden: Es ist kein "
                                       "Programm für diese Dateiart eingerichtet.")
                            .arg(QFileInfo(pfad).fileName()));
}

// Pending events are handled at once, so the change is on the screen before the caller goes on
// with longer work. Other handlers can run during this call, and it happens for a null frame too.
void FrameEinblenden(QWidget* frame)
{
    if (frame)
        frame->setVisible(true);
    QCoreApplication::processEvents();
}

void FrameAusblenden(QWidget* frame)
{
    if (frame)
        frame->setVisible(false);
    QCoreApplication::processEvents();
}

QString DokuPasswortVerschluesseln(const QString& klartext, qint64 periode)
{
    return doku_utils_detail::passwortChiffre(klartext, periode, true);
}

QString DokuPasswortEntschluesseln(const QString& text, qint64 periode)
{
    return doku_utils_detail::passwortChiffre(text, periode, false);
}

QString DokuSperrKennwort()
{
    return festerText(Festwert::DO_Sperrkennwort);
}

// Finds the highest settings number among all periods of the club and reports in periode which one
// holds it. Without a usable number both the result and periode are 0.
int EinstellungsGenerationLesen(qint64& periode)
{
    periode = 0;
    // Periods of the same club, found through the club number itself: a
    // period id only ends with it, and so may another club's.
    const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select s.vereinsstamm_id, s.inhalt from sonstige_angaben s "
                                            "inner join vereinsstamm v on v.id = s.vereinsstamm_id "
                                            "where v.vereinsnummer = ? and s.referenz = ? order by s.rowid"),
                             {nummer, DokuSchluessel::EinstMaxNr});
    int hoechste = 0;
    for (; !q.eof(); q.next()) {
        const Field inhalt = q.fieldByName(QStringLiteral("inhalt"));
        if (inhalt.isNull())
            continue;
        // Text that is not a number becomes 0 and so never wins over the starting value.
        const int n = inhalt.toString().trimmed().toInt();
        // Strictly greater, so the first row wins a tie: with 3, 7 and 7 in rowid order the result
        // is 7 and the period is that of the second row.
        if (n > hoechste) {
            hoechste = n;
            periode = q.fieldByName(QStringLiteral("vereinsstamm_id")).toInt64();
        }
    }
    q.close();
    return hoechste;
}
