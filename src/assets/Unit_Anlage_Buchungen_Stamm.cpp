// The master-data dialogs of an asset: creating one (owned before the
// period, or new for a purchase in the books), changing it, the class picker
// and the rules a class sets for the depreciation fields.

#include "assets/Unit_Anlage_Buchungen.h"

#include "assets/AnlagenEingabeRegeln.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Maske.h"
#include "bookkeeping/BookingEntryMath.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QVariantList>
#include <cmath>

namespace anlage_stamm_detail {

// Everything here works on the one connection held by Form_DataCon. A transaction opened on it in
// a click handler therefore also covers the statements of the methods called from there.
Database& db()
{
    return Form_DataCon->FDConnection;
}

// Start of depreciation of an asset owned before: a year before the period,
// on the first of that month.
QDate vorjahresMonat(const QDate& beginn)
{
    // After a leap year 365 days do not reach the same day: 01.01.2025 gives 02.01.2024. Setting
    // the day to 1 turns that into 01.01.2024.
    const QDate d = beginn.addDays(-365);
    return QDate(d.year(), d.month(), 1);
}

// The AfA kind of the checked button (2 linear, 4 declining, 1 manual, 3 none).
int afaArt(const TRadioButton* linear, const TRadioButton* degressiv, const TRadioButton* manuell)
{
    // The last case also covers a group in which no button is checked, which is then stored as no
    // depreciation. A disabled button still counts if it is checked, and locked classes rely on
    // that.
    if (linear->isChecked())
        return 2;
    if (degressiv->isChecked())
        return 4;
    if (manuell->isChecked())
        return 1;
    return 3;
}

// Empty or unreadable text becomes a database null and not 0, so a missing entry stays
// distinguishable from an entered zero.
QVariant zahlOderNull(const QString& text)
{
    const auto z = entrymath::readDecimal(text);
    return z ? QVariant::fromValue(*z) : QVariant();
}

// The class row the dialogs read: shown in the pickers and valid at the
// period's start.
QVariantList klasse(const QString& nummer)
{
    // Callers read the row by position, with k[0] as the id and k[1] as the special function, so
    // the order of the selected columns must not change. An empty list means that no visible class
    // with this number is valid.
    const QString tag = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    return db().firstRow(QStringLiteral("select id, sonderfunktion, afabeginn_jahresanfang_buchdat from anlagenklassen "
                                        "where klassennummer = ? and anzeigen_ja_nein = 1 and gueltig_ab <= ? and "
                                        "gueltig_bis >= ?"),
                         {nummer.trimmed().toLongLong(), tag, tag});
}

void panelSchliessen()
{
    // Where the other calls pass the rectangle to bring forward, null is passed here, so that no
    // panel is left showing.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

} // namespace anlage_stamm_detail

// ---------------------------------------------------------------- chart-mode layout of the areas

void TFrame_Anlage_Buchungen::bereicheZeigen(bool aendern)
{
    namespace m = anlage_maske;
    // One routine lays out both dialogs. The flag selects the parallel set of controls, and
    // everything below works through these pointers.
    TEdit* i = aendern ? Edit_nutzung_proz_i2 : Edit_nutzung_proz_i;
    TEdit* v = aendern ? Edit_nutzung_proz_v2 : Edit_nutzung_proz_v;
    TEdit* z = aendern ? Edit_nutzung_proz_z2 : Edit_nutzung_proz_z;
    TEdit* w = aendern ? Edit_nutzung_proz_w2 : Edit_nutzung_proz_w;
    TGroupBox* gruppe = aendern ? GroupBoxBereiche2 : GroupBox_Bereiche;
    TLayout* bereich = aendern ? Layout_Steuerbereich_SKR42_2 : Layout_Steuerbereich_SKR42;
    TEdit* code = aendern ? Edit_Anl_Bereich_2 : Edit_Anl_Bereich;
    // W stands beside I when V and Z are not used (chart mode 2).
    const bool zwei = AnzahlVerBereiche == 2;
    m::mitBeschriftung(v, !zwei);
    m::mitBeschriftung(z, !zwei);
    // W is placed in both cases, so it returns to its own spot when the mode changes. With V at
    // (200, 10) and Z at (20, 40) it goes to (200, 10) in mode 2 and to (200, 40) otherwise.
    m::mitBeschriftungVerschieben(w, zwei ? v->pos() : QPoint(v->x(), z->y()));
    if (AnzahlVerBereiche == 2 || AnzahlVerBereiche == 4) {
        gruppe->show();
        bereich->hide();
        if (aendern)
            code->setText(QStringLiteral("0"));
        return;
    }
    // Chart modes 0 and 5: the asset counts wholly in W (mode 5: the area
    // code decides).
    gruppe->hide();
    // The hidden fields get a split that adds up to 100, so the sum check behind OK passes
    // although the user cannot see them. Shares set by the caller before are overwritten.
    i->setText(QStringLiteral("0"));
    v->setText(QStringLiteral("0"));
    z->setText(QStringLiteral("0"));
    w->setText(QStringLiteral("100"));
    bereich->setVisible(AnzahlVerBereiche == 5);
    if (AnzahlVerBereiche != 5 && aendern)
        code->setText(QStringLiteral("0"));
}

// ---------------------------------------------------------------- create dialog

void TFrame_Anlage_Buchungen::BildschirmbereitenAlteAnlage()
{
    namespace d = anlage_stamm_detail;
    Rect_Hilfe_Manuel->show();
    Rect_Hilfe_Zugang->hide();
    Edit_Ansch_wert->setEnabled(true);
    DateEdit_Anschaffung->setEnabled(true);
    anlage_maske::mitBeschriftung(Edit_Wert_Per_beginn, true);

    Edit_anl_num->setText(QString::number(Form_DataCon->GetNeueAnlagennummer()));
    for (TEdit* e : {Edit_anl_bez1, Edit_anl_bez2, Edit_anl_klasse, Edit_Ansch_wert, Edit_afa_jahre,
                     Edit_Wert_Per_beginn})
        e->clear();
    Text_Klasse->clear();
    // Both dates start from the same proposal before the period. The acquisition date then passes
    // the check that demands zero values for purchases inside the period.
    DateEdit_Anschaffung->setDate(d::vorjahresMonat(BeginnWJ));
    DateEdit_Afa_Begin->setDate(d::vorjahresMonat(BeginnWJ));
    RB_Afa_Automatisch_linear->setChecked(true);
    // The button was checked by code, so the rate field is hidden here directly and does not wait
    // for the click handler that normally switches it.
    anlage_maske::mitBeschriftung(Edit_afa_prozent, false);
    for (TEdit* e : {Edit_nutzung_proz_i, Edit_nutzung_proz_v, Edit_nutzung_proz_z, Edit_nutzung_proz_w})
        e->setText(QStringLiteral("0,00"));
    TextVerteilung->setText(QStringLiteral("noch zu verteilen: 100%"));
    // This has to follow the reset of the shares, because in chart modes 0 and 5 it replaces them
    // with 0, 0, 0 and 100.
    bereicheZeigen(false);
    // The code "0" is not among the permitted ones, so the user has to choose an area before OK
    // accepts the dialog.
    if (AnzahlVerBereiche == 5) {
        Edit_Anl_Bereich->setText(QStringLiteral("0"));
        Text_Anl_Bereich->clear();
    }
    HilfeUmschalten(SB_Help_Anl_Manual);
}

void TFrame_Anlage_Buchungen::BilschirmBereiten_NeueAnlage(Money betrag, const QString& anteilI,
                                                           const QString& anteilV, const QString& anteilZ,
                                                           const QString& anteilW, const QDate& datum)
{
    Rect_Hilfe_Manuel->hide();
    Rect_Hilfe_Zugang->show();
    // Amount and date come from the booking and are locked, so the asset cannot drift away from
    // what is posted.
    Edit_Ansch_wert->setEnabled(false);
    DateEdit_Anschaffung->setEnabled(false);
    DateEdit_Anschaffung->setDate(datum);
    // Depreciation is proposed from the first of the month of purchase: a booking of 17.05. gives
    // 01.05.
    DateEdit_Afa_Begin->setDate(QDate(datum.year(), datum.month(), 1));
    Edit_Ansch_wert->setText(entrymath::shortText(betrag));
    anlage_maske::mitBeschriftung(Edit_Wert_Per_beginn, false);

    Edit_anl_num->setText(QString::number(Form_DataCon->GetNeueAnlagennummer()));
    for (TEdit* e : {Edit_anl_bez1, Edit_anl_bez2, Edit_anl_klasse, Edit_afa_jahre, Edit_Wert_Per_beginn})
        e->clear();
    Text_Klasse->clear();
    RB_Afa_Automatisch_linear->setChecked(true);
    anlage_maske::mitBeschriftung(Edit_afa_prozent, false);

    // With VAT the booking's split need not be the asset's usage: unless one
    // area takes it all, the user enters the usage split.
    const QString ganz = QStringLiteral("100,00");
    // The shares are compared as text, so only "100,00" counts as the whole amount. A caller
    // passing "100" would not be recognised.
    const bool eindeutig = anteilI == ganz || anteilV == ganz || anteilZ == ganz || anteilW == ganz;
    // With VAT active, a booking split 60,00 to 40,00 leaves all four fields at 0, and the sum
    // check then holds OK back until the user has entered a split. Without VAT the booking's
    // shares are taken over.
    const bool leer = UStAktiv && !eindeutig;
    Edit_nutzung_proz_i->setText(leer ? QStringLiteral("0") : anteilI);
    Edit_nutzung_proz_v->setText(leer ? QStringLiteral("0") : anteilV);
    Edit_nutzung_proz_z->setText(leer ? QStringLiteral("0") : anteilZ);
    Edit_nutzung_proz_w->setText(leer ? QStringLiteral("0") : anteilW);
    Edit_Anl_Bereich->setText(AnzahlVerBereiche == 5 ? anteilI : QStringLiteral("0"));
    VerteilungAktualisieren();
    bereicheZeigen(false);
    if (AnzahlVerBereiche == 5)
        Text_Anl_Bereich->setText(BereichsBezeichnungen(Edit_Anl_Bereich->text()));
}

// This writes the master row and its opening row and leaves AktAnlageID on the new asset, which
// the callers' next steps use. It opens no transaction of its own, so it must run inside that of
// the caller and after the inputs were checked.
void TFrame_Anlage_Buchungen::AnlageSpeichern(qint64 klasse)
{
    namespace d = anlage_stamm_detail;
    namespace m = anlage_maske;
    Database& db = d::db();
    // The start of depreciation is stored as the first of a month. The field is changed as well,
    // so that the dialog and the database agree.
    if (!anlagen_regeln::istMonatsanfang(DateEdit_Afa_Begin->date()))
        DateEdit_Afa_Begin->setDate(anlagen_regeln::ersterDesMonats(DateEdit_Afa_Begin->date()));
    const qint64 nummer = Edit_anl_num->text().toLongLong();
    const qint64 id = Form_DataCon->GetAnlagenID(nummer, AktVereinsstammID);
    // The cleaned names are written back into the fields and then read from there, so what is
    // stored is what the dialog shows.
    Edit_anl_bez1->setText(Form_DataCon->AlleSonderzeichenEntfernen(Edit_anl_bez1->text()));
    Edit_anl_bez2->setText(Form_DataCon->AlleSonderzeichenEntfernen(Edit_anl_bez2->text()));
    const int art = d::afaArt(RB_Afa_Automatisch_linear, RB_Afa_Automatisch_degressiv, RB_Afa_Manuell);
    QVariantList anteile;
    if (!Layout_Steuerbereich_SKR42->isHidden())
        anteile << qint64(std::lround(Edit_Anl_Bereich->text().toDouble())) << 0 << 0 << 0;
    else
        anteile << d::zahlOderNull(Edit_nutzung_proz_i->text()) << d::zahlOderNull(Edit_nutzung_proz_v->text())
                << d::zahlOderNull(Edit_nutzung_proz_z->text()) << d::zahlOderNull(Edit_nutzung_proz_w->text());
    // The rate is stored for declining depreciation only and is null for the other kinds, even if
    // the hidden field still holds a number. The fixed 2 in geloescht_satz is the value by which
    // the cancel handler finds living assets.
    db.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, anlagennummer, id, bezeichnung1, "
                           "bezeichnung2, anlagenklasser_id, abgang_ja_nein, anschaffungsdatum, datum_afa_begin, "
                           "afa_jahre, afa_man_auto_keine, afa_prozent, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, "
                           "nutzung_proz_w, erstell_zeit, erstell_user, geloescht_satz) "
                           "values (?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2)"),
            QVariantList{AktVereinsstammID, nummer, id, Edit_anl_bez1->text(), Edit_anl_bez2->text(), klasse,
                         m::isoTag(DateEdit_Anschaffung->date()), m::isoTag(DateEdit_Afa_Begin->date()),
                         Edit_afa_jahre->text().toInt(), art,
                         art == 4 ? d::zahlOderNull(Edit_afa_prozent->text()) : QVariant()}
                + anteile + QVariantList{m::jetzt(), AktNutzer});
    // This comes before the assignment, so it sees the previous id and not the new one.
    PutBackOnError::keep(AktAnlageID);
    AktAnlageID = id;
    // The opening row is final at once; in addition mode the value comes
    // with the addition.
    const bool alt = AlteAnlageModus();
    // An asset bought for 10.000 and worth 8.000 at the period's start gets 8.000 in wert_wj_begin
    // and 10.000 in wert_anschaffung. For a purchase both are 0, as counting the amount here and
    // in the addition would double it.
    db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                           "buchungsart, wert_wj_begin, wert_anschaffung, reihenfolge, erstell_zeit, erstell_user, "
                           "geloescht) values (?, ?, ?, 'Periodeneröffnung', ?, ?, 1, ?, ?, 2)"),
            {AktVereinsstammID, m::isoTag(BeginnWJ), id,
             alt ? QVariant::fromValue(entrymath::decimal(Edit_Wert_Per_beginn->text())) : QVariant(0),
             alt ? QVariant::fromValue(entrymath::decimal(Edit_Ansch_wert->text())) : QVariant(0), m::jetzt(),
             AktNutzer});
}

// The work is handed over through shared state and a signal, not through a direct call. Whether it
// succeeded is therefore read back from the addition's row, for which ZugangRowid and AktAnlageID
// must already point to the new addition.
bool AnlagenzugangAnBuchungUebergeben(int modus)
{
    Database& db = anlage_stamm_detail::db();
    // The mode has to be set before the signal goes out, because the signal itself carries nothing
    // but its name.
    AnlagenRechenstand.ZugangModus = modus;
    ProzessSignalSenden(QStringLiteral("Buch_Sub_BuchungVerbuchenGGfInklAnlagenReferenz"));
    // The booking screen links the addition once it has posted the booking;
    // without the link nothing was posted.
    const QVariant verknuepft =
        db.scalar(QStringLiteral("select buchungen_id from anlagenbuchungen where rowid = ? and anlagenstammsatz_id = ? "
                                 "and buchungsart = 'Zugang'"),
                  {AnlagenRechenstand.ZugangRowid, AktAnlageID});
    // Two cases count as not posted: the addition's row is not found, or it exists without a
    // booking id. The shared mode is then set to 2 before the caller learns of the failure.
    if (!verknuepft.isValid() || verknuepft.isNull()) {
        AnlagenRechenstand.ZugangModus = 2;
        return false;
    }
    // The bank line is updated only after the link has been confirmed, so a booking that was not
    // posted leaves it alone.
    if (BuchungsErfassungsArt == 2)
        ProzessSignalSenden(QStringLiteral("Bankimport_BankZeileAktualisieren_NeueBuchung"));
    return true;
}

// The click runs from checks that write nothing, through one transaction, to closing the panel.
// Each early return before the end leaves the dialog open with its entries.
void TFrame_Anlage_Buchungen::CB_OK_Alte_AnalagenClick(QObject*)
{
    namespace d = anlage_stamm_detail;
    if (!SchreibrechtePruefen())
        return;
    if (!EingabenPruefenAnlegen())
        return;
    const bool alt = AlteAnlageModus();
    // AnlageSpeichern replaces the current asset. The old id is kept for the path that gives up
    // without an exception.
    const qint64 vorher = AktAnlageID;
    // The class is looked up before the write: an unknown one is told with
    // the data file free, and nothing is written.
    const qint64 klasse = Form_DataCon->CheckAnlageKlasse(Edit_anl_klasse->text().toLongLong());
    // A negative id means the class is unknown. The transaction has not been opened yet, so there
    // is nothing to undo.
    if (klasse < 0)
        return;
    {
        // The asset, its opening row, the addition and the posting of the
        // booking stand or fall together.
        Transaction t(d::db());
        // This runs inside the transaction, so database changes it makes are undone together with
        // the new asset if the click does not reach its commit.
        AnlagenbuchungenVerwerfen();
        AnlageSpeichern(klasse);
        if (alt) {
            AnlageNeuBerechnen(AktAnlageID, 1, 1);
            // The ledger shows the asset before it counts: another program
            // that takes the data file in between cannot leave a saved asset
            // behind a dialog still open, which a second OK would refuse.
            ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
            Form_DataCon->CallSubroutine(1201);
            t.commit();
        } else {
            // The order matters: AnlageSpeichern has set AktAnlageID, the addition is noted for
            // that asset, the recalculation can still refuse it, and only then is the booking
            // posted.
            ZugangVormerken(entrymath::decimal(Edit_Ansch_wert->text()), AktAnlageID);
            // A refused addition ends the click: neither the asset nor the
            // booking is written.
            AnlageNeuBerechnenOderAblehnen(AktAnlageID, 1);
            // Leaving without a commit rolls the database back, but AktAnlageID is a plain
            // variable and has to be restored by hand. Otherwise it would name an asset that does
            // not exist.
            if (!AnlagenzugangAnBuchungUebergeben(3)) {
                // The booking screen posted nothing: nor is the asset written.
                AktAnlageID = vorher;
                return;
            }
            t.commit();
        }
    }
    // The panel closes only after the commit of either branch, so a failed save never looks like a
    // finished one.
    d::panelSchliessen();
}

void TFrame_Anlage_Buchungen::Abbrechen_alte_AnlagenClick(QObject*)
{
    // The query yields a valid value only if at least one living asset of the association exists.
    // With none, there is no asset to return to, and a different routine is called in place of
    // closing the panel.
    const QVariant lebend = anlage_stamm_detail::db().scalar(
        QStringLiteral("select 1 from anlagenstammsatz where vereinsstamm_id = ? and geloescht_satz = 2 limit 1"),
        {AktVereinsstammID});
    if (lebend.isValid())
        anlage_stamm_detail::panelSchliessen();
    else
        Form_DataCon->CallSubroutine(1901);
}

// ---------------------------------------------------------------- change dialog

void TFrame_Anlage_Buchungen::Bildschrim_Bereiten_Anlage_aendern()
{
    namespace d = anlage_stamm_detail;
    namespace m = anlage_maske;
    // The join is an inner one, so an asset whose class row cannot be found gives no record either
    // and ends in the exception below.
    Dataset q(d::db());
    q.setSql(QStringLiteral("select anlagenstammsatz.*, anlagenklassen.klasse_bezeichnung1, "
                            "anlagenklassen.klasse_bezeichnung2, anlagenklassen.klassennummer from anlagenstammsatz "
                            "inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id = anlagenklassen.id "
                            "where anlagenstammsatz.id = ?"));
    q.setParams({AktAnlageID});
    q.open();
    if (q.eof())
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    // The helper reads from the open dataset by reference, so all its uses must come before
    // q.close().
    const auto f = [&q](const char* name) { return q.fieldByName(QString::fromLatin1(name)); };
    Edit_anl_num_2->setText(f("anlagennummer").toString());
    Edit_anl_bez1_2->setText(f("bezeichnung1").toString());
    Edit_anl_bez2_2->setText(f("bezeichnung2").toString());
    Edit_anl_klasse_2->setText(f("klassennummer").toString());
    Text_Klasse_2->setText(f("klasse_bezeichnung2").toString() + QStringLiteral(", ")
                           + f("klasse_bezeichnung1").toString());

    // This is the reverse of afaArt and must keep the same numbers, or saving an unchanged dialog
    // would alter the kind of depreciation.
    const int art = f("afa_man_auto_keine").toInt();
    RB_Afa_Manuell_2->setChecked(art == 1);
    RB_Afa_linear_Automatisch_2->setChecked(art == 2);
    RB_Afa_Keine_2->setChecked(art == 3);
    RB_Afa_degressiv_Automatisch_2->setChecked(art == 4);
    m::mitBeschriftung(Edit_afa_prozent_2, art == 4);
    // The rate as a whole number, halves to the even one (12,5 → 12).
    Edit_afa_prozent_2->setText(f("afa_prozent").isNull()
                                    ? QString()
                                    : QString::number(std::nearbyint(f("afa_prozent").toDouble()), 'f', 0));

    const QDate beginn = f("datum_afa_begin").toDate();
    // A stored date that is missing or unreadable is replaced by the start of the booking period
    // in the dialog. The record changes only if the user confirms.
    DateEdit_Afa_Begin_2->setDate(beginn.isValid() ? beginn : BeginnWJ);
    // A null is shown as an empty field and not as 0. The check behind OK then asks for a value
    // before the asset can be saved.
    Edit_afa_jahre_2->setText(f("afa_jahre").isNull() ? QString() : f("afa_jahre").toString());
    // Null shares likewise appear empty, so that they are not mistaken for an entered zero.
    const auto anteil = [&](const char* name) {
        return f(name).isNull() ? QString() : entrymath::shortText(m::betrag(f(name).value()));
    };
    Edit_nutzung_proz_i2->setText(anteil("nutzung_proz_i"));
    Edit_nutzung_proz_v2->setText(anteil("nutzung_proz_v"));
    Edit_nutzung_proz_z2->setText(anteil("nutzung_proz_z"));
    Edit_nutzung_proz_w2->setText(anteil("nutzung_proz_w"));
    Edit_Anl_Bereich_2->setText(anteil("nutzung_proz_i"));
    Text_Anl_Bereich_2->setText(BereichsBezeichnungen(Edit_Anl_Bereich_2->text()));
    q.close();
    // The layout comes after the values are loaded, because it overwrites the shares or the code
    // that the chart mode does not use. The caption of the split is refreshed next, from the final
    // texts.
    bereicheZeigen(true);
    VerteilungAktualisieren_Aendern();
    // False means that the user did not choose the class just now. The locks of the class are
    // applied, but a stored "no depreciation" stays. It needs the class number and the buttons set
    // above.
    AnlageKlasseGeaendert2(false);
    HilfeUmschalten(SB_ANlage_Aendern);
}

void TFrame_Anlage_Buchungen::CB_OK_AnlageAendernClick(QObject*)
{
    namespace d = anlage_stamm_detail;
    namespace m = anlage_maske;
    if (!SchreibrechtePruefen())
        return;
    if (!EingabenPruefen2())
        return;
    Database& db = d::db();
    // The id and the depreciation values are read once, so the trial and the final update work
    // with the same figures.
    const qint64 anlage = AktAnlageID;
    const int art = d::afaArt(RB_Afa_linear_Automatisch_2, RB_Afa_degressiv_Automatisch_2, RB_Afa_Manuell_2);
    const QString afaBeginn = m::isoTag(DateEdit_Afa_Begin_2->date());
    const int jahre = Edit_afa_jahre_2->text().toInt();
    const QVariant prozent = d::zahlOderNull(Edit_afa_prozent_2->text());
    // The class is looked up before the write: an unknown one is told with
    // the data file free, and nothing is written.
    const qint64 klasse = Form_DataCon->CheckAnlageKlasse(Edit_anl_klasse_2->text().toLongLong());
    // As in the create dialog, an unknown class ends the click before anything is written, and the
    // dialog stays open.
    if (klasse < 0)
        return;
    {
        // The change counts only together with the ledger that shows it.
        Transaction aenderung(db);
        AnlagenbuchungenVerwerfen();
        // The new depreciation is tried out in a savepoint that is always
        // rolled back: a refused trial leaves the asset exactly as it was,
        // and its refusal shows once the dialog has closed.
        bool abgelehnt;
        {
            // Inside the open transaction this one acts as a savepoint. It has no commit, so the
            // end of the block undoes the trial. Adding a commit here would let a refused change
            // stay.
            Transaction probe(db);
            db.exec(QStringLiteral("update anlagenstammsatz set datum_afa_begin = ?, afa_jahre = ?, "
                                   "afa_man_auto_keine = ? where id = ?"),
                    {afaBeginn, jahre, art, anlage});
            // The rate is touched only for declining depreciation. For the other kinds a rate
            // stored earlier stays in the record.
            if (art == 4)
                db.exec(QStringLiteral("update anlagenstammsatz set afa_prozent = ? where id = ?"), {prozent, anlage});
            // A negative result means the new values are refused. The result is held in a variable
            // outside the block, because the rows behind it vanish with the rollback.
            abgelehnt = AnlageNeuBerechnen(anlage, 0, 0).isNegative();
        }
        if (abgelehnt) {
            // The message is held back until the outer transaction has committed, so no open
            // window keeps the data file locked while the user reads.
            showMessageAfterCommit(db, Ablehnungsmeldung(anlage));
        } else {
            Transaction t(db);
            // The history must be written before the update, while the row still holds the old
            // values.
            AnlagenstammsatzHistorieSchreiben(anlage);
            Edit_anl_bez1_2->setText(Form_DataCon->AlleSonderzeichenEntfernen(Edit_anl_bez1_2->text()));
            Edit_anl_bez2_2->setText(Form_DataCon->AlleSonderzeichenEntfernen(Edit_anl_bez2_2->text()));
            QVariantList anteile;
            // The storage rule is the one from AnlageSpeichern: with an area code, the first value
            // is the code and the other three are 0; otherwise the four shares are taken in the
            // order I, V, Z, W.
            if (!Layout_Steuerbereich_SKR42_2->isHidden())
                anteile << qint64(std::lround(Edit_Anl_Bereich_2->text().toDouble())) << 0 << 0 << 0;
            else
                anteile << d::zahlOderNull(Edit_nutzung_proz_i2->text()) << d::zahlOderNull(Edit_nutzung_proz_v2->text())
                        << d::zahlOderNull(Edit_nutzung_proz_z2->text())
                        << d::zahlOderNull(Edit_nutzung_proz_w2->text());
            // The trial was rolled back, so start, years and kind have to be written again here
            // together with the remaining fields.
            db.exec(QStringLiteral("update anlagenstammsatz set bezeichnung1 = ?, bezeichnung2 = ?, "
                                   "anlagenklasser_id = ?, datum_afa_begin = ?, afa_jahre = ?, afa_man_auto_keine = ?, "
                                   "nutzung_proz_i = ?, nutzung_proz_v = ?, nutzung_proz_z = ?, nutzung_proz_w = ? "
                                   "where id = ?"),
                    QVariantList{Edit_anl_bez1_2->text(), Edit_anl_bez2_2->text(), klasse, afaBeginn, jahre, art}
                        + anteile + QVariantList{anlage});
            if (art == 4)
                db.exec(QStringLiteral("update anlagenstammsatz set afa_prozent = ? where id = ?"), {prozent, anlage});
            // A negative result at this point does not undo the change. It is still committed, and
            // the user is asked afterwards to look at the asset's bookings.
            if (AnlageNeuBerechnen(anlage, 1, 1).isNegative())
                showMessageAfterCommit(db, QStringLiteral("Bei der Berechnung ist ein unerwarteter Fehler aufgetreten, "
                                                          "bitte überprüfen Sie die Buchungen auf der Anlage."));
            t.commit();
        }
        // The ledger is refreshed after a refusal as well. A refused change thus also commits the
        // outer transaction and closes the dialog, with the asset's data as before.
        ProzessSignalSenden(QStringLiteral("Anl_Anlage_Auswaehlen"));
        aenderung.commit();
    }
    d::panelSchliessen();
}

// ---------------------------------------------------------------- class rules

void TFrame_Anlage_Buchungen::AnlageKlasseGeaendert()
{
    namespace d = anlage_stamm_detail;
    namespace m = anlage_maske;
    // All locks are released first. Changing from a class with fixed rules to an ordinary one
    // would otherwise leave the fields disabled.
    Edit_afa_jahre->setEnabled(true);
    for (TRadioButton* r : {RB_Afa_Manuell, RB_Afa_Automatisch_linear, RB_Afa_Keine, RB_Afa_Automatisch_degressiv})
        r->setEnabled(true);
    const QVariantList k = d::klasse(Edit_anl_klasse->text());
    if (k.isEmpty())
        return;
    const QString sonder = k[1].toString();
    if (sonder == QLatin1String("SAMMELPOSTEN_TMP") || sonder == QLatin1String("GWG")) {
        // The years are fixed by the class: 1 for low-value assets and 5 for pool items. The field
        // is locked so that the user cannot deviate.
        Edit_afa_jahre->setText(sonder == QLatin1String("GWG") ? QStringLiteral("1") : QStringLiteral("5"));
        Edit_afa_jahre->setEnabled(false);
        RB_Afa_Automatisch_linear->setChecked(true);
        for (TRadioButton* r : {RB_Afa_Manuell, RB_Afa_Automatisch_linear, RB_Afa_Keine, RB_Afa_Automatisch_degressiv})
            r->setEnabled(false);
        // Pool items and low-value assets depreciate from the booking year's
        // start.
        const QDate b = DateEdit_Afa_Begin->date();
        // With a period from 01.01.2024 to 31.12.2024, a start of 15.05.2024 becomes 01.01.2024. A
        // start outside the period keeps its year: 01.03.2022 becomes 01.01.2022.
        if (b >= BeginnWJ && b <= EndeWJ)
            DateEdit_Afa_Begin->setDate(BeginnWJ);
        else
            DateEdit_Afa_Begin->setDate(QDate(b.year(), BeginnWJ.month(), BeginnWJ.day()));
        m::mitBeschriftung(Edit_afa_prozent, false);
        return;
    }
    // An ordinary class leaves the user's choice alone, except for "none", which is replaced by
    // linear because the class is meant to be depreciated.
    if (Form_DataCon->CheckAfaAufAnlageklasseZulaessig(k[0].toLongLong())) {
        if (RB_Afa_Keine->isChecked()) {
            RB_Afa_Automatisch_linear->setChecked(true);
            m::mitBeschriftung(Edit_afa_prozent, false);
        }
        return;
    }
    // A class without depreciation (land, financial assets).
    Edit_afa_jahre->setText(QStringLiteral("0"));
    // The lock affects only input. The zero years still pass the check for a whole number, and the
    // checked "none" is what afaArt reads when saving.
    Edit_afa_jahre->setEnabled(false);
    RB_Afa_Keine->setChecked(true);
    for (TRadioButton* r : {RB_Afa_Manuell, RB_Afa_Automatisch_linear, RB_Afa_Keine, RB_Afa_Automatisch_degressiv})
        r->setEnabled(false);
    m::mitBeschriftung(Edit_afa_prozent, false);
}

// These are the class rules for the change dialog. The flag tells a choice by the user from the
// preparation of the dialog, where stored settings must survive.
void TFrame_Anlage_Buchungen::AnlageKlasseGeaendert2(bool durchNutzer)
{
    namespace d = anlage_stamm_detail;
    // The buttons are listed once, so that unlocking at the start and locking in either special
    // case cover the same group.
    const auto knoepfe = {RB_Afa_Manuell_2, RB_Afa_linear_Automatisch_2, RB_Afa_Keine_2, RB_Afa_degressiv_Automatisch_2};
    Edit_afa_jahre_2->setEnabled(true);
    for (TRadioButton* r : knoepfe)
        r->setEnabled(true);
    const QVariantList k = d::klasse(Edit_anl_klasse_2->text());
    // Without a valid class row no rule applies, and everything stays unlocked as set above.
    if (k.isEmpty())
        return;
    const QString sonder = k[1].toString();
    // The years and the kind are forced as in the create dialog, but the start of depreciation is
    // not moved here.
    if (sonder == QLatin1String("SAMMELPOSTEN_TMP") || sonder == QLatin1String("GWG")) {
        Edit_afa_jahre_2->setText(sonder == QLatin1String("GWG") ? QStringLiteral("1") : QStringLiteral("5"));
        Edit_afa_jahre_2->setEnabled(false);
        RB_Afa_linear_Automatisch_2->setChecked(true);
        for (TRadioButton* r : knoepfe)
            r->setEnabled(false);
        return;
    }
    if (Form_DataCon->CheckAfaAufAnlageklasseZulaessig(k[0].toLongLong())) {
        // Preparing the dialog keeps a stored "no depreciation".
        if (durchNutzer && RB_Afa_Keine_2->isChecked())
            RB_Afa_linear_Automatisch_2->setChecked(true);
        return;
    }
    // A class without depreciation overrides what was stored, even while the dialog is only being
    // prepared. The record itself changes only with OK.
    Edit_afa_jahre_2->setText(QStringLiteral("0"));
    Edit_afa_jahre_2->setEnabled(false);
    RB_Afa_Keine_2->setChecked(true);
    for (TRadioButton* r : knoepfe)
        r->setEnabled(false);
}

// The buttons of the group share this handler, and the sender decides: the rate field appears only
// when the declining button was clicked and disappears for the others.
void TFrame_Anlage_Buchungen::RB_Afa_Automatisch_linearClick(QObject* sender)
{
    anlage_maske::mitBeschriftung(Edit_afa_prozent, sender == RB_Afa_Automatisch_degressiv);
}

void TFrame_Anlage_Buchungen::RB_Afa_linear_Automatisch_2Click(QObject* sender)
{
    anlage_maske::mitBeschriftung(Edit_afa_prozent_2, sender == RB_Afa_degressiv_Automatisch_2);
}

// ---------------------------------------------------------------- class picker

void TFrame_Anlage_Buchungen::BildschirmbereitenAnlageKlassen()
{
    // Qu_Help is a dataset shared through Form_DataCon, not one owned here. It is closed again as
    // soon as the grid is filled, so that others can use it.
    Dataset& q = Form_DataCon->Qu_Help;
    const QString tag = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select klassennummer, klasse_bezeichnung1, klasse_bezeichnung2, id from "
                                            "anlagenklassen where anzeigen_ja_nein = 1 and gueltig_ab <= ? and "
                                            "gueltig_bis >= ? order by klassen_reihenf"),
                             {tag, tag});
    // The column headed "Bezeichnung 1" shows the class group.
    Form_DataCon->FillGrid(StringGridAnlageKlassen, q, QStringLiteral("Nummer"), QStringLiteral("klassennummer"), 100,
                           QStringLiteral("Bezeichnung 1"), QStringLiteral("klasse_bezeichnung2"), 260,
                           QStringLiteral("Bezeichnung 2"), QStringLiteral("klasse_bezeichnung1"), 260,
                           QStringLiteral("id"), QStringLiteral("id"), 0, QString(), QString(), 0, QString(), QString(),
                           0, QString(), QString(), 0);
    q.close();
    // The column widths are adjusted only after the rows are in the grid.
    anlage_maske::spaltenPassend(StringGridAnlageKlassen);
    HilfeUmschalten(SB_Help_Anlageklasse);
}

void TFrame_Anlage_Buchungen::BT_Such_AnlageKlasseClick(QObject*)
{
    // The picker needs the present class to tell later whether another one was chosen, so it is
    // noted before the picker opens.
    EingabeAlt = Edit_anl_klasse->text();
    // The call comes before the assignment, so the value it sees is the previous mode.
    PutBackOnError::keep(KlassenauswahlModus);
    // This text tells the picker where to return. The code below compares only with "Anlage
    // ändern" and treats each other value as the create dialog.
    KlassenauswahlModus = QStringLiteral("Alte Anlagen");
    BildschirmbereitenAnlageKlassen();
    RechteckSignalSenden(Rect_Anlagenklasse, SignalDeckkraft);
}

void TFrame_Anlage_Buchungen::SearchEditButton_Kalsse2Click(QObject*)
{
    EingabeAlt = Edit_anl_klasse_2->text();
    PutBackOnError::keep(KlassenauswahlModus);
    // The spelling must match the comparisons in klassenDialogZeigen and CB_Anlag_klasse_OKClick
    // exactly, or the choice would land in the create dialog.
    KlassenauswahlModus = QStringLiteral("Anlage ändern");
    BildschirmbereitenAnlageKlassen();
    RechteckSignalSenden(Rect_Anlagenklasse, SignalDeckkraft);
}

// OK and cancel both leave the picker this way. The dialog that opened it is shown again, as told
// by KlassenauswahlModus.
void TFrame_Anlage_Buchungen::klassenDialogZeigen()
{
    RechteckSignalSenden(KlassenauswahlModus == QStringLiteral("Anlage ändern") ? Rect_Anlage_Aendern : Rect_Alte_Anlage,
                         SignalDeckkraft);
}

void TFrame_Anlage_Buchungen::CB_Anlag_klasse_OKClick(QObject*)
{
    const int zeile = StringGridAnlageKlassen->selectedRow();
    if (zeile < 0)
        return; // nothing chosen: the picker stays
    const QString nummer = StringGridAnlageKlassen->cells(0, zeile).trimmed();
    // The fourth column has width 0 in the grid and carries the id for the name lookup. The grid's
    // column order in BildschirmbereitenAnlageKlassen must stay in step with the indexes used
    // here.
    const qint64 id = StringGridAnlageKlassen->cells(3, zeile).trimmed().toLongLong();
    const bool aendern = KlassenauswahlModus == QStringLiteral("Anlage ändern");
    TEdit* feld = aendern ? Edit_anl_klasse_2 : Edit_anl_klasse;
    TText* bezeichnung = aendern ? Text_Klasse_2 : Text_Klasse;
    // Both fields are recorded before they are overwritten, so the state noted is the one the user
    // saw before the choice.
    PutBackOnError::recordShown({feld, bezeichnung});
    feld->setText(nummer);
    bezeichnung->setText(Form_DataCon->GetAnlageKlassenbezeichnungbezeichnung(id));
    // Choosing the same class again runs no rules, so years or a kind that the user has adjusted
    // are kept.
    if (nummer != EingabeAlt) {
        if (aendern) {
            AnlageKlasseGeaendert2(true);
        } else {
            // The rules go first, since they may set the years and the start used by the
            // calculation. For a purchase the proposal lands in a hidden field, and
            // AnlageSpeichern writes 0 in that mode regardless.
            AnlageKlasseGeaendert();
            WertPerBeginnBerechnen();
        }
    }
    klassenDialogZeigen();
}

// Cancelling writes nothing into the class field or its caption, so there is nothing to restore
// and only the calling dialog is shown again.
void TFrame_Anlage_Buchungen::CB_Anlag_klasse_AbbrechenClick(QObject*)
{
    klassenDialogZeigen();
}
