#pragma once

// Changing the area shares of chosen bookings of one contra account. Each
// marked booking is rewritten as every change of a booking is made: a copy
// with a new id and counter takes the new shares, documents and bank line
// move to it, and the old row is marked deleted.

#include "platform/Money.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <array>
#include <optional>

class TFrame_Buch_Verteilung : public TFrame {
public:
    explicit TFrame_Buch_Verteilung(QWidget* parent = nullptr);
    // Fills the list of accounts whose shares can be changed; false (after
    // a message) when there is none.
    bool Bildschirmbereiten_Sachkonten();
    // Lists the live bookings of the account and shows the bookings panel.
    void Bildschirmbereiten_Verteilen(qint64 kontoId);
    // Rewrites one booking with the shares of the four share fields.
    void NeueVerteilungAusfuehren(qint64 alteId);

    void CB_Kto_auswaehlenClick(QObject* sender);
    void CB_Sachkto_abbrechenClick(QObject* sender);
    void CB_Schkto_wechselnClick(QObject* sender);
    void CornerButton_Alle_markierenClick(QObject* sender);
    void CornerButton_Markierungen_EntfernenClick(QObject* sender);
    void CB_Neue_VerteilungClick(QObject* sender);
    // The answer to the question of CB_Neue_VerteilungClick (6 Yes, 7 No).
    void NeueVerteilungBestaetigt(int antwort);
    void CB_Finkto_AbbrechenClick(QObject* sender);
    void SB_Help1Click(QObject* sender);
    void SB_Help2Click(QObject* sender);

    // The account whose bookings are listed.
    qint64 VerteilungKontoID = 0;

    TRectangle* Rect_SachAuswahl;
    TStringGrid* StringGrid_Sachkonten;
    TCornerButton* CB_Kto_auswaehlen;
    TCornerButton* CB_Sachkto_abbrechen;
    TSpeedButton* SB_Help1;

    TRectangle* Rect_Verteilung;
    TText* TextKontoNr;
    TText* TextKontoBezeichnung;
    TStringGrid* StringGridBuchungen;
    TEdit* EditIdeellAnteil;
    TEdit* EditVermAnteil;
    TEdit* EditZweckAnteil;
    TEdit* EditWirtschAnteil;
    TCornerButton* CB_Neue_Verteilung;
    TCornerButton* CB_Schkto_wechseln;
    TCornerButton* CB_Finkto_Abbrechen;
    TCornerButton* CornerButton_Alle_markieren;
    TCornerButton* CornerButton_Markierungen_Entfernen;
    TSpeedButton* SB_Help2;

private:
    // The four shares I, V, Z, W as numbers; no value when one field holds
    // no number, the first such field in `falsch`.
    std::optional<std::array<Money, 4>> anteileLesen(TEdit** falsch = nullptr) const;
    void markierenAlle(bool an);
};

extern FrameZeiger<TFrame_Buch_Verteilung> Frame_Buch_Verteilung;
