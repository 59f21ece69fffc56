#pragma once

// The splash window shown while the program starts.

#include "platform/ui/Controls.h"

class TForm_Sys_Starten_anzeigen : public QWidget {
public:
    TForm_Sys_Starten_anzeigen();

    TRectangle* Rectangle_Background;
    TRectangle* Rectangle1;
    TText* Text_Top1;
    TText* TextMedlung;
};

extern TForm_Sys_Starten_anzeigen* Form_Sys_Starten_anzeigen;
