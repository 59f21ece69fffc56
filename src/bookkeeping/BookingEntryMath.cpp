/*
 * Reads German number texts and computes VAT amounts and rates, the key exchange for 2020 and the
 * split of amounts over areas from them, keeping no state between calls. numberSyntax is the gate
 * for both readers: readNumber gives extended precision for products and quotients, readDecimal
 * exact Money for sums and comparisons with 100. Derived values go back to text through decimal15
 * and amountText, so that comparing two such texts compares cents. areaAmounts fills the parts and
 * hands on to areaVat; both let a korrektur function settle the cents once the shares make 100.
 */
#include "bookkeeping/BookingEntryMath.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/text/Formats.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace entrymath {

namespace {

// The text of a field as sign, digits and decimals; empty when it is no number.
QByteArray numberSyntax(const QString& text)
{
    // More digits before the comma than an amount keeps is no number here.
    if (beyondStorableAmount(text))
        return {};
    const QString t = text.trimmed();
    QByteArray out;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        out += char(t[i++].unicode());
    int digits = 0;
    bool comma = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            out += char(c);
            ++digits;
        } else if (c == u',' && !comma) {
            // The comma becomes a point for the parser; a second comma falls into the branch below
            // and makes the whole text no number.
            out += '.';
            comma = true;
        } else {
            return {};
        }
    }
    // "5," passes as "5." and ",5" as ".5", while "+", "," and a blank text hold no digit and are
    // refused.
    return digits > 0 ? out : QByteArray();
}

// Must not return: number and decimal dereference their optional right after the call without
// another test.
[[noreturn]] void keineZahl(const QString& text)
{
    throw AppError(QStringLiteral("\"%1\" ist keine gültige Zahl. Bitte korrigieren Sie Ihre Eingabe.").arg(text));
}

// The derived amount of a share: total * share / 100.
QString anteilText(long double gesamt, const QString& anteil)
{
    return amountText(gesamt * number(anteil) / 100.0L);
}

// Only an empty text counts as unfilled. A field holding just blanks is filled, and reading it
// then raises the error of keineZahl.
bool gefuellt(const QString& s)
{
    return !s.isEmpty();
}

// The larger of two parts (by amount, the first on a tie) takes the
// difference to the total, so that both add up to it.
void korrekturZwei(const QString& gesamt, QString& erster, QString& zweiter)
{
    const Money g = decimal(gesamt);
    const Money a = decimal(erster);
    const Money b = decimal(zweiter);
    const auto betragVon = [](Money m) { return m.isNegative() ? -m : m; };
    // 0,05 split 50/50 gives 0,02 twice, as both halves round to the even cent. On this tie the
    // first part becomes 0,05 - 0,02 = 0,03. Sizes are compared without sign so that negative
    // bookings are corrected in the same way.
    if (betragVon(a) >= betragVon(b))
        erster = amountText(g - b);
    else
        zweiter = amountText(g - a);
}

// Four parts: the largest by amount, searched I, V, W, Z with only a
// strictly larger one replacing, and of I, V, W the first of that size takes
// the difference; Z when none of them has it.
void korrekturVier(const QString& gesamt, std::array<QString, 4>& teile)
{
    const Money g = decimal(gesamt);
    std::array<Money, 4> t;
    for (int i = 0; i < 4; ++i)
        t[i] = decimal(teile[i]);
    const auto betragVon = [](Money m) { return m.isNegative() ? -m : m; };
    const int reihenfolge[] = {AreaI, AreaV, AreaW, AreaZ};
    Money groesster = betragVon(t[AreaI]);
    for (const int a : reihenfolge)
        if (betragVon(t[a]) > groesster)
            groesster = betragVon(t[a]);
    int empfaenger = AreaZ;
    for (const int a : {AreaI, AreaV, AreaW})
        if (betragVon(t[a]) == groesster) {
            empfaenger = a;
            break;
        }
    Money rest = g;
    for (const int a : reihenfolge)
        if (a != empfaenger)
            rest -= t[a];
    // The receiver's own rounded text is dropped and replaced by the total less the other three,
    // which makes the sum exact.
    teile[empfaenger] = amountText(rest);
}

QString restText(Money rest)
{
    // Shares of 60 and 30 give "noch zu verteilen: 10% "; shares above 100 in total give a
    // negative figure.
    return QStringLiteral("noch zu verteilen: ") + shortText(DezimalRunden(rest, 2)) + QStringLiteral("% ");
}

const Money kHundert = Money::fromUnits(100);

} // namespace

// ---------------------------------------------------------------- numbers

std::optional<long double> readNumber(const QString& text)
{
    const QByteArray s = numberSyntax(text);
    if (s.isEmpty())
        return std::nullopt;
    return std::strtold(s.constData(), nullptr);
}

long double number(const QString& text)
{
    const auto n = readNumber(text);
    if (!n)
        keineZahl(text);
    return *n;
}

std::optional<Money> readDecimal(const QString& text)
{
    // The syntax test comes first so that this reader refuses the same forms as readNumber; the
    // parser then works on the original text.
    if (numberSyntax(text).isEmpty())
        return std::nullopt;
    return Money::tryParse(text, u',', QChar(), Rounding::HalfAwayFromZero);
}

Money decimal(const QString& text)
{
    const auto m = readDecimal(text);
    if (!m)
        keineZahl(text);
    return *m;
}

QString decimal15(long double v)
{
    // Has to precede the formatting: "inf" and "nan" contain no 'e', and the strchr below would
    // find nothing to step over.
    if (!std::isfinite(v))
        throw AppError(QStringLiteral("Der Betrag ist zu groß, bitte korrigieren Sie Ihre Eingabe."));
    if (v == 0)
        return QStringLiteral("0");
    // The exponent of the first significant digit after rounding to 15.
    char puffer[64];
    // One digit before the point and 14 after it are 15 significant digits. 1234.5 prints with
    // exponent 3, which leaves 14 - 3 = 11 decimals. The exponent is taken from the rounded text
    // because rounding can carry into a new digit, as 9.9999999999999999 becomes 1.0e+01.
    std::snprintf(puffer, sizeof puffer, "%.14Le", v);
    const int exponent = std::atoi(std::strchr(puffer, 'e') + 1);
    const int stellen = std::max(0, 14 - exponent);
    std::snprintf(puffer, sizeof puffer, "%.*Lf", std::min(stellen, 40), v);
    QString s = QString::fromLatin1(puffer);
    // Zeros are cut only behind a point, otherwise "100" would shrink to "1".
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // A tiny negative value has no digit within the 40 decimals and ends up as "-0" after the
    // cutting.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString amountText(long double v)
{
    // The detour over 15 digits removes binary noise before the halves are judged: a product
    // stored slightly beside 2.675 reads as exactly 2.675 and becomes 2.68, and 0.025 becomes
    // 0.02.
    const auto m = Money::tryParseRounded(decimal15(v), u'.', QChar(), 2, Rounding::HalfToEven);
    if (!m)
        throw AppError(QStringLiteral("Der Betrag ist zu groß, bitte korrigieren Sie Ihre Eingabe."));
    return amountText(*m);
}

QString amountText(Money v)
{
    // Rounding precedes the sign test, so -0,004 is shown as "+0,00".
    const Money c = v.rounded(2, Rounding::HalfToEven);
    const Money betrag = c.isNegative() ? -c : c;
    QString s = betrag.toSql();
    const qsizetype punkt = s.indexOf(u'.');
    // Pads to two decimals: "19" becomes "19.00", and "19.5", with two characters from the point
    // on, becomes "19.50".
    if (punkt < 0)
        s += QStringLiteral(".00");
    else if (s.size() - punkt == 2)
        s += u'0';
    s.replace(u'.', u',');
    return (c.isNegative() ? u'-' : u'+') + s;
}

QString shortText(Money v)
{
    return v.toSql().replace(u'.', u',');
}

// ---------------------------------------------------------------- VAT

std::optional<QString> vatAmountText(long double amount, long double rate, int bruttoNetto)
{
    if (rate == 100)
        return amountText(amount);
    if (bruttoNetto == 1) {
        if (rate + 100 == 0)
            return std::nullopt;
        // Gross 119 at rate 19: 119 / 119 * 19 = 19, shown as "+19,00". The net branch below
        // reaches the same VAT from 100 * 19 / 100.
        return amountText(amount / (rate + 100) * rate);
    }
    return amountText(amount * rate / 100);
}

std::optional<QString> vatRateText(const QString& amountText_, const QString& vatText, int bruttoNetto)
{
    // Compares texts, not values, and does so before anything is parsed. "19,00" and "+19,00"
    // differ here and go on to the division. The fixed result carries no sign, unlike the computed
    // rates.
    if (vatText == amountText_)
        return QStringLiteral("100,00");
    const long double betrag = number(amountText_);
    const long double ust = number(vatText);
    const long double teiler = bruttoNetto == 1 ? betrag - ust : betrag;
    if (teiler == 0)
        return std::nullopt;
    return amountText(ust / teiler * 100);
}

// Computed values are compared as texts, so rateText and vatText have to be in the form of
// amountText: "+19,00" can match, "19" cannot.
bool vatFits(const QString& amountText_, const QString& rateText, const QString& vatText, int bruttoNetto)
{
    const long double betrag = number(amountText_);
    const long double satz = number(rateText);
    const long double ust = number(vatText);
    if (bruttoNetto == 1) {
        if (satz + 100 != 0 && amountText(betrag / (satz + 100) * satz) == vatText)
            return true;
        return betrag - ust != 0 && amountText(ust / (betrag - ust) * 100) == rateText;
    }
    if (bruttoNetto == 2) {
        if (amountText(satz * betrag / 100) == vatText)
            return true;
        // The way back accepts a rate that was itself rounded: net 3000 with VAT 500 gives 16,67,
        // though 16,67 percent of 3000 would be 500,10.
        return betrag != 0 && amountText(ust / betrag * 100) == rateText;
    }
    return false;
}

// ---------------------------------------------------------------- 2020

namespace {

// Columns as in Vat2020Row. Where a key is kept, as with 174, the old rate selects the row: 19
// turns into 16 and 7 into 5.
constexpr Vat2020Row kAnwenden0[] = {
    {52, 0, 110, 5},   {53, 0, 110, 16},  {58, 0, 112, 5},   {59, 0, 112, 16},  {113, 0, 115, 16},
    {114, 0, 115, 5},  {174, 19, 174, 16}, {174, 7, 174, 5}, {176, 19, 176, 16}, {176, 7, 176, 5},
};
constexpr Vat2020Row kAnwenden[] = {
    {52, 0, 54, 5},    {53, 0, 54, 16},   {58, 19, 58, 16},  {58, 7, 58, 5},    {113, 0, 115, 16},
    {114, 0, 115, 5},  {174, 19, 174, 16}, {174, 7, 174, 5}, {176, 19, 176, 16}, {176, 7, 176, 5},
};
// Each row going back needs its rate, since one key can stand for two: 110 with 5 returns to 52,
// with 16 to 53.
constexpr Vat2020Row kZuruecksetzen0[] = {
    {110, 5, 52, 7},   {110, 16, 53, 19}, {112, 5, 58, 7},   {112, 16, 59, 19}, {115, 16, 113, 19},
    {115, 5, 114, 7},  {174, 16, 174, 19}, {174, 5, 174, 7}, {176, 16, 176, 19}, {176, 5, 176, 7},
};
constexpr Vat2020Row kZuruecksetzen[] = {
    {54, 5, 52, 7},    {54, 16, 53, 19},  {58, 5, 58, 7},    {58, 16, 58, 19},  {115, 16, 113, 19},
    {115, 5, 114, 7},  {174, 16, 174, 19}, {174, 5, 174, 7}, {176, 16, 176, 19}, {176, 5, 176, 7},
};

} // namespace

std::span<const Vat2020Row> vat2020Table(Vat2020Direction direction, int chartMode)
{
    if (direction == Vat2020Direction::Apply)
        return chartMode == 0 ? std::span<const Vat2020Row>(kAnwenden0) : std::span<const Vat2020Row>(kAnwenden);
    return chartMode == 0 ? std::span<const Vat2020Row>(kZuruecksetzen0)
                          : std::span<const Vat2020Row>(kZuruecksetzen);
}

std::optional<int> wholeRate(const QString& rateText)
{
    // Decimals are cut, not rounded: "+19,50" gives 19. A text like ",5" has nothing before the
    // comma and gives no value.
    const qsizetype komma = rateText.indexOf(u',');
    const QString vorne = komma < 0 ? rateText : rateText.left(komma);
    bool ok = false;
    const int r = vorne.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return r;
}

void vat2020Exchange(KeyAndRate& kr, std::span<const Vat2020Row> table, std::optional<int> r)
{
    // The loop runs on after a hit. In the four tables no second row fits, because r stays the old
    // rate: 174 with 19 becomes 174 with 16, and the row for 7 still sees 19. A new row whose key
    // equals an earlier row's new key could exchange twice.
    for (const Vat2020Row& zeile : table) {
        if (kr.key != QString::number(zeile.key))
            continue;
        // A missing rate differs from every condition, so without r only rows with condition 0
        // apply.
        if (zeile.rateCondition != 0 && r != zeile.rateCondition)
            continue;
        kr.key = QString::number(zeile.newKey);
        kr.rate = QString::number(zeile.newRate);
    }
}

Vat2020Outcome vat2020Check(KeyAndRate& kr, const QDate& bookingDate, const QDate& periodBegin, int mode,
                            int chartMode)
{
    Vat2020Outcome ergebnis;
    if (!(periodBegin < QDate(2024, 1, 1)))
        return ergebnis;
    ergebnis.ran = true;
    const std::optional<int> r = wholeRate(kr.rate);
    const auto merkmal = [](const QString& key, std::optional<int> satz) {
        return key + (satz ? QString::number(*satz) : QString());
    };
    // Key and whole rate joined as one text: 53 with "+19,00" is "5319", and after the exchange in
    // mode 2 "5416", which sets highlight.
    const QString vorher = merkmal(kr.key, r);
    if (bookingDate >= QDate(2020, 7, 1) && bookingDate <= QDate(2020, 12, 31))
        vat2020Exchange(kr, vat2020Table(Vat2020Direction::Apply, chartMode), r);
    if (mode == 2 && bookingDate > QDate(2020, 12, 31))
        vat2020Exchange(kr, vat2020Table(Vat2020Direction::Reset, chartMode), r);
    ergebnis.highlight = merkmal(kr.key, wholeRate(kr.rate)) != vorher;
    return ergebnis;
}

// ---------------------------------------------------------------- areas

void areaVat(AreaTexts& a, const QString& vatAmount, const QString& key, int chartMode)
{
    // Leaves before the clearing below, so for key 880 the VAT texts already there stay.
    if (key == QLatin1String("880"))
        return;
    for (QString& t : a.vat)
        t.clear();
    if (chartMode == 2) {
        for (const int b : {AreaI, AreaW})
            if (gefuellt(a.share[b]) && gefuellt(vatAmount))
                a.vat[b] = anteilText(number(vatAmount), a.share[b]);
        if (gefuellt(a.vat[AreaI]) && gefuellt(a.vat[AreaW]) && gefuellt(a.share[AreaI]) && gefuellt(a.share[AreaW])
            && decimal(a.share[AreaI]) + decimal(a.share[AreaW]) == kHundert)
            korrekturZwei(vatAmount, a.vat[AreaI], a.vat[AreaW]);
    } else if (chartMode == 4) {
        for (const int b : {AreaI, AreaW, AreaZ, AreaV})
            if (gefuellt(a.share[b]) && gefuellt(vatAmount))
                a.vat[b] = anteilText(number(vatAmount), a.share[b]);
        // The VAT texts were cleared above and are filled only where a share is, so four filled
        // texts prove four filled shares. Without this, sharesMakeHundred and korrekturVier would
        // raise on an empty one.
        bool alle = true;
        for (const QString& t : a.vat)
            alle = alle && gefuellt(t);
        if (alle && sharesMakeHundred(4, a.share))
            korrekturVier(vatAmount, a.vat);
    }
}

void areaAmounts(AreaTexts& a, const QString& amount, const QString& vatAmount, const QString& key, int chartMode,
                 bool vatOn)
{
    if (amount.isEmpty() || (chartMode != 2 && chartMode != 4))
        return;
    const long double betrag = number(amount);
    if (chartMode == 2) {
        for (const int b : {AreaI, AreaW})
            if (gefuellt(a.share[b]))
                a.part[b] = anteilText(betrag, a.share[b]);
        if (!gefuellt(a.share[AreaI]) || !gefuellt(a.share[AreaW])) {
            a.remainderVisible = false;
        } else {
            const Money summe = decimal(a.share[AreaI]) + decimal(a.share[AreaW]);
            // Off 100 the parts stay as rounded, since forcing them to the total would hide the
            // missing share.
            if (summe == kHundert)
                korrekturZwei(amount, a.part[AreaI], a.part[AreaW]);
            a.remainderVisible = true;
            a.remainder = restText(kHundert - summe);
        }
    } else {
        bool alle = true;
        for (const int b : {AreaI, AreaW, AreaZ, AreaV}) {
            if (gefuellt(a.share[b]))
                a.part[b] = anteilText(betrag, a.share[b]);
            else
                alle = false;
        }
        if (!alle) {
            a.remainderVisible = false;
            // Leaves before the VAT step too; in chart mode 2 an empty share does not stop
            // areaVat.
            return;
        }
        Money summe;
        for (const QString& s : a.share)
            summe += decimal(s);
        // The exact sum counts here, while areaVat asks sharesMakeHundred, which in mode 4 also
        // accepts 100,004.
        if (summe == kHundert)
            korrekturVier(amount, a.part);
        a.remainderVisible = true;
        a.remainder = restText(kHundert - summe);
    }
    if (vatOn)
        areaVat(a, vatAmount, key, chartMode);
}

// ---------------------------------------------------------------- rules

bool sharesSuitKey880(int chartMode, const std::array<QString, 4>& shares)
{
    static constexpr int zwei[] = {AreaI, AreaW};
    static constexpr int vier[] = {AreaI, AreaV, AreaW, AreaZ};
    std::span<const int> bereiche;
    if (chartMode == 2)
        bereiche = zwei;
    else if (chartMode == 4)
        bereiche = vier;
    else
        return true;
    // A pass of its own before any share is read, so that an empty field yields false instead of
    // the error of decimal.
    for (const int b : bereiche)
        if (shares[b].isEmpty())
            return false;
    for (const int b : bereiche) {
        const Money m = decimal(shares[b]);
        // Each share is judged alone; 0 everywhere passes, as the sum is not tested here.
        if (!m.isZero() && m != kHundert)
            return false;
    }
    return true;
}

QStringList wRangeMessages(int chartMode, const QString& contraAccount, const QString& wShare)
{
    struct Regel {
        const char* unter;
        const char* ueber;
        bool ganz; // W must be 100 (else 0)
        const char* meldung;
    };
    static const Regel vier[] = {
        {"199", "500", false, "Zuteilung auf W Bereich nicht zulässig."},
        {"499", "600", true, "Zuteilung muss 100% wirtschaftlich sein."},
    };
    static const Regel zwei[] = {
        {"199", "300", false, "Zuteilung auf W Bereich nicht zulässig"},
        {"299", "600", true, "Zuteilung muss 100% wirtschaftlich sein."},
    };
    QStringList meldungen;
    std::span<const Regel> regeln;
    if (chartMode == 4)
        regeln = vier;
    else if (chartMode == 2)
        regeln = zwei;
    if (wShare.isEmpty())
        return meldungen;
    // "4995" falls into both ranges of chart mode 4; with a W share of 50 both messages are
    // returned.
    for (const Regel& r : regeln) {
        // Ordinal comparison of the texts: "4995" lies between "499" and "500".
        if (!(QString::fromLatin1(r.unter) < contraAccount && contraAccount < QString::fromLatin1(r.ueber)))
            continue;
        const Money w = decimal(wShare);
        if (w != (r.ganz ? kHundert : Money()))
            meldungen << QString::fromUtf8(r.meldung);
    }
    return meldungen;
}

bool sharesMakeHundred(int chartMode, const std::array<QString, 4>& shares)
{
    if (chartMode == 2)
        return decimal(shares[AreaI]) + decimal(shares[AreaW]) == kHundert;
    // Any mode but 2 adds all four shares, and an empty one raises an error.
    Money summe;
    for (const QString& s : shares)
        summe += decimal(s);
    // The sum times 100 as a whole number, halves to even.
    return summe.times(100).rounded(0, Rounding::HalfToEven) == Money::fromUnits(10000);
}

} // namespace entrymath
