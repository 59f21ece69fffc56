#pragma once

// The program's one window: every screen lives in it as a frame that is
// only shown and hidden, with a drawer of the four work areas, the layers
// for panels over the dimmed window and the busy layer.

#include "platform/ui/Controls.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TFrame_Menu;
class TFrame_Sys_Hilfe;
class TFrame_Sys_Verein_anlegen;

class TForm_Master : public QWidget {
public:
    TForm_Master();
    ~TForm_Master() override;

    // ---- window and editions (Unit_Master.cpp)
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormClose(QObject* sender);
    // key: in/out; returns true when the key was turned into a field move.
    bool FormKeyDown(QObject* sender, int& key, QChar keyChar, Qt::KeyboardModifiers shift);
    void SchreibenLesenSetzen();
    void EditionEinrichten();
    void SB_BuchhaltungClick(QObject* sender);
    void SB_AnlagenClick(QObject* sender);
    void SK_KostenClick(QObject* sender);
    void SB_SpendenClick(QObject* sender);
    void MultiView_MenuShown(QObject* sender);
    void MultiView_MenuHidden(QObject* sender);
    // The safety backup when the window closes with a period open. Why it
    // could not be written, for the close's one message; empty where it was.
    QString Offline_Und_Backup_sicherung();

    // ---- frames and their colours (Unit_Master_Frames.cpp)
    void FramesErzeugen();
    void FixColor(QWidget* frame, const QString& edition);
    void FixColorFOrm(QWidget* form, const QString& edition);
    void FixColor_NachtraeglicheFrameUndForms();

    // ---- routine codes, area opening, overlay, layout (Unit_Master_Routinen.cpp)
    void MasterRoutinenResize(QObject* sender);
    void BereichOeffnen(int code);
    void Rec_Call_RectangleResize(QObject* sender);
    void FormResize(QObject* sender);
    // The title line with club and period.
    void TitelzeileSetzen();
    // The title line of the start screen: program and version only.
    void setStartTitle();
    // Nothing of a club stays open: no period, no user, the start title. A
    // club's data open only through a login.
    void closePeriod();
    // Every panel that is ever shown over the window; the overlay hides them.
    std::vector<QWidget*> overlayPanels() const;

    // The style book of the edition ("StyleBookKVR", "StyleBookKVRLM").
    QString StyleBook() const { return m_styleBook; }
    // The window is maximised when first shown (tests keep its size).
    bool maximizeOnShow = true;

    TLayout* Layout1;
    TTabControl* TabControl;
    TTabItem* TI_Menu;
    TRectangle* Rect_Appl_Base;
    TMultiView* MultiView_Menu;
    TRectangle* Rec_Menu_Left;
    TSpeedButton* SB_Buchhaltung;
    TSpeedButton* SB_Anlagen;
    TSpeedButton* SK_Kosten;
    TSpeedButton* SB_Spenden;
    TRectangle* Rectangle1;
    TRectangle* Rectangle2;
    TRectangle* Rectangle3;
    TRectangle* Rect_Menu_Base;
    TTabItem* TI_Leer;
    TRectangle* Rect_Meldung_back;
    TRectangle* Rect_Meldung_Anzeigen;
    TRectangle* Rect_Bitte_Geduld;
    TRectangle* Rect_Geduld2;
    TText* TextGeduld;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildComponents();
    void setStyleBook(const QString& name);
    void bereichsmenueStilSetzen(TTabControl* tabs) const;
    // The edition's texts and colours of the main menu, the registration
    // frame and the help, once the edition is set: these frames are made at
    // their first use.
    void menueNachEdition(TFrame_Menu* f) const;
    void vereinAnlegenNachEdition(TFrame_Sys_Verein_anlegen* f) const;
    void hilfeNachEdition(TFrame_Sys_Hilfe* f) const;
    // The yearly reference data at start; a failure is shown, not fatal.
    void reloadReferenceData();
    void releaseFrames();
    QList<TRectangle*> bereichsmenueLeisten() const;
    // The write buttons of every frame made so far (nurFrame: of that one)
    // enabled as the last SchreibenLesenSetzen decided.
    void SchreibknoepfeSetzen(QWidget* nurFrame);
    // A frame made after SchreibenLesenSetzen gets its decision too.
    void FrameNachSchreibrecht(QWidget* frame);
    // The panels, without those of area frames not made yet (false).
    std::vector<QWidget*> overlayPanels(bool auchUngemachte) const;
    // A frame made after the overlay first opened gets its panels hidden.
    void PanelsEinesNeuenFramesAusblenden(QWidget* frame);

    QString m_styleBook = QStringLiteral("StyleBookKVR");
    QString m_vereinAnlegenTitel;
    quint32 m_menueLinksFarbe = 0;
    QString m_eingerichteteEdition;
    std::pair<QString, QString> m_menueKontakt; // Lumeno: the internet and e-mail lines
    // Whether the last SchreibenLesenSetzen allowed writing; unset before it.
    std::optional<bool> m_schreiben;
    bool m_overlayGeoeffnet = false;
    // Every frame in the order the start made them all before they came at
    // their first use (the frame, or none while not made), and the parents'
    // children when the frames were set up: a frame made later is stacked
    // where it would have been.
    struct Rahmen {
        QWidget* eltern;
        std::function<QWidget*()> frame;
    };
    std::vector<Rahmen> m_rahmenfolge;
    QSet<QObject*> m_schonBeimStart;
    void ImStapelEinordnen(QWidget* frame, size_t stelle);
    // Frames without a parent belong to the form all the same.
    std::vector<std::unique_ptr<QWidget>> m_parentlessFrames;
};

extern TForm_Master* Form_Master;

// The edition letter from the executable's name: "E" for KVRLumeno, else "V".
QString EditionAusProgrammname();

// Before a way out of the booking screen switches to another page (an area
// tab, a button of the drawer): the entry under way there ends. An open
// split that the user keeps (No to its question) calls the way out off as
// a cancelled action (ActionCancelled): the tab or button the click chose
// goes back and the booking page stays as it was, without a message.
void BuchungserfassungVorWechselBeenden();
