#pragma once

// Document archive of the club period.
// Created the first time it is needed, not at start.

#include "platform/ui/Controls.h"

class TFrame_Doku_Master : public TFrame {
public:
    explicit TFrame_Doku_Master(QWidget* parent = nullptr);
    ~TFrame_Doku_Master() override;

    // Reads the store settings of the open period into the settings record;
    // true when a store is configured.
    bool EinstellungenEinlesen();
    // Remembers the rows of the bank list and the bookings list (-1 none)
    // whose documents the dialog shows.
    void Init(int bankZeile, int buchungsZeile);

    // Links between documents and bookings. True on success; an error is
    // shown with its number and gives false.
    // The documents captured for the booking under entry take its id.
    bool TempModulIDErsetzen(const QString& NeueModulID);
    // Removes the documents of an entry that was never posted.
    bool TempModulIDLoeschen(bool PreviousWindow);
    // The documents of a replaced booking follow it to its new id.
    bool AlteModulIDErsetzen(const QString& AlteModulID, const QString& NeueModulID);

    QString m_sHost;
    TRectangle* RectangleDialog;
    int BankZeile = -1;
    int BuchungsZeile = -1;
};

extern TFrame_Doku_Master* Frame_Doku_Master;
