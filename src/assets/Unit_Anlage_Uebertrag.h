#pragma once

#include "assets/Unit_Anlage_Berechnung.h"

#include <QtGlobal>

// Asset routines that carrying a booking year over calls (the discard of
// pending rows comes with the asset engine). The carry-over itself does its
// work once the asset bookings are built; until then it leaves every asset
// row as it is.

// Writes the asset master row of the current period from the source asset
// of the source period; with the switch set the chart changes from SKR49 to
// SKR42.
void AnlagenstammsatzInNachperiodeSchreiben(qint64 quellAnlageId, qint64 quellPeriodeId,
                                            bool umstellungSKR49aufSKR42);

// Carries the asset's bookings from the period before the current one into
// the current period.
void AnlageInNachperiodeUebertragen(qint64 quellAnlageId, qint64 vorperiodeId);
