#pragma once

// Contact details of the maker that the screens show: values of the
// deployment, taken from the settings file.

#include <QString>

struct Kontaktdaten {
    QString internet;
    QString email;
    QString telefon;   // empty when the deployment names none
};

Kontaktdaten Herstellerkontakt();
// Those of the income-statement edition (the maker's unless set apart).
Kontaktdaten LumenoKontakt();
// The maker's learning-video page (https on the host of the setting
// "Herstellerseite").
QString Lernvideoseite();
