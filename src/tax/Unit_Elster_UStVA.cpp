/*
 * Produces the VAT advance return or the special prepayment as XML, in an older and a newer layout
 * that share the blocks for persons, period and figures. Rows of a query are first read into plain
 * structures, then turned into a sorted list of key figure entries with the total in Kz83, and
 * finally written as elements. The period comes from the shared UStVonDatum and UStBisDatum, names
 * and addresses through ElsterWert. Both write functions replace UST_VA.XML, which the ELSTER run
 * reads afterwards.
 */
#include "tax/Unit_Elster_UStVA.h"

#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/report/ReportExport.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <algorithm>

// Amount of the special prepayment as finished text. It goes into the file unchanged, so it must
// be set before a file of that kind is built.
QString Kz38Text;

namespace {

QString ustvaGanz(Money m)
{
    return m.rounded(0, Rounding::HalfAwayFromZero).toSql();
}

// The separators are set explicitly because the file needs a point whatever the user's locale is:
// 1234.5 becomes "1234.50".
QString ustvaZweiStellen(Money m)
{
    FormatSettings fs = localeFormatDefaults();
    fs.decimalSeparator = u'.';
    fs.thousandSeparator = QChar();
    return formatFloat(QStringLiteral("0.00"), m.rounded(2, Rounding::HalfAwayFromZero), fs);
}

QString ustvaX()
{
    return ElsterWert(QStringLiteral("EL_Daltenlieferent")) == u"U" ? QStringLiteral("U") : QStringLiteral("B");
}

QString ustvaW(const QString& x, const char* feld)
{
    return ElsterWert(QStringLiteral("EL_%1_%2").arg(x, QString::fromLatin1(feld)));
}

// Writes the supplier chosen by ustvaX(). Name is always present, the other elements only when
// they have a value; the street decides for the whole address line, so a house number alone is not
// written.
void WriteDatenLieferantBlock(ElsterXmlFile& f)
{
    const QString x = ustvaX();
    f.start(QStringLiteral("DatenLieferant"));
    QString name;
    // For B the finished name is cut as a whole. For U the cut applies to the Bezeichnung or to
    // the last name only, with the first name put in front uncut.
    if (x == u"B") {
        name = ustvaW(x, "Bezeichnung");
        if (name.isEmpty())
            name = ustvaW(x, "Vorname") + u' ' + ustvaW(x, "Nachname");
        name = ElsterTrim(ElsterCut(name, 44));
    } else {
        name = ElsterTrim(ElsterCut(ustvaW(x, "Bezeichnung"), 44));
        if (ustvaW(x, "Bezeichnung").isEmpty())
            name = ustvaW(x, "Vorname") + u' ' + ElsterTrim(ElsterCut(ustvaW(x, "Nachname"), 44));
    }
    f.element(QStringLiteral("Name"), name);
    if (!ustvaW(x, "Strasse").isEmpty())
        f.element(QStringLiteral("Strasse"),
                  ElsterTrim(ElsterCut(ustvaW(x, "Strasse") + u' ' + ustvaW(x, "Hausnr") + u' ' + ustvaW(x, "Hausnr_Zusatz"), 29)));
    const struct { const char* element; const char* feld; int n; } weitere[] = {
        {"PLZ", "Plz", 11}, {"Ort", "Ort", 29}, {"Telefon", "Telefon", 19}, {"Email", "Email", 69}};
    for (const auto& w : weitere)
        if (!ustvaW(x, w.feld).isEmpty())
            f.element(QString::fromLatin1(w.element), ElsterTrim(ElsterCut(ustvaW(x, w.feld), w.n)));
    f.end(QStringLiteral("DatenLieferant"));
}

// An advisor exists as soon as one of the three name fields is filled; an address alone is not
// enough.
bool HasBeraterData()
{
    return !ustvaW(QStringLiteral("B"), "Bezeichnung").isEmpty() || !ustvaW(QStringLiteral("B"), "Vorname").isEmpty()
        || !ustvaW(QStringLiteral("B"), "Nachname").isEmpty();
}

// Writes one person under the given tag, in the order of the table, and skips empty fields. The
// element itself appears even if nothing is filled.
void ustvaPersonBlock(ElsterXmlFile& f, const QString& tag, const QString& x)
{
    const bool berater = x == u"B";
    // n is the length for ElsterCut, and -1 means the value is written as stored, without cut or
    // trim. Only the Bezeichnung has different lengths for advisor and taxpayer.
    const struct { const char* element; const char* feld; int n; } felder[] = {
        {"Bezeichnung", "Bezeichnung", berater ? 59 : 49}, {"Name", "Nachname", 59}, {"Vorname", "Vorname", 29},
        {"Str", "Strasse", 32}, {"Hausnummer", "Hausnr", -1}, {"HNrZusatz", "Hausnr_Zusatz", 14},
        {"AnschriftenZusatz", "Zusatzanschrift", 40}, {"Ort", "Ort", 33}, {"PLZ", "Plz", -1},
        {"Telefon", "Telefon", 19}, {"Email", "Email", 69}};
    f.start(tag);
    for (const auto& w : felder) {
        const QString wert = ustvaW(x, w.feld);
        if (!wert.isEmpty())
            f.element(QString::fromLatin1(w.element), w.n < 0 ? wert : ElsterTrim(ElsterCut(wert, w.n)));
    }
    f.end(tag);
}

// Always names the taxpayer. The person's names are used only without a Bezeichnung, and here
// nothing is shortened.
void WriteMandantBlock(ElsterXmlFile& f)
{
    f.start(QStringLiteral("Mandant"));
    const QString u = QStringLiteral("U");
    if (!ustvaW(u, "Bezeichnung").isEmpty()) {
        f.element(QStringLiteral("Name"), ustvaW(u, "Bezeichnung"));
    } else {
        if (!ustvaW(u, "Nachname").isEmpty())
            f.element(QStringLiteral("Name"), ustvaW(u, "Nachname"));
        if (!ustvaW(u, "Vorname").isEmpty())
            f.element(QStringLiteral("Vorname"), ustvaW(u, "Vorname"));
    }
    f.end(QStringLiteral("Mandant"));
}

// Berater is optional, Mandant and Unternehmer are always written, in this order for both layouts.
void ustvaSteuerfallPersonen(ElsterXmlFile& f)
{
    if (HasBeraterData())
        ustvaPersonBlock(f, QStringLiteral("Berater"), QStringLiteral("B"));
    WriteMandantBlock(f);
    ustvaPersonBlock(f, QStringLiteral("Unternehmer"), QStringLiteral("U"));
}

void WriteUStVAPeriodPart(ElsterXmlFile& f, int corrected)
{
    f.element(QStringLiteral("Jahr"), UStVonDatum.toString(QStringLiteral("yyyy")));
    // The length of the period tells a quarter from a month: 1 to 31 January is 30 days, 1 January
    // to 31 March at least 89. A quarter becomes 41 to 44 by its first month, so a start in July
    // gives 43; a month is written as two digits, such as "07". A long period starting in another
    // month gets no Zeitraum.
    if (UStVonDatum.daysTo(UStBisDatum) > 40) {
        const int monat = UStVonDatum.month();
        const int quartal = monat == 1 ? 41 : monat == 4 ? 42 : monat == 7 ? 43 : monat == 10 ? 44 : 0;
        if (quartal)
            f.element(QStringLiteral("Zeitraum"), QString::number(quartal), false);
    } else {
        f.element(QStringLiteral("Zeitraum"), UStVonDatum.toString(QStringLiteral("MM")));
    }
    f.element(QStringLiteral("Steuernummer"), ElsterWert(QStringLiteral("EL_ElsterSteuNum")));
    f.element(QStringLiteral("Kz09"), ElsterHerstellerID());
    if (corrected == 1)
        f.element(QStringLiteral("Kz10"), QStringLiteral("1"));
}

void WriteUStVAKeyFigures(ElsterXmlFile& f, const QList<UStKennzahlZeile>& zeilen)
{
    // Entries are built as text so that they sort as the return lists them;
    // the elements are written from their parts.
    for (const QString& eintrag : UStVAKennzahlListe(zeilen)) {
        // Splits "<Kz81>1000</Kz81>" into Kz81 and 1000. The search for the second bracket starts
        // at the first ">", because the entry itself begins with "<".
        const qsizetype gt = eintrag.indexOf(u'>');
        const qsizetype lt = eintrag.indexOf(u'<', gt);
        f.element(eintrag.mid(1, gt - 1), eintrag.mid(gt + 1, lt - gt - 1));
    }
}

// Has neither Zeitraum nor key figure rows: the year and Kz38 take their place.
void WriteSondervorauszahlungPart(ElsterXmlFile& f, int corrected)
{
    f.element(QStringLiteral("Jahr"), UStVonDatum.toString(QStringLiteral("yyyy")));
    f.element(QStringLiteral("Steuernummer"), ElsterWert(QStringLiteral("EL_ElsterSteuNum")));
    f.element(QStringLiteral("Kz09"), ElsterHerstellerID());
    f.element(QStringLiteral("Kz38"), Kz38Text);
    if (corrected == 1)
        f.element(QStringLiteral("Kz10"), QStringLiteral("1"));
}

QString ustvaHeute()
{
    return currentDate().toString(QStringLiteral("yyyyMMdd"));
}

} // namespace

// Copies the rows so that the figures can be worked out without a database. The query must be
// open; it is read from its first row and left at the end, not closed.
QList<UStKennzahlZeile> UStKennzahlZeilenLesen(Dataset& q)
{
    QList<UStKennzahlZeile> zeilen;
    // A null number becomes an empty text and stays distinct from "0"; reading it as an integer
    // keeps decimals out of the element name.
    auto text = [&q](const char* feld) {
        const Field f = q.fieldByName(QString::fromLatin1(feld));
        return f.isNull() ? QString() : QString::number(f.toInt64());
    };
    for (q.first(); !q.eof(); q.next()) {
        UStKennzahlZeile z;
        z.ustVstBem = q.fieldByName(QStringLiteral("ust_vst_bem")).toInt();
        z.ustBemKzNum = text("ust_bem_kz_num");
        z.bemessWert = q.fieldByName(QStringLiteral("mwst_bemess_wert_gerundet")).toMoney();
        z.ustSteuKzNum = text("ust_steu_kz_num");
        z.vstSteuKzNum = text("vst_steu_kz_num");
        z.steuerWert = q.fieldByName(QStringLiteral("mwst_steuer_wert_gerundet")).toMoney();
        z.levelSumme = q.fieldByName(QStringLiteral("level_summe")).toInt();
        zeilen << z;
    }
    return zeilen;
}

// Turns the rows into entries such as "<Kz81>1000</Kz81>" and adds the total. Zero amounts are not
// listed, but Kz83 always is, so an empty input still yields one entry.
QStringList UStVAKennzahlListe(const QList<UStKennzahlZeile>& zeilen)
{
    QStringList liste;
    Money summe;
    auto kz = [](const QString& nr, const QString& wert) {
        return QStringLiteral("<Kz%1>%2</Kz%1>").arg(nr, wert);
    };
    for (const UStKennzahlZeile& z : zeilen) {
        if (z.ustVstBem != 2) {
            if (z.bemessWert != Money())
                liste << kz(z.ustBemKzNum, ustvaGanz(z.bemessWert));
            // The tax gets an entry of its own only if its key figure is a positive number and
            // differs from that of the base; otherwise the same key figure would be listed twice
            // for one row.
            if (!z.ustSteuKzNum.isEmpty() && z.ustSteuKzNum.toLongLong() > 0 && z.ustSteuKzNum != z.ustBemKzNum
                && z.steuerWert != Money())
                liste << kz(z.ustSteuKzNum, ustvaZweiStellen(z.steuerWert));
        } else if (z.steuerWert != Money()) {
            // Input tax is listed with its sign reversed, while the total below uses the stored
            // sign. With 190.00 tax and a stored -50.00, the list shows 50.00 and Kz83 becomes
            // 140.00.
            liste << kz(z.vstSteuKzNum, ustvaZweiStellen(-z.steuerWert));
        }
        // Rows with a level of 999 or more are listed but do not enter the total. Each amount is
        // rounded before adding, so the total agrees with the listed cents: 1.005 twice gives
        // 2.02, not 2.01.
        if (z.levelSumme < 999)
            summe += z.steuerWert.rounded(2, Rounding::HalfAwayFromZero);
    }
    liste << kz(QStringLiteral("83"), ustvaZweiStellen(summe));
    // Comparing as text gives numerical order only among key figures with equally many digits,
    // such as 21, 81 and 83. Kz90 is the exception to this order and is moved afterwards.
    std::sort(liste.begin(), liste.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    if (!MoveKz90Line(liste, 90, 93))
        messages().showMessage(QStringLiteral(
            "Es ist ein Fehler aufgetreten, bitte kontaktieren Sie den Programmhersteller. (Fehlercode: 5412975)"));
    return liste;
}

// Moves the first entry with keyFigure behind all entries up to limit in a sorted list. With 90
// and 93, the order 81, 90, 91, 93, 95 becomes 81, 91, 93, 90, 95. A list without that entry is
// left alone and counts as success; the result confirms that the number of entries is unchanged.
bool MoveKz90Line(QStringList& liste, int keyFigure, int limit)
{
    const qsizetype anzahl = liste.size();
    // Relies on the form "<KzNN>...": the two characters from position 3 are the number.
    auto kennzahl = [](const QString& e) { return e.mid(3, 2).toInt(); };
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const QString& e) { return kennzahl(e) == keyFigure; });
    if (it != liste.end()) {
        // Copied before the erase, which would invalidate the iterator.
        const QString eintrag = *it;
        liste.erase(it);
        // Searched only after the erase, since the positions have shifted. If no entry lies above
        // the limit this is the end, and the entry is appended.
        const auto ziel = std::find_if(liste.begin(), liste.end(), [&](const QString& e) { return kennzahl(e) > limit; });
        liste.insert(ziel, eintrag);
    }
    return liste.size() == anzahl;
}

// Older layout: the version attribute is the year followed by "01", for instance "202001", and
// DatenLieferant comes before the creation date.
QByteArray UStVAXmlV11Bytes(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen)
{
    ElsterXmlFile f;
    WriteXmlEnvelopeStart(f);
    f.start(QStringLiteral("DatenTeil"), {}, false);
    f.start(QStringLiteral("Nutzdatenblock"), {}, false);
    WriteNutzdatenHeader(f);
    f.start(QStringLiteral("Nutzdaten"), {}, false);
    f.text(QStringLiteral(" "));
    f.start(QStringLiteral("Anmeldungssteuern"),
            {{QStringLiteral("art"), QStringLiteral("UStVA")},
             {QStringLiteral("version"), UStVonDatum.toString(QStringLiteral("yyyy")) + QStringLiteral("01")}},
            false);
    WriteDatenLieferantBlock(f);
    f.element(QStringLiteral("Erstellungsdatum"), ustvaHeute());
    f.start(QStringLiteral("Steuerfall"), {}, false);
    f.text(QStringLiteral(" "));
    f.lineEnd();
    ustvaSteuerfallPersonen(f);
    // Kinds 1 and 2 are the advance return; any other kind is the special prepayment, for which
    // zeilen is ignored and Kz38Text is used.
    if (kind == 1 || kind == 2) {
        f.start(QStringLiteral("Umsatzsteuervoranmeldung"));
        WriteUStVAPeriodPart(f, corrected);
        WriteUStVAKeyFigures(f, zeilen);
        f.end(QStringLiteral("Umsatzsteuervoranmeldung"));
    } else {
        f.start(QStringLiteral("Umsatzsteuersondervorauszahlung"), {}, false);
        WriteSondervorauszahlungPart(f, corrected);
        f.end(QStringLiteral("Umsatzsteuersondervorauszahlung"), false);
    }
    for (const char* tag : {"Steuerfall", "Anmeldungssteuern", "Nutzdaten", "Nutzdatenblock", "DatenTeil", "Elster"})
        f.end(QString::fromLatin1(tag), false);
    return f.bytes();
}

// Newer layout: namespace and version both follow from the year in which the period starts, and
// the creation date comes before DatenLieferant. The content of Steuerfall is built by the same
// helpers as in the older layout, so a change to them affects both.
QByteArray UStVAXmlBytes(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen)
{
    ElsterXmlFile f;
    const QString jahr = UStVonDatum.toString(QStringLiteral("yyyy"));
    WriteXmlEnvelopeStart(f);
    f.start(QStringLiteral("DatenTeil"));
    f.start(QStringLiteral("Nutzdatenblock"));
    WriteNutzdatenHeaderHersteller(f, QString());
    f.start(QStringLiteral("Nutzdaten"), {}, false);
    f.text(QStringLiteral(" "));
    f.lineEnd();
    f.start(QStringLiteral("Anmeldungssteuern"),
            {{QStringLiteral("xmlns"), ElsterUStVANamespace(jahr.toInt())}, {QStringLiteral("version"), jahr}});
    f.element(QStringLiteral("Erstellungsdatum"), ustvaHeute());
    WriteDatenLieferantBlock(f);
    f.start(QStringLiteral("Steuerfall"), {}, false);
    f.text(QStringLiteral(" "));
    f.lineEnd();
    ustvaSteuerfallPersonen(f);
    if (kind == 1 || kind == 2) {
        f.start(QStringLiteral("Umsatzsteuervoranmeldung"));
        WriteUStVAPeriodPart(f, corrected);
        WriteUStVAKeyFigures(f, zeilen);
        f.end(QStringLiteral("Umsatzsteuervoranmeldung"));
    } else {
        f.start(QStringLiteral("Umsatzsteuersondervorauszahlung"));
        WriteSondervorauszahlungPart(f, corrected);
        f.end(QStringLiteral("Umsatzsteuersondervorauszahlung"));
    }
    // Innermost first; the last tag, Elster, belongs to the envelope begun by
    // WriteXmlEnvelopeStart.
    for (const char* tag : {"Steuerfall", "Anmeldungssteuern", "Nutzdaten", "Nutzdatenblock", "DatenTeil", "Elster"})
        f.end(QString::fromLatin1(tag));
    return f.bytes();
}

// The content is built completely before the file is touched. Both layouts use the same file name,
// so only the latest one exists.
void WriteUStVAXmlV11(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen)
{
    const QByteArray b = UStVAXmlV11Bytes(kind, corrected, zeilen);
    ReportExport::writeFileWhole(ElsterTmpPfad(QStringLiteral("UST_VA.XML")), b);
}

void WriteUStVAXml(int kind, int corrected, const QList<UStKennzahlZeile>& zeilen)
{
    const QByteArray b = UStVAXmlBytes(kind, corrected, zeilen);
    ReportExport::writeFileWhole(ElsterTmpPfad(QStringLiteral("UST_VA.XML")), b);
}
