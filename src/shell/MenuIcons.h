#pragma once

// The icons of the four work areas and the program logo, drawn in the
// colour of an edition.

#include <QPixmap>

enum class Bereichssymbol { Buchhaltung, Anlagen, Kosten, Spenden };

QPixmap bereichsSymbol(Bereichssymbol symbol, quint32 farbe, int groesse);
QPixmap programmLogo(quint32 farbe, int breite, int hoehe);
