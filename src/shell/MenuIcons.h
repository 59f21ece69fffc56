#pragma once

// The icons of the four work areas and the program logo, drawn in the
// colour of an edition.

#include "platform/ui/Controls.h"

#include <QPixmap>

enum class Bereichssymbol { Buchhaltung, Anlagen, Kosten, Spenden };

QPixmap bereichsSymbol(Bereichssymbol symbol, quint32 farbe, int groesse);
QPixmap programmLogo(quint32 farbe, int breite, int hoehe);

// An area's icon, drawn when it is first shown: at start most of them are
// hidden (the drawer is closed, and each icon has a twin in the other
// edition's colour).
class Bereichsbild : public TImage {
public:
    Bereichsbild(QWidget* parent, Bereichssymbol symbol, quint32 farbe, int groesse);

protected:
    void showEvent(QShowEvent* e) override;

private:
    Bereichssymbol m_symbol;
    quint32 m_farbe;
    int m_groesse;
    bool m_gemalt = false;
};
