/*
 * Builds the frameless splash window: a red title bar above a waiting text, centred on the primary
 * screen. The constructor does all the work; closing and deleting the window and resetting the
 * global pointer are left to the code that created it.
 */
#include "shell/Unit_Sys_Starten_anzeigen.h"

#include <QGuiApplication>
#include <QScreen>

TForm_Sys_Starten_anzeigen* Form_Sys_Starten_anzeigen = nullptr;

TForm_Sys_Starten_anzeigen::TForm_Sys_Starten_anzeigen()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_Sys_Starten_anzeigen"));
    setFixedSize(621, 95);
    Rectangle_Background = makeControl<TRectangle>(this, "Rectangle_Background");
    Rectangle_Background->setFillColor(Farbe::Weiss);
    setAlign(Rectangle_Background, TAlignLayout::Client);
    Rectangle1 = makeControl<TRectangle>(Rectangle_Background, "Rectangle1");
    Rectangle1->setFillColor(Farbe::KVRRot);
    Rectangle1->resize(621, 44);
    setAlign(Rectangle1, TAlignLayout::Top);
    Text_Top1 = makeControl<TText>(Rectangle1, "Text_Top1", QStringLiteral("KVR Kasimo"));
    Text_Top1->setFontColor(Farbe::Weiss);
    QFont f = Text_Top1->font();
    f.setPointSize(18);
    f.setBold(true);
    Text_Top1->setFont(f);
    setMargins(Text_Top1, QMargins(20, 0, 20, 0));
    setAlign(Text_Top1, TAlignLayout::Client);
    TextMedlung = makeControl<TText>(Rectangle_Background, "TextMedlung",
                                     QStringLiteral("Bitte haben Sie Geduld, das Programm wird gestartet ..."));
    TextMedlung->setFontColor(Farbe::KVRRot);
    setMargins(TextMedlung, QMargins(20, 0, 20, 0));
    setAlign(TextMedlung, TAlignLayout::Client);
    // With no primary screen the window keeps its default place. availableGeometry() leaves out
    // areas reserved by the system; for 621 by 95 pixels the centre offset is (310, 47), which
    // turns the screen's centre into the top left corner.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}
