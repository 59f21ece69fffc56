#pragma once

// The chart-of-accounts screen on a started program: periods of the chart
// types, the chart panel prepared, rows of the account list by number, and
// table snapshots for the all-or-nothing tests.

#include "BuchungsFixture.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"

class KtoplanTest : public BuchungTest {
protected:
    static TFrame_Buch_Ktoplan* k() { return Frame_Buch_Ktoplan; }
    // A period of club 4711 with the chart of the type, beginning on the
    // first of January of the year, made current.
    qint64 periode(int vereinsart, int jahr = 2024, bool ust = true);
    // The chart panel prepared and shown, as the booking screen opens it.
    void verwalten();
    // The row of the grid whose first column holds the number; -1 for none.
    static int zeile(const TStringGrid* grid, qint64 nummer);
    // Selects the account in the chart panel's list.
    void auswaehlen(qint64 nummer);
    // A column of an account of the current period.
    QVariant konto(qint64 nummer, const QString& spalte);
    // Every row of the table, for comparing before and after.
    QStringList tabelle(const QString& name);
    // The numbers in the first column of a grid.
    static QStringList nummern(const TStringGrid* grid);
};
