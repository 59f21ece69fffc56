/*
 * Splits a booking's amounts over the club's areas and fills one statistics row with them.
 * ZeileFuellen is the entry: it empties the row, loads the split cells and picks the fills by the
 * booking's kind. The fills pass data on through the row itself: the VAT fill writes the liable
 * tax columns, from which the net fill and the asset gross fill then calculate, so VAT has to come
 * first. The split cells are shared by all steps, and each split overwrites the parts and may
 * round Gesamt. Chart mode 5 takes parallel paths that give a whole amount to one area instead of
 * splitting by percentages.
 */
#include "evaluation/Bereichsaufteilung.h"

#include "data/Unit_DataVar.h"

namespace bereichsaufteilung_detail {

// Divisor of the percentage split, and the total to be split when depreciation amounts are turned
// into percentages.
const Money kHundert = Money::fromUnits(100);

Money betrag(Money m)
{
    return m.isNegative() ? -m : m;
}

// The names stand in the order of the enum Familie, since its value is the index: 12 is Netto and
// gives "netto". A new family needs its name at the same position; the index is not checked.
const char* familienPraefix(int f)
{
    static const char* const namen[] = {
        "buch_betr",           "buch_betr_ein",        "buch_betr_aus",   "ust_bemess_wert",
        "ust_bemess_wert_ber", "ust_bemess_wert_nber", "ust_steuer_wert", "ust_steuer_wert_ber",
        "ust_steuer_wert_nber", "vst_steuer_wert",     "vst_steuer_wert_ber", "vst_steuer_wert_nber",
        "netto",               "netto_ein",            "netto_aus"};
    return namen[f];
}

constexpr Bereich kVierBereiche[] = {Bereich::I, Bereich::V, Bereich::Z, Bereich::W};
constexpr Bereich kFuenfBereiche[] = {Bereich::I, Bereich::V, Bereich::Z, Bereich::W, Bereich::S};

// Returns the booking's VAT mark for an area. There is no mark for S or the total, which give 0;
// the caller counts only 1 as liable.
qint64 haken(const SplitBuchung& b, Bereich a)
{
    switch (a) {
    case Bereich::I:
        return b.mwst_beruecks_i;
    case Bereich::V:
        return b.mwst_beruecks_v;
    case Bereich::Z:
        return b.mwst_beruecks_z;
    case Bereich::W:
        return b.mwst_beruecks_w;
    default:
        return 0;
    }
}

} // namespace bereichsaufteilung_detail

// Code 1 is income whatever the sign. Code 0 goes by the sign, zero counting as income, and code 4
// goes the other way round: -50.00 is income, 50.00 expense, and zero again income. Any other code
// is expense.
bool SplitBuchung::istEinnahme() const
{
    return mwst_einnahme_ausgabe == 1 || (mwst_einnahme_ausgabe == 0 && !betrag_eingabe.isNegative())
           || (mwst_einnahme_ausgabe == 4 && betrag_eingabe <= Money());
}

QString StatistikZeile::spaltenName(int i)
{
    // The first 90 slots are 15 families of 6 areas, the last three the extra columns. Slot 27 is
    // family 4 (27 / 6) and area 3 (27 % 6), so "ust_bemess_wert_ber_w"; slot 90 is
    // "betrag_eroeffnung".
    if (i >= kFamilien * kBereiche) {
        static const char* const extras[] = {"betrag_eroeffnung", "betrag_umbuchung", "betrag_anlagenzugang"};
        return QString::fromLatin1(extras[i - kFamilien * kBereiche]);
    }
    const int f = i / kBereiche;
    const auto b = static_cast<Bereich>(i % kBereiche);
    const auto fam = static_cast<Familie>(f);
    QString name = QString::fromLatin1(bereichsaufteilung_detail::familienPraefix(f));
    switch (b) {
    case Bereich::I:
        return name + QStringLiteral("_i");
    case Bereich::V:
        return name + QStringLiteral("_v");
    case Bereich::Z:
        return name + QStringLiteral("_z");
    case Bereich::W:
        return name + QStringLiteral("_w");
    case Bereich::S:
        return name + QStringLiteral("_s");
    case Bereich::Ges:
        break;
    }
    // Only totals get here, and their suffix depends on the family: slot 5 is "buch_betr_ges",
    // slot 29 "ust_bemess_wert_ber_gesamt", and slot 23 has no column.
    switch (fam) {
    case Familie::UstBemess:
    case Familie::UstSteuer:
    case Familie::VstSteuer:
        return QString();
    case Familie::UstBemessBer:
    case Familie::UstBemessNber:
    case Familie::UstSteuerBer:
    case Familie::UstSteuerNber:
    case Familie::VstSteuerBer:
    case Familie::VstSteuerNber:
        return name + QStringLiteral("_gesamt");
    default:
        return name + QStringLiteral("_ges");
    }
}

void BereichsSplit::GetWERTIVWZ()
{
    namespace d = bereichsaufteilung_detail;
    // The percentages are tested as a sum, so a single negative one does not stop the split.
    // Groesster keeps its old value on this way out.
    if (ProzentI + ProzentV + ProzentZ + ProzentW <= Money()) {
        TeilI = TeilV = TeilZ = TeilW = Money();
        return;
    }
    // Rounded before the split, because the remainder is taken against this total and the parts
    // must add up to an amount in cents.
    Gesamt = DezimalRunden(Gesamt, 2);
    // Each part is first held at four decimals (ties to even), then rounded
    // to cents as every stored amount is.
    auto teil = [this](Money prozent) {
        return DezimalRunden(Money::mulDiv(Gesamt, prozent, d::kHundert, Rounding::HalfToEven), 2);
    };
    TeilI = teil(ProzentI);
    TeilV = teil(ProzentV);
    TeilZ = teil(ProzentZ);
    TeilW = teil(ProzentW);

    Groesster = d::betrag(TeilI);
    for (Money t : {TeilV, TeilZ, TeilW})
        if (d::betrag(t) > Groesster)
            Groesster = d::betrag(t);

    // What rounding (or a sum other than 100) leaves over goes to one area.
    if (d::betrag(TeilI) == Groesster)
        TeilI = Gesamt - TeilV - TeilZ - TeilW;
    else if (d::betrag(TeilV) == Groesster)
        TeilV = Gesamt - TeilI - TeilZ - TeilW;
    else if (d::betrag(TeilW) == Groesster)
        TeilW = Gesamt - TeilI - TeilV - TeilZ;
    else
        TeilZ = Gesamt - TeilI - TeilV - TeilW;
}

void BereichsSplit::GetWERTIVWZ_SKR42()
{
    // All five parts are cleared first, so a code without an area, such as 5, leaves zeros and not
    // the parts of the previous split. A code of 0 or less also leaves Gesamt unrounded.
    TeilI = TeilV = TeilZ = TeilW = TeilS = Money();
    if (Bereichscode <= 0)
        return;
    Gesamt = DezimalRunden(Gesamt, 2);
    switch (Bereichscode) {
    case 1:
        TeilI = Gesamt;
        break;
    case 2:
        TeilV = Gesamt;
        break;
    case 3:
        TeilZ = Gesamt;
        break;
    case 4:
        TeilW = Gesamt;
        break;
    case 9:
        TeilS = Gesamt;
        break;
    default:
        break;
    }
}

void BereichsSplit::SplitzellenLaden(const SplitBuchung& b, int bereichsModus)
{
    ProzentI = b.prozent_i;
    ProzentV = b.prozent_v;
    ProzentZ = b.prozent_z;
    ProzentW = b.prozent_w;
    // In chart mode 5 the column prozent_i holds the area code and no percentage: 4.0000 gives
    // code 4, area W. In other modes Bereichscode keeps its last value, which the percentage split
    // does not read.
    if (bereichsModus == 5)
        Bereichscode = static_cast<int>(b.prozent_i.rounded(0, Rounding::HalfAwayFromZero).wholeUnits());
}

// Writes the current parts into the area columns of one family; the total is left to the caller.
// Without mitS the column S stays empty (NULL) and does not become 0.
void BereichsSplit::teileSetzen(StatistikZeile& z, Familie f, bool mitS)
{
    z.set(f, Bereich::I, TeilI);
    z.set(f, Bereich::V, TeilV);
    z.set(f, Bereich::Z, TeilZ);
    z.set(f, Bereich::W, TeilW);
    if (mitS)
        z.set(f, Bereich::S, TeilS);
}

// Splits one tax amount into family f and divides it into liable (ber) and not liable (nber)
// columns. wert is what gets split; eigenerWert is the booking's value before the multiplier and
// serves only for the not liable total.
void BereichsSplit::ustFamilie(const SplitBuchung& b, StatistikZeile& z, Money wert, Money eigenerWert, Familie f,
                               Familie ber, Familie nber, bool nachBereichsregel)
{
    namespace d = bereichsaufteilung_detail;
    Gesamt = wert;
    GetWERTIVWZ();
    teileSetzen(z, f, false);
    // The date tested is the period's begin, not the booking's: a period begun on 1 July 2022
    // follows the older rule to its end. Both branches leave the nber columns empty, and the older
    // one also leaves ber empty for I, V and Z.
    if (nachBereichsregel && b.ust_0_bereich_100 == 3) {
        // The recipient owes the tax: liable in every area from 2023 on,
        // before that wholly in W.
        if (BeginnWJ > QDate(2022, 12, 31)) {
            teileSetzen(z, ber, false);
            z.set(ber, Bereich::Ges, TeilI + TeilV + TeilZ + TeilW);
        } else {
            z.set(ber, Bereich::W, Gesamt);
            z.set(ber, Bereich::Ges, Gesamt);
        }
        return;
    }
    // Each area goes into exactly one of the two families, and its column in the other stays
    // empty. The sum below relies on wert() reading an empty column as 0.
    for (Bereich a : d::kVierBereiche)
        z.set(d::haken(b, a) == 1 ? ber : nber, a, z.wert(f, a));
    Money summe;
    for (Bereich a : d::kVierBereiche)
        summe += z.wert(ber, a);
    z.set(ber, Bereich::Ges, summe);
    // With an own value of 19.00, multiplier 1 and 12.00 of it in liable areas, the not liable
    // total is 7.00.
    z.set(nber, Bereich::Ges, eigenerWert - summe);
}

// Leaves Gesamt and the parts holding the input tax, the last family split, so Gesamt has to be
// set again before the gross fill.
void BereichsSplit::UStWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z)
{
    ustFamilie(b, z, b.ust_bemess_wert.times(b.multiplikator_ust), b.ust_bemess_wert, Familie::UstBemess,
               Familie::UstBemessBer, Familie::UstBemessNber, true);
    ustFamilie(b, z, b.ust_steuer_wert.times(b.multiplikator_ust), b.ust_steuer_wert, Familie::UstSteuer,
               Familie::UstSteuerBer, Familie::UstSteuerNber, true);
    // Input tax takes neither the multiplier nor the rule for ust_0_bereich_100.
    ustFamilie(b, z, b.vst_steuer_wert, b.vst_steuer_wert, Familie::VstSteuer, Familie::VstSteuerBer,
               Familie::VstSteuerNber, false);
}

void BereichsSplit::UStWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z)
{
    namespace d = bereichsaufteilung_detail;
    const struct {
        Money wert;
        Familie f, ber, nber;
    } familien[] = {
        {b.ust_bemess_wert.times(b.multiplikator_ust), Familie::UstBemess, Familie::UstBemessBer,
         Familie::UstBemessNber},
        {b.ust_steuer_wert.times(b.multiplikator_ust), Familie::UstSteuer, Familie::UstSteuerBer,
         Familie::UstSteuerNber},
        {b.vst_steuer_wert, Familie::VstSteuer, Familie::VstSteuerBer, Familie::VstSteuerNber},
    };
    // In chart mode 5 every area counts as VAT-liable.
    for (const auto& fam : familien) {
        // The split rounds Gesamt when the area code is positive, so the total written further
        // down matches the area's part. The not liable columns get explicit zeros here, whereas
        // the four-area fill leaves some of them empty.
        Gesamt = fam.wert;
        GetWERTIVWZ_SKR42();
        teileSetzen(z, fam.f, true);
        teileSetzen(z, fam.ber, true);
        for (Bereich a : d::kFuenfBereiche)
            z.set(fam.nber, a, Money());
        z.set(fam.ber, Bereich::Ges, Gesamt);
        z.set(fam.nber, Bereich::Ges, Money());
    }
}

// Expects the gross amount in Gesamt and the percentages in their cells.
void BereichsSplit::BruttoWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z)
{
    namespace d = bereichsaufteilung_detail;
    // Must run before the totals are written, since it rounds Gesamt to the cents the parts add up
    // to. If the percentages sum to 0 or less, the total keeps the amount while the areas are
    // zero.
    GetWERTIVWZ();
    z.set(Familie::BuchBetr, Bereich::Ges, Gesamt);
    teileSetzen(z, Familie::BuchBetr, false);
    const Familie seite = b.istEinnahme() ? Familie::BuchBetrEin : Familie::BuchBetrAus;
    const Familie andere = b.istEinnahme() ? Familie::BuchBetrAus : Familie::BuchBetrEin;
    z.set(seite, Bereich::Ges, Gesamt);
    teileSetzen(z, seite, false);
    // The opposite side gets zeros, not empty columns, so a row of this kind has both income and
    // expense filled.
    z.set(andere, Bereich::Ges, Money());
    for (Bereich a : d::kVierBereiche)
        z.set(andere, a, Money());
}

void BereichsSplit::BruttoWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z)
{
    namespace d = bereichsaufteilung_detail;
    // Reads Gesamt and Bereichscode; apart from the split and the additional area S, the steps are
    // those of the four-area fill.
    GetWERTIVWZ_SKR42();
    z.set(Familie::BuchBetr, Bereich::Ges, Gesamt);
    teileSetzen(z, Familie::BuchBetr, true);
    const Familie seite = b.istEinnahme() ? Familie::BuchBetrEin : Familie::BuchBetrAus;
    const Familie andere = b.istEinnahme() ? Familie::BuchBetrAus : Familie::BuchBetrEin;
    z.set(seite, Bereich::Ges, Gesamt);
    teileSetzen(z, seite, true);
    z.set(andere, Bereich::Ges, Money());
    for (Bereich a : d::kFuenfBereiche)
        z.set(andere, a, Money());
}

namespace bereichsaufteilung_detail {

// The net columns over the given areas: the side's gross less the VAT and
// input tax of the VAT-liable areas when the amount was entered gross.
template <size_t N>
void nettoFuellen(const SplitBuchung& b, StatistikZeile& z, const Bereich (&bereiche)[N])
{
    // Clears all three net families first, so that the side the booking does not belong to ends as
    // zero and can be added below.
    for (Familie f : {Familie::Netto, Familie::NettoEin, Familie::NettoAus}) {
        z.set(f, Bereich::Ges, Money());
        for (Bereich a : bereiche)
            z.set(f, a, Money());
    }
    const bool einnahme = b.istEinnahme();
    const Familie seite = einnahme ? Familie::NettoEin : Familie::NettoAus;
    const Familie brutto = einnahme ? Familie::BuchBetrEin : Familie::BuchBetrAus;
    Money summe;
    for (Bereich a : bereiche) {
        Money wert = z.wert(brutto, a);
        // The gross and tax columns must already be in the row, as missing ones count as 0 and
        // would leave the net too high. A gross entry of 119.00 in W with 19.00 liable tax there
        // gives 100.00. Tax of areas that are not liable stays in the net amount.
        if (b.brutto_netto == 1)
            wert = wert - z.wert(Familie::UstSteuerBer, a) - z.wert(Familie::VstSteuerBer, a);
        z.set(seite, a, wert);
        summe += wert;
    }
    // The total is added up from the areas, so it always agrees with them.
    z.set(seite, Bereich::Ges, summe);
    for (Bereich a : bereiche)
        z.set(Familie::Netto, a, z.wert(Familie::NettoEin, a) + z.wert(Familie::NettoAus, a));
    z.set(Familie::Netto, Bereich::Ges,
          z.wert(Familie::NettoEin, Bereich::Ges) + z.wert(Familie::NettoAus, Bereich::Ges));
}

template <size_t N>
void anlagenBrutto(StatistikZeile& z, const Bereich (&bereiche)[N])
{
    // For assets only the liable tax counts as gross, and always on the expense side; the purchase
    // amount itself does not enter these columns. The VAT fill must have run before.
    const Money ges = z.wert(Familie::VstSteuerBer, Bereich::Ges) + z.wert(Familie::UstSteuerBer, Bereich::Ges);
    z.set(Familie::BuchBetr, Bereich::Ges, ges);
    z.set(Familie::BuchBetrAus, Bereich::Ges, ges);
    z.set(Familie::BuchBetrEin, Bereich::Ges, Money());
    for (Bereich a : bereiche) {
        const Money w = z.wert(Familie::VstSteuerBer, a) + z.wert(Familie::UstSteuerBer, a);
        z.set(Familie::BuchBetr, a, w);
        z.set(Familie::BuchBetrAus, a, w);
        z.set(Familie::BuchBetrEin, a, Money());
    }
}

template <size_t N>
void nettoNull(StatistikZeile& z, const Bereich (&bereiche)[N])
{
    // Writes zeros where skipping the net fill would leave the columns empty.
    for (Familie f : {Familie::Netto, Familie::NettoEin, Familie::NettoAus}) {
        z.set(f, Bereich::Ges, Money());
        for (Bereich a : bereiche)
            z.set(f, a, Money());
    }
}

} // namespace bereichsaufteilung_detail

void BereichsSplit::NettoWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z)
{
    bereichsaufteilung_detail::nettoFuellen(b, z, bereichsaufteilung_detail::kVierBereiche);
}

void BereichsSplit::NettoWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z)
{
    bereichsaufteilung_detail::nettoFuellen(b, z, bereichsaufteilung_detail::kFuenfBereiche);
}

void BereichsSplit::AnlagenBruttoWerteErgaenzen(StatistikZeile& z)
{
    bereichsaufteilung_detail::anlagenBrutto(z, bereichsaufteilung_detail::kVierBereiche);
}

void BereichsSplit::AnlagenBruttoWerteErgaenzen_SKR42(StatistikZeile& z)
{
    bereichsaufteilung_detail::anlagenBrutto(z, bereichsaufteilung_detail::kFuenfBereiche);
}

void BereichsSplit::NettoWerteNullSetzen(StatistikZeile& z)
{
    bereichsaufteilung_detail::nettoNull(z, bereichsaufteilung_detail::kVierBereiche);
}

void BereichsSplit::NettoWerteNullSetzen_SKR42(StatistikZeile& z)
{
    bereichsaufteilung_detail::nettoNull(z, bereichsaufteilung_detail::kFuenfBereiche);
}

void BereichsSplit::ZeileFuellen(const SplitBuchung& b, int bereichsModus, StatistikZeile& z,
                                 std::optional<AfaProzente>& neueProzente)
{
    namespace d = bereichsaufteilung_detail;
    // Emptying the row first keeps values of the previous booking out of columns that this kind
    // does not set. A kind that matches no branch leaves the whole row empty.
    z.leeren();
    neueProzente.reset();
    SplitzellenLaden(b, bereichsModus);
    const bool skr42 = bereichsModus == 5;
    const QString& art = b.art;
    if (art == QLatin1String("Sachkontenbuchung")) {
        skr42 ? UStWerteIVWZErgaenzen_SKR42(b, z) : UStWerteIVWZErgaenzen(b, z);
        // Set only after the VAT fill, which uses Gesamt for its own amounts. The net fill comes
        // last because it subtracts the liable tax from the gross columns.
        Gesamt = b.betrag_eingabe;
        skr42 ? BruttoWerteIVWZErgaenzen_SKR42(b, z) : BruttoWerteIVWZErgaenzen(b, z);
        skr42 ? NettoWerteIVWZErgaenzen_SKR42(b, z) : NettoWerteIVWZErgaenzen(b, z);
    } else if (art == QLatin1String("Anlagenkauf") || art == QLatin1String("AnlagenVorsteuerAufwand")) {
        skr42 ? UStWerteIVWZErgaenzen_SKR42(b, z) : UStWerteIVWZErgaenzen(b, z);
        // For a purchase of 1190.00 with 190.00 liable input tax this puts 190.00 into the gross
        // total, and the asset addition below becomes 1000.00.
        skr42 ? AnlagenBruttoWerteErgaenzen_SKR42(z) : AnlagenBruttoWerteErgaenzen(z);
        skr42 ? NettoWerteNullSetzen_SKR42(z) : NettoWerteNullSetzen(z);
        // The purchase less the deductible tax is what the asset is worth.
        if (art == QLatin1String("Anlagenkauf"))
            z.extra(StatistikZeile::BetragAnlagenzugang) = b.betrag_eingabe - z.wert(Familie::BuchBetr, Bereich::Ges);
    } else if (art == QLatin1String("Abschreibungen")) {
        // Generated depreciation carries each area's amount in the
        // percentage columns; it always counts as expense.
        for (Familie f : {Familie::BuchBetr, Familie::BuchBetrAus, Familie::Netto, Familie::NettoAus}) {
            // The amounts are taken over as they are, without a split or rounding. The income
            // columns are not touched and stay empty.
            z.set(f, Bereich::Ges, b.betrag_eingabe);
            z.set(f, Bereich::I, b.prozent_i);
            z.set(f, Bereich::V, b.prozent_v);
            z.set(f, Bereich::W, b.prozent_w);
            z.set(f, Bereich::Z, b.prozent_z);
            if (skr42)
                z.set(f, Bereich::S, b.kst5proz);
        }
        AfaProzente p;
        if (skr42) {
            p.kst5Leeren = true;
        } else {
            Gesamt = d::kHundert;
            // Avoids dividing by zero; the zero percentages make GetWERTIVWZ return zero parts.
            if (b.betrag_eingabe.isZero()) {
                ProzentI = ProzentV = ProzentZ = ProzentW = Money();
            } else {
                auto anteil = [&](Money m) {
                    // A negative part of a negative amount gives a positive percentage, so
                    // negative depreciation also passes the test of the sum in GetWERTIVWZ.
                    return Money::mulDiv(m, d::kHundert, b.betrag_eingabe, Rounding::HalfAwayFromZero);
                };
                ProzentI = anteil(b.prozent_i);
                ProzentV = anteil(b.prozent_v);
                ProzentZ = anteil(b.prozent_z);
                ProzentW = anteil(b.prozent_w);
            }
            GetWERTIVWZ();
            p.i = TeilI;
            p.v = TeilV;
            p.z = TeilZ;
            p.w = TeilW;
        }
        neueProzente = p;
    } else if (art == QLatin1String("Finanzkontenumbuchung")) {
        z.extra(StatistikZeile::BetragUmbuchung) = b.betrag_eingabe;
    } else if (art == QStringLiteral("Finanzkonteneröffnung") || art == QLatin1String("Analgenperiodeneroeffnung")) {
        // The kind with ö is compared as a QStringLiteral, since QLatin1String would read its
        // UTF-8 bytes as two characters and not match.
        z.extra(StatistikZeile::BetragEroeffnung) = b.betrag_eingabe;
    } else if (art == QLatin1String("Anlagenzugang")) {
        z.extra(StatistikZeile::BetragAnlagenzugang) = b.betrag_eingabe;
    }
}
