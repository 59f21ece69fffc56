/*
 * Draws the area icons and the logo as pixmaps with QPainter, without image files. Coordinates are
 * fractions of the requested size, so one drawing serves every size. Bereichsbild stores its
 * parameters and calls bereichsSymbol on its first showEvent.
 */
#include "shell/MenuIcons.h"

#include <QPainter>
#include <QPainterPath>

QPixmap bereichsSymbol(Bereichssymbol symbol, quint32 farbe, int groesse)
{
    QPixmap pm(groesse, groesse);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = QColor::fromRgba(farbe);
    const double s = groesse;
    // The line grows with the icon but never falls below 1.5: size 56 gives 4, size 16 would give
    // 1.14 and gets 1.5.
    p.setPen(QPen(c, std::max(1.5, s / 14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (symbol) {
    case Bereichssymbol::Buchhaltung: // a ledger with lines
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.12, s * 0.64, s * 0.76), s * 0.06, s * 0.06);
        for (double y : {0.32, 0.48, 0.64})
            p.drawLine(QPointF(s * 0.30, s * y), QPointF(s * 0.70, s * y));
        break;
    case Bereichssymbol::Anlagen: { // a building
        QPainterPath dach;
        // The roof stays an open path, since the top edge of the walls at 0.40 closes it. Its ends
        // at 0.12 and 0.88 overhang the walls, which run from 0.20 to 0.80.
        dach.moveTo(s * 0.12, s * 0.40);
        dach.lineTo(s * 0.50, s * 0.14);
        dach.lineTo(s * 0.88, s * 0.40);
        p.drawPath(dach);
        p.drawRect(QRectF(s * 0.20, s * 0.40, s * 0.60, s * 0.46));
        p.drawRect(QRectF(s * 0.42, s * 0.60, s * 0.16, s * 0.26));
        break;
    }
    case Bereichssymbol::Kosten: // a pie chart
        p.drawEllipse(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72));
        p.setBrush(c);
        // Qt counts angles in sixteenths of a degree, from three o'clock and counterclockwise. The
        // slice starts at twelve o'clock and runs 100 degrees clockwise.
        p.drawPie(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), 90 * 16, -100 * 16);
        break;
    case Bereichssymbol::Spenden: { // a heart
        QPainterPath herz;
        // The outline starts and ends at the lower tip. The last two curves mirror the first two
        // around x = 0.50, so a changed point needs its counterpart changed too, such as 0.32 with
        // 0.68.
        herz.moveTo(s * 0.50, s * 0.84);
        herz.cubicTo(s * 0.10, s * 0.58, s * 0.08, s * 0.22, s * 0.32, s * 0.20);
        herz.cubicTo(s * 0.42, s * 0.19, s * 0.48, s * 0.26, s * 0.50, s * 0.32);
        herz.cubicTo(s * 0.52, s * 0.26, s * 0.58, s * 0.19, s * 0.68, s * 0.20);
        herz.cubicTo(s * 0.92, s * 0.22, s * 0.90, s * 0.58, s * 0.50, s * 0.84);
        p.drawPath(herz);
        break;
    }
    }
    return pm;
}

QPixmap programmLogo(quint32 farbe, int breite, int hoehe)
{
    QPixmap pm(breite, hoehe);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgba(farbe));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0, 0, breite, hoehe), hoehe * 0.18, hoehe * 0.18);
    QFont f(QStringLiteral("Lato"));
    f.setBold(true);
    // The fraction is cut off: a height of 45 gives 22 pixels.
    f.setPixelSize(static_cast<int>(hoehe * 0.5));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, breite, hoehe), Qt::AlignCenter, QStringLiteral("KVR"));
    return pm;
}

Bereichsbild::Bereichsbild(QWidget* parent, Bereichssymbol symbol, quint32 farbe, int groesse)
    : TImage(parent), m_symbol(symbol), m_farbe(farbe), m_groesse(groesse)
{
}

void Bereichsbild::showEvent(QShowEvent* e)
{
    // The flag is never reset, so hiding and showing again keeps the pixmap.
    if (!m_gemalt) {
        m_gemalt = true;
        setPixmap(bereichsSymbol(m_symbol, m_farbe, m_groesse));
    }
    TImage::showEvent(e);
}
