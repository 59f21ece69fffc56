// The VAT fields of the bookings, derived again from their VAT key before
// every evaluation; a booking whose fields are complete already is left as
// it is. Key 880 keeps the key figures and values the user entered on the
// booking; only the key's attributes are copied to it.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <utility>
#include <algorithm>
#include <array>
#include <memory>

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
    // order, with the key joined. The engine tells, by the completion's own
    // expressions and conditions, which of its statements would write the
    // booking (1: key figures, values and attributes, 2: the attributes, 0:
    // neither) and what it would write. The rows generated in this pass are
    // not completed, as they never were before the generation.
    const d::Zuweisungen zahlen = d::kennzahlen();
    const d::Zuweisungen attr = d::attribute(QStringLiteral("m.%1"));
    PreparedStatement q(
        db, QStringLiteral("select buchungen.rowid, buchungen.finkto_ktoplan_id, buchungen.betrag_eingabe, "
                           "buchungen.betrag_gesamt_linie, case when %1 then 1 else 0 end, case when %2 then 0 "
                           "when buchungen.vereinsstamm_id = ?1 then case when m.schluessel <> 880 then case when "
                           "(%3) or (%4) then 1 else 0 end when (%4) then 2 else 0 end else 0 end, %5 from buchungen "
                           "left join mwstschluessel m on m.id = buchungen.mwstschluessel_id where "
                           "buchungen.finkto_ktoplan_id in (select finkto_ktoplan_id from buchungen where "
                           "vereinsstamm_id = ?1) order by %6")
                .arg(GesamtSaldoRechner::kLinien, kGenerierteBuchungen, zahlen.anders, attr.anders,
                     (zahlen.werte + attr.werte).join(QStringLiteral(", ")), GesamtSaldoRechner::kReihenfolge));
    q.bind(1, periode);
    constexpr int kSaldo = 3, kNeu = 6;
    const int nZahlen = static_cast<int>(zahlen.spalten.size());
    const int nAttr = static_cast<int>(attr.spalten.size());

    // The rows to write: by statement, the completed columns that statement
    // writes, then the balance (as read where it stays).
    struct Aenderung {
        qint64 zeile;
        qint64 fall;
        size_t erster;
    };
    std::vector<Aenderung> aenderungen;
    std::vector<d::Wert> werte;
    std::vector<QByteArray> beiseite;
    {
        const qint64 anzahl = db.scalar(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ?"),
                                        {periode})
                                  .toLongLong();
        aenderungen.reserve(static_cast<size_t>(anzahl));
        werte.reserve(static_cast<size_t>(anzahl) * static_cast<size_t>(nZahlen + nAttr + 1));
    }
    const auto merken = [&](int spalte) {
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
            if (rechner.addieren(q, 1, 2, kSaldo))
                saldo = rechner.neu;
            else
                saldenImSql = true;
        }
        const qint64 fall = q.toInt64(5);
        if (fall == 0 && !saldo)
            continue;
        aenderungen.push_back({q.toInt64(0), fall, werte.size()});
        if (fall == 1)
            for (int i = 0; i < nZahlen + nAttr; ++i)
                merken(kNeu + i);
        else if (fall == 2)
            for (int i = nZahlen; i < nZahlen + nAttr; ++i)
                merken(kNeu + i);
        if (saldo) {
            d::Wert w;
            w.kind = StoredValue::Kind::Real;
            w.real = *saldo;
            werte.push_back(w);
        } else {
            merken(kSaldo);
        }
    }
    q.reset();

    // In the order of the table, each row once.
    std::sort(aenderungen.begin(), aenderungen.end(),
              [](const Aenderung& a, const Aenderung& b) { return a.zeile < b.zeile; });
    Transaction t(db);
    const auto anweisung = [&db](const QStringList& spalten) {
        return std::make_unique<PreparedStatement>(
            db, QStringLiteral("update buchungen set %1betrag_gesamt_linie = ? where rowid = ?")
                    .arg(spalten.isEmpty() ? QString() : spalten.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?, ")));
    };
    const std::array<std::unique_ptr<PreparedStatement>, 3> schreiben{
        anweisung({}), anweisung(zahlen.spalten + attr.spalten), anweisung(attr.spalten)};
    for (const Aenderung& a : aenderungen) {
        PreparedStatement& s = *schreiben[static_cast<size_t>(a.fall)];
        const int n = a.fall == 1 ? nZahlen + nAttr + 1 : a.fall == 2 ? nAttr + 1 : 1;
        const d::Wert* w = werte.data() + a.erster;
        for (int i = 1; i <= n; ++i, ++w) {
            switch (w->kind) {
            case StoredValue::Kind::Null:
                s.bindNull(i);
                break;
            case StoredValue::Kind::Integer:
                s.bind(i, w->integer);
                break;
            case StoredValue::Kind::Real:
                s.bind(i, w->real);
                break;
            default: {
                StoredValue v;
                v.kind = w->kind;
                v.bytes = beiseite[static_cast<size_t>(w->beiseite)];
                s.bind(i, v);
            }
            }
        }
        s.bind(n + 1, a.zeile);
        s.exec();
    }
    if (saldenImSql)
        GesamtSaldoRechner::imSqlSetzen(db, periode);
    t.commit();
}
