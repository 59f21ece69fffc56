/*
 * Builds a period from a chart type and a year, brings up the chart panel, and reads accounts or
 * whole tables back for comparison. The tests call verwalten before auswaehlen, because the
 * selection looks the number up in the panel's own list.
 */
#include "KtoplanFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

qint64 KtoplanTest::periode(int vereinsart, int jahr, bool ust)
{
    Plan p;
    p.vereinsart = vereinsart;
    p.begin = QDate(jahr, 1, 1);
    p.ende = QDate(jahr, 12, 31);
    p.ust = ust;
    return periodeMitPlan(p);
}

void KtoplanTest::verwalten()
{
    k()->BildschirmVerwaltenBereiten();
    RechteckSignalSenden(k()->Rect_KontoAnpassen, 0.5);
}

int KtoplanTest::zeile(const TStringGrid* grid, qint64 nummer)
{
    // Numbers are compared as text, so a cell has to hold exactly the plain digits to be found.
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cells(0, r) == QString::number(nummer))
            return r;
    return -1;
}

void KtoplanTest::auswaehlen(qint64 nummer)
{
    const int r = zeile(k()->StringGrid_KontenVerwalten, nummer);
    // The assertion leaves only this helper: the calling test goes on with the old selection.
    ASSERT_GE(r, 0) << nummer;
    k()->StringGrid_KontenVerwalten->setCurrentCell(r, 0);
}

QVariant KtoplanTest::konto(qint64 nummer, const QString& spalte)
{
    return wert(QStringLiteral("select ") + spalte + QStringLiteral(" from ktoplan where id = ?"),
                {Form_DataCon->GetKtoPlanID(nummer)});
}

QStringList KtoplanTest::tabelle(const QString& name)
{
    Dataset q(env->db());
    // Ordering by rowid lets two snapshots be compared as lists.
    q.setSql(QStringLiteral("select * from ") + name + QStringLiteral(" order by rowid"));
    q.open();
    QStringList zeilen;
    for (; !q.eof(); q.next()) {
        QStringList werte;
        for (int c = 0; c < q.fieldCount(); ++c)
            werte << q.field(c).toString();
        zeilen << werte.join(u'|');
    }
    return zeilen;
}

QStringList KtoplanTest::nummern(const TStringGrid* grid)
{
    QStringList n;
    for (int r = 0; r < grid->rowCount(); ++r)
        n << grid->cells(0, r);
    return n;
}
