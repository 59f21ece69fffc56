#pragma once

#include <QtGlobal>

// Recalculates every live asset of the period (after the reference-data
// reload): first the transfers that lost their partner are marked deleted.
void AlleAnlagenNeuBerechnen(qint64 vereinsstammId);

// Marks deleted every live transfer row of the period whose transfer id
// occurs only once among the period's live asset bookings.
void VerwaisteUmbuchungenBereinigen(qint64 vereinsstammId);
