#pragma once

// Tab-separated journal of the club period for a tax audit, booking by
// booking with the amounts split by club area; its routines are shared with
// the clipboard export.

#include "evaluation/ExportTextDatei.h"

#include "platform/Money.h"

#include <QDateTime>
#include <QString>

class Dataset;

// Booking counter of the current pass.
extern int GDPDU_Buchungszaehler;

// An amount as "#,##0.00;-#,##0.00" with "." grouping and "," decimals.
QString GdpduBetragText(Money m);
// Amount of a field: "#,##0.00;-#,##0.00", NULL as "0,00".
QString BetragText(Dataset& q, const QString& feld);
// Key-figure text: empty for NULL or 0.
QString WertText(Dataset& q, const QString& feld);
// Columns 1 to 8 of the current row, each followed by a tab.
QString GDPDU_Zeilenbeginn(Dataset& q);

void GDPDU_UeberschriftSchreiben_SKR42(ExportTextDatei& datei);
void GDPDU_UeberschriftSchreiben_IVWZ(ExportTextDatei& datei, int layout);
void GDPDU_ZeilenSchreiben_SKR42(ExportTextDatei& datei);
void GDPDU_ZeilenSchreiben_IVWZ(ExportTextDatei& datei, int layout);

// The clipboard export: the heading and one line per booking; detail 1 adds
// the area and VAT columns that the chart mode and the VAT switch call for.
void Export_UeberschriftSchreiben(ExportTextDatei& datei, int detail, int kontenmodus, bool ustAktiv);
void Export_ZeilenSchreiben(ExportTextDatei& datei, int detail, int kontenmodus, bool ustAktiv);
// One clipboard export run: temporary file "Tmp/Export_tmp", the one-second
// wait, the text read back onto the clipboard. True when the clipboard holds
// the text (then the success message is shown).
bool ClipboardExportAusfuehren(int detail);
QString ClipboardExportMeldung();

// Fills the file for the chart mode of the current period.
void GDPDU_DateiFuellen(ExportTextDatei& datei, int kontenmodus);
// "Export_" + club number + "_" + yyyy_mm_dd_hh_mm_nn_ss + ".csv".
QString GDPDUDateinameVorschlag(const QString& vereinsnummer, const QDateTime& jetzt);
