#pragma once

// Booking statistics and the bookings generated for evaluations.

#include "platform/sql/Dataset.h"

#include <QList>

class TForm_Buch_Berechnung {
public:
    TForm_Buch_Berechnung() = default;

    // The shell already calls these; they do their work once the
    // evaluation is built (until then no differences are found).
    void buchungen_statistik_aufbereiten();
    bool differenzen_pruefen(int modus);
    void AnlagenbuchungenIVWZErgaenzen();
    void AnlagenbuchungenIVWZErgaenzen_SKR42();
    void AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen();

    QList<Dataset*> ownedQueries() { return {}; }
};

extern TForm_Buch_Berechnung* Form_Buch_Berechnung;
