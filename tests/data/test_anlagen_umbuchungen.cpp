/*
 * Checks how recalculating a period's assets treats transfers between them. A transfer is two rows
 * of one period that share a transfer id; a row whose partner is missing or deleted gets marked as
 * deleted. The test writes a complete pair, an orphan and a row of the previous year, recalculates
 * once and compares the deletion marks.
 */
#include "PeriodenFixture.h"
#include "assets/Unit_Anlage_Berechnung.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 kVorjahr = Q_INT64_C(2301000004711);

class AnlagenUmbuchungenTest : public PeriodenTest {
protected:
    // Takes the id from the data module, whose parameters come in the opposite order.
    qint64 anlage(qint64 periode, qint64 nummer)
    {
        const qint64 id = Form_DataCon->GetAnlagenID(nummer, periode);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, bezeichnung1, "
                                 "geloescht_satz, abgang_ja_nein) values (?, ?, ?, 'Anlage', 2, 2)"),
                  {periode, id, nummer});
        return id;
    }

    // Writes one side only; the caller adds the partner under the same umbuchungsId. The returned
    // rowid identifies the row later.
    qint64 umbuchung(qint64 periode, qint64 anlageId, qint64 umbuchungsId, double wert, int geloescht = 2)
    {
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                                 "buchungsart, reihenfolge, wert_umbuchung, umbuchungs_id, geloescht) "
                                 "values (?, ?, '2024-05-01', 'Umbuchung', 10, ?, ?, ?)"),
                  {periode, anlageId, wert, umbuchungsId, geloescht});
        return db().lastInsertRowId();
    }

    // Null turns into an empty text, so a living row reads as 2 and two empty fields.
    QStringList zeile(qint64 rowid)
    {
        return {wert(QStringLiteral("select geloescht from anlagenbuchungen where rowid = ?"), {rowid}).toString(),
                wert(QStringLiteral("select loesch_zeit from anlagenbuchungen where rowid = ?"), {rowid}).toString(),
                wert(QStringLiteral("select loesch_user from anlagenbuchungen where rowid = ?"), {rowid}).toString()};
    }
};

} // namespace

TEST_F(AnlagenUmbuchungenTest, ATransferThatLostItsPartnerIsMarkedDeleted)
{
    periodeAnlegen(kVorjahr, 4711, 202301, QStringLiteral("TSV"), QStringLiteral("2023-01-01"),
                   QStringLiteral("2023-12-31"));
    const qint64 a = anlage(kPeriode, 100000), b = anlage(kPeriode, 100001);
    const qint64 alt = anlage(kVorjahr, 100000);
    // Set before the recalculation, which records this name in loesch_user.
    AktNutzer = QStringLiteral("Kassenwart");

    const qint64 paarA = umbuchung(kPeriode, a, 1, -100), paarB = umbuchung(kPeriode, b, 1, 100);
    const qint64 waise = umbuchung(kPeriode, a, 2, -50);
    umbuchung(kPeriode, b, 2, 50, 1);  // partner deleted in the same period
    const qint64 vorjahr = umbuchung(kVorjahr, alt, 2, 50);  // same transfer id in another period

    AlleAnlagenNeuBerechnen(kPeriode);

    const QStringList lebend{QStringLiteral("2"), QString(), QString()};
    EXPECT_EQ(zeile(paarA), lebend);
    EXPECT_EQ(zeile(paarB), lebend);
    EXPECT_EQ(zeile(waise), (QStringList{QStringLiteral("1"), QStringLiteral("2024-06-15 09:05:00"),
                                         QStringLiteral("Kassenwart")}));
    // It has no partner in its own period either, but only kPeriode was recalculated.
    EXPECT_EQ(zeile(vorjahr), lebend);
}
