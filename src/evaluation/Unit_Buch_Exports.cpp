/*
 * Turns the bookings of the current club and period into tab-separated text, as an audit journal
 * or as a wider table for the clipboard. Both exports open the same sorted selection on the shared
 * query Qu_Help2, walk it once forwards and start a line with GDPDU_Zeilenbeginn. That function
 * prints the global GDPDU_Buchungszaehler, so a loop must reset the counter first and raise it
 * before asking for a line. Headings and rows come from separate functions, which need the same
 * layout, chart mode and VAT switch or the titles no longer stand over their values.
 */
#include "evaluation/Unit_Buch_Exports.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include "platform/Seams.h"
#include "platform/ui/MessageService.h"
#include "platform/report/ReportExport.h"
#include "platform/text/Codepage.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

// Set to 0 when a row pass starts and raised once per booking read, including a booking that ends
// up without a line.
int GDPDU_Buchungszaehler = 0;

namespace {

// Fills the time column of asset additions and depreciation in both exports, in place of
// erstell_zeit.
const QString kGdpduSieheAnlagen = QStringLiteral("siehe Anlagen Änderungshistorie");

QString gdpduText(Dataset& q, const QString& feld)
{
    const Field f = q.fieldByName(feld);
    if (f.isNull())
        return {};
    const QVariant v = f.value();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // The round trip through qint64 changes a value that has decimals: 19.0 stays equal, while
        // 19.5 comes back as 19 and falls through to the general text.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
    }
    return ExportTextBereinigen(f.toString());
}

} // namespace

// "#,##0.00;-#,##0.00" with "." and ",", written directly: the general mask
// formatter is too slow for the million amounts of a large export.
namespace {

// Cents, half away from zero.
qint64 gdpduCent(Money m)
{
    // The raw value counts ten-thousandths, so dividing by 100 gives cents. Integer division
    // truncates towards zero and the remainder keeps the sign, which is why both directions are
    // tested: raw 12350 gives 123 with rest 50 and becomes 124, raw -12350 gives -123 with rest
    // -50 and becomes -124.
    const qint64 raw = m.raw();
    qint64 cent = raw / 100;
    const qint64 rest = raw % 100;
    if (rest >= 50)
        ++cent;
    else if (rest <= -50)
        --cent;
    return cent;
}

// "dd.mm.yyyy" without the locale's date formatter.
QString gdpduDatum(const QDate& d)
{
    if (!d.isValid())
        return {};
    // Exactly ten characters and no terminator; the length is passed to QString explicitly at the
    // end.
    char16_t t[10] = {};
    auto zwei = [&t](int i, int z) {
        t[i] = static_cast<char16_t>(u'0' + z / 10);
        t[i + 1] = static_cast<char16_t>(u'0' + z % 10);
    };
    zwei(0, d.day());
    t[2] = u'.';
    zwei(3, d.month());
    t[5] = u'.';
    const int j = d.year();
    // The year is written as two pairs of digits: 1998 gives 19 from the hundreds and 98 from the
    // remainder.
    zwei(6, (j / 100) % 100);
    zwei(8, j % 100);
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

} // namespace

QString GdpduBetragText(Money m)
{
    // Rounding comes before the sign is taken, so -0.004 turns into 0 cents and reads "0,00"
    // without a minus.
    const qint64 cent = gdpduCent(m);
    const bool negativ = cent < 0;
    // Negated as an unsigned number, because the smallest qint64 has no positive counterpart in
    // the signed type.
    quint64 betrag = negativ ? 0 - static_cast<quint64>(cent) : static_cast<quint64>(cent);
    // Filled from the end backwards, since the division yields the lowest digit first. For 1234567
    // cents it takes 7, 6, the comma, then 5, 4, 3, a dot, 2 and 1, which reads "12.345,67".
    char16_t puffer[40];
    int pos = 40;
    puffer[--pos] = static_cast<char16_t>(u'0' + betrag % 10);
    betrag /= 10;
    puffer[--pos] = static_cast<char16_t>(u'0' + betrag % 10);
    betrag /= 10;
    puffer[--pos] = u',';
    int stellen = 0;
    // Runs at least once, so amounts below one euro keep their leading zero: 5 cents read "0,05".
    // The dot is set before the fourth, seventh and later digits, so 999 gets none.
    do {
        if (stellen > 0 && stellen % 3 == 0)
            puffer[--pos] = u'.';
        puffer[--pos] = static_cast<char16_t>(u'0' + betrag % 10);
        betrag /= 10;
        ++stellen;
    } while (betrag > 0);
    if (negativ)
        puffer[--pos] = u'-';
    return QString(reinterpret_cast<const QChar*>(puffer + pos), 40 - pos);
}

namespace {

QString gdpduBetrag(Money m)
{
    return GdpduBetragText(m);
}

// Gives 27 titles with mitBereich and 25 without; fuenf changes just the wording of the area
// title. The order must match the 8 cells of GDPDU_Zeilenbeginn followed by those of gdpduRest,
// and exportGrundTitel counts on the first 15 being the same in both variants.
QStringList gdpduTitel(bool mitBereich, bool fuenf)
{
    QStringList t = {"Buchungszaehler", "Belegnummer", "Datum", "Bemerkung", "Finanzkontonummer",
                     "Finanzkontenbezeichnung", "Gegenkontonummer", "Gegenkontobezeichnung", "Buchungsbetrag",
                     "Buchungsart", "Betrag Konteneröffnung", "Betrag Anlagenzugang", "Betrag Umbuchung Finanzkonten",
                     "Betrag Einnahme (ertragswirksam)", "Betrag Ausgabe (ertragswirksam)"};
    if (mitBereich)
        t << (fuenf ? QStringLiteral("Vereinsbereich (I V W Z S)") : QStringLiteral("Vereinsbereich (I V W Z)"))
          << QStringLiteral("Vereinsbereich+Gegenkontonummer");
    t << "MWSt Schlüssel" << "Bezeichnung MWSt Schlüssel" << "Voranmeldungs KZ Bemessungsgrundlage"
      << "Berücksichtigte Bemessungsgrundlage in Voranmeldung" << "Voranmeldungs KZ Umsatzsteuer"
      << "Berücksichtigte Umsatzsteuer in Voranmeldung" << "Voranmeldungs KZ Vorsteuer"
      << "Berücksichtigte Vorsteuer in Voranmeldung" << "Buchungserfasser" << "Erfassungszeitpunkt (JJJ-MM-TT ss:mm:ss)";
    return t;
}

// Columns 9 to 27 (or 25) of a row.
struct GdpduRest {
    // Finished cell texts. What a caller leaves unset becomes an empty cell, and that is how a
    // line shows its amount just in the columns that fit its kind of booking.
    QString betrag, art, eroeffnung, zugang, umbuchung, einnahme, ausgabe;
    QString bereich;            // area letter; empty: no area part
    QString zeit;
};

// Both branches below deliver 8 VAT cells, so a row has 17 cells here, or 19 with mitBereich,
// whether or not it belongs to an area. There is no leading tab because GDPDU_Zeilenbeginn already
// ends with one.
QString gdpduRest(Dataset& q, const GdpduRest& r, bool mitBereich)
{
    QStringList c = {r.betrag, r.art, r.eroeffnung, r.zugang, r.umbuchung, r.einnahme, r.ausgabe};
    const QString x = r.bereich.toLower();
    if (mitBereich)
        c << r.bereich << (r.bereich.isEmpty() ? QString() : r.bereich + u'-' + gdpduText(q, QStringLiteral("gegenkto_ktonummer")));
    if (r.bereich.isEmpty()) {
        for (int i = 0; i < 8; ++i)
            c << QString();
    } else {
        c << gdpduText(q, QStringLiteral("ust_schluessel_num")) << gdpduText(q, QStringLiteral("ust_schluessel_bezeichnung"));
        // The first name holds the key-figure number, the second is the stem of the amount column,
        // completed by the lower-case area letter: for area V the tax amount comes from
        // ust_steuer_wert_ber_v.
        const struct { const char* kz; const char* wert; } paare[] = {
            {"ust_bem_kz_num", "ust_bemess_wert_ber_"}, {"ust_steu_kz_num", "ust_steuer_wert_ber_"},
            {"vst_steu_kz_num", "vst_steuer_wert_ber_"}};
        for (const auto& p : paare) {
            const QString betrag = BetragText(q, QString::fromLatin1(p.wert) + x);
            // A key figure is named just where an amount was reported under it; an amount of
            // "0,00" blanks both cells.
            if (betrag != u"0,00")
                c << WertText(q, QString::fromLatin1(p.kz)) << betrag;
            else
                c << QString() << QString();
        }
    }
    c << gdpduText(q, QStringLiteral("erstell_user")) << r.zeit;
    return c.join(u'\t');
}

// Whether an amount field shows something other than "0,00".
bool gdpduBetragDa(Dataset& q, const QString& feld)
{
    // Rounds in the same way as the output, so the test agrees with what the cell would show:
    // 0.004 counts as nothing, 0.005 as "0,01".
    const Field f = q.fieldByName(feld);
    return !f.isNull() && gdpduCent(f.toMoney()) != 0;
}

bool gdpduNichtNull(Dataset& q, std::initializer_list<const char*> felder, const QString& x)
{
    for (const char* f : felder)
        if (gdpduBetragDa(q, QString::fromLatin1(f) + x))
            return true;
    return false;
}

// The columns the writers read, each from the table that "select *" would
// take it from (buchungen first): a hundred thousand bookings need not
// carry the other columns of the statistics.
QString gdpduSpalten(Database& db)
{
    // A column read by one of the row writers must be named here or begin with one of the prefixes
    // below. Otherwise it is not selected and the query has no such field.
    static const QStringList namen = {
        "art", "belegnummer", "bemerkung", "betrag_anlagenzugang", "betrag_eingabe", "buch_betr_ges", "datum",
        "erstell_user", "erstell_zeit", "finkto_ktobezeichnung", "finkto_ktonummer", "gegenkto_ktobezeichnung",
        "gegenkto_ktonummer", "netto_ges", "ust_bem_kz_num", "ust_schluessel_bezeichnung", "ust_schluessel_num",
        "ust_steu_kz_num", "vst_steu_kz_num"};
    static const QStringList vorsilben = {"buch_betr_", "mwst_beruecks_", "prozent_", "ust_bemess_wert_ber_",
                                          "ust_steuer_wert_ber_", "vst_steuer_wert_ber_"};
    auto gebraucht = [](const QString& spalte) {
        const QString s = spalte.toLower();
        if (namen.contains(s))
            return true;
        for (const QString& v : vorsilben)
            if (s.startsWith(v))
                return true;
        return false;
    };
    QStringList liste;
    QStringList schon;
    // The first table wins: a column that exists in both is taken once, from buchungen, so the
    // result has no two fields of the same name. Upper and lower case make no difference to the
    // comparison.
    for (const QString& tabelle : {QStringLiteral("buchungen"), QStringLiteral("buchungen_statistik")})
        for (const QString& spalte : db.columnNames(tabelle))
            if (gebraucht(spalte) && !schon.contains(spalte.toLower())) {
                schon << spalte.toLower();
                liste << tabelle + u'.' + spalte;
            }
    return liste.join(QStringLiteral(", "));
}

// Leaves the query open on the first booking in forward-only mode; the caller has to close it and
// switch that mode off again. The inner join drops a booking that has no row in
// buchungen_statistik, and the sort order decides the booking numbers.
void gdpduAuswahlOeffnen(Dataset& q)
{
    q.close();
    q.setSql(QStringLiteral("select ") + gdpduSpalten(q.database()) + QStringLiteral(
        " from buchungen inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id"
        " where buchungen.vereinsstamm_id = ? and buchungen.datum >= ? and buchungen.datum <= ?"
        " and buchungen.geloescht = 2 and buchungen.art in ('Finanzkonteneröffnung', 'Finanzkontenumbuchung',"
        " 'Sachkontenbuchung', 'Anlagenkauf', 'Abschreibungen', 'Anlagenzugang')"
        " order by buchungen.finkto_ktoplan_id, buchungen.haupt_sort_kennz, buchungen.datum, buchungen.belegnummer,"
        " buchungen.zaehler_verein_per"));
    // Bound in the order of the question marks: club, first day, last day. Both days belong to the
    // period.
    q.setParams({AktVereinsstammID, BeginnWJ.toString(QStringLiteral("yyyy-MM-dd")), EndeWJ.toString(QStringLiteral("yyyy-MM-dd"))});
    q.setUnidirectional(true);
    q.open();
}

// Writes the journal rows. Asset purchases and ledger bookings can need several lines, one per
// area concerned, and these repeat the booking's number and first 8 cells. Without mitBereich the
// split by area still takes place; just the two area columns are missing.
void gdpduZeilen(ExportTextDatei& datei, bool fuenf, bool mitBereich)
{
    Dataset& q = Form_DataCon->Qu_Help2;
    gdpduAuswahlOeffnen(q);
    const QStringList bereiche = fuenf ? QStringList{"I", "V", "Z", "W", "S"} : QStringList{"I", "V", "Z", "W"};
    GDPDU_Buchungszaehler = 0;
    while (!q.eof()) {
        const QString art = q.fieldByName(QStringLiteral("art")).toString();
        const QString zeit = gdpduText(q, QStringLiteral("erstell_zeit"));
        QString zeile;
        ++GDPDU_Buchungszaehler;
        GdpduRest r;
        if (art == u"Finanzkonteneröffnung" || art == u"Finanzkontenumbuchung" || art == u"Anlagenzugang") {
            r.betrag = BetragText(q, QStringLiteral("betrag_eingabe"));
            r.zeit = zeit;
            if (art == u"Finanzkonteneröffnung") {
                r.art = art;
                r.eroeffnung = r.betrag;
            } else if (art == u"Finanzkontenumbuchung") {
                r.art = art;
                r.umbuchung = r.betrag;
            } else {
                r.art = QStringLiteral("Aktivierung Anlagevermögen");
                r.zugang = r.betrag;
                r.zeit = kGdpduSieheAnlagen;
            }
            zeile = GDPDU_Zeilenbeginn(q) + gdpduRest(q, r, mitBereich);
        } else if (art == u"Anlagenkauf") {
            r.betrag = BetragText(q, QStringLiteral("betrag_eingabe"));
            r.art = QStringLiteral("Zukauf Anlagevermögen Aktivierung");
            // The capitalised amount is what was entered less the part posted to the areas: 1190
            // entered with 190 in buch_betr_ges gives "1.000,00".
            r.zugang = gdpduBetrag(q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney()
                                   - q.fieldByName(QStringLiteral("buch_betr_ges")).toMoney());
            r.zeit = zeit;
            zeile = GDPDU_Zeilenbeginn(q) + gdpduRest(q, r, mitBereich);
            for (const QString& b : bereiche) {
                const QString x = b.toLower();
                if (!gdpduNichtNull(q, {"ust_bemess_wert_ber_", "ust_steuer_wert_ber_", "vst_steuer_wert_ber_"}, x))
                    continue;
                GdpduRest v;
                // The purchase amount already stands in the line above, so the area lines carry
                // zero and a sum over the amount column counts the purchase once.
                v.betrag = QStringLiteral("0,00");
                v.art = QStringLiteral("Zukauf Anlagevermögen Vorsteuerbuchung");
                v.einnahme = BetragText(q, QStringLiteral("buch_betr_ein_") + x);
                v.ausgabe = BetragText(q, QStringLiteral("buch_betr_aus_") + x);
                v.bereich = b;
                v.zeit = zeit;
                // All lines of a booking are collected in one text, parted by carriage returns,
                // and handed to the file in a single call.
                zeile += u'\r' + GDPDU_Zeilenbeginn(q) + gdpduRest(q, v, mitBereich);
            }
        } else if (art == u"Sachkontenbuchung" || art == u"Abschreibungen") {
            for (const QString& b : bereiche) {
                const QString x = b.toLower();
                // Decides whether an area gets a line. With five areas a booked, tax or base
                // amount is enough; with four it takes a percentage or a VAT amount in that area.
                const bool test = fuenf
                    ? gdpduNichtNull(q, {"buch_betr_", "ust_steuer_wert_ber_", "ust_bemess_wert_ber_", "vst_steuer_wert_ber_"}, x)
                    : (gdpduBetragDa(q, QStringLiteral("prozent_") + x)
                       || gdpduBetragDa(q, QStringLiteral("ust_steuer_wert_ber_") + x));
                if (!test)
                    continue;
                GdpduRest s;
                s.betrag = BetragText(q, QStringLiteral("buch_betr_") + x);
                s.art = QStringLiteral("Sachkontenbuchung");
                s.einnahme = BetragText(q, QStringLiteral("buch_betr_ein_") + x);
                s.ausgabe = BetragText(q, QStringLiteral("buch_betr_aus_") + x);
                s.bereich = b;
                s.zeit = art == u"Abschreibungen" ? kGdpduSieheAnlagen : zeit;
                if (!zeile.isEmpty())
                    zeile += u'\r';
                zeile += GDPDU_Zeilenbeginn(q) + gdpduRest(q, s, mitBereich);
            }
        }
        // A ledger booking with no amounts in an area leaves the text empty and writes no line.
        // Its number is used up all the same, so column 1 can skip a value.
        if (!zeile.isEmpty())
            datei.zeile(zeile);
        q.next();
    }
    q.close();
    // Qu_Help2 is shared, so it goes back to normal movement for its next user.
    q.setUnidirectional(false);
}

} // namespace

QString BetragText(Dataset& q, const QString& feld)
{
    const Field f = q.fieldByName(feld);
    return gdpduBetrag(f.isNull() ? Money() : f.toMoney());
}

QString WertText(Dataset& q, const QString& feld)
{
    const Field f = q.fieldByName(feld);
    if (f.isNull() || f.toDouble() == 0.0)
        return {};
    return gdpduText(q, feld);
}

// Prints the counter as it stands, so the caller must have raised it for this booking. The
// trailing tab lets the rest of the row be appended directly.
QString GDPDU_Zeilenbeginn(Dataset& q)
{
    const QDate datum = q.fieldByName(QStringLiteral("datum")).toDate();
    QStringList c = {QString::number(GDPDU_Buchungszaehler), gdpduText(q, QStringLiteral("belegnummer")),
                     gdpduDatum(datum), gdpduText(q, QStringLiteral("bemerkung")),
                     gdpduText(q, QStringLiteral("finkto_ktonummer")), gdpduText(q, QStringLiteral("finkto_ktobezeichnung")),
                     gdpduText(q, QStringLiteral("gegenkto_ktonummer")), gdpduText(q, QStringLiteral("gegenkto_ktobezeichnung"))};
    return c.join(u'\t') + u'\t';
}

void GDPDU_UeberschriftSchreiben_SKR42(ExportTextDatei& datei)
{
    datei.zeile(gdpduTitel(true, true).join(u'\t'));
}

void GDPDU_UeberschriftSchreiben_IVWZ(ExportTextDatei& datei, int layout)
{
    datei.zeile(gdpduTitel(layout == 1, false).join(u'\t'));
}

void GDPDU_ZeilenSchreiben_SKR42(ExportTextDatei& datei)
{
    gdpduZeilen(datei, true, true);
}

void GDPDU_ZeilenSchreiben_IVWZ(ExportTextDatei& datei, int layout)
{
    gdpduZeilen(datei, false, layout == 1);
}

void GDPDU_DateiFuellen(ExportTextDatei& datei, int kontenmodus)
{
    // Mode 5 takes the layout with the fifth area S. Mode 0 has no area columns (layout 2, 25
    // columns), and the remaining modes use layout 1 with 27. Heading and rows must be given the
    // same layout.
    if (kontenmodus == 5) {
        GDPDU_UeberschriftSchreiben_SKR42(datei);
        GDPDU_ZeilenSchreiben_SKR42(datei);
    } else {
        const int layout = kontenmodus != 0 ? 1 : 2;
        GDPDU_UeberschriftSchreiben_IVWZ(datei, layout);
        GDPDU_ZeilenSchreiben_IVWZ(datei, layout);
    }
}

QString GDPDUDateinameVorschlag(const QString& vereinsnummer, const QDateTime& jetzt)
{
    // At 14:07:09 the time part reads 14_07_07_09.
    return QStringLiteral("Export_") + vereinsnummer + u'_' + jetzt.toString(QStringLiteral("yyyy_MM_dd_hh_mm_mm_ss"))
        + QStringLiteral(".csv");
}

namespace {

QStringList exportGrundTitel()
{
    // The first 15 titles end with the expense column; VAT and entry details are added by the
    // caller as needed.
    return gdpduTitel(false, false).mid(0, 15);
}

} // namespace

// Area columns exist just in modes 2, 4 and 5. With detail 1 and VAT active, 31 columns follow the
// basic 15 in mode 5 and 35 in modes 2 and 4. Without detail the line ends with a tab, as the rows
// do.
void Export_UeberschriftSchreiben(ExportTextDatei& datei, int detail, int kontenmodus, bool ustAktiv)
{
    QString z = exportGrundTitel().join(u'\t') + u'\t';
    if (detail == 1) {
        QStringList t;
        const QStringList vier = {"I", "V", "Z", "W"}, fuenf = {"I", "V", "Z", "W", "S"};
        if (kontenmodus == 5)
            for (const QString& b : fuenf)
                t << QStringLiteral("Betrag ") + b;
        if (kontenmodus == 2 || kontenmodus == 4)
            for (const QString& b : vier)
                t << QStringLiteral("Prozent ") + b << QStringLiteral("Betrag ") + b;
        if (ustAktiv) {
            t << "MWSt Schlüssel" << "Bezeichnung MWSt Schlüssel" << "Voranmeldungs KZ Bemessungsgrundlage"
              << "Berücksichtigte Bemessungsgrundlage in Voranmeldung" << "Voranmeldungs KZ Umsatzsteuer"
              << "Berücksichtigte Umsatzsteuer in Voranmeldung" << "Voranmeldungs KZ Vorsteuer"
              << "Berücksichtigte Vorsteuer in Voranmeldung" << "Nettobetrag";
            if (kontenmodus == 5)
                for (const QString& b : fuenf)
                    t << QStringLiteral("Betrag Bemessungsgrundlage USt ") + b << QStringLiteral("Betrag Steuer USt ") + b
                      << QStringLiteral("Betrag Steuer VSt ") + b;
            if (kontenmodus == 2 || kontenmodus == 4)
                for (const QString& b : vier)
                    t << QStringLiteral("Berücksichtigt UST/VSt ") + b << QStringLiteral("Betrag Bemessungsgrundlage USt ") + b
                      << QStringLiteral("Betrag Steuer USt ") + b << QStringLiteral("Betrag Steuer VSt ") + b;
        }
        t << "Buchungserfasser" << "Erfassungszeitpunkt (JJJ-MM-TT ss:mm:ss)";
        z += t.join(u'\t');
    }
    datei.zeile(z);
}

// Unlike gdpduZeilen this writes exactly one line per booking, with the areas side by side in
// columns, so the numbers run without gaps. The conditions on detail, mode and VAT repeat those of
// the heading and have to be changed together with them.
void Export_ZeilenSchreiben(ExportTextDatei& datei, int detail, int kontenmodus, bool ustAktiv)
{
    Dataset& q = Form_DataCon->Qu_Help2;
    gdpduAuswahlOeffnen(q);
    GDPDU_Buchungszaehler = 0;
    const QStringList vier = {"i", "v", "z", "w"}, fuenf = {"i", "v", "z", "w", "s"};
    while (!q.eof()) {
        ++GDPDU_Buchungszaehler;
        const QString art = q.fieldByName(QStringLiteral("art")).toString();
        QStringList c;
        c << BetragText(q, QStringLiteral("betrag_eingabe"));
        // Six empty cells in title order: kind, account opening, asset addition, transfer, income,
        // expense. A branch fills just the ones that apply.
        QStringList k(6);
        if (art == u"Finanzkonteneröffnung") {
            k[0] = art;
            k[1] = BetragText(q, QStringLiteral("betrag_eingabe"));
        } else if (art == u"Finanzkontenumbuchung") {
            k[0] = art;
            k[3] = BetragText(q, QStringLiteral("betrag_eingabe"));
        } else if (art == u"Anlagenkauf") {
            k[0] = art;
            k[2] = BetragText(q, QStringLiteral("betrag_anlagenzugang"));
            k[5] = BetragText(q, QStringLiteral("buch_betr_aus_ges"));
        } else if (art == u"Anlagenzugang") {
            k[0] = QStringLiteral("Zugangsbuchung Anlage");
            k[2] = BetragText(q, QStringLiteral("betrag_eingabe"));
        } else {
            k[0] = art;
            k[4] = BetragText(q, QStringLiteral("buch_betr_ein_ges"));
            k[5] = BetragText(q, QStringLiteral("buch_betr_aus_ges"));
        }
        c << k;
        QString zeile = GDPDU_Zeilenbeginn(q) + c.join(u'\t') + u'\t';
        if (detail == 1) {
            QStringList d;
            // The areas run I, V, Z, W, S as in the heading; here the letters are lower case
            // because they complete field names.
            if (kontenmodus == 5)
                for (const QString& x : fuenf)
                    d << BetragText(q, QStringLiteral("buch_betr_") + x);
            if (kontenmodus == 2 || kontenmodus == 4)
                for (const QString& x : vier)
                    d << BetragText(q, QStringLiteral("prozent_") + x) << BetragText(q, QStringLiteral("buch_betr_") + x);
            if (ustAktiv) {
                d << gdpduText(q, QStringLiteral("ust_schluessel_num")) << gdpduText(q, QStringLiteral("ust_schluessel_bezeichnung"));
                const struct { const char* kz; const char* wert; } paare[] = {
                    {"ust_bem_kz_num", "ust_bemess_wert_ber_gesamt"}, {"ust_steu_kz_num", "ust_steuer_wert_ber_gesamt"},
                    {"vst_steu_kz_num", "vst_steuer_wert_ber_gesamt"}};
                for (const auto& p : paare) {
                    const QString betrag = BetragText(q, QString::fromLatin1(p.wert));
                    if (betrag != u"0,00")
                        d << WertText(q, QString::fromLatin1(p.kz)) << betrag;
                    else
                        d << QString() << QString();
                }
                const QString netto = BetragText(q, QStringLiteral("netto_ges"));
                // A net amount of zero is left blank, unlike the area amounts, which print "0,00".
                d << (netto == u"0,00" ? QString() : netto);
                const QStringList drei = {"ust_bemess_wert_ber_", "ust_steuer_wert_ber_", "vst_steuer_wert_ber_"};
                if (kontenmodus == 5)
                    for (const QString& x : fuenf)
                        for (const QString& f : drei)
                            d << BetragText(q, f + x);
                if (kontenmodus == 2 || kontenmodus == 4)
                    for (const QString& x : vier) {
                        // The flag is compared as amount text, so a stored 1 arrives as "1,00".
                        // The "nein" branch still adds three empty cells to keep later areas in
                        // their columns.
                        if (BetragText(q, QStringLiteral("mwst_beruecks_") + x) == u"1,00") {
                            d << QStringLiteral("ja");
                            for (const QString& f : drei)
                                d << BetragText(q, f + x);
                        } else {
                            d << QStringLiteral("nein") << QString() << QString() << QString();
                        }
                    }
            }
            d << gdpduText(q, QStringLiteral("erstell_user"))
              << ((art == u"Abschreibungen" || art == u"Anlagenzugang") ? kGdpduSieheAnlagen
                                                                         : gdpduText(q, QStringLiteral("erstell_zeit")));
            zeile += d.join(u'\t');
        }
        datei.zeile(zeile);
        q.next();
    }
    q.close();
    q.setUnidirectional(false);
}

QString ClipboardExportMeldung()
{
    return QStringLiteral("Die Daten des aktuellen Buchungsjahres wurden erfolgreich in die Zwischenablage kopiert.\r\r"
                          "Bitte wechseln Sie in Ihr Tabellenkalkulationsprogramm und wählen Sie dort den Befehl "
                          "\"Einfügen\", um die Daten zu übernehmen.");
}

// The old temporary file is removed first, so the text read back cannot come from an earlier run.
// The file is decoded as Windows-1252, which has to match the encoding ExportTextDatei writes. A
// file that cannot be opened throws; clipboard trouble shows a message and returns false.
bool ClipboardExportAusfuehren(int detail)
{
    const QString pfad = Datenpfad + QStringLiteral("Tmp") + PfadTrenner + QStringLiteral("Export_tmp");
    QFile::remove(pfad);
    seams().wait(1000);
    ExportTextDatei datei;
    Export_UeberschriftSchreiben(datei, detail, AnzahlVerBereiche, UStAktiv);
    Export_ZeilenSchreiben(datei, detail, AnzahlVerBereiche, UStAktiv);
    datei.schreiben(pfad);
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden.").arg(pfad));
    const QString text = Codepage::fromWindows1252(f.readAll());
    QClipboard* ablage = QGuiApplication::clipboard();
    if (!ablage) {
        showMessage(QStringLiteral("Die Zwischenablage steht nicht zur Verfügung; die Daten wurden nicht kopiert."));
        return false;
    }
    ablage->setText(text);
    // Setting the clipboard reports no result, so the text is read back and compared before
    // success is announced.
    if (ablage->text() != text) {
        showMessage(QStringLiteral("Die Daten konnten nicht in die Zwischenablage kopiert werden."));
        return false;
    }
    showMessage(ClipboardExportMeldung());
    return true;
}
