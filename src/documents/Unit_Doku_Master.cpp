// The document archive: its layout, the reading of the store settings,
// opening and closing, the buttons' states and the small handlers. The list,
// the work on single documents and the system functions are in the
// Unit_Doku_Master_*.cpp files.

#include "documents/Unit_Doku_Master.h"

#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Bearbeiten.h"
#include "documents/Unit_Doku_Einstellungen.h"
#include "documents/Unit_Doku_Systemfunktionen.h"
#include "documents/Unit_Doku_Warten.h"
#include "platform/crypto/Crypto.h"
#include "platform/report/ReportPreview.h"
#include "platform/sql/Database.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Hilfe.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QPainter>
#include <QVBoxLayout>

// Builds the archive dialog in code and wires its controls to the frame's handlers. The
// restriction handlers and the search each set one radio button and then refill the list through
// StringGrid_Dokumente_Fuellen. The store settings are read while the frame is built, and m_sHost
// decides afterwards whether the archive works on documents or first asks for a server. Init has
// to run at each opening, since it resets sorting and restriction and takes over the two booking
// rows that ButtonOKClick selects again on closing. While m_stillSetzen is true, date and document
// type fields can be set by code without starting a refill.
TFrame_Doku_Master* Frame_Doku_Master = nullptr;

// This is real text in the edit field, not a Qt placeholder. Code that reads the field has to
// compare with this constant before it treats the content as a search term.
const QString TFrame_Doku_Master::SuchPlatzhalter = QStringLiteral("Bem. / Geschpartn. etc. suchen.");
// The order here is the item order of ComboBoxBelegart, so index 0 is the preselected "Sonstige".
const QStringList TFrame_Doku_Master::FilterBelegarten = {
    QStringLiteral("Sonstige"), QStringLiteral("Eingangsrechnung"), QStringLiteral("Ausgangsrechnung"),
    QStringLiteral("Kontoauszug"), QStringLiteral("Spende"), QStringLiteral("Beitragsrechnung")};

namespace doku_master_detail {

// The grid's header: the sort column in a darker red, captions in white.
class DokuKopf : public QHeaderView {
public:
    DokuKopf(TFrame_Doku_Master* frame, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_frame(frame)
    {
        // A QHeaderView made by hand does not react to clicks, unlike the one a table creates
        // itself. Without this line sectionClicked would not fire and sorting by heading would
        // stop working.
        setSectionsClickable(true);
    }

protected:
    void paintSection(QPainter* p, const QRect& rect, int logicalIndex) const override
    {
        // Columns 1 to 8 carry the captions drawn here. Column 9, which has an empty heading, and
        // the hidden columns 0 and 10 are left to the base class.
        if (logicalIndex < 1 || logicalIndex > 8) {
            QHeaderView::paintSection(p, rect, logicalIndex);
            return;
        }
        const QString caption = model()->headerData(logicalIndex, Qt::Horizontal).toString();
        bool sortiert = false;
        // The sort column is found through the caption text, so a heading set in the constructor
        // must match its title in Sortierspalten letter for letter. A renamed heading would still
        // be drawn, but would not darken any more.
        for (const auto& [titel, spalte] : TFrame_Doku_Master::Sortierspalten())
            if (titel == caption && spalte == m_frame->m_sSortColumn)
                sortiert = true;
        // The same painter goes on to the next section, so the white pen is undone by restore.
        p->save();
        p->fillRect(rect, argb(sortiert ? 0xFF883B3B : 0xFFBB3B3B));
        p->setPen(Qt::white);
        p->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral(" ") + caption);
        p->restore();
    }

private:
    TFrame_Doku_Master* m_frame;
};

// Fixes the height of 40 for the dialog's large buttons; the position is relative to the parent
// passed in.
TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, 40);
    return b;
}

// Radio buttons made with the same parent exclude one another in Qt. The handlers rely on this:
// they check one restriction and do not uncheck the rest.
TRadioButton* auswahl(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* r = makeControl<TRadioButton>(parent, name, text);
    r->setGeometry(x, y, w, 26);
    return r;
}

} // namespace doku_master_detail

// Form_DataCon must exist before this frame is created, because the initialiser list already takes
// its connection for the two audit tables and the settings are read at the end of the constructor.
TFrame_Doku_Master::TFrame_Doku_Master(QWidget* parent)
    : TFrame(parent), FDMemTable_Audit_DokNotExist(Form_DataCon->FDConnection),
      FDMemTable_Audit_DokNotHash(Form_DataCon->FDConnection)
{
    namespace d = doku_master_detail;
    setObjectName(QStringLiteral("Frame_Doku_Master"));
    // 1180 x 716 is the full size. The positions below are laid out for it, and the handler for
    // showing the panel works out the smaller sizes from the same numbers.
    RectangleDialog = makePanel(this, "RectangleDialog", 1180, 716);
    TRectangle* r = RectangleDialog;
    Text_Titel = makeHeading(r, "Text_Titel", QStringLiteral("Belegablage"));
    Text_Titel->move(24, 14);

    GroupBox_Einschraenkungen = makeControl<TGroupBox>(r, "GroupBox_Einschraenkungen", QStringLiteral("Einschränkung nach:"));
    GroupBox_Einschraenkungen->setGeometry(24, 54, 1132, 98);
    TGroupBox* g = GroupBox_Einschraenkungen;
    RadioButtonAktBuchungspos = d::auswahl(g, "RadioButtonAktBuchungspos", QStringLiteral("Aktuelle Buchungsposition"), 12, 26, 220);
    RadioButtonDatum = d::auswahl(g, "RadioButtonDatum", QStringLiteral("Datum"), 244, 26, 80);
    DateEditDokuVon = makeControl<TDateEdit>(g, "DateEditDokuVon");
    DateEditDokuVon->setGeometry(324, 26, 120, 26);
    DateEditDokuBis = makeControl<TDateEdit>(g, "DateEditDokuBis");
    DateEditDokuBis->setGeometry(452, 26, 120, 26);
    RadioButtonBelegart = d::auswahl(g, "RadioButtonBelegart", QStringLiteral("Belegart"), 596, 26, 96);
    ComboBoxBelegart = makeControl<TComboBox>(g, "ComboBoxBelegart");
    ComboBoxBelegart->setGeometry(692, 26, 200, 26);
    RadioButtonSachkonto = d::auswahl(g, "RadioButtonSachkonto", QStringLiteral("Sachkonto"), 12, 62, 110);
    ComboBoxSachkonto = makeControl<TComboBox>(g, "ComboBoxSachkonto");
    ComboBoxSachkonto->setGeometry(122, 62, 320, 26);
    RadioButtonOhneZuordnung = d::auswahl(g, "RadioButtonOhneZuordnung", QStringLiteral("Ohne Zuordnung"), 468, 62, 160);
    RadioButtonOhneEinschraenkung = d::auswahl(g, "RadioButtonOhneEinschraenkung", QStringLiteral("Alle Belege"), 640, 62, 140);
    // No handler is connected yet at this point, so this sets the start restriction without
    // filling the list.
    RadioButtonAktBuchungspos->setChecked(true);

    Edit_Such_Bem = makeControl<TEdit>(r, "Edit_Such_Bem");
    Edit_Such_Bem->setGeometry(24, 162, 526, 32);
    SearchEditButton_Such_Bem =
        makeFieldButton(Edit_Such_Bem, "SearchEditButton_Such_Bem", QStringLiteral("⌕"), QStringLiteral("Suchen"));
    SP_Hilfe1 = makeControl<TSpeedButton>(r, "SP_Hilfe1", QStringLiteral("         Hilfe einblenden"));
    SP_Hilfe1->setGeometry(966, 162, 190, 32);

    StringGrid_Dokumente = makeControl<TStringGrid>(r, "StringGrid_Dokumente", 11);
    // The header has to be replaced before columns are hidden or given widths, because Qt keeps
    // both in the header object. Set later, it would lose them, and the click handler connected
    // further down would sit on the old header.
    StringGrid_Dokumente->setHorizontalHeader(new d::DokuKopf(this, StringGrid_Dokumente));
    keepColumnsWideAsHeadings(StringGrid_Dokumente);
    StringGrid_Dokumente->setGeometry(24, 202, 1132, 392);
    StringGrid_Dokumente->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Doku Nr"), QStringLiteral("Version"), QStringLiteral("Dateiname"),
         QStringLiteral("Beschreibung"), QStringLiteral("Belegart"), QStringLiteral("Zahlungsdatum"),
         QStringLiteral("Gesamtbetrag"), QStringLiteral("Geschäftspartner"), QString(), QString()});
    StringGrid_Dokumente->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_Dokumente->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_Dokumente->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid_Dokumente->verticalHeader()->hide();
    // Columns 0 and 10 stay out of sight from the start; Init hides 1 and 2 as well at each
    // opening.
    StringGrid_Dokumente->setColumnHidden(0, true);
    StringGrid_Dokumente->setColumnHidden(10, true);
    // The entries for 0 and 10 just keep the array index equal to the column number. With columns
    // 1 and 2 hidden by Init, the remaining widths add up to 230 + 250 + 140 + 110 + 120 + 180 +
    // 20 = 1050, which fits into the grid's 1132.
    const int breiten[] = {0, 70, 60, 230, 250, 140, 110, 120, 180, 20, 0};
    for (int i = 1; i < 10; ++i)
        StringGrid_Dokumente->setColumnWidth(i, breiten[i]);
    StringGrid_Dokumente->setRowCount(0);

    ScrollBox_1 = makeControl<TRectangle>(r, "ScrollBox_1");
    ScrollBox_1->setFillColor(Farbe::Rauchweiss);
    ScrollBox_1->setStrokeVisible(true);
    // The help box lies over the right part of the grid: 716 + 440 = 1156, the same right edge as
    // 24 + 1132.
    ScrollBox_1->setGeometry(716, 202, 440, 392);
    {
        auto* lay = new QVBoxLayout(ScrollBox_1);
        lay->setContentsMargins(16, 14, 16, 14);
        auto* titel = makeControl<TText>(ScrollBox_1, "Text_Hilfe_Titel", QStringLiteral("Informationen zum Löschschutz"));
        QFont f = titel->font();
        f.setBold(true);
        titel->setFont(f);
        lay->addWidget(titel);
        for (const char* absatz :
             {"Sofern der Löschschutz aktiviert ist, können Belege nur nach Eingabe des Administratorpassworts "
              "gelöscht werden. So bleiben die Belege für die Kassenprüfung und das Finanzamt vollständig erhalten.",
              "Den Löschschutz schalten Sie unter \"Systemfunktionen\" / \"Löschschutz\" ein oder aus.",
              "Gelöschte Belege werden auch auf dem Onlinespeicher entfernt; in der Datenbank bleibt vermerkt, wann "
              "ein Beleg gelöscht wurde."}) {
            auto* t = makeControl<TText>(ScrollBox_1, "Text_Hilfe", QString::fromUtf8(absatz));
            t->setWordWrap(true);
            lay->addWidget(t);
        }
        // The stretch takes the spare height, so the paragraphs stay together at the top.
        lay->addStretch(1);
    }
    // Starts hidden to agree with the caption "Hilfe einblenden"; SP_Hilfe1Click switches both
    // together.
    ScrollBox_1->hide();

    CornerButtonNeuerBeleg = d::knopf(r, "CornerButtonNeuerBeleg", QStringLiteral("Neuen Beleg aufnehmen"), 24, 608, 250);
    CornerButtonAnzeigen = d::knopf(r, "CornerButtonAnzeigen", QStringLiteral("Beleg anzeigen"), 286, 608, 200);
    CornerButtonBelegBearbeiten = d::knopf(r, "CornerButtonBelegBearbeiten", QStringLiteral("Beleginfo bearbeiten"), 498, 608, 220);
    ButtonMarkierteSpeichernLoeschen = d::knopf(r, "ButtonMarkierteSpeichernLoeschen",
                                                QStringLiteral("Markierten Beleg löschen"), 730, 608, 240);
    CornerButtonWiederZuordnen = d::knopf(r, "CornerButtonWiederZuordnen", QStringLiteral("Markierten Beleg zuordnen"),
                                          24, 658, 250);
    CornerButtonServerKonfig = d::knopf(r, "CornerButtonServerKonfig", QStringLiteral("Server konfigurieren"), 286, 658, 250);
    SpeedButton_Hilfe = makeControl<TSpeedButton>(r, "SpeedButton_Hilfe", QStringLiteral("        Infos zur Belegablage"));
    SpeedButton_Hilfe->setGeometry(548, 662, 240, 32);
    ButtonOK = d::knopf(r, "ButtonOK", QStringLiteral("OK - Beenden"), 976, 658, 180);
    RectangleDialog->hide();
    // In a window smaller than the dialog, the dialog takes the window's
    // size: the list gives up height and width, the buttons keep to the
    // edges.
    onShownOrHidden(RectangleDialog, [this] {
        // The handler is called for hiding too, and the layout matters just when the panel
        // appears.
        if (RectangleDialog->isHidden())
            return;
        // The window is asked for at each showing, because the panel may have moved into the main
        // window's overlay and the window may have changed its size. In a window of 1000 x 700 the
        // dialog becomes 984 x 692.
        const QSize fenster = window()->size();
        const int w = std::min(1180, fenster.width() - 16);
        const int h = std::min(716, fenster.height() - 8);
        GroupBox_Einschraenkungen->resize(w - 48, GroupBox_Einschraenkungen->height());
        SP_Hilfe1->move(w - 214, SP_Hilfe1->y());
        // 324 is the 202 above the list plus 122 for the button rows below. At full size this
        // gives 716 - 324 = 392, at a dialog height of 692 it gives 368.
        StringGrid_Dokumente->setGeometry(24, 202, w - 48, h - 324);
        ScrollBox_1->setGeometry(w - 464, 202, 440, h - 324);
        // The offsets reproduce the positions of the constructor at full height: 716 - 108 = 608
        // for the upper row and 716 - 58 = 658 for the lower one. Whoever moves a button above
        // must adjust its offset here, or it jumps when the dialog is shown.
        for (QWidget* k : {static_cast<QWidget*>(CornerButtonNeuerBeleg), static_cast<QWidget*>(CornerButtonAnzeigen),
                           static_cast<QWidget*>(CornerButtonBelegBearbeiten),
                           static_cast<QWidget*>(ButtonMarkierteSpeichernLoeschen)})
            k->move(k->x(), h - 108);
        for (QWidget* k : {static_cast<QWidget*>(CornerButtonWiederZuordnen), static_cast<QWidget*>(CornerButtonServerKonfig)})
            k->move(k->x(), h - 58);
        SpeedButton_Hilfe->move(SpeedButton_Hilfe->x(), h - 54);
        ButtonOK->move(w - 204, h - 58);
        RectangleDialog->resize(w, h);
    });

    // ---- handlers
    const std::pair<QAbstractButton*, void (TFrame_Doku_Master::*)()> knoepfe[] = {
        {CornerButtonNeuerBeleg, &TFrame_Doku_Master::CornerButtonNeuerBelegClick},
        {CornerButtonAnzeigen, &TFrame_Doku_Master::CornerButtonAnzeigenClick},
        {CornerButtonBelegBearbeiten, &TFrame_Doku_Master::CornerButtonBelegBearbeitenClick},
        {ButtonMarkierteSpeichernLoeschen, &TFrame_Doku_Master::ButtonMarkierteSpeichernLoeschenClick},
        {CornerButtonWiederZuordnen, &TFrame_Doku_Master::CornerButtonWiederZuordnenClick},
        {CornerButtonServerKonfig, &TFrame_Doku_Master::CornerButtonServerKonfigClick},
        {ButtonOK, &TFrame_Doku_Master::ButtonOKClick},
        {SP_Hilfe1, &TFrame_Doku_Master::SP_Hilfe1Click},
        {SpeedButton_Hilfe, &TFrame_Doku_Master::SpeedButton_HilfeClick},
        {SearchEditButton_Such_Bem, &TFrame_Doku_Master::SearchEditButton_Such_BemClick},
        {RadioButtonAktBuchungspos, &TFrame_Doku_Master::RadioButtonAktBuchungsposClick},
        {RadioButtonDatum, &TFrame_Doku_Master::RadioButtonDatumClick},
        {RadioButtonBelegart, &TFrame_Doku_Master::RadioButtonBelegartClick},
        {RadioButtonSachkonto, &TFrame_Doku_Master::RadioButtonSachkontoClick},
        {RadioButtonOhneZuordnung, &TFrame_Doku_Master::RadioButtonOhneZuordnungClick},
        {RadioButtonOhneEinschraenkung, &TFrame_Doku_Master::RadioButtonOhneEinschraenkungClick},
    };
    // Captured by an init-capture: clang 14 cannot capture a structured binding.
    for (const auto& [knopf, h] : knoepfe)
        onUserClick(knopf, this, [this, f = h] { (this->*f)(); });
    for (TDateEdit* e : {DateEditDokuVon, DateEditDokuBis})
        onUserSignal(e, &QDateEdit::dateChanged, this, [this] {
            // dateChanged also fires when code sets a date. Without the flag, Init would switch
            // the restriction to "Datum" and refill the list for each of its two dates.
            if (!m_stillSetzen)
                RadioButtonDatumClick();
        });
    onUserSignal(ComboBoxBelegart, &QComboBox::currentIndexChanged, this, [this] {
        // currentIndexChanged fires for changes by code as well, hence the same flag as for the
        // dates.
        if (!m_stillSetzen)
            RadioButtonBelegartClick();
    });
    // activated comes from a choice by the user and not from setCurrentIndex, so this box needs no
    // flag. It also fires when the same account is chosen again.
    onUserSignal(ComboBoxSachkonto, &QComboBox::activated, this, [this] { RadioButtonSachkontoClick(); });
    onUserSignal(StringGrid_Dokumente, &QTableWidget::cellClicked, this,
                 [this](int row, int) { StringGrid_DokumenteCellClick(row); });
    onUserSignal(StringGrid_Dokumente, &QTableWidget::cellDoubleClicked, this,
                 [this](int row, int) { StringGrid_DokumenteCellDblClick(row); });
    onUserSignal(StringGrid_Dokumente->horizontalHeader(), &QHeaderView::sectionClicked, this,
                 [this](int column) { StringGrid_DokumenteHeaderClick(column); });
    Edit_Such_Bem->onEnter = [this] { Edit_Such_BemEnter(); };
    Edit_Such_Bem->onExit = [this] { Edit_Such_BemExit(); };
    // The window runs the field's key handler from its own key handling: the
    // search's error ends here, as a click's does.
    Edit_Such_Bem->onKeyDown = [this](int key) { runUserHandler([this, key] { Edit_Such_BemKeyDown(key); }); };

    // ---- start state
    EinstellungenEinlesen();
    {
        // Adding items to an empty combo box already makes the first one current and emits the
        // change signal. The flag keeps that from starting a refill during construction, and it
        // falls back to its old value at the end of the block.
        const QScopedValueRollback still(m_stillSetzen, true);
        ComboBoxBelegart->addItems(FilterBelegarten);
        ComboBoxBelegart->setCurrentIndex(0);
    }
    SuchPlatzhalterSetzen();
}

TFrame_Doku_Master::~TFrame_Doku_Master()
{
    // An overlay this frame owns goes with it (no events run here).
    delete WartenAktuell();
    // The sub-screens go with the archive; their panels may lie in the
    // main window's overlay by now.
    delete Frame_Doku_Bearbeiten;
    // The global pointers are cleared right after each delete because other methods test them for
    // null before using a sub-screen.
    Frame_Doku_Bearbeiten = nullptr;
    delete Frame_Doku_Systemfunktionen;
    Frame_Doku_Systemfunktionen = nullptr;
    delete Frame_Doku_Einstellungen;
    Frame_Doku_Einstellungen = nullptr;
    delete Fenster_Audit;
    // A panel still lying in this frame is deleted by Qt along with its parent. Once it has been
    // moved to another parent, nobody else would remove it together with the frame.
    if (RectangleDialog && RectangleDialog->parentWidget() != this)
        delete RectangleDialog;
    // Cleared just when it points to this instance, so that deleting one frame does not wipe the
    // pointer to another.
    if (Frame_Doku_Master == this)
        Frame_Doku_Master = nullptr;
}

// ---- store settings

void EinstellungenUebernehmen()
{
    // Brings the current club's store settings up to the newest ones held by any club.
    // EinstellungsGenerationLesen returns the highest settings number and puts the club that holds
    // it into haltend.
    qint64 haltend = 0;
    const int hoechste = EinstellungsGenerationLesen(haltend);
    TForm_DataCon& dc = *Form_DataCon;
    // A missing or unreadable number becomes 0 and so counts as older than any positive one. With
    // an own number of 3 and a highest of 5 at another club, the settings are copied; with 5 and 5
    // nothing happens. Nothing is copied either if haltend is 0 or is the current club itself.
    const int eigene = dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, DokuSchluessel::EinstMaxNr).trimmed().toInt();
    if (eigene >= hoechste || haltend == 0 || haltend == AktVereinsstammID)
        return;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(haltend, k); };
    const auto schreiben = [&](const QString& k, const QString& v) {
        dc.Schreiben_sonstige_angaben(AktVereinsstammID, k, QString(), v);
    };
    // The password cannot be copied as stored, because the holder's value is decrypted with that
    // club's number. It is encrypted anew with 0, the value EinstellungenEinlesen passes when it
    // decrypts.
    QString klartext = DokuPasswortEntschluesseln(lesen(DokuSchluessel::Passwort), haltend);
    crypto::SecretWipe wipe(klartext);
    const QString verschluesselt = DokuPasswortVerschluesseln(klartext, 0);
    // The seven values are written in one transaction. EinstMaxNr marks the club as up to date, so
    // if it arrived without the others, the next call would return early and the gap would remain.
    Transaction t(dc.FDConnection);
    for (const QString& k : {DokuSchluessel::Host, DokuSchluessel::Verzeichnis, DokuSchluessel::Benutzer})
        schreiben(k, lesen(k));
    schreiben(DokuSchluessel::Passwort, verschluesselt);
    for (const QString& k : {DokuSchluessel::Port, DokuSchluessel::LoeschSchutz, DokuSchluessel::EinstMaxNr})
        schreiben(k, lesen(k));
    t.commit();
}

// Returns false if the current club has no host. DokuEinstellungen then keeps what it held before,
// so callers must go by the result or by m_sHost. The newest settings are taken over first, which
// means a club without its own may still get a host here.
bool TFrame_Doku_Master::EinstellungenEinlesen()
{
    EinstellungenUebernehmen();
    TForm_DataCon& dc = *Form_DataCon;
    const auto lesen = [&](const QString& k) { return dc.lesen_inhalt_sonstige_angaben(AktVereinsstammID, k); };
    m_sHost = lesen(DokuSchluessel::Host);
    if (m_sHost.isEmpty())
        return false;
    TDokuEinstellungen& e = DokuEinstellungen;
    // Each club has its own folder below the configured directory: for club 12 the path ends in
    // KlubOrdnerPraefix followed by "12/".
    e.ServerVerzeichnis = SchraegstrichAnhaengen(lesen(DokuSchluessel::Verzeichnis)) + KlubOrdnerPraefix
        + QString::number(AktVereinsstammID) + u'/';
    e.Host = m_sHost;
    e.WebDAV = IstWebDAV(m_sHost);
    e.Benutzer = lesen(DokuSchluessel::Benutzer);
    e.Passwort = DokuPasswortEntschluesseln(lesen(DokuSchluessel::Passwort), 0);
    // An empty or non-numeric port becomes 0 here.
    e.Port = lesen(DokuSchluessel::Port).trimmed().toInt();
    // Exactly "1" switches the protection on; a missing or different value counts as off.
    e.LoeschSchutz = lesen(DokuSchluessel::LoeschSchutz) == QLatin1String("1");
    e.EinstMaxNr = lesen(DokuSchluessel::EinstMaxNr).trimmed().toInt();
    return true;
}

// ---- opening and closing

bool TFrame_Doku_Master::NeueBuchungInErfassung() const
{
    // Without a booking window there is no entry in progress, so the result is false.
    return Frame_Buch_Master && Frame_Buch_Master->NeueBuchungInErfassung();
}

// The two arguments are the rows selected in the booking window's lists, with -1 for no selection.
// They are kept until ButtonOKClick.
void TFrame_Doku_Master::Init(int StringGrid_Bank_Selected, int StringGrid_Buchungen2_Selected)
{
    StringGrid_Dokumente->setColumnHidden(1, true);
    StringGrid_Dokumente->setColumnHidden(2, true);
    m_sSortColumn = QStringLiteral("zaehler");
    m_bDesc = true;
    m_Mod_ServerUmzug = TServerUmzug::sU_keinUmzug;
    {
        // Both dates are set to the limits of the financial year without triggering the date
        // handler, which would check RadioButtonDatum and fill the list too early.
        const QScopedValueRollback still(m_stillSetzen, true);
        DateEditDokuVon->setDate(BeginnWJ);
        DateEditDokuBis->setDate(EndeWJ);
    }
    RadioButtonAktBuchungspos->setChecked(true);
    // A sub-screen or waiting overlay left open from the last use is closed first, so that the
    // archive starts with its list.
    if (Frame_Doku_Systemfunktionen && Frame_Doku_Systemfunktionen->isVisible())
        FrameAusblenden(Frame_Doku_Systemfunktionen);
    if (Frame_Doku_Bearbeiten && Frame_Doku_Bearbeiten->isVisible())
        FrameAusblenden(Frame_Doku_Bearbeiten);
    if (WartenSichtbar())
        WartenSchliessen();
    m_StringGrid_Bank_Selected = StringGrid_Bank_Selected;
    m_StringGrid_Buchungen2_Selected = StringGrid_Buchungen2_Selected;
    // Comes last, when sort order, dates, restriction and the remembered rows are all in place.
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::ButtonOKClick()
{
    // The booking list is read before the archive closes: refused, the
    // archive stays open over it.
    if (Frame_Buch_Master)
        Frame_Buch_Master->BuchungsGridfuellen();
    RectangleDialog->hide();
    hide();
    RechteckSignalSenden(nullptr, 1);
    if (Frame_Buch_Master) {
        TFrame_Buch_Master* b = Frame_Buch_Master;
        TStringGrid* bank = b->StringGrid_Bank;
        const int bankZeile = m_StringGrid_Bank_Selected;
        // Refilling the booking list can lose the selection. It is set again just when a row was
        // remembered and a different one is selected now.
        if (bankZeile != -1 && bankZeile != bank->selectedRow()) {
            bank->selectRow(bankZeile);
            // After the refill the list may be shorter than before, and a cell may have no item;
            // in both cases the scrolling is left out.
            if (bankZeile < bank->rowCount())
                if (auto* zelle = bank->item(bankZeile, 0))
                    bank->scrollToItem(zelle);
        }
        TGridView* liste = b->StringGrid_Buchungen2;
        const int listenZeile = m_StringGrid_Buchungen2_Selected;
        if (listenZeile != -1 && listenZeile != liste->selectedRow()) {
            liste->selectRow(listenZeile);
            liste->scrollToRow(listenZeile);
        }
    }
    // The settings frame lives on after closing, so a password typed there would otherwise still
    // stand in the field at the next opening.
    if (Frame_Doku_Einstellungen)
        Frame_Doku_Einstellungen->Edit_Auswahl_Nutzerverw_Start_Passwort->clear();
}

// Depends on m_sHost and on the number of rows, so it has to run again after either changes.
void TFrame_Doku_Master::EnableControls()
{
    const bool speicher = !m_sHost.isEmpty();
    const bool zeilen = StringGrid_Dokumente->rowCount() > 0;
    // The caption follows the same test on m_sHost that CornerButtonServerKonfigClick uses to
    // choose its screen, so the two must be changed together.
    CornerButtonServerKonfig->setText(speicher ? QStringLiteral("Systemfunktionen") : QStringLiteral("Server konfigurieren"));
    for (TCornerButton* b : {CornerButtonBelegBearbeiten, CornerButtonAnzeigen, ButtonMarkierteSpeichernLoeschen})
        b->setEnabled(speicher && zeilen);
    CornerButtonNeuerBeleg->setEnabled(true);
    CornerButtonServerKonfig->setEnabled(true);
    // Read-only mode comes last because it overrides the states set above. CornerButtonAnzeigen is
    // missing from this list on purpose of the mode: documents can still be viewed.
    if (NurLesen == 1)
        for (TCornerButton* b :
             {CornerButtonNeuerBeleg, CornerButtonBelegBearbeiten, ButtonMarkierteSpeichernLoeschen, CornerButtonServerKonfig})
            b->setEnabled(false);
}

// ---- search field and restrictions

void TFrame_Doku_Master::SuchPlatzhalterSetzen()
{
    // Must come before setText, since afterwards the field holds nothing but the placeholder.
    FeldinhalteMerken({Edit_Such_Bem});
    Edit_Such_Bem->setText(SuchPlatzhalter);
    Edit_Such_Bem->setStyleSheet(QStringLiteral("color: #696969; font-size: 9pt;"));
}

void TFrame_Doku_Master::Edit_Such_BemEnter()
{
    // The placeholder goes, but a real search term stays for further editing. The style is set in
    // both cases, as the field may still have the grey one.
    if (Edit_Such_Bem->text() == SuchPlatzhalter)
        Edit_Such_Bem->clear();
    Edit_Such_Bem->setStyleSheet(QStringLiteral("color: black; font-size: 12pt;"));
}

void TFrame_Doku_Master::Edit_Such_BemExit()
{
    // An empty field gets the placeholder back; text made of blanks counts as content and stays.
    if (Edit_Such_Bem->text().isEmpty())
        SuchPlatzhalterSetzen();
}

void TFrame_Doku_Master::Edit_Such_BemKeyDown(int key)
{
    if (key != 13)
        return;
    SearchEditButton_Such_BemClick();
    // Puts the cursor back into the field after the search, so the term can be changed at once.
    Edit_Such_Bem->setFocus();
}

// Checks the radio button directly instead of calling RadioButtonOhneEinschraenkungClick, because
// that handler puts the placeholder into the field and would erase the term before the search.
void TFrame_Doku_Master::SearchEditButton_Such_BemClick()
{
    // A search over the documents of one booking would find little.
    RadioButtonOhneEinschraenkung->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonAktBuchungsposClick()
{
    // A restriction and a search term are not combined: choosing a restriction discards the term
    // before the list is filled.
    SuchPlatzhalterSetzen();
    RadioButtonAktBuchungspos->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonDatumClick()
{
    SuchPlatzhalterSetzen();
    // Needed because the date fields call this handler as well, and then the radio button has not
    // been clicked.
    RadioButtonDatum->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonBelegartClick()
{
    SuchPlatzhalterSetzen();
    // Choosing a document type in the combo box also leads here, so the matching restriction is
    // checked by code.
    RadioButtonBelegart->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonSachkontoClick()
{
    SuchPlatzhalterSetzen();
    RadioButtonSachkonto->setChecked(true);
    // Has to stand before the assignment, so that the previous index is the one being kept.
    PutBackOnError::keep(m_ComboBoxSachkonto_ItemIndex);
    // An empty combo box reports -1, which becomes 0 here.
    m_ComboBoxSachkonto_ItemIndex = std::max(ComboBoxSachkonto->currentIndex(), 0);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonOhneZuordnungClick()
{
    SuchPlatzhalterSetzen();
    RadioButtonOhneZuordnung->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

void TFrame_Doku_Master::RadioButtonOhneEinschraenkungClick()
{
    SuchPlatzhalterSetzen();
    RadioButtonOhneEinschraenkung->setChecked(true);
    StringGrid_Dokumente_Fuellen(QString(), true);
}

// ---- help, settings and system functions

void TFrame_Doku_Master::SP_Hilfe1Click()
{
    // isHidden asks about the box's own state. isVisible would also be false whenever a parent is
    // hidden.
    const bool zeigen = ScrollBox_1->isHidden();
    ScrollBox_1->setVisible(zeigen);
    // The box and the grid are siblings in the same place, so it must be raised to cover the list.
    if (zeigen)
        ScrollBox_1->raise();
    SP_Hilfe1->setText(zeigen ? QStringLiteral("         Hilfe ausblenden") : QStringLiteral("         Hilfe einblenden"));
}

void TFrame_Doku_Master::SpeedButton_HilfeClick()
{
    if (!Frame_Sys_Hilfe)
        return;
    // The tab is chosen before the help panel is brought up, so it opens on the archive's page.
    Frame_Sys_Hilfe->TabControl_Hilfe->setActiveTab(Frame_Sys_Hilfe->TabItem_Doku_Allgemein);
    RechteckSignalSenden(Frame_Sys_Hilfe->Rect_Hilfe, 0.5);
}

void TFrame_Doku_Master::CornerButtonServerKonfigClick()
{
    // Without write permission neither of the two screens is opened.
    if (!SchreibrechtePruefen())
        return;
    if (!m_sHost.isEmpty()) {
        // The frame is created at first use and then kept; the destructor deletes it.
        if (!Frame_Doku_Systemfunktionen) {
            Frame_Doku_Systemfunktionen = new TFrame_Doku_Systemfunktionen(this);
            ProzessSignalSenden(QStringLiteral("FixColor_NachtraeglicheFrameUndForms"));
            Frame_Doku_Systemfunktionen->hide();
        }
        // Runs at each opening, not just after creation, because the host may have changed while
        // the frame was kept.
        Frame_Doku_Systemfunktionen->HostName_Anpassen();
        FrameEinblenden(Frame_Doku_Systemfunktionen);
        RechteckSignalSenden(Frame_Doku_Systemfunktionen->RectangleDialog, 0.5);
        return;
    }
    if (!Frame_Doku_Einstellungen) {
        Frame_Doku_Einstellungen = new TFrame_Doku_Einstellungen(this);
        Frame_Doku_Einstellungen->hide();
    }
    // If Init returns false, the archive dialog stays visible and the settings are not shown.
    // Hiding it earlier would leave the user without either screen.
    if (Frame_Doku_Einstellungen->Init(TModusEinstellungen::mNormal, TStartTab::tFTP)) {
        RectangleDialog->hide();
        FrameEinblenden(Frame_Doku_Einstellungen);
        RechteckSignalSenden(Frame_Doku_Einstellungen->RectangleDialog, 0.5);
    }
}
