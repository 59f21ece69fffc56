#pragma once

// DATEV booking batch (EXTF "Buchungsstapel", header version 510, format
// category 21, format version 7) for the tax adviser, and the lists of the
// report that goes with it.

#include "evaluation/ExportTextDatei.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class Dataset;

// Writes the header line (31 fields) into the file being built.
void DATEV_KopfzeileSchreiben(ExportTextDatei& datei, const QString& mandant, const QString& berater,
                              const QDate& von, const QDate& bis);
// Writes the 116 column titles.
void DATEV_SpaltenueberschriftSchreiben(ExportTextDatei& datei);
// One line per exported booking of the current club period between the dates.
void DATEV_BuchungszeilenSchreiben(ExportTextDatei& datei, const QDate& von, const QDate& bis);

// The report lists: accounts used in the file, exported bookings without a
// DATEV key, bookings left out because their VAT went to key figures.
void DATEV_VerwendeteKonten(Dataset& qu_frei, const QDate& von, const QDate& bis);
void DATEV_BuchungenOhneBUSchluessel(Dataset& qu_frei_2, const QDate& von, const QDate& bis);
void DATEV_BuchungenSchluessel880(Dataset& qu_frei_3, const QDate& von, const QDate& bis);

// The name the save dialog proposes: "EXTF_" + yyyy_mm_dd_hh_mm_nn_ss + ".csv"
// (the minutes appear twice).
QString DatevDateinameVorschlag(const QDateTime& jetzt);
// The 116 column titles.
const QStringList& DatevSpaltentitel();

// The values of one booking that decide its line.
struct DatevBuchung {
    QString betrag;            // betrag_eingabe as stored (SQL decimal text)
    QDate datum;
    QString belegnummer;
    QString bemerkung;
    QString bereich;           // prozent_i as text
    QString mwstProzent;       // mwst_prozent as text
    QString finktoNummer;
    QString gegenktoNummer;
    QString ustSchluesselNum;  // number of the VAT key, empty when none
    QString ustSchluesselDatev;// its DATEV key, empty when none
};
// The line of one booking, for the current club period's begin and chart mode.
QString DatevBuchungszeile(const DatevBuchung& b, const QDate& beginnWJ, int kontenmodus);
// BU key and service date of a booking (empty when none).
QString DatevBuSchluessel(const DatevBuchung& b, const QDate& beginnWJ);
QString DatevLeistungsdatum(const DatevBuchung& b, const QDate& beginnWJ);
