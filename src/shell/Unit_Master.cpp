#include "shell/Unit_Master.h"

#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/AppError.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Herstellerkontakt.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "shell/AreaMenu.h"
#include "shell/MenuIcons.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Starten_anzeigen.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTabBar>

TForm_Master* Form_Master = nullptr;

QString EditionAusProgrammname()
{
    const QString name = executableName();
    return name == QLatin1String("KVRLumeno.exe") || name == QLatin1String("KVRLumeno") ? QStringLiteral("E")
                                                                                        : QStringLiteral("V");
}

void BuchungserfassungVorWechselBeenden()
{
    TFrame_Buch_Master* b = Frame_Buch_Master.vorhanden();
    if (b && !b->isHidden() && !b->SB_Erfass_Beenden->isHidden() && !b->ErfassungBeenden())
        throw ActionCancelled();
}

namespace master_detail {

TSpeedButton* schubladenKnopf(QWidget* parent, const char* name, const QString& text, Bereichssymbol symbol,
                              const char* iv, const char* ie, const char* textName)
{
    auto* b = makeControl<TSpeedButton>(parent, name, text);
    b->resize(240, 56);
    setAlign(b, TAlignLayout::Top);
    auto* rot = makeControl<Bereichsbild>(b, iv, symbol, Farbe::KVRRot, 32);
    rot->setGeometry(14, 12, 32, 32);
    auto* blau = makeControl<Bereichsbild>(b, ie, symbol, 0xFF396C97, 32);
    blau->setGeometry(14, 12, 32, 32);
    blau->hide();
    auto* t = makeControl<TText>(b, textName, text);
    t->setFontColor(Farbe::Dunkelrot);
    t->setGeometry(58, 0, 180, 56);
    return b;
}

TRectangle* abstand(QWidget* parent, const char* name, int hoehe, TAlignLayout align)
{
    auto* r = makeControl<TRectangle>(parent, name);
    r->setFillColor(Farbe::Transparent);
    r->resize(240, hoehe);
    setAlign(r, align);
    return r;
}

bool bedienbar(const QWidget* w)
{
    const auto* e = qobject_cast<const QLineEdit*>(w);
    return w->isEnabled() && !w->isHidden() && !(e && e->isReadOnly());
}

// The tab row and the bottom bar of each area menu made so far: a menu is
// made at its first use.
template <class F>
void gemachteBereichsmenues(F f)
{
    if (auto* m = Frame_Buch_Menu.vorhanden())
        f(m->TabControl, m->Rec_MenuBot);
    if (auto* m = Frame_Anlage_Menu.vorhanden())
        f(m->TabControl, m->Rec_MenuBot);
    if (auto* m = Frame_Kosten_Menu.vorhanden())
        f(m->TabControl, m->Rec_MenuBot);
    if (auto* m = Frame_Spenden_Menu.vorhanden())
        f(m->TabControl, m->Rec_MenuBot);
}

// At the window's close: ends a booking entry whose split is still open,
// after its question. False when the user keeps the split (No). An entry
// without an open split needs nothing before the close.
bool splittZumSchliessenBeendet()
{
    TFrame_Buch_Master* b = Frame_Buch_Master.vorhanden();
    if (!b || b->isHidden() || b->SplittRestbetrag.isZero())
        return true;
    bool behalten = false;
    // An end that fails is shown and put back; the window closes all the
    // same, as the user chose: the parts booked so far are stored already.
    runUserHandler([&] { behalten = !b->ErfassungBeenden(); });
    return !behalten;
}

} // namespace master_detail

TForm_Master::TForm_Master() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("Form_Master"));
    setWindowTitle(QStringLiteral("KVR Software"));
    buildComponents();
    // Enter works on every field of the window, so the window sees each key
    // before the field does.
    qApp->installEventFilter(this);
    FormCreate(this);
}

TForm_Master::~TForm_Master()
{
    qApp->removeEventFilter(this);
    releaseFrames();
    if (Form_Master == this)
        Form_Master = nullptr;
}

void TForm_Master::buildComponents()
{
    using namespace master_detail;
    Layout1 = makeControl<TLayout>(this, "Layout1");
    setAlign(Layout1, TAlignLayout::Client);
    TabControl = makeControl<TTabControl>(Layout1, "TabControl", false);
    setAlign(TabControl, TAlignLayout::Client);
    TI_Menu = TabControl->addTab(QStringLiteral("TI_Menu"));
    Rect_Appl_Base = makeControl<TRectangle>(TI_Menu, "Rect_Appl_Base");
    setAlign(Rect_Appl_Base, TAlignLayout::Client);

    MultiView_Menu = makeControl<TMultiView>(Rect_Appl_Base, "MultiView_Menu");
    MultiView_Menu->resize(260, 400);
    Rec_Menu_Left = makeControl<TRectangle>(MultiView_Menu, "Rec_Menu_Left");
    Rec_Menu_Left->setFillColor(Farbe::Schneeweiss);
    Rec_Menu_Left->setStrokeColor(0xFFD8D8D8);
    Rec_Menu_Left->setStrokeVisible(true);
    setAlign(Rec_Menu_Left, TAlignLayout::Client);
    Rectangle1 = abstand(Rec_Menu_Left, "Rectangle1", 24, TAlignLayout::Top);
    SB_Buchhaltung = schubladenKnopf(Rec_Menu_Left, "SB_Buchhaltung", QStringLiteral("Buchhaltung"),
                                     Bereichssymbol::Buchhaltung, "IV10", "IE10", "Text1");
    SB_Anlagen = schubladenKnopf(Rec_Menu_Left, "SB_Anlagen", QStringLiteral("Anlagenverwaltung"),
                                 Bereichssymbol::Anlagen, "IV11", "IE11", "Text2");
    Rectangle2 = abstand(Rec_Menu_Left, "Rectangle2", 8, TAlignLayout::Top);
    SK_Kosten = schubladenKnopf(Rec_Menu_Left, "SK_Kosten", QStringLiteral("Kostenrechnung"), Bereichssymbol::Kosten,
                                "IV12", "IE12", "Text3");
    SB_Spenden = schubladenKnopf(Rec_Menu_Left, "SB_Spenden", QStringLiteral("Spendenverwaltung"),
                                 Bereichssymbol::Spenden, "IV13", "IE13", "Text4");
    Rectangle3 = abstand(Rec_Menu_Left, "Rectangle3", 8, TAlignLayout::Client);
    MultiView_Menu->onShown = [this] { MultiView_MenuShown(MultiView_Menu); };
    MultiView_Menu->onHidden = [this] { MultiView_MenuHidden(MultiView_Menu); };
    onUserClick(SB_Buchhaltung, this, [this] { SB_BuchhaltungClick(SB_Buchhaltung); });
    onUserClick(SB_Anlagen, this, [this] { SB_AnlagenClick(SB_Anlagen); });
    onUserClick(SK_Kosten, this, [this] { SK_KostenClick(SK_Kosten); });
    onUserClick(SB_Spenden, this, [this] { SB_SpendenClick(SB_Spenden); });

    Rect_Menu_Base = makeControl<TRectangle>(TI_Menu, "Rect_Menu_Base");
    Rect_Menu_Base->resize(1020, 67);
    setAlign(Rect_Menu_Base, TAlignLayout::Top);
    TI_Leer = TabControl->addTab(QStringLiteral("TI_Leer"));

    Rect_Meldung_back = makeControl<TRectangle>(Layout1, "Rect_Meldung_back");
    Rect_Meldung_back->setFillColor(Farbe::Rauchweiss);
    Rect_Meldung_back->hide();
    Rect_Meldung_Anzeigen = makeControl<TRectangle>(Layout1, "Rect_Meldung_Anzeigen");
    Rect_Meldung_Anzeigen->setFillColor(Farbe::Transparent);
    Rect_Meldung_Anzeigen->hide();

    Rect_Bitte_Geduld = makeControl<TRectangle>(this, "Rect_Bitte_Geduld");
    Rect_Bitte_Geduld->setFillColor(Farbe::Weiss);
    Rect_Bitte_Geduld->setOpacity(0.6);
    Rect_Bitte_Geduld->hide();
    setAlign(Rect_Bitte_Geduld, TAlignLayout::Contents);
    Rect_Geduld2 = makeControl<TRectangle>(this, "Rect_Geduld2");
    Rect_Geduld2->setFillColor(Farbe::Weiss);
    Rect_Geduld2->setStrokeColor(0xFFD8D8D8);
    Rect_Geduld2->setStrokeVisible(true);
    Rect_Geduld2->setCornerRadius(8);
    Rect_Geduld2->setShadow(true);
    Rect_Geduld2->resize(560, 96);
    Rect_Geduld2->hide();
    setAlign(Rect_Geduld2, TAlignLayout::Center);
    TextGeduld = makeControl<TText>(Rect_Geduld2, "TextGeduld",
                                    QStringLiteral("Daten werden verarbeitet, bitte haben Sie Geduld ..."));
    TextGeduld->setFontColor(Farbe::Dunkelrot);
    TextGeduld->setAlignment(Qt::AlignCenter);
    QFont f = TextGeduld->font();
    f.setPointSize(15);
    TextGeduld->setFont(f);
    setAlign(TextGeduld, TAlignLayout::Client);
}

void TForm_Master::FormCreate(QObject*)
{
    resize(1020, 620);
    // Every screen and panel is laid out to fit this size.
    setMinimumSize(1020, 620);
    AktPasswort.clear();
    FramesErzeugen();
}

void TForm_Master::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!e->spontaneous())
        FormShow(this);
}

void TForm_Master::closeEvent(QCloseEvent* e)
{
    // An open split on the booking screen asks first: the user who keeps it
    // keeps the program open on it, and no backup is written yet.
    if (!master_detail::splittZumSchliessenBeendet()) {
        e->ignore();
        return;
    }
    FormClose(this);
    e->accept();
    // The program ends with its main window: a report window still open
    // would keep the process running unseen and block the next start.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !w->close())
            w->hide();
}

void TForm_Master::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize(this);
}

bool TForm_Master::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != this)
        return false;
    // A key goes to the focused field first and then up to its parents;
    // the window handles it once, where it starts.
    QWidget* fokus = QApplication::focusWidget();
    if (fokus ? w != fokus : w != this)
        return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    int key = (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) ? 13 : ke->key();
    const QChar zeichen = ke->text().isEmpty() ? QChar() : ke->text().front();
    // The field's own key handler comes first; the window then handles the
    // same key (Enter as Tab).
    // A field's key handler that stops with an error ends the key there.
    if (auto* feld = dynamic_cast<TEdit*>(w); feld && feld->onKeyDown && !runUserHandler([&] { feld->onKeyDown(key); }))
        return true;
    return FormKeyDown(o, key, zeichen, ke->modifiers());
}

bool TForm_Master::FormKeyDown(QObject*, int& key, QChar, Qt::KeyboardModifiers)
{
    using master_detail::bedienbar;
    // Enter on a button presses it, in a panel with an OK that OK; Escape is
    // the cancel of the panel shown over the window. Fields keep their own
    // Enter rule below.
    QWidget* fokus = QApplication::focusWidget();
    if (key == 13 && keyboard::isPressableButton(fokus)) {
        EnterUnterdruecken = false;
        static_cast<QAbstractButton*>(fokus)->click();
        return true;
    }
    // A panel with an OK takes Enter in its fields and lists as that OK.
    if (key == 13) {
        if (QAbstractButton* ok = keyboard::defaultButtonFor(fokus)) {
            EnterUnterdruecken = false;
            keyboard::pressDefaultButton(ok);
            return true;
        }
    }
    if (key == Qt::Key_Escape && !Rect_Meldung_Anzeigen->isHidden() && SignalPanel && SignalPanel->isVisible()) {
        if (QAbstractButton* abbrechen = keyboard::cancelButton(SignalPanel)) {
            EnterUnterdruecken = false;
            abbrechen->click();
            return true;
        }
    }
    // The booking screen's field has the focus only when that screen is made.
    TFrame_Buch_Master* b = Frame_Buch_Master.vorhanden();
    const bool imUStSchluessel = b && bedienbar(b->Edit_UStSchluessel) && b->Edit_UStSchluessel->hasFocus();
    bool weiter = false;
    if (!EnterUnterdruecken && EnterAlsTab && key == 13) {
        key = 9;
        keyboard::focusNextByEnter(this);
        weiter = true;
        if (imUStSchluessel) {
            if (bedienbar(b->Edit_UStSatz))
                b->Edit_UStSatz->setFocus(Qt::TabFocusReason);
            else if (bedienbar(b->EditKst))
                b->EditKst->setFocus(Qt::TabFocusReason);
        }
    }
    EnterUnterdruecken = false;
    return weiter;
}

void TForm_Master::FormShow(QObject*)
{
    BefehlsverteilerAktiv = true;
    ProzessSignalSenden(QStringLiteral("AlleFramesAusblenden"));
    if (Form_DataCon->KonvertierungFehlgeschlagen) {
        close();
        return;
    }
    if (ProgrammLaeuftBereits()) {
        Frame_Sys_Vereine_Verwalten->TabControl_Back->hide();
        showMessage(InstanzsperreMeldung());
        close();
    } else {
        EditionEinrichten();
        AkzentPinselSetzen();
        ProzessSignalSenden(QStringLiteral("AlleDatenbankenSchliessen_True"));
        if (Form_DataCon->VorlageUebernommen)
            reloadReferenceData();
        Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] { MasterRoutinenResize(nullptr); });
        Form_DataCon->Rec_Call_Rectangle.setResizeHandler([this] { Rec_Call_RectangleResize(nullptr); });
        // The report frame's engine option for other threads has no
        // counterpart: reports are prepared on the main thread only.
        Frame_Sys_Start->StringGrid_Vereine->show();
        Frame_Sys_Start->Text_Liste_Vereine->show();
        Frame_Sys_Start->Text_StartMac->hide();
        Frame_Sys_Start->Gridbereiten();
        TabControl->setActiveTab(TI_Leer);
        Frame_Sys_Start->show();
        FehlversucheMitglieder = 0;
        FehlversuchePasswort = 0;
        LoginLimitReached = false;
        EnterUnterdruecken = false;
        setStartTitle();
        if (Edition == QLatin1String("V"))
            setStyleBook(QStringLiteral("StyleBookKVR"));
        else if (Edition == QLatin1String("E"))
            setStyleBook(QStringLiteral("StyleBookKVRLM"));
        // The report language file German.frc is not read: our report
        // engine, preview and layout editor carry their German texts in the
        // program, so there is nothing to load.
        if (maximizeOnShow)
            setWindowState(windowState() | Qt::WindowMaximized);
        Form_Sys_Meldungen->Betriebssystemmeldung_aufrufen();
        Frame_Sys_Start->Edit_Start_Anwednungspasswort->setFocus();
    }
    delete Form_Sys_Starten_anzeigen;
    Form_Sys_Starten_anzeigen = nullptr;
}

void TForm_Master::reloadReferenceData()
{
    // Runs outside any transaction: the reload switches the foreign keys
    // and brings its own transaction.
    try {
        ReferenzdatenAktualisieren();
    } catch (const std::exception& e) {
        // The start goes on: the clubs stay reachable, and the user learns
        // that the reference data may not be current.
        const auto* fehler = dynamic_cast<const AppError*>(&e);
        showMessage(QStringLiteral("Die jährlichen Referenzdaten (Kontenklassen, Umsatzsteuerschlüssel, EÜR- und "
                                   "Anlagenschlüssel) konnten nicht aktualisiert werden.\r\rFehler: ")
                    + (fehler ? fehler->text() : QString::fromLocal8Bit(e.what()))
                    + QStringLiteral("\r\rDas Programm startet trotzdem. Bitte starten Sie es später erneut; "
                                     "besteht der Fehler weiter, wenden Sie sich bitte an die Hotline."));
        try {
            Form_DataCon->DatMaxBuch_lesen();
        } catch (const std::exception&) {
            // The same database fault that stopped the reload; already reported.
        }
    }
}

void TForm_Master::FormClose(QObject*)
{
    // The backup and its copy are for the user who logged in, not for
    // whoever reached the failed-login limit.
    if (AktVereinsstammID >= 2 && !LoginLimitReached) {
        // One message says what of the end failed: a safety backup that
        // could not be written is said with the save's. The window closes
        // all the same.
        const QString sicherungFehlt = Offline_Und_Backup_sicherung();
        if (Form_Sys_Update_Anmeld)
            Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern(true, sicherungFehlt);
        else if (!sicherungFehlt.isEmpty())
            showMessage(SicherungMeldung::nichtErstellt(sicherungFehlt));
    }
    Form_DataCon->Qu_Help.close();
    Form_DataCon->Qu_Help.clearSql();
    EuerLineValues.reset();
    // Without a period (the one open was deleted) there is no switch to keep.
    if (!ProgrammLaeuftBereits() && Form_DataCon->FDConnection.isOpen() && AktVereinsstammID >= 2) {
        // The help switch is kept where it can be; a data file another
        // program holds keeps its old one. A click that ends by closing the
        // program (the VAT switched, a year or club deleted) has done its
        // work by then, and a refusal here would leave the program open on
        // it, for a second click to do it again.
        try {
            Form_DataCon->FDConnection.exec(QStringLiteral("update vereinsstamm set hilfe_an_aus = ? where id = ?"),
                                            {HilfeAn ? 1 : 2, AktVereinsstammID});
        } catch (const AppError&) {
        }
    }
}

void TForm_Master::SchreibenLesenSetzen()
{
    m_schreiben = NurLesen != 1;
    SchreibknoepfeSetzen(nullptr);
}

void TForm_Master::FrameNachSchreibrecht(QWidget* frame)
{
    if (m_schreiben)
        SchreibknoepfeSetzen(frame);
}

void TForm_Master::SchreibknoepfeSetzen(QWidget* nurFrame)
{
    const bool schreiben = m_schreiben.value_or(true);
    QList<QWidget*> knoepfe;
    if (TFrame_Anlage_Master* f = Frame_Anlage_Master.vorhanden())
        knoepfe << f->SB_Abgang << f->SB_Sonder_Afa << f->SB_Manuel_Afa << f->SB_Umbuchen << f->SB_Buch_loesch
                << f->SB_Anlage_Anlegen << f->SB_Anlage_Aendern << f->SB_loeschen << f->SB_Eroeffnung_Korreg;
    if (TFrame_Anlage_Uebersicht* f = Frame_Anlage_Uebersicht.vorhanden())
        knoepfe << f->CB_AlteAnlage;
    if (TFrame_Buch_Master* f = Frame_Buch_Master.vorhanden()) {
        knoepfe << f->SB_Buch_Speichern << f->SB_Bankpos_manuell << f->SB_Erfass_Beenden << f->SB_Betrag_Splitten
                << f->SB_Bank_Umsatz << f->SB_Bank_loeschen << f->SB_Buch_Man << f->SB_Buch_Bank
                << f->SB_Konten_Anpassen << f->SB_Buch_aender << f->SB_Verteilung << f->SB_Buch_kopieren
                << f->SB_Sortieren << f->SB_Buch_loeschen;
        if (!nurFrame || nurFrame == f)
            f->Layout_Bemerkung->setVisible(schreiben);
    }
    if (TFrame_Buch_Ktoplan* f = Frame_Buch_Ktoplan.vorhanden())
        knoepfe << f->CB_Finkto_Eroeffnen << f->CB_Finkto_Anapssen;
    if (TFrame_Kosten_Auswahl* f = Frame_Kosten_Auswahl.vorhanden())
        knoepfe << f->CB_KSt_bearbeiten;
    if (TFrame_Kosten_FinBuchung* f = Frame_Kosten_FinBuchung.vorhanden())
        knoepfe << f->SB_KstBuch_aendern;
    if (TFrame_Kosten_Manuell* f = Frame_Kosten_Manuell.vorhanden())
        knoepfe << f->SB_Kst_Manuell << f->SB_Kst_Budget << f->SB_KstBuch_aendern << f->SB_KstBuch_loeschen
                << f->SB_Kst_Verwalten;
    if (TFrame_Spenden_Master* f = Frame_Spenden_Master.vorhanden())
        knoepfe << f->BT_Konto << f->BT_Insert << f->BT_Delete << f->BT_Update << f->SB_Spender_verwalten
                << f->SB_STammdaten;
    if (TFrame_Spenden_Drucken* f = Frame_Spenden_Drucken.vorhanden())
        knoepfe << f->SB_Layout_bearbeiten << f->SB_Standard_Layout;
    if (TFrame_Sys_Vereine_Verwalten* f = Frame_Sys_Vereine_Verwalten.vorhanden())
        knoepfe << f->CB_Neues_Jahr << f->CB_aktualisieren << f->CB_loeschen << f->CB_Verein_loeschen
                << f->CB_USt_Einstell;
    if (TFrame_Sys_Datensicherung* f = Frame_Sys_Datensicherung.vorhanden())
        knoepfe << f->CornerButtonHerstellen;
    // The answers of the EÜR form are the club's: a reader sees them only.
    if (TFrame_Buch_EUER* f = Frame_Buch_EUER.vorhanden())
        knoepfe << f->RadioButton_UST_REGEL << f->RadioButton_UST_KLEIN << f->CB_Verkauf_Betrieb
                << f->CB_Verkauf_Grundstueck;
    // The ELSTER master data: a reader sees them and may check them, not
    // change them. The sheet may live in the overlay by now.
    QList<TEdit*> nurLesbar;
    if (TFrame_Buch_Elster_Stammdaten* f = Frame_Buch_Elster_Stammdaten.vorhanden(); f && (!nurFrame || nurFrame == f)) {
        for (QWidget* k : std::initializer_list<QWidget*>{
                 f->CB_Aenderung_speichern, f->BT_Steuernummer_Erstellen, f->BT_Zertladen, f->CB_EL_STAMM_BuLand,
                 f->CB_EL_STAMM_Finanzamt, f->RB_EL_Ubermittel_U, f->RB_EL_Ubermittel_B, f->CB_Rechtsform,
                 f->CB_Einkunftsart, f->CB_Betriebsinhaber})
            k->setEnabled(schreiben);
        nurLesbar << f->Rect_Elster_Stamm_Back->findChildren<TEdit*>();
    }
    for (QWidget* k : knoepfe)
        if (!nurFrame || nurFrame->isAncestorOf(k))
            k->setEnabled(schreiben);
    // The club's DATEV numbers: a reader exports with them as stored.
    if (TFrame_Buch_Journale* f = Frame_Buch_Journale.vorhanden())
        for (TEdit* e : {f->Edit_Berater, f->Edit_Mandant})
            if (!nurFrame || nurFrame->isAncestorOf(e))
                nurLesbar << e;
    for (TEdit* e : nurLesbar)
        e->setReadOnly(!schreiben);
}

void TForm_Master::vereinAnlegenNachEdition(TFrame_Sys_Verein_anlegen* f) const
{
    if (!m_vereinAnlegenTitel.isEmpty())
        f->Text_Anlegen->setText(m_vereinAnlegenTitel);
}

void TForm_Master::hilfeNachEdition(TFrame_Sys_Hilfe* f) const
{
    if (m_menueLinksFarbe != 0)
        f->Rect_Help_Menu->setFillColor(m_menueLinksFarbe);
}

void TForm_Master::menueNachEdition(TFrame_Menu* f) const
{
    if (m_eingerichteteEdition == QLatin1String("V")) {
        f->TextProgrammName->setText(QStringLiteral("KVR KASIMO"));
        f->Text_Programmwerbung->setTextCR(QStringLiteral("Die Buchhaltungslösung für Vereine"));
    } else if (m_eingerichteteEdition == QLatin1String("E")) {
        f->TextProgrammName->setText(QStringLiteral("Lumeno"));
        f->Text_Programmwerbung->setTextCR(QStringLiteral("Die Buchhaltungslösung zur Erstellung von ")
                                           + QStringLiteral("\r") + QStringLiteral("Einnahmen-Überschuss-Rechnungen"));
        f->ImageKVR->hide();
        f->Text_menu_1->hide();
        f->Text_menu_2->setText(m_menueKontakt.first);
        f->Text_menu_3->setText(m_menueKontakt.second);
    } else {
        return;
    }
    f->Rec_Menu_Left->setFillColor(m_menueLinksFarbe);
}

void TForm_Master::EditionEinrichten()
{
    const QString name = executableName();
    QString edition;
    if (name == QLatin1String("KVRKasimo.exe") || name == QLatin1String("KVRKasimo"))
        edition = QStringLiteral("V");
    else if (name == QLatin1String("KVRLumeno.exe") || name == QLatin1String("KVRLumeno"))
        edition = QStringLiteral("E");
    else
        return;
    Edition = edition;
    if (edition == QLatin1String("V")) {
        // The name, not the display name: the toolkit would append a display
        // name to every window title, which already names the program.
        QApplication::setApplicationName(QStringLiteral("KVR Kasimo"));
        Frame_Sys_Start->TextAchtung->setText(QStringLiteral("Willkommen im KVR Kasimo"));
        m_vereinAnlegenTitel = QStringLiteral("Neuen Verein registrieren");
        m_menueLinksFarbe = 0xFFFAF3F3;
        SpendenkontoIndex = 9999998;
    } else {
        QApplication::setApplicationName(QStringLiteral("Lumeno"));
        Frame_Sys_Start->TextAchtung->setText(QStringLiteral("Willkommen im Lumeno"));
        m_vereinAnlegenTitel = QStringLiteral("Neuen Betrieb registrieren");
        m_menueLinksFarbe = 0xFFF3F6F9;
        const Kontaktdaten k = LumenoKontakt();
        const QStringList start = Kontaktzeilen(k, {{Kontaktweg::Internet, QStringLiteral("Internet: ")},
                                                    {Kontaktweg::EMail, QStringLiteral("Email: ")},
                                                    {Kontaktweg::Telefon, QStringLiteral("Telefon: ")}});
        Frame_Sys_Start->Text_start->setTextCR(QStringLiteral("Für weitere Fragen,... ") + QStringLiteral("\r")
                                               + QStringLiteral("\r") + start.join(u'\r'));
        const QStringList menue = Kontaktzeilen(k, {{Kontaktweg::Internet, QStringLiteral("Internet: ")},
                                                    {Kontaktweg::EMail, QStringLiteral("E-Mail: ")}});
        m_menueKontakt = {menue.value(0), menue.value(1)};
        // The online-mode form has no window here, so it has nothing to
        // recolour for this edition.
    }
    m_eingerichteteEdition = edition;
    Rec_Menu_Left->setFillColor(m_menueLinksFarbe);
    if (auto* f = Frame_Menu.vorhanden())
        menueNachEdition(f);
    if (auto* f = Frame_Sys_Verein_anlegen.vorhanden())
        vereinAnlegenNachEdition(f);
    if (auto* f = Frame_Sys_Hilfe.vorhanden())
        hilfeNachEdition(f);
}

void TForm_Master::setStyleBook(const QString& name)
{
    m_styleBook = name;
    // A menu not made yet takes the style book when it is made.
    master_detail::gemachteBereichsmenues([this](TTabControl* tabs, TRectangle*) { bereichsmenueStilSetzen(tabs); });
}

void TForm_Master::bereichsmenueStilSetzen(TTabControl* tabs) const
{
    const QString stil = areaMenuTabStyle(m_styleBook == QLatin1String("StyleBookKVRLM") ? 0xFF396C97 : 0xFFBB3B3B);
    // Setting the same sheet again would style the tabs once more for nothing.
    if (tabs->tabBar()->styleSheet() != stil)
        tabs->tabBar()->setStyleSheet(stil);
}

void TForm_Master::SB_BuchhaltungClick(QObject*)
{
    if (Frame_Sys_Drucken_1 && !Frame_Sys_Drucken_1->isHidden())
        clearReportPreview();
    if (!Frame_Buch_Master->isHidden()) {
        MultiView_Menu->hideMaster();
        return;
    }
    Frame_Buch_Ktoplan->BildschirmFinKtoBereiten();
    RechteckSignalSenden(Frame_Buch_Ktoplan->Rect_FinktoAUswahl, 0.5);
}

void TForm_Master::SB_AnlagenClick(QObject*)
{
    if (Frame_Sys_Drucken_1 && !Frame_Sys_Drucken_1->isHidden())
        clearReportPreview();
    BuchungserfassungVorWechselBeenden();
    Frame_Anlage_Uebersicht->AuswahlZeigen();
}

void TForm_Master::SK_KostenClick(QObject*)
{
    if (Frame_Sys_Drucken_1 && !Frame_Sys_Drucken_1->isHidden())
        clearReportPreview();
    BuchungserfassungVorWechselBeenden();
    if (!Frame_Kosten_Manuell->isHidden()) {
        MultiView_Menu->hideMaster();
        return;
    }
    kostenstellenAuswahlZeigen(0.5);
}

void TForm_Master::SB_SpendenClick(QObject*)
{
    if (Frame_Sys_Drucken_1 && !Frame_Sys_Drucken_1->isHidden())
        clearReportPreview();
    BuchungserfassungVorWechselBeenden();
    Form_DataCon->CallSubroutine(1401);
}

void TForm_Master::MultiView_MenuShown(QObject*)
{
    for (TRectangle* bar : bereichsmenueLeisten())
        if (!bar->parentWidget()->isHidden())
            bar->hide();
}

void TForm_Master::MultiView_MenuHidden(QObject*)
{
    for (TRectangle* bar : bereichsmenueLeisten())
        if (!bar->parentWidget()->isHidden())
            bar->show();
}

QList<TRectangle*> TForm_Master::bereichsmenueLeisten() const
{
    QList<TRectangle*> leisten;
    master_detail::gemachteBereichsmenues([&leisten](TTabControl*, TRectangle* leiste) { leisten << leiste; });
    return leisten;
}
