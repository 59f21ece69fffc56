// The VAT fields of the bookings, derived again from their VAT key before
// every evaluation; a booking whose fields are complete already is left as
// it is. Key 880 keeps the key figures and values the user entered on the
// booking; only the key's attributes are copied to it.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <utility>

namespace buch_berechnung_ust_detail {

// "spalte = wert, ..." and the condition that one of them differs: a row
// that holds every value already is not written again.
struct Zuweisungen {
    QString setzen, anders;
    QStringList spalten, werte;
    void add(const QString& spalte, const QString& wert)
    {
        const QString trenner = setzen.isEmpty() ? QString() : QStringLiteral(", ");
        setzen += trenner + spalte + QStringLiteral(" = ") + wert;
        anders += (anders.isEmpty() ? QString() : QStringLiteral(" or ")) + QStringLiteral("buchungen.") + spalte
                  + QStringLiteral(" is not ") + wert;
        spalten << spalte;
        werte << wert;
    }
};

// Keys other than 880: key figures and values from the key, each value from
// the booking where the key has that key figure (base: the amount, less the
// VAT when the key's amounts are entered gross), else 0.
Zuweisungen kennzahlen()
{
    Zuweisungen z;
    z.add(QStringLiteral("ust_bemess_mwstkennzahlen_id"), QStringLiteral("m.ust_bem_mwstkennzahlen_id"));
    z.add(QStringLiteral("ust_steuer_mwstkennzahlen_id"), QStringLiteral("m.ust_steuer_mwstkennzahlen_id"));
    z.add(QStringLiteral("vst_steuer_mwstlennzahlen_id"), QStringLiteral("m.vst_steuer_mwstkennzahlen_id"));
    z.add(QStringLiteral("ust_bemess_wert"),
          QStringLiteral("(case when m.ust_bem_mwstkennzahlen_id is not null "
                         "and m.ust_bem_mwstkennzahlen_id <> 0 then case m.brutto_netto "
                         "when 2 then buchungen.betrag_eingabe "
                         "when 1 then buchungen.betrag_eingabe - buchungen.mwst_betrag else 0 end else 0 end)"));
    z.add(QStringLiteral("ust_steuer_wert"),
          QStringLiteral("(case when m.ust_steuer_mwstkennzahlen_id is not null "
                         "and m.ust_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end)"));
    z.add(QStringLiteral("vst_steuer_wert"),
          QStringLiteral("(case when m.vst_steuer_mwstkennzahlen_id is not null "
                         "and m.vst_steuer_mwstkennzahlen_id <> 0 then buchungen.mwst_betrag else 0 end)"));
    return z;
}

// The key's attributes, which every booking takes: `quelle` reads the
// column of the booking's key, empty when the key is not found.
Zuweisungen attribute(const QString& quelle)
{
    Zuweisungen z;
    for (const auto& [spalte, feld] : {std::pair{"multiplikator_ust", "multiplikator_ust"},
                                       std::pair{"brutto_netto", "brutto_netto"},
                                       std::pair{"ust_0_bereich_100", "ust_0_bereich_100"},
                                       std::pair{"mwst_einnahme_ausgabe", "einnahme_ausgabe"}})
        z.add(QLatin1String(spalte), quelle.arg(QLatin1String(feld)));
    return z;
}

// Both statements of the completion for the bookings of the period that
// meet `auswahl` as well. Rows marked deleted are completed too; key 880
// keeps the key figures and values the user entered on the booking.
void vervollstaendigen(Database& db, qint64 periode, const QString& auswahl)
{
    Zuweisungen schluessel = kennzahlen();
    const Zuweisungen vomSchluessel = attribute(QStringLiteral("m.%1"));
    for (qsizetype i = 0; i < vomSchluessel.spalten.size(); ++i)
        schluessel.add(vomSchluessel.spalten[i], vomSchluessel.werte[i]);
    Transaction t(db);
    db.exec(QStringLiteral("update buchungen set %1 from mwstschluessel m where m.id = buchungen.mwstschluessel_id "
                           "and m.schluessel <> 880 and buchungen.vereinsstamm_id = ? and %3 and (%2)")
                .arg(schluessel.setzen, schluessel.anders, auswahl),
            {periode});
    const Zuweisungen nurAttribute = attribute(
        QStringLiteral("(select m.%1 from mwstschluessel m where m.id = buchungen.mwstschluessel_id)"));
    db.exec(QStringLiteral("update buchungen set %1 where buchungen.vereinsstamm_id = ? and %3 and not exists "
                           "(select 1 from mwstschluessel m where m.id = buchungen.mwstschluessel_id and "
                           "m.schluessel <> 880) and (%2)")
                .arg(nurAttribute.setzen, nurAttribute.anders, auswahl),
            {periode});
    t.commit();
}

// A value of a booking column as read, kept small: the rare text or blob
// lies aside.
struct Wert {
    StoredValue::Kind kind = StoredValue::Kind::Null;
    union {
        qint64 integer;
        double real;
        qsizetype beiseite;
    };
};

} // namespace buch_berechnung_ust_detail

void TForm_Buch_Berechnung::BuchungenVervollstaendigen()
{
    buch_berechnung_ust_detail::vervollstaendigen(Form_DataCon->FDConnection, AktVereinsstammID,
                                                  QStringLiteral("1"));
}

void TForm_Buch_Berechnung::AnlagenkaeufeVervollstaendigen()
{
    buch_berechnung_ust_detail::vervollstaendigen(Form_DataCon->FDConnection, AktVereinsstammID,
                                                  QStringLiteral("buchungen.art = 'Anlagenkauf'"));
}

void TForm_Buch_Berechnung::BuchungenUndSaldenVervollstaendigen()
{
    namespace d = buch_berechnung_ust_detail;
    Database& db = Form_DataCon->FDConnection;
    const qint64 periode = AktVereinsstammID;

    // One read of every line of the accounts the period uses, in balance
    // order, with the key joined: the engine itself tells, by the
    // completion's own expressions and conditions, which statement would
    // write the booking (1: key figures and attributes, 2: attributes only,
    // 0: none) and what it would write. The rows generated in this pass are
    // not completed, as they never were before the generation.
    const d::Zuweisungen zahlen = d::kennzahlen();
    const d::Zuweisungen attr = d::attribute(QStringLiteral("m.%1"));
    const QStringList spalten = zahlen.spalten + attr.spalten;
    const int n = static_cast<int>(spalten.size());
    QStringList alt;
    for (const QString& s : spalten)
        alt << QStringLiteral("buchungen.") + s;
    PreparedStatement q(
        db, QStringLiteral("select buchungen.rowid, buchungen.finkto_ktoplan_id, buchungen.betrag_eingabe, "
                           "buchungen.betrag_gesamt_linie, case when %1 then 1 else 0 end, "
                           "case when %2 then 0 when buchungen.vereinsstamm_id = ?1 then case when m.schluessel <> 880 "
                           "then case when (%3) or (%4) then 1 else 0 end when (%4) then 2 else 0 end else 0 end, "
                           "%5, %6 from buchungen left join mwstschluessel m on m.id = buchungen.mwstschluessel_id "
                           "where buchungen.finkto_ktoplan_id in (select finkto_ktoplan_id from buchungen where "
                           "vereinsstamm_id = ?1) order by %7")
                .arg(GesamtSaldoRechner::kLinien, kGenerierteBuchungen, zahlen.anders, attr.anders,
                     (zahlen.werte + attr.werte).join(QStringLiteral(", ")), alt.join(QStringLiteral(", ")),
                     GesamtSaldoRechner::kReihenfolge));
    q.bind(1, periode);
    constexpr int kNeu = 6;
    const int kAlt = kNeu + n;

    // The rows to write, each with every completed column and its balance.
    std::vector<qint64> zeilen;
    std::vector<d::Wert> werte; // n + 1 per row
    std::vector<QByteArray> beiseite;
    auto merken = [&](int spalte) {
        d::Wert w;
        w.kind = q.kind(spalte);
        switch (w.kind) {
        case StoredValue::Kind::Null:
            break;
        case StoredValue::Kind::Integer:
            w.integer = q.toInt64(spalte);
            break;
        case StoredValue::Kind::Real:
            w.real = q.toDouble(spalte);
            break;
        default:
            w.beiseite = static_cast<qsizetype>(beiseite.size());
            beiseite.push_back(q.stored(spalte).bytes);
        }
        werte.push_back(w);
    };
    GesamtSaldoRechner rechner;
    bool saldenImSql = false;
    while (q.next()) {
        std::optional<double> saldo;
        if (!saldenImSql && q.toInt64(4) == 1) {
            if (rechner.addieren(q, 1, 2, 3))
                saldo = rechner.neu;
            else
                saldenImSql = true;
        }
        const qint64 fall = q.toInt64(5);
        if (fall == 0 && !saldo)
            continue;
        zeilen.push_back(q.toInt64(0));
        for (int i = 0; i < n; ++i)
            merken(fall == 1 || (fall == 2 && i >= static_cast<int>(zahlen.spalten.size())) ? kNeu + i : kAlt + i);
        if (saldo) {
            d::Wert w;
            w.kind = StoredValue::Kind::Real;
            w.real = *saldo;
            werte.push_back(w);
        } else {
            merken(3);
        }
    }
    q.reset();

    // Columns that keep their value are written as read, which leaves them
    // as they are.
    Transaction t(db);
    PreparedStatement schreiben(db, QStringLiteral("update buchungen set %1 = ?, betrag_gesamt_linie = ? where rowid = ?")
                                        .arg(spalten.join(QStringLiteral(" = ?, "))));
    const d::Wert* w = werte.data();
    for (const qint64 zeile : zeilen) {
        for (int i = 1; i <= n + 1; ++i, ++w) {
            switch (w->kind) {
            case StoredValue::Kind::Null:
                schreiben.bindNull(i);
                break;
            case StoredValue::Kind::Integer:
                schreiben.bind(i, w->integer);
                break;
            case StoredValue::Kind::Real:
                schreiben.bind(i, w->real);
                break;
            default: {
                StoredValue v;
                v.kind = w->kind;
                v.bytes = beiseite[static_cast<size_t>(w->beiseite)];
                schreiben.bind(i, v);
            }
            }
        }
        schreiben.bind(n + 2, zeile);
        schreiben.exec();
    }
    if (saldenImSql)
        GesamtSaldoRechner::imSqlSetzen(db, periode);
    t.commit();
}
