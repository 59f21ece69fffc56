#pragma once

// The settings of the club's document store: the choice of a predefined
// WebDAV provider, any other WebDAV address or an SFTP server, the access
// data, the connection test, the blocking of the store, the delete
// protection, and the administrator's password that guards them.

#include "platform/ui/Controls.h"

struct SftpHostKeyChange;

enum class TStartTab { tFTP, tLoeschSchutz };
enum class TModusEinstellungen { mNormal, mServerUmzug };

class TFrame_Doku_Einstellungen : public TFrame {
public:
    explicit TFrame_Doku_Einstellungen(QWidget* parent = nullptr);
    ~TFrame_Doku_Einstellungen() override;

    // Prepares the screen; false when the user declines the SFTP warning.
    bool Init(TModusEinstellungen aMod, TStartTab aTab);
    void EinstellungenSpeichern();

    void ButtonOKClick();
    void ButtonOk1Click();
    void ButtonSchliessenClick();
    void CornerButtonAbbrechenClick();
    void ButtonPWDAbbrechenClick();
    void CornerButtonVerbTestenClick();
    void ButtonVerbTestenAusStartClick();
    void CornerButtonSelbstKonfigClick();
    void CornerButtonZurückClick();
    void RadioButtonSelbstKonfClick();
    void CornerButton_FTPClick();
    void CornerButtonVerbBlockierenClick();
    void CornerButtonBlockierenAusStartClick();
    void CornerButtonPWDOkClick();
    void Edit_Auswahl_Nutzerverw_Start_PasswortKeyDown(int key);
    void EditPasswortKeyDown();
    void EditFTPPasswortKeyDown();
    void SP_Hilfe1Click();
    void SpeedButton1Click();
    void SpeedButton_HilfeClick();
    void SpeedButton_Info_Speicherort1Click();
    // The administrator confirms the new key of the SFTP store that the
    // box on the detail page shows (after his password).
    void CornerButtonSchluesselBestaetigenClick();
    // Shows the box of a changed key when the SFTP store of the detail
    // fields was refused for one in this run; hides it otherwise.
    void HostschluesselAnzeigen();
    bool eventFilter(QObject* o, QEvent* e) override;

    // The store password that counts: the one typed, else the stored one
    // (a password field is never filled with the stored password).
    QString FTPPasswort() const;
    // The directory of the detail page with the club folder appended.
    QString VerzeichnisMitKlubordner() const;

    TRectangle* RectangleDialog;
    TTabControl* TabControl1;
    TTabItem* TabItemFTPVerbindung;
    TTabItem* TabItemPasswortabfrage;
    TTabItem* TabItemLoeschSchutz;
    TTabControl* TabControl_Doku_Einstellungen;
    TTabItem* TabItem_DokuEinstStart;
    TTabItem* TabItem_Doku_EinstDetails;

    // start page
    TRadioButton* RadioButtonStratoHighDrive;
    TRadioButton* RadioButton1Und1;
    TRadioButton* RadioButtonMagentaCloud;
    TRadioButton* RadioButtonGMX;
    TRadioButton* RadioButtonAndererWebDAV;
    TEdit* EditAndererWebDAV;
    TEdit* EditBenutzername;
    TEdit* EditPasswort;
    TCornerButton* ButtonOk1;
    TCornerButton* ButtonSchliessen1;
    TCornerButton* ButtonVerbTestenAusStart;
    TCornerButton* CornerButtonSelbstKonfig;
    TCornerButton* CornerButtonBlockierenAusStart;
    TSpeedButton* SpeedButton_Info_Speicherort1;
    TSpeedButton* SpeedButton1;
    TRectangle* ScrollBox1;
    TSpeedButton* SpeedButton_Hilfe;

    // detail page
    TEdit* EditFTPHost;
    TEdit* EditFTPVerzeichnis;
    TEdit* EditFTPPort;
    TEdit* EditFTPBenutzer;
    TEdit* EditFTPPasswort;
    TText* Text_Warnung;
    TCornerButton* ButtonOK;
    TCornerButton* ButtonSchliessen;
    TCornerButton* CornerButtonVerbTesten;
    TCornerButton* CornerButtonZurück;
    TCornerButton* CornerButtonVerbBlockieren;
    TSpeedButton* SpeedButton_Info_Speicherort2;
    TSpeedButton* SP_Hilfe1;
    TRectangle* ScrollBox_1;
    TSpeedButton* SpeedButton2;
    // the changed key of an SFTP store
    TRectangle* Rect_Hostschluessel;
    TText* Text_HostschluesselWerte;
    TCornerButton* CornerButtonSchluesselBestaetigen;

    // administrator prompt
    TText* Text_NurAdmin;
    TText* Label_AdminHinweis;
    TText* Text_Admin;
    TEdit* Edit_Auswahl_Nutzerverw_Start_Passwort;
    TSpeedButton* SpeedButton_PasswortZeigen;
    TCornerButton* CornerButtonPWDOk;
    TCornerButton* ButtonPWDAbbrechen;

    // delete protection
    TCheckBox* cbFTPLoeschSchutz;
    TCornerButton* CornerButton1;
    TCornerButton* CornerButton2;

    TStartTab m_StartTab = TStartTab::tFTP;
    TModusEinstellungen m_Modus = TModusEinstellungen::mNormal;
    QString m_EditFTPHostText;
    QString m_EditFTPVerzeichnisText;
    QString m_EditFTPPortText;
    QString m_EditFTPBenutzerText;
    bool m_cbFTPLoeschSchutz = false;
    int m_iIntegerdurchlauf = 0;
    bool m_bPasswordChanged = false;
    bool m_PasswortAbfrageFuerLoeschen = false;
    bool m_PasswortAbfrageFuerSchluessel = false;  // the prompt guards the confirmation of a new key

    // The placeholder of a password field that keeps the stored password.
    static const QString PasswortPlatzhalter;

private:
    QList<TRadioButton*> anbieter() const;
    TRadioButton* angekreuzterAnbieter() const;
    void anbieterAbwaehlen();
    void zurArchivansicht();
    // What every field of the screen shows, to be put back when the user
    // action stops with an error.
    void feldinhalteMerken();
    // Whether the delete protection may change as ticked: switching it on
    // needs a user "Administrator", switching it off his password, as a
    // protected deletion does. Refused, it says why and stays as it was.
    bool loeschSchutzAenderungErlaubt();
    // The refused key of the SFTP store in the detail fields; null for none.
    const SftpHostKeyChange* abgelehnterSchluessel() const;
    void neuenSchluesselUebernehmen();
    // The box of a changed key as high as its lines at its width, OK and
    // Abbrechen of the detail page below it.
    void hostschluesselPlatzieren();
    // Where OK and Abbrechen of the store pages stand unless that box needs
    // the room.
    static constexpr int KnopfzeileOben = 470;
    bool m_bAdministratorBestaetigt = false;  // his password was given since the screen opened
    bool m_bGespeichertesPasswort = false;  // a stored password stands behind the empty fields
};

extern TFrame_Doku_Einstellungen* Frame_Doku_Einstellungen;

// The address of a predefined WebDAV provider (1 Strato, 2 1&1 / Ionos,
// 3 Magenta Cloud, 4 GMX); a setting with a built-in default.
QString DokuEndpunkt(int nummer);
// The name of that provider as the settings screen lists it.
QString DokuAnbieter(int nummer);
// The SFTP warning of the settings screen.
QString SftpWarnung();

// Shows the administrator prompt with the texts of what it guards: the
// settings, a deletion under the delete protection, or a new server key.
void PasswortabfrageZeigen(TFrame_Doku_Einstellungen* frame);
bool AnbieterUebernehmen(TFrame_Doku_Einstellungen* frame, bool uebernehmen);
// 0 when the typed password is the club's administrator password, else 1.
int AdministratorPasswortPruefen(TFrame_Doku_Einstellungen* frame, const QString& eingabe);
// Whether the club keeps a user "Administrator".
bool AdministratorVorhanden();
