/*
 * Reads the database of a member administration installed on the same PC: it lists the clubs,
 * checks a user's password and counts a club's members who have not left. Button1Click has to come
 * first, as it opens the file read-only and fills the club list that the other two buttons depend
 * on. Both of these go through MitgliederNutzerPruefen, which derives a key from the club number
 * and the settings, deciphers the stored password and compares it with the input. All statements
 * share FDQuery_KVRTV, so each method closes it before and after use.
 */
#include "shell/Unit_Sys_Connect_TV.h"

#include "online/Nutzername.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/Settings.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QFile>
#include <QFileInfo>

FrameZeiger<TForm_Sys_Connect_TV> Form_Sys_Connect_TV;

namespace connect_tv_detail {

// Values of the member product's installation, under [Mitgliederdatenbank]
// in the settings file. Only the placeholder key has a value of its own;
// the others must be set by the deployment that reads such a database.
struct Festwert {
    const char* name;
    int laenge;           // text length; 0 for a number
    const char* vorgabe;  // none: the setting is required
};

constexpr Festwert kDatenbankPasswort{"Datenbankpasswort", 31, nullptr};
constexpr Festwert kKonstante{"Schluessel_Konstante", 8, nullptr};
constexpr Festwert kFaktor{"Schluessel_Faktor", 0, nullptr};
constexpr Festwert kRahmen15{"Schluessel_Rahmen15", 15, nullptr};
constexpr Festwert kRahmen17{"Schluessel_Rahmen17", 17, nullptr};
constexpr Festwert kTeil7{"Schluessel_Teil7", 7, nullptr};
constexpr Festwert kTeil6{"Schluessel_Teil6", 6, nullptr};
constexpr Festwert kTeil5{"Schluessel_Teil5", 5, nullptr};
constexpr Festwert kStelle5{"Schluessel_Stelle5", 0, nullptr};
constexpr Festwert kStelle3{"Schluessel_Stelle3", 0, nullptr};
constexpr Festwert kStelle6{"Schluessel_Stelle6", 0, nullptr};
constexpr Festwert kPlatzhalter{"Platzhalterschluessel", 32, "73917391739173917391739173917391"};

QString schluessel(const Festwert& f)
{
    return QStringLiteral("Mitgliederdatenbank/") + QString::fromLatin1(f.name);
}

QString roh(const Festwert& f)
{
    const QString v = Settings::value(schluessel(f), f.vorgabe ? QString::fromUtf8(f.vorgabe) : QString());
    // An empty value counts as missing. A Festwert without vorgabe therefore throws until it is
    // set, and one with vorgabe throws only if the setting yields an empty text.
    if (v.isEmpty())
        throw AppError(QStringLiteral("Zum Lesen der Datenbank des KVR Tarvik fehlt der Wert \"%1\" in der Datei %2.")
                           .arg(schluessel(f), Settings::fileName()));
    return v;
}

// Must always throw: text and zahl rely on it and would otherwise go on to return the rejected
// value.
[[noreturn]] void ungueltig(const Festwert& f)
{
    throw AppError(QStringLiteral("Der Wert \"%1\" in der Datei %2 ist ungültig.").arg(schluessel(f), Settings::fileName()));
}

QString text(const Festwert& f)
{
    const QString v = roh(f);
    // The length must match exactly, because the parts are joined into a key of fixed length; a
    // Schluessel_Teil7 of 6 characters is refused. A laenge of 0 switches the check off.
    if (f.laenge > 0 && v.size() != f.laenge)
        ungueltig(f);
    return v;
}

qint64 zahl(const Festwert& f, qint64 min, qint64 max)
{
    bool ok = false;
    const qint64 n = roh(f).toLongLong(&ok);
    // Both limits are allowed values: with 1 to 999 for Schluessel_Faktor, 1 and 999 pass, while
    // 0, 1000 and "12a" are refused.
    if (!ok || n < min || n > max)
        ungueltig(f);
    return n;
}

const QString kKeineVereine = QStringLiteral("Im KVR Tarvik sind aktuell keine Vereine registriert.");
const QString kAnmeldungFalsch = QStringLiteral(
    "Der eingegebene Nutzername ist nicht vorhanden oder das eingegebene Passwort ist falsch, bitte korrigieren Sie "
    "Ihre Eingabe und versuchen Sie es erneut.");

// A plain SQLite file begins with this header; the product's enciphered
// files do not.
bool klartextDatenbank(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // The header is 16 bytes long including its closing zero byte. The length is given explicitly,
    // since the array would otherwise end before that zero. A file shorter than 16 bytes compares
    // as different.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// A club number as the member database keeps it: a number where it is one.
QVariant nummerWert(const QString& nummer)
{
    bool ok = false;
    const qint64 n = nummer.toLongLong(&ok);
    // SQLite does not treat the number 12 and the text '12' as equal unless a column's affinity
    // converts one of them, so the type bound here matters. "12" is bound as a number, "A12" as
    // text.
    return ok ? QVariant(n) : QVariant(nummer);
}

} // namespace connect_tv_detail

// Builds the dialog at fixed coordinates and connects the buttons; the member database is not
// touched before Button1 is clicked.
TForm_Sys_Connect_TV::TForm_Sys_Connect_TV(QWidget* parent)
    : QDialog(parent), FDQuery_KVRTV(FDConnection_KVRTV, QStringLiteral("FDQuery_KVRTV")),
      SHA3Hash(Sha3Hash::Output::Hex, crypto::Sha3Bits::Bits512)
{
    setObjectName(QStringLiteral("Form_Sys_Connect_TV"));
    setWindowTitle(QStringLiteral("KVR Tarvik"));
    resize(520, 330);
    const auto text = [this](const char* name, const QString& inhalt, int x, int y, int w) {
        auto* t = makeControl<TText>(this, name, inhalt);
        t->setGeometry(x, y, w, 24);
        return t;
    };
    Label_Vereine = text("Label_Vereine", QStringLiteral("Vereine"), 20, 16, 200);
    ComboBoxVereine = makeControl<QComboBox>(this, "ComboBoxVereine");
    ComboBoxVereine->setGeometry(20, 42, 330, 30);
    Button1 = makeControl<TCornerButton>(this, "Button1", QStringLiteral("Vereine holen"));
    Button1->setGeometry(360, 42, 140, 30);
    Label_Nutzername = text("Label_Nutzername", QStringLiteral("Nutzername"), 20, 88, 200);
    Label_Nutzername_Hinweis =
        text("Label_Nutzername_Hinweis", QStringLiteral("(geben Sie hier Ihren Vor- und Nachnamen ein)"), 20, 110, 480);
    Edit_Start_Benutzername = makeControl<TEdit>(this, "Edit_Start_Benutzername");
    Edit_Start_Benutzername->setGeometry(20, 136, 330, 30);
    Edit_Start_Benutzername->setMaxLength(40);
    Label_Anwendungspasswort = text("Label_Anwendungspasswort", QStringLiteral("Anwendungspasswort"), 20, 180, 200);
    Edit_Start_Anwednungspasswort = makeControl<TEdit>(this, "Edit_Start_Anwednungspasswort");
    Edit_Start_Anwednungspasswort->setGeometry(20, 206, 290, 30);
    Edit_Start_Anwednungspasswort->setMaxLength(30);
    Edit_Start_Anwednungspasswort->setEchoMode(QLineEdit::Password);
    SpeedButton_Passwort_zeigen = makeControl<TSpeedButton>(this, "SpeedButton_Passwort_zeigen", QStringLiteral("👁"));
    SpeedButton_Passwort_zeigen->setGeometry(314, 206, 36, 30);
    Zugriff = makeControl<TCornerButton>(this, "Zugriff", QStringLiteral("Passwort prüfen"));
    Zugriff->setGeometry(20, 260, 160, 32);
    Tabelle = makeControl<TCornerButton>(this, "Tabelle", QStringLiteral("Tabelle"));
    Tabelle->setGeometry(190, 260, 160, 32);

    // The password shows only while the button is held.
    onUserSignal(SpeedButton_Passwort_zeigen, &QAbstractButton::pressed, this,
                 [this] { Edit_Start_Anwednungspasswort->setEchoMode(QLineEdit::Normal); });
    onUserSignal(SpeedButton_Passwort_zeigen, &QAbstractButton::released, this,
                 [this] { Edit_Start_Anwednungspasswort->setEchoMode(QLineEdit::Password); });
    onUserClick(Button1, this, [this] { Button1Click(Button1); });
    onUserClick(Zugriff, this, [this] { ZugriffClick(Zugriff); });
    onUserClick(Tabelle, this, [this] { TabelleClick(Tabelle); });
}

// An empty result means that no installation was found and that the user has already been told, so
// the caller only has to stop.
QString TForm_Sys_Connect_TV::MitgliederDatenbankPfad()
{
    const QString pfad = seams().homeFolder() + QStringLiteral("/KVR_TV_Data/KVR_TV_X.DB");
    if (QFileInfo(pfad).isFile())
        return pfad;
    showMessage(QStringLiteral("Es konnte keine Installation des KVR Tarviks auf diesem PC gefunden werden. Stellen Sie "
                               "sicher, dass der KVR Tarvik auf diesem PC installiert ist."));
    return QString();
}

bool TForm_Sys_Connect_TV::MitgliederDatenbankOeffnen(const QString& Pfad)
{
    // The query goes first because it works on this connection. Closing both allows the clubs to
    // be fetched repeatedly, each time with a newly opened file.
    FDQuery_KVRTV.close();
    FDConnection_KVRTV.close();
    // The database library here reads no enciphered files: such a file is
    // named as unreadable instead of being opened.
    if (!connect_tv_detail::klartextDatenbank(Pfad)) {
        showMessage(QStringLiteral("Die Datenbank des KVR Tarvik \"%1\" ist verschlüsselt oder beschädigt und kann von "
                                   "diesem Programm nicht gelesen werden.")
                        .arg(Pfad));
        return false;
    }
    FDConnection_KVRTV.open(Pfad, Database::OpenMode::ReadOnly);
    // SQLite keeps collations per connection, so this one has to be registered after each opening;
    // a statement that needs KVR_Col would fail without it.
    FDConnection_KVRTV.addCollation(QStringLiteral("KVR_Col"), QLocale(QLocale::German, QLocale::Germany));
    return true;
}

void TForm_Sys_Connect_TV::MitgliederVereineLaden()
{
    ComboBoxVereine->clear();
    Dataset& q = FDQuery_KVRTV;
    q.close();
    q.setSql(QStringLiteral("select VEREINSNUMMER, VEREINSNAME from KVRTV_VEREIN_STAMM"));
    q.setParams({});
    q.open();
    // Each entry reads "number, name". gewaehlteVereinsnummer takes the number out of this text
    // again, so the two must change together.
    for (; !q.eof(); q.next())
        ComboBoxVereine->addItem(q.fieldByName(QStringLiteral("VEREINSNUMMER")).toString() + QStringLiteral(", ")
                                 + q.fieldByName(QStringLiteral("VEREINSNAME")).toString());
    q.close();
    if (ComboBoxVereine->count() > 0)
        ComboBoxVereine->setCurrentIndex(0);
    else
        showMessage(connect_tv_detail::kKeineVereine);
}

QString TForm_Sys_Connect_TV::gewaehlteVereinsnummer() const
{
    const QString eintrag = ComboBoxVereine->currentText();
    // Only the first comma separates, so a club name may contain commas: "12, Sport, Nord" gives
    // 12. An entry without a comma is returned whole, and an empty selection gives an empty text.
    const qsizetype komma = eintrag.indexOf(u',');
    return (komma < 0 ? eintrag : eintrag.left(komma)).trimmed();
}

// Checks name and password for the club selected in the list and reports failure itself, so
// callers show no message of their own. Nothing is remembered: each call runs the whole check
// again.
bool TForm_Sys_Connect_TV::MitgliederNutzerPruefen()
{
    if (!FDConnection_KVRTV.isOpen() || ComboBoxVereine->currentIndex() < 0) {
        showMessage(QStringLiteral("Bitte holen Sie zuerst die Vereine aus dem KVR Tarvik und wählen Sie einen Verein "
                                   "aus."));
        return false;
    }
    const QString nummer = gewaehlteVereinsnummer();
    Dataset& q = FDQuery_KVRTV;
    q.close();
    q.setSql(QStringLiteral("SELECT PASSWORT_VERSCHL FROM KVRTV_LOC_NUTZER WHERE VEREINSNUMMER = ? AND BENUTZER = ?"));
    q.setParams({nummer, trimmedUserName(Edit_Start_Benutzername->text())});
    q.open();
    // Should several rows match the user, the last one counts.
    q.last();
    bool passt = false;
    // An unknown user leaves passt false and gets the same message as a wrong password, so the
    // message does not reveal which of the two was wrong.
    if (!q.isEmpty()) {
        const QString gespeichert = q.fieldByName(QStringLiteral("PASSWORT_VERSCHL")).toString();
        try {
            passt = AnwendungspasswortEntschluesseln(gespeichert, nummer) == Edit_Start_Anwednungspasswort->text();
        } catch (const AppError&) {
            passt = false; // a value that does not decipher is a wrong password
        }
    }
    q.close();
    if (!passt)
        showMessage(connect_tv_detail::kAnmeldungFalsch);
    return passt;
}

QString TForm_Sys_Connect_TV::AnwendungspasswortEntschluesseln(const QString& Gespeichert, const QString& Vereinsnummer)
{
    QString schluessel = MitgliederVereinsSchluessel(Vereinsnummer);
    // Declared after schluessel and therefore destroyed before it, while the string it refers to
    // still exists.
    crypto::SecretWipe wischen(schluessel);
    AESEncryption_Master.setKey(schluessel);
    // No club key stays in the component after use, also when deciphering fails.
    const auto platzhalter = [this] {
        // The placeholder comes from the settings and may itself be invalid. That error is caught
        // here and the key cleared instead; otherwise it would replace the deciphering error that
        // is about to be rethrown below.
        try {
            AESEncryption_Master.setKey(connect_tv_detail::text(connect_tv_detail::kPlatzhalter));
        } catch (const AppError&) {
            AESEncryption_Master.clearKey();
        }
    };
    QString klartext;
    try {
        klartext = AESEncryption_Master.decrypt(Gespeichert);
    } catch (...) {
        platzhalter();
        throw;
    }
    platzhalter();
    return klartext;
}

QString TForm_Sys_Connect_TV::MitgliederDatenbankPasswort() const
{
    return connect_tv_detail::text(connect_tv_detail::kDatenbankPasswort);
}

// Derives a club's key from its number. The number is doubled, the constant added and the sum
// multiplied by the factor; the product is hashed between two frame texts, and three pieces of the
// hash are interleaved with three fixed parts. With an assumed constant of 1000 and factor of 3,
// club 12 gives 24, then 1024, then 3072.
QString TForm_Sys_Connect_TV::MitgliederVereinsSchluessel(const QString& Vereinsnummer) const
{
    namespace d = connect_tv_detail;
    bool ok = false;
    const qint64 nummer = Vereinsnummer.trimmed().toLongLong(&ok);
    if (!ok || nummer < 0)
        throw AppError(QStringLiteral("Die Vereinsnummer \"%1\" ist keine gültige Zahl.").arg(Vereinsnummer));
    qint64 summe = 0;
    qint64 produkt = 0;
    // Each builtin stores its result and returns true on overflow. The chain runs from left to
    // right and stops at the first overflow, so each step works on the summe of the one before.
    if (__builtin_mul_overflow(nummer, qint64{2}, &summe) || __builtin_add_overflow(summe, d::zahl(d::kKonstante, 0, 99999999), &summe)
        || __builtin_mul_overflow(QString::number(summe).toLongLong(), d::zahl(d::kFaktor, 1, 999), &produkt))
        throw AppError(QStringLiteral("Die Vereinsnummer \"%1\" ist zu groß.").arg(Vereinsnummer));
    const QString hash = SHA3Hash.hash(d::text(d::kRahmen15) + QString::number(produkt) + d::text(d::kRahmen17));
    const auto stueck = [&](const d::Festwert& stelle, int laenge) {
        // Positions in the settings count from 1, mid counts from 0. The hash has 128 hex digits,
        // so a piece of 5 may start at 1 to 124, and every piece comes out at full length.
        return hash.mid(d::zahl(stelle, 1, hash.size() - laenge + 1) - 1, laenge);
    };
    // The lengths add up to 7 + 5 + 6 + 3 + 5 + 6 = 32 characters, the same as the placeholder
    // key.
    return d::text(d::kTeil7) + stueck(d::kStelle5, 5) + d::text(d::kTeil6) + stueck(d::kStelle3, 3) + d::text(d::kTeil5)
        + stueck(d::kStelle6, 6);
}

void TForm_Sys_Connect_TV::Button1Click(QObject*)
{
    const QString pfad = MitgliederDatenbankPfad();
    // Each step has already told the user why it failed, so the chain simply ends.
    if (pfad.isEmpty())
        return;
    if (!MitgliederDatenbankOeffnen(pfad))
        return;
    MitgliederVereineLaden();
}

void TForm_Sys_Connect_TV::ZugriffClick(QObject*)
{
    if (MitgliederNutzerPruefen())
        showMessage(QStringLiteral("OK"));
}

void TForm_Sys_Connect_TV::TabelleClick(QObject*)
{
    if (!MitgliederNutzerPruefen())
        return;
    Dataset& q = FDQuery_KVRTV;
    q.close();
    q.setSql(QStringLiteral("select ORGANISATION, VORNAME, NACHNAME, STRASSE, PLZ, ORT, GEBURTSDATUM from "
                            "KVRTV_MITGLIEDER where GELADENEVERNUMMER = ? and AUSGESCHIEDEN = 'N'"));
    q.setParams({connect_tv_detail::nummerWert(gewaehlteVereinsnummer())});
    q.open();
    // The query is moved to its last row before counting, so that the whole result has been walked
    // through. Only the number is shown, not the members' data.
    q.last();
    const int anzahl = q.recordCount();
    q.close();
    showMessage(QStringLiteral("Anzahl gefundener Datensätze: %1").arg(anzahl));
}
