/*
 * Assembles titles and titled panels from the shared control helpers. A panel's button leaves by
 * one of two ways, depending on whether the side menu opened it.
 */
#include "shell/Placeholders.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"

TText* makeFrameTitle(TFrame* frame, const QString& text)
{
    TText* t = makeHeading(frame, "Text_Titel", text, 18);
    t->resize(t->width(), 48);
    setMargins(t, QMargins(24, 12, 24, 0));
    setAlign(t, TAlignLayout::Top);
    return t;
}

TRectangle* makePlaceholderPanel(QWidget* frame, const char* name, const QString& title, int width, int height)
{
    TRectangle* panel = makePanel(frame, name, width, height);
    TText* heading = makeHeading(panel, "Text_Titel", title, 16);
    heading->resize(width - 48, 40);
    setMargins(heading, QMargins(24, 20, 24, 0));
    setAlign(heading, TAlignLayout::Top);
    auto* zurueck = makeControl<TCornerButton>(panel, "CB_Abbrechen", QStringLiteral("Abbrechen"));
    zurueck->resize(160, 36);
    // Keeps 28 to the right and bottom edges: a 640 x 360 panel puts the button at 452, 296.
    zurueck->move(width - 160 - 28, height - 36 - 28);
    // AusSeitenmenue is read at the click, not when the panel is built.
    QObject::connect(zurueck, &QAbstractButton::clicked, zurueck, [] {
        if (AusSeitenmenue)
            Form_DataCon->CallSubroutine(1901);
        else
            RechteckSignalSenden(nullptr, SignalDeckkraft);
    });
    return panel;
}
