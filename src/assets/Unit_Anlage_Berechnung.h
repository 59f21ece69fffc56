#pragma once

#include <QtGlobal>

// Recalculates every live asset of the period (after the reference-data reload).
void AlleAnlagenNeuBerechnen(qint64 vereinsstammId);
