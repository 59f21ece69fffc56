#pragma once

// The asset reports: the asset schedule (overview and detail), the asset
// list, all asset bookings of the period, and the lists of ordinary and
// special depreciation, low-value assets, pool items and disposals. They
// print through the shell's report frame, placed into this screen.

#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QString>
#include <QStringList>

class TFrame_Anlage_Auswertungen : public TFrame {
public:
    explicit TFrame_Anlage_Auswertungen(QWidget* parent = nullptr);

    // Writes the report period of the two date fields into the period's row
    // and opens the header dataset "Vereinsdaten" on it.
    void VereinsdatenLaden();
    // The base of every asset report on the report frame's query "Anlagen":
    // the select and its joins, closed; the caller adds a "where " line,
    // optional " and " lines, a " order by " line and the values of their
    // placeholders, and opens it.
    void BasisSQLVorbereiten();
    // The same over the SKR42 work table, with the fifth area's columns.
    void BasisSQLVorbereitenSKR42();

    void SB_Spiegel_UebersichtClick(QObject* sender);
    void SB_Spiegel_DetailiertClick(QObject* sender);
    void SB_Spiegel_AnlagenlisteClick(QObject* sender);
    void SB_Spiegel_AnlagenbuchungenClick(QObject* sender);
    void SB_AbgangClick(QObject* sender);
    void SB_SonderAfaClick(QObject* sender);
    void SB_GWGClick(QObject* sender);
    void SB_SonderpostenClick(QObject* sender);
    void SB_AfaNormalClick(QObject* sender);
    void AnlagenlisteBereiten();
    void CornerButtonAlleAnlagen_anlagClick(QObject* sender);
    void CornerButtonMarkiertesKto_AnlagClick(QObject* sender);

    TLayout* Layout_Knoepfe;
    TSpeedButton* SB_Spiegel_Uebersicht;
    TSpeedButton* SB_Spiegel_Detailiert;
    TSpeedButton* SB_Spiegel_Anlagenliste;
    TSpeedButton* SB_Spiegel_Anlagenbuchungen;
    TSpeedButton* SB_Abgang;
    TSpeedButton* SB_SonderAfa;
    TSpeedButton* SB_GWG;
    TSpeedButton* SB_Sonderposten;
    TSpeedButton* SB_AfaNormal;

    TRectangle* Rect_Anlageleft;
    TLayout* TextZeitraumTopic;
    TDateEdit* DateEdit_von;
    TDateEdit* DateEdit_bis;
    TStringGrid* StringGrid_KontenAuswahl;
    TCornerButton* CornerButtonAlleAnlagen_anlag;
    TCornerButton* CornerButtonMarkiertesKto_Anlag;

private:
    // One report: header first or not, where and order lines (on the base
    // table; the SKR42 variant is derived), the values of their
    // placeholders and the template file.
    void berichtDrucken(bool kopfZuerst, bool skr42, const QStringList& bedingung, const QString& reihenfolge,
                        const QVariantList& werte, const QString& vorlage);
    void listenbericht(bool markiert);
};

extern FrameZeiger<TFrame_Anlage_Auswertungen> Frame_Anlage_Auswertungen;
// "Analgenliste" or "Alle Buchungen": what the asset list panel prints.
extern QString AuswertungModus;

// The lines of the asset reports' base select, one per element, over the
// asset rows or (skr42) over the SKR42 work table with the fifth area.
QStringList AnlagenBasisZeilen(bool skr42);
// The template suffix of a chart mode: "_SKR42", "_KVR_4", "_KVR_2", "_DATEV".
QString AnlagenVorlagenSuffix(int bereiche);

// True when every asset class but the reserved pool-item class has its line
// of the income statement's asset schedule; shows why not otherwise.
bool AnlageklassenEuerCheck();
// True when an asset's opening value in the current period differs from its
// closing value in the previous one; the differences stay open on the
// report frame's free query for their report.
bool AnlagenPeriodenCheck();
// Rebuilds the SKR42 work copy of all asset rows with the fifth area's
// three columns.
void AnlagenbuchungenAuswSKR42Anlegen();
