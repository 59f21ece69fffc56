#pragma once

// The data module: the one connection to the club database, the shared
// queries, the sending side of the three signals, and the lookups, ids,
// counters and helpers every area uses. Its methods are spread over several
// source files by concern (Unit_DataCon_*.cpp).

#include "platform/Money.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/SignalRectangle.h"

#include <QString>
#include <QVariantList>

class QWidget;

class TForm_DataCon {
public:
    TForm_DataCon();
    ~TForm_DataCon();
    TForm_DataCon(const TForm_DataCon&) = delete;
    TForm_DataCon& operator=(const TForm_DataCon&) = delete;

    // ---- start-up and database files (Unit_DataCon.cpp)
    void FormCreate();
    bool Pfade_lesen_DB_Einrichten();
    void MacDateienKopieren();

    // ---- query helpers and signals (Unit_DataCon_Abfragen.cpp)
    // Opens the query on the text (values bound to its placeholders) and
    // moves to the first row; an empty result leaves it at end of data.
    void TabOeffnen(Dataset& query, const QString& sql, const QVariantList& params = {});
    void Tabschreiben(Dataset& query, bool schliessen);
    void CallSubroutine(int code);

    // ---- schema upgrade (Unit_DataCon_Konvertieren.cpp)
    void DatenbankKonvertieren();
    bool SwitschOnForeignKeyAndCheck();

    // ---- text, notice and rights helpers (Unit_DataCon_Hilfen.cpp)

    // ---- club period context (Unit_DataCon_Periode.cpp)
    bool VariablenSetzen(qint64 UebergInt64VereinsStammID, bool Bo_VereinNeuEinrichten);
    void DatMaxBuch_lesen();

    // ---- row ids and counters (Unit_DataCon_IDs.cpp)

    // ---- lookups and entry checks (Unit_DataCon_Pruefungen.cpp)

    // ---- financial-account running balance (Unit_DataCon_Saldo.cpp)

    // ---- per-period settings and workstation id (Unit_DataCon_Einstellungen.cpp)

    // ---- grid helpers and text cleaning (Unit_DataCon_Grid.cpp)

    // ---- components
    Database FDConnection;
    Dataset Qu_Help;
    Dataset Qu_Help2;
    Dataset Qu_Help_kurzoeffnen;
    Dataset Qu_Help_Top;
    Dataset Qu_ktoplan;
    Dataset Qu_buchungen;
    Dataset Qu_ab;
    SignalRectangle Rec_SubRoutinen;
    SignalRectangle Rec_SubProzesse;
    SignalRectangle Rec_Call_Rectangle;

    // ---- start-up flags
    bool VorlageUebernommen = false;
    bool KonvertierungFehlgeschlagen = false;
};

extern TForm_DataCon* Form_DataCon;

// Copies the templates of one folder of the start-up data folder into the
// data folder when the copy is missing or its modification time differs.
void VorlagenordnerKopieren(const QString& quelle, const QString& ziel, const QString& ordner,
                            const QString& maske);

// Signal payloads and the dispatcher gate.
extern QWidget* SignalPanel;
extern double SignalDeckkraft;
extern QWidget* HilfeButton;
extern bool BefehlsverteilerAktiv;

void ProzessSignalSenden(const QString& name);
// False, with its message, when the user has read rights only.
bool SchreibrechtePruefen();
void RechteckSignalSenden(QWidget* panel, double deckkraft);
void HilfeUmschalten(QWidget* button);
