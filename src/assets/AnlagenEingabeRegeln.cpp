/*
 * Turns a date typed into an asset field into one the field may hold, collecting a message for
 * each correction, and computes two texts from amounts and shares. The date functions are pure:
 * they take the period's bounds as arguments, test the range first and the first-of-month rule
 * second, and run the second test on the date the first may have replaced. The caller shows the
 * messages and writes the date back. An empty optional tells the caller that there is no text to
 * put in the field.
 */
#include "assets/AnlagenEingabeRegeln.h"

#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataVar.h"

namespace anlagen_regeln {

namespace {

const QString kNurImJahrEnde = QStringLiteral(
    "Sie können nur ein Datum eingeben, das im aktuellen Buchungsjahr liegt. Das Datum wird automatisch auf das "
    "Periodenende gesetzt.");
const QString kNurImJahrBeginn = QStringLiteral(
    "Sie können nur ein Datum eingeben, das im aktuellen Buchungsjahr liegt. Das Datum wird automatisch auf den "
    "Beginn des Buchungsjahres korrigiert.");

// Within the period, else its first day; then a first of a month, else the
// first of that month (the period's last day too when it counts).
Datumskorrektur monatsanfangImJahr(const QDate& d, const QDate& beginn, const QDate& ende, const QString& monatsMeldung,
                                   bool periodenendeErlaubt)
{
    // Starts from the entered date without messages, so a valid entry passes through unchanged. In
    // a period 01.01.2024 to 31.12.2024, 17.05.2024 becomes 01.05.2024 with one message, and
    // 31.12.2024 stays only if periodenendeErlaubt is set, else it becomes 01.12.2024.
    Datumskorrektur k{d, {}};
    if (k.datum < beginn || k.datum > ende) {
        k.meldungen.push_back(kNurImJahrBeginn);
        k.datum = beginn;
    }
    // Tests the possibly replaced date: where the period begins on a first, a range correction
    // already satisfies this rule and no second message follows.
    if (!istMonatsanfang(k.datum) && !(periodenendeErlaubt && k.datum == ende)) {
        k.meldungen.push_back(monatsMeldung);
        k.datum = ersterDesMonats(k.datum);
    }
    return k;
}

} // namespace

QDate ersterDesMonats(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

bool istMonatsanfang(const QDate& d)
{
    return d.day() == 1;
}

Datumskorrektur sonderAfaDatum(const QDate& d, const QDate& beginn, const QDate& ende)
{
    // Both corrections lead to the period's last day, which the second test accepts, so at most
    // one message arises. In the calendar year 2024, 01.05.2024 stays, while 17.05.2024 and
    // 03.02.2025 both become 31.12.2024.
    Datumskorrektur k{d, {}};
    if (k.datum < beginn || k.datum > ende) {
        k.meldungen.push_back(kNurImJahrEnde);
        k.datum = ende;
    }
    if (!istMonatsanfang(k.datum) && k.datum != ende) {
        k.meldungen.push_back(QStringLiteral("Als Sonderabschreibungsdatum ist nur zum Jahresende oder zum "
                                             "Monatsanfang zulässig. Das Datum wird auf das Periodenende gesetzt."));
        k.datum = ende;
    }
    return k;
}

Datumskorrektur manuelleAfaDatum(const QDate& d, const QDate& beginn, const QDate& ende)
{
    return monatsanfangImJahr(d, beginn, ende,
                              QStringLiteral("Als manuelles Abschreibungsdatum ist nur der Monatsanfang zulässig. Das "
                                             "Datum wird auf den ersten des eingegebenen Monats zurückgesetzt."),
                              false);
}

Datumskorrektur abgangsDatum(const QDate& d, const QDate& beginn, const QDate& ende)
{
    return monatsanfangImJahr(d, beginn, ende,
                              QStringLiteral("Als Abgangsdatum ist nur der Monatsanfang zulässig. Das Datum wird auf "
                                             "den ersten des eingegebenen Monats zurückgesetzt."),
                              false);
}

Datumskorrektur umbuchungsDatum(const QDate& d, const QDate& beginn, const QDate& ende)
{
    return monatsanfangImJahr(d, beginn, ende,
                              QStringLiteral("Als Umbuchungsdatum ist nur der Monatsanfang oder das Periodenende "
                                             "(letztes Datum im Buchungsjahr) zulässig. Das Datum wird auf den ersten "
                                             "des eingegebenen Monats zurückgesetzt."),
                              true);
}

Datumskorrektur afaBeginn(const QDate& d, bool klasseAbJahresbeginn, const QDate& beginn, Dialog dialog)
{
    // There is no range test here, since an asset may have started depreciating in an earlier
    // year; only the day and month of beginn are used.
    const bool anlegen = dialog == Dialog::Anlegen;
    Datumskorrektur k{d, {}};
    if (klasseAbJahresbeginn) {
        // With beginn 01.07.2024 an entered 15.03.2022 gives 01.07.2022. The validity test below
        // covers a day the entered year lacks, such as 29 February; the entry then goes on to the
        // first-of-month rule alone.
        const QDate soll(d.year(), beginn.month(), beginn.day());
        if (soll.isValid() && k.datum != soll) {
            k.meldungen.push_back(QStringLiteral("In der ausgewählten Anlageklasse muss der Abschreibungsbeginn "
                                                 "identisch mit dem Beginn der Buchungsperiode des ausgewählten "
                                                 "Jahres sein.\r\rDas Datum wird automatisch korrigiert")
                                  + (anlegen ? QString() : QStringLiteral(".")));
            k.datum = soll;
        }
    }
    if (!istMonatsanfang(k.datum)) {
        k.meldungen.push_back(anlegen ? QStringLiteral("Als Abschreibungsbeginn ist nur der Monatsanfang zulässig. Der "
                                                       "Abschreibungsbeginn wird auf den ersten des eingegebenen Monats "
                                                       "zurückgesetzt.")
                                      : QStringLiteral("Als Abschreibungsbeginn ist nur der Monatsanfang zulässig. Der "
                                                       "Abschreibungsbeginn wird auf den ersten des eingegebenen Monats "
                                                       "zurückgesetzt."));
        k.datum = ersterDesMonats(k.datum);
    }
    return k;
}

std::optional<QString> wertPerBeginnVorschlag(Money anschaffungswert, int jahre, const QDate& afaBeginn,
                                              const QDate& beginnWJ, bool degressiv)
{
    // Comes before the declining-balance test, so such an asset still gets its full value when
    // depreciation starts later. It also keeps 0 years away from the division below.
    if (afaBeginn > beginnWJ || jahre == 0)
        return entrymath::amountText(anschaffungswert);
    if (degressiv)
        return std::nullopt;
    // Whole months by year and month; the day does not count.
    const int monate = MonateZwischen(afaBeginn, beginnWJ);
    // Multiplies before dividing so that rounding happens once. 1200,00 over 5 years from January
    // 2022 to January 2024 is 1200 * 24 / 60 = 480,00, leaving 720,00. The cast keeps years times
    // 12 out of int range limits.
    const Money afa = anschaffungswert.times(monate).dividedBy(qint64(jahre) * 12, Rounding::HalfAwayFromZero);
    // An asset past its useful life would otherwise go below zero: 72 months of a 5-year life give
    // 72/60 of the value.
    if (afa > anschaffungswert)
        return QStringLiteral("0,00");
    return entrymath::amountText(anschaffungswert - afa);
}

std::optional<QString> verteilungsText(int bereiche, const QString& i, const QString& v, const QString& z,
                                       const QString& w)
{
    const auto zahl = [](const QString& t) { return entrymath::readDecimal(t); };
    // Counts down from 100 percent: shares of 40, 10, 20 and 25 leave 5. Shares above 100 in total
    // make the rest negative; it is not cut off at zero.
    Money rest = Money::fromUnits(100);
    const auto ai = zahl(i);
    const auto aw = zahl(w);
    if (!ai || !aw)
        return std::nullopt;
    rest = rest - *ai - *aw;
    // In mode 2 the V and Z texts are not even read, so unreadable content there does not suppress
    // the result.
    if (bereiche != 2) {
        const auto av = zahl(v);
        const auto az = zahl(z);
        if (!av || !az)
            return std::nullopt;
        rest = rest - *av - *az;
    }
    return QStringLiteral("noch zu verteilen: ") + entrymath::shortText(DezimalRunden(rest, 2)) + QStringLiteral("% ");
}

} // namespace anlagen_regeln
