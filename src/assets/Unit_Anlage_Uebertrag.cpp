#include "assets/Unit_Anlage_Uebertrag.h"

void AnlagenstammsatzInNachperiodeSchreiben(qint64, qint64, bool) {}

void AnlageInNachperiodeUebertragen(qint64, qint64) {}
