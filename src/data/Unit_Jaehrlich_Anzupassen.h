#pragma once

#include <QString>

// Reference rows renewed for every tax year (VAT keys, VAT blocks, VAT-return
// key figures) and the corrections bound to the period's year.

// Rewrites mwstschluessel: the chart types 10, 20, 30 and 60, then chart 40.
void MwstSchluesselLaden();
// Rewrites mwstkennzahlen.
void MwstKennzahlenLaden();
// Rewrites mwstsperrungen: the chart types 10, 20, 30 and 60, then chart 40.
void MwstSperrungenLaden();

// For a period of 2020: the texts of the VAT keys for other rates.
void MwstBezeichnungen2020Setzen();
// Moves the income-statement keys of the current period's accounts to the
// lines valid in the period's year, and template accounts that still carry
// a key the templates corrected to the corrected key.
void EuerSchluesselJahreskorrektur();
// Template accounts of the current period that still carry a name the
// templates corrected get the corrected name; names the user gave stay.
void VorlagenNamenBerichtigen();
// spalte 1: payment key (ausg_euerschluessel_id), 2: receipt key
// (einn_euerschluessel_id); replaces alt by neu on all accounts of the
// current period. Any other column does nothing.
void EuerSchluesselErsetzen(int spalte, qint64 alt, qint64 neu);
// The same for the first account of the current period with that number and
// exactly that name.
void EuerSchluesselKontoErsetzen(int spalte, qint64 ktonummer, const QString& ktobezeichnung, qint64 alt, qint64 neu);
// Points the asset class "Gebäude" (9910110) to the AVEÜR line of the
// period's year.
void AnlagenklasseGebaeudeAVSetzen();
