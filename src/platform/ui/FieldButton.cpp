/*
 * Puts a small button inside an entry field at its right end and moves the field's text margin to
 * make room.
 */
#include "platform/ui/FieldButton.h"

#include "platform/ui/Controls.h"

namespace field_button_detail {

constexpr int kBreite = 22;

} // namespace field_button_detail

TSpeedButton* makeFieldButton(TEdit* field, const char* name, const QString& text, const QString& toolTip, int width)
{
    auto* b = makeControl<TSpeedButton>(field, name, text);
    b->setFocusPolicy(Qt::NoFocus);
    if (!toolTip.isEmpty())
        b->setToolTip(toolTip);
    const int breite = width > 0 ? width : field_button_detail::kBreite;
    b->resize(breite, field->height());
    setAlign(b, TAlignLayout::Right);
    // Added to the existing margin: two default buttons take it from 0 to 22 to 44.
    QMargins m = field->textMargins();
    m.setRight(m.right() + breite);
    field->setTextMargins(m);
    return b;
}
