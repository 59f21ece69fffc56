#pragma once

// Shared between the source files of the screen components only.

class QWidget;

namespace controls_detail {

// Aligned children of the widget follow its size and its other changes.
void watchAlignment(QWidget* w);

} // namespace controls_detail
