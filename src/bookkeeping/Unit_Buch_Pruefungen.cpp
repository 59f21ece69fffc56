#include "bookkeeping/Unit_Buch_Pruefungen.h"

#include "data/Unit_DataCon.h"

TForm_Buch_Pruefungen* Form_Buch_Pruefungen = nullptr;

TForm_Buch_Pruefungen::TForm_Buch_Pruefungen() : Q_Pruef_Help(Form_DataCon->FDConnection, QStringLiteral("Q_Pruef_Help"))
{
}

bool TForm_Buch_Pruefungen::GetPruefungAn(int)
{
    return false;
}

bool TForm_Buch_Pruefungen::PruefObAfaZuteilungsProblemVorhanden()
{
    return false;
}

void TForm_Buch_Pruefungen::PruefungUmschalten(int, bool) {}
