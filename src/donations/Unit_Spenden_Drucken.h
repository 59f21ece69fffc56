#pragma once

// Donation receipts: the donors of the period and their donations, the
// single and the collective receipt from the club's layouts, the layouts'
// editing, restore, export and import (Unit_Spenden_Drucken_Layout.cpp) and
// the three CSV exports (Unit_Spenden_Export.cpp).

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"
#include "services/FrameZeiger.h"
#include "services/Unit_Tools.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

class TFrame_Spenden_Drucken : public TFrame {
public:
    explicit TFrame_Spenden_Drucken(QWidget* parent = nullptr);

    // Recomputes the donor keys, fills both lists and shows the receipt of
    // the preselected donation.
    void Bildschirmbereiten();
    // The list position of the donor of AusgewaehlterSpenderUnique (0 when none).
    int SpenderFill(const QString& text);
    // The donations of the selected donor; the position of AusgewaehlteSpendeID.
    int SpendenFill(const QString& text);

    void LV_SpenderItemClick(QObject* sender, QListWidgetItem* item);
    void LV_SpenderChange(QObject* sender);
    void LV_SpendenItemClick(QObject* sender, QListWidgetItem* item);
    void LV_SpendenChange(QObject* sender);
    void SB_Spiegel_UebersichtClick(QObject* sender);
    void SB_SammelbestaetigungClick(QObject* sender);

    // Shows the launcher of the layout editor over the window.
    void SB_Layout_bearbeitenClick(QObject* sender);
    // Asks whether the loaded club layout is to be replaced by the program's
    // original and continues with the answer.
    void SB_Standard_LayoutClick(QObject* sender);
    // On Yes: the program's layout of the same name replaces the club's copy,
    // which is loaded, prepared and shown again. Says why when it cannot;
    // the club's copy then stays as it was.
    void StandardLayoutLadenAusfuehren(MessageService::Button answer);
    // Copies the loaded club layout to a file the user names.
    void SB_ExportClick(QObject* sender);
    // Replaces the loaded club layout by a file the user chooses, when that
    // file is a template of the program's format.
    void SB_importClick(QObject* sender);

    // The CSV exports: totals per donor, the donor register, every donation.
    void SB_Exp_Alle_SpenderClick(QObject* sender);
    void SB_Exp_Alle_NamenClick(QObject* sender);
    void SB_Exp_Alle_SpendenClick(QObject* sender);

    QList<Dataset*> ownedQueries() { return {&Q_Spenden, &Q_Spender}; }

    Dataset Q_Spenden;
    Dataset Q_Spender;
    TRectangle* Rect_Spenden_Links;
    TMyListView* LV_Spender;
    TMyListView* LV_Spenden;
    TSpeedButton* SB_Spiegel_Uebersicht;
    TSpeedButton* SB_Sammelbestaetigung;
    TSpeedButton* SB_Layout_bearbeiten;
    TSpeedButton* SB_Standard_Layout;
    TSpeedButton* SB_Export;
    TSpeedButton* SB_import;
    TSpeedButton* SB_Exp_Alle_Spender;
    TSpeedButton* SB_Exp_Alle_Namen;
    TSpeedButton* SB_Exp_Alle_Spenden;

private:
    // The club's copy of a receipt layout: Reports_Anp/<club number>/<name>.
    static QString layoutPfad(const QString& name);
    // Loads the club's layout, writes the statement-2 field into the memo
    // once when it names statement 1's, and shows the prepared receipt.
    void belegZeigen(const QString& name, const QString& memo, bool nurAktuelleZeile);
    // Opens Q_Spenden on the live donations of a donor.
    void spendenDesSpendersOeffnen(const QString& schluessel);
    QString gewaehlterSpender() const;
    // Asks for a file and writes the CSV text there.
    void csvExportieren(const QString& name, const std::function<QByteArray()>& inhalt);

    // A click that changed the selection was handled by the change already.
    QListWidgetItem* m_spenderGewechselt = nullptr;
    QListWidgetItem* m_spendeGewechselt = nullptr;
    // While the lists are filled on opening, no receipt is made yet.
    bool m_ohneBeleg = false;
};

extern FrameZeiger<TFrame_Spenden_Drucken> Frame_Spenden_Drucken;
// The donation selected on the donations screen and its donor key.
extern QString AusgewaehlteSpendeID;
extern QString AusgewaehlterSpenderUnique;

// The text of a donation CSV file: the header and one line per row, every
// field in double quotes (quotes inside kept as they are), ";" between
// fields, each line ended by a line feed, UTF-8 without byte-order mark.
QByteArray spendenCsv(const QStringList& kopf, const std::vector<QStringList>& zeilen);
// A database value as the CSV files write it: numbers with a decimal comma,
// no grouping and as many decimals as needed; texts as they are.
QString spendenCsvWert(const QVariant& wert);
