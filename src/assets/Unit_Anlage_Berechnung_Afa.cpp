// Monthly depreciation: the asset's value month by month and the automatic
// rows written from the twelve monthly amounts. The asset's rows are read
// once per recalculation and the months are walked in memory.

#include "assets/Unit_Anlage_Berechnung.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

namespace anlage_afa_detail {

const QString kAuto = QStringLiteral("Abschreibung automatisch");
const QString kAbschluss = QStringLiteral("Periodenabschluss");
const QString kAbgang = QStringLiteral("Abgang");
const QString kEroeffnung = QStringLiteral("Periodeneröffnung");

// SQL columns may deliver the same amount as NULL, integer, floating point or text, depending on
// how it was stored. NULL becomes zero, and text is trimmed before it is parsed.
Money geld(const QVariant& v)
{
    if (v.isNull())
        return Money();
    // An integer is a whole amount that was stored without decimals, so it is converted without a
    // detour through double.
    if (v.typeId() == QMetaType::LongLong)
        return Money::fromUnits(v.toLongLong());
    if (v.typeId() == QMetaType::Double)
        return Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
    return Money::fromSql(v.toString().trimmed(), Rounding::HalfAwayFromZero);
}

// Going to the first of the month before adding months avoids the day being clipped: 31 January
// plus one month gives 1 February here, not the end of February.
QDate monatserster(const QDate& d, int monateSpaeter)
{
    return QDate(d.year(), d.month(), 1).addMonths(monateSpaeter);
}

} // namespace anlage_afa_detail

TAnlagenRechenstand AnlagenRechenstand;

AssetEngine::AssetEngine(Database& datenbank, AssetContext kontext, TAnlagenRechenstand& stand)
    : db(datenbank), k(std::move(kontext)), s(stand), m_zeilenAbfrage(datenbank), m_abschlussAbfrage(datenbank)
{
    // Timestamps come from a replaceable clock; the system time is the fallback when the context
    // brings none.
    if (!k.jetzt)
        k.jetzt = [] { return QDateTime::currentDateTime(); };
}

QString AssetEngine::zeitstempel() const
{
    return k.jetzt().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// In this form, text order equals date order, which the row filters and the SQL comparisons rely
// on.
QString AssetEngine::tag(const QDate& d) const
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Drops the record, the rows and the parsed start date together, for use when the tables were
// changed outside the engine.
void AssetEngine::vergessen()
{
    m_stammFuer = 0;
    m_zeilenGelesen = false;
    m_zeilen.clear();
    m_afaBeginn.reset();
}

// Keeps the record of one asset at a time. The returned reference points into that single buffer,
// so a call for another asset overwrites what it shows.
const AssetEngine::Stamm& AssetEngine::stamm(qint64 anlage)
{
    // Zero marks an empty cache, so id 0 must not count as a hit and goes to the database, where a
    // missing row raises the error.
    if (m_stammFuer == anlage && anlage != 0)
        return m_stamm;
    const QVariantList r = db.firstRow(
        QStringLiteral("select s.bezeichnung1, s.bezeichnung2, s.datum_afa_begin, s.afa_jahre, s.afa_prozent, "
                       "s.afa_man_auto_keine, (select av.kf_s_sonderafa from anlagenklassen k inner join "
                       "euerschluessel_av av on k.euerschlussel_av_id = av.id where k.id = s.anlagenklasser_id) "
                       "from anlagenstammsatz s where s.id = ?"),
        {anlage});
    if (r.isEmpty())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    m_stamm = Stamm{};
    m_stamm.bezeichnung1 = r[0].toString();
    m_stamm.bezeichnung2 = r[1].toString();
    m_stamm.afaBeginnText = r[2].toString();
    m_stamm.jahre = r[3].toInt();
    m_stamm.prozent = anlage_afa_detail::geld(r[4]);
    m_stamm.methode = r[5].toInt();
    // A class without an asset-schedule line allows no special depreciation.
    m_stamm.sonderAfaZulaessig = !r[6].isNull() && r[6].toLongLong() >= 1;
    // The marker is set after the fields are filled; a failed lookup throws earlier and leaves the
    // previous record and its marker matching.
    m_stammFuer = anlage;
    // The parsed start date belonged to the record before and must not survive a reload.
    m_afaBeginn.reset();
    return m_stamm;
}

// Parses on first use, so an asset without a valid start date fails just where the date is needed.
// Calling stamm() first matters, as a change of asset resets the stored date there.
QDate AssetEngine::afaBeginn(qint64 anlage)
{
    const Stamm& st = stamm(anlage);
    if (!m_afaBeginn) {
        // Cutting to ten characters drops a time part behind the date.
        const QDate d = QDate::fromString(st.afaBeginnText.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            throw AppError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(st.afaBeginnText));
        m_afaBeginn = d;
    }
    return *m_afaBeginn;
}

// The returned reference stays usable until the rows are read again, since rereading clears the
// same vector. Methods that write rows clear m_zeilenGelesen to force that.
const std::vector<AssetEngine::Zeile>& AssetEngine::zeilen(qint64 anlage)
{
    if (m_zeilenGelesen && m_zeilenFuer == anlage)
        return m_zeilen;
    m_zeilen.clear();
    // The rowid settles ties between rows with the same date and order number, so walks over the
    // rows have a fixed sequence.
    const QString sql = QStringLiteral(
        "select buchungsdatum, buchungsart, wert_anschaffung, wert_wj_begin, wert_zugang, wert_umbuchung, "
        "wert_afa_normal, wert_afa_normal_ungerundet, wert_afa_sonder, wert_abgang from anlagenbuchungen "
        "where anlagenstammsatz_id = ? and (geloescht = 2 or geloescht = 10) "
        "order by buchungsdatum, reihenfolge, rowid");
    Dataset& q = m_zeilenAbfrage;
    q.setSql(sql);
    q.setParams({anlage});
    q.setUnidirectional(true);
    namespace d = anlage_afa_detail;
    for (q.open(); !q.eof(); q.next()) {
        Zeile z;
        z.datum = q.field(0).toString();
        z.art = q.field(1).toString();
        z.anschaffung = d::geld(q.field(2).value());
        z.wjBegin = d::geld(q.field(3).value());
        z.zugang = d::geld(q.field(4).value());
        z.umbuchung = d::geld(q.field(5).value());
        z.afaNormal = d::geld(q.field(6).value());
        z.afaUngerundet = d::geld(q.field(7).value());
        z.afaSonder = d::geld(q.field(8).value());
        z.abgang = d::geld(q.field(9).value());
        m_zeilen.push_back(std::move(z));
    }
    m_zeilenFuer = anlage;
    m_zeilenGelesen = true;
    return m_zeilen;
}

// The first opening row decides; an asset without one starts at zero.
Money AssetEngine::WertPeriodenbeginn(qint64 anlage)
{
    for (const Zeile& z : zeilen(anlage)) {
        if (z.art == anlage_afa_detail::kEroeffnung)
            return DezimalRunden(z.wjBegin, 2);
    }
    return Money();
}

// The base ignores automatic depreciation, so the monthly amount stays level through the period.
// An opening value of 1000 with an addition of 500 gives 1500 for every month, as no date is
// checked.
Money AssetEngine::DegressivBasis(qint64 anlage)
{
    namespace d = anlage_afa_detail;
    Money basis = WertPeriodenbeginn(anlage);
    for (const Zeile& z : zeilen(anlage)) {
        if (z.art == d::kEroeffnung || z.art == d::kAbschluss || z.art == d::kAuto)
            continue;
        basis += z.zugang + z.afaNormal + z.umbuchung;
    }
    return basis;
}

void AssetEngine::AfaMonateZuruecksetzen()
{
    s.MonatsAfa.fill(Money());
}

// Has to be called with i rising, because the year change is stored in Jahr and Monatsbasis. With
// Monatsbasis 7 and i = 6 the month starts on 1 December; the base then becomes -5 in the next
// year, the following month starts on 1 January, and i = 7 continues from there.
QDate AssetEngine::MonatsgrenzenSetzen(int i)
{
    s.Monatsanfang = QDate(s.Jahr, 1, 1).addMonths(s.Monatsbasis + i - 2);
    if (s.Monatsbasis + i > 12) {
        s.Jahr = static_cast<qint16>(s.Jahr + 1);
        s.Monatsbasis = 1 - i;
    }
    s.Folgemonatsanfang = QDate(s.Jahr, 1, 1).addMonths(s.Monatsbasis + i - 1);
    return s.Folgemonatsanfang;
}

// Just fills the row cache that MonatswertBerechnen walks.
void AssetEngine::MonatsbuchungenAbfragen(qint64 anlage)
{
    zeilen(anlage);
}

// Adds to LaufenderWert without resetting it and counts the rows from the start again on each
// call, so the caller has to set the starting value beforehand.
void AssetEngine::MonatswertBerechnen(qint64 anlage)
{
    namespace d = anlage_afa_detail;
    // The limit is exclusive: rows dated within the current month still count, rows from the next
    // month's first day do not.
    const QString bis = tag(s.Folgemonatsanfang);
    const QString letzterTag = tag(k.ende);
    for (const Zeile& z : zeilen(anlage)) {
        if (z.art == d::kAuto || z.art == d::kAbschluss || z.art == d::kAbgang)
            continue;
        // Text comparison of "yyyy-mm-dd", as the rows store their dates.
        if (z.datum.isNull() || !(z.datum < bis))
            continue;
        s.LaufenderWert += z.zugang + z.afaNormal;
        // Special depreciation and transfers on the period's last day reach
        // the closing row only.
        if (z.datum != letzterTag)
            s.LaufenderWert += z.afaSonder + z.umbuchung;
    }
    const int methode = stamm(anlage).methode;
    // Automatic rows were skipped above; for these two methods the amounts worked out so far are
    // taken from MonatsAfa instead. Months not yet computed must therefore be zero, which
    // AfaMonateZuruecksetzen provides.
    if (methode == 2 || methode == 4) {
        for (const Money& m : s.MonatsAfa)
            s.LaufenderWert -= m;
    }
}

// Expects MonatsgrenzenSetzen and MonatswertBerechnen to have run for this month, as it reads
// Monatsanfang and LaufenderWert.
void AssetEngine::AfaMonatBerechnen(int i, qint64 anlage)
{
    s.AktuelleMonatsAfa = Money();
    const Stamm& st = stamm(anlage);
    const QDate beginn = afaBeginn(anlage);
    const int gesamt = st.jahre * 12;
    const int vergangen = MonateZwischen(beginn, s.Monatsanfang);
    // The test on the remaining months also keeps the divisor below above zero.
    if (s.LaufenderWert > Money() && s.Monatsanfang >= beginn && gesamt > vergangen) {
        if (st.methode == 2) {
            // Spreads the remaining value over the remaining months: 3600 left after 24 of 60
            // months gives 3600 / 36 = 100. A later addition or write-off is thereby spread over
            // the rest of the life.
            s.AktuelleMonatsAfa = s.LaufenderWert.dividedBy(gesamt - vergangen, Rounding::TowardZero);
        } else if (st.methode == 4) {
            // The last month takes what is left, so a degressive asset ends at zero. Earlier
            // months take base times percent over 1200, for example 1000 * 20 / 1200 = 16.66, cut
            // toward zero.
            if (gesamt - vergangen == 1)
                s.AktuelleMonatsAfa = s.LaufenderWert;
            else
                s.AktuelleMonatsAfa =
                    Money::mulDiv(DegressivBasis(anlage), st.prozent, Money::fromUnits(1200), Rounding::TowardZero);
        }
    }
    if (i >= 1 && i <= 12)
        s.MonatsAfa[static_cast<size_t>(i - 1)] = s.AktuelleMonatsAfa;
    // A value left over from a useful life that ran out before the period
    // is written off in its first month.
    if (i == 1 && vergangen >= gesamt && s.MonatsAfa[0].isZero() && s.LaufenderWert >= Money()) {
        s.MonatsAfa[0] = s.LaufenderWert;
        s.AktuelleMonatsAfa = s.LaufenderWert;
    }
}

// Has to precede AutomatischeAfaSchreiben, which inserts without looking for existing rows.
void AssetEngine::AutomatischeAfaLoeschen(qint64 anlage)
{
    db.exec(QStringLiteral("delete from anlagenbuchungen where anlagenstammsatz_id = ? and buchungsart = ?"),
            {anlage, anlage_afa_detail::kAuto});
    m_zeilenGelesen = false;
}

void AssetEngine::AutomatischeAfaSchreiben(qint64 anlage)
{
    const int methode = stamm(anlage).methode;
    if (methode != 2 && methode != 4)
        return;
    const QString sql = QStringLiteral(
        "insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, buchungsart, "
        "wert_afa_normal, wert_afa_normal_ungerundet, reihenfolge, erstell_zeit, erstell_user, geloescht) "
        "values (?, ?, ?, ?, ?, ?, 25, ?, ?, 2)");
    const QString jetzt = zeitstempel();
    // The added one counts both the first and the last month; the cap of 12 matches the size of
    // MonatsAfa.
    const int n = std::min(MonateZwischen(k.beginn, k.ende) + 1, 12);
    for (int i = 1; i <= n; ++i) {
        // The day before the next month's first is the month's end whatever its length, leap years
        // included.
        s.Monatsende = anlage_afa_detail::monatserster(k.beginn, i).addDays(-1);
        const Money afa = s.MonatsAfa[static_cast<size_t>(i - 1)];
        // Months without depreciation get no row.
        if (afa <= Money())
            continue;
        // Depreciation is stored negative. The unrounded amount goes along with the rounded one so
        // that the closing row can round the year's total once.
        db.exec(sql, {k.periode, tag(s.Monatsende), anlage, anlage_afa_detail::kAuto,
                      QVariant::fromValue(-DezimalRunden(afa, 2)), QVariant::fromValue(-afa), jetzt, k.nutzer});
    }
    m_zeilenGelesen = false;
}
