/*
 * Builds record ids and finds the next free counters. Most ids are decimal digits strung together:
 * a club or period prefix followed by a running number, often padded with zeros so that the prefix
 * keeps its place. The counter functions read the greatest stored value and add 1, and the id
 * functions put the prefix in front. Reading a counter reserves nothing, so the same number comes
 * back until a row with it is stored. A number that does not fit into qint64 ends in an error
 * instead of wrapping round.
 */
#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"

#include <limits>

namespace datacon_ids_detail {

// 9223372036854775807, which has 19 digits; the length check in idFromDigits rests on this.
constexpr qint64 kGroessteId = std::numeric_limits<qint64>::max();

// Takes text, because the number it reports does not fit into qint64. It never returns, so callers
// need no result for the failing path.
[[noreturn]] void zuGross(const QString& ziffern)
{
    throw AppError(QStringLiteral("Die neue Datensatznummer %1 ist zu groß: Eine Nummer darf höchstens 19 Stellen "
                                  "haben und nicht größer als %2 sein. Es wurde nichts gespeichert. Bitte wenden "
                                  "Sie sich an den Support der KVR Software.")
                       .arg(ziffern)
                       .arg(kGroessteId));
}

// Pads but never cuts: 42 with six places gives "000042", while 1234567 keeps its seven digits.
QString mitNullen(qint64 zahl, int stellen)
{
    return QString::number(zahl).rightJustified(stellen, u'0');
}

// Greatest value of the statement's single column plus 1, or 1 without one.
qint64 naechsterZaehler(TForm_DataCon& dc, const QString& sql, const QVariantList& params)
{
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q, sql, params);
    const Field f = q.field(0);
    qint64 ergebnis = 1;
    // max() without matching rows still delivers one row, holding null, so the null test is what
    // catches an empty table.
    if (!q.eof() && !f.isNull()) {
        const qint64 max = f.toInt64();
        // Tested before adding, since signed overflow is undefined.
        if (max == kGroessteId)
            zuGross(QString::number(max) + QStringLiteral(" + 1"));
        ergebnis = max + 1;
    }
    q.close();
    return ergebnis;
}

// The number the digits of `vorne` followed by `zaehler` with at least
// `stellen` digits spell, worked out without the text where it fits.
qint64 angehaengt(qint64 vorne, qint64 zaehler, int stellen)
{
    // Prefix 12, counter 345 and six places: the loop ends after six digits with faktor 1000000,
    // giving 12000345. A counter of 1234567 needs seven digits, so faktor grows to 10000000 and
    // the id is 121234567.
    if (vorne >= 0 && zaehler >= 0) {
        qint64 faktor = 1, rest = zaehler, id = 0;
        int ziffern = 0;
        // Stopping at 18 digits keeps faktor at no more than 10^18, which still fits into qint64.
        for (; (rest > 0 || ziffern < stellen) && ziffern < 18; rest /= 10, ++ziffern)
            faktor *= 10;
        // A counter with more digits than the loop took leaves a rest and goes to the text path,
        // as does an overflow.
        if (rest == 0 && ziffern >= stellen && !__builtin_mul_overflow(vorne, faktor, &id)
            && !__builtin_add_overflow(id, zaehler, &id))
            return id;
    }
    // The text path decides the remaining cases: it raises the error with the full digits, and a
    // negative part fails there because of its minus sign.
    return TForm_DataCon::idFromDigits(QString::number(vorne) + mitNullen(zaehler, stellen));
}

} // namespace datacon_ids_detail

// The last check for ids put together as text: returns the number or throws, and never gives a
// partial result.
qint64 TForm_DataCon::idFromDigits(const QString& digits)
{
    // An empty text is refused. The check by character is stricter than toLongLong, which would
    // also take a sign or surrounding blanks.
    bool nurZiffern = !digits.isEmpty();
    for (const QChar c : digits)
        nurZiffern = nurZiffern && c >= u'0' && c <= u'9';
    if (!nurZiffern)
        throw AppError(QStringLiteral("Aus \"%1\" kann keine Datensatznummer gebildet werden. Es wurde nichts "
                                      "gespeichert.")
                           .arg(digits));
    // Leading zeros count towards the length as well.
    if (digits.size() > 19)
        datacon_ids_detail::zuGross(digits);
    bool ok = false;
    const qint64 id = digits.toLongLong(&ok);
    // Nineteen digits can still be too many: 9999999999999999999 passes the length check but
    // exceeds the largest qint64.
    if (!ok)
        datacon_ids_detail::zuGross(digits);
    return id;
}

// The account number is appended without padding: 12 and 1800 give 121800.
qint64 TForm_DataCon::GetKtoPlanID(qint64 uebergKtonummer)
{
    return idFromDigits(QString::number(AktVereinsstammID) + QString::number(uebergKtonummer));
}

qint64 TForm_DataCon::GetBuchungenID(qint64 ueberZaehler)
{
    return datacon_ids_detail::angehaengt(AktVereinsstammID, ueberZaehler, 6);
}

qint64 TForm_DataCon::GetSpendenID(qint64 ueberZaehler)
{
    return datacon_ids_detail::angehaengt(AktVereinsstammID, ueberZaehler, 6);
}

// The prefix comes from the caller here, not from AktVereinsstammID, so ids can be formed for
// another period as well.
qint64 TForm_DataCon::GetAnlagenID(qint64 ueberAnlNummer, qint64 UeberVereinsStammId)
{
    return datacon_ids_detail::angehaengt(UeberVereinsStammId, ueberAnlNummer, 6);
}

// The cost centre takes exactly three places: 7 becomes "007", so prefix 12 gives 12007.
qint64 TForm_DataCon::GetKstID(qint64 uebergKst)
{
    const QString kst = QString::number(uebergKst).left(3).rightJustified(3, u'0');
    return idFromDigits(QString::number(AktVereinsstammID) + kst);
}

// The prefix is the club number, not AktVereinsstammID. This matches GetZaehlerSpender, which
// counts per club number too.
qint64 TForm_DataCon::GetSpenderID(qint64 ueberZaehler)
{
    const qint64 verein = GetVereinsNummer(AktVereinsstammID);
    return idFromDigits(QString::number(verein) + datacon_ids_detail::mitNullen(ueberZaehler, 6));
}

// Eight places for the counter, so club 5 and counter 3 give 500000003.
qint64 TForm_DataCon::GetNutzerID(qint64 UeberVereinsnummer, qint64 ueberzahler)
{
    return idFromDigits(QString::number(UeberVereinsnummer) + datacon_ids_detail::mitNullen(ueberzahler, 8));
}

qint64 TForm_DataCon::GetTMPBuchungenID(qint64 ueberZaehler)
{
    return idFromDigits(QString::number(AktVereinsstammID) + QString::number(ueberZaehler));
}

// Next reference for a group of split bookings. The first one is AktVereinsstammID with six zeros,
// later ones are the greatest plus 1: for 12 that is 12000000, then 12000001. Stored values of 1
// or less do not count.
qint64 TForm_DataCon::GetSplittID()
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select max(splitt_referenz) from buchungen where splitt_referenz > 1 and "
                              "vereinsstamm_id = ?"),
               {AktVereinsstammID});
    const Field f = q.field(0);
    const bool keine = q.eof() || f.isNull();
    const qint64 max = keine ? 0 : f.toInt64();
    // Closed before the sums below, which may throw.
    q.close();
    qint64 ergebnis = 0;
    if (keine) {
        // Multiplying by a million equals appending six zeros; on overflow the error shows the
        // number as that text.
        if (__builtin_mul_overflow(AktVereinsstammID, Q_INT64_C(1000000), &ergebnis))
            datacon_ids_detail::zuGross(QString::number(AktVereinsstammID) + QStringLiteral("000000"));
    } else if (__builtin_add_overflow(max, Q_INT64_C(1), &ergebnis)) {
        datacon_ids_detail::zuGross(QString::number(max) + QStringLiteral(" + 1"));
    }
    return ergebnis;
}

void TForm_DataCon::SplittInfobereinigen()
{
    // A group left with one booking is no split any more; deleted bookings
    // still count as members of their group.
    Transaction t(FDConnection);
    // The club is bound twice, since the inner query must count the groups within the same rows
    // that the outer update changes.
    FDConnection.exec(QStringLiteral("update buchungen set splitt_referenz = null where vereinsstamm_id = ? and "
                                     "splitt_referenz in (select splitt_referenz from buchungen "
                                     "where vereinsstamm_id = ? and splitt_referenz is not null "
                                     "group by splitt_referenz having count(*) = 1)"),
                      {AktVereinsstammID, AktVereinsstammID});
    t.commit();
}

qint64 TForm_DataCon::GetZaehlerBuchung()
{
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(zaehler_verein_per) from buchungen where vereinsstamm_id = ?"),
        {AktVereinsstammID});
}

qint64 TForm_DataCon::GetZaehlerSpenden()
{
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(zahler_verein_per) from spenden where vereinsstamm_id = ?"),
        {AktVereinsstammID});
}

// Counts in its own column, independently of umbuchungs_id in the same table.
qint64 TForm_DataCon::GetZaehlerAnlagenManuellBuchung()
{
    return datacon_ids_detail::naechsterZaehler(
        *this,
        QStringLiteral("select max(manuell_zaehler_verein_per) from anlagenbuchungen where vereinsstamm_id = ?"),
        {AktVereinsstammID});
}

qint64 TForm_DataCon::GetAnlagenUmbuchungsID()
{
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(umbuchungs_id) from anlagenbuchungen where vereinsstamm_id = ?"),
        {AktVereinsstammID});
}

qint64 TForm_DataCon::GetZaehlerBankdaten()
{
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(zaehler_verein_per) from bankdaten where vereinsstamm_id = ?"),
        {AktVereinsstammID});
}

qint64 TForm_DataCon::GetZaehlerSpender()
{
    const qint64 verein = GetVereinsNummer(AktVereinsstammID);
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(zaehler_verein) from spender where vereinsnummer = ?"), {verein});
}

// Highest user counter of the club plus 1, or 1 for a club without users.
qint64 TForm_DataCon::GetZaehlerNutzer(const QString& ueber_Vereinsnummer)
{
    // The club number comes as text; a number is compared as a number.
    const QString text = ueber_Vereinsnummer.trimmed();
    bool ok = false;
    const qint64 nummer = text.toLongLong(&ok);
    // "0042 " is thus compared as 42, while text that is no number is passed on trimmed.
    const QVariant wert = ok ? QVariant(nummer) : QVariant(text);
    return datacon_ids_detail::naechsterZaehler(
        *this, QStringLiteral("select max(zaehler) as maxzaehler from nutzer where vereinsnummer = ?"), {wert});
}

// Asset numbers are unique per club rather than per period: the join gathers the assets of all
// vereinsstamm rows with the same club number. Numbering begins at 100000.
qint64 TForm_DataCon::GetNeueAnlagennummer()
{
    const qint64 verein = GetVereinsNummer(AktVereinsstammID);
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select max(anlagennummer) from anlagenstammsatz inner join vereinsstamm on "
                              "anlagenstammsatz.vereinsstamm_id = vereinsstamm.id  where vereinsstamm.vereinsnummer = ?"),
               {verein});
    const Field f = q.field(0);
    qint64 ergebnis = 100000;
    // Smaller numbers do not continue the series: a maximum of 250 gives 100000, one of 100007
    // gives 100008.
    if (!q.eof() && !f.isNull() && f.toInt64() >= 100000) {
        const qint64 max = f.toInt64();
        if (max == datacon_ids_detail::kGroessteId)
            datacon_ids_detail::zuGross(QString::number(max) + QStringLiteral(" + 1"));
        ergebnis = max + 1;
    }
    q.close();
    return ergebnis;
}
