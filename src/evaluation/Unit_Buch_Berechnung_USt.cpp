// The VAT fields of the bookings, derived again from their VAT key before
// every evaluation; a booking whose fields are complete already is left as
// it is. The rebuild completes them in the same write as the running
// balance. Key 880 keeps the key figures and values the user entered on the
// booking; only the key's attributes are copied to it.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

    // Each booking is read once, with its key joined. The engine tells, by
    // the completion's own expressions and conditions, which of its
    // statements would write the booking (1: key figures, values and
    // attributes, 2: the attributes, 0: neither), what it would write and
    // whether the booking is a line with a balance. The rows generated in
    // this pass are not completed, as they never were before the generation.
    const d::Zuweisungen zahlen = d::kennzahlen();
    const d::Zuweisungen attr = d::attribute(QStringLiteral("m.%1"));
    const QString auswahl = QStringLiteral(
        "select buchungen.rowid, buchungen.finkto_ktoplan_id, buchungen.betrag_eingabe, buchungen.betrag_gesamt_linie, "
        "case when %1 then 1 else 0 end, case when %2 then 0 when buchungen.vereinsstamm_id = ?1 then case when "
        "m.schluessel <> 880 then case when (%3) or (%4) then 1 else 0 end when (%4) then 2 else 0 end else 0 end, "
        "%5 from buchungen left join mwstschluessel m on m.id = buchungen.mwstschluessel_id where ")
                                .arg(GesamtSaldoRechner::kLinien, kGenerierteBuchungen, zahlen.anders, attr.anders,
                                     (zahlen.werte + attr.werte).join(QStringLiteral(", ")));
    constexpr int kSaldo = 3, kNeu = 6;
    const int nZahlen = static_cast<int>(zahlen.spalten.size());
    const int nAttr = static_cast<int>(attr.spalten.size());

    struct Zeile {
        qint64 rowid = 0;
        qint64 fall = 0;
        bool linie = false;
        GesamtSaldoRechner::Linie saldo;
        d::Wert gespeichert;       // the stored balance as read
        size_t erster = 0;         // the first of its completed values in werte
        std::optional<double> neu; // its balance where that differs
    };
    std::vector<Zeile> zeilen;
    std::vector<d::Wert> werte;
    std::vector<QByteArray> beiseite;
    const auto wert = [&beiseite](const PreparedStatement& q, int spalte) {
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
        return w;
    };
    const auto lesen = [&](const PreparedStatement& q) {
        Zeile z;
        z.rowid = q.toInt64(0);
        z.linie = q.toInt64(4) == 1;
        z.fall = q.toInt64(5);
        z.saldo = GesamtSaldoRechner::linie(q, 1, 2, kSaldo);
        z.gespeichert = wert(q, kSaldo);
        z.erster = werte.size();
        const int von = z.fall == 1 ? 0 : z.fall == 2 ? nZahlen : nZahlen + nAttr;
        for (int i = von; i < nZahlen + nAttr; ++i)
            werte.push_back(wert(q, kNeu + i));
        zeilen.push_back(z);
    };

    // The period's bookings in the order of its index, which follows the
    // table: far quicker than in balance order.
    {
        const qint64 anzahl = db.scalar(QStringLiteral("select count(*) from buchungen where vereinsstamm_id = ?"),
                                        {periode})
                                  .toLongLong();
        zeilen.reserve(static_cast<size_t>(anzahl));
        werte.reserve(static_cast<size_t>(anzahl) * static_cast<size_t>(nZahlen + nAttr));
        PreparedStatement q(db, auswahl + QStringLiteral("buchungen.vereinsstamm_id = ?1"));
        q.bind(1, periode);
        while (q.next())
            lesen(q);
    }
    const auto nachZeile = [&zeilen] {
        std::vector<size_t> folge(zeilen.size());
        for (size_t i = 0; i < folge.size(); ++i)
            folge[i] = i;
        std::sort(folge.begin(), folge.end(),
                  [&zeilen](size_t a, size_t b) { return zeilen[a].rowid < zeilen[b].rowid; });
        return folge;
    };
    const std::vector<size_t> gelesen = nachZeile();
    const size_t anzahlGelesen = zeilen.size();

    // The balances: every line of the accounts the period uses, in the order
    // the index of account and date gives without reading the table; a
    // line of another period is read on its own.
    GesamtSaldoRechner rechner;
    bool saldenImSql = false;
    {
        PreparedStatement reihe(db, QStringLiteral("select rowid from buchungen where finkto_ktoplan_id in (select "
                                                   "finkto_ktoplan_id from buchungen where vereinsstamm_id = ?) "
                                                   "order by %1")
                                        .arg(GesamtSaldoRechner::kReihenfolge));
        reihe.bind(1, periode);
        PreparedStatement einzeln(db, auswahl + QStringLiteral("buchungen.rowid = ?2"));
        while (reihe.next()) {
            const qint64 rowid = reihe.toInt64(0);
            const auto it = std::lower_bound(gelesen.begin(), gelesen.end(), rowid,
                                             [&zeilen](size_t i, qint64 r) { return zeilen[i].rowid < r; });
            size_t i;
            if (it != gelesen.end() && zeilen[*it].rowid == rowid) {
                i = *it;
            } else {
                einzeln.bind(1, periode);
                einzeln.bind(2, rowid);
                if (!einzeln.next()) {
                    einzeln.reset();
                    continue;
                }
                lesen(einzeln);
                einzeln.reset();
                i = zeilen.size() - 1;
            }
            Zeile& z = zeilen[i];
            if (!z.linie)
                continue;
            if (!rechner.addieren(z.saldo)) {
                saldenImSql = true;
                break;
            }
            z.neu = rechner.neu;
        }
        reihe.reset();
    }

    // In the order of the table, each row once, by the statement of its
    // case, with the balance as read where it stays.
    const std::vector<size_t> folge = zeilen.size() == anzahlGelesen ? gelesen : nachZeile();
    Transaction t(db);
    const auto anweisung = [&db](const QStringList& spalten) {
        QString setzen;
        for (const QString& s : spalten)
            setzen += s + QStringLiteral(" = ?, ");
        return std::make_unique<PreparedStatement>(
            db, QStringLiteral("update buchungen set %1betrag_gesamt_linie = ? where rowid = ?").arg(setzen));
    };
    const std::array<std::unique_ptr<PreparedStatement>, 3> schreiben{
        anweisung({}), anweisung(zahlen.spalten + attr.spalten), anweisung(attr.spalten)};
    const auto binden = [&beiseite](PreparedStatement& s, int i, const d::Wert& w) {
        switch (w.kind) {
        case StoredValue::Kind::Null:
            s.bindNull(i);
            break;
        case StoredValue::Kind::Integer:
            s.bind(i, w.integer);
            break;
        case StoredValue::Kind::Real:
            s.bind(i, w.real);
            break;
        default: {
            StoredValue v;
            v.kind = w.kind;
            v.bytes = beiseite[static_cast<size_t>(w.beiseite)];
            s.bind(i, v);
        }
        }
    };
    for (const size_t k : folge) {
        const Zeile& z = zeilen[k];
        if (z.fall == 0 && !z.neu)
            continue;
        PreparedStatement& s = *schreiben[static_cast<size_t>(z.fall)];
        const int n = z.fall == 1 ? nZahlen + nAttr : z.fall == 2 ? nAttr : 0;
        for (int i = 0; i < n; ++i)
            binden(s, i + 1, werte[z.erster + static_cast<size_t>(i)]);
        if (z.neu)
            s.bind(n + 1, *z.neu);
        else
            binden(s, n + 1, z.gespeichert);
        s.bind(n + 2, z.rowid);
        s.exec();
    }
    if (saldenImSql)
        GesamtSaldoRechner::imSqlSetzen(db, periode);
    t.commit();
}
