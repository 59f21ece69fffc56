#pragma once

// A button that belongs to an entry field: a magnifier that opens a pick
// list or a search, "…" that opens a chooser, "X" that clears the field's
// share, "Betrag" and "Rest" that fill a share. It sits inside the field at
// its right end (a second one to the left of the first), as wide as asked
// (a sign's width by default), and the field's text ends before it. It is
// no Tab stop: Tab goes from field to field, and a blank typed after Tab
// goes into the next field instead of pressing it; only a click presses
// it. The field stays what it is (free text where it was free text).

#include <QString>

class TEdit;
class TSpeedButton;

TSpeedButton* makeFieldButton(TEdit* field, const char* name, const QString& text,
                              const QString& toolTip = QString(), int width = 0);
