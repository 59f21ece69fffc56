#pragma once

// The heading that screens laid out by their own screen code put across
// their top.

#include "platform/ui/Controls.h"

// A heading across the top of a frame.
TText* makeFrameTitle(TFrame* frame, const QString& text);
