/*
 * Sets up the window's frames. Two are built at once, the others registered here get a recipe that
 * runs at their first use: it colours the frame for the edition, hides it, sorts it into its
 * parent's stacking order, stores it in its global pointer and then applies the overlay's and the
 * write permission's current state. m_rahmenfolge keeps the start order and m_schonBeimStart the
 * widgets present at start; the stacking step reads both, so they must be complete before a late
 * frame is made. releaseFrames undoes this and has to run while the form's widgets still live.
 */
#include "shell/Unit_Master.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_Budget.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Hilfe.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sub_Routinen.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

namespace master_frames_detail {

// FixColorFOrm puts this tooltip on the date fields of the form; FixColor leaves date fields
// alone.
const QString datumsHinweis =
    QStringLiteral("Innerhalb des Datumsfeldes können Sie mit den Pfeiltasten zwischen Tag, Monat und Jahr springen");

// Scroll bars stay where they are and cell texts start at the top.
void gridEinstellen(TStringGrid* g)
{
    // ScrollBarAsNeeded shows a bar only while the contents exceed the view.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The table takes ownership of the prototype and clones it whenever it has to create an item
    // itself, for instance when a user types into an empty cell. Items built by hand and passed to
    // setItem do not get this alignment.
    auto* muster = new QTableWidgetItem();
    muster->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->setItemPrototype(muster);
}

// Called for edition "E" only: labels whose object name starts with "IE" appear and those with
// "IV" disappear. Under "V" the labels stay as their frame built them. A TText is skipped even
// where it is also a QLabel, so its name never decides whether it shows.
void bilderNachEdition(QWidget* c)
{
    if (!dynamic_cast<QLabel*>(c) || dynamic_cast<TText*>(c))
        return;
    if (c->objectName().startsWith(QLatin1String("IE")))
        c->show();
    else if (c->objectName().startsWith(QLatin1String("IV")))
        c->hide();
}

} // namespace master_frames_detail

void TForm_Master::FramesErzeugen()
{
    // Must be set before the first colouring, because FixColor and FixColorFOrm write this value
    // into rectangles and texts under edition "E".
    GridKopfFarbe = 0xFF396C97;
    const QString ed = EditionAusProgrammname();
    FixColorFOrm(this, ed);

    // A frame made now, coloured for the edition.
    auto sofort = [this, ed](QWidget* frame) {
        // With a parent, Qt deletes the frame; without one, m_parentlessFrames has to own it, or
        // nothing would.
        if (!frame->parentWidget())
            m_parentlessFrames.emplace_back(frame);
        FixColor(frame, ed);
        m_rahmenfolge.push_back({frame->parentWidget(), [frame] { return frame; }});
    };
    // A frame made when it is first used, in the state the start leaves
    // every frame in: coloured for the edition, hidden, and stacked among
    // its siblings where it would lie had it been made now.
    auto spaeter = [this, ed](auto& zeiger, QWidget* eltern, auto nachher) {
        using Frame = std::remove_pointer_t<decltype(zeiger.vorhanden())>;
        // Taken before the push_back, so it is the index of this frame's own entry:
        // Frame_Buch_Menu gets 0, Frame_Buch_Master 1. The recipe keeps it for ImStapelEinordnen.
        const size_t stelle = m_rahmenfolge.size();
        // The entry holds the global pointer by reference and asks vorhanden(), so it reports none
        // until the frame exists and walking the list never makes one.
        m_rahmenfolge.push_back({eltern, [&zeiger]() -> QWidget* { return zeiger.vorhanden(); }});
        zeiger.beiErsterVerwendung([this, ed, eltern, nachher, stelle, &zeiger]() -> Frame* {
            Frame* f = eltern ? new Frame(eltern) : new Frame();
            if (!eltern)
                m_parentlessFrames.emplace_back(f);
            FixColor(f, ed);
            // A child that was never hidden explicitly would come up with its parent the next time
            // the parent is shown.
            f->hide();
            ImStapelEinordnen(f, stelle);
            // The pointer has to be set before the steps below: PanelsEinesNeuenFramesAusblenden
            // finds the panels through vorhanden() and would miss those of this frame while the
            // pointer is still empty.
            zeiger = f;
            nachher(f);
            PanelsEinesNeuenFramesAusblenden(f);
            FrameNachSchreibrecht(f);
            return f;
        });
    };
    // Taking QWidget* lets the one lambda serve every frame type, since the frame pointer converts
    // to its base.
    const auto nichts = [](QWidget*) {};
    // An area menu's tabs take the style book in use.
    const auto menueStil = [this](auto* menue) { bereichsmenueStilSetzen(menue->TabControl); };

    // The order of these calls is the stacking order among frames with the same parent, later ones
    // lying higher. Moving a line changes what covers what.
    spaeter(Frame_Buch_Menu, Rect_Menu_Base, menueStil);
    spaeter(Frame_Buch_Master, Rect_Appl_Base, nichts);
    spaeter(Frame_Buch_Journale, Rect_Appl_Base, nichts);
    spaeter(Frame_Buch_USt, Rect_Appl_Base, nichts);
    spaeter(Frame_Buch_Elster_Stammdaten, Rect_Appl_Base, nichts);
    spaeter(Frame_Buch_EUER, Rect_Appl_Base, nichts);
    spaeter(Frame_Buch_Ktoplan, Rect_Appl_Base, [](TFrame_Buch_Ktoplan* f) { RasterLeeren(f); });
    spaeter(Frame_Buch_Verteilung, nullptr, nichts);
    spaeter(Frame_Buch_Sortierung, nullptr, nichts);
    spaeter(Frame_Buch_Bank, nullptr, nichts);

    spaeter(Frame_Anlage_Menu, Rect_Menu_Base, menueStil);
    spaeter(Frame_Anlage_Master, Rect_Appl_Base, nichts);
    spaeter(Frame_Anlage_Auswertungen, Rect_Appl_Base, nichts);
    spaeter(Frame_Anlage_Buchungen, nullptr, nichts);
    spaeter(Frame_Anlage_Uebersicht, nullptr, nichts);

    spaeter(Frame_Kosten_Menu, Rect_Menu_Base, menueStil);
    spaeter(Frame_Kosten_FinBuchung, Rect_Appl_Base, nichts);
    spaeter(Frame_Kosten_Manuell, Rect_Appl_Base, nichts);
    spaeter(Frame_Kosten_Budget, Rect_Appl_Base, nichts);
    spaeter(Frame_Kosten_Auswertungen, Rect_Appl_Base, nichts);
    spaeter(Frame_Kosten_Auswahl, nullptr, [](TFrame_Kosten_Auswahl* f) {
        setAlign(f, TAlignLayout::Client);
        RasterLeeren(f);
    });

    spaeter(Frame_Spenden_Menu, Rect_Menu_Base, menueStil);
    spaeter(Frame_Spenden_Master, Rect_Appl_Base, nichts);
    // The donation receipts print from this frame's query.
    spaeter(Frame_Spenden_Drucken, Rect_Appl_Base, [](TFrame_Spenden_Drucken* f) {
        // Runs at the first use of the donation print frame, not now, so the report frame
        // registered further down can be reached by then. Without this link the report's dataset
        // would not read this frame's query.
        Frame_Sys_Drucken_1->frxDBDataset_Spenden->setDataSet(&f->Q_Spenden);
    });
    spaeter(Frame_Spenden_Hilfe, Rect_Appl_Base, nichts);
    spaeter(Frame_Spenden_Spender, nullptr, nichts);
    spaeter(Frame_Spenden_Stammdaten, Rect_Appl_Base, nichts);

    // The backup, the users, club management, the report frame and the
    // panels shown over any screen come at their first use too; the start
    // screen's frames are made now.
    spaeter(Frame_Sys_Datensicherung, TI_Leer, nichts);
    spaeter(Frame_Sys_Nutzer, TI_Leer, nichts);
    spaeter(Frame_Menu, TI_Leer, [this](TFrame_Menu* f) { menueNachEdition(f); });
    spaeter(Frame_Sys_Verein_anlegen, TI_Leer, [this](TFrame_Sys_Verein_anlegen* f) { vereinAnlegenNachEdition(f); });
    spaeter(Frame_Sys_Vereine_Verwalten, TI_Leer, nichts);
    // Built here in the sequence and not earlier, so that its entry also marks its place among the
    // frames on TI_Leer.
    sofort(Frame_Sys_Start = new TFrame_Sys_Start(TI_Leer));
    spaeter(Frame_Sys_Drucken_1, TI_Leer, nichts);
    spaeter(Frame_Sys_Hilfe, nullptr, [this](TFrame_Sys_Hilfe* f) { hilfeNachEdition(f); });
    sofort(Frame_Sys_Bericht_Exportieren = new TFrame_Sys_Bericht_Exportieren());
    spaeter(Frame_Sys_Meldungen, Rect_Appl_Base, nichts);

    // Snapshot of the children once everything from the start is in place, including the frames
    // made at once. A child missing from this set later, and not a frame itself, must have been
    // added since. Parents that occur several times do no harm in a set.
    for (const Rahmen& r : m_rahmenfolge)
        if (r.eltern)
            for (QObject* c : r.eltern->children())
                m_schonBeimStart.insert(c);
}

// A new child widget starts on top of its siblings, so it is pushed down to its place in the start
// order. Example: Frame_Menu has index 29; if 30 and 31 are not made yet, the search goes on to
// 32, Frame_Sys_Start, and the menu goes directly under it. Entries with another parent are passed
// over.
void TForm_Master::ImStapelEinordnen(QWidget* frame, size_t stelle)
{
    QWidget* eltern = frame->parentWidget();
    if (!eltern)
        return;
    // Under the first frame made after it in the start's order...
    for (size_t k = stelle + 1; k < m_rahmenfolge.size(); ++k)
        if (m_rahmenfolge[k].eltern == eltern)
            if (QWidget* spaeterer = m_rahmenfolge[k].frame()) {
                frame->stackUnder(spaeterer);
                return;
            }
    // ...else under what came onto the parent since the start.
    const auto istRahmen = [this](const QObject* c) {
        return std::any_of(m_rahmenfolge.begin(), m_rahmenfolge.end(), [c](const Rahmen& r) { return r.frame() == c; });
    };
    // Qt keeps child widgets in stacking order from bottom to top, so the first match is the
    // lowest of the later arrivals and the frame ends up below all of them. Without a match it
    // stays on top.
    for (QObject* c : eltern->children())
        if (c != frame && c->isWidgetType() && !m_schonBeimStart.contains(c) && !istRahmen(c)) {
            frame->stackUnder(static_cast<QWidget*>(c));
            return;
        }
}

void TForm_Master::releaseFrames()
{
    // Panels of parentless frames may sit in the overlay by now; they go
    // with the form, the frames themselves here. So does the ELSTER master
    // data once a VAT view has taken it out of the window: nothing else
    // owns it then.
    if (QWidget* stamm = Frame_Buch_Elster_Stammdaten.vorhanden(); stamm && !stamm->parentWidget())
        delete stamm;
    // A parentless frame may have been given a parent since. Deleting it here takes it off that
    // parent's child list; were the parent destroyed first, the frame would be deleted a second
    // time by its unique_ptr.
    m_parentlessFrames.clear();
    // The globals are emptied once the frames are deleted, so a later vorhanden() or null test
    // does not find a frame that is gone.
    Frame_Buch_Menu = nullptr;
    Frame_Buch_Master = nullptr;
    Frame_Buch_Journale = nullptr;
    Frame_Buch_USt = nullptr;
    Frame_Buch_Elster_Stammdaten = nullptr;
    Frame_Buch_EUER = nullptr;
    Frame_Buch_Ktoplan = nullptr;
    Frame_Buch_Verteilung = nullptr;
    Frame_Buch_Sortierung = nullptr;
    Frame_Buch_Bank = nullptr;
    Frame_Anlage_Menu = nullptr;
    Frame_Anlage_Master = nullptr;
    Frame_Anlage_Auswertungen = nullptr;
    Frame_Anlage_Buchungen = nullptr;
    Frame_Anlage_Uebersicht = nullptr;
    Frame_Kosten_Menu = nullptr;
    Frame_Kosten_FinBuchung = nullptr;
    Frame_Kosten_Manuell = nullptr;
    Frame_Kosten_Budget = nullptr;
    Frame_Kosten_Auswertungen = nullptr;
    Frame_Kosten_Auswahl = nullptr;
    Frame_Spenden_Menu = nullptr;
    Frame_Spenden_Master = nullptr;
    Frame_Spenden_Drucken = nullptr;
    Frame_Spenden_Hilfe = nullptr;
    Frame_Spenden_Spender = nullptr;
    Frame_Spenden_Stammdaten = nullptr;
    Frame_Sys_Datensicherung = nullptr;
    Frame_Sys_Nutzer = nullptr;
    Frame_Menu = nullptr;
    Frame_Sys_Verein_anlegen = nullptr;
    Frame_Sys_Vereine_Verwalten = nullptr;
    Frame_Sys_Start = nullptr;
    Frame_Sys_Drucken_1 = nullptr;
    Frame_Sys_Hilfe = nullptr;
    Frame_Sys_Bericht_Exportieren = nullptr;
    Frame_Sys_Meldungen = nullptr;
}

// Recolours a frame's own components and stretches the frame over its parent. An edition other
// than "E" or "V" changes nothing, not even the alignment.
void TForm_Master::FixColor(QWidget* frame, const QString& edition)
{
    using namespace master_frames_detail;
    const bool e = edition == QLatin1String("E");
    const bool v = edition == QLatin1String("V");
    if (!e && !v)
        return;
    setAlign(frame, TAlignLayout::Client);
    for (QWidget* c : ownComponents(frame)) {
        if (auto* r = dynamic_cast<TRectangle*>(c)) {
            if (e) {
                // The tests are separate ifs, and each one reads the fill as the test before it
                // left it. A rectangle filled 0xFFFFF5F3 comes out as 0xFF396C97, the header
                // colour set at the start.
                if (r->fillColor() == Farbe::Dunkelrot || r->fillColor() == Farbe::KVRRot)
                    r->setFillColor(GridKopfFarbe);
                if (r->fillColor() == 0xFFFFF5F3)
                    r->setFillColor(GridKopfFarbe);
                if (r->fillColor() == Farbe::Schneeweiss)
                    r->setFillColor(0xFFF6F9FC);
            } else {
                if (r->fillColor() == Farbe::Dunkelrot || r->fillColor() == Farbe::KVRRot)
                    r->setFillColor(Farbe::KVRRot);
                if (r->fillColor() == 0xFFFAF3F3)
                    r->setFillColor(0xFFFCFBFB);
                if (r->fillColor() == Farbe::Schneeweiss)
                    r->setFillColor(0xFFFCFBFB);
                // In this method black outlines turn grey under "V"; FixColorFOrm does the same
                // under "E".
                if (r->strokeColor() == Farbe::Schwarz)
                    r->setStrokeColor(0xFF8F8F8F);
            }
        } else if (auto* t = dynamic_cast<TText*>(c)) {
            // Only the dark red is replaced; a text in another colour keeps it in both editions.
            if (t->fontColor() == Farbe::Dunkelrot)
                t->setFontColor(e ? GridKopfFarbe : Farbe::KVRRot);
        } else if (auto* g = dynamic_cast<TStringGrid*>(c)) {
            gridEinstellen(g);
        } else if (e) {
            bilderNachEdition(c);
        }
    }
}

// The form's variant of FixColor: it does not align the form, it gives date fields their tooltip,
// and its grids get the scroll bar policy without the cell prototype.
void TForm_Master::FixColorFOrm(QWidget* form, const QString& edition)
{
    using namespace master_frames_detail;
    const bool e = edition == QLatin1String("E");
    const bool v = edition == QLatin1String("V");
    if (!e && !v)
        return;
    for (QWidget* c : ownComponents(form)) {
        if (auto* r = dynamic_cast<TRectangle*>(c)) {
            if (e) {
                if (r->fillColor() == Farbe::Dunkelrot || r->fillColor() == Farbe::KVRRot
                    || r->fillColor() == 0xFFFFF5F3)
                    r->setFillColor(GridKopfFarbe);
                if (r->fillColor() == Farbe::Schneeweiss)
                    r->setFillColor(0xFFF6F9FC);
                if (r->strokeColor() == Farbe::Schwarz)
                    r->setStrokeColor(0xFF8F8F8F);
            } else if (r->fillColor() == Farbe::Dunkelrot || r->fillColor() == Farbe::KVRRot) {
                // Under "V" the form's rectangles change only here, from dark red to the brand
                // red; pale fills and outlines stay as they are.
                r->setFillColor(Farbe::KVRRot);
            }
        } else if (auto* t = dynamic_cast<TText*>(c)) {
            if (t->fontColor() == Farbe::Dunkelrot)
                t->setFontColor(e ? GridKopfFarbe : Farbe::KVRRot);
        } else if (auto* d = dynamic_cast<QDateEdit*>(c)) {
            d->setToolTip(datumsHinweis);
        } else if (auto* g = dynamic_cast<TStringGrid*>(c)) {
            g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        } else if (e) {
            bilderNachEdition(c);
        }
    }
}

// The document frames are not registered in FramesErzeugen, so they miss its colouring and need
// this call once they exist. Those still null are skipped.
void TForm_Master::FixColor_NachtraeglicheFrameUndForms()
{
    // Set again, so the colouring does not depend on FramesErzeugen having run before.
    GridKopfFarbe = 0xFF396C97;
    const QString ed = EditionAusProgrammname();
    if (Frame_Doku_Master)
        FixColor(Frame_Doku_Master, ed);
    if (Frame_Doku_Bearbeiten)
        FixColor(Frame_Doku_Bearbeiten, ed);
    if (Frame_Doku_Einstellungen)
        FixColor(Frame_Doku_Einstellungen, ed);
    if (Frame_Doku_Systemfunktionen)
        FixColor(Frame_Doku_Systemfunktionen, ed);
}
