/*
 * Builds the entry sheet for the ELSTER master data and moves its values between the controls and
 * keyed text entries stored for the current AktVereinsstammID. The constructor only lays out and
 * wires the controls; Bildschirmbereiten_ElsterStamm then fills them, and the order matters:
 * library check, state list, stored choices, text fields. The check sets m_bibliothekDa, which
 * decides whether state and tax office come from the library's lists or are typed by hand.
 * Textfelder pairs storage keys with edit fields and serves both loading and saving, so the two
 * directions share one table. Saving writes the whole set within one transaction.
 */
#include "tax/Unit_Buch_Elster_Stammdaten.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "platform/sql/Database.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "platform/ui/FieldButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "tax/Unit_Elster_Eric.h"

#include <QButtonGroup>
#include <QSignalBlocker>

FrameZeiger<TFrame_Buch_Elster_Stammdaten> Frame_Buch_Elster_Stammdaten;

namespace elster_stamm_detail {

const char* const kHilfeAus = "         Hilfe ausblenden";

// The leading number is the code by which eintragIndexNachCode finds a stored entry again, so it
// has to stay in front, followed by one blank. The position counts as well:
// SelectStoredElsterChoices takes index 1, "2 Gewerbebetrieb", as its default.
const char* const kEinkunftsarten[] = {"1 Land- und Forstwirtschaft", "2 Gewerbebetrieb", "3 Selbständige Arbeit"};
const char* const kBetriebsinhaber[] = {
    "1 Steuerpflichtige Person/Ehemann/Lebenspartner(in)/Gesellschaft/Körperschaft", "2 Ehefrau/Lebenspartner(in)",
    "3 Beide Ehegatten/Lebenspartner(innen)]"};
// The order is not numeric and must not be changed casually: SelectStoredElsterChoices picks its
// default by position, and index 8 is "590 sonstige juristische Person des privaten Rechts". An
// entry inserted above that one shifts the default. Rewording the text after the code is harmless
// for stored values, because they are still found by the code.
const char* const kRechtsformen[] = {
    "310 Aktiengesellschaft",
    "320 Kommanditgesellschaft auf Aktien",
    "350 Gesellschaft mit beschränkter Haftung",
    "360 Europäische Gesellschaft (SE)",
    "370 Unternehmergesellschaft (haftungsbeschränkt)",
    "450 Europäische Genossenschaft (SCE)",
    "490 sonstige Genossenschaft im Sinne des Genossenschaftsgesetzes",
    "510 Versicherungsverein auf Gegenseitigkeit",
    "590 sonstige juristische Person des privaten Rechts",
    "621 Nichtrechtsfähiger Verein",
    "810 Gebietskörperschaft",
    "820 Öffentlich-rechtliche Religionsgesellschaft",
    "834 Sonstige juristische Person des öffentlichen Rechts (zum Beispiel Zweckverband)",
    "910 Ausländische Rechtsform, die mit Körperschaften nach § 1 Absatz 1 Nummer 1 KStG vergleichbar ist",
    "200 Atypisch stille Gesellschaft",
    "210 Offene Handelsgesellschaft",
    "220 Kommanditgesellschaft",
    "230 GmbH und Co. KG",
    "240 GmbH und Co. OHG",
    "250 Aktiengesellschaft und Co. KG",
    "260 Aktiengesellschaft und Co. OHG",
    "270 Gesellschaft des bürgerlichen Rechts",
    "280 Europäische wirtschaftliche Interessenvereinigung (EWIV)",
    "290 sonstige Personengesellschaften",
    "920 ausländische Rechtsform, die einer Personengesellschaft entspricht",
    "110 Hausgewerbetreibende oder gleichgestellte Person",
    "120 Sonstige Einzelgewerbetreibende (außer Hausgewerbe und gleichgestellte Personen)",
    "130 Land- oder Forstwirt",
    "140 Angehörige(r) der freien Berufe",
    "150 Sonstige selbstständig tätige Personen",
    "160 Person mit Beteiligungen an gewerblichen Personengesellschaften",
    "190 Sonstige natürliche Person",
};

QString utf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Taking the array by reference lets the compiler deduce its length, so a list can grow or shrink
// without a count to maintain. Entries are appended, which keeps the index in the box equal to the
// index in the array as long as the box was empty before.
template <size_t N>
void eintraege(TComboBox* c, const char* const (&liste)[N])
{
    for (const char* e : liste)
        c->addItem(utf8(e));
}

// The label's object name is the field's name plus "_Label". The constructor looks two labels up
// by that name to widen them, so the suffix has to match there.
TText* beschriftung(QWidget* parent, const QByteArray& name, const char* text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, (name + "_Label").constData(), utf8(text));
    t->setGeometry(x, y, w, 18);
    return t;
}

// Places a label of 18 pixels and directly under it a field of 26, so y is the top of the label
// and one field needs 44 pixels in all. An empty filter means that no character filter is set;
// laenge caps the number of characters.
TEdit* feld(QWidget* parent, const char* name, const char* text, int x, int y, int w, int laenge,
            const QString& filter = QString())
{
    beschriftung(parent, name, text, x, y, w);
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, y + 18, w, 26);
    e->setMaxLength(laenge);
    if (!filter.isEmpty())
        e->setFilterChar(filter);
    return e;
}

// Uses the same 18 plus 26 pixel layout as feld, so lists and edit fields given the same y line
// up.
TComboBox* liste(QWidget* parent, const char* name, const char* text, int x, int y, int w)
{
    beschriftung(parent, name, text, x, y, w);
    auto* c = makeControl<TComboBox>(parent, name);
    c->setGeometry(x, y + 18, w, 26);
    return c;
}

// Carries the controls of one address group from anschrift to the constructor, which copies the
// pointers into its members. It owns nothing: the controls are created with the group box as their
// parent.
struct Anschrift {
    TEdit *bezeichnung, *nachname, *vorname, *strasse, *hausnr, *zusatz, *zusatzanschrift, *plz, *ort, *telefon,
        *email;
};

// The address fields of the entrepreneur ("U") or the advisor ("B") in
// their group's width: the street with the house number in one line, the
// addition to the house number beside the additional address line, every
// label as wide as its field. Numbers are held to the digits given.
Anschrift anschrift(QWidget* gruppe, const char* wer, const char* bezeichnung, const QString& ziffern, int vornameLaenge)
{
    // Joins prefix, group letter and field: "U" and "Strasse" give "ED_EL_U_Strasse".
    const auto name = [wer](const char* feld) { return QByteArray("ED_EL_") + wer + '_' + feld; };
    // The parameter feld hides the function of the same name, hence the qualified call. The
    // temporary byte array behind constData() lives until that call has returned, which is long
    // enough for the name to be used.
    const auto f = [&](const char* feld, const char* text, int x, int y, int w, int laenge, const QString& zeichen = {}) {
        return elster_stamm_detail::feld(gruppe, name(feld).constData(), text, x, y, w, laenge, zeichen);
    };
    // Ten pixels stay free on either side and 6 between two columns. For the entrepreneur's group,
    // 272 wide, breite is 252, halb 123 and rechts 139, so the right column ends at 262. The
    // advisor's group, 252 wide, gets 232, 113 and 129 and ends at 242.
    const int breite = gruppe->width() - 20;
    const int halb = (breite - 6) / 2;
    const int rechts = 10 + halb + 6;
    constexpr int hausnr = 67;
    constexpr int plz = 64;
    Anschrift a{};
    // The rows start 46 pixels apart, 44 for label and field and 2 as a gap. The last row starts
    // at 252 and ends at 296, just above the radio button that the constructor places at 300; a
    // further row would need both group boxes to be taller.
    a.bezeichnung = f("Bezeichnung", bezeichnung, 10, 22, breite, 150);
    a.nachname = f("Nachname", "Nachname", 10, 68, halb, 150);
    a.vorname = f("Vorname", "Vorname", rechts, 68, halb, vornameLaenge);
    // Street and house number share the row: at breite 252 the street is 179 wide and ends at 189,
    // and the number starts 6 pixels later at 195.
    a.strasse = f("Strasse", "Strasse", 10, 114, breite - hausnr - 6, 150);
    a.hausnr = f("Hausnr", "Haus Nr.", 10 + breite - hausnr, 114, hausnr, 35, ziffern);
    a.zusatz = f("Hausnr_Zusatz", "Zusatz Haus Nr.", 10, 160, halb, 35);
    a.zusatzanschrift = f("Zusatzanschrift", "Zusatzanschrift", rechts, 160, halb, 150);
    a.plz = f("Plz", "PLZ", 10, 206, plz, 5, ziffern);
    a.ort = f("Ort", "Ort", 10 + plz + 6, 206, breite - plz - 6, 150);
    a.telefon = f("Telefon", "Telefon", 10, 252, halb, 150);
    a.email = f("Email", "E- Mail", rechts, 252, halb, 150);
    return a;
}

// A choice whose caption takes the lines it needs in the width.
TRadioButton* wahl(QWidget* parent, const char* name, const char* text, int x, int y, int w)
{
    // The height is asked for only after the caption is set, since it depends on how many lines
    // the text takes at width w. The caller therefore passes no height.
    auto* r = new TWrappingRadioButton(parent, utf8(text));
    r->setObjectName(QString::fromLatin1(name));
    r->setGeometry(x, y, w, r->heightForWidth(w));
    return r;
}

TCornerButton* knopf(QWidget* parent, const char* name, const char* text, int x, int y, int w)
{
    auto* k = makeControl<TCornerButton>(parent, name, utf8(text));
    k->setGeometry(x, y, w, 34);
    return k;
}

// An empty text gives -1 at once, because the state and tax office lists hold a blank first entry
// that a search for an empty text would hit. Callers can so tell "nothing stored" from a real
// match.
int eintragIndex(const TComboBox* c, const QString& text)
{
    return text.isEmpty() ? -1 : c->findText(text, Qt::MatchExactly);
}

// An EÜR list entry stored under an earlier wording is found by its code,
// the number before the first blank, which is what the ELSTER file carries.
int eintragIndexNachCode(const TComboBox* c, const QString& text)
{
    // The exact match goes first, so the search by code is only a fallback. An empty text, one
    // without a blank or one that starts with a blank has no code to search for and returns the
    // result of the exact match, which is then -1 unless the full text is in the list.
    const int i = eintragIndex(c, text);
    const qsizetype blank = text.indexOf(u' ');
    if (i >= 0 || blank <= 0)
        return i;
    // The blank is kept in the search text so that a short code cannot match a longer one. A
    // stored "590 Some older wording" is searched as "590 " and finds the entry with that code,
    // while "2 " does not match an entry beginning with "200".
    return c->findText(text.left(blank + 1), Qt::MatchStartsWith);
}

} // namespace elster_stamm_detail

TFrame_Buch_Elster_Stammdaten::TFrame_Buch_Elster_Stammdaten(QWidget* parent) : TFrame(parent)
{
    namespace d = elster_stamm_detail;
    setObjectName(QStringLiteral("Frame_Buch_Elster_Stammdaten"));
    Rect_Elster_Stamm_Back = makePanel(this, "Rect_Elster_Stamm_Back", 1020, 620);
    QWidget* p = Rect_Elster_Stamm_Back;
    const QString ziffern = QStringLiteral("0123456789");

    // help strip at the right
    RectKtoEroffnenBeschreibung = makeControl<TRectangle>(p, "RectKtoEroffnenBeschreibung");
    // The strip takes 270 of the panel's 1020 pixels, which leaves exactly the 750 that the field
    // layout further down is wide.
    RectKtoEroffnenBeschreibung->setFillColor(Farbe::Rauchweiss);
    RectKtoEroffnenBeschreibung->resize(270, p->height());
    setAlign(RectKtoEroffnenBeschreibung, TAlignLayout::Right);
    auto* balken = makeControl<TRectangle>(RectKtoEroffnenBeschreibung, "Rect_Elster_Hilfe_Titel");
    balken->setFillColor(Farbe::Dunkelrot);
    balken->resize(270, 36);
    setAlign(balken, TAlignLayout::Top);
    auto* balkenText = makeControl<TText>(balken, "Text_Elster_Hilfe_Titel", QStringLiteral("Elster Stammdaten"));
    balkenText->setFontColor(Farbe::Weiss);
    setMargins(balkenText, QMargins(12, 0, 12, 0));
    setAlign(balkenText, TAlignLayout::Client);
    SB_Help = makeControl<TSpeedButton>(RectKtoEroffnenBeschreibung, "SB_Help", QString::fromLatin1(d::kHilfeAus));
    SB_Help->resize(270, 30);
    setAlign(SB_Help, TAlignLayout::Top);
    const char* const hilfe[] = {
        "Das Programm bietet Ihnen die Möglichkeit, einige Steuerdaten direkt aus der Software an das Finanzamt zu "
        "übermitteln. Hierzu zählt momentan die Umsatzsteuervoranmeldung und die ANLAGE EÜR (Anlage EÜR betrifft nur "
        "den wirtschaftlichen Geschäftsbetrieb, sofern eine Körperschaftssteuerpflicht besteht).",
        "Beginnen Sie bitte damit, das Bundesland und Ihr Finanzamt auszuwählen, damit das Programm eine gültige ELSTER "
        "Steuernummer basierend auf Ihrer „normalen Steuernummer“ berechnen kann.",
        "Wenn Sie ein gültiges Elster Zertifikat haben, sollten Sie in diesem Bildschirm die Elster Stammdaten Ihres "
        "Vereins hinterlegen, so dass diese beim Versand der Meldungen an das Finanzamt verwendet werden können.",
        "Für die Übermittlung benötigen Sie ein gültiges ELSTER Zertifikat. Wie Sie es erhalten, erfahren Sie im "
        "Internetportal der Steuerverwaltung „Mein ELSTER“ (www.elster.de).",
        "Die Umsatzsteuerjahreserklärung kann nicht aus dem Programm übermittelt werden. Ihre Werte finden Sie in den "
        "Berichten zur Umsatzsteuer; übermitteln Sie die Erklärung bitte über das Internetportal der Steuerverwaltung.",
    };
    // Numbers the paragraphs from 1, so their object names run from Text_Elster_Hilfe1 to
    // Text_Elster_Hilfe5.
    int n = 0;
    for (const char* a : hilfe) {
        auto* t = makeControl<TText>(RectKtoEroffnenBeschreibung,
                                     QByteArray("Text_Elster_Hilfe" + QByteArray::number(++n)).constData(), d::utf8(a));
        t->setWordWrap(true);
        // 246 is the strip's width of 270 less the margins of 12 on both sides. The height must be
        // worked out for that same width, or the wrapped text would be cut off or leave a gap
        // before the next paragraph.
        t->resize(246, t->heightForWidth(246));
        setMargins(t, QMargins(12, 6, 12, 0));
        setAlign(t, TAlignLayout::Top);
    }

    // Title, the notice on a missing ELSTER library and the fields one below
    // the other: the fields follow the lines the notice takes.
    auto* titel = makeHeading(p, "Text_Elster_Titel", QStringLiteral("Elster Stammdaten"), 16);
    titel->resize(500, 28);
    setMargins(titel, QMargins(20, 6, 0, 0));
    setAlign(titel, TAlignLayout::Top);
    Text_Bibliothek_Hinweis = makeControl<TText>(p, "Text_Bibliothek_Hinweis");
    Text_Bibliothek_Hinweis->setFontColor(Farbe::Dunkelrot);
    Text_Bibliothek_Hinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text_Bibliothek_Hinweis->setFitHeight(true);
    setMargins(Text_Bibliothek_Hinweis, QMargins(16, 0, 4, 0));
    setAlign(Text_Bibliothek_Hinweis, TAlignLayout::Top);
    // Hidden until BibliothekPruefen finds that the library cannot be loaded and supplies the
    // text.
    Text_Bibliothek_Hinweis->hide();
    auto* felder = makeControl<TLayout>(p, "Layout_Elster_Felder");
    // Just large enough for its content: the advisor's group ends at 496 + 252 = 748 and the EÜR
    // group at 360 + 116 = 476.
    felder->resize(750, 476);
    setMargins(felder, QMargins(0, 4, 0, 0));
    setAlign(felder, TAlignLayout::Top);

    // tax office, tax numbers and certificate
    CB_EL_STAMM_BuLand = d::liste(felder, "CB_EL_STAMM_BuLand", "Bundesland", 8, 0, 200);
    CB_EL_STAMM_Finanzamt = d::liste(felder, "CB_EL_STAMM_Finanzamt", "Name des Finanzamts", 8, 50, 200);
    ED_EL_NoSteuNum = d::feld(felder, "ED_EL_NoSteuNum", "Steuernummer (normale)", 8, 100, 200, 35);
    ED_EL_ElsterSteuNum = d::feld(felder, "ED_EL_ElsterSteuNum", "Elster Steuernummer", 8, 150, 120, 35);
    // Beside its field, under the field's label.
    BT_Steuernummer_Erstellen = d::knopf(felder, "BT_Steuernummer_Erstellen", "Erstellen", 132, 0, 76);
    // Replaces the placeholder position given to knopf. The geometry is read from the field
    // itself, so the button keeps its row and height if the field is moved.
    BT_Steuernummer_Erstellen->setGeometry(132, ED_EL_ElsterSteuNum->y(), 76, ED_EL_ElsterSteuNum->height());
    ED_EL_ZERT_PIN = d::feld(felder, "ED_EL_ZERT_PIN", "Passwort für Zertifikat", 8, 200, 130, 35);
    ED_EL_ZERT_PIN->setEchoMode(QLineEdit::Password);
    // these two labels are wider than their short fields
    for (const char* label : {"ED_EL_ElsterSteuNum_Label", "ED_EL_ZERT_PIN_Label"})
        felder->findChild<TText*>(QString::fromLatin1(label))->resize(200, 18);
    // Sits in the row of the password field, whose input part starts at 200 + 18 = 218. The button
    // is checkable because its state, not the single click, decides whether the text is readable.
    SB_PIN_Anzeigen = makeControl<TSpeedButton>(felder, "SB_PIN_Anzeigen", QStringLiteral("anzeigen"));
    SB_PIN_Anzeigen->setGeometry(142, 218, 66, 26);
    SB_PIN_Anzeigen->setCheckable(true);
    ED_EL_ZERT_PFAD = d::feld(felder, "ED_EL_ZERT_PFAD", "Zertifikatsdatei", 8, 250, 200, 150);
    BT_Zertladen = makeFieldButton(ED_EL_ZERT_PFAD, "BT_Zertladen", QStringLiteral("…"),
                                   QStringLiteral("Zertifikatsdatei auswählen"));

    // The entrepreneur and the advisor side by side; who transmits is
    // chosen below each.
    auto* unternehmen = makeControl<TGroupBox>(felder, "GB_Unternehmen", QStringLiteral("Angaben zum Unternehmen"));
    unternehmen->setGeometry(216, 0, 272, 352);
    const d::Anschrift u = d::anschrift(unternehmen, "U", "Bezeichnung des Unternehmens", ziffern, 150);
    ED_EL_U_Bezeichnung = u.bezeichnung;
    ED_EL_U_Nachname = u.nachname;
    ED_EL_U_Vorname = u.vorname;
    ED_EL_U_Strasse = u.strasse;
    ED_EL_U_Hausnr = u.hausnr;
    ED_EL_U_Hausnr_Zusatz = u.zusatz;
    ED_EL_U_Zusatzanschrift = u.zusatzanschrift;
    ED_EL_U_Plz = u.plz;
    ED_EL_U_Ort = u.ort;
    ED_EL_U_Telefon = u.telefon;
    ED_EL_U_Email = u.email;
    RB_EL_Ubermittel_U = d::wahl(unternehmen, "RB_EL_Ubermittel_U", "Daten werden vom Unternehmer übermittelt", 10, 300,
                                  unternehmen->width() - 20);
    auto* euer = makeControl<TGroupBox>(felder, "GB_EUER", QStringLiteral("Zusatzangaben bei Abgabe der Anlage EÜR"));
    euer->setGeometry(216, 360, 532, 116);
    Edit_Art_Betrieb = d::feld(euer, "Edit_Art_Betrieb", "Art des Betriebes", 8, 20, 250, 20);
    // The field shows the start of the hint, read whole; the tooltip gives all of it.
    Edit_Art_Betrieb->setPlaceholderText(QStringLiteral("z.B. Handelsbetrieb, Dienstleister"));
    Edit_Art_Betrieb->setToolTip(
        QStringLiteral("z.B. Handelsbetrieb, Solaranlagenbetreiber, Dienstleister, Produktionsunternehmen,..."));
    CB_Rechtsform = d::liste(euer, "CB_Rechtsform", "Rechtsform des Betriebs", 270, 20, 254);
    CB_Einkunftsart = d::liste(euer, "CB_Einkunftsart", "Einkunftsart", 8, 66, 250);
    CB_Betriebsinhaber = d::liste(euer, "CB_Betriebsinhaber", "Betriebsinhaber", 270, 66, 254);
    d::eintraege(CB_Rechtsform, d::kRechtsformen);
    d::eintraege(CB_Einkunftsart, d::kEinkunftsarten);
    d::eintraege(CB_Betriebsinhaber, d::kBetriebsinhaber);

    // the advisor
    auto* berater = makeControl<TGroupBox>(felder, "GB_Berater", QStringLiteral("Angaben zum Berater (optional)"));
    berater->setGeometry(496, 0, 252, 352);
    // Unlike the entrepreneur's group this one passes no digit filter, so house number and
    // postcode accept any characters here, and the first name is limited to 35 characters instead
    // of 150.
    const d::Anschrift b = d::anschrift(berater, "B", "Bezeichnung des Beraters", QString(), 35);
    ED_EL_B_Bezeichnung = b.bezeichnung;
    ED_EL_B_Nachname = b.nachname;
    ED_EL_B_Vorname = b.vorname;
    ED_EL_B_Strasse = b.strasse;
    ED_EL_B_Hausnr = b.hausnr;
    ED_EL_B_Hausnr_Zusatz = b.zusatz;
    ED_EL_B_Zusatzanschrift = b.zusatzanschrift;
    ED_EL_B_Plz = b.plz;
    ED_EL_B_Ort = b.ort;
    ED_EL_B_Telefon = b.telefon;
    ED_EL_B_Email = b.email;
    RB_EL_Ubermittel_B = d::wahl(berater, "RB_EL_Ubermittel_B", "Daten werden vom Berater übermittelt", 10, 300,
                                  berater->width() - 20);
    // The two radio buttons sit in different group boxes, and Qt makes radio buttons exclusive by
    // themselves only among children of one parent. Without this common group both could be chosen
    // at once, while saving stores a single letter for the pair.
    auto* uebermittler = new QButtonGroup(this);
    uebermittler->addButton(RB_EL_Ubermittel_U);
    uebermittler->addButton(RB_EL_Ubermittel_B);

    // The buttons end with the EÜR group, so that the sheet keeps room below
    // for the lines of the notice and for a window's title bar on a small screen.
    CB_STamm_Check = d::knopf(felder, "CB_STamm_Check", "Daten prüfen (USt- Voranm.)", 8, 304, 200);
    CB_EUER_Pruefen = d::knopf(felder, "CB_EUER_Pruefen", "Daten prüfen (Anlage EÜR)", 8, 342, 200);
    CB_Aenderung_speichern = d::knopf(felder, "CB_Aenderung_speichern", "Änderung speichern", 8, 394, 200);
    CB_Aenderung_Abbrechen = d::knopf(felder, "CB_Aenderung_Abbrechen", "Abbrechen", 8, 436, 200);

    // Cleaned on leaving: the names and address texts, not numbers, PIN or path.
    for (TEdit* e : {ED_EL_U_Bezeichnung, ED_EL_U_Nachname, ED_EL_U_Vorname, ED_EL_U_Strasse, ED_EL_U_Hausnr_Zusatz,
                     ED_EL_U_Ort, ED_EL_U_Zusatzanschrift, ED_EL_B_Bezeichnung, ED_EL_B_Nachname, ED_EL_B_Vorname,
                     ED_EL_B_Strasse, ED_EL_B_Hausnr_Zusatz, ED_EL_B_Ort, ED_EL_B_Zusatzanschrift, Edit_Art_Betrieb})
        e->onExit = [this, e] { ED_EL_U_BezeichnungExit(e); };
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex. Code
    // that sets the state itself must therefore call CB_EL_STAMM_BuLandChange, as
    // SelectStoredElsterChoices does.
    onUserSignal(CB_EL_STAMM_BuLand, &QComboBox::activated, this, [this] { CB_EL_STAMM_BuLandChange(); });
    onUserClick(CB_Aenderung_speichern, this, [this] { CB_Aenderung_speichernClick(); });
    onUserClick(CB_Aenderung_Abbrechen, this, [this] { CB_Aenderung_AbbrechenClick(); });
    onUserClick(BT_Zertladen, this, [this] { BT_ZertladenClick(); });
    onUserClick(BT_Steuernummer_Erstellen, this, [this] { BT_Steuernummer_ErstellenClick(); });
    onUserClick(CB_STamm_Check, this, [this] { CB_STamm_CheckClick(); });
    onUserClick(CB_EUER_Pruefen, this, [this] { CB_EUER_PruefenClick(); });
    onUserClick(SB_Help, this, [this] { SB_HelpClick(SB_Help); });
    // Loading and a successful save both empty the password field, so this shows just what has
    // been typed since then and not the stored password.
    onUserSignal(SB_PIN_Anzeigen, &QAbstractButton::toggled, this, [this](bool an) {
        ED_EL_ZERT_PIN->setEchoMode(an ? QLineEdit::Normal : QLineEdit::Password);
    });
}

// The order is part of the contract with CB_Aenderung_speichernClick, which addresses entries by
// position: 0 and 1 are the tax numbers, and the last one, EL_ART_BETRIEB, is written separately.
// New fields belong between these. The password is left out on purpose, since it is neither loaded
// into its field nor stored as plain text.
QList<TFrame_Buch_Elster_Stammdaten::Feld> TFrame_Buch_Elster_Stammdaten::Textfelder() const
{
    return {{"EL_NoSteuNum", ED_EL_NoSteuNum},
            {"EL_ElsterSteuNum", ED_EL_ElsterSteuNum},
            {"EL_ZERT_PFAD", ED_EL_ZERT_PFAD},
            {"EL_U_Bezeichnung", ED_EL_U_Bezeichnung},
            {"EL_U_Nachname", ED_EL_U_Nachname},
            {"EL_U_Vorname", ED_EL_U_Vorname},
            {"EL_U_Strasse", ED_EL_U_Strasse},
            {"EL_U_Hausnr", ED_EL_U_Hausnr},
            {"EL_U_Hausnr_Zusatz", ED_EL_U_Hausnr_Zusatz},
            {"EL_U_Zusatzanschrift", ED_EL_U_Zusatzanschrift},
            {"EL_U_Plz", ED_EL_U_Plz},
            {"EL_U_Ort", ED_EL_U_Ort},
            {"EL_U_Telefon", ED_EL_U_Telefon},
            {"EL_U_Email", ED_EL_U_Email},
            {"EL_B_Bezeichnung", ED_EL_B_Bezeichnung},
            {"EL_B_Nachname", ED_EL_B_Nachname},
            {"EL_B_Vorname", ED_EL_B_Vorname},
            {"EL_B_Strasse", ED_EL_B_Strasse},
            {"EL_B_Hausnr", ED_EL_B_Hausnr},
            {"EL_B_Hausnr_Zusatz", ED_EL_B_Hausnr_Zusatz},
            {"EL_B_Zusatzanschrift", ED_EL_B_Zusatzanschrift},
            {"EL_B_Plz", ED_EL_B_Plz},
            {"EL_B_Ort", ED_EL_B_Ort},
            {"EL_B_Telefon", ED_EL_B_Telefon},
            {"EL_B_Email", ED_EL_B_Email},
            {"EL_ART_BETRIEB", Edit_Art_Betrieb}};
}

// Tries to load the library and records the result in m_bibliothekDa, with the reason for a
// failure in m_grund. The list methods read that flag, so this has to run before them. Each call
// sets the state of both boxes and of the notice anew, so a library that becomes available later
// switches the sheet back to fixed lists.
bool TFrame_Buch_Elster_Stammdaten::BibliothekPruefen()
{
    m_grund.clear();
    m_bibliothekDa = EricStillLaden(m_grund);
    // Without the lists of the library the state and the tax office are typed.
    for (TComboBox* c : {CB_EL_STAMM_BuLand, CB_EL_STAMM_Finanzamt}) {
        // An editable box has a line edit and a fixed one has none, so lineEdit() is null when the
        // library is there; the placeholder is set only where typing is possible.
        c->setEditable(!m_bibliothekDa);
        if (c->lineEdit())
            c->lineEdit()->setPlaceholderText(QStringLiteral("Nummer und Name"));
    }
    if (!m_bibliothekDa)
        Text_Bibliothek_Hinweis->setText(
            QStringLiteral("Hinweis: ") + m_grund
            + QStringLiteral(" Bundesland und Finanzamt tragen Sie mit ihrer Nummer selbst ein; Steuernummern und "
                             "Zertifikat werden hier nicht geprüft."));
    Text_Bibliothek_Hinweis->setVisible(!m_bibliothekDa);
    // The notice takes the lines of its text, the fields below follow it.
    realign(Rect_Elster_Stamm_Back);
    return m_bibliothekDa;
}

// Can be called again at any time to show the stored state; it replaces whatever is in the
// controls, including input that was not saved. Selecting comes after ReadElsterStates because a
// stored state can only be chosen once it is in the list.
void TFrame_Buch_Elster_Stammdaten::Bildschirmbereiten_ElsterStamm()
{
    BibliothekPruefen();
    ReadElsterStates();
    SelectStoredElsterChoices();
    LoadElsterFields();
    RechteckSignalSenden(Rect_Elster_Stamm_Back, 0.5);
    HilfeEinAus(SB_Help);
}

namespace elster_stamm_detail {

// The entries of a list reply: number and name of each pair of elements.
QStringList listeAusPuffer(const QString& text, const QString& nummerElement, const QString& nameElement)
{
    QStringList r;
    const QString nAuf = u'<' + nummerElement + u'>', nZu = QStringLiteral("</") + nummerElement + u'>';
    const QString mAuf = u'<' + nameElement + u'>', mZu = QStringLiteral("</") + nameElement + u'>';
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype a = text.indexOf(nAuf, pos);
        if (a < 0)
            break;
        const qsizetype nAnfang = a + nAuf.size();
        const qsizetype nEnde = text.indexOf(nZu, nAnfang);
        const qsizetype b = text.indexOf(mAuf, nAnfang);
        if (nEnde < 0 || b < 0)
            break;
        const qsizetype mAnfang = b + mAuf.size();
        const qsizetype mEnde = text.indexOf(mZu, mAnfang);
        if (mEnde < 0)
            break;
        const QString eintrag = text.mid(nAnfang, nEnde - nAnfang) + u' ' + text.mid(mAnfang, mEnde - mAnfang);
        // Drops pairs with next to no content: a two-digit number with an empty name gives the
        // number and a blank, three characters in all, and is left out.
        if (eintrag.size() > 4)
            r << eintrag;
        // Continues behind the closing name tag, so every round moves forward and the same pair is
        // not read twice.
        pos = mEnde + mZu.size();
    }
    return r;
}

// A list entry from a library reply: a buffer made, filled and freed.
template <class F>
QStringList bibliotheksListe(F abfrage, const char* nummer, const char* name)
{
    eric::EricBibliothek& lib = eric::bibliothek();
    const eric::Puffer puffer = lib.rueckgabepufferErzeugen();
    abfrage(lib, puffer);
    const QString text = ReadEricBuffer(puffer);
    lib.rueckgabepufferFreigeben(puffer);
    return listeAusPuffer(text, QString::fromLatin1(nummer), QString::fromLatin1(name));
}

// Reads for whichever record AktVereinsstammID names at the moment of the call. Callers treat an
// empty result as "nothing stored".
QString gespeichert(const char* schluessel)
{
    return Form_DataCon->lesen_inhalt_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel));
}

} // namespace elster_stamm_detail

void TFrame_Buch_Elster_Stammdaten::ReadElsterStates()
{
    namespace d = elster_stamm_detail;
    // Clearing and filling the box changes its current index, which would otherwise send signals
    // while the list is half built.
    const QSignalBlocker b1(CB_EL_STAMM_BuLand);
    CB_EL_STAMM_BuLand->clear();
    // The blank entry at index 0 stands for "no choice"; SelectStoredElsterChoices falls back to
    // that index when the stored text is not in the list.
    CB_EL_STAMM_BuLand->addItem(QString());
    if (m_bibliothekDa) {
        CB_EL_STAMM_BuLand->addItems(d::bibliotheksListe(
            [](eric::EricBibliothek& lib, eric::Puffer p) { lib.holeFinanzamtLandNummern(p); }, "FinanzamtLandNummer",
            "Name"));
        // The tax offices are not read here, as they depend on the state; CB_EL_STAMM_BuLandChange
        // fetches them once a state is selected.
        return;
    }
    // Without the library the lists hold what was stored, so that it stays.
    const QSignalBlocker b2(CB_EL_STAMM_Finanzamt);
    CB_EL_STAMM_Finanzamt->clear();
    CB_EL_STAMM_Finanzamt->addItem(QString());
    if (const QString land = d::gespeichert("EL_STAMM_BuLand"); !land.isEmpty())
        CB_EL_STAMM_BuLand->addItem(land);
    if (const QString amt = d::gespeichert("EL_STAMM_Finanzamt"); !amt.isEmpty())
        CB_EL_STAMM_Finanzamt->addItem(amt);
}

// Expects the two-character number of the state. The former choice of office is lost with the old
// list, so the box ends on the blank entry and a caller that wants a stored office has to select
// it afterwards.
void TFrame_Buch_Elster_Stammdaten::ElsterFianazaemterLesen(const QString& landNummer)
{
    namespace d = elster_stamm_detail;
    const QSignalBlocker b(CB_EL_STAMM_Finanzamt);
    CB_EL_STAMM_Finanzamt->clear();
    CB_EL_STAMM_Finanzamt->addItem(QString());
    if (m_bibliothekDa)
        CB_EL_STAMM_Finanzamt->addItems(d::bibliotheksListe(
            [&landNummer](eric::EricBibliothek& lib, eric::Puffer p) { lib.holeFinanzaemter(landNummer, p); },
            "BuFaNummer", "Name"));
    CB_EL_STAMM_Finanzamt->setCurrentIndex(0);
}

void TFrame_Buch_Elster_Stammdaten::CB_EL_STAMM_BuLandChange()
{
    if (CB_EL_STAMM_BuLand->count() >= 3)
        ElsterFianazaemterLesen(CB_EL_STAMM_BuLand->currentText().left(2));
}

void TFrame_Buch_Elster_Stammdaten::SelectStoredElsterChoices()
{
    namespace d = elster_stamm_detail;
    {
        const QSignalBlocker b(CB_EL_STAMM_BuLand);
        CB_EL_STAMM_BuLand->setCurrentIndex(0);
        if (const int i = d::eintragIndex(CB_EL_STAMM_BuLand, d::gespeichert("EL_STAMM_BuLand")); i >= 0)
            CB_EL_STAMM_BuLand->setCurrentIndex(i);
    }
    // Has to come between the two selections: it loads the offices of the state just chosen, and
    // only then can the stored office be found among them.
    CB_EL_STAMM_BuLandChange();
    {
        const QSignalBlocker b(CB_EL_STAMM_Finanzamt);
        CB_EL_STAMM_Finanzamt->setCurrentIndex(0);
        if (const int i = d::eintragIndex(CB_EL_STAMM_Finanzamt, d::gespeichert("EL_STAMM_Finanzamt")); i >= 0)
            CB_EL_STAMM_Finanzamt->setCurrentIndex(i);
    }
    // The last column is the index used as default when no stored value matches: "2
    // Gewerbebetrieb", the legal form with code 590 and the first kind of owner.
    const struct {
        TComboBox* liste;
        const char* schluessel;
        int vorgabe;
    } euer[] = {{CB_Einkunftsart, "EL_Einkunftsart", 1}, {CB_Rechtsform, "EL_Rechtsform", 8},
                {CB_Betriebsinhaber, "EL_Betriebsinhaber", 0}};
    for (const auto& e : euer) {
        // A value that is missing or unknown gives -1 and leaves the box without a selection. Only
        // the edition "V" then fills in the default, so in other editions an open choice stays
        // visibly open. The default is stored only when the user saves.
        e.liste->setCurrentIndex(d::eintragIndexNachCode(e.liste, d::gespeichert(e.schluessel)));
        if (e.liste->currentIndex() < 0 && Edition == u"V")
            e.liste->setCurrentIndex(e.vorgabe);
    }
}

// Fills the text fields for every key of Textfelder; a key without a stored value empties its
// field, so nothing remains from a record shown before.
void TFrame_Buch_Elster_Stammdaten::LoadElsterFields()
{
    namespace d = elster_stamm_detail;
    for (const Feld& f : Textfelder())
        f.edit->setText(d::gespeichert(f.schluessel));
    // The PIN stays enciphered; a new one replaces it.
    ED_EL_ZERT_PIN->clear();
    ED_EL_ZERT_PIN->setPlaceholderText(d::gespeichert("EL_ZERT_PIN").isEmpty()
                                           ? QString()
                                           : QStringLiteral("gespeichert (zum Ändern neu eingeben)"));
    // Any value other than "U", including none at all, selects the advisor. Both buttons are set
    // so that the pair agrees with the stored letter whichever was checked before.
    const bool unternehmer = d::gespeichert("EL_Daltenlieferent") == u"U";
    RB_EL_Ubermittel_U->setChecked(unternehmer);
    RB_EL_Ubermittel_B->setChecked(!unternehmer);
    if (Edit_Art_Betrieb->text().isEmpty() && Edition == u"V")
        Edit_Art_Betrieb->setText(QStringLiteral("Verein"));
}

// Without write permission it returns before anything is touched, so the input stays in the
// fields. Everything between opening the transaction and commit belongs to one set; a new value
// has to be written before commit to share its fate.
void TFrame_Buch_Elster_Stammdaten::CB_Aenderung_speichernClick()
{
    if (!SchreibrechtePruefen())
        return;
    RechteckSignalSenden(nullptr, 0.5);
    TForm_DataCon& dc = *Form_DataCon;
    // The master data are saved whole or not at all: another program taking
    // the data file between two of them would leave a half-saved set behind
    // a panel that shows them unsaved.
    Transaction t(dc.FDConnection);
    auto speichern = [&dc](const char* schluessel, const QString& wert) {
        dc.Schreiben_sonstige_angaben(AktVereinsstammID, QString::fromLatin1(schluessel), QString(), wert);
    };
    // A list without a selection is stored as an empty text, which loads back as no selection.
    auto listenwert = [](const TComboBox* c) { return c->currentIndex() < 0 ? QString() : c->currentText(); };
    // State and office are saved by their visible text instead of through listenwert, because
    // without the library the boxes are editable and a typed text need not belong to any list
    // index. Trimming keeps stray blanks out of the text that is later compared exactly.
    speichern("EL_STAMM_BuLand", CB_EL_STAMM_BuLand->currentText().trimmed());
    speichern("EL_STAMM_Finanzamt", CB_EL_STAMM_Finanzamt->currentText().trimmed());
    const QList<Feld> felder = Textfelder();
    speichern(felder[0].schluessel, felder[0].edit->text());
    speichern(felder[1].schluessel, felder[1].edit->text());
    // An empty field means "unchanged", not "delete": LoadElsterFields empties it even when a
    // password is stored, so writing it regardless would erase the stored one with every save.
    const bool neuePin = !ED_EL_ZERT_PIN->text().isEmpty();
    if (neuePin)
        speichern("EL_ZERT_PIN", TMyCryptAES::PasswoerterVerschluesseln(ED_EL_ZERT_PIN->text()));
    // Covers what lies between the two tax numbers at 0 and 1 and the last entry. With the 26
    // entries of Textfelder that is index 2, the certificate path, to index 24, the advisor's
    // e-mail; index 25 follows below by its own key.
    for (qsizetype i = 2; i < felder.size() - 1; ++i)
        speichern(felder[i].schluessel, felder[i].edit->text());
    speichern("EL_Daltenlieferent", RB_EL_Ubermittel_U->isChecked() ? QStringLiteral("U") : QStringLiteral("B"));
    speichern("EL_ART_BETRIEB", Edit_Art_Betrieb->text());
    speichern("EL_Einkunftsart", listenwert(CB_Einkunftsart));
    speichern("EL_Rechtsform", listenwert(CB_Rechtsform));
    speichern("EL_Betriebsinhaber", listenwert(CB_Betriebsinhaber));
    t.commit();
    // Only a PIN that is saved leaves the field.
    if (neuePin) {
        ED_EL_ZERT_PIN->clear();
        ED_EL_ZERT_PIN->setPlaceholderText(QStringLiteral("gespeichert (zum Ändern neu eingeben)"));
    }
}

// Writes nothing and resets no control; typed values are replaced by the stored ones when
// Bildschirmbereiten_ElsterStamm runs next.
void TFrame_Buch_Elster_Stammdaten::CB_Aenderung_AbbrechenClick()
{
    RechteckSignalSenden(nullptr, 0.5);
}

void TFrame_Buch_Elster_Stammdaten::BT_ZertladenClick()
{
    const std::optional<QString> datei = chooseOpenFile(FileKind::Import, QString(), QString());
    // A cancelled dialog or an empty name leaves the path already entered as it is. The new path
    // only reaches the storage when the user saves.
    if (datei && !datei->isEmpty())
        ED_EL_ZERT_PFAD->setText(*datei);
}

// Shared exit handler of the fifteen text fields wired in the constructor; sender tells which one
// was left, and anything that is not a TEdit is ignored. In Edit_Art_Betrieb, limited to 20
// characters, a full text with one umlaut would grow to 21, which is the case setRewrittenText has
// to deal with.
void TFrame_Buch_Elster_Stammdaten::ED_EL_U_BezeichnungExit(QObject* sender)
{
    // An umlaut becomes two letters: what the field's length then cuts off
    // is named, since the cut text goes to the tax office.
    if (auto* e = dynamic_cast<TEdit*>(sender))
        e->setRewrittenText(QString::fromUtf8(Form_DataCon->SonderzeichenmitLeerentfernen(e->text())));
}

void TFrame_Buch_Elster_Stammdaten::SB_HelpClick(QObject* sender)
{
    HilfeKnopfGedrueckt(qobject_cast<QWidget*>(sender));
}

// Called while the sheet is being prepared, with SB_Help as sender; a press on the button goes
// through SB_HelpClick instead.
void TFrame_Buch_Elster_Stammdaten::HilfeEinAus(QObject* sender)
{
    HilfeTexteZeigen(qobject_cast<QWidget*>(sender));
}
