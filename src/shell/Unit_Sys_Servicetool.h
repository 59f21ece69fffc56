#pragma once

// Support tool of the maker's service staff: a console on the club
// database, the club rename in the current booking period and the missing
// opening booking of a financial account.

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QVariant>

class TForm_Sys_Servicetool : public QDialog {
public:
    explicit TForm_Sys_Servicetool(QWidget* parent = nullptr);

    QList<Dataset*> ownedQueries() { return {&FDQuery1}; }

    // Shown modally, on the tab that was active when it was last closed.
    void ShowModal();
    void done(int r) override;

    void FormClose();
    void Button3Click(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void TabControl1Change(QObject* Sender);
    void Button_Name_aendernClick(QObject* Sender);
    void BT_CheckFinKtoClick(QObject* Sender);
    void BT_PrepareBookingClick(QObject* Sender);
    // True when the typed account is a financial account with bookings in
    // the period but without an opening booking; each refusal says why.
    bool EroeffnungsbuchungPruefen();
    // The grid as a spreadsheet pastes it: a header line with the field
    // names, then one line per row, cells separated by tabs.
    QString Zwischenablagetext() const;
    // The tool writes past every screen's own checks, so it asks what every
    // writer needs: the write right and, for a club held online, the
    // server's write lock. A refusal says why; false then.
    bool SchreibenErlaubt();

    Dataset FDQuery1;

    TTabControl* TabControl1;
    TTabItem* TI_Datenbank;
    TText* Text_Servicetool;
    TText* Text_Datensicherung;
    TEdit* Edit1;
    TCornerButton* Button1;
    TCornerButton* Button4;
    TCornerButton* Button5;
    TCornerButton* Button6;
    TCornerButton* Button3;
    QListWidget* ListBox1;
    TStringGrid* StringGrid1;
    TStringGrid* TMSFMXGrid1;

    TTabItem* TI_Mandantenname;
    TText* Text_Mandantenname;
    TText* Text_Mandantennummer;
    TText* Text_Buchungsperiode;
    TEdit* Edit_NeuerMandantenname;
    TCornerButton* Button_Name_aendern;

    TTabItem* TabItem1;
    TText* Text_Finkto;
    TEdit* Edit_Finkto;
    TText* Text_Eroeffnung_Erklaerung;
    TCornerButton* BT_CheckFinKto;
    TCornerButton* BT_PrepareBooking;

private:
    void GridFuellen();
    void GridLeeren();
    void ZelleGeaendert(QTableWidgetItem* item);
    bool m_gridWirdGefuellt = false;
    QMap<int, QMap<int, QVariant>> m_aenderungen; // grid row -> column -> new value
};

// Made at its first use: the start does not need it.
extern FrameZeiger<TForm_Sys_Servicetool> Form_Sys_Servicetool;
