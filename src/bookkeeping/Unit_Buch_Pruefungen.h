#pragma once

// Switches of the plausibility checks. Switch 0 (the VAT-tick check of the
// plausibility report) belongs to the club period, switch 1 (the notice on
// assets taken over from the previous program generation) to the club and
// lives in the row of its earliest period. Both are digits of one text
// column: "1" on, "2" off.

#include "platform/sql/Dataset.h"

#include <QList>

class TForm_Buch_Pruefungen {
public:
    TForm_Buch_Pruefungen();

    // True when switch nummer (0 or 1) is on. Reading first brings legacy
    // values (empty, 1, 2) into the six-digit form and stores it.
    bool GetPruefungAn(int nummer);
    // True when an asset taken over from the previous program generation
    // may carry wrong shares of the areas W and Z.
    bool PruefObAfaZuteilungsProblemVorhanden();
    // Switches nummer on (an) or off; needs write rights.
    void PruefungUmschalten(int nummer, bool an);

    QList<Dataset*> ownedQueries() { return {&Q_Pruef_Help}; }

    Dataset Q_Pruef_Help;

private:
    // Opens the row that holds switch nummer; false when there is none.
    bool zeileWaehlen(int nummer);
    void schliessen();
};

extern TForm_Buch_Pruefungen* Form_Buch_Pruefungen;
