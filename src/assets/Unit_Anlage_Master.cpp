// The asset ledger's layout, its master-data fields and the grid of the
// asset's live rows.

#include "assets/Unit_Anlage_Master.h"

#include <algorithm>

#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Maske.h"
#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "services/FrameTitle.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>
#include <cmath>

FrameZeiger<TFrame_Anlage_Master> Frame_Anlage_Master;

namespace anlage_master_detail {

// The order is shared with kKopf, kBreite and the field list in PrepareGrid_Anlage(), so a column
// added or moved here must be changed there too. Anschaffung to Ende must stay one unbroken run of
// eight: the amounts are filled by counting up from Anschaffung, and the headings in that range
// are aligned right.
enum Spalte { Art, Datum, Anschaffung, Beginn, Zugang, AfaNormal, AfaSonder, Umbuchung, Abgang, Ende, Bemerkung, Row };

// Header texts as the columns are drawn: text columns begin with a blank,
// amount columns end with one.
const char* const kKopf[] = {" Buchungsart", " Datum", "Anschaffungswert ", "Periodenanfang ", "Zugang ",
                             "normale Afa ", "Sonder Afa ", "Umbuchung ", "Abgang ", "Periodenende ", " Bemerkung",
                             " Row"};
// Starting widths in pixels. spaltenPassend() widens a column from here when its heading or cells
// need more, so these act as minimum widths.
const int kBreite[] = {190, 90, 120, 115, 100, 100, 100, 100, 100, 115, 200, 60};

// Read-only stops typing and NoFocus keeps the field out of the tab order; setText() from code
// still works, which is how AnlageDatenEintragen() fills it.
TEdit* lesefeld(QWidget* parent, const char* name, const QString& label, int x, int y, int labelBreite, int breite)
{
    TEdit* e = anlage_maske::feld(parent, name, label, x, y, labelBreite, breite);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Left-aligned text gets a leading blank to stand under its heading, which has one as well. Code
// that reads such a cell back gets the blank with it. The grid takes ownership of the item once it
// is set.
QTableWidgetItem* zelle(const QString& text, bool rechts)
{
    auto* i = new QTableWidgetItem(rechts ? text : u' ' + text);
    i->setTextAlignment((rechts ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    i->setForeground(Qt::black);
    return i;
}

// A whole number as the fields show it (halves to the even number).
QString ganzzahl(const QVariant& v)
{
    // Null stays an empty field instead of showing 0. With the default rounding mode 12.5 gives
    // "12" and 13.5 gives "14".
    return v.isNull() ? QString() : QString::number(std::nearbyint(v.toDouble()), 'f', 0);
}

} // namespace anlage_master_detail

// Builds the whole frame once: the fields in RectTop, the row of buttons, the bookings grid, and
// last the click handlers, which need the buttons to exist. No asset is loaded here;
// AnlageDatenEintragen() and PrepareGrid_Anlage() fill the controls for a given id.
TFrame_Anlage_Master::TFrame_Anlage_Master(QWidget* parent) : TFrame(parent)
{
    namespace d = anlage_master_detail;
    namespace m = anlage_maske;
    setObjectName(QStringLiteral("Frame_Anlage_Master"));
    makeFrameTitle(this, QStringLiteral("Anlagen anlegen und verwalten"));
    TextUeber = makeControl<TText>(this, "TextUeber", QStringLiteral("Stammdaten der Anlage"));
    TextUeber->setFontColor(Farbe::Dunkelrot);
    TextUeber->setGeometry(24, 60, 400, 24);
    RectTop = makeControl<TRectangle>(this, "RectTop");
    RectTop->setFillColor(Farbe::Schneeweiss);
    RectTop->setGeometry(24, 86, 1349, 182);

    QWidget* p = RectTop;
    Edit_anl_num = d::lesefeld(p, "Edit_anl_num", QStringLiteral("Anlagennummer"), 10, 8, 110, 100);
    Edit_anl_bez1 = d::lesefeld(p, "Edit_anl_bez1", QStringLiteral("Bezeichnung 1"), 10, 42, 110, 230);
    Edit_anl_bez2 = d::lesefeld(p, "Edit_anl_bez2", QStringLiteral("Bezeichnung 2"), 10, 76, 110, 230);
    Edit_anl_klasse = d::lesefeld(p, "Edit_anl_klasse", QStringLiteral("Anlageklasse"), 10, 110, 110, 60);
    // Stands 6 pixels right of the class field, which ends at 10 + 110 + 60 = 180. At a height of
    // 36 beschriftung() turns word wrap on, so a long class name can take two lines.
    Text_Analgeklasse = m::beschriftung(p, "Text_Analgeklasse", QString(), QRect(186, 106, 280, 36), 8);
    Edit_datum_afa_begin = d::lesefeld(p, "Edit_datum_afa_begin", QStringLiteral("Beginn der Afa"), 480, 8, 120, 100);
    Edit_afa_jahre = d::lesefeld(p, "Edit_afa_jahre", QStringLiteral("Afa Dauer (Jahre)"), 480, 42, 120, 60);
    Edit_afa_prozent = d::lesefeld(p, "Edit_afa_prozent", QStringLiteral("Afa in %"), 480, 76, 120, 60);
    Edit_Anl_Master_Bereich =
        d::lesefeld(p, "Edit_Anl_Master_Bereich", QStringLiteral("Bereich / Sphäre"), 480, 110, 120, 40);
    Text_Anl_Master_Bereich = m::beschriftung(p, "Text_Anl_Master_Bereich", QString(), QRect(646, 106, 120, 36), 8);

    // The three arrays run in the same order, and the index also sets the row: the tops are 8, 34,
    // 60 and 86. The last button ends at 110, just above CB_Abgang at 116.
    const QString arten[] = {QStringLiteral("Afa manuell eingeben"), QStringLiteral("Afa automatisch linear"),
                             QStringLiteral("keine Afa"), QStringLiteral("Afa automatisch degressiv")};
    TRadioButton** knoepfe[] = {&RB_Afa_Manuell, &RB_Afa_Automatisch_linear, &RB_Afa_Keine, &RB_Afa_Automatisch_degressiv};
    const char* namen[] = {"RB_Afa_Manuell", "RB_Afa_Automatisch_linear", "RB_Afa_Keine", "RB_Afa_Automatisch_degressiv"};
    // The radio buttons show the stored kind; the user does not change it
    // here. Each is as wide as its caption, all of them within the window.
    for (int i = 0; i < 4; ++i) {
        *knoepfe[i] = makeControl<TRadioButton>(p, namen[i], arten[i]);
        (*knoepfe[i])->setGeometry(776, 8 + 26 * i, std::max(200, (*knoepfe[i])->sizeHint().width()), 24);
        (*knoepfe[i])->setAttribute(Qt::WA_TransparentForMouseEvents);
        (*knoepfe[i])->setFocusPolicy(Qt::NoFocus);
    }
    CB_Abgang = makeControl<TCheckBox>(p, "CB_Abgang", QStringLiteral("Anlage ist abgegangen"));
    CB_Abgang->setGeometry(776, 116, std::max(200, CB_Abgang->sizeHint().width()), 24);
    // The box only displays the stored state. Mouse clicks pass through it and it takes no focus,
    // because abgegangen() reads its tick as the asset's state.
    CB_Abgang->setAttribute(Qt::WA_TransparentForMouseEvents);
    CB_Abgang->setFocusPolicy(Qt::NoFocus);

    // The four shares stand 206 pixels apart. The W field lands at 628 + 100 = 728, the same
    // number Afa_Auto_Man_Bereiten() uses to put it back, so the two must be changed together.
    Edit_nutzung_proz_i = d::lesefeld(p, "Edit_nutzung_proz_i", QStringLiteral("Anteil I %"), 10, 146, 100, 90);
    Edit_nutzung_proz_v = d::lesefeld(p, "Edit_nutzung_proz_v", QStringLiteral("Anteil V %"), 216, 146, 100, 90);
    Edit_nutzung_proz_z = d::lesefeld(p, "Edit_nutzung_proz_z", QStringLiteral("Anteil Z %"), 422, 146, 100, 90);
    Edit_nutzung_proz_w = d::lesefeld(p, "Edit_nutzung_proz_w", QStringLiteral("Anteil W %"), 628, 146, 100, 90);

    Layout_Buttons = makeControl<TLayout>(this, "Layout_Buttons");
    Layout_Buttons->setGeometry(24, 274, 1349, 44);
    // Each entry holds the address of a member pointer, so the loop below can create the button
    // and store it in the frame. The captions contain umlauts and are therefore read as UTF-8.
    const struct {
        TSpeedButton** knopf;
        const char* name;
        const char* text;
    } knopfListe[] = {
        {&SB_Auswaehlen, "SB_Auswaehlen", "Andere Anlage auswählen"},
        {&SB_Anlage_Anlegen, "SB_Anlage_Anlegen", "Anlagen anlegen"},
        {&SB_Anlage_Aendern, "SB_Anlage_Aendern", "Anlagedaten ändern"},
        {&SB_loeschen, "SB_loeschen", "Anlage löschen"},
        {&SB_Eroeffnung_Korreg, "SB_Eroeffnung_Korreg", "Eröffnung korrigieren"},
        {&SB_Manuel_Afa, "SB_Manuel_Afa", "Manuelle Afa buchen"},
        {&SB_Sonder_Afa, "SB_Sonder_Afa", "Sonder Afa buchen"},
        {&SB_Abgang, "SB_Abgang", "Abgang buchen"},
        {&SB_Umbuchen, "SB_Umbuchen", "Umbuchung erfassen"},
        {&SB_Buch_loesch, "SB_Buch_loesch", "Buchung löschen"},
        {&AB_Anl_Hilfe, "AB_Anl_Hilfe", "Hilfe"},
    };
    for (const auto& k : knopfListe) {
        *k.knopf = makeControl<TSpeedButton>(Layout_Buttons, k.name, QString::fromUtf8(k.text));
        QFont f = (*k.knopf)->font();
        f.setPointSizeF(8.5);
        (*k.knopf)->setFont(f);
        (*k.knopf)->resize(90, 44);
        setAlign(*k.knopf, TAlignLayout::Left);
    }

    Layout_Grid = makeControl<TLayout>(this, "Layout_Grid");
    // The client area begins below the frame title (60): the grid's caption
    // stands right under the buttons and the grid keeps the height left.
    setMargins(Layout_Grid, QMargins(0, 262, 0, 8));
    setAlign(Layout_Grid, TAlignLayout::Client);
    Text_Grid = m::beschriftung(Layout_Grid, "Text_Grid", QStringLiteral("Buchungen zum aufgerufenen Anlagegut"),
                                QRect(24, 0, 400, 22), 10, true);
    Text_Grid->setFontColor(Farbe::Dunkelrot);
    SG_Anlag_Buchungen = m::grid(Layout_Grid, "SG_Anlag_Buchungen", 12, QRect(0, 0, 1349, 300));
    SG_Anlag_Buchungen->setSelectionBehavior(QAbstractItemView::SelectRows);
    SG_Anlag_Buchungen->setSelectionMode(QAbstractItemView::SingleSelection);
    // The 24 pixels on top keep the grid clear of Text_Grid, which takes the first 22.
    setMargins(SG_Anlag_Buchungen, QMargins(0, 24, 0, 0));
    setAlign(SG_Anlag_Buchungen, TAlignLayout::Left);
    for (int c = 0; c < 12; ++c) {
        auto* kopf = new QTableWidgetItem(QString::fromUtf8(d::kKopf[c]));
        kopf->setTextAlignment((c >= d::Anschaffung && c <= d::Ende ? Qt::AlignRight : Qt::AlignLeft)
                               | Qt::AlignVCenter);
        SG_Anlag_Buchungen->setHorizontalHeaderItem(c, kopf);
        SG_Anlag_Buchungen->setColumnWidth(c, d::kBreite[c]);
    }
    // This column carries the rowid of each booking, for the program and not for the user.
    SG_Anlag_Buchungen->setColumnHidden(d::Row, true);

    // Ties a button to a handler method and passes the button itself as the sender. Button and
    // method pointer are captured by value, since the inner function runs long after the
    // constructor's locals are gone.
    const auto klick = [this](QAbstractButton* b, void (TFrame_Anlage_Master::*h)(QObject*)) {
        onUserClick(b, this, [this, b, h] { (this->*h)(b); });
    };
    klick(SB_Auswaehlen, &TFrame_Anlage_Master::SB_AuswaehlenClick);
    klick(SB_Anlage_Anlegen, &TFrame_Anlage_Master::SB_Anlage_AnlegenClick);
    klick(SB_loeschen, &TFrame_Anlage_Master::SB_loeschenClick);
    klick(SB_Anlage_Aendern, &TFrame_Anlage_Master::SB_Anlage_AendernClick);
    klick(SB_Eroeffnung_Korreg, &TFrame_Anlage_Master::SB_Eroeffnung_KorregClick);
    klick(SB_Manuel_Afa, &TFrame_Anlage_Master::SB_Manuel_AfaClick);
    klick(SB_Sonder_Afa, &TFrame_Anlage_Master::SB_Sonder_AfaClick);
    klick(SB_Abgang, &TFrame_Anlage_Master::SB_AbgangClick);
    klick(SB_Umbuchen, &TFrame_Anlage_Master::SB_UmbuchenClick);
    klick(SB_Buch_loesch, &TFrame_Anlage_Master::SB_Buch_loeschClick);
    klick(AB_Anl_Hilfe, &TFrame_Anlage_Master::AB_Anl_HilfeClick);
}

// Rebuilds the grid from the database for one asset: colours the heading, reads the bookings,
// writes one row for each, fits the columns and selects the last row. What was selected before is
// not kept.
void TFrame_Anlage_Master::PrepareGrid_Anlage(qint64 anlageId)
{
    namespace d = anlage_master_detail;
    namespace m = anlage_maske;
    // The header in the edition's colour, its text white.
    SG_Anlag_Buchungen->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; color: white; border: 0px; "
                       "border-right: 1px solid white; padding: 2px; }")
            .arg(Edition == QLatin1String("V") ? QStringLiteral("#BB3B3B") : AkzentPinsel.color().name()));
    Dataset q(Form_DataCon->FDConnection);
    // Only rows with geloescht = 2 count as live. The rowid is named beside the star because the
    // star does not bring an implicit row id along. Bookings of the same day are ordered by
    // reihenfolge.
    q.setSql(QStringLiteral("select *, rowid from anlagenbuchungen where anlagenstammsatz_id = ? and geloescht = 2 "
                            "order by buchungsdatum, reihenfolge"));
    q.setParams({anlageId});
    q.open();
    TStringGrid* g = SG_Anlag_Buchungen;
    // Removes the old cells but keeps the heading items set in the constructor; clear() would drop
    // those too.
    g->clearContents();
    // The rows must exist before the loop, as setItem() has no effect on a row outside the table.
    g->setRowCount(q.recordCount());
    // In the order of the columns from Anschaffung to Ende. Index 3, wert_afa_normal, goes to
    // column 2 + 3 = 5, which is AfaNormal.
    const char* const betraege[] = {"wert_anschaffung", "wert_wj_begin", "wert_zugang", "wert_afa_normal",
                                    "wert_afa_sonder", "wert_umbuchung", "wert_abgang", "wert_wj_ende"};
    for (int zeile = 0; !q.eof(); q.next(), ++zeile) {
        const QString art = q.fieldByName(QStringLiteral("buchungsart")).toString();
        g->setItem(zeile, d::Art, d::zelle(art, false));
        // An addition carries the period's first day; it shows no date.
        g->setItem(zeile, d::Datum,
                   d::zelle(art == QLatin1String("Zugang") ? QString()
                                                           : m::tagDE(q.fieldByName(QStringLiteral("buchungsdatum")).value()),
                            false));
        // A null amount leaves an empty cell, so a missing value can be told from a stored one.
        for (int c = 0; c < 8; ++c)
            g->setItem(zeile, d::Anschaffung + c,
                       d::zelle(m::betragsText(q.fieldByName(QString::fromLatin1(betraege[c])).value()), true));
        g->setItem(zeile, d::Bemerkung, d::zelle(q.fieldByName(QStringLiteral("bemerkung")).toString(), false));
        // Made without zelle(), whose leading blank would become part of the rowid.
        g->setItem(zeile, d::Row, new QTableWidgetItem(q.fieldByName(QStringLiteral("rowid")).toString()));
    }
    // Must come before the fitting, which passes over hidden columns.
    g->setColumnHidden(d::Row, true);
    m::spaltenPassend(g);
    // The last row is the latest booking by the sort order above. Without bookings the block is
    // skipped, as there would be no row -1 to select.
    if (g->rowCount() > 0) {
        g->setCurrentCell(g->rowCount() - 1, 0);
        g->selectRow(g->rowCount() - 1);
        g->scrollToItem(g->item(g->rowCount() - 1, 0));
    }
}

// Loads one asset with its class into the read-only fields, then lets Afa_Auto_Man_Bereiten()
// decide which of them are shown. The grid is not touched; PrepareGrid_Anlage() does that
// separately.
void TFrame_Anlage_Master::AnlageDatenEintragen(qint64 anlageId)
{
    namespace d = anlage_master_detail;
    namespace m = anlage_maske;
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select anlagenstammsatz.*, anlagenklassen.klasse_bezeichnung1, "
                            "anlagenklassen.klasse_bezeichnung2, anlagenklassen.klassennummer from anlagenstammsatz "
                            "inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id = anlagenklassen.id "
                            "where anlagenstammsatz.id = ?"));
    q.setParams({anlageId});
    q.open();
    // Because of the inner join this also happens when the asset exists but its class does not.
    // The fields then keep what they showed before.
    if (q.eof())
        return;
    const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
    Edit_anl_num->setText(f("anlagennummer").toString());
    // With five areas nutzung_proz_i holds the number of the area instead of a percentage, so it
    // goes to the area field and its name is looked up from that text.
    if (AnzahlVerBereiche == 5) {
        Edit_Anl_Master_Bereich->setText(d::ganzzahl(f("nutzung_proz_i").value()));
        Text_Anl_Master_Bereich->setText(BereichsBezeichnungen(Edit_Anl_Master_Bereich->text()));
    }
    Edit_datum_afa_begin->setText(m::tagDE(f("datum_afa_begin").value()));
    Edit_anl_klasse->setText(f("klassennummer").toString());
    Text_Analgeklasse->setText(f("klasse_bezeichnung2").toString() + QStringLiteral(", ")
                               + f("klasse_bezeichnung1").toString());
    Edit_anl_bez1->setText(f("bezeichnung1").toString());
    Edit_anl_bez2->setText(f("bezeichnung2").toString());
    Edit_afa_jahre->setText(d::ganzzahl(f("afa_jahre").value()));
    const int art = f("afa_man_auto_keine").toInt();
    // The rate is shown for the degressive kind (4) alone; for the others the field is emptied, so
    // no rate of the asset shown before remains.
    Edit_afa_prozent->setText(art == 4 ? d::ganzzahl(f("afa_prozent").value()) : QString());
    // A share that is null stays empty, while a stored 0 goes through betrag() and is shown as a
    // number.
    const auto anteil = [&](const char* name) {
        return f(name).isNull() ? QString() : entrymath::shortText(m::betrag(f(name).value()));
    };
    Edit_nutzung_proz_i->setText(anteil("nutzung_proz_i"));
    Edit_nutzung_proz_v->setText(anteil("nutzung_proz_v"));
    Edit_nutzung_proz_z->setText(anteil("nutzung_proz_z"));
    Edit_nutzung_proz_w->setText(anteil("nutzung_proz_w"));
    // The stored kinds are 1 manual, 2 linear, 3 none and 4 degressive.
    RB_Afa_Manuell->setChecked(art == 1);
    RB_Afa_Automatisch_linear->setChecked(art == 2);
    RB_Afa_Keine->setChecked(art == 3);
    RB_Afa_Automatisch_degressiv->setChecked(art == 4);
    CB_Abgang->setChecked(f("abgang_ja_nein").toInt() == 1);
    // Has to follow the radio buttons above, since it reads the kind from them and not from the
    // record.
    Afa_Auto_Man_Bereiten();
}

// Shows the fields that fit the asset's kind of depreciation and the number of areas in use, and
// hides the rest with their labels. It works from the controls and AnzahlVerBereiche alone, so it
// can be called again at will with the same result.
void TFrame_Anlage_Master::Afa_Auto_Man_Bereiten()
{
    namespace m = anlage_maske;
    const bool automatisch = RB_Afa_Automatisch_linear->isChecked() || RB_Afa_Automatisch_degressiv->isChecked();
    m::mitBeschriftung(Edit_datum_afa_begin, automatisch);
    m::mitBeschriftung(Edit_afa_jahre, automatisch);
    m::mitBeschriftung(Edit_afa_prozent, automatisch && RB_Afa_Automatisch_degressiv->isChecked());

    const bool anteile = AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4;
    m::mitBeschriftung(Edit_nutzung_proz_i, anteile);
    m::mitBeschriftung(Edit_nutzung_proz_w, anteile);
    m::mitBeschriftung(Edit_nutzung_proz_v, AnzahlVerBereiche == 4);
    // The move after this relies on V keeping its place even while hidden. With two areas W goes
    // to V's x of 316 and its label from 628 to 216; with any other number W returns to 728.
    m::mitBeschriftung(Edit_nutzung_proz_z, AnzahlVerBereiche == 4);
    // W stands beside I when V and Z are not used.
    m::mitBeschriftungVerschieben(Edit_nutzung_proz_w,
                                  QPoint(AnzahlVerBereiche == 2 ? Edit_nutzung_proz_v->x() : 728, Edit_nutzung_proz_w->y()));
    m::mitBeschriftung(Edit_Anl_Master_Bereich, AnzahlVerBereiche == 5);
    // This text was made by beschriftung() and has no "Text_Cap_" name, so mitBeschriftung() does
    // not reach it and it is switched here.
    Text_Anl_Master_Bereich->setVisible(AnzahlVerBereiche == 5);
}

void TFrame_Anlage_Master::DegressiveAfa()
{
    // The option is the last of its group, so hiding it leaves no gap.
    const bool zeigen = EndeWJ > QDate(2019, 12, 31);
    // Only visibility changes. A button that is ticked stays ticked while hidden, so
    // Afa_Auto_Man_Bereiten() still sees the kind of the loaded asset.
    RB_Afa_Automatisch_degressiv->setVisible(zeigen);
    if (Frame_Anlage_Buchungen) {
        Frame_Anlage_Buchungen->RB_Afa_Automatisch_degressiv->setVisible(zeigen);
        Frame_Anlage_Buchungen->RB_Afa_degressiv_Automatisch_2->setVisible(zeigen);
    }
}

// The \r characters are the line breaks of the message. The text quotes the caption of
// SB_Buch_loesch, so the two must be changed together.
QString TFrame_Anlage_Master::abgegangenMeldung()
{
    return QStringLiteral(
        "Die ausgewählte Anlage ist bereits abgegangen.\r\rAnlagen, auf denen ein Abgang gebucht wurde, können nicht "
        "mehr geändert werden.\r\rFalls Sie es wünschen, können Sie die Abgangsbuchung im Rollbalken auswählen und den "
        "Abgang über den Button \"Buchung löschen\" rückgängig machen. \rDanach wäre es dann auch wieder möglich, die "
        "Anlagedaten zu ändern.");
}

// Answers for the asset last loaded by AnlageDatenEintragen(), which sets the tick from
// abgang_ja_nein. It does not ask the database, so after a disposal is booked or deleted the
// answer changes only when the data are loaded again.
bool TFrame_Anlage_Master::abgegangen() const
{
    return CB_Abgang->isChecked();
}
