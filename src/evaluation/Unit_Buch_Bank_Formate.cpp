/*
 * Turns the raw bytes of a bank statement into rows of date, amount, payee, purpose and debit
 * mark, for CAMT XML, semicolon CSV, MT940 and PayPal CSV. Each Bank...Lesen reader decodes the
 * bytes, recognises the layout, appends rows to a BankDateiErgebnis and names the column profile
 * that fits them. In the CSV and MT940 readers a short line or unreadable date throws AppError,
 * which the reader catches and turns into `fehler`; the CAMT reader collects flags instead. Rows
 * read before a failure stay in the result, so a caller must look at `fehler` before importing
 * them.
 */
#include "evaluation/Unit_Buch_Bank_Formate.h"

#include "platform/AppError.h"
#include "platform/text/Codepage.h"
#include "platform/text/Delimited.h"

#include <QDate>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace {

// Upper limit, in characters, of the text searched at a time. A closing tag beyond the window
// counts as missing.
constexpr qsizetype kXmlFenster = 9999;
const QString kBankCr = QStringLiteral("\r");

// Cuts at most kXmlFenster characters starting at `from`. A start at or past the end gives an
// empty view, because sliced() must not be called out of range. The result points into `text` and
// lives no longer than it.
QStringView bankFenster(QStringView text, qsizetype from)
{
    if (from >= text.size())
        return {};
    return text.sliced(from, std::min(kXmlFenster, text.size() - from));
}

// Field i of a parsed line; a line with too few fields is unreadable.
const QString& bankFeld(const QStringList& felder, int i)
{
    // Indexing past the end of the list is undefined, so the length is checked here and the throw
    // lets the reader reject the file with its own message. The returned reference belongs to
    // `felder`.
    if (i >= felder.size())
        throw AppError(QStringLiteral("Zu wenige Felder in der Zeile."));
    return felder[i];
}

// Decides whether a line opens a new MT940 field. A line that matches none of the tags is treated
// by BankMt940Lesen as a continuation and glued to the field before it.
bool bankIstKennung(QStringView zeile)
{
    static const char* const vier[] = {":20:", ":21:", ":25:", ":61:", ":86:", ":64:", ":65:"};
    // These tags carry an option letter before the closing colon, as in ":60F:" or ":28C:", so
    // just the first three characters are compared.
    static const char* const drei[] = {":28", ":60", ":62"};
    for (const char* k : vier)
        if (zeile.startsWith(QLatin1String(k)))
            return true;
    for (const char* k : drei)
        if (zeile.startsWith(QLatin1String(k)))
            return true;
    return false;
}

// Removes what the joining of continuation lines removes: control
// characters and tildes.
void bankSteuerzeichenWeg(QString& text)
{
    text.removeIf([](QChar c) { return c.unicode() < 32 || c == u'~'; });
}

// Returns the text between a subfield mark such as "?21" and the next question mark, or the end of
// the line. With `mitSvwz` the text starts no earlier than position p, so a subfield that ends
// before p comes back empty and the one containing p is cut at its front. A missing mark also
// gives an empty text.
QString bankUnterfeld(QStringView zeile, QStringView kennung, qsizetype p, bool mitSvwz)
{
    const qsizetype pos = zeile.indexOf(kennung);
    if (pos < 0)
        return {};
    const qsizetype start = pos + kennung.size();
    qsizetype ende = zeile.indexOf(u'?', start);
    if (ende < 0)
        ende = zeile.size();
    const qsizetype von = mitSvwz ? std::max(start, p) : start;
    if (von >= ende)
        return {};
    return zeile.sliced(von, ende - von).toString();
}

// True when a question mark is followed by two digits. A plain question mark in free text, as in
// "Miete Mai?", does not make the text structured.
bool bankHatUnterfelder(QStringView text)
{
    for (qsizetype i = text.indexOf(u'?'); i >= 0 && i + 2 < text.size(); i = text.indexOf(u'?', i + 1))
        if (text[i + 1].isDigit() && text[i + 2].isDigit())
            return true;
    return false;
}

// The amount after the debit/credit mark: the reversal letter and the
// currency letter are skipped, then digits, one comma and two decimals.
QString bankMt940Betrag(QStringView rest)
{
    qsizetype i = 0;
    // At most two characters are skipped, since the caller passes the text after the first letter
    // of the mark. For "RCR125,50" it passes "CR125,50": C and R are skipped and "125,50" is
    // returned.
    for (int n = 0; n < 2 && i < rest.size() && !rest[i].isDigit(); ++n)
        ++i;
    QString betrag;
    while (i < rest.size() && rest[i].isDigit())
        betrag += rest[i++];
    if (i < rest.size() && rest[i] == u',') {
        QString dezimalen;
        ++i;
        while (i < rest.size() && rest[i].isDigit() && dezimalen.size() < 2)
            dezimalen += rest[i++];
        // A comma without decimals is dropped, so "125," becomes "125", while "125,5" keeps its
        // single decimal.
        if (!dezimalen.isEmpty())
            betrag += u',' + dezimalen;
    }
    return betrag;
}

} // namespace

// Finds an element by plain text search and returns its content, joined with that of same-named
// elements that follow directly: "<Ustrd>A</Ustrd><Ustrd>B</Ustrd>" gives "AB". A missing parent
// or element returns the kXmlAttributNichtGefunden text, while an element that is present but
// empty returns an empty string, so callers can tell the two apart.
QString Extract_XMLAttribut2(QStringView entry, QStringView name, QStringView parent)
{
    const QString nichtGefunden = QString::fromLatin1(kXmlAttributNichtGefunden);
    const QString schluss = QStringLiteral("</") + name.toString() + u'>';
    // The bracket is left open so that a tag with attributes matches too. The parent is searched
    // with its closing bracket and therefore must have none.
    const QString oeffnen = u'<' + name.toString();
    QStringView text = entry;
    if (!parent.isEmpty()) {
        const qsizetype p = entry.indexOf(u'<' + parent.toString() + u'>');
        if (p < 0)
            return nichtGefunden;
        text = bankFenster(entry, p);
    }
    const qsizetype o = text.indexOf(oeffnen);
    if (o < 0)
        return nichtGefunden;
    text = bankFenster(text, o);
    const bool ustrd = name == QLatin1String("Ustrd");
    QString ergebnis;
    // The loop runs on while the rest begins with the same opening tag. Even a line break between
    // two elements ends it, as does a missing closing tag; what was joined until then is returned.
    while (text.startsWith(oeffnen)) {
        const qsizetype gt = text.indexOf(u'>');
        const qsizetype s = text.indexOf(schluss);
        if (s < 0)
            break;
        QStringView wert;
        if (gt >= 0 && gt < s)
            wert = text.sliced(gt + 1, s - gt - 1);
        // Remittance pieces beginning with "Referenz" are left out of the joined text, but the
        // search continues behind them.
        if (!(ustrd && wert.startsWith(QLatin1String("Referenz"))))
            ergebnis += wert;
        text = bankFenster(text, s + schluss.size());
    }
    return ergebnis;
}

// Moves 29 February to the 28th in a year that is no leap year: "29.02.2023" becomes "28.02.2023",
// while "29.02.2024" stays. Text that is not ten characters long is returned unchanged, and so are
// other impossible days such as "31.04.2023". Ten characters without numbers at the day, month and
// year positions throw AppError.
QString Datum29FebruarKorrigieren(const QString& datum)
{
    if (datum.size() != 10)
        return datum;
    bool okT = false, okM = false, okJ = false;
    const int tag = datum.mid(0, 2).toInt(&okT);
    const int monat = datum.mid(3, 2).toInt(&okM);
    const int jahr = datum.mid(6, 4).toInt(&okJ);
    if (!okT || !okM || !okJ)
        throw AppError(QStringLiteral("'%1' ist kein gültiges Datum.").arg(datum));
    if (!QDate::isValid(jahr, monat, tag) && datum.mid(3, 2) == QLatin1String("02")
        && datum.mid(0, 2) == QLatin1String("29"))
        return QStringLiteral("28.02.") + datum.mid(6, 4);
    return datum;
}

// Builds the message for a file that cannot be read: 1 is the Raiba CSV, 3 is PayPal, and other
// values get the MT940 wording. Readers use the same text for `formatFehler` and for `fehler`.
QString ImportFehlerText(int art)
{
    const QString zz = kBankCr + kBankCr;
    const QString schluss = QStringLiteral("Beim Import ist zu beachten, dass die Datei vor dem Import in keinem anderen Programm geöffnet werden darf.")
        + kBankCr
        + QStringLiteral("Wenn Sie die Datei zuvor z.B. in Excel öffnen, ändert sich hierdurch das Format und der KVR Kasimo kann die Datei danach nicht mehr lesen.");
    QString text;
    if (art == 3) {
        text = QStringLiteral("Die Datei kann nicht gelesen werden. Bitte stellen Sie sicher, dass es sich um einen PayPal Kontoauszug handelt. Aktivitätsübersichten von PayPal können an dieser Stelle nicht importiert werden.")
            + zz + QStringLiteral("Rechts neben dem Button \"PayPal Kontoauszug (CSV)\" finden Sie den Button \"Wo finde ich diese Datei?\". Wenn Sie diesen Button anklicken, finden Sie eine Beschreibung, wie PayPal Kontoauszüge aus dem PayPal Internetportal heruntergeladen werden können.")
            + zz + schluss;
    } else {
        const QString format = art == 1 ? QStringLiteral("Volks- und Raiffeisenbanken CSV")
                                        : QStringLiteral("MT940 Format z.B. Sparkasse");
        const QString hilfe = art == 1 ? QStringLiteral("bei den Volks- und Raiffeisenbanken?")
                                       : QStringLiteral("bei der Sparkasse?");
        text = QStringLiteral("Die Datei kann nicht gelesen werden. Bitte stellen Sie sicher, dass es sich um das richtige Format handelt.")
            + zz + QStringLiteral("Rechts neben dem Button \"") + format
            + QStringLiteral("\" finden Sie den Button \"Wo finde ich diese Datei ") + hilfe
            + QStringLiteral("\". Wenn Sie diesen Button anklicken, finden Sie eine Beschreibung, wo Sie diese Datei aus dem Internetportal Ihrer Bank herunterladen können.")
            + zz + schluss;
    }
    return text + zz
        + QStringLiteral("Sofern der Import weiter nicht funktioniert, öffnen Sie die Datei in einem Tabellenkalkulationsprogramm und übernehmen Sie die Daten mit der Funktion \"Daten aus einer geöffneten CSV Datei kopieren\" in das Buchhaltungsprogramm.");
}

QString HbciHinweisText()
{
    const QString zz = kBankCr + kBankCr;
    return QStringLiteral("Aktuell stellen alle Banken ihre HBCI Zugänge auf Grund der neuen europäischen Zahlungsdiensterichtlinie (PSD2) um.")
        + zz + QStringLiteral("Bei denjenigen Banken, die weiterhin einen HBCI Zugang anbieten werden (voraussichtlich die meisten Banken), werden wir diese Funktion zur Verfügung stellen, sobald die Umstellungen bei den Banken vollzogen sind.")
        + zz + QStringLiteral("Bitte nutzen Sie in der Zwischenzeit die anderen Möglichkeiten, Bankdaten in das Programm zu laden.");
}

QString CamtFormatFehlerText()
{
    return QStringLiteral("Das Datei kann nicht gelesen werden, da das Format nicht erkannt wird.");
}

namespace {

// The fields of an entry the reader takes, each the first element of its
// name below its parent element in the entry (the amount and the mark stand
// directly in the entry). Elements of the same name that follow each other
// with nothing but line breaks between them are joined, as the banks split
// long texts.
enum CamtFeld { CamtDatum, CamtBetrag, CamtKennzeichen, CamtNameCdtr, CamtNameDbtr, CamtZweck, CamtFelder };

// Parent elements the fields ask for.
enum CamtEltern : unsigned char { ElternKeins, ElternDatum, ElternCdtr, ElternDbtr, ElternRmtInf, ElternAnzahl };

// Reading state of one field. It goes from Offen to Liest at the first matching start tag, to
// Folgt at its end tag, and from there back to Liest for a directly following sibling or on to
// Fertig. Fertig is final, which is why later elements of the same name in the entry are ignored.
struct CamtFeldWert {
    enum class Stand { Offen, Liest, Folgt, Fertig };
    Stand stand = Stand::Offen;
    qsizetype tiefe = 0;  // depth of the element read (and of its joinable siblings)
    QString wert;
    qsizetype teilAb = 0;  // where the text of the element being read begins in `wert`
};

// Everything known about the entry being read. `stapel` and `offeneEltern` must change together:
// camtStart pushes and counts up, camtEnde counts down and pops. The stack size is the current
// depth below the entry.
struct CamtEintrag {
    std::array<CamtFeldWert, CamtFelder> felder;
    std::array<int, ElternAnzahl> offeneEltern{};  // open parent elements by kind
    std::vector<CamtEltern> stapel;                // what each open element of the entry is

    // A field counts as found once its start tag was seen, even if its text is empty.
    bool gefunden(CamtFeld f) const { return felder[f].stand != CamtFeldWert::Stand::Offen; }
    const QString& wert(CamtFeld f) const { return felder[f].wert; }
};

// Says which element name fills a field and below which parent it must stand.
struct CamtFeldArt {
    QLatin1String name;
    CamtEltern eltern;  // ElternKeins: directly in the entry
};

// The order must match the enum CamtFeld, whose values index this table. "Nm" appears twice and is
// told apart just by the open parent.
const CamtFeldArt kCamtFelder[CamtFelder] = {
    {QLatin1String("Dt"), ElternDatum},
    {QLatin1String("Amt"), ElternKeins},
    {QLatin1String("CdtDbtInd"), ElternKeins},
    {QLatin1String("Nm"), ElternCdtr},
    {QLatin1String("Nm"), ElternDbtr},
    {QLatin1String("Ustrd"), ElternRmtInf},
};

// Line breaks of the file are no part of a text (the banks wrap long lines).
void ohneZeilenumbruch(QString& text, QStringView dazu)
{
    // Text without line breaks, the usual case, is appended in one go instead of character by
    // character.
    if (!dazu.contains(u'\n') && !dazu.contains(u'\r')) {
        text += dazu;
        return;
    }
    for (const QChar c : dazu)
        if (c != u'\n' && c != u'\r')
            text += c;
}

// Moves the field states on for a start tag and then records the element as open. The fields are
// checked before the push, so an element is not taken for its own parent. For "ValDt" holding
// "Dt", the first call counts ElternDatum up to 1 at depth 1, and the second finds that count and
// starts CamtDatum at depth 2.
void camtStart(CamtEintrag& e, QStringView name, const QString& datumEltern)
{
    const qsizetype tiefe = qsizetype(e.stapel.size()) + 1;  // the entry's children stand at depth 1
    for (int f = 0; f < CamtFelder; ++f) {
        CamtFeldWert& w = e.felder[f];
        const CamtFeldArt& art = kCamtFelder[f];
        // A parent need not be the direct one; it is enough that it is open somewhere above.
        // Fields with ElternKeins must stand at depth 1, so an amount nested deeper in the entry
        // does not match.
        const bool passt = name == art.name
            && (art.eltern == ElternKeins ? tiefe == 1 : e.offeneEltern[art.eltern] > 0);
        // A field waiting for a sibling joins just the same name at the same depth. Another start
        // tag closes it for good.
        if (w.stand == CamtFeldWert::Stand::Folgt)
            w.stand = passt && tiefe == w.tiefe ? CamtFeldWert::Stand::Liest : CamtFeldWert::Stand::Fertig;
        else if (w.stand == CamtFeldWert::Stand::Offen && passt)
            w.stand = CamtFeldWert::Stand::Liest;
        else
            continue;
        if (w.stand == CamtFeldWert::Stand::Liest) {
            w.tiefe = tiefe;
            // Remembers where this piece starts, so that camtEnde can drop it without losing
            // pieces joined before.
            w.teilAb = w.wert.size();
        }
    }
    CamtEltern art = ElternKeins;
    if (name == datumEltern)
        art = ElternDatum;
    else if (name == QLatin1String("Cdtr"))
        art = ElternCdtr;
    else if (name == QLatin1String("Dbtr"))
        art = ElternDbtr;
    else if (name == QLatin1String("RmtInf"))
        art = ElternRmtInf;
    ++e.offeneEltern[art];
    e.stapel.push_back(art);
}

// Handles an end tag inside the entry. The stack must not be empty; BankCamtLesen treats an end
// tag on an empty stack as the end of the entry itself. The depth is taken before the pop, so it
// equals the depth camtStart stored for this element.
void camtEnde(CamtEintrag& e)
{
    const qsizetype tiefe = qsizetype(e.stapel.size());
    for (int f = 0; f < CamtFelder; ++f) {
        CamtFeldWert& w = e.felder[f];
        if (w.stand == CamtFeldWert::Stand::Liest && w.tiefe == tiefe) {
            // A remittance line that only names the bank's reference says nothing.
            if (f == CamtZweck && QStringView(w.wert).sliced(w.teilAb).startsWith(QLatin1String("Referenz")))
                w.wert.truncate(w.teilAb);
            w.stand = CamtFeldWert::Stand::Folgt;
        } else if (w.stand == CamtFeldWert::Stand::Folgt) {
            // The enclosing element ends here, so no sibling can follow. Texts in two separate
            // parents are therefore not joined.
            w.stand = CamtFeldWert::Stand::Fertig;
        }
    }
    --e.offeneEltern[e.stapel.back()];
    e.stapel.pop_back();
}

// Adds text to the fields being read. For a field waiting for a sibling, a character other than a
// line break, even a blank, ends the joining.
void camtText(CamtEintrag& e, QStringView text)
{
    for (CamtFeldWert& w : e.felder) {
        if (w.stand == CamtFeldWert::Stand::Liest)
            ohneZeilenumbruch(w.wert, text);
        else if (w.stand == CamtFeldWert::Stand::Folgt) {
            for (const QChar c : text)
                if (c != u'\n' && c != u'\r') {
                    w.stand = CamtFeldWert::Stand::Fertig;
                    break;
                }
        }
    }
}

// Anything else between two elements of the same name ends the joining.
void camtAnderes(CamtEintrag& e)
{
    for (CamtFeldWert& w : e.felder)
        if (w.stand == CamtFeldWert::Stand::Folgt)
            w.stand = CamtFeldWert::Stand::Fertig;
}

// "yyyy-mm-dd" exactly, and a day of the calendar. Read by hand: a format
// parser per entry would cost as much as all the rest of the file.
bool camtDatumGueltig(const QString& t)
{
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-')
        return false;
    int teile[3] = {0, 0, 0};
    const qsizetype von[3] = {0, 5, 8}, bis[3] = {4, 7, 10};
    for (int i = 0; i < 3; ++i)
        for (qsizetype k = von[i]; k < bis[i]; ++k) {
            // Compared with 0 to 9 directly, because the subtraction below works just for these
            // digits and not for those of other scripts.
            if (t[k] < u'0' || t[k] > u'9')
                return false;
            teile[i] = teile[i] * 10 + (t[k].unicode() - u'0');
        }
    // Rejects days that look right but do not exist, such as "2024-02-30".
    return QDate::isValid(teile[0], teile[1], teile[2]);
}

// The grid row of an entry; false when a date, amount or mark is missing.
bool camtZeile(const CamtEintrag& e, BankDateiZeile& z)
{
    bool ok = true;
    if (!e.gefunden(CamtDatum)) {
        ok = false;
    } else {
        const QString& t = e.wert(CamtDatum);
        if (camtDatumGueltig(t))
            z.datum = t.sliced(8, 2) + u'.' + t.sliced(5, 2) + u'.' + t.sliced(0, 4);
        else
            ok = false;
    }
    if (!e.gefunden(CamtBetrag)) {
        ok = false;
    } else {
        QString betrag = e.wert(CamtBetrag);
        const qsizetype punkt = betrag.indexOf(u'.');
        if (punkt >= 0)
            betrag[punkt] = u',';
        // Gives a bare fraction its leading zero: ".50" becomes ",50" and then "0,50".
        if (betrag.startsWith(u','))
            betrag.prepend(u'0');
        z.betrag = betrag;
    }
    if (!e.gefunden(CamtKennzeichen)) {
        ok = false;
    } else if (e.wert(CamtKennzeichen) == QLatin1String("DBIT")) {
        // The creditor's name is preferred for a debit and the debtor's is the fallback. Presence
        // decides, not content, so an empty creditor name still wins.
        if (e.gefunden(CamtNameCdtr))
            z.empfaenger = e.wert(CamtNameCdtr);
        else if (e.gefunden(CamtNameDbtr))
            z.empfaenger = e.wert(CamtNameDbtr);
        z.sollHaben = QStringLiteral("s");
    }
    if (e.gefunden(CamtZweck))
        z.verwendungszweck = e.wert(CamtZweck);
    return ok;
}

} // namespace

// Streams through the XML and keeps one CamtEintrag between the start and end tag of an "Ntry".
// The camt functions fill it, and camtZeile turns it into a row at the end tag. `art` selects
// whether the date is taken below "ValDt" or "BookgDt".
BankDateiErgebnis BankCamtLesen(const QByteArray& datei, BankDatumArt art)
{
    BankDateiErgebnis erg;
    erg.formatFehler = CamtFormatFehlerText();
    erg.profil = QString::fromLatin1(kBankProfilCamt);
    QString text = Codepage::decodeUtf8OrWindows1252(datei);
    // Blank lines before the declaration are no reason to refuse a statement.
    qsizetype anfang = 0;
    while (anfang < text.size() && text[anfang].isSpace())
        ++anfang;
    text.remove(0, anfang);
    QXmlStreamReader xml(text);
    const QString datumEltern = art == BankDatumArt::Valuta ? QStringLiteral("ValDt") : QStringLiteral("BookgDt");
    const QLatin1String ntry("Ntry");
    std::optional<CamtEintrag> eintrag;
    bool fehler = false;     // an entry lacks what a row needs; the others are still shown
    bool gebrochen = false;  // the file is no statement from here on
    while (!xml.atEnd() && !gebrochen) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.qualifiedName() == ntry) {
                // Entries do not nest: an entry start inside an entry is a broken file.
                if (eintrag)
                    gebrochen = true;
                else
                    eintrag.emplace();
            } else if (eintrag) {
                camtStart(*eintrag, xml.qualifiedName(), datumEltern);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (!eintrag)
                break;
            // With no inner element open, this end tag belongs to the entry itself.
            if (eintrag->stapel.empty()) {
                BankDateiZeile z;
                if (!camtZeile(*eintrag, z))
                    fehler = true;
                // An incomplete row is appended too, so that the rows keep matching the entries of
                // the file; the flag makes the result as a whole carry an error.
                erg.zeilen.append(z);
                eintrag.reset();
            } else {
                camtEnde(*eintrag);
            }
            break;
        case QXmlStreamReader::Characters:
            if (eintrag)
                camtText(*eintrag, xml.text());
            break;
        default:
            if (eintrag)
                camtAnderes(*eintrag);
            break;
        }
    }
    // Malformed or truncated XML ends the loop through the reader's error state. An entry still
    // open at that point yields no row.
    if (fehler || gebrochen || xml.hasError())
        erg.fehler = CamtFormatFehlerText();
    return erg;
}

namespace {

enum class RaibaVariante { Keine, V1, V2, V3, V4 };

// Returns the start of the header line that identifies a variant. Callers compare with startsWith,
// so a text may stop before the last column: V2 names ten columns although columns 12 and 13 are
// read later. V1 and V2 have quoted names, V3 and V4 plain ones.
QString raibaKopf(RaibaVariante v)
{
    auto gequotet = [](std::initializer_list<const char*> namen) {
        QStringList teile;
        for (const char* n : namen)
            teile << u'"' + QString::fromUtf8(n) + u'"';
        return teile.join(u';');
    };
    switch (v) {
    case RaibaVariante::V1:
        return gequotet({"Buchungstag", "Valuta", "Auftraggeber/Zahlungsempfänger", "Empfänger/Zahlungspflichtiger",
                         "Konto-Nr.", "IBAN", "BLZ", "BIC", "Vorgang/Verwendungszweck", "Kundenreferenz", "Währung", "Umsatz"});
    case RaibaVariante::V2:
        return gequotet({"Buchungstag", "Valuta", "Textschlüssel", "Primanota", "Zahlungsempfänger", "ZahlungsempfängerKto",
                         "ZahlungsempfängerIBAN", "ZahlungsempfängerBLZ", "ZahlungsempfängerBIC", "Vorgang/Verwendungszweck"});
    case RaibaVariante::V3:
        return QStringLiteral("Buchungstag;Valuta;Textschlüssel;Primanota;Zahlungsempfänger;ZahlungsempfängerKto;ZahlungsempfängerIBAN;ZahlungsempfängerBLZ;ZahlungsempfängerBIC;Vorgang/Verwendungszweck;Kundenreferenz;Währung;Umsatz;Soll/Haben");
    case RaibaVariante::V4:
        return QStringLiteral("Bezeichnung Auftragskonto;IBAN Auftragskonto;BIC Auftragskonto;Bankname Auftragskonto;Buchungstag;Valutadatum;Name Zahlungsbeteiligter;IBAN Zahlungsbeteiligter;BIC (SWIFT-Code) Zahlungsbeteiligter;Buc");
    case RaibaVariante::Keine:
        break;
    }
    return {};
}

void raibaNeuesFormatLesen(const QString& text, BankDatumArt art, BankDateiErgebnis& erg)
{
    erg.profil = QString::fromLatin1(kBankProfilSparkasse);
    // The lines are views into this copy, so it must stay alive and unchanged while they are read.
    QString ohne = text;
    ohne.remove(u'\'');
    const QList<QStringView> zeilen = Delimited::lines(ohne);
    for (qsizetype i = zeilen.size() - 1; i >= 1; --i) {
        const QStringList f = Delimited::fields(zeilen[i], u';');
        BankDateiZeile z;
        z.datum = Datum29FebruarKorrigieren(bankFeld(f, art == BankDatumArt::Valuta ? 5 : 4));
        z.betrag = bankFeld(f, 11);
        z.empfaenger = bankFeld(f, 6);
        z.verwendungszweck = bankFeld(f, 10);
        erg.zeilen.append(z);
    }
}

// Finds the header, cuts off the lines around the records, mends records broken over several lines
// and then reads the columns. V4 is handed to raibaNeuesFormatLesen. A missing header, or one with
// no line after it, sets `fehler` without naming a profile.
void raibaAltesFormatLesen(const QString& text, BankDatumArt art, BankDateiErgebnis& erg)
{
    const QList<QStringView> zeilen = Delimited::lines(text);
    RaibaVariante variante = RaibaVariante::Keine;
    qsizetype kopf = -1;
    // The header may stand below other lines, so the whole file is searched for one variant before
    // the next is tried. V4 is accepted on the first line alone.
    for (RaibaVariante v : {RaibaVariante::V1, RaibaVariante::V2, RaibaVariante::V3}) {
        const QString k = raibaKopf(v);
        for (qsizetype i = 0; i < zeilen.size() && kopf < 0; ++i)
            if (zeilen[i].startsWith(k))
                kopf = i;
        if (kopf >= 0) {
            variante = v;
            break;
        }
    }
    if (kopf < 0 && !zeilen.isEmpty() && zeilen[0].startsWith(raibaKopf(RaibaVariante::V4))) {
        raibaNeuesFormatLesen(text, art, erg);
        return;
    }
    if (kopf < 0 || kopf == zeilen.size() - 1) {
        erg.fehler = ImportFehlerText(1);
        return;
    }
    erg.profil = QString::fromLatin1(kBankProfilRaiba);
    // Number of lines at the end of the file that are not records. With V1, 20 lines and the
    // header at index 12, 20 - 13 - 3 leaves 4 records lines, indexes 13 to 16.
    const qsizetype weg = variante == RaibaVariante::V2 ? 5 : 3;
    const qsizetype anzahl = zeilen.size() - (kopf + 1) - weg;
    if (anzahl < 0)
        throw AppError(QStringLiteral("Die Datei ist zu kurz."));
    // A record ends only where the next one starts: at a line break before a
    // quoted field (variants 1, 2) or after the debit/credit mark (variant 3).
    QString satz;
    for (qsizetype i = kopf + 1; i < kopf + 1 + anzahl; ++i) {
        if (i > kopf + 1)
            satz += u'\n';
        satz += zeilen[i];
    }
    QString repariert;
    repariert.reserve(satz.size());
    for (qsizetype i = 0; i < satz.size(); ++i) {
        const QChar c = satz[i];
        if (c == u'~' || c == u'\'')
            continue;
        // Decides by the neighbouring character whether a control character ends a record. In V1,
        // a break inside "Miete, Mai" is followed by a letter and dropped, which closes the text
        // up again; the break before the next record's opening quote stays. Neighbours are looked
        // up in `satz`, so characters already dropped still count.
        if (c.unicode() < 32) {
            const bool bleibt = variante == RaibaVariante::V3
                ? (i > 0 && (satz[i - 1] == u'S' || satz[i - 1] == u'H'))
                : (i + 1 < satz.size() && satz[i + 1] == u'"');
            if (!bleibt)
                continue;
        }
        repariert += c;
    }
    const int spDatum = art == BankDatumArt::Valuta ? 1 : 0;
    // Zero-based columns. V2 and V3 have one column more than V1 before the payee, which shifts
    // payee, purpose, amount and mark by one.
    const int spBetrag = variante == RaibaVariante::V1 ? 11 : 12;
    const int spSh = spBetrag + 1;
    const int spName = variante == RaibaVariante::V1 ? 3 : 4;
    const int spZweck = variante == RaibaVariante::V1 ? 8 : 9;
    for (QStringView zeile : Delimited::lines(repariert)) {
        const QStringList f = Delimited::fields(zeile, u';');
        BankDateiZeile z;
        z.datum = Datum29FebruarKorrigieren(bankFeld(f, spDatum));
        z.betrag = bankFeld(f, spBetrag);
        z.sollHaben = bankFeld(f, spSh);
        z.empfaenger = bankFeld(f, spName);
        z.verwendungszweck = bankFeld(f, spZweck);
        erg.zeilen.append(z);
    }
}

} // namespace

// Entry point for both CSV layouts. `filtern` asks the caller to filter payee and purpose.
// AppErrors from short lines or bad dates end here, and the user gets the general import text
// instead of their own.
BankDateiErgebnis BankRaibaCsvLesen(const QByteArray& datei, BankDatumArt art)
{
    BankDateiErgebnis erg;
    erg.filtern = true;
    erg.formatFehler = ImportFehlerText(1);
    try {
        raibaAltesFormatLesen(Codepage::decodeWindows1252OrBomUtf8(datei), art, erg);
    } catch (const AppError&) {
        erg.fehler = ImportFehlerText(1);
    }
    return erg;
}

// Groups the lines into fields, then builds a row from each ":61:" field and the ":86:" field
// right behind it. For ":61:2401021230DR125,50" the value date is 02.01.2024, the booking day
// 30.12.2023, the mark D and the amount "125,50".
BankDateiErgebnis BankMt940Lesen(const QByteArray& datei, BankDatumArt art)
{
    BankDateiErgebnis erg;
    erg.formatFehler = ImportFehlerText(2);
    erg.profil = QString::fromLatin1(kBankProfilRaiba);
    const QString text = Codepage::decodeUtf8OrWindows1252(datei);

    // Each field starts a line; its continuation lines are appended to it.
    struct Feld { QString text; QStringList teile; };
    QList<Feld> felder;
    for (QStringView zeile : Delimited::lines(text)) {
        // The first line opens a field whatever it contains, so last() below has something to
        // return.
        if (felder.isEmpty() || bankIstKennung(zeile))
            felder.append(Feld{});
        QString teil = zeile.toString();
        bankSteuerzeichenWeg(teil);
        felder.last().text += teil;
        felder.last().teile << teil;
    }
    try {
        for (qsizetype i = 0; i < felder.size(); ++i) {
            const QString& z = felder[i].text;
            if (!z.startsWith(QLatin1String(":61:")))
                continue;
            // Positions count from 1, as in a column description. mid() shortens or empties the
            // result on a short line instead of reading past its end.
            auto zeichen = [&z](int von, int anzahl) { return z.mid(von - 1, anzahl); };
            BankDateiZeile row;
            // The booking day is optional. Without it the mark follows the value date at position
            // 11, otherwise at 15, and the value date is used whatever `art` says.
            const bool ohneBuchungstag = zeichen(11, 1) == QLatin1String("C") || zeichen(11, 1) == QLatin1String("D");
            const int m = ohneBuchungstag ? 11 : 15;
            QString datum;
            if (ohneBuchungstag || art == BankDatumArt::Valuta) {
                datum = zeichen(9, 2) + u'.' + zeichen(7, 2) + QStringLiteral(".20") + zeichen(5, 2);
            } else {
                int jahr = zeichen(5, 2).toInt();
                // Booked in another year than valued around New Year.
                if (zeichen(11, 2) == QLatin1String("12") && zeichen(7, 2) == QLatin1String("01"))
                    jahr -= 1;
                else if (zeichen(11, 2) == QLatin1String("01") && zeichen(7, 2) == QLatin1String("12"))
                    jahr += 1;
                // Adding 100 before the remainder keeps the year between 00 and 99, and the
                // padding keeps two digits, so the date has the ten characters the correction
                // expects.
                datum = zeichen(13, 2) + u'.' + zeichen(11, 2) + QStringLiteral(".20")
                    + QStringLiteral("%1").arg((jahr + 100) % 100, 2, 10, QLatin1Char('0'));
            }
            row.datum = Datum29FebruarKorrigieren(datum);
            const QString mark = zeichen(m, 1), mark2 = zeichen(m, 2);
            // A reversal turns the side round: a reversed credit (RC) counts as debit and a
            // reversed debit (RD) as credit.
            if (mark == QLatin1String("D") || mark2 == QLatin1String("RC"))
                row.sollHaben = QStringLiteral("S");
            else if (mark == QLatin1String("C") || mark2 == QLatin1String("RD"))
                row.sollHaben = QStringLiteral("H");
            row.betrag = bankMt940Betrag(QStringView(z).sliced(std::min<qsizetype>(m, z.size())));
            // A transaction without its ":86:" field stops the reading. The row is kept with date,
            // mark and amount, and the result carries the error.
            if (i + 1 >= felder.size() || !felder[i + 1].text.startsWith(QLatin1String(":86:"))) {
                erg.fehler = ImportFehlerText(2);
                erg.zeilen.append(row);
                return erg;
            }
            const Feld& f86 = felder[i + 1];
            const QStringView t(f86.text);
            if (!bankHatUnterfelder(t.sliced(4))) {
                // Free text: its lines, joined by a blank, are the purpose.
                QStringList teile = f86.teile;
                teile[0] = teile[0].mid(4);
                for (QString& s : teile)
                    s = s.trimmed();
                // Empty pieces go, so that the join does not leave double blanks.
                teile.removeAll(QString());
                row.verwendungszweck = teile.join(u' ');
            } else {
                row.empfaenger = bankUnterfeld(t, u"?32", 0, false) + bankUnterfeld(t, u"?33", 0, false);
                const qsizetype svwz = t.indexOf(QLatin1String("SVWZ+"));
                // The purpose proper starts after "SVWZ+". In ":86:166?20EREF+1?21SVWZ+Miete" p is
                // 24, so "?20", which ends at 16, yields nothing and "?21" yields "Miete". Without
                // the mark, p is 4 and cuts nothing.
                const qsizetype p = svwz < 0 ? 4 : svwz + 5;
                for (const char16_t* k : {u"?20", u"?21", u"?22", u"?23", u"?24"})
                    row.verwendungszweck += bankUnterfeld(t, k, p, true);
            }
            erg.zeilen.append(row);
        }
    } catch (const AppError&) {
        erg.fehler = ImportFehlerText(2);
    }
    return erg;
}

namespace {

// Takes the name from column 11 and falls back to column 12 when that is empty. A line too short
// for the column needed throws.
const QString& paypalName(const QStringList& f)
{
    return bankFeld(f, 11).isEmpty() ? bankFeld(f, 12) : bankFeld(f, 11);
}

} // namespace

// Reads the comma-separated PayPal statement, whose header must be on the first line. A line gives
// one row for the payment and, where a fee was charged, a second one directly after it.
BankDateiErgebnis BankPayPalLesen(const QByteArray& datei)
{
    BankDateiErgebnis erg;
    erg.filtern = true;
    erg.formatFehler = ImportFehlerText(3);
    erg.profil = QString::fromLatin1(kBankProfilRaiba);
    const QString text = Codepage::decodeUtf8OrWindows1252(datei);
    const QList<QStringView> zeilen = Delimited::lines(text);
    if (zeilen.isEmpty() || !zeilen[0].startsWith(QLatin1String("\"Datum\",\"Uhrzeit\",\"Zeitzone\",\"Beschreibung\","))) {
        erg.fehler = ImportFehlerText(3);
        return erg;
    }
    try {
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            const QStringList f = Delimited::fields(zeilen[i], u',');
            const bool euro = bankFeld(f, 4) == QLatin1String("EUR");
            BankDateiZeile z;
            z.datum = Datum29FebruarKorrigieren(bankFeld(f, 0));
            z.betrag = bankFeld(f, 5);
            z.empfaenger = paypalName(f);
            // Amounts in another currency are taken over unconverted, so the purpose starts with a
            // warning, for example "Achtung Fremdwährung: USD ". Reading f[4] directly is in range
            // because bankFeld checked it above.
            const QString notiz = euro ? QString() : QStringLiteral("Achtung Fremdwährung: ") + f[4] + u' ';
            // Column 16 gives the purpose; if it is empty, the description in column 3 is used.
            z.verwendungszweck = notiz + (bankFeld(f, 16).isEmpty() ? bankFeld(f, 3) : f[16]);
            erg.zeilen.append(z);
            // The comparison is on text, so just the exact "0,00" means no fee. A payment of
            // "50,00" with the fee "-1,50" gives two rows with these amounts and the same date.
            if (bankFeld(f, 6) != QLatin1String("0,00")) {
                BankDateiZeile g;
                g.datum = z.datum;
                g.betrag = f[6];
                g.empfaenger = QStringLiteral("Gebühr: ") + z.empfaenger;
                g.verwendungszweck = euro ? QStringLiteral("Gebühr") : QStringLiteral("Achtung Fremdwährung: Gebühr");
                erg.zeilen.append(g);
            }
        }
    } catch (const AppError&) {
        erg.fehler = ImportFehlerText(3);
    }
    return erg;
}
