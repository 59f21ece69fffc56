#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "online/MyRestServer.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/text/Formats.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Sys_Nutzer.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

FrameZeiger<TFrame_Sys_Vereine_Verwalten> Frame_Sys_Vereine_Verwalten;
bool BoProgrammstart = false;
qint64 LoeschVereinsnummer = 0;

namespace vereine_verwalten_detail {

TCornerButton* knopf(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h = 38)
{
    auto* b = makeControl<TCornerButton>(parent, name, text);
    b->setGeometry(x, y, w, h);
    return b;
}

TText* absatz(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* t = makeControl<TText>(parent, name, text);
    t->setGeometry(x, y, w, h);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return t;
}

TRectangle* panel(QWidget* parent, const char* name, const QString& titel, int w, int h)
{
    TRectangle* p = makePanel(parent, name, w, h);
    makeHeading(p, "Text_Titel", titel, 16)->setGeometry(24, 20, w - 48, 36);
    return p;
}

TEdit* ziffernfeld(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* e = makeControl<TEdit>(parent, name);
    e->setGeometry(x, y, w, 30);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Why the session reads only: a period that could not be taken for writing
// when it was opened, or a change or a new period stopped once the save had
// given the write lock back.
const char* const kNichtUebernommen = "Die Buchungsperiode konnte beim Öffnen nicht zum Schreiben übernommen werden.";
const char* const kFreigegeben = "Die Schreibrechte wurden freigegeben, weil der Wechsel oder die Anlage einer "
                                 "Buchungsperiode nicht abgeschlossen werden konnte.";

QString de(const QString& iso)
{
    const auto d = parseIsoDate(iso);
    return d ? d->toString(QStringLiteral("dd.MM.yyyy")) : iso;
}

} // namespace vereine_verwalten_detail

TFrame_Sys_Vereine_Verwalten::TFrame_Sys_Vereine_Verwalten(QWidget* parent) : TFrame(parent)
{
    using namespace vereine_verwalten_detail;
    setObjectName(QStringLiteral("Frame_Sys_Vereine_Verwalten"));
    TabControl_Back = makeControl<TTabControl>(this, "TabControl_Back", false);
    TTabItem* seite = TabControl_Back->addTab(QStringLiteral("TI_Back"));
    setAlign(TabControl_Back, TAlignLayout::Client);

    // ---- "Buchungsjahre verwalten"
    Rect_Jahre_verwalten = panel(seite, "Rect_Jahre_verwalten", QStringLiteral("Buchungsjahre verwalten"), 720, 560);
    Text8 = absatz(Rect_Jahre_verwalten, "Text8",
                   QStringLiteral("Hier legen Sie neue Buchungsjahre an, wechseln zwischen den Buchungsjahren des "
                                  "Mandanten und übernehmen die Schlussbestände des Vorjahres erneut. Das Löschen eines "
                                  "Buchungsjahres oder Mandanten und das Umschalten der Umsatzsteuerfunktion beenden "
                                  "das Programm."),
                   24, 64, 672, 64);
    const struct {
        TCornerButton** knopf;
        const char* name;
        const char* text;
    } knoepfe[] = {
        {&CB_Neues_Jahr, "CB_Neues_Jahr", "Neues Buchungsjahr anlegen"},
        {&CB_wechseln, "CB_wechseln", "Buchungsjahr wechseln"},
        {&CB_aktualisieren, "CB_aktualisieren", "Datenübernahme aus Vorjahr nachträglich nochmals aktualisieren"},
        {&CB_loeschen, "CB_loeschen", "Aktuell aufgerufenes Buchungsjahr löschen"},
        {&CB_Verein_loeschen, "CB_Verein_loeschen",
         "Mandanten komplett aus dem lokalen Programm löschen (inklusive aller Buchungsjahre)"},
        {&CB_USt_Einstell, "CB_USt_Einstell", "Umsatzsteuerfunktion in aktueller Periode aktivieren"},
    };
    int y = 140;
    for (const auto& k : knoepfe) {
        *k.knopf = knopf(Rect_Jahre_verwalten, k.name, QString::fromUtf8(k.text), 24, y, 672);
        y += 50;
    }
    CB_Abbrechen_Jahreverwalten =
        knopf(Rect_Jahre_verwalten, "CB_Abbrechen_Jahreverwalten", QStringLiteral("Abbrechen"), 516, 494, 180);

    // ---- year chooser
    Rect_Jahre_wechseln = panel(seite, "Rect_Jahre_wechseln", QStringLiteral("Buchungsjahr auswählen"), 640, 460);
    StringGridPerioden = makeControl<TStringGrid>(Rect_Jahre_wechseln, "StringGridPerioden", 3);
    StringGridPerioden->setGeometry(24, 70, 592, 290);
    StringGridPerioden->setHorizontalHeaderLabels({QStringLiteral("Beginn des Buchungsjahres"),
                                                   QStringLiteral("Ende des Buchungsjahres"), QStringLiteral("id")});
    StringGridPerioden->setColumnWidth(0, 280);
    StringGridPerioden->setColumnWidth(1, 280);
    StringGridPerioden->setColumnHidden(2, true);
    CB_BuchungsjahrWechseln_OK = knopf(Rect_Jahre_wechseln, "CB_BuchungsjahrWechseln_OK",
                                       QStringLiteral("OK (Buchungsjahr aufrufen)"), 24, 390, 280);
    CB_BuchungsjahrWechseln_Abbrechen = knopf(Rect_Jahre_wechseln, "CB_BuchungsjahrWechseln_Abbrechen",
                                              QStringLiteral("Abbrechen"), 436, 390, 180);

    // ---- deleting the current year
    Rect_Buchungsjahr_loeschen = panel(seite, "Rect_Buchungsjahr_loeschen", QStringLiteral("Buchungsjahr löschen"), 700, 440);
    Text_loeschen_Jahr_Beschreibung = absatz(Rect_Buchungsjahr_loeschen, "Text_loeschen_Jahr_Beschreibung", QString(),
                                             24, 70, 652, 50);
    Text_loeschen_Jahr_Vereinsname = absatz(Rect_Buchungsjahr_loeschen, "Text_loeschen_Jahr_Vereinsname", QString(),
                                            24, 126, 652, 26);
    Text_loeschen_Jahr_Vereinsnummer = absatz(Rect_Buchungsjahr_loeschen, "Text_loeschen_Jahr_Vereinsnummer",
                                              QString(), 24, 154, 652, 26);
    absatz(Rect_Buchungsjahr_loeschen, "Text_loeschen_Jahr_Hinweis",
           QStringLiteral("Achtung: Alle Daten dieses Buchungsjahres werden unwiderruflich gelöscht. Geben Sie zur "
                          "Bestätigung das Jahr ein, in dem das Buchungsjahr beginnt."),
           24, 196, 652, 50);
    Edit_Buchjahr = ziffernfeld(Rect_Buchungsjahr_loeschen, "Edit_Buchjahr", 24, 256, 160);
    Edit_Buchjahr->setMaxLength(4);
    CB_OK_Buchungsjahr_loeschen = knopf(Rect_Buchungsjahr_loeschen, "CB_OK_Buchungsjahr_loeschen",
                                        QStringLiteral("Buchungsjahr löschen"), 24, 370, 260);
    CB_Abbrechen_Buchungsjahr_loeschen = knopf(Rect_Buchungsjahr_loeschen, "CB_Abbrechen_Buchungsjahr_loeschen",
                                               QStringLiteral("Abbrechen"), 496, 370, 180);

    // ---- choosing the club to delete
    Rect_Verein_loesch_ausw = panel(seite, "Rect_Verein_loesch_ausw", QStringLiteral("Mandanten löschen"), 640, 460);
    StringGrid_Vereine = makeControl<TStringGrid>(Rect_Verein_loesch_ausw, "StringGrid_Vereine", 7);
    StringGrid_Vereine->setGeometry(24, 70, 592, 290);
    CB_ausgew_Verein_loeschen = knopf(Rect_Verein_loesch_ausw, "CB_ausgew_Verein_loeschen",
                                      QStringLiteral("OK (Mandanten löschen)"), 24, 390, 260);
    CB_ausgew_Verein_loeschen_abbrechen = knopf(Rect_Verein_loesch_ausw, "CB_ausgew_Verein_loeschen_abbrechen",
                                                QStringLiteral("Abbrechen"), 436, 390, 180);

    // ---- deleting the club
    Rect_Verein_loeschen = panel(seite, "Rect_Verein_loeschen", QStringLiteral("Mandanten aus dem Programm entfernen"), 700, 520);
    Text_loeschen_2_AchtungVereinsname = absatz(Rect_Verein_loeschen, "Text_loeschen_2_AchtungVereinsname", QString(),
                                                24, 70, 652, 26);
    Text_loeschen_2_AchtungVereinsnummer = absatz(Rect_Verein_loeschen, "Text_loeschen_2_AchtungVereinsnummer",
                                                  QString(), 24, 98, 652, 26);
    absatz(Rect_Verein_loeschen, "Text_loeschen_2_Hinweis",
           QStringLiteral("Achtung: Der Mandant wird mit allen Buchungsjahren, Spendern und Nutzern unwiderruflich aus "
                          "dem lokalen Programm gelöscht. Geben Sie zur Bestätigung die Mandantennummer ein."),
           24, 136, 652, 50);
    Edit_loeschen_2_Vereinbestaetigung = ziffernfeld(Rect_Verein_loeschen, "Edit_loeschen_2_Vereinbestaetigung", 24,
                                                     194, 240);
    Edit_loeschen_2_Vereinbestaetigung->setMaxLength(10);
    Layout_loeschen_Anmeldung = makeControl<TLayout>(Rect_Verein_loeschen, "Layout_loeschen_Anmeldung");
    Layout_loeschen_Anmeldung->setGeometry(24, 236, 652, 150);
    absatz(Layout_loeschen_Anmeldung, "Text_loeschen_Anmeldung",
           QStringLiteral("Der ausgewählte Mandant ist nicht der aufgerufene. Bitte melden Sie sich mit einem Nutzer "
                          "dieses Mandanten an, der Schreibrechte hat."),
           0, 0, 652, 44);
    absatz(Layout_loeschen_Anmeldung, "Text_loeschen_Nutzername", QStringLiteral("Nutzername"), 0, 50, 300, 22);
    Edit_loeschen_Nutzername = makeControl<TEdit>(Layout_loeschen_Anmeldung, "Edit_loeschen_Nutzername");
    Edit_loeschen_Nutzername->setGeometry(0, 74, 300, 30);
    absatz(Layout_loeschen_Anmeldung, "Text_loeschen_Passwort", QStringLiteral("Anwendungspasswort"), 320, 50, 300, 22);
    Edit_loeschen_Passwort = makeControl<TEdit>(Layout_loeschen_Anmeldung, "Edit_loeschen_Passwort");
    Edit_loeschen_Passwort->setEchoMode(QLineEdit::Password);
    Edit_loeschen_Passwort->setGeometry(320, 74, 300, 30);
    Layout_loeschen_Anmeldung->hide();
    CB_Verein_komplett_loeschen = knopf(Rect_Verein_loeschen, "CB_Verein_komplett_loeschen",
                                        QStringLiteral("Mandanten inklusive aller Buchungsjahre löschen"), 24, 450, 400);
    CB_Abbrechen_Verein_loeschen = knopf(Rect_Verein_loeschen, "CB_Abbrechen_Verein_loeschen",
                                         QStringLiteral("Abbrechen"), 496, 450, 180);

    const struct {
        TCornerButton* knopf;
        void (TFrame_Sys_Vereine_Verwalten::*handler)(QObject*);
    } verbindungen[] = {
        {CB_Neues_Jahr, &TFrame_Sys_Vereine_Verwalten::CB_Neues_JahrClick},
        {CB_wechseln, &TFrame_Sys_Vereine_Verwalten::CB_wechselnClick},
        {CB_aktualisieren, &TFrame_Sys_Vereine_Verwalten::CB_aktualisierenClick},
        {CB_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_loeschenClick},
        {CB_Verein_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_Verein_loeschenClick},
        {CB_USt_Einstell, &TFrame_Sys_Vereine_Verwalten::CB_USt_EinstellClick},
        {CB_Abbrechen_Jahreverwalten, &TFrame_Sys_Vereine_Verwalten::CB_Abbrechen_JahreverwaltenClick},
        {CB_BuchungsjahrWechseln_OK, &TFrame_Sys_Vereine_Verwalten::CB_BuchungsjahrWechseln_OKClick},
        {CB_BuchungsjahrWechseln_Abbrechen, &TFrame_Sys_Vereine_Verwalten::CB_BuchungsjahrWechseln_AbbrechenClick},
        {CB_OK_Buchungsjahr_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_OK_Buchungsjahr_loeschenClick},
        {CB_Abbrechen_Buchungsjahr_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_Abbrechen_Buchungsjahr_loeschenClick},
        {CB_ausgew_Verein_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_ausgew_Verein_loeschenClick},
        {CB_ausgew_Verein_loeschen_abbrechen, &TFrame_Sys_Vereine_Verwalten::CB_ausgew_Verein_loeschen_abbrechenClick},
        {CB_Verein_komplett_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_Verein_komplett_loeschenClick},
        {CB_Abbrechen_Verein_loeschen, &TFrame_Sys_Vereine_Verwalten::CB_Abbrechen_Buchungsjahr_loeschenClick},
    };
    for (const auto& v : verbindungen) {
        TCornerButton* b = v.knopf;
        auto handler = v.handler;
        onUserClick(b, this, [this, b, handler] { (this->*handler)(b); });
    }
    Text8->onClick = [this] { Text8Click(Text8); };
    // A double click on a year calls it, as OK does; so does Enter.
    onUserSignal(StringGridPerioden, &QTableWidget::cellDoubleClicked, this,
                 [this] { clickAsUser(CB_BuchungsjahrWechseln_OK); });
    keyboard::setDefaultButton(CB_BuchungsjahrWechseln_OK);
}

// ---- year chooser and switch ---------------------------------------------------------------------------------

void TFrame_Sys_Vereine_Verwalten::Bildschirmbereiten_Buchungsjahre_wechslen(const QString& S_Ueber_Vereinsnummer,
                                                                              bool BoProgrammstartUebergabe)
{
    PutBackOnError::keep(BoProgrammstart);
    BoProgrammstart = BoProgrammstartUebergabe;
    bool ok = false;
    const qint64 nummer = S_Ueber_Vereinsnummer.toLongLong(&ok);
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where vereinsnummer = ? order by periode desc"),
                             {ok ? QVariant(nummer) : QVariant()});
    Form_DataCon->ClearGrid(StringGridPerioden);
    StringGridPerioden->setRowCount(q.recordCount());
    for (int zeile = 0; !q.eof(); q.next(), ++zeile) {
        StringGridPerioden->setCells(0, zeile, vereine_verwalten_detail::de(q.fieldByName(QStringLiteral("begin_wj")).toString()));
        StringGridPerioden->setCells(1, zeile, vereine_verwalten_detail::de(q.fieldByName(QStringLiteral("ende_wj")).toString()));
        StringGridPerioden->setCells(2, zeile, q.fieldByName(QStringLiteral("id")).toString());
    }
    q.close();
    if (StringGridPerioden->rowCount() > 0)
        StringGridPerioden->selectRow(0);
    RechteckSignalSenden(Rect_Jahre_wechseln, 1.0);
}

void TFrame_Sys_Vereine_Verwalten::CB_wechselnClick(QObject*)
{
    Bildschirmbereiten_Buchungsjahre_wechslen(QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID)), false);
}

void TFrame_Sys_Vereine_Verwalten::CB_BuchungsjahrWechseln_OKClick(QObject*)
{
    const int zeile = StringGridPerioden->selectedRow();
    bool ok = false;
    const qint64 id = zeile < 0 ? 0 : StringGridPerioden->cells(2, zeile).toLongLong(&ok);
    if (!ok) {
        showMessage(QStringLiteral("Bitte markieren Sie das Buchungsjahr, das aufgerufen werden soll."));
        return;
    }
    const bool onlineSchreiben = OnlineModus == 1 && NurLesen == 2;
    // A server that turns requests away for a while (once the waits it asked
    // for are over), stops answering or answers with an error after the save
    // (the lock taken for the change, the download) ends nothing: its words
    // are said once and this workstation keeps what it holds. The lock that
    // the save gave back is no longer this workstation's: no save at the
    // end may take its absence for the administrator's reset.
    ServerAbweisungenSammeln abweisungen(true, true);
    const QString nummer = onlineSchreiben ? QString::number(Form_DataCon->GetVereinsNummer(id)) : QString();
    // Once the save below has given the lock of the period open here back,
    // that period is no longer this workstation's to write: a switch that
    // is refused from then on leaves it open for reading only.
    QString gespeichert;
    if (!BoProgrammstart && onlineSchreiben) {
        const QString offen = online_daten::periodenBezeichnung(AktVereinsstammID);
        if (!Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern()) {
            // Its message said why; the open period stays open here, its
            // write lock with it.
            if (Form_Sys_Update_Anmeld->SicherungAbgewiesen()) {
                ZumMenueNachGesagtemHalt();
                return;
            }
            Form_DataCon->CallSubroutine(100);
            return;
        }
        gespeichert = offen;
        // The lock is given back: until it is this workstation's again, the
        // session reads only, and no save at the end speaks of it.
        NurLesen = 1;
        NurLesenGrund = QString::fromUtf8(vereine_verwalten_detail::kFreigegeben);
        const QString sperre = Form_Sys_Update_Anmeld->ServerBlockierungSetzen(nummer, QStringLiteral("0"));
        bool geladen = false;
        if (sperre == QLatin1String("in Ordnung") || sperre == QLatin1String("Eigener Nutzer eingetragen"))
            NurLesen = 2;
        if (sperre == QLatin1String("in Ordnung")) {
            try {
                geladen = Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer);
            } catch (const AppError& e) {
                // This workstation refused the download (another program
                // holds the data file, the disk is full): as any refusal
                // after the save.
                throw AppError(e.text() + QStringLiteral("\r\r") + GespeichertePeriodeNurLesen(nummer, gespeichert));
            }
        }
        if (!geladen) {
            // Whatever stopped the change after the save (the lock another's
            // by now, a server that failed the take or the download): one
            // message, the year saved open for reading, and no end.
            QString grund;
            const ServerAbweisung abweisung = ServerAbweisungNehmen();
            if (sperre.startsWith(QLatin1String("Anderer Nutzer: "))) {
                // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time
                const QStringList teile = sperre.split(u'\t');
                grund = QStringLiteral("Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „%1“ am "
                                       "Arbeitsplatz „%2“.")
                            .arg(teile.value(1), TForm_DataCon::KVRComputernameAnzeige(teile.value(2)));
            } else if (abweisung.fehler && sperre != QLatin1String("in Ordnung")) {
                grund = ServerFehlerText(abweisung, QStringLiteral("die Übernahme der Schreibrechte"));
            } else if (!abweisung.text.isEmpty()) {
                grund = abweisung.text;
            } else {
                grund = sperre == QLatin1String("in Ordnung")
                    ? QStringLiteral("Die Daten konnten nicht vom Server geladen werden.")
                    : QStringLiteral("Die Schreibrechte konnten nicht vom Server übernommen werden.");
            }
            // A take that failed without a verdict may have reached the
            // server (its entry stored, the answer or the read-back lost):
            // its release is tried, which clears only this workstation's.
            if (sperre != QLatin1String("in Ordnung") && !sperre.startsWith(QLatin1String("Anderer Nutzer: ")))
                NurLesen = 2;
            const QString text = grund + QStringLiteral("\r\rDas Buchungsjahr wurde daher nicht gewechselt. ")
                + GespeichertePeriodeNurLesen(nummer, gespeichert);
            Form_DataCon->CallSubroutine(1901);
            showMessage(text);
            return;
        }
    }
    try {
        BuchungsjahrAufrufen(id, onlineSchreiben);
    } catch (const AppError& e) {
        if (gespeichert.isEmpty())
            throw;
        throw AppError(e.text() + QStringLiteral("\r\r") + GespeichertePeriodeNurLesen(nummer, gespeichert));
    }
}

void TFrame_Sys_Vereine_Verwalten::BuchungsjahrAufrufen(qint64 id, bool onlineSchreiben)
{
    // A period whose data the engine refuses (another program holds the
    // file) is not switched to: the period open stays open and current.
    for (qint64* wert : {&AktVereinsstammID, &AktFinanzkontoID})
        PutBackOnError::keep(*wert);
    PutBackOnError::keep(BeginnWJ);
    PutBackOnError::keep(EndeWJ);
    for (int* wert : {&Vereinsart, &AnzahlVerBereiche, &SortFinkto})
        PutBackOnError::keep(*wert);
    for (bool* wert : {&UStAktiv, &BelegnrAutomatisch, &HilfeAn})
        PutBackOnError::keep(*wert);
    try {
        Form_DataCon->VariablenSetzen(id, true);
    } catch (const SqlError&) {
        throw;
    } catch (const AppError& e) {
        Form_DataCon->CallSubroutine(10000);
        showMessage(e.text());
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        return;
    }
    QString nurLesen;
    {
        const Beschaeftigt beschaeftigt;
        ReferenzdatenAktualisieren();
        Form_DataCon->StatusFinanzKonto_nachtragen();
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1901);
        // Taken for writing last, once nothing of the switch can be refused
        // any more: the lock and the marks never name a period that the
        // click then does not open. Where the taking fails, the period opens
        // for reading only.
        if (onlineSchreiben)
            PeriodeZumSchreibenNehmen(id, nurLesen);
    }
    if (!nurLesen.isEmpty()) {
        Form_DataCon->CallSubroutine(10700);
        showMessage(nurLesen);
    }
}

bool PeriodeZumSchreibenNehmen(qint64 periode, QString& meldung)
{
    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(periode));
    QString grund;
    bool freigegeben = true;
    {
        // Whatever step fails, one message says why: the transport and the
        // steps say nothing of their own, an error answer of the server's
        // included.
        ServerAbweisungenSammeln still(true, true);
        try {
            if (f.VersionstandVonServerHolenUndLokalEintragen(QString::number(periode), &grund))
                return true;
        } catch (const AppError& e) {
            // The server names the period in the lock, but its marks could
            // not be written here (another program holds the data file):
            // taken without them, its changes would pass for the server's.
            grund = e.text();
        }
        if (ServerAbweisungGesammelt()) {
            const ServerAbweisung abweisung = ServerAbweisungNehmen();
            // A refusal for a while in the server's own words, an error
            // answer as the server gave it; a server that did not answer is
            // named in the reason already.
            if (!abweisung.unerreichbar)
                grund = abweisung.text;
        }
        // A lock this workstation holds without writing would block every
        // other writer.
        freigegeben = f.ServerBlockierungFreigeben(nummer) != QLatin1String("Fehler");
        ServerAbweisungNehmen();
    }
    NurLesen = 1;
    NurLesenGrund = QString::fromUtf8(vereine_verwalten_detail::kNichtUebernommen);
    meldung = grund
        + QStringLiteral("\r\rDie Buchungsperiode wird daher nur zum Lesen geöffnet: ") + NurLesenFolge();
    if (!freigegeben)
        meldung += QStringLiteral("\r\r") + schreibrechteNichtFreigegebenText();
    return false;
}

QString SchreibrechteAbgeben(const QString& vereinsnummer)
{
    const QString nichtFreigegeben = sperreNachAbbruchFreigeben(vereinsnummer);
    NurLesen = 1;
    NurLesenGrund = QString::fromUtf8(vereine_verwalten_detail::kFreigegeben);
    // Whatever the put-back of the click leaves on screen, its buttons that
    // write stay off.
    runApartFromActions([] { Form_DataCon->CallSubroutine(10700); });
    return nichtFreigegeben;
}

QString GespeichertePeriodeNurLesen(const QString& vereinsnummer, const QString& periode)
{
    return QStringLiteral("Die ") + periode
        + QStringLiteral(" wurde vorher auf dem Server gespeichert und bleibt geöffnet, aber nur zum Lesen: ")
        + NurLesenFolge() + SchreibrechteAbgeben(vereinsnummer);
}

void ZumMenueNachGesagtemHalt()
{
    try {
        Form_DataCon->CallSubroutine(1901);
    } catch (const AppError&) {
        throw ActionCancelled();
    }
}

QString NurLesenFolge()
{
    return QStringLiteral("An diesem Arbeitsplatz können Sie jetzt keine Daten ändern. Um wieder zu schreiben, melden "
                          "Sie sich bitte erneut an.");
}

void TFrame_Sys_Vereine_Verwalten::CB_BuchungsjahrWechseln_AbbrechenClick(QObject*)
{
    if (!BoProgrammstart) {
        Form_DataCon->CallSubroutine(1901);
        return;
    }
    // A reader holds no write lock: one on the server is another user's and
    // stays where it is. The reader goes back to the start screen.
    if (NurLesen != 2) {
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        return;
    }
    if (OnlineModus == 1) {
        const int zeile = StringGridPerioden->selectedRow();
        bool ok = false;
        const qint64 id = StringGridPerioden->cells(2, std::max(zeile, 0)).toLongLong(&ok);
        const QString nummer = ok ? QString::number(Form_DataCon->GetVereinsNummer(id)) : QString();
        if (Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummer) != QLatin1String("in Ordnung"))
            showMessage(QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, das Programm wird nun "
                                       "geschlossen, bitte starten Sie es danach neu."));
    }
    Form_DataCon->CallSubroutine(100);
}

// ---- small handlers --------------------------------------------------------------------------------------------

void TFrame_Sys_Vereine_Verwalten::CB_Neues_JahrClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    ProzessSignalSenden(QStringLiteral("Neues_Jahr_anlegen"));
}

void TFrame_Sys_Vereine_Verwalten::CB_Abbrechen_JahreverwaltenClick(QObject*)
{
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Sys_Vereine_Verwalten::CB_ausgew_Verein_loeschen_abbrechenClick(QObject*)
{
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Sys_Vereine_Verwalten::CB_Abbrechen_Buchungsjahr_loeschenClick(QObject*)
{
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    Form_DataCon->CallSubroutine(1901);
}

void TFrame_Sys_Vereine_Verwalten::Text8Click(QObject*) {}

// ---- VAT switch ------------------------------------------------------------------------------------------------

void TFrame_Sys_Vereine_Verwalten::CB_USt_EinstellClick(QObject*)
{
    // The switch changes the period: not with read rights only.
    if (!SchreibrechtePruefen())
        return;
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsstamm where id = ?"), {AktVereinsstammID});
    if (q.eof()) {
        q.close();
        return;
    }
    const bool an = q.fieldByName(QStringLiteral("ust_an_aus")).toInt64() == 1;
    const QString frage = an
        ? QStringLiteral("Möchten Sie die Umsatzsteuerfunktion für die aktuelle Buchungsperiode ausschalten?")
        : QStringLiteral("Möchten Sie die Umsatzsteuerfunktion für die aktuelle Buchungsperiode einschalten?");
    const auto antwort =
        messages().ask(frage, MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (antwort == QMessageBox::Yes) {
        q.edit();
        q.fieldByName(QStringLiteral("ust_an_aus")).setValue(an ? 2 : 1);
        q.post();
        Form_DataCon->Tabschreiben(q, false);
        showMessage(an ? QStringLiteral("Die Umsatzsteuerfunktion wurde deaktiviert.\r\rDamit die entsprechenden Daten "
                                        "zurückgesetzt werden können, wird das Programm jetzt geschlossen.\r\rBitte "
                                        "starten Sie es danach neu, um weiterzubuchen.")
                       : QStringLiteral("Die Umsatzsteuerfunktion wurde aktiviert.\r\rDamit die entsprechenden Daten "
                                        "zurückgesetzt werden können, wird das Programm jetzt geschlossen.\r\rBitte "
                                        "starten Sie es danach neu, um weiterzubuchen."));
        q.close();
        Form_DataCon->CallSubroutine(100);
        return;
    }
    q.close();
}
