/*
 * Prepares the data for tests of the cost screens and gives them writers and readers for it. The
 * writers go straight to the tables with SQL, taking ids from Form_DataCon and the period from
 * AktVereinsstammID, so they work on whichever period is current at the call. The readers turn
 * query rows and grid columns into string lists that a test can compare whole.
 */
#pragma once

// A started program with a period of club 4711, its chart, financial account
// 100 opened, and cost centres 10 "Fußball", 11 "Tennis" and 99.

#include "BuchungsFixture.h"

#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

class KostenBildschirmTest : public BuchungTest {
protected:
    void SetUp() override
    {
        BuchungTest::SetUp();
        // The period comes before the cost centres, since kostenstelle() writes them under
        // AktVereinsstammID.
        periodeMitPlan();
        finanzkontoOeffnen(100);
        for (const auto& [nummer, name] : {std::pair{10, "Fußball"}, std::pair{11, "Tennis"},
                                           std::pair{99, "Abschreibungen und Abgänge"}})
            kostenstelle(nummer, QString::fromUtf8(name));
        meldungenLeeren();
    }

    Database& db() { return env->db(); }

    // The chart mode of the current period, as a period load reads it: every
    // rebuild loads its periods again.
    void bereicheSetzen(int modus)
    {
        db().exec(QStringLiteral("update vereinsstamm set anzahl_ver_bereiche = ? where id = ?"),
                  {modus, AktVereinsstammID});
        // The global is set along with the row, so the running program and a later reload agree on
        // the mode.
        AnzahlVerBereiche = modus;
    }

    void kostenstelle(int nummer, const QString& name)
    {
        db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, ?, ?)"),
                  {AktVereinsstammID, Form_DataCon->GetKstID(nummer), nummer, name});
    }

    // A live booking on account 600 (document number 100 + n; counters from
    // 11 on, after the opening booking) distributed over the given (number, percent) slots.
    qint64 verteilteBuchung(qint64 zaehler, double betrag, const QList<std::pair<int, double>>& anteile,
                            int gegenkonto = 600, int geloescht = 2)
    {
        // zaehler 1 becomes booking counter 11 and document number 101.
        const qint64 id = buchungSchreiben(zaehler + 10, static_cast<int>(100 + zaehler), QStringLiteral("2024-03-01"), betrag,
                                           gegenkonto, geloescht);
        // Slot k fills the column pair k + 1, as arg() replaces both %1: {{10, 60}, {11, 40}} puts
        // 60 percent on kst1 and 40 on kst2. Number 0 stores a null id but keeps the percentage.
        // Columns past the end of the list are not written.
        for (int k = 0; k < anteile.size(); ++k)
            db().exec(QStringLiteral("update buchungen set kst%1_id = ?, kst%1proz = ? where id = ?").arg(k + 1),
                      {anteile[k].first ? QVariant(Form_DataCon->GetKstID(anteile[k].first)) : QVariant(),
                       anteile[k].second, id});
        return id;
    }

    void kostenzeile(int art, int kst, double betrag, qint64 beleg, const QString& datum = QStringLiteral("2024-02-01"),
                     int konto = 600)
    {
        // A budget row (art 3) has its amount in wert_budget alone; other rows carry the same
        // amount as gross and net and leave the budget null. The amount keeps its sign: -50 is
        // stored as -50 with einnahme_ausgabe 2, while zero counts as 1.
        const bool budget = art == 3;
        db().exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                                 "kto_ktoplan_id, belegnummer, einnahme_ausgabe, prozent_aus_buchh, wert_ist_brutto, "
                                 "wert_ist_netto, wert_budget) values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {AktVereinsstammID, datum, art, Form_DataCon->GetKstID(kst), Form_DataCon->GetKtoPlanID(konto), beleg,
                   betrag < 0 ? 2 : 1, budget ? QVariant() : QVariant(betrag), budget ? QVariant() : QVariant(betrag),
                   budget ? QVariant(betrag) : QVariant()});
    }

    QStringList zeilen(const QString& sql, const QVariantList& params = {})
    {
        Dataset q(db());
        q.setSql(sql);
        q.setParams(params);
        QStringList z;
        for (q.open(); !q.eof(); q.next()) {
            QStringList s;
            // Null is spelled out to tell it from an empty text: 10, null and "" give "10|null|".
            for (int i = 0; i < q.fieldCount(); ++i)
                s << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).toString());
            z << s.join(u'|');
        }
        return z;
    }

    static QStringList spalte(TStringGrid* g, int c)
    {
        QStringList s;
        // Counts from row 0, so a heading there is part of the result.
        for (int r = 0; r < g->rowCount(); ++r)
            s << g->cells(c, r);
        return s;
    }
};
