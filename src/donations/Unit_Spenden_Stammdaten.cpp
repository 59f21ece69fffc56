/*
 * Lets the user maintain the issuer details that new donations take as suggestions, and builds the
 * panels for picking a standard text and for choosing a booking. The constructor creates all three
 * panels and connects their controls; later calls switch between them with RechteckSignalSenden.
 * Bildschirmbereiten opens the club's row of vereinsstamm in the shared query Qu_Help2, and Fill
 * copies it into the fields. Saving cleans the fields, opens the row again and writes them back.
 * The pick list serves two fields, and the text of Label_Textauswahl is the state that says which
 * one receives the choice.
 */
#include "donations/Unit_Spenden_Stammdaten.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/SpendenMaske.h"
#include "platform/text/Formats.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/PutBack.h"

#include <QHeaderView>

FrameZeiger<TFrame_Spenden_Stammdaten> Frame_Spenden_Stammdaten;
int SpendenkontoIndex = 0;
const QString KeineSpendeAngelegt = QStringLiteral("keine Spende angelegt");

// Built at the first call and then returned by reference, so the texts exist once. The order
// follows the numbers of the paragraph, which makes row n the text of Nr. n + 1: row 20 is Nr. 21,
// sport. The chosen wording itself is what gets saved, not its row, so a later change to an entry
// leaves saved rows as they are.
const QStringList& SpendenFoerderTexte()
{
    static const QStringList texte = {
        QStringLiteral("von Wissenschaft und Forschung nach §52 Abs. 2 Satz 1 Nr. 1 AO"),
        QStringLiteral("der Religion nach §52 Abs. 2 Satz 1 Nr. 2 AO"),
        QStringLiteral("des öffentlichen Gesundheitswesens und der öffentlichen Gesundheitspflege, insbesondere die Verhütung und Bekämpfung von übertragbaren Krankheiten, auch durch Krankenhäuser im Sinne des § 67, und von Tierseuchen nach §52 Abs. 2 Satz 1 Nr. 3 AO"),
        QStringLiteral("der Jugend- und Altenhilfe nach §52 Abs. 2 Satz 1 Nr. 4 AO"),
        QStringLiteral("von Kunst und Kultur nach §52 Abs. 2 Satz 1 Nr. 5 AO"),
        QStringLiteral("des Denkmalschutzes und der Denkmalpflege nach §52 Abs. 2 Satz 1 Nr. 6 AO"),
        QStringLiteral("der Erziehung, Volks- und Berufsbildung einschließlich der Studentenhilfe nach §52 Abs. 2 Satz 1 Nr. 7 AO"),
        QStringLiteral("des Naturschutzes und der Landschaftspflege im Sinne des Bundesnaturschutzgesetzes und der Naturschutzgesetze der Länder, des Umweltschutzes, des Küstenschutzes und des Hochwasserschutzes nach §52 Abs. 2 Satz 1 Nr. 8 AO"),
        QStringLiteral("des Wohlfahrtswesens, insbesondere der Zwecke der amtlich anerkannten Verbände der freien Wohlfahrtspflege (§ 23 der Umsatzsteuer-Durchführungsverordnung), ihrer Unterverbände und ihrer angeschlossenen Einrichtungen und Anstalten nach §52 Abs. 2 Satz 1 Nr. 9 AO"),
        QStringLiteral("der Hilfe für politisch, rassisch oder religiös Verfolgte, für Flüchtlinge, Vertriebene, Aussiedler, Spätaussiedler, Kriegsopfer, Kriegshinterbliebene, Kriegsbeschädigte und Kriegsgefangene, Zivilbeschädigte und Behinderte sowie Hilfe für Opfer von Straftaten; Förderung des Andenkens an Verfolgte, Kriegs- und Katastrophenopfer; Förderung des Suchdienstes für Vermisste nach §52 Abs. 2 Satz 1 Nr. 10 AO"),
        QStringLiteral("der Rettung aus Lebensgefahr nach §52 Abs. 2 Satz 1 Nr. 11 AO"),
        QStringLiteral("des Feuer-, Arbeits-, Katastrophen- und Zivilschutzes sowie der Unfallverhütung nach §52 Abs. 2 Satz 1 Nr. 12 AO"),
        QStringLiteral("der internationalen Gesinnung, der Toleranz auf allen Gebieten der Kultur und des Völkerverständigungsgedankens nach §52 Abs. 2 Satz 1 Nr. 13 AO"),
        QStringLiteral("des Tierschutzes nach §52 Abs. 2 Satz 1 Nr. 14 AO"),
        QStringLiteral("der Entwicklungszusammenarbeit nach §52 Abs. 2 Satz 1 Nr. 15 AO"),
        QStringLiteral("von Verbraucherberatung und Verbraucherschutz nach §52 Abs. 2 Satz 1 Nr. 16 AO"),
        QStringLiteral("der Fürsorge für Strafgefangene und ehemalige Strafgefangene nach §52 Abs. 2 Satz 1 Nr. 17 AO"),
        QStringLiteral("der Gleichberechtigung von Frauen und Männern nach §52 Abs. 2 Satz 1 Nr. 18 AO"),
        QStringLiteral("des Schutzes von Ehe und Familie nach §52 Abs. 2 Satz 1 Nr. 19 AO"),
        QStringLiteral("der Kriminalprävention nach §52 Abs. 2 Satz 1 Nr. 20 AO"),
        QStringLiteral("des Sports (Schach gilt als Sport) nach §52 Abs. 2 Satz 1 Nr. 21 AO"),
        QStringLiteral("der Heimatpflege und Heimatkunde nach §52 Abs. 2 Satz 1 Nr. 22 AO"),
        QStringLiteral("der Tierzucht, der Pflanzenzucht, der Kleingärtnerei, des traditionellen Brauchtums einschließlich des Karnevals, der Fastnacht und des Faschings, der Soldaten- und Reservistenbetreuung, des Amateurfunkens, des Modellflugs und des Hundesports nach §52 Abs. 2 Satz 1 Nr. 23 AO"),
        QStringLiteral("die allgemeine Förderung des demokratischen Staatswesens im Geltungsbereich dieses Gesetzes; hierzu gehören nicht Bestrebungen, die nur bestimmte Einzelinteressen staatsbürgerlicher Art verfolgen oder die auf den kommunalpolitischen Bereich beschränkt sind nach §52 Abs. 2 Satz 1 Nr. 24 AO"),
        QStringLiteral("des bürgerschaftlichen Engagements zugunsten gemeinnütziger, mildtätiger und kirchlicher Zwecke  nach §52 Abs. 2 Satz 1 Nr. 25"),
    };
    return texte;
}

namespace spenden_stammdaten_detail {

// The search button in a text field that opens the pick list.
TSpeedButton* suchknopf(TEdit* feld, const char* name)
{
    return makeFieldButton(feld, name, QStringLiteral("…"), QStringLiteral("Vorgeschlagenen Text auswählen"));
}

} // namespace spenden_stammdaten_detail

// The connections come after all the controls because the lambdas and the button loops copy
// pointers that must already be set. Filling the text list on the way therefore reaches no handler
// either.
TFrame_Spenden_Stammdaten::TFrame_Spenden_Stammdaten(QWidget* parent) : TFrame(parent)
{
    using namespace spenden_maske;
    using spenden_stammdaten_detail::suchknopf;
    setObjectName(QStringLiteral("Frame_Spenden_Stammdaten"));

    // ---- issuer master data
    Rect_Spenden_Stamm = makePanel(this, "Rect_Spenden_Stamm", 1000, 620);
    makeHeading(Rect_Spenden_Stamm, "Text_Titel", QStringLiteral("Stammdaten zur Spendenverwaltung"))->move(32, 18);
    const int lb = 250;
    const int fb = 330;
    int y = 70;
    // Places one labelled field and moves y down for the next. y is captured by reference, so the
    // order of the calls is the order on the screen: E_Verein stands at 70, E_Vorsitz at 110,
    // E_PLZ at 190. A row inserted in between shifts all those below it.
    const auto zeile = [&](const char* name, const char* label, int laenge = 0) {
        TEdit* e = feld(Rect_Spenden_Stamm, name, QString::fromUtf8(label), 32, y, lb, fb, laenge);
        y += 40;
        return e;
    };
    E_Verein = zeile("E_Verein", "Verein:");
    E_Vorsitz = zeile("E_Vorsitz", "Vorsitzende(r):");
    E_Strasse = zeile("E_Strasse", "Straße:");
    E_PLZ = zeile("E_PLZ", "PLZ:", 5);
    // Digits are the permitted characters, but the postcode stays text from the field to the
    // column, so a leading zero is not lost.
    E_PLZ->setFilterChar(QStringLiteral("0123456789"));
    E_PLZ->resize(90, E_PLZ->height());
    E_Ort = zeile("E_Ort", "Ort:");
    C_Forderungstext = zeile("C_Forderungstext", "Förderungsgrund ");
    SEB_FoerderText = suchknopf(C_Forderungstext, "SEB_FoerderText");
    E_Finanzamt = zeile("E_Finanzamt", "Freistellungsbescheid des Finanzamtes");
    E_Steuernummer = zeile("E_Steuernummer", "Steuernummer:");
    // zeile makes text fields, so the date row is laid out by hand at y = 390. The control starts
    // at 32 + 250 + 8 = 290, and y has to be raised by the same 40 for the next row to land at
    // 430.
    beschriftung(Rect_Spenden_Stamm, "Text_Datum", QStringLiteral("Datum:"), 32, y, lb, 28);
    DE_Datum = makeControl<TDateEdit>(Rect_Spenden_Stamm, "DE_Datum");
    DE_Datum->setGeometry(32 + lb + 8, y, 140, 28);
    y += 40;
    E_Veranlagungszeitraum = zeile("E_Veranlagungszeitraum", "Für den letzten Veranlagungszeitraum");
    E_Bestaetigung = zeile("E_Bestaetigung", "Vorschlag Bestätigungstext");
    // With E_Bestaetigung at 470 the rows end at 510, which leaves 50 before the buttons at 560.
    // One more row of 40 would still fit above them.
    SEB_Best_text = suchknopf(E_Bestaetigung, "SEB_Best_text");

    Rect_Hilfe_Stamm = hilfefeld(Rect_Spenden_Stamm, "Rect_Hilfe_Stamm", 680, 70, 288, 460);
    SP_Hilfe1 = hilfeknopf(Rect_Hilfe_Stamm, "SP_Hilfe1");
    hilfetext(Rect_Hilfe_Stamm,
              QStringLiteral("Auf der linken Bildschirmhälfte können Sie diese Angaben pflegen. Bei Anlage einer neuen "
                             "Spende werden diese Angaben dann als Vorschlagswerte für die Spende übernommen."));
    hilfetext(Rect_Hilfe_Stamm,
              QStringLiteral("In den Feldern \"Förderungsgrund\" und \"Vorschlag Bestätigungstext\" können Sie entweder "
                             "einen im Rollbalken vorgeschlagenen Text auswählen oder einen beliebigen Text selbst "
                             "eingeben."));
    hilfetext(Rect_Hilfe_Stamm,
              QStringLiteral("Wenn Sie eine Zuwendungsbestätigung drucken, werden darauf einige vereinsspezifische "
                             "Angaben aufgeführt."));
    BT_Stamm_Cancle = knopf(Rect_Spenden_Stamm, "BT_Stamm_Cancle", QStringLiteral("Abbrechen"), 32, 560, 200);
    BT_Stamm_Speichern = knopf(Rect_Spenden_Stamm, "BT_Stamm_Speichern", QStringLiteral("Speichern"), 768, 560, 200);

    // ---- pick list of standard texts
    Rect_Text_auswahl = makePanel(this, "Rect_Text_auswahl", 1000, 600);
    makeHeading(Rect_Text_auswahl, "Text_Titel", QStringLiteral("Text auswählen"))->move(32, 18);
    // Starts empty and gets its text from the search button that opens the list.
    // CB_Text_uebernehmenClick reads that text back, so it is more than a caption.
    Label_Textauswahl = beschriftung(Rect_Text_auswahl, "Label_Textauswahl", QString(), 32, 60, 600);
    ListBox_Text = makeControl<QListWidget>(Rect_Text_auswahl, "ListBox_Text");
    ListBox_Text->setGeometry(32, 96, 600, 420);
    ListBox_Text->setWordWrap(true);
    ListBox_Text->setAlternatingRowColors(true);
    // Filled once for both search buttons; opening the list later changes the label and the
    // current row, not the entries.
    ListBox_Text->addItems(SpendenFoerderTexte());
    Rect_Hilfe_Text = hilfefeld(Rect_Text_auswahl, "Rect_Hilfe_Text", 656, 96, 312, 200);
    SP_Hilfe2 = hilfeknopf(Rect_Hilfe_Text, "SP_Hilfe2");
    hilfetext(Rect_Hilfe_Text,
              QStringLiteral("Wählen Sie bitte auf der linken Seite den Text aus, der als Fördergrund, bzw.  "
                             "Bestätigungstext auf Ihrer Zuwendungsbescheinigung erscheinen soll."));
    CB_Text_Text = knopf(Rect_Text_auswahl, "CB_Text_Text", QStringLiteral("Abbrechen"), 32, 540, 200);
    CB_Text_uebernehmen = knopf(Rect_Text_auswahl, "CB_Text_uebernehmen", QStringLiteral("Text übernehmen"), 768, 540,
                                200);

    // ---- booking choice
    Rect_Spenden_Aus_Fibu = makePanel(this, "Rect_Spenden_Aus_Fibu", 1000, 620);
    makeHeading(Rect_Spenden_Aus_Fibu, "Text_Titel", QStringLiteral("Spenden anlegen"))->move(32, 18);
    beschriftung(Rect_Spenden_Aus_Fibu, "Text_Konto", QStringLiteral("Spendenkonto auswählen (Sachkonto aus Buchhaltung)"),
                 32, 64, 500);
    ComboBox_Konten = makeControl<TComboBox>(Rect_Spenden_Aus_Fibu, "ComboBox_Konten");
    ComboBox_Konten->setGeometry(32, 96, 500, 30);
    // Fits between its neighbours with little to spare: the account box ends at 32 + 500 = 532,
    // just left of 536, and the panel ends at 14 + 290 = 304, just above the grid at 312.
    Rect_Hilfe_Fibu = hilfefeld(Rect_Spenden_Aus_Fibu, "Rect_Hilfe_Fibu", 536, 14, 432, 290);
    SB_Help2 = hilfeknopf(Rect_Hilfe_Fibu, "SB_Help2");
    hilfetext(Rect_Hilfe_Fibu,
              QStringLiteral("Mit dieser Funktion haben Sie die Möglichkeit, Ihr Spendenkonto (Sachkonto aus der "
                             "Buchhaltung) aufzurufen und für die einzelnen Buchungen auf diesem Konto eine Spende im "
                             "Spendenmodul zu erstellen."));
    hilfetext(Rect_Hilfe_Fibu,
              QStringLiteral("Nachdem Sie Ihr Spendenkonto im Auswahlfeld oben ausgewählt haben, erhalten Sie im "
                             "Rollbalken darunter eine Auflistung der einzelnen Buchungen. "));
    hilfetext(Rect_Hilfe_Fibu,
              QStringLiteral("Die ersten 4 Spalten (mit B gekennzeichnet) beinhalten Daten zur Finanzbuchung. Sofern "
                             "bereits eine Spende zu der entsprechenden Finanzbuchung angelegt wurde, enthalten die "
                             "folgenden Spalten die Angaben zu der zugeordneten Spende (mit S gekennzeichnet)."));
    hilfetext(Rect_Hilfe_Fibu,
              QStringLiteral("Um eine Spende im Spendenmodul anzulegen, wählen Sie eine Finanzbuchung im Rollbalken aus "
                             "und klicken Sie auf den Button \"Spende erstellen\" aus."));
    // The seven columns are the four of the booking followed by the three of the donation assigned
    // to it. The number appears again in the header labels, the widths and the loop below, so a
    // new column has to be added in all of these places.
    StringGrid_Sp_Buch = makeControl<TStringGrid>(Rect_Spenden_Aus_Fibu, "StringGrid_Sp_Buch", 7);
    StringGrid_Sp_Buch->setGeometry(32, 312, 936, 232);
    StringGrid_Sp_Buch->setHorizontalHeaderLabels({QStringLiteral("Datum (B*)"), QStringLiteral("Belegnr. (B*)"),
                                                   QStringLiteral("Betrag (B*)"), QStringLiteral("Bemerkung (B*)"),
                                                   QStringLiteral("Spender (S*)"), QStringLiteral("Datum (S*)"),
                                                   QStringLiteral("Betrag (S*)")});
    // The widths add up to 922 of the grid's 936, and the stretched last section takes up what
    // remains.
    const int breiten[] = {86, 92, 100, 214, 244, 86, 100};
    for (int i = 0; i < 7; ++i)
        StringGrid_Sp_Buch->setColumnWidth(i, breiten[i]);
    StringGrid_Sp_Buch->horizontalHeader()->setStretchLastSection(true);
    // A click marks a whole row, one at a time and without editing, so the selection always stands
    // for a single booking from which a donation can be created.
    StringGrid_Sp_Buch->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid_Sp_Buch->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid_Sp_Buch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    beschriftung(Rect_Spenden_Aus_Fibu, "Text_Legende",
                 QStringLiteral("* B = Angaben aus Buchhaltung, S = Angaben aus Spendenverwaltung"), 32, 546, 700);
    CornerButton1 = knopf(Rect_Spenden_Aus_Fibu, "CornerButton1", QStringLiteral("Abbrechen"), 32, 574, 200);
    CB_Spende_Erstellen = knopf(Rect_Spenden_Aus_Fibu, "CB_Spende_Erstellen", QStringLiteral("Spende erstellen"), 768,
                                574, 200);

    onUserClick(BT_Stamm_Speichern, this, [this] { BT_Stamm_SpeichernClick(BT_Stamm_Speichern); });
    // Both cancel buttons, that of the master data and that of the booking choice, end in the same
    // handler. b is captured by value because the loop variable is gone when the click arrives.
    for (TCornerButton* b : {BT_Stamm_Cancle, CornerButton1})
        onUserClick(b, this, [this, b] { BT_Stamm_CancleClick(b); });
    onUserClick(SEB_FoerderText, this, [this] { SEB_FoerderTextClick(SEB_FoerderText); });
    onUserClick(SEB_Best_text, this, [this] { SEB_Best_textClick(SEB_Best_text); });
    onUserClick(CB_Text_uebernehmen, this,
            [this] { CB_Text_uebernehmenClick(CB_Text_uebernehmen); });
    // A double click does the same as the button. The item it delivers is not passed on, since the
    // handler takes the current item of the list.
    onUserSignal(ListBox_Text, &QListWidget::itemDoubleClicked, this,
            [this] { CB_Text_uebernehmenClick(CB_Text_uebernehmen); });
    onUserClick(CB_Text_Text, this, [this] { CB_Text_TextClick(CB_Text_Text); });
    onUserClick(CB_Spende_Erstellen, this,
            [this] { CB_Spende_ErstellenClick(CB_Spende_Erstellen); });
    // currentIndexChanged is also emitted when code fills the box or sets its index. The flag is
    // read at each signal, so changes made while it is false do not reach ComboBox_KontenChange.
    onUserSignal(ComboBox_Konten, &QComboBox::currentIndexChanged, this, [this] {
        if (m_kontenWechselAktiv)
            ComboBox_KontenChange();
    });
    // The three help buttons share one handler, so each passes itself as the sender to tell it
    // which one was pressed.
    for (TSpeedButton* b : {SP_Hilfe1, SB_Help2, SP_Hilfe2})
        onUserClick(b, this, [this, b] { SP_Hilfe1Click(b); });
}

// Fill has to follow the opening directly: it reads whatever Qu_Help2 holds at that moment, and
// other screens use the same query.
void TFrame_Spenden_Stammdaten::Bildschirmbereiten()
{
    HilfeUmschalten(SP_Hilfe1);
    HilfeUmschalten(SP_Hilfe2);
    Form_DataCon->TabOeffnen(Form_DataCon->Qu_Help2, QStringLiteral("Select * from vereinsstamm where id = ?"),
                             {AktVereinsstammID});
    Fill();
}

// Does not open the query itself but expects the club's vereinsstamm row to be current in
// Qu_Help2. It overwrites every input field of the form, so entries not yet saved are lost.
void TFrame_Spenden_Stammdaten::Fill()
{
    Dataset& q = Form_DataCon->Qu_Help2;
    const auto wert = [&q](const char* spalte) { return q.fieldByName(QString::fromLatin1(spalte)).toString(); };
    E_Verein->setText(wert("sp_aussteller_organisation"));
    E_Vorsitz->setText(wert("sp_aussteller_name"));
    E_Strasse->setText(wert("sp_aussteller_strasse"));
    E_PLZ->setText(wert("sp_aussteller_plz"));
    E_Ort->setText(wert("sp_aussteller_ort"));
    C_Forderungstext->setText(wert("sp_foerdergrund_text"));
    E_Finanzamt->setText(wert("sp_finanzamt"));
    E_Steuernummer->setText(wert("sp_steuernummer"));
    E_Veranlagungszeitraum->setText(wert("sp_veranlagungszeitraum"));
    E_Bestaetigung->setText(wert("sp_bestaetigung_text"));
    const std::optional<QDate> datum = parseIsoDate(wert("sp_datum_beschein"));
    // A stored value that yields no date is replaced by BeginnWJ. The control then holds a real
    // date, which the next save writes to the row even if the user never touched it.
    DE_Datum->setDate(datum ? *datum : BeginnWJ);
}

// Without write permission it returns before anything is changed, so the form stays open with the
// entries as typed.
void TFrame_Spenden_Stammdaten::BT_Stamm_SpeichernClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The cleaned text goes back into the fields first, because the assignments further down read
    // from them; screen and row then agree. The date is absent since it is no text field. A new
    // text field belongs in this list, in the assignments below and in Fill.
    for (TEdit* e : {E_Verein, E_Vorsitz, E_Strasse, E_PLZ, E_Ort, C_Forderungstext, E_Finanzamt, E_Steuernummer,
                     E_Veranlagungszeitraum, E_Bestaetigung})
        e->setText(Form_DataCon->AlleSonderzeichenEntfernen(e->text()));
    // The row is read again: the shared query may have served another screen meanwhile.
    Dataset& q = Form_DataCon->Qu_Help2;
    Form_DataCon->TabOeffnen(q, QStringLiteral("Select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    // The row has to be in edit mode before the fields are set, and the values are written to the
    // table by post, all eleven together.
    q.edit();
    const auto setzen = [&q](const char* spalte, const QString& wert) {
        q.fieldByName(QString::fromLatin1(spalte)).setValue(wert);
    };
    setzen("sp_aussteller_organisation", E_Verein->text());
    setzen("sp_aussteller_name", E_Vorsitz->text());
    setzen("sp_aussteller_strasse", E_Strasse->text());
    setzen("sp_aussteller_plz", E_PLZ->text());
    setzen("sp_aussteller_ort", E_Ort->text());
    setzen("sp_foerdergrund_text", C_Forderungstext->text());
    setzen("sp_finanzamt", E_Finanzamt->text());
    setzen("sp_steuernummer", E_Steuernummer->text());
    // Stored as year, month and day with hyphens, the ISO form that parseIsoDate in Fill reads
    // back.
    setzen("sp_datum_beschein", DE_Datum->date().toString(QStringLiteral("yyyy-MM-dd")));
    setzen("sp_veranlagungszeitraum", E_Veranlagungszeitraum->text());
    setzen("sp_bestaetigung_text", E_Bestaetigung->text());
    q.post();
    // Sent after post, so the form is not left before the row has been written.
    RechteckSignalSenden(nullptr, 0);
}

// Writes nothing to the database. Changed texts stay in the fields until Fill loads the stored row
// again.
void TFrame_Spenden_Stammdaten::BT_Stamm_CancleClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("Spenden_Abbrechen"));
    RechteckSignalSenden(nullptr, 0);
}

// Opens the shared list for C_Forderungstext. Row 0 is made current so that there is an item to
// take over even without a click; the text already in the field is not looked up in the list.
void TFrame_Spenden_Stammdaten::SEB_FoerderTextClick(QObject*)
{
    ListBox_Text->setCurrentRow(0);
    Label_Textauswahl->setText(QStringLiteral("Fördergrund auswählen"));
    RechteckSignalSenden(Rect_Text_auswahl, 0.5);
}

void TFrame_Spenden_Stammdaten::SEB_Best_textClick(QObject*)
{
    ListBox_Text->setCurrentRow(0);
    // This wording is compared literally in CB_Text_uebernehmenClick. If it were changed here
    // alone, the choice would no longer reach E_Bestaetigung.
    Label_Textauswahl->setText(QStringLiteral("Bestätigungstext auswählen"));
    RechteckSignalSenden(Rect_Text_auswahl, 0.5);
}

// The label decides which field is replaced as a whole by the chosen text. With no current item,
// or a label that matches neither wording, both fields keep their text, and the form is shown
// again in any case. The choice reaches the table when the form is saved.
void TFrame_Spenden_Stammdaten::CB_Text_uebernehmenClick(QObject*)
{
    if (const QListWidgetItem* item = ListBox_Text->currentItem()) {
        if (Label_Textauswahl->text() == QStringLiteral("Bestätigungstext auswählen"))
            E_Bestaetigung->setText(item->text());
        else if (Label_Textauswahl->text() == QStringLiteral("Fördergrund auswählen"))
            C_Forderungstext->setText(item->text());
    }
    RechteckSignalSenden(Rect_Spenden_Stamm, 0.5);
}

// Goes back to the form as the takeover does, but without touching either field.
void TFrame_Spenden_Stammdaten::CB_Text_TextClick(QObject*)
{
    RechteckSignalSenden(Rect_Spenden_Stamm, 0.5);
}

void TFrame_Spenden_Stammdaten::SP_Hilfe1Click(QObject* sender)
{
    // The cast gives a null pointer if the sender is no widget; the three buttons connected in the
    // constructor all are.
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}
