/*
 * Sets up asset master records and ledger rows by plain SQL and reads back, as text or maps, what
 * a calculation left in the tables. anlageAnlegen() writes the master record and returns its id,
 * zeile() hangs rows on that id, a test then runs engine() over them, and the readers query the
 * same database. The link between the steps is that asset id together with the period, so the
 * master record comes first. Flags in these tables use 1 for yes and 2 for no, which is why live
 * rows carry geloescht = 2.
 */
#pragma once

// A club period (calendar year 2024) with two asset classes: "Büroausstattung"
// allows every kind of depreciation, "Grund und Boden" no special
// depreciation. Small writers for assets and their rows, and readers for
// what the engine wrote.

#include "../data/PeriodenFixture.h"
#include "assets/Unit_Anlage_Berechnung.h"

#include <QStringList>
#include <QVariantMap>

class AnlagenTest : public PeriodenTest {
public:
    // The digits repeat the keys that SetUp() stores beside the id: 99 (vereinsart_id), 10
    // (version) and 410 (klassennummer) give 9910410, and likewise 99, 10 and 100 give 9910100.
    static constexpr qint64 kBuero = 9910410;
    static constexpr qint64 kGrund = 9910100;

protected:

    void SetUp() override
    {
        // The base class goes first, because the inserts below already work through db().
        PeriodenTest::SetUp();
        AktNutzer = QStringLiteral("Kassenwart");
        // The three flags follow the column order: 10041010 has normal depreciation, special
        // depreciation and disposal switched on, 10010010 has disposal alone. The classes inserted
        // next point to these ids through euerschlussel_av_id.
        db().exec(QStringLiteral("insert into euerschluessel_av (id, euer_bezeichnung_1, kf_s_normalafa, "
                                 "kf_s_sonderafa, kf_s_abgang) values (10041010, 'Büroausstattung', 1, 1, 1), "
                                 "(10010010, 'Grund und Boden', 0, 0, 1)"));
        db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, "
                                 "anzeigen_ja_nein, klasse_bezeichnung1, euerschlussel_av_id, gueltig_ab, gueltig_bis) "
                                 "values (410, 99, 10, ?, 1, 'Büroausstattung', 10041010, '2018-01-01', '2199-12-31'), "
                                 "(100, 99, 10, ?, 1, 'Grund und Boden', 10010010, '2018-01-01', '2199-12-31')"),
                  {kBuero, kGrund});
    }

    // The defaults describe a complete asset, so a test sets just the fields it is about: a laptop
    // of the office class, written off straight-line over three years from the first day of 2024.
    struct Anlage {
        qint64 nummer = 100000;
        int methode = 2;     // 1 manual, 2 straight-line, 3 none, 4 declining balance
        int jahre = 3;
        QString afaBeginn = QStringLiteral("2024-01-01");
        double prozent = 0;
        qint64 klasse = kBuero;
        // 2 means not disposed of; 1 would mark the asset as gone.
        int abgang = 2;
        qint64 periode = kPeriode;
        QString name = QStringLiteral("Laptop");
    };

    qint64 anlageAnlegen(const Anlage& a)
    {
        // The id is worked out from number and period by the program's own method, not handed out
        // by the database, so program code that looks the asset up by number arrives at the same
        // record.
        const qint64 id = Form_DataCon->GetAnlagenID(a.nummer, a.periode);
        // The values are bound in column order, which puts prozent before methode although the
        // struct lists them the other way round. The usage shares are fixed at 100, 0, 0 and 0.
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, bezeichnung2, datum_afa_begin, afa_jahre, afa_prozent, "
                                 "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, "
                                 "abgang_ja_nein, geloescht_satz, erstell_zeit, erstell_user) "
                                 "values (?, ?, ?, ?, ?, 'Büro', ?, ?, ?, ?, 100, 0, 0, 0, ?, 2, "
                                 "'2024-01-01 10:00:00', 'Test')"),
                  {a.periode, id, a.nummer, a.klasse, a.name, a.afaBeginn, a.jahre, a.prozent, a.methode, a.abgang});
        return id;
    }
    qint64 anlageAnlegen() { return anlageAnlegen(Anlage()); }

    // One row of the asset; the value goes into the column the kind carries.
    qint64 zeile(qint64 anlage, const QString& art, const QString& datum, double wert, int geloescht = 2,
                 const QVariant& umbuchungsId = QVariant(), qint64 periode = kPeriode)
    {
        // Maps each kind of row to the column that takes its value and to its rank within a day:
        // an addition (5) sorts before a transfer (10), and a disposal (35) comes last.
        static const QMap<QString, QPair<QString, int>> spalten{
            {QStringLiteral("Periodeneröffnung"), {QStringLiteral("wert_wj_begin"), 1}},
            {QStringLiteral("Zugang"), {QStringLiteral("wert_zugang"), 5}},
            {QStringLiteral("Umbuchung"), {QStringLiteral("wert_umbuchung"), 10}},
            {QStringLiteral("Abschreibung manuell"), {QStringLiteral("wert_afa_normal"), 20}},
            {QStringLiteral("Abschreibung automatisch"), {QStringLiteral("wert_afa_normal"), 25}},
            {QStringLiteral("Sonderabschreibung"), {QStringLiteral("wert_afa_sonder"), 30}},
            {QStringLiteral("Abgang"), {QStringLiteral("wert_abgang"), 35}},
        };
        // A kind missing from the map yields an empty column name and rank 0. The statement below
        // then has two commas in a row and is not valid SQL, so a misspelt kind cannot land in a
        // wrong column.
        const auto [spalte, reihenfolge] = spalten.value(art);
        // Openings and additions also carry the acquisition cost. A "Zugang" of 1200 writes 1200
        // to both wert_zugang and wert_anschaffung; for the other kinds wert_anschaffung is NULL.
        // The value is stored with the sign the caller gave it.
        const bool mitAnschaffung = art == QStringLiteral("Periodeneröffnung") || art == QStringLiteral("Zugang");
        // A column name cannot be a bound parameter, so it is put into the text through %1, while
        // the values stay bound.
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, %1, wert_anschaffung, umbuchungs_id, erstell_zeit, "
                                 "erstell_user, geloescht) values (?, ?, ?, ?, ?, ?, ?, ?, '2024-01-01 10:00:00', "
                                 "'Test', ?)")
                      .arg(spalte),
                  {periode, anlage, datum, art, reihenfolge, wert, mitAnschaffung ? QVariant(wert) : QVariant(),
                   umbuchungsId, geloescht});
        // Has to be read before another insert on this connection, which would replace it.
        return db().lastInsertRowId();
    }

    // Builds a new engine per call with the context fetched at that moment, so a test that changes
    // the context calls this afterwards.
    AssetEngine engine() { return AssetEngine(db(), AssetContext::aktuell()); }

    // "date amount unrounded" of every automatic row, in date order.
    QStringList automatisch(qint64 anlage)
    {
        // In SQL, joining with NULL gives NULL, so a row lacking either amount appears as an empty
        // string in the list, not as a partial text.
        return texte(QStringLiteral("select buchungsdatum || ' ' || wert_afa_normal || ' ' || "
                                    "wert_afa_normal_ungerundet from anlagenbuchungen where anlagenstammsatz_id = ? "
                                    "and buchungsart = 'Abschreibung automatisch' order by buchungsdatum"),
                     {anlage});
    }

    // The closing row's columns by name.
    QVariantMap abschluss(qint64 anlage)
    {
        Dataset q(db());
        q.setSql(QStringLiteral("select * from anlagenbuchungen where anlagenstammsatz_id = ? and "
                                "buchungsart = 'Periodenabschluss'"));
        q.setParams({anlage});
        q.open();
        QVariantMap m;
        // An empty map means there was no closing row or more than one. Rows flagged as deleted
        // count as well, because the query does not look at geloescht.
        if (q.recordCount() != 1)
            return m;
        for (const QString& f : q.fieldNames())
            m.insert(f, q.fieldByName(f).value());
        return m;
    }

    QStringList texte(const QString& sql, const QVariantList& params = {})
    {
        // Returns the first column of the result, one entry per row; NULL becomes an empty string
        // and an empty result an empty list.
        Dataset q(db());
        q.setSql(sql);
        q.setParams(params);
        QStringList l;
        for (q.open(); !q.eof(); q.next())
            l << q.field(0).toString();
        return l;
    }

    // Every asset row with all its columns, for before-and-after comparisons.
    QStringList abbild()
    {
        // quote() writes NULL as a word, so one empty column does not wipe out the whole line, and
        // NULL, 0 and '' stay distinct. The rowid at the front also reveals a row that was deleted
        // and written again under a new one. The columns reihenfolge, erstell_zeit and
        // erstell_user of the rows are not part of the text.
        return texte(QStringLiteral("select rowid || '|' || quote(vereinsstamm_id) || quote(anlagenstammsatz_id) || "
                                    "quote(buchungsdatum) || quote(buchungsart) || quote(wert_anschaffung) || "
                                    "quote(wert_wj_begin) || quote(wert_zugang) || quote(wert_umbuchung) || "
                                    "quote(wert_afa_normal) || quote(wert_afa_normal_ungerundet) || "
                                    "quote(wert_afa_sonder) || quote(wert_abgang) || quote(wert_wj_ende) || "
                                    "quote(umbuchungs_id) || quote(buchungen_id) || quote(bemerkung) || "
                                    "quote(loesch_user) || quote(geloescht) from anlagenbuchungen order by rowid"))
            + texte(QStringLiteral("select id || '|' || quote(abgang_ja_nein) || quote(erstell_zeit) from "
                                   "anlagenstammsatz order by id"));
    }

    QStringList meldungen() const { return env->messages().texts; }
};
