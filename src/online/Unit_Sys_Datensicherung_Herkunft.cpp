// A backup that the open club's key does not read: whose it is, as far as
// the keys of the clubs at hand tell, and how it comes back, also on a new
// computer. Lines from the fourth on are enciphered with a key made from
// the club number, so the file's number is read only with the right one;
// no other numbers are tried.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataCon.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace datensicherung_herkunft_detail {

// Filled by ermitteln and read by FremdeSicherungMeldung. With sicherung false, or eigene true,
// the other fields keep their defaults, because ermitteln returns before it looks at other clubs.
struct Herkunft {
    bool sicherung = false;            // line 1 is a backup's
    bool eigene = false;               // the open club's key reads line 4 as its number
    // Empty also when eigene is set, so test eigene first before taking an empty value as an
    // unknown club.
    std::optional<qint64> nummer;      // the club whose key reads it
    // False when the number came from the file name alone and neither club table lists it.
    bool aufDiesemComputer = false;
    // Can be empty or cut short although nummer is set, since reading stops at the first line that
    // fails.
    QStringList perioden;              // "dd.mm.yyyy - dd.mm.yyyy", in file order
};

QList<qint64> vereineAufDiesemComputer()
{
    Dataset q(Form_DataCon->FDConnection);
    // The union drops a number that both tables hold, so each club's key is tried once. Null
    // numbers are skipped below.
    q.setSql(QStringLiteral("select vereinsnummer from vereine union select vereinsnummer from vereinsstamm "
                            "order by 1"));
    q.open();
    QList<qint64> nummern;
    for (q.first(); !q.eof(); q.next())
        if (!q.field(0).value().isNull())
            nummern << q.field(0).value().toLongLong();
    q.close();
    return nummern;
}

// The safety backups are named "<club number>_<slot>", the switch's
// "<club number>_Off_On_<time>".
std::optional<qint64> nummerImNamen(const QString& datei)
{
    // The digits must be followed by an underscore or the end of the name: "123456_1" gives
    // 123456, "123456.bak" gives nothing. Eighteen digits are the most that fit a qint64 whatever
    // their values.
    static const QRegularExpression vorn(QStringLiteral("^([0-9]{1,18})(?:_|$)"));
    const QRegularExpressionMatch m = vorn.match(QFileInfo(datei).fileName());
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    // A name such as "000_1" matches the pattern but yields 0, which is turned down here.
    return ok && n > 0 ? std::optional<qint64>(n) : std::nullopt;
}

// Turns a decryption error into an empty result, so that trying a wrong key is an ordinary outcome
// for the callers and not an exception.
std::optional<QString> entschluesselt(const AesStringCipher& c, const QString& zeile)
{
    try {
        return c.decrypt(zeile);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

// Tries the open club's key first, then those of the clubs in the database, and last the number in
// the file name. File errors give a result with sicherung false; a database error passes on to the
// caller.
Herkunft ermitteln(const QString& datei, qint64 offen)
{
    Herkunft h;
    std::unique_ptr<BackupLines> roh;
    try {
        roh = BackupLines::fromFile(datei, nullptr);
        if (roh->count() < 5 || roh->headLine(0).left(34) != QLatin1String("Datensicherung des KVR Buchhalters"))
            return h;
    } catch (const AppError&) {
        return h;
    }
    h.sicherung = true;
    const QString zeile4 = roh->headLine(3);
    TForm_Verschl_XQ eigene;
    // The shared form serves if it exists; otherwise the local one stands in, so the check also
    // works without it.
    const TForm_Verschl_XQ& schluessel = Form_Verschl_XQ ? *Form_Verschl_XQ : eigene;
    AesStringCipher c;
    // Leaves the key of n set in c, also after it returns; the reading of the periods below relies
    // on that.
    const auto liest = [&](qint64 n) {
        QString passwort = schluessel.GK_PASS_OFFLINE(QString::number(n));
        // Declared after passwort so that it is destroyed first, while the string still exists.
        crypto::SecretWipe wipe(passwort);
        c.setKey(passwort);
        // Decrypting without an error is not enough: the text must equal the number the key was
        // made from. An empty result compares unequal.
        return entschluesselt(c, zeile4) == QString::number(n);
    };
    if (liest(offen)) {
        h.eigene = true;
        return h;
    }
    const QList<qint64> hier = vereineAufDiesemComputer();
    // A copy, because hier must stay without the number from the file name to decide
    // aufDiesemComputer later.
    QList<qint64> kandidaten = hier;
    if (const std::optional<qint64> n = nummerImNamen(datei); n && !kandidaten.contains(*n))
        kandidaten << *n;
    // The open club's key has already failed above.
    kandidaten.removeAll(offen);
    for (qint64 n : std::as_const(kandidaten)) {
        if (!liest(n))
            continue;
        h.nummer = n;
        h.aufDiesemComputer = hier.contains(n);
        try {
            // c still holds the key from the successful liest(n). Indexes count from 0, so the
            // periods start at index 4 and end at "Beginn SQL" or at a line the key does not read.
            roh->forEach([&](int index, const QString& z) {
                if (index < 4)
                    return true;
                const std::optional<QString> t = entschluesselt(c, z);
                if (!t || *t == QLatin1String("Beginn SQL"))
                    return false;
                const qsizetype tilde = t->indexOf(u'~');
                // Keeps what follows the first tilde: "7~01.01.2023 - 31.12.2023" becomes
                // "01.01.2023 - 31.12.2023". A line without a tilde is taken whole.
                h.perioden << (tilde < 0 ? *t : t->mid(tilde + 1)).trimmed();
                return true;
            });
        } catch (const AppError&) {
            // The number stands; the periods that could be read are named.
        }
        break;
    }
    c.clearKey();
    return h;
}

QString periodenListe(const QStringList& perioden)
{
    QStringList zeilen;
    for (const QString& p : perioden)
        zeilen << QStringLiteral("- Buchungsperiode ") + p;
    return zeilen.join(u'\r');
}

// The steps on a computer where the club is not registered yet.
QString neuerComputer(const QString& nummer, const QString& erstePeriode)
{
    // From "01.07.2023 - 30.06.2024" this takes "2023", the year the period starts in. An empty
    // period gives an empty year, and the text below then speaks of the backup's first year in
    // general.
    const QString jahr = erstePeriode.mid(6, 4);
    const bool mitPeriode = jahr.size() == 4 && erstePeriode.size() >= 10;
    // A period that is no calendar year is set up as such when registering.
    const bool abweichend = mitPeriode && !erstePeriode.startsWith(QLatin1String("01.01."));
    // An empty nummer leaves the number out of the sentence. With the period from July 2023 the
    // year part reads "2023 (01.07.2023 - 30.06.2024, mit ...)".
    return QStringLiteral("1. Registrieren Sie auf dem Startbildschirm mit \"Neuen Mandanten registrieren\" den "
                          "Mandanten mit derselben Mandantennummer")
        + (nummer.isEmpty() ? QString() : u' ' + nummer)
        + (mitPeriode ? QStringLiteral(" und seinem ersten Buchungsjahr %1 (%2%3)")
                            .arg(jahr, erstePeriode,
                                 abweichend ? QStringLiteral(", mit \"Abweichendes Wirtschaftsjahr festlegen\"")
                                            : QString())
                      : QStringLiteral(" und dem ersten Buchungsjahr der Sicherung"))
        + QStringLiteral(" und melden Sie sich an.\r2. Wählen Sie im Menü \"Daten sichern / wiederherstellen\" "
                         "und \"Daten der aktuellen Buchungsperiode wiederherstellen\" diese Datei, markieren Sie "
                         "die aufgerufene Buchungsperiode und klicken Sie auf \"Buchungsdaten der markierten Periode "
                         "laden\".\r3. Legen Sie unter \"Buchungsjahre verwalten\" mit \"Neues Buchungsjahr "
                         "anlegen\" das nächste Buchungsjahr an und laden Sie dessen Buchungsdaten ebenso aus der "
                         "Datei; so fort bis zur letzten Buchungsperiode der Sicherung.\r4. Laden Sie zuletzt mit "
                         "\"Spender aus der Sicherung zurückladen\" die Spender zurück.");
}

} // namespace datensicherung_herkunft_detail

// Every path returns at least the general refusal; the owner and the way back are added only as
// far as ermitteln could find them.
QString FremdeSicherungMeldung(const QString& datei, const QString& offeneVereinsnummer)
{
    using namespace datensicherung_herkunft_detail;
    const QString abgelehnt = SicherungMeldung::ladenFehlgeschlagen();
    Herkunft h;
    try {
        h = ermitteln(datei, offeneVereinsnummer.toLongLong());
    } catch (const AppError&) {
        // A failed query for the clubs must not hide the refusal itself, so the message goes out
        // without the details.
        return abgelehnt;
    }
    // If the open club's key reads the number, the file is not a foreign one, and advice about
    // another club would mislead.
    if (!h.sicherung || h.eigene)
        return abgelehnt;
    if (!h.nummer)
        return abgelehnt
            + QStringLiteral("\r\rSie stammt von einem Mandanten, der auf diesem Computer nicht registriert ist. "
                             "Seine Mandantennummer ist in der Datei verschlüsselt und lässt sich hier nicht lesen; Sie "
                             "finden sie auf dem Startbildschirm des Computers, auf dem die Sicherung geschrieben wurde "
                             "(Spalte \"Nummer\"), und am Anfang der Namen seiner automatischen Sicherungen im Ordner \"Backup\" (zum Beispiel \"123456_1\").\r\r"
                             "So laden Sie die Sicherung zurück, zum Beispiel auf einem neuen Computer:\r")
            + neuerComputer(QString(), QString());
    const QString nummer = QString::number(*h.nummer);
    QString m = abgelehnt + QStringLiteral("\r\rDie Datei gehört zum Mandanten mit der Nummer ") + nummer;
    m += h.perioden.isEmpty() ? QStringLiteral(".")
                              : QStringLiteral(" und enthält folgende Buchungsperioden:\r") + periodenListe(h.perioden);
    // For a registered club the way is to restart and load that club, so the registration steps
    // are left out.
    if (h.aufDiesemComputer)
        return m
            + QStringLiteral("\r\rDieser Mandant ist auf diesem Computer registriert. Um die Datei zurückzuladen, "
                             "beenden Sie das Programm, starten Sie es neu, laden Sie auf dem Startbildschirm den "
                             "Mandanten ")
            + nummer
            + QStringLiteral(" und wählen Sie dort im Menü \"Daten sichern / wiederherstellen\" die Funktion \"Daten "
                             "der aktuellen Buchungsperiode wiederherstellen\".");
    // value(0) gives an empty string when no period could be read, which neuerComputer accepts.
    return m
        + QStringLiteral("\r\rDieser Mandant ist auf diesem Computer nicht registriert. So laden Sie die Sicherung "
                         "zurück, zum Beispiel auf einem neuen Computer:\r")
        + neuerComputer(nummer, h.perioden.value(0));
}
