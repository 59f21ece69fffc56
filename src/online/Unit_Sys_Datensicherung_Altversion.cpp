/*
 * Imports assets and donors from a backup of the old generation into the current period. The click
 * handler runs the asset import first and goes on to the donors only if the file was recognised.
 * Both imports read the file into one long string, cut out the list they need and take it apart
 * element by element with XmlElementInhalt. Each list is written in its own transaction, so a bad
 * value, reported as AppError, undoes that list only. The target period comes from the shared
 * AktVereinsstammID and BeginnWJ, which must be set before the import starts.
 */
#include "online/Unit_Sys_Datensicherung.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "data/Beschaeftigt.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Money.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <QFile>
#include <QStringDecoder>

// The old generation's backup is read by plain text search for its tags,
// as that program wrote it; nothing in it is run.

namespace altversion_detail {

// Loads the whole file into memory and decodes it as UTF-8. Both imports call it separately, so
// the file has to stay readable until the donors are done.
QString dateiLesen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ lässt sich nicht lesen: %2").arg(datei, f.errorString()));
    QString text = QString::fromUtf8(f.readAll());
    // The lines are joined without separators.
    text.remove(u'\r');
    // Without the line breaks, two elements that stood on separate lines become direct neighbours.
    // The search for an account name in AltAnlageUebernehmen depends on that.
    text.remove(u'\n');
    return text;
}

// Turns a field into an amount or ends the import with an AppError that names the field. An amount
// that parses but is not storable is refused here, before it can reach an insert.
Money zahl(const QString& text, const QString& element)
{
    const FormatSettings& fs = processFormat();
    // The separators come from the process format and not from the file, so the same text can be
    // read differently under another number format.
    const std::optional<Money> m =
        Money::tryParse(text, fs.decimalSeparator, fs.thousandSeparator, Rounding::HalfAwayFromZero);
    if (!m)
        throw AppError(QStringLiteral("In der Sicherungsdatei der alten Version ist „%1“ im Feld %2 keine Zahl. Es "
                                      "wurde nichts übernommen.")
                           .arg(text, element));
    if (!m->isStorable())
        throw AppError(QStringLiteral("In der Sicherungsdatei der alten Version ist „%1“ im Feld %2 zu groß. %3 Es "
                                      "wurde nichts übernommen.")
                           .arg(text, element, Money::storableLimitText()));
    return *m;
}

// Strict whole number: surrounding blanks are tolerated, but "12,0", an empty field or a missing
// element raises AppError, because toLongLong accepts nothing but the digits and a sign.
qint64 ganzzahl(const QString& text, const QString& element)
{
    bool ok = false;
    const qint64 z = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("In der Sicherungsdatei der alten Version ist „%1“ im Feld %2 keine ganze "
                                      "Zahl. Es wurde nichts übernommen.")
                           .arg(text, element));
    return z;
}

// Converts a German date to the form the database columns get, for example "31.12.2023" to
// "2023-12-31". A missing element arrives as empty text, gives an invalid date and so ends the
// import.
QString isoDatum(const QString& text, const QString& element)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid())
        throw AppError(QStringLiteral("In der Sicherungsdatei der alten Version ist „%1“ im Feld %2 kein Datum. Es "
                                      "wurde nichts übernommen.")
                           .arg(text, element));
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Wraps an amount for the parameter list of an SQL call; it stays a Money there and does not pass
// through a double.
QVariant geld(Money m)
{
    return QVariant::fromValue(m);
}

QString jetzt()
{
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The rest of the list after the first closing tag; AppError when there is none.
QString hinter(const QString& rest, const QString& endeTag)
{
    const qsizetype ende = rest.indexOf(endeTag);
    if (ende < 0)
        throw AppError(QStringLiteral("Die Sicherungsdatei der alten Version ist unvollständig. Es wurde nichts "
                                      "übernommen."));
    // Cutting behind the closing tag is what moves the import loops forward: every pass leaves a
    // shorter rest, so they come to an end.
    return rest.mid(ende + endeTag.size());
}

} // namespace altversion_detail

// Returns the text between the first opening tag of that name and the next closing tag after it.
// The tag is matched with its brackets, so a search for Inventar does not stop at InventarNr. A
// missing opening or closing tag yields an empty string, just as an empty element does; callers
// can't tell these apart and treat them alike.
QString XmlElementInhalt(const QString& text, const QString& element)
{
    const QString anfang = u'<' + element + u'>';
    const qsizetype start = text.indexOf(anfang);
    if (start < 0)
        return QString();
    const qsizetype von = start + anfang.size();
    // The search starts behind the opening tag, so a closing tag further up in the text can't be
    // taken for the end.
    const qsizetype bis = text.indexOf(QStringLiteral("</") + element + u'>', von);
    if (bis < 0)
        return QString();
    QString inhalt = text.mid(von, bis - von);
    inhalt.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return inhalt;
}

// Maps an old account number to an asset class number, which the caller still passes through
// CheckAnlageKlasse. The ranges don't overlap, and whatever falls between or outside them ends at
// 420. Account 135 gives 110. Account 5001 with 5 years and "01.01" gives 990, but with "15.03" it
// gives 420.
qint64 AltKontoAnlagenklasse(qint64 konto, qint64 jahre, const QString& anschaffungsTagMonat)
{
    if (konto >= 100 && konto <= 109)
        return 320;
    if (konto >= 110 && konto <= 119)
        return 500;
    if (konto >= 120 && konto <= 129)
        return 100;
    if (konto >= 130 && konto <= 149)
        return 110;
    if (konto >= 150 && konto <= 159)
        return 120;
    if (konto >= 940 && konto <= 949)
        return 400;
    // All three conditions must hold. The day and month are compared as text, so the caller has to
    // pass them as "dd.MM" with leading zeros.
    if (konto >= 5000 && jahre == 5 && anschaffungsTagMonat == QLatin1String("01.01"))
        return 990;
    return 420;
}

void TFrame_Sys_Datensicherung::CB_Spender_AnlageClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // Read before the user is sent to look for the file: a data file that
    // another program holds is told now, not after the choice.
    offeneVereinsnummer();
    messages().showMessage(QStringLiteral(
        "Mit Hilfe dieser Funktion können Sie Spender und Anlagen aus der alten Version des KVR Kasimos in das "
        "Programm importieren.\r\rUm diese Funktion auszuführen, benötigen Sie eine aktuelle Datensicherungsdatei der "
        "alten Version.\r\rBitte wählen Sie im folgenden Fenster die entsprechende Datei aus.\r\rSollten Sie keine "
        "aktuelle Datensicherung aus der alten Version haben, brechen Sie die Funktion im folgenden Fenster ab und "
        "erstellen Sie zuerst eine Datensicherung in der alten Version des KVR Kasimos."));
    const std::optional<QString> datei = chooseOpenFile(
        FileKind::Import, QStringLiteral("Datensicherung der alten Version laden"), QStringLiteral("Alle Dateien (*)"));
    if (!datei)
        return;
    // An error ends the click: the import's write is rolled back before its
    // one message, and a lock stays a lock for the put-back.
    Beschaeftigt beschaeftigt;
    // True means that the file was recognised, not that assets were stored: it is also returned
    // when the period already has assets. The donors are then still imported and the closing
    // message appears.
    const bool anlagen = InventarLaden(*datei);
    if (anlagen)
        AltSpenderLaden(*datei);
    // Ended by hand so that the busy state is over before the closing message waits for the user.
    beschaeftigt.beenden();
    if (anlagen)
        messages().showMessage(QStringLiteral("Der Importvorgang wurde abgeschlossen."));
}

// Returns false only for a file without master data. An AppError from a single item leaves the
// method before the commit, so the recalculation at the end is reached only with a completely
// stored list.
bool TFrame_Sys_Datensicherung::InventarLaden(const QString& datei)
{
    namespace d = altversion_detail;
    const QString text = d::dateiLesen(datei);
    // The master data element serves as the recognition mark for the file, and the percentages are
    // read from it further down.
    const QString stamm = XmlElementInhalt(text, QStringLiteral("Stammdaten"));
    if (stamm.isEmpty()) {
        messages().showMessage(
            QStringLiteral("Bei der ausgewählten Datei handelt es sich um keine Datensicherung des alten KVR Kasimos"));
        return false;
    }
    Database& db = Form_DataCon->FDConnection;
    // The import is meant for a period without assets. The inserts below write the same value 2
    // into geloescht_satz, so assets from an earlier import are counted here and a second run does
    // not store them twice.
    if (db.scalar(QStringLiteral("select count(*) from anlagenstammsatz where vereinsstamm_id = ? and "
                                 "geloescht_satz = 2"),
                  {AktVereinsstammID})
            .toLongLong()
        > 0) {
        messages().showMessage(QStringLiteral(
            "Es sind bereits Anlagen im Programm angelegt. Daten aus der alten Version des KVR Kasimos können nur "
            "übernommen werden, sofern noch keine Anlagen im Programm angelegt sind."));
        return true;
    }
    // The old shares become whole percents, halves to the even one.
    auto anteil = [&stamm](const char* element) {
        const QString name = QString::fromLatin1(element);
        // Half to even: 12.5 becomes 12 and 13.5 becomes 14. The value is whole before it passes
        // through the double, so the cast to qint64 cuts nothing off.
        return d::zahl(XmlElementInhalt(stamm, name), name).rounded(0, Rounding::HalfToEven).toDouble();
    };
    const auto i = static_cast<qint64>(anteil("IProzent"));
    const auto v = static_cast<qint64>(anteil("VProzent"));
    const auto z = static_cast<qint64>(anteil("ZProzent"));
    const QString konten = XmlElementInhalt(text, QStringLiteral("InventarKontos"));
    QString rest = XmlElementInhalt(text, QStringLiteral("Inventars"));
    {
        // All items or none: a refused item leaves no half import behind,
        // and its message follows the rollback.
        Transaction t(db);
        // Takes the first item of the rest, stores it and then cuts it off. An absent or empty
        // list skips the loop, and the commit then has nothing to store.
        while (rest.size() > 12 && rest.contains(QLatin1String("<Inventar>"))) {
            AltAnlageUebernehmen(i, v, z, konten, XmlElementInhalt(rest, QStringLiteral("Inventar")));
            rest = d::hinter(rest, QStringLiteral("</Inventar>"));
        }
        t.commit();
    }
    // Runs after the commit, so the calculation starts from the stored assets and an error in it
    // no longer undoes the import.
    AlleAnlagenNeuBerechnen(AktVereinsstammID);
    return true;
}

// Stores one old asset as a master record with an opening booking and, for manual depreciation, a
// second booking. It must run inside the caller's transaction. The result is true for stored and
// for skipped items alike; a refusal is an AppError.
bool TFrame_Sys_Datensicherung::AltAnlageUebernehmen(qint64 anteilI, qint64 anteilV, qint64 anteilZ,
                                                     const QString& konten, const QString& inventar)
{
    namespace d = altversion_detail;
    auto feld = [&inventar](const char* name) { return XmlElementInhalt(inventar, QString::fromLatin1(name)); };
    // The closing date of the old file must be the day before the current year begins: with a year
    // starting on 01.01.2024 only "31.12.2023" passes. Zero-value items are checked too, as this
    // comes before they are skipped.
    if (feld("EDatum") != BeginnWJ.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")))
        throw AppError(QStringLiteral(
            "Bei der ausgewählten Sicherungsdatei handelt es sich um keine Sicherungsdatei des Vorjahres."));
    const Money eBetrag = d::zahl(feld("EBetrag"), QStringLiteral("EBetrag"));
    // An item without a remaining book value is not carried over. Its other fields are not parsed,
    // so a bad value in them does not stop the import.
    if (eBetrag.isZero())
        return true;
    const qint64 konto = d::ganzzahl(feld("InventarKontoNummer"), QStringLiteral("InventarKontoNummer"));
    const qint64 jahre = d::ganzzahl(feld("Jahre"), QStringLiteral("Jahre"));
    const QString aDatum = feld("ADatum");
    const QString anschaffung = d::isoDatum(aDatum, QStringLiteral("ADatum"));
    const Money aBetrag = d::zahl(feld("ABetrag"), QStringLiteral("ABetrag"));
    const bool manuell = feld("AbschreibungArt") == QLatin1String("3");
    // The amount is parsed only for manual depreciation. In the other cases the field is ignored,
    // whatever it holds.
    const Money abschreibung = manuell ? d::zahl(feld("Abschreibung"), QStringLiteral("Abschreibung")) : Money();

    // left(5) takes day and month from the date, "01.01" from "01.01.2019", which is the form
    // AltKontoAnlagenklasse compares with.
    const qint64 klasse = Form_DataCon->CheckAnlageKlasse(AltKontoAnlagenklasse(konto, jahre, aDatum.left(5)),
                                                          LookupMessage::AsError);
    const QString kontoNummer = feld("InventarKontoNummer");
    // Finds the account's name by the exact text of its number, directly followed by the name
    // element. The number is used as written in the file, not as parsed, so that leading zeros
    // match. Without a hit the name stays empty and the asset is still stored.
    const QString kopf = QStringLiteral("<InventarNr>") + kontoNummer + QStringLiteral("</InventarNr><Bezeichnung>");
    QString kontoName;
    if (const qsizetype pos = konten.indexOf(kopf); pos >= 0) {
        const qsizetype von = pos + kopf.size();
        const qsizetype bis = konten.indexOf(QStringLiteral("</Bezeichnung>"), von);
        if (bis >= 0)
            kontoName = konten.mid(von, bis - von);
    }
    // The later test wins: 1 for manual depreciation even when the years are 0, otherwise 3 for 0
    // years, and 2 for the rest.
    int art = 2;
    if (jahre == 0)
        art = 3;
    if (manuell)
        art = 1;

    Database& db = Form_DataCon->FDConnection;
    const qint64 periode = AktVereinsstammID;
    const qint64 nummer = Form_DataCon->GetNeueAnlagennummer();
    const qint64 id = Form_DataCon->GetAnlagenID(nummer, periode);
    AktAnlageID = id;
    // The fourth share is what the other three leave of 100, so the four add up to 100 even though
    // the three were rounded one by one. Shares of 20, 30 and 10 leave 40.
    const Money w = DezimalRunden(Money::fromUnits(100 - anteilI - anteilV - anteilZ), 2);
    db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, anlagennummer, id, bezeichnung1, "
                           "bezeichnung2, afa_jahre, anschaffungsdatum, datum_afa_begin, anlagenklasser_id, "
                           "abgang_ja_nein, afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                           "nutzung_proz_w, erstell_zeit, erstell_user, geloescht_satz) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, 2)"),
            {periode, nummer, id, kontoNummer + u' ' + feld("TeilNr") + QStringLiteral(" / ") + kontoName,
             feld("Beschreibung"), jahre, anschaffung, anschaffung, klasse, art, anteilI, anteilV, anteilZ, d::geld(w),
             d::jetzt(), QStringLiteral("Übernahme aus alter Altversion")});
    const QString beginn = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    // The opening booking carries the old closing value as the value at the start of the year,
    // next to the acquisition cost. Its order number 1 puts it ahead of the depreciation, which
    // has the same date and number 20.
    db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                           "buchungsart, wert_wj_begin, wert_anschaffung, reihenfolge, erstell_zeit, erstell_user, "
                           "geloescht) values (?, ?, ?, 'Periodeneröffnung', ?, ?, 1, ?, ?, 2)"),
            {periode, beginn, id, d::geld(DezimalRunden(eBetrag, 2)), d::geld(DezimalRunden(aBetrag, 2)), d::jetzt(),
             AktNutzer});
    if (manuell) {
        // No more than the book value is written off.
        const Money betrag = eBetrag > abschreibung ? abschreibung : eBetrag;
        db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                               "buchungsart, wert_afa_normal, reihenfolge, manuell_zaehler_verein_per, erstell_zeit, "
                               "erstell_user, geloescht) values (?, ?, ?, 'Abschreibung manuell', ?, 20, ?, ?, ?, 2)"),
                {periode, beginn, id, d::geld(-DezimalRunden(betrag, 2)),
                 Form_DataCon->GetZaehlerAnlagenManuellBuchung(), d::jetzt(), AktNutzer});
    }
    return true;
}

// Imports the donors in a transaction of its own. The assets are committed by then, so an error
// here takes back the donors only. The import can be repeated afterwards, because assets and
// donors already present are not stored again.
void TFrame_Sys_Datensicherung::AltSpenderLaden(const QString& datei)
{
    namespace d = altversion_detail;
    const QString text = d::dateiLesen(datei);
    QString rest = XmlElementInhalt(text, QStringLiteral("Spenders"));
    // The addresses form a separate list, which the donors refer to by number, so the whole list
    // goes along with each donor.
    const QString adressen = XmlElementInhalt(text, QStringLiteral("Adresses"));
    Transaction t(Form_DataCon->FDConnection);
    while (rest.size() > 10 && rest.contains(QLatin1String("<Spender>"))) {
        AltSpenderUebernehmen(XmlElementInhalt(rest, QStringLiteral("Spender")), adressen);
        rest = d::hinter(rest, QStringLiteral("</Spender>"));
    }
    t.commit();
}

void TFrame_Sys_Datensicherung::AltSpenderUebernehmen(const QString& spender, const QString& adressen)
{
    auto feld = [](const QString& text, const char* name) { return XmlElementInhalt(text, QString::fromLatin1(name)); };
    const QString vorsatz = feld(spender, "NameVorsatz");
    // The prefix becomes part of the first name, joined with a blank. The length test and the
    // search for an existing donor both use this combined form.
    const QString vorname = vorsatz.isEmpty() ? feld(spender, "Vorname") : vorsatz + u' ' + feld(spender, "Vorname");
    const QString nachname = feld(spender, "Name");
    // Entries whose names have five characters or fewer together are passed over without a
    // message: "Ida" and "Au" make 5 and are skipped, "Eva" and "Ott" make 6 and are kept.
    if (vorname.size() + nachname.size() <= 5)
        return;
    const qsizetype pos = adressen.indexOf(QStringLiteral("<ID>") + feld(spender, "AddressID") + QStringLiteral("</ID>"));
    // The text is cut to begin at the matching ID, so the field searches below start at this
    // address and not at the head of the list. Without a match the address fields stay empty and
    // the donor is stored without them.
    const QString adresse = pos >= 0 ? adressen.mid(pos) : QString();
    // Street, house number and suffix are put together before the search for duplicates, since the
    // strasse column holds them as one text such as "Hauptstr. 5 a".
    QString strasse = feld(adresse, "Strasse");
    if (const QString nr = feld(adresse, "HauseNummer"); !nr.isEmpty())
        strasse += u' ' + nr;
    if (const QString zusatz = feld(adresse, "HauseNummerZusatz"); !zusatz.isEmpty())
        strasse += u' ' + zusatz;

    Database& db = Form_DataCon->FDConnection;
    // Donors belong to the club and not to one period, so the club number is looked up from the
    // current period. The search runs on the connection that does the inserts and therefore also
    // finds a donor stored earlier in this run.
    const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    // A donor already in the register is left as it is; names are values,
    // so an apostrophe in a name matches like any other character.
    if (db.scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ? and vorname = ? and "
                                 "nachname = ? and strasse = ?"),
                  {verein, vorname, nachname, strasse})
            .toLongLong()
        > 0)
        return;
    const qint64 zaehler = Form_DataCon->GetZaehlerSpender();
    db.exec(QStringLiteral("insert into spender (zaehler_verein, id, vereinsnummer, nachname, vorname, strasse, plz, "
                           "ort, email, telefon, mobil) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {zaehler, Form_DataCon->GetSpenderID(zaehler), verein, nachname, vorname, strasse, feld(adresse, "PLZ"),
             feld(adresse, "Ort"), feld(adresse, "Email"),
             feld(adresse, "TelefonVorwahl") + u' ' + feld(adresse, "TelefonNummer"),
             feld(adresse, "MobileVorwahl") + u' ' + feld(adresse, "MobileNummer")});
}
