/*
 * Holds the state shared across the whole program as plain globals, together with the helpers that
 * depend on it. FormatEinstellungenSetzen has to run before the date and amount helpers, because
 * they read and write text through processFormat() and FormatDE. The short date entry also needs
 * the period limits, and the log needs its switch and its folder. The check for a second run keeps
 * its result in one object behind a mutex, from which the refusal text is later built.
 * resetProgramWideState puts all of this back to its starting values.
 */
#include "data/Unit_DataVar.h"

#include "data/Eroeffnungsabgleich.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "platform/AppError.h"
#include "platform/FileLock.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mutex>

// Each variable of this block has its counterpart in resetProgramWideState; a new one needs a line
// there too, or its value survives the reset.
QBrush AkzentPinsel;
quint32 GridKopfFarbe = 0;
int Programmversion = 0;
qint64 AktFinanzkontoID = 0;
QString Datenpfad;
QString ProgrammPfad;
QString Edition;
bool MacVersion = false;
bool Protokoll_an = false;
QString PfadTrenner;
qint64 AktVereinsstammID = 0;
int Vereinsart = 0;
// First and last day of the period, both inclusive: DatumKurzeingabe accepts a date equal to
// either.
QDate BeginnWJ;
QDate EndeWJ;
QDate DatMaxBuchung;
QDate UStVonDatum;
QDate UStBisDatum;
QString AktNutzer;
int NurLesen = 0;
QString NurLesenGrund;
int OnlineModus = 0;
bool UStAktiv = false;
int AnzahlVerBereiche = 0;
FormatSettings FormatISO;
FormatSettings FormatDE;
int BuchungsErfassungsArt = 0;
// With 2, FloatFinKoTotBerechnenSetzen runs the balance by document number before date; with any
// other value the date comes first.
int SortFinkto = 0;
// Input and output of FloatFinKoTotBerechnenSetzen: the check beforehand compares it with the
// stored balance of the account's last line, and a rebuild leaves the final balance here.
Money FinKontoSaldo;
bool EnterAlsTab = false;
bool EnterUnterdruecken = false;
bool BelegnrAutomatisch = false;
qint64 AktAnlageID = 0;
bool HilfeAn = false;
QString Befehlsname;
int KstGridZeile = 0;
int FehlversucheMitglieder = 0;
int FehlversuchePasswort = 0;
bool AusSeitenmenue = false;
int SeitenmenueAktiv = 0;
bool KompaktesLayout = false;
std::unique_ptr<QStringList> EuerLineValues;
int ServerZugangArt = 0;
QString AktVereinsnummer;
QString AktPasswort;
bool LayoutSperre = false;
bool SKR42Angeboten = false;

const QString CSVHinweis = QStringLiteral(
    "Diese Funktion erstellt eine CSV Datei, die Sie in Excel oder einem anderen "
    "Tabellenkalkulationsprogramm öffnen können.\r\r"
    "Sofern die Daten in Excel nicht automatisch in verschiedenen Spalten dargestellt werden, "
    "gehen Sie bitte wie folgt vor:\r\r"
    "Markieren Sie im Tabellenkalkulationsprogramm die erste Spalte und wählen Sie im Menü "
    "\"Daten\" den Befehl \"Text in Spalten\". Wählen Sie auf der ersten Seite \"getrennt\" und "
    "auf der zweiten Seite als Trennzeichen \"Strichpunkt (Semikolon)\".");

namespace datavar_detail {

// DatumKurzeingabe cuts off everything up to the first "\r\r" when it appends this text to its
// message about the period, so the opening paragraph must stay separate and first.
const QString kHinweisKurzeingabe = QStringLiteral(
    "Achtung, das Programm erleichtert für Sie die Datumseingabe.\r\r"
    "Als Datum müssen Sie zwei Zahlen für den Tag und zwei Zahlen für den Monat eingeben und "
    "danach ins nächste Feld springen (Tab- oder Entertaste drücken bzw. mit der Maus auf ein "
    "anderes Feld oder einen Button klicken). \r\r"
    "Beispiel: 0504 für den 5. April oder 0811 für den 8. November\r\r"
    "Das Programm fügt automatisch das Jahr hinzu und konvertiert diese Angabe dann in ein "
    "vollständiges Datum.");

// The candidate date of a four-character entry in the given year, when it reads.
std::optional<QDate> kandidat(const QString& text, int jahr)
{
    // "0504" with 2024 becomes "05.04.2024". The caller has already checked for four characters.
    // An entry such as "5.4." turns into "5..4..2024" and fails at the second position; the limit
    // of 128 keeps out digits of other scripts, which isDigit alone would accept.
    const QString s = text.mid(0, 2) + u'.' + text.mid(2, 2) + u'.' + QString::number(jahr);
    // Exactly "dd.mm.yyyy": two digits each, so "5.4" style entries never slip through.
    for (const int pos : {0, 1, 3, 4})
        if (!(s[pos].isDigit() && s[pos].unicode() < 128))
            return std::nullopt;
    return parseDate(s, FormatDE);
}

// The lock of this run on its data folder, or the finding that another run
// holds it. The start takes it on a helper thread.
struct Instanzsperre {
    // Guards all fields below, since the start fills them on a helper thread while other functions
    // here read or clear them.
    std::mutex mutex;
    // The folder the finding belongs to; a different folder makes it void.
    QString ordner;
    std::unique_ptr<FileLock> gehalten;
    // Also set when the lock failed. It is never true while gehalten holds a lock.
    bool abgewiesen = false;
    // Refused because the lock could not be taken at all: its file and why.
    QString datei;
    QString fehler;
};

Instanzsperre& instanzsperre()
{
    // Created on the first call, which C++ makes thread-safe, so it does not depend on the
    // initialisation order of the globals.
    static Instanzsperre s;
    return s;
}

} // namespace datavar_detail

const QString InstanzsperreDateiname = QStringLiteral("KVR_Datenordner.lock");

QString executableName()
{
    return QFileInfo(seams().executablePath()).fileName();
}

void AkzentPinselSetzen()
{
    AkzentPinsel = QBrush(QColor::fromRgba(0xFF000000), Qt::SolidPattern);
    // Edition must be set beforehand: "V" gives red, anything else, including an empty string,
    // gives teal. The leading FF is the alpha byte, fully opaque.
    AkzentPinsel.setColor(QColor::fromRgba(Edition == QLatin1String("V") ? 0xFFBB3B3B : 0xFF026562));
}

// True means the start must not go on. The finding is kept for each folder, so a repeated call
// neither tries the lock again nor collides with the one this run already holds.
bool ProgrammLaeuftBereits()
{
    namespace d = datavar_detail;
    const QString ordner = TForm_DataCon::Datenordner();
    if (ordner.isEmpty())
        return false;
    d::Instanzsperre& s = d::instanzsperre();
    const std::lock_guard sperre(s.mutex);
    // A folder that was missing last time has neither a lock nor a refusal, so it is examined
    // again here.
    if (s.ordner == ordner && (s.gehalten || s.abgewiesen))
        return s.abgewiesen;
    // A lock on a previous folder is given up before the new one is tried, and old error details
    // go with it.
    s.gehalten.reset();
    s.abgewiesen = false;
    s.datei.clear();
    s.fehler.clear();
    s.ordner = ordner;
    // Without its data folder the start says so itself.
    if (!QFileInfo(ordner).isDir())
        return false;
    // The name is appended without a separator, so the folder string has to bring its own at the
    // end.
    auto lock = std::make_unique<FileLock>(ordner + InstanzsperreDateiname);
    switch (lock->state()) {
    case FileLock::State::Held:
        // Moved into the shared object so that the lock outlives this call and lasts for the run.
        s.gehalten = std::move(lock);
        return false;
    case FileLock::State::HeldElsewhere:
        // datei stays empty here; that is how InstanzsperreMeldung tells a second run from a lock
        // that failed.
        s.abgewiesen = true;
        return true;
    case FileLock::State::Failed:
        // Two runs on one database lose each other's changes: a start that
        // cannot rule another run out does not go on.
        s.abgewiesen = true;
        // Path and reason are copied out because the FileLock object ends with this call.
        s.datei = lock->path();
        s.fehler = lock->error();
        return true;
    }
    return false;
}

// Meant for after ProgrammLaeuftBereits has returned true: with no finding at all it also gives
// the text about a program already running.
QString InstanzsperreMeldung()
{
    namespace d = datavar_detail;
    d::Instanzsperre& s = d::instanzsperre();
    const std::lock_guard sperre(s.mutex);
    if (s.datei.isEmpty())
        return QStringLiteral("Das Programm wird bereits auf Ihrem Rechner ausgeführt.");
    return QStringLiteral("Das Programm kann nicht gestartet werden: Die Sperrdatei „%1“ lässt sich nicht öffnen oder "
                          "sperren (%2).\r\rMit dieser Datei stellt das Programm sicher, dass nicht zwei Programme "
                          "zugleich dieselben Daten bearbeiten; dabei gingen Daten verloren.\r\rBitte prüfen Sie, ob "
                          "Sie die Datei und ihren Ordner lesen und beschreiben dürfen, oder wenden Sie sich an den "
                          "Betreuer dieses Rechners.")
        .arg(QDir::toNativeSeparators(s.datei), s.fehler);
}

// processFormat() is changed in place and keeps the fields not named here, while FormatISO and
// FormatDE are rebuilt from a default object. In the patterns mm is the month and nn the minute.
void FormatEinstellungenSetzen()
{
    FormatSettings& p = processFormat();
    p.decimalSeparator = u',';
    p.thousandSeparator = u'.';
    p.dateSeparator = u'.';
    p.currencyString = QStringLiteral("€");
    p.currencyFormat = 3;
    p.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    p.negCurrFormat = 8;
    p.timeSeparator = u':';
    p.longTimeFormat = QStringLiteral("hh:nn");

    FormatISO = FormatSettings();
    FormatISO.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatISO.longDateFormat = QStringLiteral("yyyy-mm-dd");
    FormatISO.timeSeparator = u':';
    FormatISO.longTimeFormat = QStringLiteral("hh:nn:ss");
    FormatISO.dateSeparator = u'-';

    FormatDE = FormatSettings();
    FormatDE.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatDE.longDateFormat = QStringLiteral("dd.mm.yyyy");
    FormatDE.timeSeparator = u':';
    FormatDE.longTimeFormat = QStringLiteral("hh:nn:ss");
    FormatDE.dateSeparator = u'.';
}

// Opens, appends and closes on every call, so no handle stays open between entries. Any failure to
// open or write raises AppError, which callers must expect while logging is on.
void ProtokollSchreiben(const QString& text)
{
    if (!Protokoll_an)
        return;
    QFile f(Datenpfad + QStringLiteral("Protokoll.txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw AppError(QStringLiteral("Die Protokolldatei \"%1\" kann nicht geschrieben werden: %2")
                           .arg(f.fileName(), f.errorString()));
    const QString zeile = formatTime(currentDateTime().time(), processFormat()) + QStringLiteral(", ") + text
        + u'\n';
    const QByteArray bytes = zeile.toUtf8();
    // The comparison counts UTF-8 bytes, not characters. The flush is part of the check because
    // QFile buffers, and a full disk may only show there.
    if (f.write(bytes) != bytes.size() || !f.flush())
        throw AppError(QStringLiteral("Die Protokolldatei \"%1\" kann nicht geschrieben werden: %2")
                           .arg(f.fileName(), f.errorString()));
    f.close();
}

// Returns the completed date, or an empty string once the user has been told why not. Text that
// already reads as a date comes back unchanged, without a check against the period.
QString DatumKurzeingabe(const QString& text)
{
    if (parseDate(text, processFormat()))
        return text;

    const int y1 = BeginnWJ.year();
    const int y2 = EndeWJ.year();
    bool ok = true;
    bool ausserhalb = false;
    QDate datum;

    if (text.size() != 4)
        ok = false;

    // Only ever turns ok off and ausserhalb on, so both must be reset before a second attempt.
    auto versuche = [&](int jahr) {
        const auto d = datavar_detail::kandidat(text, jahr);
        if (!d) {
            ok = false;
            return;
        }
        datum = *d;
        if (*d < BeginnWJ || *d > EndeWJ)
            ausserhalb = true;
    };

    if (ok && y1 == y2) {
        versuche(y2);
    } else if (ok) {
        // For a period from 01.07.2023 to 30.06.2024, "0811" fits at once as 08.11.2023. "0504"
        // first gives 05.04.2023, which lies before the start, and the second attempt finds
        // 05.04.2024.
        versuche(y1);
        if (!ok || ausserhalb) {
            ok = true;
            ausserhalb = false;
            versuche(y2);
        }
    }

    // Tested before ausserhalb, since without a readable date there is nothing to compare with the
    // period.
    if (!ok) {
        messages().showMessage(datavar_detail::kHinweisKurzeingabe);
        return QString();
    }
    if (ausserhalb) {
        messages().showMessage(QStringLiteral("Ihre Buchungsperiode geht vom ") + formatDate(BeginnWJ, FormatDE)
                               + QStringLiteral(" bis zum ") + formatDate(EndeWJ, FormatDE)
                               + QStringLiteral(". \r\rDas von Ihnen eingegebene Datum liegt nicht in "
                                                "diesem Zeitraum.\r\r")
                               + datavar_detail::kHinweisKurzeingabe.section(QStringLiteral("\r\r"), 1));
        return QString();
    }
    return formatDate(datum, FormatDE);
}

// Ties go away from zero: 0.125 at two places becomes 0.13, and -0.125 becomes -0.13. A negative
// number of places is reported, then treated as 0, so the caller still gets a value.
Money DezimalRunden(Money value, int places)
{
    if (places < 0) {
        messages().showMessage(QStringLiteral("Fehler in Dezimalrundung, bitte kontaktieren Sie die KVR Software"));
        places = 0;
    }
    return value.rounded(places, Rounding::HalfAwayFromZero);
}

QString BetragFormatieren(const QString& text)
{
    const FormatSettings& p = processFormat();
    // Read as the user typed it (decimal comma, no grouping), rounded once
    // to cents with ties to even.
    const auto betrag = Money::tryParseRounded(text, p.decimalSeparator, QChar(), 2, Rounding::HalfToEven);
    // Text can read as a number and still be refused because the amount cannot be stored. Either
    // way the caller gets an empty string.
    if (!betrag || !betrag->isStorable()) {
        messages().showMessage(amountRefusedMessage(
            QStringLiteral("Der eingegebene Betrag ist ungültig, bitte geben Sie eine gültige Zahl ein."), text));
        messages().showMessage(text);
        return QString();
    }
    // The sign is written for positive amounts too: "1234,5" becomes "+1234,50".
    return formatFloat(QStringLiteral("+####0.00;-####0.00"), *betrag, p);
}

int MonateZwischen(const QDate& first, const QDate& second)
{
    if (first > second)
        return -1;
    return (second.year() - first.year()) * 12 + (second.month() - first.month());
}

void resetProgramWideState()
{
    AkzentPinsel = QBrush();
    GridKopfFarbe = 0;
    Programmversion = 0;
    AktFinanzkontoID = 0;
    Datenpfad.clear();
    ProgrammPfad.clear();
    Edition.clear();
    MacVersion = false;
    Protokoll_an = false;
    PfadTrenner.clear();
    AktVereinsstammID = 0;
    Vereinsart = 0;
    BeginnWJ = EndeWJ = DatMaxBuchung = UStVonDatum = UStBisDatum = QDate();
    AktNutzer.clear();
    NurLesen = 0;
    NurLesenGrund.clear();
    OnlineModus = 0;
    UStAktiv = false;
    AnzahlVerBereiche = 0;
    FormatISO = FormatSettings();
    FormatDE = FormatSettings();
    BuchungsErfassungsArt = 0;
    SortFinkto = 0;
    FinKontoSaldo = Money();
    EnterAlsTab = false;
    EnterUnterdruecken = false;
    BelegnrAutomatisch = false;
    AktAnlageID = 0;
    HilfeAn = false;
    Befehlsname.clear();
    KstGridZeile = 0;
    FehlversucheMitglieder = 0;
    FehlversuchePasswort = 0;
    AusSeitenmenue = false;
    SeitenmenueAktiv = 0;
    KompaktesLayout = false;
    EuerLineValues.reset();
    ServerZugangArt = 0;
    AktVereinsnummer.clear();
    AktPasswort.clear();
    LayoutSperre = false;
    SKR42Angeboten = false;
    // These are the locale's defaults, not the German settings, and FormatDE is blank as well, so
    // FormatEinstellungenSetzen has to run again before dates or amounts are handled.
    processFormat() = localeFormatDefaults();
    UebernommeneEroeffnungenVergessen();
    forgetFileFolders();
    datavar_detail::Instanzsperre& sperre = datavar_detail::instanzsperre();
    const std::lock_guard halten(sperre.mutex);
    // Gives up the lock and forgets the folder, so the next ProgrammLaeuftBereits tries afresh
    // even for the same one.
    sperre.gehalten.reset();
    sperre.abgewiesen = false;
    sperre.ordner.clear();
    sperre.datei.clear();
    sperre.fehler.clear();
}
