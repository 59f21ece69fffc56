// The plausibility check of the books: VAT amounts against rates and keys,
// area shares the chart forbids or that do not add up, VAT ticks that may be
// missing, and the reconciliation of results, VAT totals and asset values.
// Nothing is written.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/text/Formats.h"
#include "platform/ui/MessageService.h"

#include <QStringList>

namespace buch_pruefung_detail {

// The VAT rows of the period; the columns are read by position below.
const QString kUStZeilen = QStringLiteral(
    "select buchungen.belegnummer, buchungen.datum, buchungen.betrag_eingabe, buchungen.mwst_prozent, "
    "buchungen.mwst_betrag, buchungen.mwstschluessel_id, mwstschluessel.schluessel, mwstschluessel.ust_proz, "
    "mwstschluessel.brutto_netto, buchungen.ust_steuer_wert, buchungen.vst_steuer_wert, buchungen.multiplikator_ust, "
    "buchungen.gegenkto_ktoplan_id, buchungen.prozent_i, buchungen.prozent_v, buchungen.prozent_z, "
    "buchungen.prozent_w, buchungen.mwst_beruecks_z, buchungen.mwst_beruecks_w, buchungen.erstell_zeit "
    "from buchungen inner join mwstschluessel on buchungen.mwstschluessel_id = mwstschluessel.id "
    "where buchungen.vereinsstamm_id = ? and (buchungen.art = 'Anlagenkauf' or buchungen.art = 'Sachkontenbuchung') "
    "and buchungen.geloescht = 2");

// The enumerators are the zero-based column positions in kUStZeilen, from Beleg = 0 to ErstellZeit
// = 19. A column inserted into or moved in that select has to move here too, or the tests silently
// read the wrong field.
enum Spalte {
    Beleg, Datum, Betrag, MwstProzent, MwstBetrag, SchluesselId, Schluessel, UstProz, BruttoNetto, UstWert, VstWert,
    Multiplikator, Gegenkonto, ProzI, ProzV, ProzZ, ProzW, HakenZ, HakenW, ErstellZeit
};

// Money holds four decimals, so raw 600 is 0.06. This allowance is for the reconciliation sums
// alone; the VAT of a single booking is compared exactly.
const Money kToleranz = Money::fromRaw(600); // 0.06

// A number without sign, grouping or trailing zeros, with the decimal comma.
QString allgemein(Money m)
{
    // toSql writes the decimal point, which is swapped for the separator of the process format so
    // that the report reads like the rest of the program.
    QString s = m.toSql();
    s.replace(u'.', processFormat().decimalSeparator);
    return s;
}

// A field as its plain text: numbers in the general format.
QString klartext(Dataset& q, int spalte)
{
    const Field f = q.field(spalte);
    if (f.isNull())
        return QString();
    const QVariant v = f.value();
    // Only values held as a double take the way through Money; dates, integers and text appear as
    // the field itself renders them. A null has already become an empty text, so the
    // comma-separated report lines keep their positions.
    if (v.typeId() == QMetaType::Double)
        return allgemein(f.toMoney());
    return f.toString();
}

// Positive amounts carry an explicit plus, so that the direction of a balance or deviation is
// visible in the report.
QString betrag(Money m)
{
    return formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), m);
}

// Compares the absolute value and is strict: a deviation of 0.06 or -0.06 still passes, 0.07 or
// -0.07 does not.
bool ueberToleranz(Money m)
{
    return (m.isNegative() ? -m : m) > kToleranz;
}

// The two settings from vereinsstamm that decide whether a missing VAT tick matters. They start as
// false, so without a matching vereinsstamm row both tick tests stay off.
struct Kopf {
    bool pflichtW = false;
    bool pflichtZ = false;
};

// Reads through the shared dataset Qu_Help_kurzoeffnen, the same one zeilenOeffnen uses for the
// booking rows. It therefore has to run before the row loop, never inside it.
Kopf kopfLesen(TForm_DataCon& dc)
{
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    Kopf k;
    if (!q.eof()) {
        k.pflichtW = q.fieldByName(QStringLiteral("vorschl_pflicht_w")).toInt() == 1;
        k.pflichtZ = q.fieldByName(QStringLiteral("vorschl_pflicht_z")).toInt() == 1;
    }
    q.close();
    return k;
}

// The account number in the three-digit charts: the last three digits of
// the contra-account id; -1 when the row has none.
int kontoEndung(Dataset& q)
{
    // An id ending in 0245 gives 245. An ending that is not a number gives 0 through toInt, and a
    // missing account gives -1; both lie below 200 and so stay out of the account-based tests.
    const QString id = q.field(Gegenkonto).toString();
    if (id.isEmpty())
        return -1;
    return id.right(3).toInt();
}

QString dreiWerte(Dataset& q)
{
    return klartext(q, Beleg) + QStringLiteral(", ") + klartext(q, Datum) + QStringLiteral(", ") +
           klartext(q, Betrag);
}

// The rate printed here is ust_proz from the VAT key, not the booking's own mwst_prozent with
// which betragPruefen calculates. The two can differ in a reported line.
QString siebenWerte(Dataset& q)
{
    return dreiWerte(q) + QStringLiteral(", ") + klartext(q, UstProz) + QStringLiteral(", ") +
           klartext(q, MwstBetrag) + QStringLiteral(", ") + klartext(q, SchluesselId) + QStringLiteral(", ") +
           klartext(q, Schluessel);
}

// The two VAT-tick tests of one row; appends their lines.
bool hakenPruefen(Dataset& q, const Kopf& k, int modus, QStringList* zeilen)
{
    // The W and Z tests are independent, so one booking can add two lines. With zeilen null the
    // result is the same and only the texts are left out.
    bool gefunden = false;
    if (k.pflichtW && q.field(ProzW).toMoney() > Money() && q.field(HakenW).toInt() == 0) {
        if (zeilen)
            *zeilen << QStringLiteral("Wirtschaftliche UST hat keinen Haken ") + dreiWerte(q);
        gefunden = true;
    }
    // The Z tick is tested in chart mode 4 alone; in mode 2 a booking can be reported here only
    // for W.
    if (modus == 4 && k.pflichtZ && q.field(ProzZ).toMoney() > Money() && q.field(HakenZ).toInt() == 0) {
        if (zeilen)
            *zeilen << QStringLiteral("Zweckbetriebs UST hat keinen Haken ") + dreiWerte(q);
        gefunden = true;
    }
    return gefunden;
}

// The VAT amount against rate and key; appends the lines of the row (only
// the texts of a report cost time: without one no line is made).
bool betragPruefen(Dataset& q, QStringList* zeilen)
{
    // Runs three independent tests, so a single booking can produce up to three lines. The local
    // helper zeile records the finding even when there is no list to write to.
    const Money mwst = q.field(MwstBetrag).toMoney();
    const Money proz = q.field(MwstProzent).toMoney();
    bool gefunden = false;
    auto zeile = [&](const QString& text) {
        if (zeilen)
            *zeilen << text + siebenWerte(q);
        gefunden = true;
    };
    // The VAT amount has to equal one of the two tax values exactly, without tolerance. Matching
    // either is enough, so a row is reported only if it differs from both.
    if (mwst != q.field(UstWert).toMoney() && mwst != q.field(VstWert).toMoney())
        zeile(QStringLiteral("MWST - VST oder UST falsch "));
    // The date is text that starts with the four-digit year, so comparing strings orders the years
    // correctly. Negative rates in bookings before 2020 are not reported.
    if (q.field(Datum).toString().left(4) >= QLatin1String("2020") && !q.field(MwstProzent).isNull() &&
        proz.isNegative())
        zeile(QStringLiteral("Proz - Prozentzahl negativ"));
    // The key's brutto_netto decides whether the entered amount is taken as including VAT (1) or
    // excluding it (2). With other values MwstBetragPasst accepts the row.
    if (!MwstBetragPasst(q.field(Betrag).toMoney(), proz, mwst, q.field(BruttoNetto).toInt()))
        zeile(QStringLiteral("Proz - Berag falsch "));
    return gefunden;
}

// Opens the rows for one forward pass on the shared dataset. The unidirectional mode is set before
// open, and each call needs a matching zeilenSchliessen before the dataset serves another query.
void zeilenOeffnen(TForm_DataCon& dc)
{
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    q.close();
    q.setSql(kUStZeilen);
    q.setParams({AktVereinsstammID});
    q.setUnidirectional(true);
    q.open();
}

// Besides closing, this undoes the forward-only mode and the bound parameters, since the same
// dataset is reopened for other statements, among them the asset additions later in pruefen.
void zeilenSchliessen(TForm_DataCon& dc)
{
    dc.Qu_Help_kurzoeffnen.close();
    dc.Qu_Help_kurzoeffnen.setUnidirectional(false);
    dc.Qu_Help_kurzoeffnen.setParams({});
}

// Sums of one statement; an empty sum stays null.
QVariantList summen(Database& db, const QString& sql)
{
    // An aggregate without grouping returns one row even when no booking matches. Its columns are
    // then null, which callers use to tell "nothing booked" from a sum of zero.
    return db.firstRow(sql, {AktVereinsstammID});
}

// Null counts as zero. The database sum arrives as a double, and rounding it to Money's four
// decimals removes binary noise: 0.30000000000000004 becomes 0.3000, so later subtractions are
// exact.
Money alsBetrag(const QVariant& v)
{
    if (v.isNull())
        return Money();
    return Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
}

// Openings of a year that no longer equal the closing balances of the year
// they were taken over from; true when there are any.
bool uebernahmePruefen(const std::optional<Saldenuebernahme>& u, QStringList* zeilen)
{
    // True guarantees that the optional holds a value, which lets pruefen dereference it
    // afterwards without a test of its own.
    if (!u || u->abweichungen.isEmpty())
        return false;
    if (zeilen)
        *zeilen << QString()
                << QStringLiteral("Eröffnungsbestände %1 weichen von den übernommenen Schlussbeständen %2 ab "
                                  "(im Buchungsjahr %1 unter \"Buchungsjahre verwalten\" \"%3\" ausführen):")
                       .arg(u->folgejahr, u->vorjahr, UebernahmeKnopfText)
                << u->zeilen();
    return true;
}

} // namespace buch_pruefung_detail

// Accepts the VAT if either direction fits: computed forward from amount and rate, or the rate
// computed back from the VAT. The second helps with large amounts whose rate was rounded to cents.
// Gross 100000.00 with VAT 15000.00 gives a rate of 17.65; forward that yields 15002.12, but 15000
// * 100 / 85000 rounds to 17.65 again and matches.
bool MwstBetragPasst(Money betragEingabe, Money mwstProzent, Money mwstBetrag, int bruttoNetto)
{
    const Money hundert = Money::fromUnits(100);
    // Both the VAT and the rate computed back go to cents in one step from
    // the exact quotient: held at four decimals first, -7.86504 would become
    // the half -7.8650 and go to -7.86, where the booking screen stores -7.87.
    auto zweiStellen = [](Money a, Money b, Money c) { return Money::mulDiv(a, b, c, 2, Rounding::HalfToEven); };
    // A rate that cannot be computed back (division by zero) is no match.
    auto satzPasst = [&](Money nenner) {
        // The denominator is the net amount. The computed rate has two decimals, so a stored rate
        // with more decimals can match only through the forward calculation.
        return !nenner.isZero() && zweiStellen(mwstBetrag, hundert, nenner) == mwstProzent;
    };
    if (bruttoNetto == 1) {
        // At 100 % the VAT is the whole amount. The gross formula below would give only half of it
        // for +100 (100 * 100 / 200 = 50) and divide by zero for -100, so both signs are settled
        // here first.
        if ((mwstProzent.isNegative() ? -mwstProzent : mwstProzent) == hundert)
            return mwstBetrag == betragEingabe;
        // VAT contained in a gross amount: 119.00 at 19 gives 119 * 19 / 119 = 19.00. The check
        // backwards uses the net amount, 119.00 - 19.00 = 100.00, as its base.
        return mwstBetrag == zweiStellen(betragEingabe, mwstProzent, hundert + mwstProzent) ||
               satzPasst(betragEingabe - mwstBetrag);
    }
    if (bruttoNetto == 2) {
        // No rate can be computed back from an amount of zero; whatever the rate, only a VAT of
        // zero fits.
        if (betragEingabe.isZero())
            return mwstBetrag.isZero();
        return mwstBetrag == zweiStellen(betragEingabe, mwstProzent, hundert) || satzPasst(betragEingabe);
    }
    // Keys that are neither gross nor net are not judged here and count as fitting.
    return true;
}

// Returns true when something deviates, not when the books are in order. Anzeigen adds the report
// message; the tests and the result are the same without it.
bool TForm_Buch_Berechnung::differenzen_pruefen(bool Anzeigen)
{
    return pruefen(Anzeigen, nullptr);
}

// Runs the check silently. The return value of pruefen can be dropped because befund keeps the
// findings, with the opening balance deviations apart from the rest.
Plausibilitaetsbefund TForm_Buch_Berechnung::Plausibilitaet_pruefen()
{
    Plausibilitaetsbefund befund;
    pruefen(false, &befund);
    return befund;
}

// First goes through the VAT rows once, then reconciles the period's sums, and finally compares
// opening balances with the years next to this one. A finding sets ergebnis to true and nothing
// resets it, so a later passing test cannot hide an earlier deviation.
bool TForm_Buch_Berechnung::pruefen(bool Anzeigen, Plausibilitaetsbefund* befund)
{
    namespace d = buch_pruefung_detail;
    TForm_DataCon& dc = *Form_DataCon;
    Database& db = dc.FDConnection;
    const d::Kopf kopf = d::kopfLesen(dc);
    const bool hakenPruefungAn = Form_Buch_Pruefungen->GetPruefungAn(0);
    const int modus = AnzahlVerBereiche;
    bool ergebnis = false;

    // The row loop fills three lists at once, because one booking can fail tests of different
    // topics; they are joined into separate sections afterwards. Without Anzeigen the pointers are
    // null, which saves building the texts while the findings still count.
    QStringList bericht, bereiche, haken;
    QStringList* berichtZeilen = Anzeigen ? &bericht : nullptr;
    QStringList* bereichsZeilen = Anzeigen ? &bereiche : nullptr;
    QStringList* hakenZeilen = Anzeigen ? &haken : nullptr;
    if (Anzeigen)
        bericht << QString() << QStringLiteral("Die Umsatzsteuer passt bei folgenden Buchungen nicht zum Prozentsatz")
                << QStringLiteral("(wenn im Folgenden keine Einträge, dann keine Fehler)");

    Money ustSumme;
    d::zeilenOeffnen(dc);
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    for (; !q.eof(); q.next()) {
        const Field mult = q.field(d::Multiplikator);
        // A missing multiplier means 1. The factor applies to ust_steuer_wert alone;
        // vst_steuer_wert is added as it stands.
        const qint64 faktor = mult.isNull() ? 1 : mult.toInt64();
        ustSumme += q.field(d::UstWert).toMoney().times(faktor) + q.field(d::VstWert).toMoney();
        // Key 880 is the one USTSonderVorauszahlung writes, with a vst_steuer_wert but no rate or
        // VAT amount that could be tested. The skip stands after the summing on purpose: the
        // prepayment has to count in ustSumme, or the VAT reconciliation would be off by it.
        if (q.field(d::Schluessel).toString() == QLatin1String("880"))
            continue;
        const int n = d::kontoEndung(q);
        // The account ranges below apply to the charts of modes 2 and 4 only. In other modes just
        // the VAT amount is tested.
        if (modus == 4 || modus == 2) {
            const Money w = q.field(d::ProzW).toMoney();
            // Accounts that may not carry a W share: 200 to 499 in mode 4, 200 to 299 in mode 2.
            // Account 350 with a W share is thus reported in mode 4 but not in mode 2.
            if (((modus == 4 && n >= 200 && n <= 499) || (modus == 2 && n >= 200 && n <= 299)) && !w.isZero()) {
                ergebnis = true;
                if (bereichsZeilen)
                    *bereichsZeilen << QStringLiteral("Zuteilung auf W Bereich nicht zulässig ") + d::dreiWerte(q);
            }
            const Money summe = q.field(d::ProzI).toMoney() + q.field(d::ProzV).toMoney() +
                                q.field(d::ProzZ).toMoney() + w;
            // Rounding to two decimals forgives shares stored with four: three times 33.3333 is
            // 99.9999 and passes as 100.00, while three times 33.33 is 99.99 and is reported.
            if (n >= 200 && summe.rounded(2, Rounding::HalfAwayFromZero) != Money::fromUnits(100)) {
                ergebnis = true;
                if (bereichsZeilen)
                    *bereichsZeilen << QStringLiteral("Zuteilung ist <> 100 % ") + d::dreiWerte(q);
            }
            // Only bookings of 2020 entered before the VAT-tick fields
            // were proposed can lack the tick.
            if (hakenPruefungAn && n >= 200 && q.field(d::Datum).toString().left(4) == QLatin1String("2020") &&
                q.field(d::ErstellZeit).toString().left(10) < QLatin1String("2020-10-01") &&
                !q.field(d::MwstBetrag).isNull() && !q.field(d::MwstBetrag).toMoney().isZero())
                ergebnis = d::hakenPruefen(q, kopf, modus, hakenZeilen) || ergebnis;
        }
        // The call stands left of the "or" so that it runs for every row that gets here. The other
        // way round, the first finding would short-circuit it and later bookings would be missing
        // from the report.
        ergebnis = d::betragPruefen(q, berichtZeilen) || ergebnis;
    }
    d::zeilenSchliessen(dc);

    auto zeile = [&](const QString& text) {
        if (Anzeigen)
            bericht << text;
    };
    if (Anzeigen) {
        if (!bereiche.isEmpty())
            bericht << QString()
                    << QStringLiteral("Buchungen mit nicht zulässiger Zuteilung im W Bereich oder nicht 100%")
                    << bereiche;
        if (!haken.isEmpty())
            bericht << QString()
                    << QStringLiteral("Buchungen bei denen der UST Haken eventuell fehlt (Meldung kann deaktiviert "
                                      "werden)")
                    << haken;
    }

    // The sums of the reconciliations: the asset balance (0, 1) and the
    // booked asset value (2) in one pass over the period's live bookings,
    // then the results of the result kinds.
    const QStringList spalten{QStringLiteral("buch_betr_ges"),
                              QStringLiteral("buch_betr_i"),
                              QStringLiteral("buch_betr_v"),
                              QStringLiteral("buch_betr_z"),
                              QStringLiteral("buch_betr_w"),
                              QStringLiteral("buch_betr_s"),
                              QStringLiteral("ust_steuer_wert_nber_gesamt"),
                              QStringLiteral("vst_steuer_wert_nber_gesamt"),
                              QStringLiteral("ust_steuer_wert_ber_gesamt"),
                              QStringLiteral("vst_steuer_wert_ber_gesamt"),
                              QStringLiteral("mwst_betrag"),
                              QStringLiteral("ust_steuer_wert"),
                              QStringLiteral("vst_steuer_wert")};
    // The opening kinds appear in both the first and the second sum, so their difference is the
    // movement of the period. The kind names are compared literally with the stored art, including
    // the spelling 'Analgenperiodeneroeffnung' that the generated bookings use; changing it in one
    // place would drop those rows from the sums.
    const QVariantList alle = d::summen(
        db, QStringLiteral("select sum(case when art in ('Analgenperiodeneroeffnung', 'Finanzkonteneröffnung') then "
                           "betrag_eingabe end), sum(case when art in ('Finanzkonteneröffnung', "
                           "'Finanzkontenumbuchung', 'Sachkontenbuchung', 'Anlagenkauf', 'Abschreibungen', "
                           "'Analgenperiodeneroeffnung', 'Anlagenzugang') then betrag_eingabe end), sum(case when art "
                           "in ('Abschreibungen', 'Analgenperiodeneroeffnung', 'Anlagenzugang') then betrag_eingabe "
                           "end) from buchungen where vereinsstamm_id = ? and geloescht = 2"));
    QStringList summenListe;
    // The order of spalten fixes the positions read from erg below: 0 to 5 are results, 6 to 9 VAT
    // by area, 10 the VAT amount. New columns belong at the end. The three VAT columns come from
    // the booking, the others from its statistics row.
    for (const QString& sp : spalten) {
        const bool ausBuchung = sp == QLatin1String("mwst_betrag") || sp == QLatin1String("ust_steuer_wert") ||
                                sp == QLatin1String("vst_steuer_wert");
        summenListe << QStringLiteral("sum(%1.%2)").arg(ausBuchung ? QStringLiteral("b") : QStringLiteral("s"), sp);
    }
    // The inner join drops bookings without a statistics row. Such a booking still moves the asset
    // balance, so it surfaces as a deviation between c and g below.
    const QVariantList erg = d::summen(
        db, QStringLiteral("select %1 from buchungen b inner join buchungen_statistik s on b.id = s.buchungen_id "
                           "where b.vereinsstamm_id = ? and b.geloescht = 2 and b.art in ('Sachkontenbuchung', "
                           "'Abschreibungen', 'AnlagenVorsteuerAufwand')")
                .arg(summenListe.join(QStringLiteral(", "))));

    // Asset balance: what the balances moved by; sums over no row count 0.
    const Money b = d::alsBetrag(alle.value(0));
    const Money e = d::alsBetrag(alle.value(1));
    // With 1000.00 at the beginning and 1250.00 at the end the period's result is 250.00, derived
    // from the balance side alone and independent of the statistics.
    const Money c = e - b;
    zeile(QString());
    zeile(QStringLiteral("Vermögenssaldo Periodenbeginn:                      ") + d::betrag(b));
    zeile(QStringLiteral("Vermögenssaldo Periodenende:                         ") + d::betrag(e));
    zeile(QStringLiteral("Ergebnis auf Basis der Vermögensveränderung:     ") + d::allgemein(c));

    // Null means there is no result to compare. The result and VAT reconciliations are then
    // skipped instead of being measured against zero.
    if (!erg.value(0).isNull()) {
        const Money g = d::alsBetrag(erg.value(0));
        const Money i = d::alsBetrag(erg.value(1)), v = d::alsBetrag(erg.value(2)), z = d::alsBetrag(erg.value(3)),
                    w = d::alsBetrag(erg.value(4)), s = d::alsBetrag(erg.value(5));
        zeile(QString());
        zeile(QStringLiteral("Ergebnis auf Basis der Ergebniskonten:     ") + d::betrag(g));
        zeile(QStringLiteral("Abweichung Ergebniskonten zu Verm.veränd.: ") + d::betrag(c - g));
        // The two ways to the result have to meet: 250.00 against 249.95 is within tolerance,
        // 250.00 against 249.90 is reported.
        if (d::ueberToleranz(c - g))
            ergebnis = true;
        zeile(QString());
        zeile(QStringLiteral("Ergebnis I:                                 ") + d::betrag(i));
        zeile(QStringLiteral("Ergebnis V:                                 ") + d::betrag(v));
        zeile(QStringLiteral("Ergebnis Z:                                 ") + d::betrag(z));
        zeile(QStringLiteral("Ergebnis W:                                 ") + d::betrag(w));
        // What remains of the total once the areas are taken off; it should be zero. Area S is
        // shown and subtracted only in mode 5.
        Money kontrolle = g - w - v - z - i;
        if (modus == 5) {
            zeile(QStringLiteral("Ergebnis S:                                 ") + d::betrag(s));
            kontrolle -= s;
        }
        zeile(QStringLiteral("Kontrolle Summe Bereiche:                 ") + d::betrag(kontrolle));
        if (d::ueberToleranz(kontrolle))
            ergebnis = true;

        // Without any VAT amount in the joined bookings this section is left out, both from the
        // report and from the result.
        if (!erg.value(10).isNull()) {
            const Money ustNber = d::alsBetrag(erg.value(6)), vstNber = d::alsBetrag(erg.value(7)),
                        ustBer = d::alsBetrag(erg.value(8)), vstBer = d::alsBetrag(erg.value(9));
            // ustSumme was added up row by row from the bookings, the four others come from the
            // statistics. Asset purchases enter the first as 'Anlagenkauf' but the second through
            // the 'AnlagenVorsteuerAufwand' copies that AfaBuchungen_VSTErtraegeEinKto makes, so
            // the comparison relies on those copies being current.
            const Money ustKontrolle = ustSumme - ustBer - vstBer - ustNber - vstNber;
            zeile(QString());
            zeile(QStringLiteral("Umsatzsteuer gesamt:                     ") + d::betrag(ustSumme));
            zeile(QStringLiteral("Umsatzsteuer pflichtige Bereiche:        ") + d::betrag(ustBer));
            zeile(QStringLiteral("Vorsteuersteuer pflichtige Bereiche:     ") + d::betrag(vstBer));
            zeile(QStringLiteral("Umsatzsteuer nicht pflichtige Bereiche:  ") + d::betrag(ustNber));
            zeile(QStringLiteral("Vorsteuersteuer nicht pflichtige Bereiche: ") + d::betrag(vstNber));
            zeile(QStringLiteral("Kontrolle Summe Umsatzsteuer:     ") + d::betrag(ustKontrolle));
            zeile(QStringLiteral("UST + VST:          ") + d::betrag(ustBer + vstBer));
            zeile(QStringLiteral("Achtung: Diese Summe beinhaltet ggf. KZ37 (davon VST)"));
            zeile(QStringLiteral("und KZ39 (Sondervorauszahlung (nur Dezember))"));
            zeile(QStringLiteral("Sofern auf diesen Kennziffern Werte sind weicht der Wert"));
            zeile(QStringLiteral("von der Zahllast/Erstattung ab."));
            if (d::ueberToleranz(ustKontrolle))
                ergebnis = true;
        }
    }

    const QVariant anlagen =
        db.scalar(QStringLiteral("select sum(wert_wj_ende) from anlagenbuchungen where vereinsstamm_id = ? and "
                                 "geloescht = 2 and buchungsart = 'Periodenabschluss'"),
                  {AktVereinsstammID});
    // The sum is null when the asset module has no period closing rows. In that case neither the
    // asset values are compared nor the additions listed.
    if (anlagen.isValid() && !anlagen.isNull()) {
        const Money a = d::alsBetrag(anlagen);
        const Money k = d::alsBetrag(alle.value(2));
        zeile(QString());
        zeile(QStringLiteral("Anlagebuchhaltung Wert Periodenende:                   ") + d::betrag(a));
        zeile(QStringLiteral("Anlagevermögen inb Buchhaltung Wert Periodenende: ") + d::betrag(k));
        zeile(QStringLiteral("Differenz Anlagevermögen zum Periodenende:        ") + d::betrag(k - a));
        // Compares the closing values of the asset module with the depreciation, opening and
        // addition bookings of the ledger, the third sum of the first statement.
        if (d::ueberToleranz(k - a))
            ergebnis = true;

        Dataset& z = dc.Qu_Help_kurzoeffnen;
        // The shared dataset is free again here, since zeilenSchliessen has released the VAT rows.
        // An addition counts as unbooked whether its booking id is null or an empty text.
        dc.TabOeffnen(z,
                      QStringLiteral("select anlagenstammsatz_id, wert_zugang, buchungsdatum from anlagenbuchungen "
                                     "where vereinsstamm_id = ? and buchungsart = 'Zugang' and (buchungen_id is null "
                                     "or buchungen_id = '') and geloescht = 2"),
                      {AktVereinsstammID});
        if (!z.eof() && !z.field(1).isNull()) {
            ergebnis = true;
            zeile(QString());
            zeile(QStringLiteral("Anlagezugänge in Anlageverwaltung ohne Finanzzugangsbuchung:"));
            zeile(QStringLiteral("Anlagennummer    Buchungsdatum     Betrag:"));
            for (; !z.eof(); z.next())
                zeile(z.field(0).toString().right(7) + QStringLiteral("   ") + z.field(2).toString() +
                      QStringLiteral("   ") + d::klartext(z, 1));
        }
        z.close();
    }

    // The openings of this year, and those the next year took from it.
    if (befund)
        befund->sonstige = ergebnis;
    // befund->sonstige was set just before this loop, so it covers only the tests above. Deviating
    // openings go to uebernahmen instead, while the return value covers both. Moving the
    // assignment below the loop would mix the two.
    for (const std::optional<Saldenuebernahme>& u :
         {SaldenuebernahmeAusVorperiode(db, AktVereinsstammID), SaldenuebernahmeInFolgeperiode(db, AktVereinsstammID)}) {
        if (!d::uebernahmePruefen(u, berichtZeilen))
            continue;
        ergebnis = true;
        if (befund)
            befund->uebernahmen << *u;
    }

    // The report is shown once, after the last test, and also when nothing was found; the sums are
    // part of it either way.
    if (Anzeigen)
        showMessage(bericht.join(u'\n'));
    dc.Qu_Help_kurzoeffnen.close();
    return ergebnis;
}

// Applies the tick tests without the limits pruefen sets: neither the 2020 date window nor the
// setting that switches the test off is asked. A message appears in every case.
void TForm_Buch_Berechnung::USTHakenPruefungVorjahre()
{
    namespace d = buch_pruefung_detail;
    TForm_DataCon& dc = *Form_DataCon;
    const d::Kopf kopf = d::kopfLesen(dc);
    const int modus = AnzahlVerBereiche;
    QStringList zeilen;
    d::zeilenOeffnen(dc);
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    for (; !q.eof(); q.next()) {
        // Modes other than 2 and 4 skip every row, so there the message is that no positions were
        // found.
        if (q.field(d::Schluessel).toString() == QLatin1String("880") || (modus != 4 && modus != 2))
            continue;
        // The same conditions on account and VAT amount as in pruefen: accounts from 200 and a VAT
        // that is neither null nor zero. The return value of hakenPruefen is not needed, as the
        // collected lines already tell whether something was found.
        if (d::kontoEndung(q) >= 200 && !q.field(d::MwstBetrag).isNull() &&
            !q.field(d::MwstBetrag).toMoney().isZero())
            d::hakenPruefen(q, kopf, modus, &zeilen);
    }
    d::zeilenSchliessen(dc);
    showMessage(zeilen.isEmpty() ? QStringLiteral("Keine Positionen gefunden") : zeilen.join(u'\n'));
}
