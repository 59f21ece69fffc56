#pragma once

// Carrying the assets of a booking year into the next one. Every routine
// works on the program's current club period, which is the new period while
// a year is created or updated from its predecessor.

#include <QDate>
#include <QtGlobal>

// Writes the master record of the asset in the new period from the source
// asset of the source period; with the switch set the chart changes from
// SKR49 to SKR42 and the asset's area becomes the economic area (code 4).
void AnlagenstammsatzInNachperiodeSchreiben(qint64 quellAnlageId, qint64 quellPeriodeId,
                                            bool umstellungSKR49aufSKR42);

// Fills the asset's record of the new period: opening row from last year's
// closing row, the manual depreciation repeated, recalculation. One
// savepoint: a failure leaves the asset as before.
void AnlageInNachperiodeUebertragen(qint64 quellAnlageId);

// Marks every live row of the asset deleted and removes its automatic and
// closing rows.
void NachperiodeBuchungenLeeren(qint64 anlage);

// The opening row of the target from the closing row of the source.
void PeriodeneroeffnungSchreiben(qint64 quellAnlageId, qint64 zielAnlageId);

// Repeats the manual depreciation of the source in the target (only for an
// asset with manual depreciation): each row 370 days later, on the first of
// that month, when the date lies in the current period and the value
// suffices.
void ManuelleAfaUebertragen(qint64 quellAnlageId, qint64 zielAnlageId);

// Where a manual depreciation of last year lands: the first of the month
// into which its date plus 370 days falls (not one year, so that a date at
// a month's end moves on by a month).
QDate ManuelleAfaFolgedatum(const QDate& datum);
