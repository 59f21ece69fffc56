#pragma once

// Splitting the amounts of a booking over the club's areas, as the booking
// statistics store them: the split of one total into cent parts that add up
// exactly, and the fills of one statistics row (gross, net and the three VAT
// families with their VAT-liable and not liable shares). No widgets and no
// database: the row pass hands in the booking's values and takes the row.

#include "platform/Money.h"

#include <QString>
#include <array>
#include <optional>

// The areas: I ideeller Bereich, V Vermögensverwaltung, Z Zweckbetrieb,
// W wirtschaftlicher Geschäftsbetrieb, S the fifth code of chart mode 5,
// and the total of a family.
enum class Bereich { I, V, Z, W, S, Ges };

// The amount families of a statistics row.
enum class Familie {
    BuchBetr,
    BuchBetrEin,
    BuchBetrAus,
    UstBemess,
    UstBemessBer,
    UstBemessNber,
    UstSteuer,
    UstSteuerBer,
    UstSteuerNber,
    VstSteuer,
    VstSteuerBer,
    VstSteuerNber,
    Netto,
    NettoEin,
    NettoAus,
};

// The values of a booking that the split and the fills read; an empty
// (NULL) field is read as 0.
struct SplitBuchung {
    qint64 id = 0;
    QString art;
    Money betrag_eingabe;
    Money ust_bemess_wert;
    Money ust_steuer_wert;
    Money vst_steuer_wert;
    Money prozent_i, prozent_v, prozent_z, prozent_w;
    Money kst5proz;
    qint64 multiplikator_ust = 0;
    qint64 ust_0_bereich_100 = 0;
    qint64 mwst_einnahme_ausgabe = 0;
    qint64 brutto_netto = 0;
    qint64 mwst_beruecks_i = 0, mwst_beruecks_v = 0, mwst_beruecks_z = 0, mwst_beruecks_w = 0;

    // Whether the booking counts as income (else as expense).
    bool istEinnahme() const;
};

// The amount columns of one statistics row that the row pass writes. A
// column nobody sets stays empty (NULL).
class StatistikZeile {
public:
    static constexpr int kFamilien = 15;
    static constexpr int kBereiche = 6;
    enum Extra { BetragEroeffnung, BetragUmbuchung, BetragAnlagenzugang };
    static constexpr int kExtras = 3;
    static constexpr int kSpalten = kFamilien * kBereiche + kExtras;

    std::optional<Money>& at(Familie f, Bereich b) { return m_werte[index(f, b)]; }
    const std::optional<Money>& at(Familie f, Bereich b) const { return m_werte[index(f, b)]; }
    void set(Familie f, Bereich b, Money v) { m_werte[index(f, b)] = v; }
    // The value, an empty column read as 0.
    Money wert(Familie f, Bereich b) const { return m_werte[index(f, b)].value_or(Money()); }
    std::optional<Money>& extra(Extra e) { return m_werte[kFamilien * kBereiche + e]; }
    const std::optional<Money>& spalte(int i) const { return m_werte[i]; }
    void leeren() { m_werte.fill(std::nullopt); }

    // The column name of slot i of the row; empty for a slot that has no
    // column (the three VAT families carry no total).
    static QString spaltenName(int i);
    static QString spaltenName(Familie f, Bereich b) { return spaltenName(index(f, b)); }

private:
    static int index(Familie f, Bereich b) { return static_cast<int>(f) * kBereiche + static_cast<int>(b); }
    std::array<std::optional<Money>, kSpalten> m_werte{};
};

// The split cells and the operations that work on them. Every caller sets
// the cells it needs before a split; the cells keep their last values.
class BereichsSplit {
public:
    // ---- split cells (four decimals)
    Money ProzentI, ProzentV, ProzentZ, ProzentW;
    Money Gesamt;
    int Bereichscode = 0; // chart mode 5: 1 I, 2 V, 3 Z, 4 W, 9 S
    Money TeilI, TeilV, TeilZ, TeilW, TeilS;
    Money Groesster;

    // Splits Gesamt over I, V, Z, W by the percentage cells: every part has
    // two decimals and the parts add up exactly to the rounded total; the
    // remainder goes to the area with the largest absolute part (ties in the
    // order I, V, W, Z). Percentages summing to 0 or less give four zeros and
    // leave Gesamt unrounded.
    void GetWERTIVWZ();
    // The whole (rounded) total to the one area of Bereichscode.
    void GetWERTIVWZ_SKR42();

    // Loads the percentage cells (and in chart mode 5 the area code) from
    // the booking, as the row pass does once per booking.
    void SplitzellenLaden(const SplitBuchung& b, int bereichsModus);

    // The fills of one statistics row, four areas and chart mode 5. The VAT
    // fills read the period begin (program-wide BeginnWJ).
    void UStWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z);
    void UStWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z);
    void BruttoWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z);
    void BruttoWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z);
    void NettoWerteIVWZErgaenzen(const SplitBuchung& b, StatistikZeile& z);
    void NettoWerteIVWZErgaenzen_SKR42(const SplitBuchung& b, StatistikZeile& z);
    void AnlagenBruttoWerteErgaenzen(StatistikZeile& z);
    void AnlagenBruttoWerteErgaenzen_SKR42(StatistikZeile& z);
    void NettoWerteNullSetzen(StatistikZeile& z);
    void NettoWerteNullSetzen_SKR42(StatistikZeile& z);

    // What a depreciation row's booking holds after the fill: percentages
    // of two decimals summing to 100 (or zeros); in chart mode 5 all zero,
    // the S amount too.
    struct AfaProzente {
        Money i, v, z, w;
        bool kst5Leeren = false;
    };
    // The whole fill of a statistics row by the booking's kind (the row pass
    // without its database side). A depreciation row's new percentages come
    // back in `neueProzente`.
    void ZeileFuellen(const SplitBuchung& b, int bereichsModus, StatistikZeile& z,
                      std::optional<AfaProzente>& neueProzente);

private:
    void teileSetzen(StatistikZeile& z, Familie f, bool mitS);
    void ustFamilie(const SplitBuchung& b, StatistikZeile& z, Money wert, Money eigenerWert, Familie f,
                    Familie ber, Familie nber, bool nachBereichsregel);
};
