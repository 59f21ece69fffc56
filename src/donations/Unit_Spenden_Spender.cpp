/*
 * Builds and runs the donor panel: a searchable list of the club's donors beside the fields of one
 * donor, with adding, changing, deleting and taking over. Q_Spender feeds both sides; a list item
 * carries the row's id, and selecting it locates that row and copies it into the fields. Adding or
 * changing puts the query into insert or edit state and locks the list until saving or cancelling
 * returns to browsing. Bildschirmbereiten must run before the panel is used, since it opens the
 * query. Taking over only sends a signal, while the donation entry reads the row Q_Spender stands
 * on.
 */
#include "donations/Unit_Spenden_Spender.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/SpendenMaske.h"
#include "platform/ui/PutBack.h"

FrameZeiger<TFrame_Spenden_Spender> Frame_Spenden_Spender;

namespace spenden_spender_detail {

// The list line of a donor: organisation first when it has at least two
// characters.
QString spendername(Dataset& q)
{
    const QString organisation = q.fieldByName(QStringLiteral("organisation")).toString();
    const QString person = q.fieldByName(QStringLiteral("nachname")).toString() + QStringLiteral(", ")
        + q.fieldByName(QStringLiteral("vorname")).toString();
    // "TV" has two characters and gives "TV, Berg, Anna"; a single "-" is left out and gives
    // "Berg, Anna".
    return organisation.size() >= 2 ? organisation + QStringLiteral(", ") + person : person;
}

// The second line of a list item, such as "Ringweg 3, 12345 Ulm".
QString spenderort(Dataset& q)
{
    return q.fieldByName(QStringLiteral("strasse")).toString() + QStringLiteral(", ")
        + q.fieldByName(QStringLiteral("plz")).toString() + u' ' + q.fieldByName(QStringLiteral("ort")).toString();
}

// Paired by index with felder(): entry i is the column of field i, both when showing and when
// saving. A column added or moved here needs the same step there, or values land in the wrong
// column.
const char* const spalten[] = {"nachname", "vorname", "organisation", "strasse", "plz",
                               "ort",      "email",   "telefon",      "mobil"};

} // namespace spenden_spender_detail

// Creates the controls at fixed positions and connects them. Q_Spender gets its connection here
// but is not opened, so Form_DataCon must exist before the panel does.
TFrame_Spenden_Spender::TFrame_Spenden_Spender(QWidget* parent)
    : TFrame(parent), Q_Spender(Form_DataCon->FDConnection, QStringLiteral("Q_Spender"))
{
    using namespace spenden_maske;
    setObjectName(QStringLiteral("Frame_Spenden_Spender"));
    Rect_Spender_Back = makePanel(this, "Rect_Spender_Back", 1000, 620);
    makeHeading(Rect_Spender_Back, "Text_Titel", QStringLiteral("Spender"))->move(32, 18);
    Label2 = beschriftung(Rect_Spender_Back, "Label2",
                          QStringLiteral("Bitte wählen Sie eine Person als Spender aus oder legen Sie einen neuen "
                                         "Spender an"),
                          32, 60, 936);

    LV_Spender = makeControl<TMyListView>(Rect_Spender_Back, "LV_Spender", true);
    LV_Spender->setGeometry(32, 96, 344, 470);
    LV_Spender->setItemHeight(40);

    Rect_Hilfe_Spender = hilfefeld(Rect_Spender_Back, "Rect_Hilfe_Spender", 400, 96, 568, 150);
    SP_Hilfe1 = hilfeknopf(Rect_Hilfe_Spender, "SP_Hilfe1");
    hilfetext(Rect_Hilfe_Spender,
              QStringLiteral("Links stehen die Spender Ihres Vereins; das Suchfeld findet sie nach Name oder Ort. Mit "
                             "\"Neuen Spender anlegen\" und \"Daten ändern\" pflegen Sie die Angaben rechts."));
    hilfetext(Rect_Hilfe_Spender,
              QStringLiteral("Eine Spende übernimmt Name und Anschrift des Spenders beim Speichern; spätere Änderungen "
                             "am Spender ändern erfasste Spenden nicht."));

    Lay_SpenderDaten = makeControl<TLayout>(Rect_Spender_Back, "Lay_SpenderDaten");
    Lay_SpenderDaten->setGeometry(400, 254, 568, 279);
    // Each entry holds the address of a member pointer, so the loop below can create the control
    // and store it in the member. The last number is handed to feld along with the position.
    const struct {
        TEdit** feld;
        const char* name;
        const char* label;
        int laenge;
    } felder[] = {
        {&E_Spender_Name, "E_Spender_Name", "Nachname", 35},
        {&E_Spender_VorName, "E_Spender_VorName", "Vorname", 35},
        {&E_Spender_Organisation, "E_Spender_Organisation", "Organisation", 35},
        {&E_Spender_Strasse, "E_Spender_Strasse", "Straße", 35},
        {&E_Spender_PLZ, "E_Spender_PLZ", "PLZ", 15},
        {&E_Spender_Ort, "E_Spender_Ort", "Ort", 35},
        {&E_Spender_Email, "E_Spender_Email", "E- Mail", 35},
        {&E_Spender_Telefon, "E_Spender_Telefon", "Telefon", 30},
        {&E_Spender_Mobil, "E_Spender_Mobil", "Mobil", 30},
    };
    int y = 0;
    for (const auto& f : felder) {
        *f.feld = feld(Lay_SpenderDaten, f.name, QString::fromUtf8(f.label), 0, y, 110, 450, f.laenge);
        // The rows are 31 apart, so the nine fields start at 0 to 248 and end within the 279 that
        // Lay_SpenderDaten is high. A tenth would need a higher layout.
        y += 31;
    }

    // The two pages hold the buttons for browsing and for editing. Switching the page is how the
    // panel offers saving and cancelling during an edit and hides adding, changing and deleting.
    TabSpender = makeControl<TTabControl>(Rect_Spender_Back, "TabSpender", false);
    TabSpender->setGeometry(400, 536, 568, 40);
    TabSpender_Insert = TabSpender->addTab(QStringLiteral("TabSpender_Insert"));
    TabSpender_Save = TabSpender->addTab(QStringLiteral("TabSpender_Save"));
    BT_Spender_Add = knopf(TabSpender_Insert, "BT_Spender_Add", QStringLiteral("Neuen Spender anlegen"), 0, 2, 172);
    BT_Spender_Change = knopf(TabSpender_Insert, "BT_Spender_Change", QStringLiteral("Daten ändern"), 180, 2, 120);
    BT_Spender_Delete = knopf(TabSpender_Insert, "BT_Spender_Delete", QStringLiteral("Spender löschen"), 308, 2, 140);
    BT_Spender_TV_Laden = knopf(TabSpender_Insert, "BT_Spender_TV_Laden", QStringLiteral("Aus Tarvik "), 456, 2, 112);
    BT_Spender_Cancel = knopf(TabSpender_Save, "BT_Spender_Cancel", QStringLiteral("Eintrag abbrechen"), 0, 2, 200);
    BT_Spender_Save = knopf(TabSpender_Save, "BT_Spender_Save", QStringLiteral("Spender speichern"), 368, 2, 200);

    LayWeiter = makeControl<TLayout>(Rect_Spender_Back, "LayWeiter");
    LayWeiter->setGeometry(32, 576, 936, 40);
    // Not to be confused with BT_Spender_Cancel: that one drops the edit of a donor and stays in
    // the panel, this one leaves the panel.
    BT_Spender_Cancle = knopf(LayWeiter, "BT_Spender_Cancle", QStringLiteral("Abbrechen"), 0, 2, 200);
    BT_Spender_select = knopf(LayWeiter, "BT_Spender_select", QStringLiteral("Spender übernehmen"), 736, 2, 200);

    // Both events end in LV_SpenderItemClick, so a change of selection and a click on an item show
    // the donor the same way.
    LV_Spender->OnChange = [this] { LV_SpenderChange(LV_Spender); };
    LV_Spender->OnItemClick = [this](QListWidgetItem* item) { LV_SpenderItemClick(LV_Spender, item); };
    const std::pair<TCornerButton*, void (TFrame_Spenden_Spender::*)(QObject*)> knoepfe[] = {
        {BT_Spender_select, &TFrame_Spenden_Spender::BT_Spender_selectClick},
        {BT_Spender_Cancle, &TFrame_Spenden_Spender::BT_Spender_CancleClick},
        {BT_Spender_Add, &TFrame_Spenden_Spender::BT_Spender_AddClick},
        {BT_Spender_Change, &TFrame_Spenden_Spender::BT_Spender_ChangeClick},
        {BT_Spender_Save, &TFrame_Spenden_Spender::BT_Spender_SaveClick},
        {BT_Spender_Cancel, &TFrame_Spenden_Spender::BT_Spender_CancelClick},
        {BT_Spender_Delete, &TFrame_Spenden_Spender::BT_Spender_DeleteClick},
        {BT_Spender_TV_Laden, &TFrame_Spenden_Spender::BT_Spender_TV_LadenClick},
    };
    // The button and its handler are copied into the lambda, because the loop variables are gone
    // when the click comes. The button is passed on as sender.
    for (const auto& [knopf, handler] : knoepfe)
        onUserClick(knopf, this, [this, k = knopf, h = handler] { (this->*h)(k); });
    onUserClick(SP_Hilfe1, this, [this] { SP_Hilfe1Click(SP_Hilfe1); });
    // The fields are locked until adding or changing opens them.
    Lay_SpenderDaten->setEnabled(false);
}

// The order must stay that of spalten, as the two are matched by index.
QList<TEdit*> TFrame_Spenden_Spender::felder() const
{
    return {E_Spender_Name,  E_Spender_VorName, E_Spender_Organisation, E_Spender_Strasse, E_Spender_PLZ,
            E_Spender_Ort,   E_Spender_Email,   E_Spender_Telefon,      E_Spender_Mobil};
}

// Also clears the modified mark, so emptied fields do not look like input of the user.
void TFrame_Spenden_Spender::detailsLeeren()
{
    for (TEdit* e : felder()) {
        e->clear();
        e->setModified(false);
    }
}

// Undoes the locking done by adding and changing. It does not touch the query, so the caller must
// have posted or cancelled the pending row.
void TFrame_Spenden_Spender::browseModus()
{
    Lay_SpenderDaten->setEnabled(false);
    LV_Spender->setEnabled(true);
    LayWeiter->show();
    TabSpender->setActiveTab(TabSpender_Insert);
}

void TFrame_Spenden_Spender::Bildschirmbereiten()
{
    // The donors are read before the list and the fields are emptied: a
    // refused read leaves them as they were.
    const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    Q_Spender.close();
    // Limits the donors to the current club's number; saving a new donor writes the same number,
    // which keeps it in this selection.
    Q_Spender.setSql(QStringLiteral("Select * from spender where vereinsnummer = ? ORDER BY nachname"));
    Q_Spender.setParams({verein});
    Q_Spender.open();
    HilfeUmschalten(SP_Hilfe1);
    LV_Spender->clear();
    detailsLeeren();
    // Sets the browsing state afresh, whatever state the panel was left in.
    TabSpender->setActiveTab(TabSpender_Insert);
    Lay_SpenderDaten->setEnabled(false);
    LV_Spender->setEnabled(true);
    LayWeiter->setEnabled(true);
    LayWeiter->show();
    Q_Spender.first();
    LV_Spender->setFilter(QString());
    // Without donors there is no item to select, so the change handler is called directly: it
    // empties the fields and disables changing.
    if (!Q_Spender.eof())
        SpenderFill(Q_Spender.fieldByName(QStringLiteral("id")).toString());
    else
        LV_SpenderChange(LV_Spender);
}

// Rebuilds the list from Q_Spender and then selects the donor with the given id. The loop runs the
// query to its end, so its position afterwards depends on that selection.
void TFrame_Spenden_Spender::SpenderFill(const QString& id)
{
    using namespace spenden_spender_detail;
    LV_Spender->setUpdatesEnabled(false);
    {
        // Without the blocker, clearing and adding could trigger LV_SpenderItemClick, whose locate
        // would move the query while this loop steps through it.
        const QSignalBlocker stumm(LV_Spender);
        LV_Spender->clear();
        for (Q_Spender.first(); !Q_Spender.eof(); Q_Spender.next()) {
            QListWidgetItem* item = LV_Spender->addItemWithTag(spendername(Q_Spender),
                                                               Q_Spender.fieldByName(QStringLiteral("id")).toString());
            TListView::setDetail(item, spenderort(Q_Spender));
        }
        // The items are new, so the text still standing in the search box has to be applied to
        // them again.
        LV_Spender->setFilter(LV_Spender->searchBox() ? LV_Spender->searchBox()->text() : QString());
    }
    LV_Spender->setUpdatesEnabled(true);
    // Stands outside the blocker, so that the selection can reach LV_SpenderChange and fill the
    // fields.
    LV_Spender->MyLocateItem(id, false, false);
}

void TFrame_Spenden_Spender::LV_SpenderChange(QObject*)
{
    LV_SpenderItemClick(LV_Spender, LV_Spender->currentItem());
}

void TFrame_Spenden_Spender::LV_SpenderItemClick(QObject*, QListWidgetItem* item)
{
    // An item can be current without being selected; both that and no item count as no donor.
    if (!item || !item->isSelected()) {
        detailsLeeren();
        BT_Spender_Change->setEnabled(false);
        return;
    }
    BT_Spender_Change->setEnabled(true);
    // Besides finding the values, this leaves the query on the donor shown. Changing and taking
    // over rely on that position. If the row is not found, the fields keep their contents.
    if (!Q_Spender.isOpen() || !Q_Spender.locate(QStringLiteral("id"), TMyListView::TagString(item)))
        return;
    const QList<TEdit*> f = felder();
    for (int i = 0; i < f.size(); ++i)
        f[i]->setText(Q_Spender.fieldByName(QString::fromLatin1(spenden_spender_detail::spalten[i])).toString());
}

// Called directly by BT_Spender_AddClick after append. Choosing another donor would locate its row
// and move the query off the one being inserted, hence the locked list.
void TFrame_Spenden_Spender::Q_SpenderAfterInsert()
{
    LV_Spender->setEnabled(false);
}

void TFrame_Spenden_Spender::BT_Spender_AddClick(QObject*)
{
    TabSpender->setActiveTab(TabSpender_Save);
    Lay_SpenderDaten->setEnabled(true);
    LV_Spender->setEnabled(false);
    // Hides taking over and leaving, so neither can be clicked while a row is pending.
    LayWeiter->hide();
    // The insert state set here is what BT_Spender_SaveClick later recognises a new donor by.
    Q_Spender.append();
    Q_SpenderAfterInsert();
    // Nothing of the donor shown before stays in the fields.
    detailsLeeren();
    E_Spender_Name->setFocus();
}

void TFrame_Spenden_Spender::BT_Spender_ChangeClick(QObject*)
{
    QListWidgetItem* item = LV_Spender->currentItem();
    if (!item || !item->isSelected()) {
        // With nothing selected there is no donor to change, so a new one is begun.
        BT_Spender_AddClick(BT_Spender_Change);
        return;
    }
    // Locates the donor and loads the stored values again, so that edit() below works on the row
    // the fields show.
    LV_SpenderItemClick(LV_Spender, item);
    if (!Q_Spender.isOpen() || Q_Spender.eof())
        return;
    Q_Spender.edit();
    Lay_SpenderDaten->setEnabled(true);
    LV_Spender->setEnabled(false);
    LayWeiter->hide();
    TabSpender->setActiveTab(TabSpender_Save);
}

void TFrame_Spenden_Spender::BT_Spender_SaveClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    using spenden_spender_detail::spalten;
    // Remembered at the start, because posting or cancelling ends the insert state.
    const bool neu = Q_Spender.state() == Dataset::State::Insert;
    QString id;
    // Surname, first name or organisation must be filled; an address or telephone number alone is
    // dropped.
    if (!E_Spender_Name->text().isEmpty() || !E_Spender_VorName->text().isEmpty()
        || !E_Spender_Organisation->text().isEmpty()) {
        const QList<TEdit*> f = felder();
        for (TEdit* e : f)
            e->setText(Form_DataCon->AlleSonderzeichenEntfernen(e->text()));
        if (neu) {
            // Number and id are requested at saving, so an entry that is cancelled asks for
            // neither. The id is formed from the same number that goes into zaehler_verein.
            const qint64 zaehler = Form_DataCon->GetZaehlerSpender();
            Q_Spender.fieldByName(QStringLiteral("zaehler_verein")).setValue(zaehler);
            Q_Spender.fieldByName(QStringLiteral("id")).setValue(Form_DataCon->GetSpenderID(zaehler));
            Q_Spender.fieldByName(QStringLiteral("vereinsnummer"))
                .setValue(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
        }
        for (int i = 0; i < f.size(); ++i) {
            // An emptied postcode keeps the one stored.
            if (f[i] == E_Spender_PLZ && f[i]->text().isEmpty())
                continue;
            Q_Spender.fieldByName(QString::fromLatin1(spalten[i])).setValue(f[i]->text());
        }
        // Kept for selecting the donor again, since closing the query loses the position.
        id = Q_Spender.fieldByName(QStringLiteral("id")).toString();
        Q_Spender.post();
    } else {
        // Without any name nothing is written.
        if (!neu && Q_Spender.isOpen() && !Q_Spender.eof())
            id = Q_Spender.fieldByName(QStringLiteral("id")).toString();
        Q_Spender.cancel();
    }
    // Read again, so that the list keeps its order by surname.
    Q_Spender.close();
    // Opens with the statement and club number that Bildschirmbereiten set.
    Q_Spender.open();
    // Happens when a new donor without any name was dropped; the first donor is then selected
    // instead.
    if (id.isEmpty()) {
        Q_Spender.first();
        if (!Q_Spender.eof())
            id = Q_Spender.fieldByName(QStringLiteral("id")).toString();
    }
    SpenderFill(id);
    browseModus();
}

void TFrame_Spenden_Spender::BT_Spender_CancelClick(QObject*)
{
    Q_Spender.cancel();
    browseModus();
    QString id;
    // The list was locked during the edit, so its current item is still the donor from before.
    // Selecting it again puts the stored values over the typed ones.
    if (QListWidgetItem* item = LV_Spender->currentItem())
        id = TMyListView::TagString(item);
    SpenderFill(id);
}

void TFrame_Spenden_Spender::BT_Spender_DeleteClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    if (!TMytoolsDialog::IsYes(QStringLiteral("Wollen Sie den Spender wirklich löschen"), TMsgDlgType::mtConfirmation))
        return;
    // Puts the query on the selected donor before deleting; if that fails, nothing is deleted.
    if (!LV_Spender->MyLocateDataSet(QStringLiteral("id"), Q_Spender))
        return;
    Q_Spender.deleteRow();
    QString id;
    // Selects the donor the query stands on after the deletion, if there is one. The list is
    // refilled from the open query without reading the table again.
    if (!Q_Spender.eof() && Q_Spender.recNo() >= 0)
        id = Q_Spender.fieldByName(QStringLiteral("id")).toString();
    SpenderFill(id);
}

void TFrame_Spenden_Spender::BT_Spender_selectClick(QObject*)
{
    // The fields are empty while no donor is selected, so one filled field among these five is
    // taken as a choice. Postcode and contact data do not count.
    for (const TEdit* e : {E_Spender_Name, E_Spender_VorName, E_Spender_Organisation, E_Spender_Ort, E_Spender_Strasse}) {
        if (!e->text().isEmpty()) {
            // Sends no donor along: SpendenDatenFill reads the row Q_Spender stands on, so the
            // query must not move before the signal is handled.
            ProzessSignalSenden(QStringLiteral("Spenden_Spender_uebernehmen"));
            RechteckSignalSenden(nullptr, 0);
            return;
        }
    }
    TMytoolsDialog::ShowMessage(QStringLiteral("Bitte wählen Sie einen gültigen Spender aus"),
                                TMsgDlgType::mtInformation);
}

// Leaves without a donor. The button is hidden during an edit, so no pending row has to be
// cancelled here.
void TFrame_Spenden_Spender::BT_Spender_CancleClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("Spenden_Abbrechen"));
    RechteckSignalSenden(nullptr, 0);
}

void TFrame_Spenden_Spender::SP_Hilfe1Click(QObject* sender)
{
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}
