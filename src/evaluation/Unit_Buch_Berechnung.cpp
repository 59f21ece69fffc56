#include "evaluation/Unit_Buch_Berechnung.h"

TForm_Buch_Berechnung* Form_Buch_Berechnung = nullptr;

void TForm_Buch_Berechnung::buchungen_statistik_aufbereiten() {}

bool TForm_Buch_Berechnung::differenzen_pruefen(int)
{
    return false;
}

void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen() {}
void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen_SKR42() {}
void TForm_Buch_Berechnung::AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen() {}
