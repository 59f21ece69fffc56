#pragma once

// Reader of the local database of the maker's member-management product:
// its clubs, the login of its users and the count of active members. No
// screen shows it.

#include "platform/crypto/Components.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/Controls.h"
#include "services/FrameZeiger.h"

#include <QComboBox>
#include <QDialog>
#include <QList>

class TForm_Sys_Connect_TV : public QDialog {
public:
    explicit TForm_Sys_Connect_TV(QWidget* parent = nullptr);

    QList<Dataset*> ownedQueries() { return {&FDQuery_KVRTV}; }

    // <home>/KVR_TV_Data/KVR_TV_X.DB when it exists; else empty after a message.
    QString MitgliederDatenbankPfad();
    // Opens the file for reading only; false after a message when this
    // program cannot read it (an enciphered file).
    bool MitgliederDatenbankOeffnen(const QString& Pfad);
    // Fills the club list ("number, name") and chooses its first club.
    void MitgliederVereineLaden();
    // The login check of the chosen club against the product's users.
    bool MitgliederNutzerPruefen();
    QString AnwendungspasswortEntschluesseln(const QString& Gespeichert, const QString& Vereinsnummer);
    QString MitgliederDatenbankPasswort() const;
    QString MitgliederVereinsSchluessel(const QString& Vereinsnummer) const;

    void Button1Click(QObject* Sender);
    void ZugriffClick(QObject* Sender);
    void TabelleClick(QObject* Sender);

    QComboBox* ComboBoxVereine;
    TText* Label_Vereine;
    TText* Label_Nutzername;
    TText* Label_Nutzername_Hinweis;
    TEdit* Edit_Start_Benutzername;
    TText* Label_Anwendungspasswort;
    TEdit* Edit_Start_Anwednungspasswort;
    TSpeedButton* SpeedButton_Passwort_zeigen;
    TCornerButton* Button1;
    TCornerButton* Zugriff;
    TCornerButton* Tabelle;

    Database FDConnection_KVRTV;
    Dataset FDQuery_KVRTV;
    AesStringCipher AESEncryption_Master;
    Sha3Hash SHA3Hash;

private:
    QString gewaehlteVereinsnummer() const;
};

// Made at its first use.
extern FrameZeiger<TForm_Sys_Connect_TV> Form_Sys_Connect_TV;
