// An area's frame made at its first use, in a window already shown, is
// laid out as a frame made at the start and sized with the window: shown
// first, and shown again after the window changed its size while it was
// hidden.

#include "AnsichtRundgang.h"

#include "data/Unit_DataCon.h"
#include "platform/ui/Controls.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QMap>
#include <QRect>

namespace {

void ruhe()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
}

// Where every visible control of the window lies, by its path of object
// names (an unnamed control by its place among its siblings).
QMap<QString, QRect> lagen(QWidget* fenster)
{
    QMap<QString, QRect> l;
    const std::function<void(QWidget*, const QString&)> gehen = [&](QWidget* w, const QString& pfad) {
        int n = 0;
        for (QObject* o : w->children()) {
            auto* k = qobject_cast<QWidget*>(o);
            if (!k || k->isWindow() || !k->isVisible())
                continue;
            ++n;
            const QString p = pfad + u'/' + (k->objectName().isEmpty() ? QString::number(n) : k->objectName());
            l.insert(p, QRect(k->mapTo(fenster, QPoint()), k->size()));
            gehen(k, p);
        }
    };
    gehen(fenster, QString());
    return l;
}

// The controls whose place differs, one line each.
QStringList unterschiede(const QMap<QString, QRect>& soll, const QMap<QString, QRect>& ist)
{
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QStringList u;
    for (auto i = soll.begin(); i != soll.end(); ++i)
        if (!ist.contains(i.key()))
            u << i.key() + QStringLiteral(": shown only after the sizing");
        else if (ist.value(i.key()) != i.value())
            u << i.key() + QStringLiteral(": %1 after the sizing, %2 at first").arg(text(i.value()), text(ist.value(i.key())));
    for (auto i = ist.begin(); i != ist.end(); ++i)
        if (!soll.contains(i.key()))
            u << i.key() + QStringLiteral(": shown only at first");
    return u;
}

TEST(ErsteVerwendung, AFrameMadeHiddenInAShownWindowShowsLaidOutForItsPlace)
{
    QWidget fenster;
    fenster.resize(640, 400);
    auto* flaeche = new TRectangle(&fenster);
    setAlign(flaeche, TAlignLayout::Client);
    fenster.show();
    ruhe();

    // As an area's frame at its first use: made in the shown window, filling
    // its parent, hidden until the area opens; its mask was designed wider
    // than the window and follows the frame's width.
    auto* frame = new TFrame(flaeche);
    auto* maske = new QWidget(frame);
    maske->setGeometry(0, 0, 1300, 480);
    QStringList groessen;
    onResized(frame, [&] {
        groessen << QStringLiteral("%1x%2").arg(frame->width()).arg(frame->height());
        maske->resize(frame->width() - 20, maske->height());
    });
    setAlign(frame, TAlignLayout::Client);
    frame->hide();
    frame->show();
    ruhe();
    EXPECT_EQ(frame->geometry(), flaeche->rect());
    EXPECT_EQ(maske->width(), 620);
    EXPECT_EQ(groessen, QStringList{QStringLiteral("640x400")}) << "never at the size of its mask";

    // Hidden while the window changes its size, shown again.
    frame->hide();
    fenster.resize(500, 300);
    ruhe();
    frame->show();
    ruhe();
    EXPECT_EQ(frame->geometry(), flaeche->rect());
    EXPECT_EQ(maske->width(), 480);
}

// A button row gives its buttons the same widths and captions at a width,
// whatever width it had before.
TEST(Knopfreihe, AtOneWidthTheButtonsLieAlikeWhateverWidthCameBefore)
{
    QWidget reihe;
    for (const char* text : {"Neue Spende manuell", "Neue Spende über Konto", "Spende ändern", "Stammdaten zu Spenden"}) {
        auto* k = new TSpeedButton(&reihe, QString::fromUtf8(text));
        k->resize(190, 36);
        setMargins(k, QMargins(0, 4, 8, 4));
        setAlign(k, TAlignLayout::Left);
    }
    reihe.resize(800, 44);
    fitButtonRow(&reihe);
    reihe.show();
    const auto stand = [&reihe] {
        QStringList s;
        for (TSpeedButton* k : reihe.findChildren<TSpeedButton*>())
            s << QStringLiteral("%1 %2 %3pt").arg(k->x()).arg(k->width()).arg(k->font().pointSizeF());
        return s;
    };
    const QStringList breit = stand();
    reihe.resize(520, 44);
    const QStringList schmal = stand();
    EXPECT_NE(schmal, breit);
    reihe.resize(380, 44);
    reihe.resize(520, 44);
    EXPECT_EQ(stand(), schmal) << "after a narrower row";
    reihe.resize(800, 44);
    EXPECT_EQ(stand(), breit) << "after a narrower row";
}

} // namespace

TEST_P(Rundgang, EachAreasFrameMadeAtItsFirstUseIsLaidOutAsTheWindowsSizingLaysItOut)
{
    vereinAnlegen();
    const QSize groesse = GetParam().groesse;
    const QSize andere = groesse == QSize(1020, 620) ? QSize(1280, 800) : QSize(1020, 620);
    // Opens the area; its layout, then that after the window went to the
    // other size and back while the area was open, must be the same.
    const auto pruefen = [&](int code, const QSize& jetzt, const QString& wann) {
        Form_DataCon->CallSubroutine(code);
        ruhe();
        const QMap<QString, QRect> zuerst = lagen(Form_Master);
        Form_Master->resize(jetzt == groesse ? andere : groesse);
        ruhe();
        Form_Master->resize(jetzt);
        ruhe();
        const QStringList u = unterschiede(lagen(Form_Master), zuerst);
        EXPECT_TRUE(u.isEmpty()) << "area " << code << ", " << wann.toStdString() << ":\n"
                                 << u.join(u'\n').toStdString();
    };
    const int bereiche[] = {1101, 1102, 1103, 1104, 1201, 1202, 1301, 1302, 1303, 1401, 1402, 1403, 1404};
    for (const int code : bereiche)
        pruefen(code, groesse, QStringLiteral("made at its first use"));
    // Every frame made and hidden; the window takes the other size.
    Form_DataCon->CallSubroutine(1901);
    Form_Master->resize(andere);
    ruhe();
    for (const int code : bereiche)
        pruefen(code, andere, QStringLiteral("shown again after the window changed its size"));
}
