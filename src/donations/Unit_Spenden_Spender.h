#pragma once

// Donor register of the club: list, search, add, change, delete and choose
// a donor for the donation being entered; the import of the member
// product's export file (Unit_Spenden_Spender_Import.cpp).

#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"
#include "services/Unit_Tools.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

class Database;

class TFrame_Spenden_Spender : public TFrame {
public:
    explicit TFrame_Spenden_Spender(QWidget* parent = nullptr);

    // Reads the club's donors into the list (browse mode, search emptied).
    void Bildschirmbereiten();
    // Fills the list from Q_Spender and selects the item of the id.
    void SpenderFill(const QString& id);

    void BT_Spender_selectClick(QObject* sender);
    void BT_Spender_CancleClick(QObject* sender);
    void BT_Spender_AddClick(QObject* sender);
    void BT_Spender_ChangeClick(QObject* sender);
    void BT_Spender_SaveClick(QObject* sender);
    void BT_Spender_CancelClick(QObject* sender);
    void BT_Spender_DeleteClick(QObject* sender);
    void LV_SpenderChange(QObject* sender);
    void LV_SpenderItemClick(QObject* sender, QListWidgetItem* item);
    void Q_SpenderAfterInsert();
    void SP_Hilfe1Click(QObject* sender);
    // The member import: its notice, the file and the register again.
    void BT_Spender_TV_LadenClick(QObject* sender);
    // True once the donors it took over are shown.
    bool MitgliederdateiEinlesen();

    QList<Dataset*> ownedQueries() { return {&Q_Spender}; }

    Dataset Q_Spender;
    TRectangle* Rect_Spender_Back;
    TRectangle* Rect_Hilfe_Spender;
    TSpeedButton* SP_Hilfe1;
    TText* Label2;
    TMyListView* LV_Spender;
    TLayout* Lay_SpenderDaten;
    TEdit* E_Spender_Name;
    TEdit* E_Spender_VorName;
    TEdit* E_Spender_Organisation;
    TEdit* E_Spender_Strasse;
    TEdit* E_Spender_PLZ;
    TEdit* E_Spender_Ort;
    TEdit* E_Spender_Email;
    TEdit* E_Spender_Telefon;
    TEdit* E_Spender_Mobil;
    TTabControl* TabSpender;
    TTabItem* TabSpender_Insert;
    TTabItem* TabSpender_Save;
    TCornerButton* BT_Spender_Add;
    TCornerButton* BT_Spender_Change;
    TCornerButton* BT_Spender_Delete;
    TCornerButton* BT_Spender_TV_Laden;
    TCornerButton* BT_Spender_Cancel;
    TCornerButton* BT_Spender_Save;
    TLayout* LayWeiter;
    TCornerButton* BT_Spender_select;
    TCornerButton* BT_Spender_Cancle;

private:
    // The nine fields in the order of the register's columns.
    QList<TEdit*> felder() const;
    void detailsLeeren();
    void browseModus();
};

extern FrameZeiger<TFrame_Spenden_Spender> Frame_Spenden_Spender;

// The member product's export file, read: whether its header is the
// product's, the member lines of at least 13 fields in file order, and how
// many other lines were too short (empty lines are not counted).
struct Mitgliederdatei {
    bool kopfGueltig = false;
    std::vector<QStringList> mitglieder;
    int kurzeZeilen = 0;
};
Mitgliederdatei mitgliederdateiLesen(const QByteArray& inhalt);

// The donors of an earlier import into the club, which the next import replaces.
qint64 importierteSpender(Database& db, qint64 vereinsnummer);

// Replaces the donors imported earlier into the club by the members of the
// file (organisation, first name, surname, street, postcode, town, e-mail,
// telephone, mobile as they stand), in one transaction.
void mitgliederSchreiben(Database& db, qint64 vereinsnummer, const std::vector<QStringList>& mitglieder);
