/*
 * Guides the user through registering a new club or adding a booking period, each with or without
 * the server. The path leads from the number sheet (new club with server) over the club-and-period
 * sheet and the VAT sheet to Verein_Periode_anlegen, which writes locally, creates online or first
 * hands over to the user administration. The global RegistrierungsModus steers the steps, so
 * Bildschirmbereiten_Registrierung must set it before they run. The entries stay in the sheet's
 * fields, and later steps read them from there.
 */
#include "shell/Unit_Sys_Verein_anlegen.h"

#include "shell/Unit_Master.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "online/MyRestServer.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/PutBack.h"
#include "platform/ui/MessageService.h"
#include "services/FrameTitle.h"
#include "services/HelpDocuments.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

FrameZeiger<TFrame_Sys_Verein_anlegen> Frame_Sys_Verein_anlegen;

// These four texts are the complete set of modes. Bildschirmbereiten_Registrierung throws on
// anything else, while neuerVerein() and mitServer() sort them by two independent questions.
const QString ModusNeuerVereinMitServer = QStringLiteral("NeuerVereinMitServer");
const QString ModusNeuerVereinOhneServer = QStringLiteral("NeuerVereinOhneServer");
const QString ModusNeuesJahrMitServer = QStringLiteral("NeuesJahrMitServer");
const QString ModusNeuesJahrOhneServer = QStringLiteral("NeuesJahrOhneServer");

// Empty until a sheet has been prepared; neuerVerein() and mitServer() then both answer false.
QString RegistrierungsModus;
int NeuePeriodennummer = 0;
qint64 VorperiodenID = 0;

namespace verein_anlegen_detail {

// The status reads answer with text, and it is compared whole. A wording changed on one side only
// would lead a valid club into the wrong branch or the general error message.
const QString StatusOffline = QStringLiteral("Verein vorhanden Offlineversion");
const QString StatusOhneDaten = QStringLiteral("Verein vorhanden Onlineversion ohne Daten");
const QString StatusMitDaten = QStringLiteral("Verein vorhanden Onlineversion mit Daten");

// For the longer explanations: aligned to the top left, so that a text shorter than its box starts
// at the upper edge.
TText* absatz(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setGeometry(x, y, w, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return t;
}

// All captions carry the same object name, so a single one cannot be found by name. Wrapping is
// off because the height of 22 leaves room for one line.
TText* beschriftung(QWidget* parent, const QString& text, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, "Text_Beschriftung", text);
    t->setWordWrap(false);
    t->setGeometry(x, y, w, 22);
    return t;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 38)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

// The validator is a child of the edit and is deleted with it. Its pattern also matches an empty
// text, so a missing entry has to be caught by the checks behind the OK buttons.
TEdit* feld(QWidget* parent, const char* name, int x, int y, int w, bool nurZiffern)
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, y, w, 30);
    if (nurZiffern)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// The format serves the display only; CB_OK_2Click writes the dates as yyyy-MM-dd when it passes
// them on.
TDateEdit* datumsfeld(QWidget* parent, const char* name, int x, int y)
{
    auto* d = makeControl<TDateEdit>(parent, name);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 200, 30);
    return d;
}

// Returns the tab page and hands out its panel through the reference. The panel matters later,
// since RechteckSignalSenden is given panels and not pages.
TTabItem* seite(TTabControl* tc, const char* name, TRectangle*& panel, const char* panelName, int w, int h)
{
    TTabItem* ti = tc->addTab(QString::fromLatin1(name));
    panel = makePanel(ti, panelName, w, h);
    return ti;
}

const QString Jahreshilfe = QStringLiteral(
    "Im Feld \"Buchungsjahr\" sollte das Kalenderjahr eingegeben werden, für welches die Buchhaltung erstellt werden "
    "soll. Sollten Sie ein Wirtschaftsjahr haben, das vom Kalenderjahr abweicht, klicken Sie bitte auf den Button "
    "\"Abweichendes Wirtschaftsjahr festlegen\".");
const QString Kontenplanhilfe = QStringLiteral(
    "Im Feld Kontenplan sollten Sie festlegen, welcher Kontenplan in der neu anzulegenden Buchungsperiode verwendet "
    "werden soll. Die Auswahl des Kontenplans hat weitreichende Konsequenzen auf die Art, wie die Daten im Programm "
    "verarbeitet werden. Nähere Informationen diesbezüglich erhalten Sie, wenn Sie auf das rote \"?\" auf der linken "
    "Bildschirmhälfte klicken.");
// Takes index 0 of the chart list for a new club, as Vorjahresplan does for a new year, so real
// charts begin at index 1 in both cases.
const QString Platzhalter = QStringLiteral(" - Bitte wählen Sie hier Ihren Kontenplan aus - ");
const QString Vorjahresplan = QStringLiteral("Kontenplan und Schlussbestände aus Vorjahr übernehmen");

// Before its state can be read the server must take the club's login: a
// refusal means that it does not know the number (or that this program's
// access text is not the server's). Said here, the sheet stays for another
// number; a server that cannot be reached is left to the status read.
bool VereinAufDemServerBekannt()
{
    // Stands before the login check so that a refusal during that call is collected and can be
    // asked for further down.
    ServerAbweisungenSammeln abweisungen;
    const int status = ServerAnmeldungPruefen();
    // A 401 gets its own explanation with the club number in it, so AktVereinsnummer must be set
    // before this function is called.
    if (status == 401) {
        showMessage(QStringLiteral("Der Server hat die Anmeldung für die Mandantennummer %1 abgelehnt: Die Nummer ist "
                                   "auf dem Server nicht registriert, oder der Zugang dieses Programms passt nicht zum "
                                   "Server.\r\rMandantennummern registriert der Betreiber des Servers. Bitte wenden Sie "
                                   "sich an ihn und registrieren Sie den Mandanten danach erneut.")
                        .arg(AktVereinsnummer));
        return false;
    }
    // A refusal other than 401 is shown with the text that came with it; it keeps the user on the
    // sheet too.
    if (ServerAbweisungGesammelt()) {
        showMessage(ServerAbweisungNehmen().text);
        return false;
    }
    // True means only that no refusal was noticed. It is not proof that the server knows the
    // number, since an unreachable server ends here as well.
    return true;
}

} // namespace verein_anlegen_detail

// Turns a typed club number into a value, or nothing when it is empty, holds anything but the
// digits 0 to 9 or exceeds the signed 32-bit range. Leading zeros are accepted and lost: "0042"
// gives 42. Zero itself passes, so a caller that needs a positive number must test for it.
std::optional<qint64> VereinsnummerAusText(const QString& text)
{
    // Ten characters are enough for 2147483647, and ten digits at most make 9999999999, which fits
    // into qint64. The conversion below therefore cannot overflow.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    // The comparison is limited to ASCII digits; QChar::isDigit() would also let digits of other
    // scripts through.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 nummer = text.toLongLong();
    // Needed in addition to the length test: "2147483648" has ten digits but is one above the
    // limit.
    if (nummer > 2147483647)
        return std::nullopt;
    return nummer;
}

// Builds the sheets with fixed coordinates and connects the handlers at the end, when the controls
// they touch exist. Two rectangles lie over other input fields; showing or hiding them switches
// the way of entry without moving anything. What a sheet shows for a given mode is filled in later
// by Bildschirmbereiten_Registrierung, because the same frame serves all modes.
TFrame_Sys_Verein_anlegen::TFrame_Sys_Verein_anlegen(QWidget* parent) : TFrame(parent)
{
    using namespace verein_anlegen_detail;
    setObjectName(QStringLiteral("Frame_Sys_Verein_anlegen"));
    TabControl_Back = makeControl<TTabControl>(this, "TabControl_Back", false);
    setAlign(TabControl_Back, TAlignLayout::Client);

    // ---- club-number sheet
    TI_Registrierung_Online_1 = seite(TabControl_Back, "TI_Registrierung_Online_1", Rect_Registrierung_Kundennummer,
                                      "Rect_Registrierung_Kundennummer", 640, 360);
    Text_Anlegen = makeHeading(Rect_Registrierung_Kundennummer, "Text_Anlegen",
                               QStringLiteral("Neuen Verein registrieren"), 16);
    Text_Anlegen->setGeometry(24, 20, 592, 36);
    absatz(Rect_Registrierung_Kundennummer, "Text_Kundennummer_Info",
           QStringLiteral("Bitte geben Sie die Mandantennummer ein, unter der Ihr Mandant bei der KVR Software "
                          "geführt wird. Das Programm prüft anschließend, ob der Mandant bereits auf dem Server "
                          "vorhanden ist."),
           24, 70, 592, 80);
    beschriftung(Rect_Registrierung_Kundennummer, QStringLiteral("Mandantennummer"), 24, 160, 300);
    Edit_Kundennummer = feld(Rect_Registrierung_Kundennummer, "Edit_Kundennummer", 24, 184, 300, true);
    // The same limit as in VereinsnummerAusText. Ten digits can still be too large, so the length
    // alone does not replace that check.
    Edit_Kundennummer->setMaxLength(10);
    CB_OK_Kundennummer = knopf(Rect_Registrierung_Kundennummer, "CB_OK_Kundennummer", QStringLiteral("OK"), 24, 290, 180);
    CB_Abbrechen_Kundennummer = knopf(Rect_Registrierung_Kundennummer, "CB_Abbrechen_Kundennummer",
                                      QStringLiteral("Abbrechen"), 224, 290, 180);

    // ---- club-and-period sheet
    TI_EInstellungen_Jahr = seite(TabControl_Back, "TI_EInstellungen_Jahr", Rect_Registrierung, "Rect_Registrierung",
                                  1000, 600);
    makeHeading(Rect_Registrierung, "Text_Titel", QStringLiteral("Mandant und Buchungsperiode"), 16)
        ->setGeometry(24, 20, 470, 36);
    beschriftung(Rect_Registrierung, QStringLiteral("Mandantennummer"), 24, 70, 300);
    EditVereinsnummer = feld(Rect_Registrierung, "EditVereinsnummer", 24, 92, 300, true);
    EditVereinsnummer->setMaxLength(10);
    beschriftung(Rect_Registrierung, QStringLiteral("Mandantenname"), 24, 132, 300);
    EditVereinsname = feld(Rect_Registrierung, "EditVereinsname", 24, 154, 470, false);
    beschriftung(Rect_Registrierung, QStringLiteral("Buchungsjahr"), 24, 194, 200);
    EditJahr = feld(Rect_Registrierung, "EditJahr", 24, 216, 120, true);
    EditJahr->setMaxLength(4);
    CornerButton1 = knopf(Rect_Registrierung, "CornerButton1", QStringLiteral("Abweichendes Wirtschaftsjahr festlegen"),
                          164, 212, 330);
    beschriftung(Rect_Registrierung, QStringLiteral("Kontenplan"), 24, 266, 200);
    ComboBoxKontenplan = makeControl<TComboBox>(Rect_Registrierung, "ComboBoxKontenplan");
    ComboBoxKontenplan->setGeometry(24, 288, 470, 30);
    CB_Info_kto_plan_vereine = knopf(Rect_Registrierung, "CB_Info_kto_plan_vereine",
                                     QStringLiteral("Wichtige Informationen zur Kontenplanauswahl"), 24, 328, 470);

    // Lies over the year field and its button while a fiscal year is set
    // (a little larger, so that no edge of them shows).
    Rec_Wirtschaftsjahr = makeControl<TRectangle>(Rect_Registrierung, "Rec_Wirtschaftsjahr");
    // The year caption, the field and the button span x 24 to 494 and y 194 to 250; this rectangle
    // spans 20 to 498 and 188 to 254. Moving one of them means adjusting the other.
    Rec_Wirtschaftsjahr->setGeometry(20, 188, 478, 66);
    beschriftung(Rec_Wirtschaftsjahr, QStringLiteral("Beginn des Buchungsjahres"), 4, 6, 220);
    DateEdit_Wj_Beginn = datumsfeld(Rec_Wirtschaftsjahr, "DateEdit_Wj_Beginn", 4, 28);
    beschriftung(Rec_Wirtschaftsjahr, QStringLiteral("Ende des Buchungsjahres"), 244, 6, 220);
    DateEdit_Wj_Ende = datumsfeld(Rec_Wirtschaftsjahr, "DateEdit_Wj_Ende", 244, 28);
    Rec_Wirtschaftsjahr->hide();

    // Lies over the chart list in new-year mode: the chart is taken over.
    Rec_ktoPlan = makeControl<TRectangle>(Rect_Registrierung, "Rec_ktoPlan");
    // Reaches from y 258 to 530 and so hides the chart caption, the list and its information
    // button, while the OK and cancel buttons at y 540 stay reachable.
    Rec_ktoPlan->setGeometry(20, 258, 478, 272);
    GroupBox1 = makeControl<TGroupBox>(Rec_ktoPlan, "GroupBox1",
                                       QStringLiteral("Kontenplan für neues Buchungsjahr auswählen"));
    GroupBox1->setGeometry(4, 4, 470, 222);
    RBKtoGleich = new TWrappingRadioButton(GroupBox1, Vorjahresplan);
    RBKtoGleich->setObjectName(QStringLiteral("RBKtoGleich"));
    RBKtoGleich->setGeometry(12, 26, 446, 44);
    RBKtoNeu = new TWrappingRadioButton(GroupBox1, QStringLiteral("Neuen Kontenplan verwenden (Achtung: Bei dieser Einstellung "
                                                          "erfolgt keine Übernahme der Werte aus dem Vorjahr)"));
    RBKtoNeu->setObjectName(QStringLiteral("RBKtoNeu"));
    RBKtoNeu->setGeometry(12, 74, 446, 66);
    RBKto49nach42 = new TWrappingRadioButton(GroupBox1, QStringLiteral("Umstellung von SKR49 auf SKR42 durchführen (siehe Button "
                                                               "\"Informationen zur Umstellung SKR49 auf SKR42\")"));
    RBKto49nach42->setObjectName(QStringLiteral("RBKto49nach42"));
    RBKto49nach42->setGeometry(12, 144, 446, 66);
    // Hidden by default; BildschirmbereitenNeuesJahr shows this choice and its information button
    // when the latest period meets the conditions there.
    RBKto49nach42->hide();
    CB_Info_SKR49_SKR42 = knopf(Rec_ktoPlan, "CB_Info_SKR49_SKR42",
                                QStringLiteral("      Informationen zur Umstellung SKR49 auf SKR42"), 4, 230, 470);
    CB_Info_SKR49_SKR42->hide();
    Rec_ktoPlan->hide();

    CB_OK_2 = knopf(Rect_Registrierung, "CB_OK_2", QStringLiteral("OK"), 24, 540, 220);
    CornerButton2 = knopf(Rect_Registrierung, "CornerButton2", QStringLiteral("Abbrechen"), 274, 540, 220);

    Rect_Hilfe_Online = makeControl<TRectangle>(Rect_Registrierung, "Rect_Hilfe_Online");
    Rect_Hilfe_Online->setFillColor(Farbe::Schneeweiss);
    Rect_Hilfe_Online->setGeometry(524, 20, 452, 560);
    Text_Ueberschrift = makeHeading(Rect_Hilfe_Online, "Text_Ueberschrift", QStringLiteral("Neuen Mandanten anlegen"), 14);
    Text_Ueberschrift->setGeometry(20, 16, 412, 30);
    // Stays empty here because its text depends on the mode; both preparation methods fill it.
    TextOnline = absatz(Rect_Hilfe_Online, "TextOnline", QString(), 20, 56, 412, 70);
    Text42 = absatz(Rect_Hilfe_Online, "Text42", Jahreshilfe, 20, 136, 412, 130);
    Text48 = absatz(Rect_Hilfe_Online, "Text48", Kontenplanhilfe, 20, 276, 412, 170);

    // ---- VAT sheet
    TI_UST = seite(TabControl_Back, "TI_UST", Rect_UST_Base, "Rect_UST_Base", 760, 420);
    Text22 = makeHeading(Rect_UST_Base, "Text22", QStringLiteral("Umsatzsteuer"), 16);
    Text22->setGeometry(24, 20, 712, 36);
    CheckBox_USt = new TWrappingCheckBox(Rect_UST_Base, QStringLiteral("Umsatzsteuermodul aktivieren (setzen Sie hier einen "
                                                                  "Haken, wenn Sie im anzulegenden Buchungsjahr "
                                                                  "umsatzsteuerpflichtig sind)"));
    CheckBox_USt->setObjectName(QStringLiteral("CheckBox_USt"));
    CheckBox_USt->setGeometry(24, 76, 712, 50);
    Text7 = absatz(Rect_UST_Base, "Text7",
                   QStringLiteral("Sofern Sie im neu anzulegenden Buchungsjahr umsatzsteuerpflichtig sind, sollten Sie "
                                  "den Haken links im Feld \"Umsatzsteuermodul aktivieren\" setzen. "),
                   24, 140, 712, 56);
    Text1 = absatz(Rect_UST_Base, "Text1",
                   QStringLiteral("Die Einstellung gilt für das ganze Buchungsjahr; Sie legen also jedes Jahr neu "
                                  "fest, ob Ihr Verein umsatzsteuerpflichtig ist. Ändern können Sie sie später unter "
                                  "\"Buchungsjahre verwalten\" (\"Umsatzsteuerfunktion in aktueller Periode "
                                  "aktivieren\" bzw. \"deaktivieren\"); das Programm wird danach geschlossen und muss "
                                  "neu gestartet werden."),
                   24, 206, 712, 90);
    Text1->setFontColor(Farbe::Dunkelrot);
    CB_UST_OK = knopf(Rect_UST_Base, "CB_UST_OK", QStringLiteral("OK"), 24, 350, 220);
    CornerButtonAbbrechen = knopf(Rect_UST_Base, "CornerButtonAbbrechen", QStringLiteral("Abbrechen"), 264, 350, 220);

    onlineSeitenBauen();

    onUserClick(CB_OK_Kundennummer, this, [this] { CB_OK_KundennummerClick(CB_OK_Kundennummer); });
    onUserClick(CB_Abbrechen_Kundennummer, this, [this] { CB_Abbrechen_KundennummerClick(CB_Abbrechen_Kundennummer); });
    onUserClick(CB_OK_2, this, [this] { CB_OK_2Click(CB_OK_2); });
    onUserClick(CB_UST_OK, this, [this] { CB_UST_OKClick(CB_UST_OK); });
    // Both cancel buttons share one handler. The loop variable is captured by value, since each
    // connection outlives its pass through the loop.
    for (TCornerButton* b : {CornerButton2, CornerButtonAbbrechen})
        onUserClick(b, this, [this, b] { CornerButtonAbbrechenClick(b); });
    onUserClick(CornerButton1, this, [this] { CB_WJ_festlegenClick(CornerButton1); });
    onUserClick(CB_Info_kto_plan_vereine, this, [this] { CB_Info_kto_plan_vereineClick(CB_Info_kto_plan_vereine); });
    onUserClick(CB_Info_SKR49_SKR42, this, [this] { CB_Info_SKR49_SKR42Click(CB_Info_SKR49_SKR42); });
    // The original platform runs the click handler before the button is
    // checked and the change handler after it; here the click arrives with
    // the button checked already, so the change rule runs after the
    // question has been answered.
    onUserClick(RBKtoNeu, this, [this] {
        // The question must come first. In the other order the overlay would still be visible when
        // the change rule runs, and the rule would undo the choice before the user could confirm
        // it.
        RBKtoNeuClick(RBKtoNeu);
        RBKtoGleichChange(RBKtoNeu);
    });
    DateEdit_Wj_Beginn->onExit = [this] { DateEdit_Wj_BeginnExit(DateEdit_Wj_Beginn); };
    DateEdit_Wj_Ende->onExit = [this] { DateEdit_WJ_EndeExit(DateEdit_Wj_Ende); };
    EditJahr->onExit = [this] { EditJahrExit(EditJahr); };
}

bool TFrame_Sys_Verein_anlegen::neuerVerein() const
{
    return RegistrierungsModus == ModusNeuerVereinMitServer || RegistrierungsModus == ModusNeuerVereinOhneServer;
}

// Tells which way was chosen when the sheet was prepared, not whether the server can be reached
// now.
bool TFrame_Sys_Verein_anlegen::mitServer() const
{
    return RegistrierungsModus == ModusNeuerVereinMitServer || RegistrierungsModus == ModusNeuesJahrMitServer;
}

// ---- preparing the club-and-period sheet -------------------------------------

void TFrame_Sys_Verein_anlegen::Bildschirmbereiten_Registrierung(const QString& modus)
{
    // Checked before anything is changed, so an unknown mode leaves the global and the sheet as
    // they were.
    if (modus != ModusNeuerVereinMitServer && modus != ModusNeuerVereinOhneServer && modus != ModusNeuesJahrMitServer
        && modus != ModusNeuesJahrOhneServer)
        throw AppError(QStringLiteral("Die Anlage des Mandanten wurde mit einer unbekannten Einstellung (\"%1\") "
                                      "aufgerufen. Bitte kontaktieren Sie die Hotline der KVR Software.")
                           .arg(modus));
    // Has to come before the assignment, since it remembers the old value. If a query below
    // throws, the mode falls back and still matches the sheet the user sees.
    PutBackOnError::keep(RegistrierungsModus);
    RegistrierungsModus = modus;
    Rec_Wirtschaftsjahr->hide();
    // Cleared before the branch, because the method called there adds the entry for index 0 and
    // the charts are appended after it.
    ComboBoxKontenplan->clear();
    if (neuerVerein())
        BildschirmbereitenNeuerVerein();
    else
        BildschirmbereitenNeuesJahr();

    // Charts are offered by their validity today, not in the booking year being entered. The date
    // goes in twice, for the start and the end of the validity.
    const QString heute = currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // This shared dataset has also served the new-year preparation, which copies its values and
    // closes it before returning here.
    Dataset& q = Form_DataCon->Qu_Help;
    // Edition "E" gets the rows whose verein_euer_beide is not 1, every other edition those where
    // it is 1. A row with NULL there fails both comparisons and is not offered in any edition.
    Form_DataCon->TabOeffnen(q,
                             Edition == QLatin1String("E")
                                 ? QStringLiteral("select * from vereinsart where verein_euer_beide <> 1 and "
                                                  "gueltig_von <= ? and gueltig_bis >= ? order by id")
                                 : QStringLiteral("select * from vereinsart where verein_euer_beide = 1 and "
                                                  "gueltig_von <= ? and gueltig_bis >= ? order by id"),
                             {heute, heute});
    // Only the description goes into the list, without the row's id. Code that needs the chart
    // later has to find it again by text or position.
    for (; !q.eof(); q.next())
        ComboBoxKontenplan->addItem(q.fieldByName(QStringLiteral("bezeichnung")).toString());
    q.close();
    // The descriptions are long: the open list shows them whole.
    ComboBoxKontenplan->view()->setMinimumWidth(ComboBoxKontenplan->view()->sizeHintForColumn(0) + 24);

    // The frame is reused, so a choice left from an earlier visit is put back to taking over the
    // previous year's chart.
    RBKtoGleich->setChecked(true);
    RBKtoNeu->setChecked(false);
    CB_Info_kto_plan_vereine->setVisible(Edition == QLatin1String("V"));
    // Preselects the first real chart, behind the entry at index 0. If the query returned no
    // chart, the count is 1 and index 0 remains selected.
    ComboBoxKontenplan->setCurrentIndex(ComboBoxKontenplan->count() > 1 ? 1 : 0);
}

void TFrame_Sys_Verein_anlegen::BildschirmbereitenNeuerVerein()
{
    Text_Ueberschrift->setText(QStringLiteral("Neuen Mandanten anlegen"));
    TextOnline->setTextCR(QStringLiteral("Mit dieser Funktion können Sie einen neuen Mandanten im Programm anlegen."));
    Text42->setTextCR(verein_anlegen_detail::Jahreshilfe);
    Text48->setTextCR(verein_anlegen_detail::Kontenplanhilfe);
    EditVereinsname->clear();
    EditVereinsname->setReadOnly(false);
    if (RegistrierungsModus == ModusNeuerVereinMitServer) {
        // With the server the number is already in the field, put there by CB_OK_KundennummerClick
        // after the server check. It is only locked here; clearing it as in the other branch would
        // lose the checked number.
        EditVereinsnummer->setReadOnly(true);
    } else {
        EditVereinsnummer->clear();
        EditVereinsnummer->setReadOnly(false);
    }
    // Only a preset for the VAT sheet; the setting counts when CB_UST_OKClick reads the box.
    CheckBox_USt->setChecked(true);
    ComboBoxKontenplan->addItem(verein_anlegen_detail::Platzhalter);
    EditJahr->setText(QString::number(VorgeschlagenesBuchungsjahr()));
    // The list must be reachable for a new club. The hidden overlay also makes CB_OK_2Click treat
    // the entry as one without values from a previous year.
    Rec_ktoPlan->hide();
}

// Fills the sheet from the latest period of the open club and proposes the year after it. Number
// and name are locked, since a new period must belong to the same club. The period is entered as a
// plain year, as two dates for a fiscal year, or left empty when the reference data do not reach
// that far.
void TFrame_Sys_Verein_anlegen::BildschirmbereitenNeuesJahr()
{
    Text42->setTextCR(verein_anlegen_detail::Jahreshilfe);
    Text48->setTextCR(verein_anlegen_detail::Kontenplanhilfe);
    // Also without the server: the sheet of a new year must not keep the
    // heading of a new club from an earlier preparation.
    Text_Ueberschrift->setText(QStringLiteral("Neues Jahr anlegen"));
    TextOnline->setTextCR(QStringLiteral(
        "Mit dieser Funktion können Sie eine neue Buchungsperiode für einen bestehenden Mandanten anlegen."));
    ComboBoxKontenplan->addItem(verein_anlegen_detail::Vorjahresplan);

    // AktVereinsstammID stands for one period, while the club number is shared by all of the
    // club's periods. The descending order puts the latest one first, so an older open period does
    // not lead to a year that exists already.
    const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode desc"),
                             {nummer});
    EditVereinsnummer->setText(q.fieldByName(QStringLiteral("vereinsnummer")).toString());
    EditVereinsname->setText(q.fieldByName(QStringLiteral("vereinsname")).toString());
    EditVereinsnummer->setReadOnly(true);
    EditVereinsname->setReadOnly(true);
    // Carries the VAT setting of the latest period over as a preset; the user can still change it
    // on the VAT sheet.
    CheckBox_USt->setChecked(q.fieldByName(QStringLiteral("ust_an_aus")).toInt64() == 1);
    const QString beginn = q.fieldByName(QStringLiteral("begin_wj")).toString();
    const QString ende = q.fieldByName(QStringLiteral("ende_wj")).toString();
    const qint64 vereinsart = q.fieldByName(QStringLiteral("vereinsart_id")).toInt64();
    // The values are held in locals by now, and Bildschirmbereiten_Registrierung opens the same
    // dataset again for the charts.
    q.close();

    // The year after the latest one is proposed only when the reference data
    // reach it: the checks refuse any later begin. The field then stays
    // empty for an earlier year, and the entry says why.
    const std::optional<QDate> letztesEnde = parseIsoDate(ende);
    const QDate referenzEnde = ReferenzdatenEnde();
    // A valid date here means that no year can be proposed. If the latest period and the reference
    // data both end on 2024-12-31, the next begin 2025-01-01 lies beyond them and is kept; with
    // reference data up to 2025-12-31 the field stays invalid. An unreadable end or a missing
    // reference date also leaves it invalid, and the proposal goes ahead.
    m_folgejahrBeginn = letztesEnde && referenzEnde.isValid() && letztesEnde->addDays(1) > referenzEnde
        ? letztesEnde->addDays(1)
        : QDate();
    if (m_folgejahrBeginn.isValid()) {
        Rec_Wirtschaftsjahr->hide();
        EditJahr->clear();
    } else if (beginn.mid(4, 6) != QLatin1String("-01-01") || ende.mid(4, 6) != QLatin1String("-12-31")) {
        // Reached for a fiscal year that differs from the calendar year: mid(4, 6) cuts "-07-01"
        // out of "2023-07-01", which is not "-01-01". The handlers are called directly, as if the
        // user had pressed the button and then left the begin field.
        CB_WJ_festlegenClick(nullptr);
        DateEdit_Wj_BeginnExit(nullptr);
    } else {
        Rec_Wirtschaftsjahr->hide();
        // For a calendar year the first four characters are enough: "2023-01-01" gives 2023, and
        // 2024 is proposed.
        EditJahr->setText(QString::number(beginn.left(4).toInt() + 1));
    }

    if (RegistrierungsModus == ModusNeuesJahrMitServer) {
        // Put back to the plain state first, because the frame may still show the additional
        // choice from an earlier club.
        RBKto49nach42->hide();
        CB_Info_SKR49_SKR42->hide();
        RBKtoGleich->setText(verein_anlegen_detail::Vorjahresplan);
        // All three conditions must hold. The year is taken from the end of the latest period, so
        // one ending "2020-12-31" does not get the offer and one ending "2021-12-31" does. The
        // label of the first choice changes along with it, to set the two ways apart.
        if (vereinsart == 30 && ende.left(4).toInt() > 2020 && SKR42Angeboten) {
            RBKto49nach42->show();
            CB_Info_SKR49_SKR42->show();
            RBKtoGleich->setText(QStringLiteral("SKR49 beibehalten und Schlussbestände aus Vorjahr übernehmen"));
        }
    }
    Rec_ktoPlan->show();
    // The overlay shares its parent with the controls it covers, so it must be on top of the
    // stacking order to hide them and take their clicks.
    Rec_ktoPlan->raise();
}

// ---- entries -------------------------------------------------------------------------------------------------

void TFrame_Sys_Verein_anlegen::Neues_Jahr_anlegen()
{
    const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    // Why no year is proposed, once the sheet is shown.
    const auto ohneVorschlagErklaeren = [this] {
        // The field is read when the lambda is called, not when it is made; the preparation in
        // between is what sets it.
        if (m_folgejahrBeginn.isValid())
            showMessage(ReferenzdatenEndeMeldung(m_folgejahrBeginn));
    };
    if (ServerVerbindungPruefen()) {
        AktVereinsnummer = QString::number(nummer);
        EditVereinsnummer->setText(AktVereinsnummer);
        EditVereinsname->setText(Form_DataCon->GetVereinsName(AktVereinsstammID));
        Beschaeftigt beschaeftigt;
        Bildschirmbereiten_Registrierung(ModusNeuesJahrMitServer);
        RechteckSignalSenden(Rect_Registrierung, 1.0);
        // Ended by hand, since the object would otherwise live until the return and the message
        // would wait for its answer while the program still counts as busy.
        beschaeftigt.beenden();
        ohneVorschlagErklaeren();
        return;
    }
    // Without a connection only a club marked "offline" can get a new year. For any other value
    // the user is told about the missing connection and no sheet is prepared.
    const QString art = Form_DataCon->FDConnection
                            .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {nummer})
                            .toString();
    if (art == QLatin1String("offline")) {
        Bildschirmbereiten_Registrierung(ModusNeuesJahrOhneServer);
        RechteckSignalSenden(Rect_Registrierung, 1.0);
        ohneVorschlagErklaeren();
    } else {
        showMessage(QStringLiteral("Es besteht keine Verbindung zum KVR Server. Bitte prüfen Sie Ihre "
                                   "Internetverbindung und stellen Sie sicher, dass der Programmzugriff nicht durch "
                                   "eine Firewall blockiert wird."));
    }
}

// The server's status decides the next sheet: a club that is offline or has no data goes on to the
// period entry, one that has data goes to the online key, and "Fehler" leads back to the start.
// Any other status leaves the number sheet open.
void TFrame_Sys_Verein_anlegen::CB_OK_KundennummerClick(QObject*)
{
    using namespace verein_anlegen_detail;
    // This sheet has no field for a name, so a fixed text is passed in its place and the check is
    // about the number.
    if (!VereinsnummerUndNamePruefen(Edit_Kundennummer->text(), QStringLiteral("NameZumNummerTesten"),
                                     Edit_Kundennummer))
        return;
    // Dereferencing relies on the check above having refused whatever gives no value. Going
    // through the number also drops leading zeros, so "0042" is used as "42" from here on.
    AktVereinsnummer = QString::number(*VereinsnummerAusText(Edit_Kundennummer->text()));
    if (!VereinAufDemServerBekannt())
        return;
    const QString status = VereinsstatusLesen();
    ReferenzdatenAktualisieren();
    if (status == StatusOffline || status == StatusOhneDaten) {
        EditVereinsnummer->setText(AktVereinsnummer);
        const Beschaeftigt beschaeftigt;
        Bildschirmbereiten_Registrierung(ModusNeuerVereinMitServer);
        AktNutzer = QStringLiteral("System - Neuanlege");
        RechteckSignalSenden(Rect_Registrierung, 1.0);
    } else if (status == StatusMitDaten) {
        Edit_RegKey_Vereinsnummer->setText(AktVereinsnummer);
        RechteckSignalSenden(Rect_Registrierung_Online_key, 1.0);
    } else if (status == QLatin1String("Fehler")) {
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten. \r\rBitte prüfen Sie Ihre Eingabe.\r\rFür weitere "
                                   "Informationen steht Ihnen unsere Hotline zur Verfügung (Code 87459)."));
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    }
}

void TFrame_Sys_Verein_anlegen::CB_Abbrechen_KundennummerClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

// Runs the checks from the cheap local ones to the one that asks the server, and opens the VAT
// sheet when all have passed. A failed check returns with the period sheet still open. The
// creation itself begins in CB_UST_OKClick.
void TFrame_Sys_Verein_anlegen::CB_OK_2Click(QObject*)
{
    // A second click while the checks ask their questions does nothing.
    if (m_okLaeuft)
        return;
    m_okLaeuft = true;
    // The destructor clears the flag on each way out, including the early returns and exceptions.
    // Cleared by hand, a forgotten path would leave the OK button without effect.
    struct Freigabe {
        bool& flag;
        ~Freigabe() { flag = false; }
    } freigabe{m_okLaeuft};

    if (neuerVerein()) {
        if (!VereinsnummerUndNamePruefen(EditVereinsnummer->text(), EditVereinsname->text(), EditVereinsnummer,
                                         EditVereinsname))
            return;
        // Written back into the field, because the user administration takes the name from there
        // and not from a variable.
        EditVereinsname->setText(EditVereinsname->text().trimmed());
    }
    // isHidden() asks whether the overlay itself was hidden. isVisible() would also be false when
    // only a parent is not shown, and the take-over would then be lost.
    const bool uebernahme = !Rec_ktoPlan->isHidden() && (RBKtoGleich->isChecked() || RBKto49nach42->isChecked());
    if (!EingabenPruefen(uebernahme))
        return;
    // The overlap is checked on the server only in the server modes. Both dates come from the date
    // fields, whichever way the period was entered.
    if (mitServer()
        && !Form_Sys_Update_Anmeld->PruefObPeriodenueberschreitugOnline(
            EditVereinsnummer->text(), DateEdit_Wj_Beginn->date().toString(QStringLiteral("yyyy-MM-dd")),
            DateEdit_Wj_Ende->date().toString(QStringLiteral("yyyy-MM-dd"))))
        return;
    // Clears a value left from before; the real setting follows when the VAT sheet is confirmed.
    UStAktiv = false;
    RechteckSignalSenden(Rect_UST_Base, 1.0);
}

void TFrame_Sys_Verein_anlegen::CB_UST_OKClick(QObject*)
{
    // The creation can show messages and wait for the server. Without this guard a second click in
    // that time could start a second creation.
    if (m_ustOkLaeuft)
        return;
    m_ustOkLaeuft = true;
    struct Freigabe {
        bool& flag;
        ~Freigabe() { flag = false; }
    } freigabe{m_ustOkLaeuft};
    UStAktiv = CheckBox_USt->isChecked();
    // With false, a new club is first sent to the user administration; it takes a call with true
    // to get past that step and create the club. For a new year the argument makes no difference.
    Verein_Periode_anlegen(false);
}

void TFrame_Sys_Verein_anlegen::CornerButtonAbbrechenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    // A new year is started from the year management of the open period:
    // cancelling goes back there, still logged in.
    if (RegistrierungsModus == ModusNeuesJahrMitServer || RegistrierungsModus == ModusNeuesJahrOhneServer)
        Frame_Menu->SB_BuchungsjahreClick(nullptr);
    else
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

// Yes uncovers the chart list, and the hidden overlay is at the same time what tells CB_OK_2Click
// that nothing is taken over. No is the default button, so a hasty Enter keeps the previous chart.
void TFrame_Sys_Verein_anlegen::RBKtoNeuClick(QObject*)
{
    const auto antwort = messages().ask(
        QStringLiteral("Achtung: Wenn Sie den Kontenplan im neu anzulegenden Jahr wechseln, können die "
                       "Schlussbestände nicht automatisch aus dem Vorjahr übernommen werden.\r\rAußerdem gehen Ihre "
                       "selbst angelegten Konten und deren Einstellungen verloren.\r\rMöchten Sie dennoch im neuen "
                       "Buchungsjahr einen vom Vorjahr abweichenden neuen Kontenplan verwenden?"),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (antwort == QMessageBox::Yes)
        Rec_ktoPlan->hide();
}

// An overlay still visible while RBKtoNeu is checked means that the question was not answered with
// Yes. The choice then returns to the previous year's chart, so that the buttons and the overlay
// agree.
void TFrame_Sys_Verein_anlegen::RBKtoGleichChange(QObject*)
{
    if (!Rec_ktoPlan->isHidden() && RBKtoNeu->isChecked())
        RBKtoGleich->setChecked(true);
}

void TFrame_Sys_Verein_anlegen::EditJahrExit(QObject*) {}

void TFrame_Sys_Verein_anlegen::CB_Info_kto_plan_vereineClick(QObject*)
{
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Kontenplaene, 1.0);
}

void TFrame_Sys_Verein_anlegen::CB_Info_SKR49_SKR42Click(QObject*)
{
    openHelpDocument(QStringLiteral("Umstellung_SKR49_SKR42.pdf"));
}

// ---- the creation ------------------------------------------------------------------------------------------

void TFrame_Sys_Verein_anlegen::Verein_Periode_anlegen(bool BoNutzerverwaltungIgnorieren)
{
    using namespace verein_anlegen_detail;
    // Without the server this value stays, and the creation takes the local path below.
    QString status = StatusOffline;
    if (mitServer()) {
        AktVereinsnummer = EditVereinsnummer->text();
        // Read again although the number sheet has asked already, because the club's state on the
        // server may have changed while the user filled in the sheets. An empty answer ends the
        // creation here.
        status = RegistrierungsModus == ModusNeuesJahrMitServer ? neuesJahrStatusLesen() : VereinsstatusLesen();
        if (status.isEmpty())
            return;
    }
    // The number sheet lets only clubs without data get this far, so this stops a club that has
    // received data in the meantime.
    if (RegistrierungsModus == ModusNeuerVereinMitServer && status == StatusMitDaten)
        return;
    // The first run for a new club ends in this block, since its users are entered before its
    // tables are written. Year modes pass it by.
    if (neuerVerein() && !BoNutzerverwaltungIgnorieren) {
        // A refused start of the user administration leaves it set as before.
        PutBackOnError::keep(NutzerModus);
        PutBackOnError::keep(NutzerVereinsnummer);
        PutBackOnError::keep(NutzerVereinsname);
        NutzerModus = QStringLiteral("Verein_registrieren");
        NutzerVereinsnummer = EditVereinsnummer->text();
        NutzerVereinsname = EditVereinsname->text();
        NutzerverwaltungStarten(status);
        return;
    }
    if (status == StatusOffline) {
        // Declared outside the block because the result is needed after the transaction has ended.
        // When it stays false, the block is left without a commit.
        bool geschrieben = false;
        {
            // The new club or year counts only together with the screen that
            // shows it: another program taking the data file in between
            // would leave it made behind a refused click, and a second click
            // would make it again.
            Transaction t(Form_DataCon->FDConnection);
            geschrieben = TabelleSchreiben(false);
            if (geschrieben) {
                if (neuerVerein()) {
                    // Registered, not logged in: the club opens with a login of one of its users.
                    Form_Master->closePeriod();
                    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
                } else {
                    Form_DataCon->CallSubroutine(1901);
                }
                t.commit();
            }
        }
        // Comes after the block on purpose: the cleanup deletes rows through the same connection,
        // and inside the uncommitted transaction that deletion would be undone as well. Its
        // messages also wait for the user, which should not hold a transaction open.
        if (!geschrieben)
            lokaleAnlageGescheitert();
        return;
    }
    if (RegistrierungsModus == ModusNeuerVereinMitServer && status == StatusOhneDaten) {
        // A failure is not reported in this branch; control falls through to the general message
        // at the end.
        if (onlineVereinAnlegen()) {
            showMessage(QStringLiteral("Der Verein wurde erfolgreich auf dem Server registriert. \r\rBitte legen Sie "
                                       "nun im folgenden Fenster die Nutzer fest, die auf die Daten zugreifen "
                                       "sollen.\r\rAm besten beginnen Sie damit, sich selbst als Nutzer anzulegen."));
            Frame_Sys_Nutzer->Bildschirmbereiten_Rect_Nutzerbearbeiten_online(EditVereinsnummer->text(), 2);
            return;
        }
    } else if (RegistrierungsModus == ModusNeuesJahrMitServer && status == StatusMitDaten) {
        // Three outcomes finish here: created, go on to the menu, and failed with the cause
        // already shown. Any other value falls through to the general message.
        const Jahresanlage jahr = onlineJahrAnlegen();
        if (jahr == Jahresanlage::Angelegt)
            return;
        if (jahr == Jahresanlage::Weiter) {
            ZumMenueNachGesagtemHalt();
            return;
        }
        // Its cause is said already: no guess about a firewall after it.
        if (jahr == Jahresanlage::Gemeldet) {
            Form_DataCon->CallSubroutine(100);
            return;
        }
    }
    // Reached by an online creation that failed without a message of its own, and by combinations
    // with no branch above, such as a new year with server whose status is StatusOhneDaten.
    showMessage(QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte beenden Sie das Programm und "
                               "versuchen Sie es erneut. \r\rFalls das Problem weiterhin auftritt, sollten Sie prüfen, "
                               "ob das Programm eventuell durch eine Firewall am Internetzugriff gehindert "
                               "wird.\r\rFür weitere Hilfestellungen kontaktieren Sie bitte unsere Hotline (Code 930)."));
    Form_DataCon->CallSubroutine(100);
}

// Nothing of the new period was written. The users of a new club, stored
// before its tables, go too; the program goes on where the creation began.
void TFrame_Sys_Verein_anlegen::lokaleAnlageGescheitert()
{
    // Works on a copy, so that an error while removing the users can be appended and the first
    // cause stays in front.
    QString grund = m_schreibfehler;
    if (neuerVerein()) {
        try {
            // A number that cannot be read skips the deletion instead of raising a second error on
            // top of the first.
            const std::optional<qint64> nummer = VereinsnummerAusText(EditVereinsnummer->text());
            if (nummer)
                Form_DataCon->FDConnection.exec(QStringLiteral("delete from nutzer where vereinsnummer = ?"), {*nummer});
        } catch (const AppError& e) {
            grund += QStringLiteral("\r\r") + e.text();
        }
        showMessage(QStringLiteral("Der Mandant konnte nicht angelegt werden. Es wurde nichts gespeichert.\r\r") + grund);
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        return;
    }
    showMessage(QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden. Es wurde nichts gespeichert.\r\r")
                + grund);
    // The screens were set up for the new period while it was written.
    if (AktVereinsstammID != 0)
        Form_DataCon->VariablenSetzen(AktVereinsstammID, true);
    // The same subroutine as after a year was written, so both outcomes leave the creation by the
    // same way.
    Form_DataCon->CallSubroutine(1901);
}

// Removes local users stored under the number and then continues by status: an offline club gets
// the user sheet with an empty list, one without data on the server goes to the administrator's
// access data. Another status ends after the deletion.
void TFrame_Sys_Verein_anlegen::NutzerverwaltungStarten(const QString& status)
{
    // Throwing here comes before any deletion, and the caller's kept values for the three Nutzer
    // globals are then put back.
    const std::optional<qint64> nummer = VereinsnummerAusText(EditVereinsnummer->text());
    if (!nummer)
        throw AppError(QStringLiteral("Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren Sie Ihre "
                                      "Eingabe."));
    {
        // The users of a registration given up before go together with the
        // empty list that shows it.
        Transaction t(Form_DataCon->FDConnection);
        // Removes all local users with this number, so the method fits only a club that is still
        // being registered.
        Form_DataCon->FDConnection.exec(QStringLiteral("delete from nutzer where vereinsnummer = ?"), {*nummer});
        if (status == verein_anlegen_detail::StatusOffline)
            Frame_Sys_Nutzer->Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        t.commit();
    }
    // Shown only after the commit, so that an error while deleting or preparing the list leaves
    // the previous sheet in front.
    if (status == verein_anlegen_detail::StatusOffline)
        RechteckSignalSenden(Frame_Sys_Nutzer->Rect_Nutzerbearbeiten_offline, 1.0);
    else if (status == verein_anlegen_detail::StatusOhneDaten)
        AdminZugangsdatenDrucken();
}
