/*
 * Works out what a booking costs its cost centres and stores the result as rows with
 * buch_man_budget 1 in kstbuchungen. A booking row is read into CostBookingValues,
 * deriveCostShares turns that into a gross and a net amount and splits both over up to five slots,
 * and ableitenAus inserts a row for each named slot before it notes the distributed percentage on
 * the booking. The rebuild does this for one or two periods in its own transaction; the
 * single-booking entry leaves the transaction to its caller. The readers share one column list and
 * address it by position.
 */
#include "costs/KstAbleitung.h"

#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <cmath>
#include <vector>

namespace kst_ableitung_detail {

const Money kHundert = Money::fromUnits(100);

// Reals of the database as money. Most hold a value of at most four
// decimals: that one is taken at once; any other goes the long way.
Money geldAusReal(const QVariant& v)
{
    if (v.isNull())
        return Money();
    // An integer in the column means whole units, so 12 becomes 12.0000 and not twelve
    // ten-thousandths.
    if (v.metaType().id() == QMetaType::LongLong)
        return Money::fromUnits(v.toLongLong());
    const double d = v.toDouble();
    // Below 1e11 the scaled value stays below 1e15, where a double still holds whole numbers
    // exactly, so the cast loses nothing. NaN and infinity fail the test and go to fromDouble.
    if (std::isfinite(d) && std::fabs(d) < 1e11) {
        const double r = std::nearbyint(d * 10000.0);
        // Dividing back shows whether four decimals were enough: 12.34 gives 123400 and returns to
        // 12.34, while 0.123456 gives 1235 and does not.
        if (r / 10000.0 == d)
            return Money::fromRaw(static_cast<qint64>(r));
    }
    return Money::fromDouble(d, Rounding::HalfAwayFromZero);
}

// Keeps null apart from zero, which geldAusReal merges.
std::optional<Money> geldOderNull(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return geldAusReal(v);
}

int ganzzahl(const QVariant& v)
{
    return v.isNull() ? 0 : v.toInt();
}

// Index of the share that takes the rounding residue: the largest absolute
// value, scanning in order, a later one winning only when strictly larger.
template <std::size_t N>
std::size_t groessterAnteil(const std::array<Money, N>& anteile, const std::array<bool, N>& teilnehmend)
{
    // N means that no slot takes part; restZuweisen then changes nothing.
    std::size_t beste = N;
    for (std::size_t i = 0; i < N; ++i) {
        if (!teilnehmend[i])
            continue;
        const Money betrag = anteile[i].isNegative() ? -anteile[i] : anteile[i];
        if (beste == N) {
            beste = i;
            continue;
        }
        const Money bisher = anteile[beste].isNegative() ? -anteile[beste] : anteile[beste];
        if (betrag > bisher)
            beste = i;
    }
    return beste;
}

// Makes the shares add up to the whole: the largest one is replaced by the whole minus the others.
// Slots that take no part are subtracted too, so they have to be zero. With 0.05 split at 50 and
// 50 percent, both shares round to 0.02; the first wins the tie and becomes 0.03.
template <std::size_t N>
void restZuweisen(std::array<Money, N>& anteile, const std::array<bool, N>& teilnehmend, Money ganzes)
{
    const std::size_t i = groessterAnteil(anteile, teilnehmend);
    if (i == N)
        return;
    Money rest = ganzes;
    for (std::size_t k = 0; k < N; ++k) {
        if (k != i)
            rest -= anteile[k];
    }
    anteile[i] = rest;
}

// Columns the derivation reads, in this order.
const char* const kSpalten[] = {"id", "datum", "art", "betrag_eingabe", "mwst_betrag", "vst_steuer_wert",
                                "ust_steuer_wert", "prozent_i", "prozent_v", "prozent_z", "prozent_w",
                                "mwst_beruecks_i", "mwst_beruecks_v", "mwst_beruecks_z", "mwst_beruecks_w",
                                "kst1_id", "kst1proz", "kst2_id", "kst2proz", "kst3_id", "kst3proz",
                                "kst4_id", "kst4proz", "kst5_id", "kst5proz", "gegenkto_ktoplan_id",
                                "bemerkung", "belegnummer"};

QString spaltenListe()
{
    QStringList s;
    for (const char* n : kSpalten)
        s << QString::fromLatin1(n);
    return s.join(QStringLiteral(", "));
}

// spalte(i) gives the value of kSpalten[i].
template <typename Spalte>
CostBookingValues werteAus(Spalte spalte)
{
    // The numbers are positions in kSpalten, so a column inserted there shifts the reads here and
    // in ableitenAus. Slot k has its centre at 15 + 2k and its percentage right behind it: the
    // third slot reads 19 and 20.
    CostBookingValues b;
    b.art = spalte(2).toString();
    b.betragEingabe = geldAusReal(spalte(3));
    b.mwstBetrag = geldAusReal(spalte(4));
    b.vstSteuerWert = geldAusReal(spalte(5));
    b.ustSteuerWert = geldOderNull(spalte(6));
    b.prozentI = geldAusReal(spalte(7));
    b.prozentV = geldAusReal(spalte(8));
    b.prozentZ = geldAusReal(spalte(9));
    b.prozentW = geldAusReal(spalte(10));
    b.beruecksI = ganzzahl(spalte(11));
    b.beruecksV = ganzzahl(spalte(12));
    b.beruecksZ = ganzzahl(spalte(13));
    b.beruecksW = ganzzahl(spalte(14));
    for (int k = 0; k < 5; ++k) {
        const QVariant id = spalte(15 + 2 * k);
        if (!id.isNull())
            b.kstId[k] = id.toLongLong();
        b.kstProzent[k] = geldAusReal(spalte(16 + 2 * k));
    }
    return b;
}

// Reads the bookings of the selection, appends their cost rows and then
// stores each booking's distributed percentage.
void ableitenAus(Database& db, const QString& bedingung, const QVariantList& params, qint64 periode, int chartMode)
{
    static const QString einfuegen = QStringLiteral(
        "insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, buchungen_id, kto_ktoplan_id, "
        "bemerkung, belegnummer, einnahme_ausgabe, prozent_aus_buchh, wert_ist_brutto, wert_ist_netto, "
        "kst_kstplan_id) values (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The percentages are collected during the read and stored once the dataset is gone, so
    // buchungen is not updated under its own open cursor.
    std::vector<std::pair<qint64, double>> summen;
    {
        Dataset q(db);
        q.setUnidirectional(true);
        q.setSql(QStringLiteral("select %1 from buchungen where %2").arg(spaltenListe(), bedingung));
        q.setParams(params);
        for (q.open(); !q.eof(); q.next()) {
            const CostBookingValues b = werteAus([&q](int i) { return q.field(i).value(); });
            const CostShares s = deriveCostShares(b, chartMode);
            const qint64 id = q.field(0).toInt64();
            // Noted even for a booking that names no centre: it gets 0 percent and no rows.
            summen.emplace_back(id, s.summeProzent.toDouble());
            const QVariant datum = q.field(1).value();
            const QVariant gegenkto = q.field(25).value();
            const QVariant bemerkung = q.field(26).value();
            const QVariant beleg = q.field(27).value();
            for (int k = 0; k < 5; ++k) {
                if (!b.kstId[k])
                    continue;
                db.exec(einfuegen, {periode, datum, id, gegenkto, bemerkung, beleg, s.einnahmeAusgabe(),
                                    b.kstProzent[k].toDouble(), s.bruttoAnteil[k].toDouble(),
                                    s.nettoAnteil[k].toDouble(), *b.kstId[k]});
            }
        }
    }
    static const QString merken = QStringLiteral("update buchungen set kst_zuordnung_prozent = ? where id = ?");
    for (const auto& [id, summe] : summen)
        db.exec(merken, {summe, id});
}

// Missing VAT values are first stored as 0 in the bookings themselves. The first slot decides
// whether a booking takes part: a centre in a later slot alone is not enough. A null in kst1_id,
// geloescht or art also keeps the booking out, since an SQL comparison with null is not true.
void periodeAbleiten(Database& db, qint64 periode, int chartMode)
{
    db.exec(QStringLiteral("update buchungen set mwst_prozent = 0 where mwst_prozent is null and vereinsstamm_id = ?"),
            {periode});
    db.exec(QStringLiteral("update buchungen set mwst_betrag = 0 where mwst_betrag is null and vereinsstamm_id = ?"),
            {periode});
    ableitenAus(db,
                QStringLiteral("vereinsstamm_id = ? and geloescht = 2 and kst1_id > 1 "
                               "and art <> 'AnlagenVorsteuerAufwand'"),
                {periode}, periode, chartMode);
}

} // namespace kst_ableitung_detail

Money moneyFromReal(double value)
{
    return kst_ableitung_detail::geldAusReal(QVariant(value));
}

// Looks the columns up by name, so their order in the dataset is free, but those from art to
// kst5proz must be present.
CostBookingValues costBookingValuesOf(Dataset& buchung)
{
    namespace d = kst_ableitung_detail;
    return d::werteAus(
        [&buchung](int i) { return buchung.fieldByName(QString::fromLatin1(d::kSpalten[i])).value(); });
}

// The product needs 128 bits: at 100 percent (raw 1000000) it would leave the 64-bit range from
// about 922 million on. The final factor 100 turns cents back into raw ten-thousandths.
Money costCentShare(Money betrag, Money prozent)
{
    // amount × percent in cents = raw × raw / 10^8; one rounding.
    const __int128 produkt = static_cast<__int128>(betrag.raw()) * prozent.raw();
    const __int128 cent = divideRounded(produkt, static_cast<__int128>(100000000), Rounding::HalfToEven);
    return Money::fromRaw(static_cast<qint64>(cent * 100));
}

// First settles the booking's gross and net by chart mode and kind of booking, then splits both
// over the named slots. A chart mode other than 0, 2, 4 and 5 leaves both at the amount entered.
CostShares deriveCostShares(const CostBookingValues& b, int chartMode)
{
    namespace d = kst_ableitung_detail;
    CostShares s;
    s.brutto = b.betragEingabe;
    s.netto = b.betragEingabe;
    const bool anlagenkauf = b.art == QLatin1String("Anlagenkauf");
    const Money ust = b.ustSteuerWert.value_or(Money());

    if (chartMode == 0 || chartMode == 5) {
        // An amount of -119.00 with VAT of -19.00 gives gross -119.00 and net -100.00. For an
        // Anlagenkauf only the tax difference is a gross cost and net is zero.
        if (!anlagenkauf) {
            s.netto = b.betragEingabe - b.mwstBetrag;
        } else {
            s.brutto = b.vstSteuerWert - ust;
            s.netto = Money();
        }
    } else if (chartMode == 2 || chartMode == 4) {
        // The tax is split over the areas first, because each area has its own flag for whether
        // its part counts. The largest area absorbs the rounding, so the parts add up to the full
        // tax.
        const Money basis = anlagenkauf ? b.vstSteuerWert : b.mwstBetrag;
        // Areas in the order the residue scan takes them: I, V, W, Z.
        const std::array<Money, 4> prozent{b.prozentI, b.prozentV, b.prozentW, b.prozentZ};
        const std::array<int, 4> beruecks{b.beruecksI, b.beruecksV, b.beruecksW, b.beruecksZ};
        const std::array<bool, 4> teil = chartMode == 2 ? std::array<bool, 4>{true, false, true, false}
                                                        : std::array<bool, 4>{true, true, true, true};
        std::array<Money, 4> anteil{};
        for (std::size_t i = 0; i < 4; ++i) {
            if (teil[i])
                anteil[i] = costCentShare(basis, prozent[i]);
        }
        if (chartMode == 2) {
            // Ties go to W.
            const Money absI = anteil[0].isNegative() ? -anteil[0] : anteil[0];
            const Money absW = anteil[2].isNegative() ? -anteil[2] : anteil[2];
            if (absI > absW)
                anteil[0] = basis - anteil[2];
            else
                anteil[2] = basis - anteil[0];
        } else {
            d::restZuweisen(anteil, teil, basis);
        }
        if (!anlagenkauf) {
            for (std::size_t i = 0; i < 4; ++i) {
                if (teil[i] && beruecks[i] == 1)
                    s.netto -= anteil[i];
            }
        } else {
            s.brutto = Money();
            s.netto = Money();
            for (std::size_t i = 0; i < 4; ++i) {
                if (teil[i] && beruecks[i] == 1)
                    s.brutto += anteil[i];
            }
            s.brutto -= ust;
        }
    }

    std::array<bool, 5> benannt{};
    for (std::size_t k = 0; k < 5; ++k) {
        if (!b.kstId[k])
            continue;
        benannt[k] = true;
        s.summeProzent += b.kstProzent[k];
        s.bruttoAnteil[k] = costCentShare(s.brutto, b.kstProzent[k]);
        s.nettoAnteil[k] = costCentShare(s.netto, b.kstProzent[k]);
    }
    // A split below or above 100 percent keeps its rounded shares, as there is no full amount to
    // reach. For 100.00 at 33.3333, 33.3333 and 33.3334 percent all shares round to 33.33 and the
    // first becomes 33.34. Gross and net pick their slot separately.
    if (s.summeProzent == d::kHundert) {
        // Only slots that become rows take the residue, so the rows add up
        // to the booking's amounts.
        d::restZuweisen(s.bruttoAnteil, benannt, s.brutto);
        d::restZuweisen(s.nettoAnteil, benannt, s.netto);
    }
    return s;
}

// The transaction lives inside the try block, so it has ended before the handler builds its
// message. Errors other than SqlError pass through unchanged.
void rebuildDerivedCostRows(Database& db, qint64 periode, qint64 vorperiode, int chartMode)
{
    namespace d = kst_ableitung_detail;
    try {
        Transaction tx(db);
        db.exec(QStringLiteral("delete from kstbuchungen where buch_man_budget = 1"));
        d::periodeAbleiten(db, periode, chartMode);
        // -1 means no previous period; the prior-year columns and the work table are then left as
        // they are.
        if (vorperiode != -1) {
            d::periodeAbleiten(db, vorperiode, chartMode);
            db.exec(QStringLiteral("update kstbuchungen set wert_ist_brutto_vj = wert_ist_brutto, "
                                   "wert_ist_netto_vj = wert_ist_netto where vereinsstamm_id = ?"),
                    {vorperiode});
            db.exec(QStringLiteral("update kstbuchungen set wert_ist_brutto_vj = 0, wert_ist_netto_vj = 0 "
                                   "where vereinsstamm_id = ?"),
                    {periode});
            db.exec(QStringLiteral("drop table if exists tmp_kstbuchungen_vorjahre"));
            // Copied only after the prior-year columns are filled, since the copy must carry them.
            // In it, rows of the previous period keep just their prior-year values and rows of the
            // current one just their own.
            db.exec(QStringLiteral("create table tmp_kstbuchungen_vorjahre as select * from kstbuchungen"));
            db.exec(QStringLiteral("update tmp_kstbuchungen_vorjahre set wert_ist_brutto = 0, wert_ist_netto = 0 "
                                   "where vereinsstamm_id = ?"),
                    {vorperiode});
        }
        tx.commit();
    } catch (const SqlError& e) {
        // Another program holding the data file is told in the lock's words:
        // the same click works once it is gone.
        if (e.gesperrt())
            throw;
        throw AppError(QStringLiteral("Die Kostenstellenbuchungen konnten nicht neu berechnet werden; "
                                      "es wurde nichts geändert.\n\n%1")
                           .arg(e.text()));
    }
}

// Takes the booking without the filters of periodeAbleiten and only adds rows. Derived rows it
// already has must be removed beforehand, or they would stand twice.
void deriveCostRowsOfBooking(Database& db, qint64 buchungId, qint64 periode, int chartMode)
{
    kst_ableitung_detail::ableitenAus(db, QStringLiteral("id = ?"), {buchungId}, periode, chartMode);
}
