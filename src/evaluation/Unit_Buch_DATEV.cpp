/*
 * Turns bookings into a DATEV booking batch: a header line, a line of column titles and one
 * semicolon-separated line of 116 fields per booking. The line query fills a plain record, from
 * which key, service date and line text are worked out without the database. Three more queries
 * give lists beside the export: the accounts used, the bookings with DATEV key 99 and those with
 * key 880. All four share one selection with three placeholders, so selection and parameter list
 * must change together. Period id, start of the business year and edition are read from global
 * state, which must be set beforehand.
 */
#include "evaluation/Unit_Buch_DATEV.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Money.h"
#include "platform/Seams.h"
#include "platform/sql/Dataset.h"
#include "platform/text/Formats.h"

#include <algorithm>
#include <array>

namespace {

QString datevQ(const QString& text)
{
    // The cleaning runs on the bare text, before quotes are doubled and the outer pair is added:
    // a"b becomes "a""b".
    QString t = ExportTextBereinigen(text);
    t.replace(u'"', QLatin1String("\"\""));
    return u'"' + t + u'"';
}

QString datevTag8(const QDate& d)
{
    // An invalid date gives an empty text, so its header field stays empty but keeps its place.
    return d.toString(QStringLiteral("yyyyMMdd"));
}

QString datevKonto(const QString& nummer)
{
    // A number of up to three characters gets one leading zero, so 100 becomes 0100; longer
    // numbers pass unchanged.
    return nummer.size() <= 3 ? u'0' + nummer : nummer;
}

// The key mapping of the temporary VAT cut of 2020 applies to business
// years that begin after 01.06.2019 and before 01.01.2023.
bool datevImFenster(const QDate& beginnWJ)
{
    // Both bounds are exclusive: a year beginning on 01.06.2019 is outside, one beginning on
    // 31.12.2022 is inside.
    return beginnWJ > QDate(2019, 6, 1) && beginnWJ < QDate(2023, 1, 1);
}

// Accepts whole numbers only: "16" gives 16, while an empty text, "5.5" or even "16.0" gives 0,
// which matches none of the rates compared later. Callers therefore pass the rate through
// datevZahlText first.
int datevSatz(const QString& mwstProzent)
{
    bool ok = false;
    const int satz = mwstProzent.trimmed().toInt(&ok);
    return ok ? satz : 0;
}

// A number column read as text: whole numbers without decimals.
QString datevZahlText(const QVariant& v)
{
    // NULL becomes an empty text, not "0"; the key and amount rules treat a missing value as a
    // case of its own.
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A double that survives the round trip through an integer is whole: 16.0 is written as
        // 16, while 5.5 goes on to the line below and stays 5.5.
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

// Begins with a blank because it is appended directly to a select list. Both ends of the date
// range are included, and the inner join drops a booking that has no row in buchungen_statistik.
// Further conditions are added with "and".
const char* const kDatevBuchungsauswahl =
    " from buchungen inner join buchungen_statistik on buchungen.id = buchungen_statistik.buchungen_id"
    " where buchungen.vereinsstamm_id = ? and buchungen.datum >= ? and buchungen.datum <= ?"
    " and buchungen.geloescht = 2";

QVariantList datevParameter(const QDate& von, const QDate& bis)
{
    // Same order as the placeholders in kDatevBuchungsauswahl: period, first day, last day.
    // Written as yyyy-MM-dd, dates compare as text in calendar order.
    return {AktVereinsstammID, von.toString(QStringLiteral("yyyy-MM-dd")), bis.toString(QStringLiteral("yyyy-MM-dd"))};
}

} // namespace

const QStringList& DatevSpaltentitel()
{
    // Built on the first call and kept. The parts add up to 20 + 16 + 11 + 40 + 29 = 116 titles,
    // and the position of a title, counted from 1, is the field number used in datevStuecke;
    // adding or moving a title means changing the numbers there too.
    static const QStringList titel = [] {
        QStringList t = {
            "Umsatz (ohne Soll/Haben-Kz)", "Soll/Haben-Kennzeichen", "WKZ Umsatz", "Kurs", "Basis-Umsatz",
            "WKZ Basis-Umsatz", "Konto", "Gegenkonto (ohne BU-Schlüssel)", "BU-Schlüssel", "Belegdatum",
            "Belegfeld 1", "Belegfeld 2", "Skonto", "Buchungstext", "Postensperre", "Diverse Adressnummer",
            "Geschäftspartnerbank", "Sachverhalt", "Zinssperre", "Beleglink"};
        for (int i = 1; i <= 8; ++i)
            t << QStringLiteral("Beleginfo - Art %1").arg(i) << QStringLiteral("Beleginfo - Inhalt %1").arg(i);
        t << "KOST1 - Kostenstelle" << "KOST2 - Kostenstelle" << "Kost-Menge" << "EU-Land u. UStID"
          << "EU-Steuersatz" << "Abw. Versteuerungsart" << "Sachverhalt L+L" << "Funktionsergänzung L+L"
          << "BU 49 Hauptfunktionstyp" << "BU 49 Hauptfunktionsnummer" << "BU 49 Funktionsergänzung";
        for (int i = 1; i <= 20; ++i)
            t << QStringLiteral("Zusatzinformation - Art %1").arg(i) << QStringLiteral("Zusatzinformation- Inhalt %1").arg(i);
        t << "Stück" << "Gewicht" << "Zahlweise" << "Forderungsart" << "Veranlagungsjahr" << "Zugeordnete Fälligkeit"
          << "Skontotyp" << "Auftragsnummer" << "Buchungstyp" << "Ust-Schlüssel (Anzahlungen)" << "EU-Land (Anzahlungen)"
          << "Sachverhalt L+L (Anzahlungen)" << "EU-Steuersatz (Anzahlungen)" << "Erlöskonto (Anzahlungen)"
          << "Herkunft-Kz" << "Leerfeld" << "KOST-Datum" << "Mandatsreferenz" << "Skontosperre" << "Gesellschaftername"
          << "Beteiligtennummer" << "Identifikationsnummer" << "Zeichnernummer" << "Postensperre bis"
          << "Bezeichnung SoBil-Sachverhalt" << "Kennzeichen SoBil-Buchung" << "Festschreibung" << "Leistungsdatum"
          << "Datum Zuord.Steuerperiode";
        return t;
    }();
    return titel;
}

QString DatevDateinameVorschlag(const QDateTime& jetzt)
{
    return QStringLiteral("EXTF_") + jetzt.toString(QStringLiteral("yyyy_MM_dd_hh_mm_mm_ss")) + QStringLiteral(".csv");
}

void DATEV_KopfzeileSchreiben(ExportTextDatei& datei, const QString& mandant, const QString& berater,
                              const QDate& von, const QDate& bis)
{
    // Decides two header fields that must agree: chart 42 goes with the value 5 in field 14, the
    // charts 04 and 49 with 4.
    const bool skr42 = Edition == u"V" && AnzahlVerBereiche == 5;
    const QString kontenrahmen = Edition != u"V" ? QStringLiteral("04") : (skr42 ? QStringLiteral("42") : QStringLiteral("49"));
    const QString leer = QStringLiteral("\"\"");
    // The position alone gives a field its meaning, so empty ones must stay in the list. There are
    // 31, some empty without quotes (QString()) and some as a quoted empty text (leer). Adviser
    // and client number are cleaned but not quoted.
    const QStringList felder = {
        QStringLiteral("\"EXTF\""), QStringLiteral("510"), QStringLiteral("21"), QStringLiteral("\"Buchungsstapel\""),
        QStringLiteral("7"), currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")), QString(),
        QStringLiteral("\"QJ\""), datevQ(AktNutzer + u' '), leer,
        ExportTextBereinigen(berater), ExportTextBereinigen(mandant), datevTag8(BeginnWJ),
        skr42 ? QStringLiteral("5") : QStringLiteral("4"), datevTag8(von), datevTag8(bis),
        QStringLiteral("\"Export KVR Programm\""), leer, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1"),
        QStringLiteral("\"EUR\""), QString(), leer,
        // 25 to 31 as DATEV's own files write them.
        QString(), leer, datevQ(kontenrahmen), QString(), leer, leer, QString()};
    datei.zeile(felder.join(u';'));
}

void DATEV_SpaltenueberschriftSchreiben(ExportTextDatei& datei)
{
    // The titles go out without quotes, which works as long as none of them contains a semicolon
    // or a quote.
    datei.zeile(DatevSpaltentitel().join(u';'));
}

QString DatevBuSchluessel(const DatevBuchung& b, const QDate& beginnWJ)
{
    // The order of the tests matters. No key, 0 or 870 leaves the field empty; a key without a
    // DATEV counterpart gives 99 at once, even within the window of the temporary rates; only then
    // can the mapping replace the stored key.
    const QString& num = b.ustSchluesselNum;
    if (num.isEmpty() || num == u"870" || num == u"0")
        return {};
    if (b.ustSchluesselDatev.isEmpty() || b.ustSchluesselDatev == u"0")
        return QStringLiteral("99");
    QString schluessel = b.ustSchluesselDatev;
    // Only keys 110 and 112 at 16 or 5 percent are replaced. Key 110 at 16 percent gives 53
    // whatever DATEV key is stored, even 99; at 19 percent the stored one stays.
    if (datevImFenster(beginnWJ)) {
        const int satz = datevSatz(b.mwstProzent);
        if (num == u"110" && satz == 16)
            schluessel = QStringLiteral("53");
        else if (num == u"110" && satz == 5)
            schluessel = QStringLiteral("52");
        else if (num == u"112" && satz == 16)
            schluessel = QStringLiteral("59");
        else if (num == u"112" && satz == 5)
            schluessel = QStringLiteral("58");
    }
    return schluessel;
}

QString DatevLeistungsdatum(const DatevBuchung& b, const QDate& beginnWJ)
{
    if (!datevImFenster(beginnWJ))
        return {};
    // Works on the key as it will stand in the line, after the mapping, so both fields of a
    // booking fit together.
    const QString schluessel = DatevBuSchluessel(b, beginnWJ);
    if (schluessel == u"52" || schluessel == u"53" || schluessel == u"58" || schluessel == u"59") {
        const int satz = datevSatz(b.mwstProzent);
        // Moves a date outside the second half of 2020 to its nearer edge: key 110 at 16 percent
        // booked on 15.01.2021 gives 3112, on 15.06.2020 it gives 0107, and on 15.08.2020 its own
        // day, 1508.
        if (satz == 16 || satz == 5) {
            if (b.datum < QDate(2020, 7, 1))
                return QStringLiteral("0107");
            if (b.datum > QDate(2020, 12, 31))
                return QStringLiteral("3112");
        } else if (satz == 19 || satz == 7) {
            // The mapping yields the four keys only for 16 and 5 percent, so this branch needs a
            // booking whose stored DATEV key is already one of them. At 19 percent on 10.08.2020
            // it gives 3006, the last day before the lower rates.
            if (b.datum > QDate(2020, 6, 30) && b.datum < QDate(2021, 1, 1))
                return QStringLiteral("3006");
        }
    }
    // Day and month without the year, for other keys and for dates that already suit their rate.
    return b.datum.toString(QStringLiteral("ddMM"));
}

namespace {

// The fields a booking fills, in line order; everything between them is the
// same in every line and is built once.
constexpr std::array<int, 11> kDatevVariabel = {1, 2, 7, 8, 9, 10, 11, 14, 37, 114, 115};

const std::array<QString, 12>& datevStuecke()
{
    // Eleven changing fields leave twelve pieces: piece k stands between the k-th changing field
    // and the next, and piece 0, before field 1, is empty. Built once, as every line uses the same
    // pieces.
    static const std::array<QString, 12> stuecke = [] {
        // One element more than there are fields, so that the index is the field number; element 0
        // is unused. A marked field is written as a quoted empty text, the other fixed ones as
        // nothing.
        std::array<bool, 117> gequotet{};
        for (int i : {3, 6, 12, 16, 38, 40, 42, 91, 95, 96, 98, 102, 103, 105, 107, 109, 110, 112})
            gequotet[i] = true;
        for (int i = 20; i <= 36; ++i)
            gequotet[i] = true;
        for (int i = 48; i <= 87; ++i)
            gequotet[i] = true;
        std::array<QString, 12> st;
        int teil = 0;
        for (int i = 1; i <= 116; ++i) {
            const bool variabel = std::find(kDatevVariabel.begin(), kDatevVariabel.end(), i) != kDatevVariabel.end();
            if (variabel) {
                // Counted up before the separator is added, so the semicolon after a changing
                // field opens the next piece. After field 2 come fields 3 to 6, so piece 2 reads
                // ;"";;;"";
                ++teil;
            } else if (gequotet[i]) {
                st[teil] += QStringLiteral("\"\"");
            }
            // Field 116 ends the line and gets no separator, which makes 115 semicolons in all.
            if (i < 116)
                st[teil] += u';';
        }
        return st;
    }();
    return stuecke;
}

void datevZweiStellen(QString& z, int n)
{
    // Holds for 0 to 99 only: 7 gives 07, while a larger number would yield a character that is no
    // digit.
    z += QChar(u'0' + n / 10);
    z += QChar(u'0' + n % 10);
}

// Absolute amount with two to four decimals and a decimal comma.
void datevBetrag(QString& z, Money m)
{
    // The sign is dropped here because the line carries it in field 2 as S or H.
    qint64 raw = m.raw();
    if (raw < 0)
        raw = -raw;
    z += QString::number(raw / Money::Scale);
    z += u',';
    qint64 rest = raw % Money::Scale;
    // Takes the four decimals apart, which relies on a Money::Scale of 10000: a remainder of 3450
    // gives 3, 4, 5 and 0.
    const int d1 = static_cast<int>(rest / 1000), d2 = static_cast<int>(rest / 100 % 10);
    const int d3 = static_cast<int>(rest / 10 % 10), d4 = static_cast<int>(rest % 10);
    z += QChar(u'0' + d1);
    z += QChar(u'0' + d2);
    // The third decimal is also needed when only the fourth is set, or that digit would move up a
    // place: 12.5 gives 12,50, 12.345 gives 12,345 and 12.5005 gives 12,5005.
    if (d3 || d4)
        z += QChar(u'0' + d3);
    if (d4)
        z += QChar(u'0' + d4);
}

void datevQAn(QString& z, const QString& text)
{
    // Appends straight to the line. Line breaks and tabs become blanks, since a line break within
    // a text would split the booking over two lines; an empty text still yields the pair of
    // quotes.
    z += u'"';
    for (QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\t')
            z += u' ';
        else if (c == u'"')
            z += QLatin1String("\"\"");
        else
            z += c;
    }
    z += u'"';
}

} // namespace

QString DatevBuchungszeile(const DatevBuchung& b, const QDate& beginnWJ, int kontenmodus)
{
    // Pieces and changing fields must alternate in exactly the order of kDatevVariabel; a piece
    // left out or swapped shifts all later fields.
    const std::array<QString, 12>& st = datevStuecke();
    // A missing amount counts as 0 and is written as 0,00 with S.
    const Money betrag = Money::fromSql(b.betrag.isEmpty() ? QStringLiteral("0") : b.betrag, Rounding::HalfAwayFromZero);
    QString z;
    z.reserve(420);
    z += st[0];
    datevBetrag(z, betrag);                                               // 1
    z += st[1];
    // Only an amount below zero gets H: -19.90 is written as 19,90;"H".
    z += betrag < Money() ? QLatin1String("\"H\"") : QLatin1String("\"S\"");  // 2
    z += st[2];
    z += datevKonto(b.finktoNummer);                                      // 7
    z += st[3];
    z += datevKonto(b.gegenktoNummer);                                    // 8
    z += st[4];
    datevQAn(z, DatevBuSchluessel(b, beginnWJ));                          // 9
    z += st[5];
    datevZweiStellen(z, b.datum.day());                                   // 10
    datevZweiStellen(z, b.datum.month());
    z += st[6];
    datevQAn(z, b.belegnummer);                                           // 11
    z += st[7];
    datevQAn(z, b.bemerkung);                                             // 14
    z += st[8];
    // The area is given only in account mode 5 and when it is not 0; otherwise the field is a
    // quoted empty text.
    datevQAn(z, kontenmodus == 5 && b.bereich != u"0" ? b.bereich : QString());  // 37
    z += st[9];
    z += u'1';                                                            // 114
    z += st[10];
    z += DatevLeistungsdatum(b, beginnWJ);                                // 115
    z += st[11];
    return z;
}

void DATEV_BuchungszeilenSchreiben(ExportTextDatei& datei, const QDate& von, const QDate& bis)
{
    // A dataset shared with other code, so it is closed before its statement changes and its
    // reading mode is put back at the end.
    Dataset& q = Form_DataCon->Qu_Help2;
    q.close();
    // The column order fixes the field numbers in the loop below. The test for NULL beside <> 880
    // is needed because a comparison with NULL is not true and would drop bookings without a key.
    // Of the Finanzkontenumbuchung rows only those with a positive amount are written.
    q.setSql(QStringLiteral(
                 "select buchungen.betrag_eingabe, buchungen.datum, buchungen.belegnummer, buchungen.bemerkung,"
                 " buchungen.prozent_i, buchungen.mwst_prozent, buchungen_statistik.finkto_ktonummer,"
                 " buchungen_statistik.gegenkto_ktonummer, buchungen_statistik.ust_schluessel_num,"
                 " buchungen_statistik.ust_schluessel_datev")
             + QString::fromLatin1(kDatevBuchungsauswahl)
             + QStringLiteral(
                 " and (buchungen_statistik.ust_schluessel_num <> 880 or buchungen_statistik.ust_schluessel_num is null)"
                 " and ((buchungen.art = 'Finanzkontenumbuchung' and buchungen.betrag_eingabe > 0)"
                 " or buchungen.art = 'Sachkontenbuchung' or buchungen.art = 'Anlagenkauf')"
                 " order by buchungen.finkto_ktoplan_id, buchungen.haupt_sort_kennz, buchungen.datum,"
                 " buchungen.belegnummer, buchungen.zaehler_verein_per"));
    q.setParams(datevParameter(von, bis));
    q.setUnidirectional(true);
    q.open();
    DatevBuchung b;
    while (!q.eof()) {
        // Every member is assigned anew for each row, as the record is reused and would otherwise
        // carry values over from the previous booking.
        b.betrag = q.field(0).isNull() ? QString() : q.field(0).toMoney().toSql();
        b.datum = q.field(1).toDate();
        b.belegnummer = datevZahlText(q.field(2).value());
        b.bemerkung = q.field(3).toString();
        b.bereich = datevZahlText(q.field(4).value());
        // The conversion matters for the key mapping: a rate read as 16.0 must arrive as "16",
        // because datevSatz would take "16.0" as 0.
        b.mwstProzent = datevZahlText(q.field(5).value());
        b.finktoNummer = datevZahlText(q.field(6).value());
        b.gegenktoNummer = datevZahlText(q.field(7).value());
        b.ustSchluesselNum = datevZahlText(q.field(8).value());
        b.ustSchluesselDatev = datevZahlText(q.field(9).value());
        datei.zeile(DatevBuchungszeile(b, BeginnWJ, AnzahlVerBereiche));
        q.next();
    }
    q.close();
    q.setUnidirectional(false);
}

namespace {

// Used by the three lists; unlike the query for the lines, it takes a Finanzkontenumbuchung with
// any amount.
const char* const kDatevDreiArten =
    " and (buchungen.art = 'Finanzkontenumbuchung' or buchungen.art = 'Sachkontenbuchung'"
    " or buchungen.art = 'Anlagenkauf')";

} // namespace

void DATEV_VerwendeteKonten(Dataset& qu_frei, const QDate& von, const QDate& bis)
{
    // Closed first, since after an earlier call it may still be reading the temporary table that
    // is dropped next.
    qu_frei.close();
    Database& db = Form_DataCon->FDConnection;
    db.exec(QStringLiteral("drop table if exists tmp_table"));
    db.exec(QStringLiteral("create temp table tmp_table (kto_nummer INTEGER, kto_bezeichnung TEXT)"));
    const QString bedingung = QString::fromLatin1(kDatevBuchungsauswahl)
        + QStringLiteral(" and (buchungen_statistik.ust_schluessel_num <> 880 or buchungen_statistik.ust_schluessel_num is null)")
        + QString::fromLatin1(kDatevDreiArten);
    // The accounts are collected in two passes under the same condition, first those of the finkto
    // side, then those of the gegenkto side.
    db.exec(QStringLiteral("insert into tmp_table (kto_nummer, kto_bezeichnung) select buchungen_statistik.finkto_ktonummer,"
                           " buchungen_statistik.finkto_ktobezeichnung")
                + bedingung + QStringLiteral(" group by buchungen.finkto_ktoplan_id"),
            datevParameter(von, bis));
    db.exec(QStringLiteral("insert into tmp_table (kto_nummer, kto_bezeichnung) select buchungen_statistik.gegenkto_ktonummer,"
                           " buchungen_statistik.gegenkto_ktobezeichnung")
                + bedingung + QStringLiteral(" group by buchungen.gegenkto_ktoplan_id"),
            datevParameter(von, bis));
    // Grouping by number merges an account that occurs on both sides into one row. The temporary
    // table stays in place because the dataset left open for the caller reads from it.
    qu_frei.setSql(QStringLiteral("select * from tmp_table group by kto_nummer"));
    qu_frei.setParams({});
    qu_frei.open();
}

void DATEV_BuchungenOhneBUSchluessel(Dataset& qu_frei_2, const QDate& von, const QDate& bis)
{
    qu_frei_2.close();
    QString sql = QStringLiteral("select *") + QString::fromLatin1(kDatevBuchungsauswahl)
        + QStringLiteral(" and buchungen_statistik.ust_schluessel_datev = 99 ") + QString::fromLatin1(kDatevDreiArten);
    // Within the window these pairs leave the list. Key id and rate are compared as one joined
    // text: id 3010110 with a rate of 16.0 gives 301011016.0. The pattern needs the decimal, so it
    // matches a rate stored as a real number, not an integer 16.
    if (datevImFenster(BeginnWJ))
        // A booking without key id or rate would vanish from the list through
        // a NULL comparison: compare empty texts instead.
        sql += QStringLiteral(
            " and coalesce(mwstschluessel_id, '')||coalesce(cast(mwst_prozent as text), '') not like '301011016.0%'"
            " and coalesce(mwstschluessel_id, '')||coalesce(cast(mwst_prozent as text), '') not like '30101105.0%'"
            " and coalesce(mwstschluessel_id, '')||coalesce(cast(mwst_prozent as text), '') not like '301011216.0%'"
            " and coalesce(mwstschluessel_id, '')||coalesce(cast(mwst_prozent as text), '') not like '30101125.0%'");
    qu_frei_2.setSql(sql + QStringLiteral(" order by buchungen.datum, buchungen.belegnummer"));
    qu_frei_2.setParams(datevParameter(von, bis));
    qu_frei_2.open();
}

void DATEV_BuchungenSchluessel880(Dataset& qu_frei_3, const QDate& von, const QDate& bis)
{
    qu_frei_3.close();
    // These are the bookings the query for the lines leaves out because of their key; the result
    // stays open for the caller.
    qu_frei_3.setSql(QStringLiteral("select *") + QString::fromLatin1(kDatevBuchungsauswahl)
                     + QStringLiteral(" and buchungen_statistik.ust_schluessel_num = 880 ")
                     + QString::fromLatin1(kDatevDreiArten)
                     + QStringLiteral(" order by buchungen.datum, buchungen.belegnummer"));
    qu_frei_3.setParams(datevParameter(von, bis));
    qu_frei_3.open();
}
