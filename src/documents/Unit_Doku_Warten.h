#pragma once

// The progress overlay of long document operations: an info list whose rows
// carry a tick box, a bar for the current item, an optional bar over all
// items and an optional cancel button. The operation drives it through the
// routines below, each of which lets pending events run, and polls the
// cancel flag between items. There is at most one overlay at a time.

#include "platform/ui/Controls.h"

#include <QProgressBar>

class TFrame_Doku_Warten : public TFrame {
public:
    explicit TFrame_Doku_Warten(QWidget* parent = nullptr);
    ~TFrame_Doku_Warten() override;

    void SetText(const QString& aText);
    void AddText(const QString& aText, const QString& aText1);
    void SetMinMaxDetail(float aMin, float aMax);
    void SetMinMaxGesamt(float aMin, float aMax);
    void SetProgressDetail(float aValue);
    void SetProgressGesamt(float aValue);
    void IncProgressDetail();
    void IncProgressGesamt();
    void CornerButtonAbbrechenClick(QObject* sender);

    TRectangle* RectangleClient;
    TRectangle* RectangleDialog;
    TGroupBox* GroupBox1;
    // Column 0 "True" ticks a row, column 1 its text, column 2 (hidden) its key.
    TStringGrid* StringGrid1;
    QProgressBar* ProgressBarDetail;
    QProgressBar* ProgressBarGesamt;
    TCornerButton* CornerButtonAbbrechen;

    bool m_Abbrechen = false;
    QWidget* m_PreviousRectangle = nullptr;

    // Bar values in thousandths, so that fractional steps show.
    static constexpr int Skala = 1000;
};

void WartenAnzeigen(bool gesamtAnzeigen, QWidget* owner, QWidget* wiederAnzeigen, bool abbrechenAnzeigen);
void WartenSchliessen();
bool WartenSichtbar();
void WartenText(const QString& text);
void WartenZeile(const QString& text, const QString& text1);
void WartenDetailBereich(float min, float max);
void WartenDetailWeiter();
void WartenGesamtBereich(float min, float max);
void WartenGesamtSetzen(float wert);
void WartenGesamtWeiter();
bool WartenAbgebrochen();
// The overlay shown now, or none.
TFrame_Doku_Warten* WartenAktuell();
// Ticks the row (column 0 "True") and keeps the newest row in view.
void WartenHaken(int zeile);
