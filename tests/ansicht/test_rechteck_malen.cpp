// A rectangle paints the same pixels however it goes about it: the shapes
// smoothed whole, one over the other, are the reference, on a background
// of varied pixels that shows any difference in what lies under them.

#include "platform/ui/Controls.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct Fall {
    const char* name;
    QSize groesse;
    double radius;
    quint32 fuellung;
    quint32 rand;
    bool randSichtbar;
    double deckkraft;
};

QImage hintergrund(QSize groesse, QImage::Format format)
{
    QImage bild(groesse, format);
    for (int y = 0; y < groesse.height(); ++y)
        for (int x = 0; x < groesse.width(); ++x)
            bild.setPixel(x, y, qRgb((x * 7 + y * 3) & 255, (x * 13) & 255, (y * 11 + x) & 255));
    return bild;
}

QImage ganzGeglaettet(const Fall& f, QImage::Format format, double massstab = 1)
{
    QImage bild = hintergrund(f.groesse * massstab, format);
    QPainter p(&bild);
    p.scale(massstab, massstab);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(f.deckkraft);
    QRectF r = QRectF(QRect(QPoint(), f.groesse)).adjusted(0.5, 0.5, -0.5, -0.5);
    for (int i = 3; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 18));
        p.drawRoundedRect(r.adjusted(i, i, 0, 0), f.radius + i, f.radius + i);
    }
    r.adjust(0, 0, -3, -3);
    p.setBrush(argb(f.fuellung));
    p.setPen(f.randSichtbar ? QPen(argb(f.rand), 1) : QPen(Qt::NoPen));
    if (f.radius > 0)
        p.drawRoundedRect(r, f.radius, f.radius);
    else
        p.drawRect(r);
    return bild;
}

// Paints the pattern under its children.
class Muster : public QWidget {
public:
    QImage bild;
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, bild); }
};

// The case's rectangle over the pattern, both of the case's size.
TRectangle* rechteckUeberMuster(Muster& eltern, const Fall& f, QImage::Format format)
{
    eltern.bild = hintergrund(f.groesse, format);
    eltern.resize(f.groesse);
    auto* r = makeControl<TRectangle>(&eltern, "Rechteck");
    r->setFillColor(f.fuellung);
    r->setStrokeColor(f.rand);
    r->setStrokeVisible(f.randSichtbar);
    r->setCornerRadius(f.radius);
    r->setShadow(true);
    r->setOpacity(f.deckkraft);
    r->setGeometry(QRect(QPoint(), f.groesse));
    return r;
}

TEST(RectangleShadow, PaintsThePixelsOfItsShapesSmoothedWhole)
{
    const Fall faelle[] = {
        {"Feld des Startbildschirms", {1000, 580}, 4, 0xFFFFFFFF, 0xFFB4B4B4, true, 1.0},
        {"stark gerundet", {300, 200}, 10.5, 0xFFF0F0F0, 0xFF202020, true, 1.0},
        {"eckig", {120, 90}, 0, 0xFFFFFFFF, 0xFFB4B4B4, true, 1.0},
        {"gerade hoch genug", {60, 26}, 4, 0xFFFFFFFF, 0xFFB4B4B4, true, 1.0},
        {"zu niedrig für gerade Zeilen", {60, 24}, 4, 0xFFFFFFFF, 0xFFB4B4B4, true, 1.0},
        {"durchscheinende Füllung", {200, 120}, 4, 0x80FFFFFF, 0xFFB4B4B4, true, 1.0},
        {"durchscheinender Rand", {200, 120}, 4, 0xFFFFFFFF, 0x80B4B4B4, true, 1.0},
        {"ohne Rand", {200, 120}, 4, 0xFFFFFFFF, 0xFFB4B4B4, false, 1.0},
        {"gedimmt", {200, 120}, 4, 0xFFFFFFFF, 0xFFB4B4B4, true, 0.5},
    };
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(::testing::Message() << f.name << ", format " << int(format));
            Muster eltern;
            TRectangle* r = rechteckUeberMuster(eltern, f, format);
            QImage gemalt(f.groesse, format);
            eltern.render(&gemalt);
            EXPECT_EQ(gemalt, ganzGeglaettet(f, format));
            // Painted at twice the size, as on a screen of twice the density.
            QImage doppelt = hintergrund(f.groesse * 2, format);
            {
                QPainter p(&doppelt);
                p.scale(2, 2);
                r->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
            }
            EXPECT_EQ(doppelt, ganzGeglaettet(f, format, 2));
            EXPECT_NE(doppelt, hintergrund(f.groesse * 2, format)) << "nothing was painted at twice the size";
        }
    }
}

// A panel is painted only in part where opaque children are cut out of it:
// inside that part the same pixels, outside it none.
TEST(RectangleShadow, PaintsAPartOfItselfAsTheWholeGivesIt)
{
    const Fall f{"Feld des Startbildschirms", {1000, 580}, 4, 0xFFFFFFFF, 0xFFB4B4B4, true, 1.0};
    const QRegion teil = QRegion(0, 0, 1000, 580) - QRegion(24, 56, 556, 230) - QRegion(600, 20, 376, 536)
                         - QRegion(40, 300, 7, 3);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(::testing::Message() << "format " << int(format));
        Muster eltern;
        rechteckUeberMuster(eltern, f, format);
        // Outside the part the image keeps pixels the pattern does not have.
        QImage gemalt(f.groesse, format);
        gemalt.fill(Qt::red);
        eltern.render(&gemalt, QPoint(), teil);
        QImage erwartet(f.groesse, format);
        erwartet.fill(Qt::red);
        {
            QPainter p(&erwartet);
            p.setClipRegion(teil);
            p.drawImage(0, 0, ganzGeglaettet(f, format));
        }
        EXPECT_EQ(gemalt, erwartet);
    }
}

} // namespace
