#pragma once

// The reference rows of chart type 40 (SKR42).

// Writes the chart variant 40 into vereinsart (the other variants come with
// the template database).
void VereinsartSKR42Eintragen();
// Appends the chart 40 rows; called by the loaders of the other chart types.
void MwstSchluesselSKR42Laden();
void MwstSperrungenSKR42Laden();
void KontenklassenSKR42Laden();
void KtoplanVorlageSKR42Laden();
