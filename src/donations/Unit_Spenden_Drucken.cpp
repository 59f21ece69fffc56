// The receipts screen: donors of the period grouped by their address, their
// donations, and the single and collective receipts.

#include "donations/Unit_Spenden_Drucken.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/text/Formats.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"

#include <QGridLayout>
#include <QVBoxLayout>

// AusgewaehlteSpendeID carries the preselected donation into this screen as text, and an empty
// text means none. Bildschirmbereiten reads it and derives AusgewaehlterSpenderUnique from it; the
// two fill methods compare their rows with these two values to find the positions to select.
FrameZeiger<TFrame_Spenden_Drucken> Frame_Spenden_Drucken;
QString AusgewaehlteSpendeID;
QString AusgewaehlterSpenderUnique;

namespace spenden_drucken_detail {

// Reads from the row the dataset stands on, so the caller has to position the query first.
QString wert(Dataset& q, const char* spalte)
{
    return q.fieldByName(QString::fromLatin1(spalte)).toString();
}

// Text that does not parse as an ISO date gives an empty text instead of an error: "2024-03-05"
// becomes "05.03.2024", while a missing date leaves its place in the list or period blank.
QString datumText(const QString& iso)
{
    const std::optional<QDate> d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Wraps because the titles are longer than the column: 420 pixels less two margins of 12 leave 396
// for the text.
TText* listenTitel(QWidget* parent, const char* name, const QString& text)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setWordWrap(true);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    return t;
}

// The boxes of the issuer's and the donor's name and address (with their
// frames) and the annex's donor line: each grows with a long text and moves
// what lies below it.
constexpr const char* anschriftFelder[] = {"Memo_Aussteller_Rahmen",  "Memo_Aussteller",
                                           "Memo_Zuwendender_Rahmen", "Memo_Zuwendender_Org",
                                           "Memo_Zuwendender",        "Memo_Anlage_Zuwendender_Org",
                                           "Memo_Anlage_Zuwendender"};

} // namespace spenden_drucken_detail

// Both queries are bound to the connection in the initialiser list, so Form_DataCon must exist
// before this frame is created. The constructor only builds and connects the controls; the lists
// stay empty until Bildschirmbereiten runs.
TFrame_Spenden_Drucken::TFrame_Spenden_Drucken(QWidget* parent)
    : TFrame(parent),
      Q_Spenden(Form_DataCon->FDConnection, QStringLiteral("Q_Spenden")),
      Q_Spender(Form_DataCon->FDConnection, QStringLiteral("Q_Spender"))
{
    using spenden_drucken_detail::listenTitel;
    setObjectName(QStringLiteral("Frame_Spenden_Drucken"));
    Rect_Spenden_Links = makeControl<TRectangle>(this, "Rect_Spenden_Links");
    Rect_Spenden_Links->setFillColor(Farbe::Schneeweiss);
    Rect_Spenden_Links->resize(420, 600);
    setMargins(Rect_Spenden_Links, QMargins(8, 8, 0, 8));
    setAlign(Rect_Spenden_Links, TAlignLayout::Left);
    auto* spalte = new QVBoxLayout(Rect_Spenden_Links);
    spalte->setContentsMargins(12, 10, 12, 10);
    spalte->setSpacing(6);
    spalte->addWidget(listenTitel(Rect_Spenden_Links, "Text_Spender",
                                  QStringLiteral("Alle Spender, die im aktuellen Buchungsjahr gespendet haben")));
    LV_Spender = makeControl<TMyListView>(Rect_Spenden_Links, "LV_Spender", true);
    LV_Spender->setItemHeight(40);
    // The stretch factors 3 here and 2 for the donations share the spare height between the two
    // lists in that ratio.
    spalte->addWidget(LV_Spender, 3);
    spalte->addWidget(listenTitel(Rect_Spenden_Links, "Text_Spenden",
                                  QStringLiteral("Alle Spenden im aktuellen Buchungsjahr zum oben ausgewählten Spender")));
    LV_Spenden = makeControl<TMyListView>(Rect_Spenden_Links, "LV_Spenden", true);
    LV_Spenden->setItemHeight(40);
    spalte->addWidget(LV_Spenden, 2);
    auto* knoepfe = new QGridLayout;
    knoepfe->setSpacing(6);
    const struct {
        TSpeedButton** knopf;
        const char* name;
        const char* text;
    } liste[] = {
        {&SB_Spiegel_Uebersicht, "SB_Spiegel_Uebersicht", "Einzel- bestätigung"},
        {&SB_Sammelbestaetigung, "SB_Sammelbestaetigung", "Sammel- bestätigung"},
        {&SB_Layout_bearbeiten, "SB_Layout_bearbeiten", "Layout bearbeiten"},
        {&SB_Standard_Layout, "SB_Standard_Layout", "Standard-    layout laden"},
        {&SB_Export, "SB_Export", "Formular exportieren"},
        {&SB_import, "SB_import", "Formular importieren"},
        {&SB_Exp_Alle_Spender, "SB_Exp_Alle_Spender", "Summen exportieren"},
        {&SB_Exp_Alle_Namen, "SB_Exp_Alle_Namen", "Spendernamen exportieren"},
        {&SB_Exp_Alle_Spenden, "SB_Exp_Alle_Spenden", "Einzelspenden exportieren"},
    };
    int i = 0;
    for (const auto& k : liste) {
        *k.knopf = makeControl<TSpeedButton>(Rect_Spenden_Links, k.name, QString::fromUtf8(k.text));
        (*k.knopf)->setMinimumHeight(40);
        (*k.knopf)->setToolTip(QString::fromUtf8(k.text).simplified());
        // Two buttons per row in the order of the table: the fourth (i = 3) goes to row 1, column
        // 1, and the ninth (i = 8) stands alone in row 4, column 0. A new entry in the table finds
        // its place by itself.
        knoepfe->addWidget(*k.knopf, i / 2, i % 2);
        ++i;
    }
    spalte->addLayout(knoepfe);

    // Each list reports a change of selection and a click separately, and one mouse click can
    // cause both. The change handlers do the work and leave a marker in m_spenderGewechselt or
    // m_spendeGewechselt, by which the click handlers recognise the item and skip it.
    LV_Spender->OnChange = [this] { LV_SpenderChange(LV_Spender); };
    LV_Spender->OnItemClick = [this](QListWidgetItem* item) { LV_SpenderItemClick(LV_Spender, item); };
    LV_Spenden->OnChange = [this] { LV_SpendenChange(LV_Spenden); };
    LV_Spenden->OnItemClick = [this](QListWidgetItem* item) { LV_SpendenItemClick(LV_Spenden, item); };
    const std::pair<TSpeedButton*, void (TFrame_Spenden_Drucken::*)(QObject*)> handler[] = {
        {SB_Spiegel_Uebersicht, &TFrame_Spenden_Drucken::SB_Spiegel_UebersichtClick},
        {SB_Sammelbestaetigung, &TFrame_Spenden_Drucken::SB_SammelbestaetigungClick},
        {SB_Layout_bearbeiten, &TFrame_Spenden_Drucken::SB_Layout_bearbeitenClick},
        {SB_Standard_Layout, &TFrame_Spenden_Drucken::SB_Standard_LayoutClick},
        {SB_Export, &TFrame_Spenden_Drucken::SB_ExportClick},
        {SB_import, &TFrame_Spenden_Drucken::SB_importClick},
        {SB_Exp_Alle_Spender, &TFrame_Spenden_Drucken::SB_Exp_Alle_SpenderClick},
        {SB_Exp_Alle_Namen, &TFrame_Spenden_Drucken::SB_Exp_Alle_NamenClick},
        {SB_Exp_Alle_Spenden, &TFrame_Spenden_Drucken::SB_Exp_Alle_SpendenClick},
    };
    // The lambda takes copies of the button and the method pointer, because the table they come
    // from ends with the constructor while the handlers live on.
    for (const auto& [knopf, h] : handler)
        onUserClick(knopf, this, [this, k = knopf, f = h] { (this->*f)(k); });
}

// The order matters: the donor keys are recomputed first, then the donors are read and listed,
// then the donations of the selected donor, and the receipt comes last. Each step reads what the
// one before it has written or selected.
void TFrame_Spenden_Drucken::Bildschirmbereiten()
{
    Database& db = Form_DataCon->FDConnection;
    // The key joins the six name and address fields without separators, so donations belong to the
    // same donor when these texts agree; a changed street makes a second donor. Only live rows
    // (geloescht_ja_nein = 2) of the current period are updated, the same rows the lists read.
    db.exec(QStringLiteral("update spenden set spender_unique = spender_organisation||spender_nachname||"
                           "spender_vorname||spender_strasse||spender_plz||spender_ort "
                           "where vereinsstamm_id = ? and geloescht_ja_nein = 2"),
            {AktVereinsstammID});
    Q_Spenden.close();
    Q_Spender.close();
    // One row per key. count(betrag) counts the donations that have an amount, which is the number
    // shown in brackets before the donor's name.
    Q_Spender.setSql(QStringLiteral("select count(betrag) as anzahl, spender_organisation, spender_nachname, "
                                    "spender_vorname, spender_strasse, spender_plz, spender_ort, spender_unique "
                                    "from spenden where geloescht_ja_nein = 2 and vereinsstamm_id = ? "
                                    "group by spender_unique order by spender_unique"));
    Q_Spender.setParams({AktVereinsstammID});
    Q_Spender.open();
    // Opened before the test for donors, so that the print frame's query stands on the current
    // period even when the lists stay empty.
    Form_DataCon->TabOeffnen(Frame_Sys_Drucken_1->Qu_Druck_Vereinsstamm,
                             QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    // Without donors both lists are emptied and no receipt is made. Q_Spenden stays closed, and
    // the markers are reset because they point to items that clear() has deleted.
    if (Q_Spender.isEmpty()) {
        LV_Spender->clear();
        LV_Spenden->clear();
        m_spenderGewechselt = nullptr;
        m_spendeGewechselt = nullptr;
        return;
    }
    for (TMyListView* lv : {LV_Spender, LV_Spenden})
        lv->setFilter(QString());

    // Read after the update above, so the key has the same form as those in the donor list. A
    // donation that no longer exists gives an empty key, and SpenderFill then returns position 0.
    if (!AusgewaehlteSpendeID.isEmpty()) {
        AusgewaehlterSpenderUnique =
            db.scalar(QStringLiteral("select spender_unique from spenden where id = ?"), {AusgewaehlteSpendeID.toLongLong()})
                .toString();
    } else {
        AusgewaehlterSpenderUnique.clear();
    }
    // Selected quietly: the one receipt is made at the end.
    const int spender = SpenderFill(QStringLiteral("-1"));
    {
        // Blocked because the change handler would fill the donations and make a receipt here,
        // before the wanted donation is known.
        const QSignalBlocker stumm(LV_Spender);
        LV_Spender->setCurrentRow(spender);
    }
    // SpendenFill unblocks the list's signals before it ends, so a selection made there can reach
    // LV_SpendenChange. The flag makes that handler return at once; otherwise a receipt could
    // appear for a donation other than the preselected one.
    m_ohneBeleg = true;
    // The donor's row must be current by now, since SpendenFill takes the donor from the list and
    // not from its argument.
    const int spende = SpendenFill(QStringLiteral("-1"));
    m_ohneBeleg = false;
    {
        const QSignalBlocker stumm(LV_Spenden);
        LV_Spenden->setCurrentRow(spende);
    }
    // Called by hand because the selection above sent no signal. This makes the one receipt of the
    // opening.
    LV_SpendenChange(LV_Spenden);
}

// Rebuilds the list from the open Q_Spender and returns the row whose key equals
// AusgewaehlterSpenderUnique; the caller has to select it. If the third donor matches, the result
// is 2; without a match it is 0, the first donor. The argument is used only for MyLocateItem.
int TFrame_Spenden_Drucken::SpenderFill(const QString& text)
{
    using spenden_drucken_detail::wert;
    int position = 0;
    {
        const QSignalBlocker stumm(LV_Spender);
        LV_Spender->setUpdatesEnabled(false);
        LV_Spender->clear();
        // clear() deletes the items, so a marker kept from before would point to freed memory and
        // might equal the address of a new item, whose click would then be skipped.
        m_spenderGewechselt = nullptr;
        int i = 0;
        for (Q_Spender.first(); !Q_Spender.eof(); Q_Spender.next(), ++i) {
            const QString schluessel = wert(Q_Spender, "spender_unique");
            // Gives "(3) Verein, Muster, Eva" with an organisation and "(3) Muster, Eva" without
            // one.
            QString name = QStringLiteral("(") + wert(Q_Spender, "anzahl") + QStringLiteral(") ");
            if (!wert(Q_Spender, "spender_organisation").isEmpty())
                name += wert(Q_Spender, "spender_organisation") + QStringLiteral(", ");
            name += wert(Q_Spender, "spender_nachname") + QStringLiteral(", ") + wert(Q_Spender, "spender_vorname");
            // The key travels as the item's tag; the donations query and the collective receipt
            // take it from there.
            QListWidgetItem* item = LV_Spender->addItemWithTag(name, schluessel);
            TListView::setDetail(item, wert(Q_Spender, "spender_strasse") + QStringLiteral(", ")
                                           + wert(Q_Spender, "spender_plz") + u' ' + wert(Q_Spender, "spender_ort"));
            // An empty selection key means that nothing is preselected, so it must not match a
            // donor whose own key is empty.
            if (schluessel == AusgewaehlterSpenderUnique && !AusgewaehlterSpenderUnique.isEmpty())
                position = i;
        }
        LV_Spender->setUpdatesEnabled(true);
    }
    LV_Spender->MyLocateItem(text, true, false);
    return position;
}

// A current item need not be selected. Both are required here, and otherwise the key is empty.
QString TFrame_Spenden_Drucken::gewaehlterSpender() const
{
    const QListWidgetItem* item = LV_Spender->currentItem();
    return item && item->isSelected() ? TMyListView::TagString(item) : QString();
}

// Replaces the SQL each time, because the collective receipt leaves Q_Spenden with a narrower
// query. This one includes donations of goods again.
void TFrame_Spenden_Drucken::spendenDesSpendersOeffnen(const QString& schluessel)
{
    Q_Spenden.close();
    Q_Spenden.setSql(QStringLiteral("Select * from spenden where vereinsstamm_id = ? and geloescht_ja_nein = 2 "
                                    "and spender_unique = ? order BY datum DESC"));
    Q_Spenden.setParams({AktVereinsstammID, schluessel});
    Q_Spenden.open();
}

// Lists the donations of the current donor, newest first, and returns the row of
// AusgewaehlteSpendeID, or 0 when it is not among them. Row 0 is then the latest donation. The
// argument is not used.
int TFrame_Spenden_Drucken::SpendenFill(const QString&)
{
    using namespace spenden_drucken_detail;
    const QListWidgetItem* spender = LV_Spender->currentItem();
    spendenDesSpendersOeffnen(spender ? TMyListView::TagString(spender) : QString());
    int position = 0;
    {
        const QSignalBlocker stumm(LV_Spenden);
        LV_Spenden->setUpdatesEnabled(false);
        LV_Spenden->clear();
        // Reset for the same reason as the donor marker: the items it could point to are gone.
        m_spendeGewechselt = nullptr;
        int i = 0;
        for (Q_Spenden.first(); !Q_Spenden.eof(); Q_Spenden.next(), ++i) {
            const QString id = wert(Q_Spenden, "id");
            // toSql writes the amount with a decimal point; the list shows a comma.
            const QString betrag = Q_Spenden.fieldByName(QStringLiteral("betrag")).toMoney().toSql().replace(u'.', u',');
            QListWidgetItem* item = LV_Spenden->addItemWithTag(
                wert(Q_Spenden, "spender_nachname") + QStringLiteral(", ") + wert(Q_Spenden, "spender_vorname"), id);
            TListView::setDetail(item, datumText(wert(Q_Spenden, "datum")) + QStringLiteral("   Betrag: ") + betrag
                                           + QStringLiteral(" € , ") + wert(Q_Spenden, "art").left(16));
            // Ids are compared as text. With no preselected donation the text is empty and matches
            // no row.
            if (id == AusgewaehlteSpendeID)
                position = i;
        }
        LV_Spenden->setUpdatesEnabled(true);
    }
    // The signals are on again here, so a selection made by this call runs LV_SpendenChange, which
    // makes the receipt unless m_ohneBeleg is set.
    LV_Spenden->MyLocateItem(QStringLiteral("1"), false, false);
    return position;
}

// For a click on another donor the change handler has already filled the donations and set the
// marker; the click then finds its own item, clears the marker and returns. A second click on the
// same donor finds no marker and fills the list again.
void TFrame_Spenden_Drucken::LV_SpenderItemClick(QObject*, QListWidgetItem* item)
{
    if (item && item == m_spenderGewechselt) {
        m_spenderGewechselt = nullptr;
        return;
    }
    // The returned position is ignored: the preselected donation counts only when the screen is
    // opened.
    SpendenFill(QStringLiteral("-1"));
}

void TFrame_Spenden_Drucken::LV_SpenderChange(QObject*)
{
    QListWidgetItem* item = LV_Spender->currentItem();
    // An item that is current but not yet selected is left to the click that follows.
    if (!item || !item->isSelected())
        return;
    // Cleared before the call and set after it. With the old marker in place, LV_SpenderItemClick
    // could take this call for the click that follows and do nothing.
    m_spenderGewechselt = nullptr;
    LV_SpenderItemClick(LV_Spender, item);
    m_spenderGewechselt = item;
}

void TFrame_Spenden_Drucken::LV_SpendenChange(QObject*)
{
    if (m_ohneBeleg)
        return;
    // A mouse press makes the donation current before it selects it: the
    // click that follows shows its receipt.
    const QListWidgetItem* item = LV_Spenden->currentItem();
    if (item && !item->isSelected())
        return;
    m_spendeGewechselt = nullptr;
    // Without a current item the call still goes through, and LV_SpendenItemClick returns without
    // a receipt.
    LV_SpendenItemClick(LV_Spenden, LV_Spenden->currentItem());
    m_spendeGewechselt = LV_Spenden->currentItem();
}

void TFrame_Spenden_Drucken::SB_Spiegel_UebersichtClick(QObject*)
{
    // The button is to show the single receipt again even if the marker names this donation, for
    // example after a collective receipt.
    m_spendeGewechselt = nullptr;
    LV_SpendenItemClick(LV_Spenden, LV_Spenden->currentItem());
}

void TFrame_Spenden_Drucken::LV_SpendenItemClick(QObject*, QListWidgetItem* item)
{
    if (item && item == m_spendeGewechselt) {
        m_spendeGewechselt = nullptr;
        return;
    }
    const Beschaeftigt beschaeftigt;
    if (!item || !item->isSelected())
        return;
    // The tag holds the donation's id, by which the row is found in Q_Spenden. The query must
    // stand on this row before belegZeigen, since the single receipt covers the current row only.
    const QString id = TMyListView::TagString(item);
    // After a collective receipt the query holds only money donations.
    if (!Q_Spenden.isOpen() || !Q_Spenden.locate(QStringLiteral("id"), id)) {
        spendenDesSpendersOeffnen(gewaehlterSpender());
        if (!Q_Spenden.locate(QStringLiteral("id"), id))
            return;
    }
    // Only the exact text "Sachzuwendung" selects the layout for goods; every other kind uses the
    // one for money.
    const bool sache = Q_Spenden.fieldByName(QStringLiteral("art")).toString() == QLatin1String("Sachzuwendung");
    belegZeigen(sache ? QStringLiteral("Spenden_Sachzuwendung.fr3") : QStringLiteral("Spenden_Geldzuwendung.fr3"),
                QStringLiteral("Memo23"), true);
}

// Sums the live money donations of the selected donor, stores the total, its wording and the
// period in those same rows, and prints them from a query opened afresh. The sum, the update and
// that query must keep the same conditions, or the total would not fit the donations listed.
void TFrame_Spenden_Drucken::SB_SammelbestaetigungClick(QObject*)
{
    using spenden_drucken_detail::datumText;
    const Beschaeftigt beschaeftigt;
    m_spendeGewechselt = nullptr;
    if (LV_Spender->count() == 0) {
        showMessage(QStringLiteral("Es wurden noch keine Spenden erfasst."));
        return;
    }
    const QListWidgetItem* item = LV_Spender->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString schluessel = TMyListView::TagString(item);
    Database& db = Form_DataCon->FDConnection;
    // One donation of goods is enough for the notice. It does not stop the receipt.
    if (db.scalar(QStringLiteral("Select id from spenden where vereinsstamm_id = ? and geloescht_ja_nein = 2 "
                                 "and art = 'Sachzuwendung' and spender_unique = ?"),
                  {AktVereinsstammID, schluessel})
            .isValid())
        showMessage(QStringLiteral("Hinweis: Bei diesem Spender wurden unter anderem auch Sachzuwendungsbestätigungen "
                                   "eingetragen.\r\rDiese Sachzuwendungen werden in der Sammelbestätigung nicht "
                                   "berücksichtigt."));
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("Select sum(betrag) as sum_betrag, max(datum) as max_datum, "
                                            "min(datum) as min_datum from spenden where vereinsstamm_id = ? "
                                            "and geloescht_ja_nein = 2 and art <> 'Sachzuwendung' "
                                            "and spender_unique = ?"),
                             {AktVereinsstammID, schluessel});
    // A sum without GROUP BY returns one row even when nothing matches, with a null total. The
    // null test therefore catches the donor who gave only goods.
    if (q.eof() || q.fieldByName(QStringLiteral("sum_betrag")).isNull()) {
        q.close();
        showMessage(QStringLiteral("Es wurden keine Geldzuwendungen zu dem ausgewählten Spender gefunden."));
        return;
    }
    // From the earliest to the latest donation, such as "03.02.2024 - 17.11.2024"; a single
    // donation gives the same date twice.
    const QString zeitraum = datumText(q.fieldByName(QStringLiteral("min_datum")).toString()) + QStringLiteral(" - ")
        + datumText(q.fieldByName(QStringLiteral("max_datum")).toString());
    // Rounded before it is used, so that the stored figure and its wording come from the same
    // amount.
    const Money summe = DezimalRunden(q.fieldByName(QStringLiteral("sum_betrag")).toMoney(), 2);
    q.close();
    const QString worte = Form_DataCon->BetragInWortenErmitteln(summe.toDouble());
    // Every money donation of the donor receives the same three values, so they can be read from
    // whichever row is current.
    db.exec(QStringLiteral("Update spenden set sammel_betrag = ?, sammel_in_worten = ?, sammel_datum = ? "
                           "where vereinsstamm_id = ? and geloescht_ja_nein = 2 and art <> 'Sachzuwendung' "
                           "and spender_unique = ?"),
            {QVariant::fromValue(summe), worte, zeitraum, AktVereinsstammID, schluessel});
    // Opened again after the update, as rows read earlier would not hold the new totals. Goods are
    // left out here, which is why LV_SpendenItemClick may have to reopen the query.
    Q_Spenden.close();
    Q_Spenden.setSql(QStringLiteral("Select * from spenden where vereinsstamm_id = ? and geloescht_ja_nein = 2 "
                                    "and art <> 'Sachzuwendung' and spender_unique = ? order BY datum DESC"));
    Q_Spenden.setParams({AktVereinsstammID, schluessel});
    Q_Spenden.open();
    belegZeigen(QStringLiteral("Spenden_Sammel.fr3"), QStringLiteral("Memo12"), false);
}

// Datenpfad is joined directly and has to end with a separator. For club number 7 the result ends
// in Reports_Anp, 7 and the layout's name; the program's originals lie one folder higher.
QString TFrame_Spenden_Drucken::layoutPfad(const QString& name)
{
    return Datenpfad + QStringLiteral("Reports_Anp") + PfadTrenner
        + QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID)) + PfadTrenner + name;
}

void TFrame_Spenden_Drucken::belegZeigen(const QString& name, const QString& memo, bool nurAktuelleZeile)
{
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    Report& r = druck->frxReport_Main;
    const QString pfad = layoutPfad(name);
    // True for a single receipt, whose row the caller has located in Q_Spenden; false for the
    // collective one, which runs over all rows of the query.
    druck->frxDBDataset_Spenden->setCurrentRowOnly(nurAktuelleZeile);
    r.loadFromFile(pfad);
    // Older layouts print statement 2 with statement 1's purpose, and a long
    // name or address over the text below its box: corrected once, for good.
    bool korrigiert = false;
    // After the replacement the old field name no longer occurs in the memo, so the next load
    // finds nothing to correct. A layout without this memo is left as it is.
    if (ReportObject* m = r.findObject(memo);
        m && m->kind == ReportObject::Kind::Text && m->text.contains(QLatin1String("foerdergrund1_text"))) {
        m->text.replace(QLatin1String("foerdergrund1_text"), QLatin1String("foerdergrund2_text"));
        korrigiert = true;
    }
    // Boxes that a layout does not contain are skipped, and so are those that already grow.
    for (const char* feld : spenden_drucken_detail::anschriftFelder)
        if (ReportObject* o = r.findObject(QLatin1String(feld)); o && o->kind == ReportObject::Kind::Text && !o->grow) {
            o->grow = true;
            korrigiert = true;
        }
    // The club's file is written only when something was changed, and before the report is
    // prepared.
    if (korrigiert)
        r.saveToFile(pfad);
    // Prepared after the corrections, so that this first receipt already shows them.
    r.prepareReport();
    r.showPreparedReport();
    druck->frxPreview_Main->first();
}
