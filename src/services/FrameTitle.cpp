/*
 * Makes a heading, keeps its width, sets its height and aligns it top.
 */
#include "services/FrameTitle.h"

TText* makeFrameTitle(TFrame* frame, const QString& text)
{
    TText* t = makeHeading(frame, "Text_Titel", text, 18);
    t->resize(t->width(), 48);
    setMargins(t, QMargins(24, 12, 24, 0));
    setAlign(t, TAlignLayout::Top);
    return t;
}
