#include "assets/Unit_Anlage_Berechnung.h"

void AlleAnlagenNeuBerechnen(qint64 vereinsstammId)
{
    (void)vereinsstammId;
}
