#include "costs/Unit_Kosten_Auswahl.h"

#include "shell/Placeholders.h"

TFrame_Kosten_Auswahl* Frame_Kosten_Auswahl = nullptr;
QString KstAuswahlModus;
qint64 AktKstID = 0;
int KstBuchungRowID = 0;
TKstVerteilung KstVerteilung;
int KstVerteilungAufrufer = 0;

TFrame_Kosten_Auswahl::TFrame_Kosten_Auswahl(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Kosten_Auswahl"));
    Rect_Kst_Auswaehlen = makePlaceholderPanel(this, "Rect_Kst_Auswaehlen", QStringLiteral("Kostenstelle auswählen"), 700, 520);
    StringGridKostenstelle = makeControl<TStringGrid>(Rect_Kst_Auswaehlen, "StringGridKostenstelle", 7);
    StringGridKostenstelle->setGeometry(24, 72, 652, 360);
    CB_KSt_bearbeiten = makeControl<TCornerButton>(Rect_Kst_Auswaehlen, "CB_KSt_bearbeiten",
                                                   QStringLiteral("Kostenstellen bearbeiten"));
    CB_KSt_bearbeiten->setGeometry(24, 520 - 64, 220, 36);
    Rect_Kst_bearb = makePlaceholderPanel(this, "Rect_Kst_bearb", QStringLiteral("Kostenstellen bearbeiten"), 700, 520);
    StringGridKstbearbeiten = makeControl<TStringGrid>(Rect_Kst_bearb, "StringGridKstbearbeiten", 7);
    StringGridKstbearbeiten->setGeometry(24, 72, 652, 360);
    Rect_Kst_Anpassen = makePlaceholderPanel(this, "Rect_Kst_Anpassen", QStringLiteral("Kostenstelle anpassen"));
    Rect_Kst_Verteilen = makePlaceholderPanel(this, "Rect_Kst_Verteilen", QStringLiteral("Verteilung auf Kostenstellen"));
    Rect_Kst_Budget_Erfassen = makePlaceholderPanel(this, "Rect_Kst_Budget_Erfassen",
                                                    QStringLiteral("Kostenbuchung erfassen"));
    auto* label = makeControl<TText>(Rect_Kst_Budget_Erfassen, "Text_Gegenkonto", QStringLiteral("Gegenkonto"));
    label->setGeometry(24, 80, 200, 22);
    Edit_Kst_Man_Kto = makeControl<TEdit>(Rect_Kst_Budget_Erfassen, "Edit_Kst_Man_Kto");
    Edit_Kst_Man_Kto->setGeometry(24, 104, 120, 28);
    Text_Kst_Man_Kto = makeControl<TText>(Rect_Kst_Budget_Erfassen, "Text_Kst_Man_Kto");
    Text_Kst_Man_Kto->setGeometry(156, 106, 440, 24);
}

void TFrame_Kosten_Auswahl::BildschirmKStAuswahl(int) {}
void TFrame_Kosten_Auswahl::BildschirmKStVerteilung(const QString&, const QString&, const QString&, const QString&) {}
void TFrame_Kosten_Auswahl::KStBetrag_Beenden() {}
void TFrame_Kosten_Auswahl::EB_2BClick(QObject*) {}
