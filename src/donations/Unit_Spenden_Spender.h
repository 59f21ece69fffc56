#pragma once

// Donor register of the club.

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"

class TFrame_Spenden_Spender : public TFrame {
public:
    explicit TFrame_Spenden_Spender(QWidget* parent = nullptr);

    // The shell already calls these; they do their work once the donor
    // register is built.
    void Bildschirmbereiten();
    void LV_SpenderItemClick(QObject* sender, QListWidgetItem* item);

    QList<Dataset*> ownedQueries() { return {&Q_Spender}; }

    Dataset Q_Spender;
    TRectangle* Rect_Spender_Back;
    TListView* LV_Spender;
    TCornerButton* BT_Spender_select;
    TCornerButton* BT_Spender_Cancle;
    TRectangle* Rect_Manager;
    TRectangle* Rect_Spender_TV_Loesch;
};

extern TFrame_Spenden_Spender* Frame_Spenden_Spender;
