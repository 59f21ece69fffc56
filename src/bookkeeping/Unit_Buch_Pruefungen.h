#pragma once

// Switches of the plausibility checks of the current club period.

#include "platform/sql/Dataset.h"

#include <QList>

class TForm_Buch_Pruefungen {
public:
    TForm_Buch_Pruefungen();

    // The shell already calls these; they do their work once the check
    // switches are built (until then every check counts as off).
    bool GetPruefungAn(int nummer);
    bool PruefObAfaZuteilungsProblemVorhanden();
    void PruefungUmschalten(int nummer, bool an);

    QList<Dataset*> ownedQueries() { return {&Q_Pruef_Help}; }

    Dataset Q_Pruef_Help;
};

extern TForm_Buch_Pruefungen* Form_Buch_Pruefungen;
