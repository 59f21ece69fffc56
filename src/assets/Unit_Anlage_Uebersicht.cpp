// The asset picker, the panel of a period without assets and the decision
// panel after an asset purchase.

#include "assets/Unit_Anlage_Uebersicht.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Maske.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

FrameZeiger<TFrame_Anlage_Uebersicht> Frame_Anlage_Uebersicht;
// Decides what the picker is for: "Auswahl" opens an asset, "Zugang" adds a purchase to one,
// "Umbuchung1" and "Umbuchung2" choose the two sides of a transfer. Callers set it before
// BildschirmBereitenUebersicht, and the OK and cancel buttons read it again later, so it must not
// change while the picker is open. The comparisons are exact, including case.
QString UebersichtModus;
QString UmbuchFeldAlt;

namespace anlage_uebersicht_detail {

// The order is shared with kKopf and kBreite, which are indexed by the same ten positions.
// CB_OKClick reads columns 0, 1, 2 and 9 as plain numbers, so moving Nummer, Bez1, Bez2 or ID
// means changing it too.
enum Spalte { Nummer, Bez1, Bez2, Anschaffung, Datum, Beginn, Ende, Klasse1, Klasse2, ID };

const char* const kKopf[] = {"Nummer", "Bezeichnung 1", "Bezeichnung 2", "Anschaffungswert", "Anschaffungsdatum",
                             "Wert Periodenbeginn", "Wert Periodenende", "Anlagenklasse 1", "Anlagenklasse 2", "ID"};
const int kBreite[] = {70, 150, 120, 115, 115, 125, 125, 150, 170, 0};

// Left-aligned text gets a leading space as a margin, so readers of the grid must trim: asset id
// 12 is stored as " 12", and CB_OKClick trims it before the conversion. Right-aligned text stays
// as it is. The grid takes ownership of the item with setItem.
QTableWidgetItem* zelle(const QString& text, bool rechts)
{
    auto* i = new QTableWidgetItem(rechts ? text : u' ' + text);
    i->setTextAlignment((rechts ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    i->setForeground(Qt::black);
    return i;
}

} // namespace anlage_uebersicht_detail

// Builds each panel as a tab of one TabControl and connects the handlers only at the end, because
// the connections need the finished controls. The panels are filled later, when they are about to
// be shown.
TFrame_Anlage_Uebersicht::TFrame_Anlage_Uebersicht(QWidget* parent) : TFrame(parent)
{
    namespace d = anlage_uebersicht_detail;
    namespace m = anlage_maske;
    setObjectName(QStringLiteral("Frame_Anlage_Uebersicht"));
    TabControl = makeControl<TTabControl>(this, "TabControl", false);
    setAlign(TabControl, TAlignLayout::Client);

    Rect_Anlagenliste =
        m::panel(TabControl, "TI_Anlagenliste", "Rect_Anlagenliste", QStringLiteral("Anlage auswählen"), 1000, 580);
    // The title created by m::panel is looked up under its general name and then renamed. The
    // search must come first, and it has to succeed, since the pointer is used at once and again
    // whenever the mode changes the title.
    TextUeberschrift = Rect_Anlagenliste->findChild<TText*>(QStringLiteral("Text_Titel"));
    TextUeberschrift->setObjectName(QStringLiteral("TextUeberschrift"));
    Test_Info = m::beschriftung(Rect_Anlagenliste, "Test_Info", QString(), QRect(24, 46, 716, 52), 9);
    Test_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m::beschriftung(Rect_Anlagenliste, "Text_Cap_Liste", QStringLiteral("Liste der bestehenden Anlagen"),
                    QRect(24, 98, 400, 22), 10, true);
    StringGridAnlagen = m::grid(Rect_Anlagenliste, "StringGridAnlagen", 10, QRect(24, 122, 716, 388));
    for (int c = 0; c < 10; ++c) {
        auto* kopf = new QTableWidgetItem(QString::fromUtf8(d::kKopf[c]));
        // Columns 3 to 6, from Anschaffung to Ende, get right-aligned headings, matching the cells
        // that BildschirmBereitenUebersicht creates with rechts set to true.
        kopf->setTextAlignment((c >= d::Anschaffung && c <= d::Ende ? Qt::AlignRight : Qt::AlignLeft)
                               | Qt::AlignVCenter);
        StringGridAnlagen->setHorizontalHeaderItem(c, kopf);
        StringGridAnlagen->setColumnWidth(c, d::kBreite[c]);
    }
    // The id is there for CB_OKClick and not for the user; hiding the column keeps it readable by
    // the code.
    StringGridAnlagen->setColumnHidden(d::ID, true);
    CB_OK = m::knopf(Rect_Anlagenliste, "CB_OK", QStringLiteral("Anlage auswählen"), QRect(24, 522, 280, 40));
    CB_Abbrechen = m::knopf(Rect_Anlagenliste, "CB_Abbrechen", QStringLiteral("Abbrechen"), QRect(316, 522, 130, 40));
    // Takes the address of the member and stores the help button in it. That pointer is used
    // further down for the click connection and later by HilfeUmschalten.
    m::hilfespalte(Rect_Anlagenliste, "Rect_Hilfe_Ausw", QStringLiteral("Anlagenliste"), "SB_Anl_Ausw", &SB_Anl_Ausw,
                   QRect(756, 16, 228, 548),
                   {QStringLiteral("Die Liste zeigt die Anlagen der aktuellen Buchungsperiode mit ihren Werten zum "
                                   "Beginn und zum Ende der Periode."),
                    QStringLiteral("Markieren Sie eine Anlage und bestätigen Sie mit dem Button unter der Liste (oder "
                                   "mit einem Doppelklick auf die Zeile)."),
                    QStringLiteral("Abgegangene Anlagen erscheinen nur in der Auswahl zur Bearbeitung, nicht bei "
                                   "Zugängen und Umbuchungen.")});

    Rect_NochKeineAnlageVorhanden = m::panel(TabControl, "TI_NochKeineAnlageVorhanden", "Rect_NochKeineAnlageVorhanden",
                                             QStringLiteral("Anlagenverwaltung"), 720, 380);
    m::beschriftung(Rect_NochKeineAnlageVorhanden, "Text_KeineAnlage",
                    QStringLiteral("In der aktuellen Buchungsperiode ist noch keine Anlage vorhanden."),
                    QRect(24, 60, 420, 50), 11, true);
    CB_AlteAnlage = m::knopf(Rect_NochKeineAnlageVorhanden, "CB_AlteAnlage", QStringLiteral("Alte Anlage anlegen"),
                             QRect(24, 316, 200, 40));
    CB_STart_ohneAnlage_Abbrechen = m::knopf(Rect_NochKeineAnlageVorhanden, "CB_STart_ohneAnlage_Abbrechen",
                                             QStringLiteral("Abbrechen"), QRect(236, 316, 130, 40));
    m::hilfespalte(Rect_NochKeineAnlageVorhanden, "Rect_Hilfe_KeineAnlage", QStringLiteral("Noch keine Anlage"),
                   "SB_Anl_keineANlage", &SB_Anl_keineANlage, QRect(460, 16, 244, 348),
                   {QStringLiteral("Anlagegüter, die der Verein schon vor Beginn dieser Buchungsperiode besaß, legen "
                                   "Sie mit \"Alte Anlage anlegen\" an."),
                    QStringLiteral("Anlagen, die Sie im laufenden Jahr kaufen, entstehen aus der Buchung auf das "
                                   "Anlagenkonto in der Finanzbuchhaltung."),
                    QStringLiteral("Beim Anlegen eines neuen Buchungsjahres werden die Anlagen des Vorjahres "
                                   "automatisch übernommen.")});

    Rect_Neue_Zuakt = m::panel(TabControl, "TI_Neue_Zuaktivier", "Rect_Neue_Zuakt",
                               QStringLiteral("Zugang auf Anlagenkonto"), 720, 380);
    m::beschriftung(Rect_Neue_Zuakt, "Text_Zugang",
                    QStringLiteral("Soll der Betrag als neue Anlage angelegt oder einer bestehenden Anlage "
                                   "zugeschrieben werden?"),
                    QRect(24, 60, 420, 60), 10, true);
    CK_Anlage_Ueber_Neue_Anlage = m::knopf(Rect_Neue_Zuakt, "CK_Anlage_Ueber_Neue_Anlage",
                                           QStringLiteral("Neue Anlage anlegen"), QRect(24, 140, 300, 40));
    CK_Anlage_Ueber_Bestehende = m::knopf(Rect_Neue_Zuakt, "CK_Anlage_Ueber_Bestehende",
                                          QStringLiteral("Auf bestehende Anlage zuaktivieren"), QRect(24, 192, 300, 40));
    CB_Anlage_Ueber_Abbrechen =
        m::knopf(Rect_Neue_Zuakt, "CB_Anlage_Ueber_Abbrechen", QStringLiteral("Abbrechen"), QRect(24, 316, 130, 40));
    m::hilfespalte(Rect_Neue_Zuakt, "Rect_Hilfe_Zuakt", QStringLiteral("Zugang auf Anlagenkonto"), "SB_Anl_Zugang",
                   &SB_Anl_Zugang, QRect(460, 16, 244, 348),
                   {QStringLiteral("Die Buchung geht auf das Anlagenkonto: der Nettobetrag wird in der "
                                   "Anlagenbuchhaltung als Zugang gebucht."),
                    QStringLiteral("Ein neues Wirtschaftsgut legen Sie als neue Anlage an; nachträgliche "
                                   "Anschaffungskosten (z.B. Umbau, Zubehör) aktivieren Sie auf die bestehende Anlage "
                                   "zu."),
                    QStringLiteral("Mit \"Abbrechen\" wird die Buchung nicht gespeichert.")});

    // Must run before the connections below: they use the transfer panel's buttons, its edit
    // fields and SB_Anl_Umbuchung, none of which this constructor has created up to here.
    umbuchungLayout();

    // Connects a button to a handler and passes the button itself as sender. The shared help
    // handler depends on that to know which button was pressed.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Anlage_Uebersicht::*h)(QObject*)) {
        onUserClick(b, this, [this, b, h] { (this->*h)(b); });
    };
    klick(CB_OK, &TFrame_Anlage_Uebersicht::CB_OKClick);
    klick(CB_Abbrechen, &TFrame_Anlage_Uebersicht::CB_AbbrechenClick);
    klick(CK_Anlage_Ueber_Neue_Anlage, &TFrame_Anlage_Uebersicht::CK_Anlage_Ueber_Neue_AnlageClick);
    klick(CK_Anlage_Ueber_Bestehende, &TFrame_Anlage_Uebersicht::CK_Anlage_Ueber_BestehendeClick);
    klick(CB_Anlage_Ueber_Abbrechen, &TFrame_Anlage_Uebersicht::CB_Anlage_Ueber_AbbrechenClick);
    klick(CB_AlteAnlage, &TFrame_Anlage_Uebersicht::CB_AlteAnlageClick);
    klick(CB_STart_ohneAnlage_Abbrechen, &TFrame_Anlage_Uebersicht::CB_STart_ohneAnlage_AbbrechenClick);
    for (TSpeedButton* h : {SB_Anl_Zugang, SB_Anl_Ausw, SB_Anl_keineANlage, SB_Anl_Umbuchung})
        klick(h, &TFrame_Anlage_Uebersicht::SB_Anl_ZugangClick);
    klick(CB_umbuch_OK, &TFrame_Anlage_Uebersicht::CB_umbuch_OKClick);
    klick(CB_umbuch_Abbrechen, &TFrame_Anlage_Uebersicht::CB_umbuch_AbbrechenClick);
    klick(BT_Such_Umbuch_Anl_Abgang, &TFrame_Anlage_Uebersicht::BT_Such_Umbuch_Anl_AbgangClick);
    klick(BT_Such_Umbuch_Anl_Zugang, &TFrame_Anlage_Uebersicht::BT_Such_Umbuch_Anl_ZugangClick);
    // A double-click takes the same path as the OK button. The cell reported by the signal is
    // ignored, because CB_OKClick asks the grid for its current row.
    onUserSignal(StringGridAnlagen, &QTableWidget::cellDoubleClicked, this, [this] { CB_OKClick(StringGridAnlagen); });
    // Both number fields share one pair of handlers and pass themselves along, so that the handler
    // can tell the giving side from the receiving one.
    for (TEdit* e : {Edit_Umbuch_Anl_Abgang, Edit_Umbuch_Anl_Zugang}) {
        e->onEnter = [this, e] { Edit_Umbuch_AnlEnter(e); };
        e->onExit = [this, e] { Edit_Umbuch_AnlExit(e); };
    }
    Edit_Umbuch_Wert->onExit = [this] { Edit_Umbuch_WertExit(Edit_Umbuch_Wert); };
    DateEdit_Umbuch->onExit = [this] { DateEdit_UmbuchExit(DateEdit_Umbuch); };
}

// Opens the picker for choosing the ledger's asset, or the panel for a period without assets if
// there is none. The mode is set first, because the preparation called in the last line reads it.
void TFrame_Anlage_Uebersicht::AuswahlZeigen()
{
    PutBackOnError::keep(UebersichtModus);
    UebersichtModus = QStringLiteral("Auswahl");
    RechteckSignalSenden(BildschirmBereitenUebersicht() ? Rect_Anlagenliste : Rect_NochKeineAnlageVorhanden, 1.0);
}

// Loads the assets of the current period into the grid, sets the texts for the mode and returns
// whether there was anything to list. It shows no panel itself; that is left to the caller, who
// can use the result to choose one.
bool TFrame_Anlage_Uebersicht::BildschirmBereitenUebersicht()
{
    namespace d = anlage_uebersicht_detail;
    namespace m = anlage_maske;
    // Disposed assets are offered only for opening on the ledger.
    const bool auswahl = UebersichtModus == QLatin1String("Auswahl");
    Dataset q(Form_DataCon->FDConnection);
    // The values come from the Periodenabschluss row of each asset, which carries the figures for
    // the start and the end of the period. The inner joins drop an asset that has no such row or
    // no class. Only "Auswahl" leaves out the test for abgang_ja_nein = 2 and so lists disposed
    // assets too.
    q.setSql(QStringLiteral(
                 "select anlagenbuchungen.anlagenstammsatz_id, anlagenbuchungen.wert_anschaffung, "
                 "anlagenbuchungen.wert_wj_begin, anlagenbuchungen.wert_wj_ende, anlagenstammsatz.anlagennummer, "
                 "anlagenstammsatz.bezeichnung1, anlagenstammsatz.bezeichnung2, anlagenstammsatz.anschaffungsdatum, "
                 "anlagenklassen.klasse_bezeichnung1, anlagenklassen.klasse_bezeichnung2 from anlagenbuchungen "
                 "inner join anlagenstammsatz on anlagenstammsatz.id = anlagenbuchungen.anlagenstammsatz_id "
                 "inner join anlagenklassen on anlagenklassen.id = anlagenstammsatz.anlagenklasser_id "
                 "where anlagenbuchungen.buchungsart = 'Periodenabschluss' and anlagenstammsatz.vereinsstamm_id = ? and ")
             + (auswahl ? QString() : QStringLiteral("anlagenstammsatz.abgang_ja_nein = 2 and "))
             + QStringLiteral("anlagenstammsatz.geloescht_satz = 2 order by anlagenklassen.klassen_reihenf, "
                              "anlagenstammsatz.anschaffungsdatum, anlagenstammsatz.anlagennummer"));
    q.setParams({AktVereinsstammID});
    q.open();
    const bool vorhanden = !q.isEmpty();
    if (vorhanden) {
        struct Texte {
            const char* modus;
            const char* ok;
            const char* info;
            const char* titel;
        };
        // One entry per mode. The texts contain umlauts and are UTF-8, hence fromUtf8 where they
        // are used; the mode names are plain ASCII, so QLatin1String is enough to compare them.
        static const Texte texte[] = {
            {"Auswahl", "Anlage auswählen",
             "Bitte wählen Sie auf der linken Seite diejenige Anlage aus, die Sie bearbeiten möchten und bestätigen Sie "
             "die Eingabe durch einen Klick auf den \"OK\" Button.",
             "Anlage auswählen"},
            {"Zugang", "Zuaktivierung auf bestehende Anlage",
             "Mit Hilfe dieser Funktion wird der in der Finanzbuchhaltung erfasste Betrag auf eine bestehende Anlage "
             "zuaktiviert. Bitte wählen Sie die Anlage aus, auf welche die Zuaktivierung vorgenommen werden soll und "
             "klicken Sie auf den Button \"Zuaktivierung verbuchen\".",
             "Zuaktivierung verbuchen"},
            {"Umbuchung1", "Anlage auswählen",
             "Bitte wählen Sie die Anlage aus, welche Sie bei der Umbuchung berücksichtigen möchten. Sollte die Anlage, "
             "auf die umgebucht werden soll, noch nicht angelegt sein, muss diese zuerst anlegt werden. Klicken Sie "
             "hierzu auf den Button \"Anlage anlegen\" im Hauptmenü der Anlagenbuchhaltung.",
             "Anlage für Umbuchung auswählen"},
            {"Umbuchung2", "Anlage auswählen",
             "Bitte wählen Sie die Anlage aus, welche Sie bei der Umbuchung berücksichtigen möchten.",
             "Anlage für Umbuchung auswählen"},
        };
        // A mode without an entry keeps the texts of the previous call, so a new mode needs its
        // own line in the table.
        for (const Texte& t : texte) {
            if (UebersichtModus == QLatin1String(t.modus)) {
                CB_OK->setText(QString::fromUtf8(t.ok));
                Test_Info->setText(QString::fromUtf8(t.info));
                TextUeberschrift->setText(QString::fromUtf8(t.titel));
            }
        }
    } else if (auswahl) {
        // No message in this case: AuswahlZeigen answers the false result with a panel that
        // explains the situation.
        HilfeUmschalten(SB_Anl_keineANlage);
    } else if (UebersichtModus == QLatin1String("Zugang")) {
        // Returns before the grid is touched. The caller shows the list only on true, so the user
        // stays on the decision panel and can create a new asset there. The transfer modes give
        // their message too, but go on and empty the grid.
        messages().showMessage(QStringLiteral("Es ist noch kein Anlagevermögen vorhanden, auf dem ein Zugang erfasst "
                                              "werden könnte. Bitte legen Sie zuerst eine Anlage an."));
        return false;
    } else {
        messages().showMessage(QStringLiteral(
            "Es ist noch kein Anlagevermögen vorhanden, die für eine Umbuchung ausgewählt werden könnte."));
    }

    TStringGrid* g = StringGridAnlagen;
    g->clearContents();
    // The rows must exist before setItem is called, since a table does not accept items outside
    // its range. With no result the count is 0 and the loop below ends at once.
    g->setRowCount(vorhanden ? q.recordCount() : 0);
    for (int zeile = 0; !q.eof(); q.next(), ++zeile) {
        const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)).value(); };
        g->setItem(zeile, d::Nummer, d::zelle(f("anlagennummer").toString(), false));
        g->setItem(zeile, d::Bez1, d::zelle(f("bezeichnung1").toString(), false));
        g->setItem(zeile, d::Bez2, d::zelle(f("bezeichnung2").toString(), false));
        g->setItem(zeile, d::Anschaffung, d::zelle(m::betragsText(f("wert_anschaffung")), true));
        g->setItem(zeile, d::Datum, d::zelle(m::tagDE(f("anschaffungsdatum")), true));
        g->setItem(zeile, d::Beginn, d::zelle(m::betragsText(f("wert_wj_begin")), true));
        g->setItem(zeile, d::Ende, d::zelle(m::betragsText(f("wert_wj_ende")), true));
        g->setItem(zeile, d::Klasse1, d::zelle(f("klasse_bezeichnung1").toString(), false));
        g->setItem(zeile, d::Klasse2, d::zelle(f("klasse_bezeichnung2").toString(), false));
        // Column 9 is the only link from a grid row back to its asset; the number in column 0 is
        // for display and for the transfer fields.
        g->setItem(zeile, d::ID, d::zelle(f("anlagenstammsatz_id").toString(), false));
    }
    g->setColumnHidden(d::ID, true);
    // Long names wrap, so that values and dates stand in view beside them.
    m::spaltenPassend(g, {d::Bez1, d::Bez2});
    // The last row is preselected and scrolled into view: with 25 assets that is row 24. OK
    // without a further click therefore takes this one. An empty grid has no item to scroll to,
    // hence the test.
    if (g->rowCount() > 0) {
        g->setCurrentCell(g->rowCount() - 1, 0);
        g->scrollToItem(g->item(g->rowCount() - 1, 0));
    }
    HilfeUmschalten(SB_Anl_Ausw);
    return vorhanden;
}

// Hands the chosen asset to whatever opened the picker. The transfer modes only fill in a field,
// "Auswahl" opens the asset, and "Zugang" is the one mode that writes to the database.
void TFrame_Anlage_Uebersicht::CB_OKClick(QObject*)
{
    TStringGrid* g = StringGridAnlagen;
    const int zeile = g->currentRow();
    if (g->rowCount() == 0 || zeile < 0)
        return; // nothing chosen: the picker stays
    // Numbers and names are read back from the cells, not from the query, which ended with the
    // filling. Trimming removes the space added by zelle.
    const QString nummer = g->cells(0, zeile).trimmed();
    const qint64 id = g->cells(9, zeile).trimmed().toLongLong();
    // Once an asset is chosen, the picker no longer counts as opened from the side menu. If the
    // flag stayed set, a later cancel would take the side-menu route instead of the one for its
    // mode.
    PutBackOnError::keep(AusSeitenmenue);
    AusSeitenmenue = false;
    if (UebersichtModus == QLatin1String("Umbuchung1") || UebersichtModus == QLatin1String("Umbuchung2")) {
        // Umbuchung1 fills the giving side and Umbuchung2 the receiving one. The two names are
        // joined by a comma: "Pkw" and "Anhänger" become "Pkw, Anhänger", and with an empty second
        // name "Pkw, " remains.
        const bool abgang = UebersichtModus == QLatin1String("Umbuchung1");
        (abgang ? Edit_Umbuch_Anl_Abgang : Edit_Umbuch_Anl_Zugang)->setText(nummer);
        (abgang ? Text_Umbuch_Anl_Abgang : Text_Umbuch_Anl_Zugang)
            ->setText(g->cells(1, zeile).trimmed() + QStringLiteral(", ") + g->cells(2, zeile).trimmed());
        RechteckSignalSenden(Rect_Umbuchung, SignalDeckkraft);
    } else if (UebersichtModus == QLatin1String("Auswahl")) {
        PutBackOnError::keep(AktAnlageID);
        // Set before the signal and the subroutine, since neither is given the id as an argument.
        AktAnlageID = id;
        ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1201);
    } else if (UebersichtModus == QLatin1String("Zugang")) {
        // Asked only in this mode, because the others merely select. A refusal leaves the picker
        // open and AktAnlageID unchanged.
        if (!SchreibrechtePruefen())
            return;
        // Kept separately from PutBackOnError, which acts on an error. A handover that returns
        // false is no error, so the old id has to be restored by hand in that branch.
        const qint64 vorher = AktAnlageID;
        PutBackOnError::keep(AktAnlageID);
        AktAnlageID = id;
        {
            // The addition and the posting of the booking stand or fall
            // together; a refused addition ends the click and hands nothing
            // back.
            Transaction t(Form_DataCon->FDConnection);
            // The addition is noted as pending first, then the recalculation decides on it, and
            // only an accepted one is handed to the booking. The amount is taken from the shared
            // AnlagenRechenstand and must be set there before the picker opens.
            ZugangVormerken(AnlagenRechenstand.ZugangBetrag, id);
            AnlageNeuBerechnenOderAblehnen(id, 1);
            if (!AnlagenzugangAnBuchungUebergeben(4)) {
                // Leaving here skips the commit, so the addition does not count, and the picker
                // stays open because the panel signal below is not sent.
                AktAnlageID = vorher;
                return;
            }
            t.commit();
        }
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
}

// Leaves the picker without a choice. The side-menu flag is tested before the mode and wins over
// it; that route leaves AktAnlageID alone.
void TFrame_Anlage_Uebersicht::CB_AbbrechenClick(QObject*)
{
    if (AusSeitenmenue) {
        Form_DataCon->CallSubroutine(1901);
        return;
    }
    if (UebersichtModus == QLatin1String("Umbuchung1") || UebersichtModus == QLatin1String("Umbuchung2")) {
        // Back to the transfer panel, whose fields keep what they held, because only CB_OKClick
        // writes to them from here.
        RechteckSignalSenden(Rect_Umbuchung, SignalDeckkraft);
    } else if (UebersichtModus == QLatin1String("Auswahl")) {
        PutBackOnError::keep(AktAnlageID);
        // 0 stands for no open asset, the same value anlageLoeschen sets. Cancelling in "Auswahl"
        // therefore also closes the asset that was open before, whereas cancelling in "Zugang"
        // keeps it.
        AktAnlageID = 0;
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    } else if (UebersichtModus == QLatin1String("Zugang")) {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
}

// ---------------------------------------------------------------- decision and no-asset panels

void TFrame_Anlage_Uebersicht::CK_Anlage_Ueber_Neue_AnlageClick(QObject*)
{
    // Sent before the process signal, so that it cannot take away a panel which that step brings
    // up.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    ProzessSignalSenden(QStringLiteral("Anl_Neue_Anlage_aus_Buchhalung_anlegen"));
}

void TFrame_Anlage_Uebersicht::CK_Anlage_Ueber_BestehendeClick(QObject*)
{
    // Only prepares the choice; nothing is booked until CB_OKClick runs in this mode. If there are
    // no assets, the message has already been shown and the decision panel stays.
    PutBackOnError::keep(UebersichtModus);
    UebersichtModus = QStringLiteral("Zugang");
    if (BildschirmBereitenUebersicht())
        RechteckSignalSenden(Rect_Anlagenliste, SignalDeckkraft);
}

void TFrame_Anlage_Uebersicht::CB_Anlage_Ueber_AbbrechenClick(QObject*)
{
    // Sends no process signal and hands nothing to the booking, so neither an asset nor an
    // addition comes from this click.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Anlage_Uebersicht::CB_AlteAnlageClick(QObject*)
{
    // The permission is checked before the signal, because the step it starts creates an asset.
    if (!SchreibrechtePruefen())
        return;
    ProzessSignalSenden(QStringLiteral("Anl_KeineAnlageVorhanden_AlteAnlageAnlegen"));
}

void TFrame_Anlage_Uebersicht::CB_STart_ohneAnlage_AbbrechenClick(QObject*)
{
    // This panel appears when the period has no asset, so no old id may stay open when it is left.
    // The id is kept first in case the subroutine fails.
    PutBackOnError::keep(AktAnlageID);
    AktAnlageID = 0;
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Anlage_Uebersicht::SB_Anl_ZugangClick(QObject* sender)
{
    // Serves the help buttons of all four panels; the sender passed on by klick tells them apart.
    // The cast yields null for a sender that is not a widget.
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}
