#pragma once

// Program-wide state of one run and the plain routines every area uses.

#include "platform/Money.h"
#include "platform/Seams.h"
#include "platform/text/Formats.h"

#include <QBrush>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

extern QBrush AkzentPinsel;
extern quint32 GridKopfFarbe;
extern int Programmversion;
extern qint64 AktFinanzkontoID;
extern QString Datenpfad;
extern QString ProgrammPfad;
extern QString Edition;
extern bool MacVersion;
extern bool Protokoll_an;
extern QString PfadTrenner;
extern qint64 AktVereinsstammID;
extern int Vereinsart;
extern QDate BeginnWJ;
extern QDate EndeWJ;
extern QDate DatMaxBuchung;
extern QDate UStVonDatum;
extern QDate UStBisDatum;
extern QString AktNutzer;
extern int NurLesen;
// Why a session whose login gave write rights reads only since a step of
// it (the write rights given back, or no longer this workstation's): a
// sentence for the message of a function that writes. Empty after a login
// with read rights; a login sets it back.
extern QString NurLesenGrund;
extern int OnlineModus;
extern bool UStAktiv;
extern int AnzahlVerBereiche;
extern FormatSettings FormatISO;
extern FormatSettings FormatDE;
extern int BuchungsErfassungsArt;
extern int SortFinkto;
extern Money FinKontoSaldo;
extern bool EnterAlsTab;
extern bool EnterUnterdruecken;
extern bool BelegnrAutomatisch;
extern qint64 AktAnlageID;
extern bool HilfeAn;
extern QString Befehlsname;
extern int KstGridZeile;
extern int FehlversucheMitglieder;
extern int FehlversuchePasswort;
extern bool AusSeitenmenue;
// 1 while the side menu of the open period is the current screen.
extern int SeitenmenueAktiv;
// The booking screen's top panel is lowered for a low window.
extern bool KompaktesLayout;
// Field number and value text of each Anlage EÜR line, in pairs: made anew
// whenever the form is shown, read by the ELSTER writer, released when the
// main window closes.
extern std::unique_ptr<QStringList> EuerLineValues;
extern int ServerZugangArt;
extern QString AktVereinsnummer;
extern QString AktPasswort;
extern bool LayoutSperre;
extern bool SKR42Angeboten;

// Shown by the CSV export screens before they write a file.
extern const QString CSVHinweis;

void AkzentPinselSetzen();
// True when another run holds this edition's data folder. The first call of
// a run takes the folder's lock and holds it to the end of the run (the
// operating system frees it when the process ends, however it ends), so
// runs on other data folders, the other edition's included, never count.
// The answer of the first call stands for the whole run. False under an
// executable name of no edition and without the data folder (the start says
// so itself); true also when the lock cannot be taken at all, for then
// another run cannot be ruled out.
bool ProgrammLaeuftBereits();
// What the start says when ProgrammLaeuftBereits refused it: that the
// program runs already, or which lock file could not be taken and why.
QString InstanzsperreMeldung();
// The lock file in the data folder.
extern const QString InstanzsperreDateiname;
void FormatEinstellungenSetzen();
void ProtokollSchreiben(const QString& text);
QString DatumKurzeingabe(const QString& text);
Money DezimalRunden(Money value, int places);
QString BetragFormatieren(const QString& text);
int MonateZwischen(const QDate& first, const QDate& second);

// Every variable above back to its start value (zero, empty, false), the
// format settings back to the locale's and the data folder's lock given
// up; used when a test starts a new run.
void resetProgramWideState();

// The file name of the running executable, without folder.
QString executableName();
