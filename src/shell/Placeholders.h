#pragma once

// Building blocks of screens whose contents are laid out by their own
// screen code: a title across the top and panels that show their title and
// a way back, so that every screen and panel can already be reached and left.

#include "platform/ui/Controls.h"

// A heading across the top of a frame.
TText* makeFrameTitle(TFrame* frame, const QString& text);
// A panel for the overlay with its title and a button "Abbrechen" that
// closes the overlay (back to the side menu when the panel was opened from it).
TRectangle* makePlaceholderPanel(QWidget* frame, const char* name, const QString& title, int width = 640,
                                 int height = 360);
