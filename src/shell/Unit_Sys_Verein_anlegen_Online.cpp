// The steps of club creation that involve the server: a new online club and
// its upload, the administrator's access sheet, taking over a club whose
// data the server holds, the new year of an online club and the two sheets
// that switch a local club to the server.

#include "shell/Unit_Sys_Verein_anlegen.h"

#include "data/Beschaeftigt.h"
#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyRestServer.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include <QAbstractButton>
#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace verein_anlegen_online_detail {

TText* absatz(QWidget* parent, const char* name, const QString& inhalt, int x, int y, int w)
{
    auto* t = makeControl<TText>(parent, name, inhalt);
    t->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    t->setWordWrap(true);
    t->setGeometry(x, y, w, t->heightForWidth(w));
    return t;
}

TEdit* feld(QWidget* parent, const char* name, int laenge, int x, int y, int w)
{
    auto* e = makeControl<TEdit>(parent, name);
    if (laenge > 0)
        e->setMaxLength(laenge);
    e->setGeometry(x, y, w, 30);
    return e;
}

TCornerButton* knopf(QWidget* parent, const char* name, const QString& inhalt, int x, int y, int w, int h = 38)
{
    auto* b = makeControl<TCornerButton>(parent, name, inhalt);
    b->setGeometry(x, y, w, h);
    return b;
}

TRectangle* seite(TTabControl* tc, TTabItem*& ti, const char* name, const char* panelName, const QString& titel, int w,
                  int h)
{
    ti = tc->addTab(QString::fromLatin1(name));
    TRectangle* r = makePanel(ti, panelName, w, h);
    makeHeading(r, "Text_Titel", titel)->setGeometry(32, 20, w - 64, 36);
    return r;
}

// The right-hand column of texts of a sheet; the last one in dark red.
void texte(QWidget* panel, std::initializer_list<QString> absaetze, int x, int y, int w, bool letzterRot)
{
    int i = 0;
    const int n = static_cast<int>(absaetze.size());
    for (const QString& a : absaetze) {
        TText* t = absatz(panel, "Text_Erklaerung", a, x, y, w);
        if (letzterRot && ++i == n)
            t->setFontColor(Farbe::Dunkelrot);
        y += t->height() + 14;
    }
}

void programmBeenden()
{
    AktVereinsstammID = 0;
    Form_DataCon->CallSubroutine(100);
}

void status(const QString& text, bool leeren)
{
    if (Frame_Sys_Meldungen)
        Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(text, leeren);
}

// The data key that an earlier switch of the club to online stored here
// before it handed the key to the server; empty when there is none.
QString gespeicherterDatenschluessel(const QString& nummer)
{
    const std::optional<qint64> verein = VereinsnummerAusText(nummer);
    if (!verein)
        return QString();
    const QString gespeichert =
        Form_DataCon->FDConnection
            .scalar(QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {*verein})
            .toString();
    if (gespeichert.isEmpty())
        return QString();
    try {
        return Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_3(gespeichert, nummer);
    } catch (const AppError&) {
        return QString();
    }
}

// "Buchungsperiode 01.01.2024 - 31.12.2024" for each period of the club that
// this workstation took for writing while the club was online here and has
// not sent to the server since.
QStringList ungesendetePerioden(qint64 verein)
{
    Dataset q(Form_DataCon->FDConnection);
    q.setSql(QStringLiteral("select v.begin_wj, v.ende_wj from vereinsstamm v join ungesendete_perioden u on "
                            "u.vereinsstamm_id = v.id where v.vereinsnummer = ? order by v.begin_wj"));
    q.setParams({verein});
    q.open();
    const auto datum = [](const QVariant& v) {
        const QDate d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v.toString();
    };
    QStringList perioden;
    for (; !q.eof(); q.next())
        perioden << QStringLiteral("Buchungsperiode ") + datum(q.field(0).value()) + QStringLiteral(" - ")
                        + datum(q.field(1).value());
    return perioden;
}

// Whether this workstation holds donors of the club that it took for
// writing while the club was online here and has not sent since.
bool spenderUngesendet(qint64 verein)
{
    return Form_DataCon->FDConnection
               .scalar(QStringLiteral("select count(*) from vereine where vereinsnummer = ? and spender_ungesendet is "
                                      "not null and exists (select 1 from spender where vereinsnummer = ?)"),
                       {verein, verein})
               .toLongLong()
        > 0;
}

// How the switch's safety backup comes back: what of it this workstation
// never sent (the periods, the donors) and how to load that, or else when.
QString zurueckladen(const QStringList& perioden, bool spender)
{
    const QString datei = QStringLiteral("im Menü unter \"Daten sichern / wiederherstellen\" mit \"Daten der aktuellen "
                                         "Buchungsperiode wiederherstellen\" diese Datei");
    const QString mitSpendern = spender ? QStringLiteral("; die Spender laden Sie dort mit \"Spender aus der Sicherung "
                                                         "zurückladen\" zurück")
                                        : QString();
    const QString beimBeenden = QStringLiteral("; beim Beenden gehen die Daten auf den Server.");
    if (perioden.isEmpty() && !spender)
        return QStringLiteral("Waren sie neuer als die Daten auf dem Server, laden Sie sie so zurück: Öffnen Sie nach "
                              "der Registrierung die Buchungsperiode und wählen Sie ")
            + datei + beimBeenden;
    QStringList teile = perioden;
    if (spender)
        teile << QStringLiteral("Spender");
    const QString spenderliste = spender ? u' ' + SicherungMeldung::ganzeSpenderliste() : QString();
    const QString text = QStringLiteral("Sie enthält Änderungen, die dieser Arbeitsplatz noch nicht auf den Server "
                                        "übertragen hat: ")
        + teile.join(QStringLiteral(", ")) + QStringLiteral(".\r\rSo laden Sie sie zurück: ");
    if (perioden.size() > 1)
        return text
            + QStringLiteral("Öffnen Sie nach der Registrierung diese Buchungsperioden nacheinander und wählen Sie in "
                             "jeder ")
            + datei + mitSpendern
            + QStringLiteral(". Bei jedem Wechsel der Buchungsperiode und beim Beenden gehen die Daten auf den "
                             "Server.")
            + spenderliste;
    return text + QStringLiteral("Öffnen Sie nach der Registrierung ")
        + (perioden.isEmpty() ? QStringLiteral("eine") : QStringLiteral("die"))
        + QStringLiteral(" Buchungsperiode und wählen Sie ") + datei + mitSpendern + beimBeenden + spenderliste;
}

} // namespace verein_anlegen_online_detail

QString UmstellungSicherungsname(const QString& vereinsname, const QDateTime& jetzt)
{
    return backupNameBase(vereinsname) + u'_' + jetzt.toString(QStringLiteral("dd_MM_yy_H_m"));
}

void TFrame_Sys_Verein_anlegen::onlineSeitenBauen()
{
    using namespace verein_anlegen_online_detail;

    // ---- access-data sheet
    Rect_Registrierung_Online_key = seite(TabControl_Back, TI_Registrierung_Online_Key, "TI_Registrierung_Online_Key",
                                          "Rect_Registrierung_Online_key", QStringLiteral("Zugangsdaten eingeben"), 920,
                                          520);
    QWidget* k = Rect_Registrierung_Online_key;
    absatz(k, "Text_RegKey_Vereinsnummer", QStringLiteral("Mandantennummer"), 32, 76, 400);
    Edit_RegKey_Vereinsnummer = feld(k, "Edit_RegKey_Vereinsnummer", 10, 32, 98, 200);
    Edit_RegKey_Vereinsnummer->setFilterChar(QStringLiteral("0123456789"));
    Edit_RegKey_Vereinsnummer->setEnabled(false);
    absatz(k, "Text_RegKey_Key", QStringLiteral("Datenschlüssel (finden Sie auf Ihren persönlichen Zugangsdaten)"), 32,
           142, 460);
    TEdit** gruppen[] = {&Edit_RegKey_Key_DS1, &Edit_RegKey_Key_DS2, &Edit_RegKey_Key_DS3, &Edit_RegKey_Key_DS4};
    const char* namen[] = {"Edit_RegKey_Key_DS1", "Edit_RegKey_Key_DS2", "Edit_RegKey_Key_DS3", "Edit_RegKey_Key_DS4"};
    for (int i = 0; i < 4; ++i)
        *gruppen[i] = feld(k, namen[i], 5, 32 + i * 112, 186, 100);
    absatz(k, "Text_RegKey_Nutzername", QStringLiteral("Nutzername"), 32, 232, 400);
    Edit_RegKey_Nutzername = feld(k, "Edit_RegKey_Nutzername", 40, 32, 254, 436);
    absatz(k, "Text_RegKey_Nutzerpasswort", QStringLiteral("Passwort (des Nutzers)"), 32, 298, 400);
    Edit_RegKey_Nutzerpasswort = feld(k, "Edit_RegKey_Nutzerpasswort", 30, 32, 320, 436);
    Edit_RegKey_Nutzerpasswort->setEchoMode(QLineEdit::Password);
    CB_Online_KeyReg_OK = knopf(k, "CB_Online_KeyReg_OK", QStringLiteral("OK"), 32, 440, 200);
    CornerButton5 = knopf(k, "CornerButton5", QStringLiteral("Abbrechen"), 252, 440, 200);
    texte(k,
          {QStringLiteral("Das Programm mit der von Ihnen angegebenen Vereinsnummer ist bereits auf dem Server "
                          "vorhanden. "),
           QStringLiteral("Um auf die Serverdaten zuzugreifen, benötigen Sie die Zugangsdaten Ihres Mandanten. Ihre "
                          "persönlichen Zugangsdaten erhalten Sie von Ihrem Administrator (derjenige, der das Programm "
                          "in Ihrem Verein verwaltet)."),
           QStringLiteral("Bitte geben Sie den Datenschlüssel und die anderen Zugangsdaten in die dafür vorgesehenen "
                          "Feldern auf der linken Bildschirmhälfte ein.")},
          512, 76, 376, false);

    // ---- switch without server data
    Rect_Umst_Offline_Online_ohne_Serverdaten =
        seite(TabControl_Back, TI_Umst_Offline_Online_ohne_Serverdaten, "TI_Umst_Offline_Online_ohne_Serverdaten",
              "Rect_Umst_Offline_Online_ohne_Serverdaten", QStringLiteral("Umstellung Offlineversion auf Onlineversion"),
              920, 560);
    QWidget* o = Rect_Umst_Offline_Online_ohne_Serverdaten;
    texte(o,
          {QStringLiteral("Ihr Mandant wurde serverseitig von einer Offlineversion auf eine Onlineversion umgestellt."),
           QStringLiteral("Mit dieser Funktion können Sie Ihre Offlinedaten auf den Server übertragen, so dass zukünftig "
                          "weitere Anwender auf die Buchungsdaten zugreifen können."),
           QStringLiteral("Sofern sich später andere Anwender am Programm anmelden, bei denen vorher ebenfalls eine "
                          "Offlineversion installiert war, werden die lokalen Daten bei diesen Anwendern gelöscht und "
                          "durch die Daten auf dem Server ersetzt. Insofern ist es wichtig, dass Sie die Umstellung der "
                          "Offlineversion auf die Onlineversion zuerst auf dem Rechner durchführen, auf dem sich die "
                          "aktuellsten Buchungsdaten befinden."),
           QStringLiteral("Achtung: Sie sollten diese Funktion nur ausführen, wenn alle Buchungsdaten in Ihrem Programm "
                          "auf dem aktuellsten Stand sind!")},
          32, 76, 856, true);
    CB_OK_OFF_ON_MitDaten = knopf(o, "CB_OK_OFF_ON_MitDaten",
                                  QStringLiteral("OK, ich habe lokal den aktuellsten Stand der Buchungsdaten und möchte "
                                                 "diese Buchungsdaten auf den Server übertragen (betrifft alle "
                                                 "Buchungsperioden im Programm)"),
                                  32, 410, 856, 56);
    CB_Abbrech_OFF_ON_MitDaten = knopf(o, "CB_Abbrech_OFF_ON_MitDaten", QStringLiteral("Abbrechen"), 32, 484, 240);

    // ---- switch with server data
    Rect_Umst_Offline_Online_mit_Serverdaten =
        seite(TabControl_Back, TI_Umst_Offline_Online_mit_Serverdaten, "TI_Umst_Offline_Online_mit_Serverdaten",
              "Rect_Umst_Offline_Online_mit_Serverdaten", QStringLiteral("Umstellung Offlineversion auf Onlineversion"),
              920, 560);
    QWidget* m = Rect_Umst_Offline_Online_mit_Serverdaten;
    texte(m,
          {QStringLiteral("Ihr Mandant wurde serverseitig von einer Offlineversion auf eine Onlineversion umgestellt."),
           QStringLiteral("Auf dem Server befinden sich bereits Daten Ihres Mandanten. "),
           QStringLiteral("Sicherheitshalber empfehlen wir Ihnen, vorab eine Datensicherung Ihres lokalen Datenbestands "
                          "anzufertigen. Sollten die Daten auf dem Server einen älteren Stand haben, wie die Daten in "
                          "Ihrem lokalen Programm, können Sie diese Sicherheitskopie dann später zurückladen und auf den "
                          "Server übertragen."),
           QStringLiteral("Achtung: Während der Umstellung auf die Onlineversion werden Ihre lokalen Daten gelöscht und "
                          "durch die Daten ersetzt, die sich aktuell auf dem Server befinden. ")},
          32, 76, 856, true);
    CB_Off_On_loesch_Sicherung = knopf(m, "CB_Off_On_loesch_Sicherung",
                                       QStringLiteral("1. Schritt: Datensicherung Ihres aktuellen lokalen Datenstands "
                                                      "anfertigen."),
                                       32, 356, 856, 44);
    CB_Off_On_loesch_Umstellung = knopf(m, "CB_Off_On_loesch_Umstellung",
                                        QStringLiteral("2. Schritt: Lokalen Datenbestand löschen und aktuellen "
                                                       "Datenbestand vom Server herunterladen."),
                                        32, 412, 856, 44);
    CB_Off_On_loesch_Abbrechnung = knopf(m, "CB_Off_On_loesch_Abbrechnung", QStringLiteral("Abbrechen"), 32, 484, 240);

    const auto klick = [this](QAbstractButton* b, void (TFrame_Sys_Verein_anlegen::*handler)(QObject*)) {
        onUserClick(b, this, [this, b, handler] { (this->*handler)(b); });
    };
    klick(CB_Online_KeyReg_OK, &TFrame_Sys_Verein_anlegen::CB_Online_KeyReg_OKClick);
    klick(CornerButton5, &TFrame_Sys_Verein_anlegen::CornerButtonAbbrechenClick);
    klick(CB_OK_OFF_ON_MitDaten, &TFrame_Sys_Verein_anlegen::CB_OK_OFF_ON_MitDatenClick);
    klick(CB_Abbrech_OFF_ON_MitDaten, &TFrame_Sys_Verein_anlegen::CB_Abbrech_OFF_ON_MitDatenClick);
    klick(CB_Off_On_loesch_Sicherung, &TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_SicherungClick);
    klick(CB_Off_On_loesch_Umstellung, &TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_UmstellungClick);
    klick(CB_Off_On_loesch_Abbrechnung, &TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_AbbrechnungClick);
}

// ---- new online club and new year ------------------------------------------------------------------------

bool TFrame_Sys_Verein_anlegen::VereinAufServerAnlegen(const QString& datenschluessel, int art)
{
    namespace d = verein_anlegen_online_detail;
    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    bool ergebnis = true;
    // A new year is written here already: a server that turns a step away
    // for a while, leaves it unanswered or answers it with an error has not
    // refused it. It stays here to go up with the next save, and the caller
    // says so once, with the failure; only the server's verdicts keep their
    // numbered messages.
    std::optional<ServerAbweisungenSammeln> sammeln;
    if (art == 2)
        sammeln.emplace(true, true);
    const auto fehler = [&ergebnis, art](int code, bool ohneUrteil = true) {
        if (art == 2 && ohneUrteil && ServerAbweisungGesammelt()) {
            const ServerAbweisung a = ServerAbweisungNehmen();
            throw AppError(a.fehler ? ServerFehlerText(a, QStringLiteral("die Übertragung des neuen Buchungsjahres"))
                                    : a.text);
        }
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten, das Programm wird jetzt geschlossen. Bitte führen "
                                   "Sie den Prozess danach nochmals durch.Falls das Problem weiter auftritt, wenden Sie "
                                   "sich bitte an unsere Hotline (Code: %1).")
                        .arg(code));
        Form_DataCon->CallSubroutine(100);
        ergebnis = false;
    };
    d::status(QStringLiteral("Serverstatus wird überprüft..."), true);
    const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    const QString nummer = QString::number(verein);
    const QString periode = QString::number(AktVereinsstammID);
    m_jahrGesperrt = false;
    // Whether this workstation may have set the busy mark: one it did not
    // set (another user's) stays.
    bool warten = false;

    try {
        const QString sperre = f.ServerBlockierungSetzen(nummer, periode);
        m_jahrGesperrt = sperre == QLatin1String("in Ordnung");
        if (sperre.startsWith(QLatin1String("Anderer Nutzer: "))) {
            // Another user took the lock once the save before gave it back:
            // the new year is written here already and stays here; the
            // caller names who holds the lock now.
            if (art == 2)
                throw AppError(QStringLiteral("Das neue Buchungsjahr konnte nicht auf den Server übertragen werden."));
            fehler(45567, false);
        }
        else if (sperre == QLatin1String("Fehler"))
            fehler(45567);
        warten = ergebnis;
        if (ergebnis && !f.ServerStatusWartenSetzen(nummer))
            fehler(58766);
        if (ergebnis && art == 1 && datenschluessel.size() > 3
            && !f.SchluesselAufServerSchreiben(datenschluessel, nummer))
            fehler(45668);
        if (ergebnis) {
            Database& db = Form_DataCon->FDConnection;
            db.exec(QStringLiteral("update vereine set version_spender = 1 where vereinsnummer = ?"), {verein});
            if (art == 1)
                db.exec(QStringLiteral("update vereinsstamm set server_version = 1 where id = ?"), {AktVereinsstammID});
        }
        // A new year that this workstation refused to send (its data file
        // held by another program) stays here to go up later: that is no
        // failure of the server's, and the program goes on.
        QString lokal;
        if (ergebnis && !f.BuchungsdatenAufServerSchreiben(periode, art == 2 ? &lokal : nullptr)) {
            if (!lokal.isEmpty())
                throw AppError(lokal);
            fehler(45665);
        }
        if (ergebnis && art == 1 && datenschluessel.size() > 3
            && !f.AdministratordatenAufServerSchreiben(nummer, NutzerAdminPasswort))
            fehler(48685);
        if (ergebnis && art == 1 && !f.SpenderAufServerSchreiben(nummer))
            fehler(45415);
    } catch (const std::exception&) {
        // A step that stops with an error here (the data file refused)
        // leaves no busy mark behind either.
        if (warten)
            f.StatusWartenAufServerZuruecksetzen(nummer);
        throw;
    }
    f.StatusWartenAufServerZuruecksetzen(nummer);
    return ergebnis;
}

bool TFrame_Sys_Verein_anlegen::onlineVereinAnlegen()
{
    namespace d = verein_anlegen_online_detail;
    d::status(QStringLiteral("Verein wird angelegt...."), true);
    bool ergebnis = TabelleSchreiben(true);
    if (ergebnis) {
        try {
            ergebnis = VereinAufServerAnlegen(NutzerDatenschluessel, 1);
        } catch (const AppError& e) {
            showMessage(e.text());
            ergebnis = false;
        }
    }
    Form_Sys_Update_Anmeld->ServerStatusWartenFreigeben(EditVereinsnummer->text());
    Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(EditVereinsnummer->text());
    // The access sheet was the key's and the password's only plain copy.
    NutzerZugangsdatenLoeschen();
    if (!ergebnis && !m_schreibfehler.isEmpty())
        showMessage(QStringLiteral("Der Mandant konnte nicht angelegt werden.\r\r") + m_schreibfehler);
    return ergebnis;
}

TFrame_Sys_Verein_anlegen::Jahresanlage TFrame_Sys_Verein_anlegen::onlineJahrAnlegen()
{
    namespace d = verein_anlegen_online_detail;
    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    // Opened while this workstation wrote; it may read only by now (a new
    // year refused before).
    if (!SchreibrechtePruefen())
        return Jahresanlage::Weiter;
    const QString nummer = EditVereinsnummer->text();
    // The year this sheet makes is the one open already: a click before made
    // it, and the screen went back to the sheet as that click found it.
    if (const std::optional<qint64> verein = VereinsnummerAusText(nummer);
        verein && AktVereinsstammID == Form_DataCon->GetVereinsStammID(*verein, PeriodennummerErmitteln()))
        return Jahresanlage::Weiter;
    QString sperre;
    {
        // A check that the server turned away, left unanswered or answered
        // with an error says nothing of the lock.
        ServerAbweisungenSammeln pruefung(true, true);
        sperre = f.ServerBlockierungPruefen(nummer);
        if (sperre == QLatin1String("Fehler") && neuesJahrNichtAngelegt(QStringLiteral("die Prüfung der Schreibrechte")))
            return Jahresanlage::Weiter;
    }
    if (sperre == QLatin1String("Kein Nutzer eingetragen")) {
        // The lock was reset meanwhile: the save says so, and what of this
        // workstation's data did not reach the server; it writes no more.
        f.OnlineSIcherungSpeichern();
        return Jahresanlage::Gemeldet;
    }
    if (sperre.startsWith(QLatin1String("Anderer Nutzer: "))) {
        // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time; the
        // computer is shown as every other screen shows the lock holder.
        QStringList teile = sperre.split(u'\t');
        if (teile.size() > 2)
            teile[2] = TForm_DataCon::KVRComputernameAnzeige(teile[2]);
        QString text = QStringLiteral("Der Server ist aktuell durch einen anderen Nutzer blockiert.\r\rHier die "
                                      "Informationen zu dem entsprechenden Nutzer:\r\r")
            + teile.join(u'\t');
        const QString nichtUebertragen = f.NichtUebertrageneAenderungenText();
        if (!nichtUebertragen.isEmpty())
            text += QStringLiteral("\r\r") + nichtUebertragen;
        // The lock is another's: this workstation writes no more, and the
        // save at the end has nothing to add.
        NurLesen = 1;
        NurLesenGrund = QStringLiteral("Die Schreibrechte liegen inzwischen bei einem anderen Nutzer.");
        showMessage(text);
        return Jahresanlage::Gemeldet;
    }
    if (sperre != QLatin1String("Eigener Nutzer eingetragen"))
        return Jahresanlage::Gescheitert;
    d::status(QStringLiteral("Verein wird angelegt...."), true);
    const QString offen = online_daten::periodenBezeichnung(AktVereinsstammID);
    if (!f.OnlineSIcherungSpeichern()) {
        // It has said why; nothing is written. Where the lock is gone, so
        // are the write rights.
        return NurLesen == 2 ? Jahresanlage::Weiter : Jahresanlage::Gemeldet;
    }
    // From here the lock of the period open here is given back. Until the
    // new year is this workstation's, a step that stops leaves the year open
    // then for reading only, with no lock of this workstation's left, and
    // the sheet as the click found it (the data file that another program
    // holds may refuse whatever is shown next).
    enum class Schritt { Schreiben, Server, Nehmen } schritt = Schritt::Schreiben;
    try {
        if (!TabelleSchreiben(true))
            throw AppError(QStringLiteral("Das Buchungsjahr konnte nicht angelegt werden. Es wurde nichts "
                                          "gespeichert.\r\r")
                           + m_schreibfehler);
        schritt = Schritt::Server;
        // Its numbered message came; the hint at the connection follows.
        if (!VereinAufServerAnlegen(QString(), 2))
            return Jahresanlage::Gescheitert;
        schritt = Schritt::Nehmen;
        // Shown before it is taken for writing: nothing of the new year is
        // refused once the lock and the marks name it.
        Form_DataCon->CallSubroutine(1901);
        QString nurLesen;
        PeriodeZumSchreibenNehmen(AktVereinsstammID, nurLesen);
        if (!nurLesen.isEmpty()) {
            Form_DataCon->CallSubroutine(10700);
            showMessage(nurLesen);
        }
        return Jahresanlage::Angelegt;
    } catch (const AppError& e) {
        if (schritt == Schritt::Server)
            return neuesJahrHierBehalten(nummer, e.text());
        if (schritt == Schritt::Schreiben)
            throw AppError(e.text() + QStringLiteral("\r\r") + GespeichertePeriodeNurLesen(nummer, offen));
        // The new year is made here and on the server.
        // Named as the program holds it: the data file may refuse a read.
        throw AppError(e.text() + QStringLiteral("\r\rDie ")
                       + online_daten::periodenBezeichnung(BeginnWJ.toString(Qt::ISODate), EndeWJ.toString(Qt::ISODate))
                       + QStringLiteral(" ist angelegt und auf dem Server gespeichert. Sie ist geöffnet, aber nur zum "
                                        "Lesen: ")
                       + NurLesenFolge() + SchreibrechteAbgeben(nummer));
    }
}

bool TFrame_Sys_Verein_anlegen::neuesJahrNichtAngelegt(const QString& was)
{
    if (!ServerAbweisungGesammelt())
        return false;
    const ServerAbweisung a = ServerAbweisungNehmen();
    QString offen = QStringLiteral("Das bisherige Buchungsjahr");
    try {
        offen = QStringLiteral("Die ") + online_daten::periodenBezeichnung(AktVereinsstammID);
    } catch (const AppError&) {
        // The data file refused the read: the year is not named.
    }
    showMessage((a.fehler ? ServerFehlerText(a, was) : a.text)
                + QStringLiteral("\r\rDas neue Buchungsjahr wurde daher nicht angelegt. ") + offen
                + QStringLiteral(" bleibt geöffnet, und Sie können darin weiterarbeiten. Bitte legen Sie das neue "
                                 "Buchungsjahr später erneut an."));
    return true;
}

QString TFrame_Sys_Verein_anlegen::neuesJahrStatusLesen()
{
    QString status;
    {
        ServerAbweisungenSammeln abweisungen(true, true);
        try {
            status = Form_Sys_Update_Anmeld->OnlineStatusVomServerHolen();
        } catch (const AppError&) {
            status = QStringLiteral("Fehler");
        }
        if (status == QLatin1String("Fehler") && neuesJahrNichtAngelegt(QStringLiteral("die Abfrage des Mandanten"))) {
            Form_DataCon->CallSubroutine(1901);
            return QString();
        }
    }
    // A failure of which nothing was kept is told as at every other read of
    // the state, which ends the program.
    return status == QLatin1String("Fehler") ? VereinsstatusLesen() : status;
}

TFrame_Sys_Verein_anlegen::Jahresanlage TFrame_Sys_Verein_anlegen::neuesJahrHierBehalten(const QString& nummer,
                                                                                          const QString& ursache)
{
    TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
    const qint64 neu = AktVereinsstammID;
    // Named as the program holds it: the data file may refuse a read.
    const QString name =
        online_daten::periodenBezeichnung(BeginnWJ.toString(Qt::ISODate), EndeWJ.toString(Qt::ISODate));
    QString sperre;
    bool oben = false;   // the server holds a version of it
    bool obenBekannt = false;
    // The failures of the server's in these steps, as the message names them.
    QStringList serverfehler;
    {
        // What the server turns away, leaves unanswered or answers with an
        // error is part of the one message, and no verdict on the lock.
        ServerAbweisungenSammeln still(true, true);
        const auto gesammelt = [](const ServerAbweisung& a) { return a.status != 0 || a.unerreichbar || a.fehler; };
        const auto fehlertext = [](const ServerAbweisung& a, const QString& was) {
            return a.fehler ? ServerFehlerText(a, was) : a.text;
        };
        sperre = f.ServerBlockierungPruefen(nummer);
        // Free (refused before the lock named it), or not known: the lock is
        // taken for it now.
        if (sperre == QLatin1String("Kein Nutzer eingetragen")
            || (sperre == QLatin1String("Fehler") && ServerAbweisungGesammelt())) {
            const QString genommen = f.ServerBlockierungSetzen(nummer, QString::number(neu));
            if (genommen == QLatin1String("in Ordnung") || genommen == QLatin1String("Eigener Nutzer eingetragen"))
                sperre = QStringLiteral("Eigener Nutzer eingetragen");
            else if (genommen.startsWith(QLatin1String("Anderer Nutzer: "))
                     || (genommen == QLatin1String("Fehler") && ServerAbweisungGesammelt()))
                sperre = genommen;
        }
        const ServerAbweisung sperrFehler = ServerAbweisungNehmen();
        if (sperre == QLatin1String("Fehler") && gesammelt(sperrFehler)) {
            serverfehler << fehlertext(sperrFehler, QStringLiteral("die Prüfung der Schreibrechte"));
            // The server did not say whose the lock is: it is this
            // workstation's where the upload took it for the new year.
            if (m_jahrGesperrt)
                sperre = QStringLiteral("Eigener Nutzer eingetragen");
        }
        MemTable& reg = f.mtonline_registrierung_xq;
        try {
            if (online_daten::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where "
                                                              "vereinsnummer = ")
                                                   + SqlZahl(nummer) + QStringLiteral(" and vereinsstamm = ")
                                                   + QString::number(neu))) {
                obenBekannt = true;
                if (!reg.isEmpty()) {
                    reg.first();
                    oben = reg.integer(QStringLiteral("version_nummer")) > 0;
                }
            }
        } catch (const std::exception&) {
            // Not known: it counts as not there.
        }
        reg.close();
        const ServerAbweisung regFehler = ServerAbweisungNehmen();
        if (!obenBekannt && gesammelt(regFehler))
            serverfehler << fehlertext(regFehler, QStringLiteral("die Abfrage der Buchungsperiode"));
    }
    serverfehler.removeAll(ursache);
    QString text = ursache;
    for (const QString& fehler : std::as_const(serverfehler))
        text += QStringLiteral("\r\r") + fehler;
    text += QStringLiteral("\r\rDie ") + name;
    if (sperre == QLatin1String("Eigener Nutzer eingetragen")) {
        // The year stays open for writing here under this workstation's
        // lock, which names it: the next save sends what the server lacks.
        if (oben)
            text += QStringLiteral(" ist angelegt und auf dem Server gespeichert. Sie ist geöffnet, und Sie können "
                                   "darin weiterarbeiten.");
        else if (obenBekannt)
            text += QStringLiteral(" ist auf diesem Arbeitsplatz angelegt, aber noch nicht auf dem Server "
                                   "gespeichert. Sie ist geöffnet, und die Schreibrechte bleiben bei diesem "
                                   "Arbeitsplatz: Die Buchungsperiode wird beim nächsten Speichern auf den Server "
                                   "übertragen, also beim Wechsel des Buchungsjahres oder beim Beenden des "
                                   "Programms.");
        else
            text += QStringLiteral(" ist auf diesem Arbeitsplatz angelegt; ob sie schon auf dem Server gespeichert "
                                   "ist, ließ sich nicht feststellen. Sie ist geöffnet, und die Schreibrechte bleiben "
                                   "bei diesem Arbeitsplatz: Was der Server von ihr noch nicht hat, wird beim nächsten "
                                   "Speichern übertragen, also beim Wechsel des Buchungsjahres oder beim Beenden des "
                                   "Programms.");
    } else {
        // No lock of this workstation's names it (another user took the
        // lock meanwhile, it was free and could not be taken, or the server
        // did not say whose it is and the upload had not taken it): it stays
        // here, for reading, and goes up once this workstation takes it for
        // writing again.
        text += oben ? QStringLiteral(" ist angelegt und auf dem Server gespeichert.")
                     : QStringLiteral(" ist auf diesem Arbeitsplatz angelegt, aber noch nicht auf dem Server "
                                      "gespeichert; das geschieht, sobald Sie sie hier wieder zum Schreiben öffnen.");
        QString nichtFreigegeben;
        if (sperre.startsWith(QLatin1String("Anderer Nutzer: "))) {
            // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time
            const QStringList teile = sperre.split(u'\t');
            text += QStringLiteral(" Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „%1“ am "
                                   "Arbeitsplatz „%2“.")
                        .arg(teile.value(1), TForm_DataCon::KVRComputernameAnzeige(teile.value(2)));
            NurLesen = 1;
            NurLesenGrund = QStringLiteral("Die Schreibrechte liegen inzwischen bei einem anderen Nutzer.");
            runApartFromActions([] { Form_DataCon->CallSubroutine(10700); });
        } else {
            nichtFreigegeben = SchreibrechteAbgeben(nummer);
        }
        text += QStringLiteral(" Sie ist geöffnet, aber nur zum Lesen: ") + NurLesenFolge() + nichtFreigegeben;
    }
    // Its side menu where the data file lets the screen show it; else the
    // click ends with the one message and the screen as the click found it,
    // where OK on the sheet then opens the year made.
    try {
        Form_DataCon->CallSubroutine(1901);
    } catch (const AppError&) {
        throw AppError(text);
    }
    showMessage(text);
    return Jahresanlage::Angelegt;
}

void TFrame_Sys_Verein_anlegen::AdminZugangsdatenDrucken()
{
    showMessage(QStringLiteral("Im folgenden Fenster erhalten Sie ein Dokument mit den Administrator Zugangsdaten.\r\r"
                               "Bitte drucken Sie dieses Dokument unbedingt aus und bewahren Sie es sorgfältig auf! "
                               "\r\rOhne diese Daten können Sie das Programm nicht verwalten und somit auch nicht auf die "
                               "Serverdaten Ihres Vereins zugreifen!"));
    NutzerZugangsdatenLoeschen();
    // A switch to online that stopped after its key went to the server
    // (whose answer may have been lost) is repeated with the same key: the
    // server keeps the first key's digest and refuses any other.
    if (NutzerModus == QLatin1String("Offline_nach_online"))
        NutzerDatenschluessel = verein_anlegen_online_detail::gespeicherterDatenschluessel(NutzerVereinsnummer);
    if (NutzerDatenschluessel.isEmpty())
        NutzerDatenschluessel = Form_Sys_Update_Anmeld->MasterCreate();
    NutzerAdminPasswort = Form_Verschl_XQ->PassCreate();
    NutzerAdminName = QStringLiteral("Administrator");

    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + QStringLiteral("Nutzer_Admin_")
                                       + Edition + QStringLiteral(".fr3"));
    druck->SetzString(QStringLiteral("Memo_info"),
                      ZugangsblattText(NutzerVereinsnummer, DatenschluesselGruppen(NutzerDatenschluessel),
                                       QStringLiteral("Administrator"), NutzerAdminPasswort));
    druck->SetzString(QStringLiteral("Memo_info_mandant"), NutzerVereinsname);
    druck->frxReport_Main.prepareReport();
    druck->frxPreview_Main->first();
    druck->frxReport_Main.showPreparedReport();

    TFrame_Sys_Nutzer& n = *Frame_Sys_Nutzer;
    druck->setParent(n.Lay_Druckvorschau_Client);
    setAlign(druck, TAlignLayout::Client);
    druck->show();
    realign(n.Lay_Druckvorschau_Client);
    n.Layout_Layout_AdminHinweis->show();
    druck->T_PDF->setText(QStringLiteral("PDF 1"));
    druck->T_Export->setText(QStringLiteral("PDF 2"));
    RechteckSignalSenden(n.Rect_Nutzer_Admin_Drucken, 1.0);
}

// ---- access-data sheet ------------------------------------------------------------------------------------

void TFrame_Sys_Verein_anlegen::CB_Online_KeyReg_OKClick(QObject*)
{
    namespace d = verein_anlegen_online_detail;
    QString schluessel = Edit_RegKey_Key_DS1->text() + Edit_RegKey_Key_DS2->text() + Edit_RegKey_Key_DS3->text()
        + Edit_RegKey_Key_DS4->text();
    QString passwort = Edit_RegKey_Nutzerpasswort->text();
    crypto::SecretWipe wipe(schluessel, passwort);
    if (!ServerVerbindungPruefen()) {
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten. Bitte wiederholen Sie den Vorgang (Code 9934)."));
        return;
    }
    const QString nummer = Edit_RegKey_Vereinsnummer->text();
    Edit_RegKey_Nutzerpasswort->clear();
    if (!Frame_Sys_Nutzer->PaPruef_Server(nummer, Edit_RegKey_Nutzername->text(), passwort,
                                          Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_4(schluessel))) {
        RechteckSignalSenden(Rect_Registrierung_Online_key, 1.0);
        return;
    }
    NurLesen = 0;
    bool geladen = false;
    // What this workstation refused, if anything (its data file held by
    // another program, its disk full).
    QString ursache;
    try {
        const std::optional<qint64> verein = VereinsnummerAusText(nummer);
        if (!verein)
            throw AppError(QStringLiteral("Die Vereinsnummer ist nicht korrekt."));
        Form_DataCon->FDConnection.exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, schluessel, "
                                                       "version_spender) values (?, 'online', ?, 0)"),
                                        {*verein, Form_Verschl_XQ->GK_DATSCHL_VERSCHL(schluessel, nummer)});
        // The users come with the data, so the workstation is complete at once.
        geladen = Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(nummer)
            && Form_Sys_Update_Anmeld->NutzerVomServerLaden(nummer);
    } catch (const AppError& e) {
        geladen = false;
        ursache = e.text();
    }
    if (geladen)
        showMessage(QStringLiteral("Der Mandant wurde im Programm erfolgreich angelegt.\r\rDas Programm wird nun "
                                   "geschlossen.\r\rWenn Sie das Programm erneut starten, erscheint der Mandant im "
                                   "Startmenü, so dass Sie ihn über den Button \"Markierten Mandanten laden\" bearbeiten "
                                   "können."));
    else
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten. Bitte wiederholen Sie den Vorgang (Code 9954).")
                    + (ursache.isEmpty() ? QString() : QStringLiteral("\r\r") + ursache));
    Form_DataCon->CallSubroutine(100);
}

// ---- switch without server data ---------------------------------------------------------------------------

void TFrame_Sys_Verein_anlegen::CB_OK_OFF_ON_MitDatenClick(QObject*)
{
    namespace d = verein_anlegen_online_detail;
    AktVereinsnummer = EditVereinsnummer->text();
    if (Form_Sys_Update_Anmeld->online_offline_pruefen(2) != QLatin1String("Offline nach Online Serverdaten nicht "
                                                                           "vorhanden")) {
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten. Bitte führen Sie die Funktion nochmals aus "
                                   "(Code2265)."));
        d::programmBeenden();
        return;
    }
    NutzerModus = QStringLiteral("Offline_nach_online");
    NutzerVereinsnummer = EditVereinsnummer->text();
    NutzerVereinsname = EditVereinsname->text();
    NutzerverwaltungStarten(QStringLiteral("Verein vorhanden Onlineversion ohne Daten"));
}

void TFrame_Sys_Verein_anlegen::CB_Abbrech_OFF_ON_MitDatenClick(QObject*)
{
    verein_anlegen_online_detail::programmBeenden();
}

// ---- switch with server data ------------------------------------------------------------------------------

void TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_SicherungClick(QObject*)
{
    TFrame_Sys_Datensicherung& s = *Frame_Sys_Datensicherung;
    s.SaveDialog.FileName = UmstellungSicherungsname(EditVereinsname->text(), seams().now());
    if (!chooseSaveFile(s.SaveDialog, FileKind::Backup))
        return;
    const QString nummer = EditVereinsnummer->text();
    Beschaeftigt beschaeftigt;
    QString passwort = Form_Verschl_XQ->GK_PASS_OFFLINE(nummer);
    crypto::SecretWipe wipe(passwort);
    // The reason of a failure is shown once the busy page has gone.
    QString fehler;
    const bool gesichert = s.SicherungSchreiben(s.SaveDialog.FileName, passwort, 0, nummer.toLongLong(), 1, &fehler);
    beschaeftigt.beenden();
    if (gesichert)
        showMessage(fileWrittenNotice(s.SaveDialog.FileName,
                                      QStringLiteral("Die Daten des aufgerufenen Mandanten wurden erfolgreich gespeichert.")));
    else
        showMessage(SicherungMeldung::nichtErstellt(fehler));
}

void TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_UmstellungClick(QObject*)
{
    namespace d = verein_anlegen_online_detail;
    const QString nummer = EditVereinsnummer->text();
    d::status(QStringLiteral("Lokale Sicherungsdatei wird angefertigt...."), false);
    QDir().mkpath(Datenpfad + QStringLiteral("Backup"));
    QString passwort = Form_Verschl_XQ->GK_PASS_OFFLINE(nummer);
    crypto::SecretWipe wipe(passwort);
    const QString datei = Datenpfad + QStringLiteral("Backup") + PfadTrenner + QString::number(nummer.toLongLong())
        + QStringLiteral("_Off_On_") + seams().now().toString(QStringLiteral("dd_MM_yy_H_m"));
    // Nothing is deleted unless the safety backup is on the disk.
    if (!Frame_Sys_Datensicherung->SicherungSchreiben(datei, passwort, 0, nummer.toLongLong(), 1)) {
        showMessage(QStringLiteral("Die Sicherheitskopie Ihrer lokalen Daten konnte nicht angefertigt werden. Ihr "
                                   "Verein wurde daher nicht gelöscht, Ihre lokalen Daten sind unverändert.\r\rDas "
                                   "Programm wird nun geschlossen."));
        d::programmBeenden();
        return;
    }
    // Known before the club goes: what this workstation took for writing
    // while the club was online here and never sent.
    const QStringList ungesendet = d::ungesendetePerioden(nummer.toLongLong());
    const bool spender = d::spenderUngesendet(nummer.toLongLong());
    d::status(QStringLiteral("Verein wird gelöscht,...."), false);
    try {
        LoeschVereinsnummer = nummer.toLongLong();
        Frame_Sys_Vereine_Verwalten->VereinLoeschen();
    } catch (const AppError& e) {
        showMessage(e.text());
        d::programmBeenden();
        return;
    }
    showMessage(QStringLiteral("Der Verein wurde gelöscht.\r\rDas Programm wird nun geschlossen.\r\rBitte starten Sie "
                               "das Programm anschließend neu und rufen Sie die Funktion \"Neuen Mandanten registrieren\" "
                               "auf, um den Verein auf dem Server zu registrieren.\r\rIhre bisherigen lokalen Daten "
                               "sind gesichert in der Datei:\r")
                + QDir::toNativeSeparators(datei) + QStringLiteral("\r\r") + d::zurueckladen(ungesendet, spender));
    d::programmBeenden();
}

void TFrame_Sys_Verein_anlegen::CB_Off_On_loesch_AbbrechnungClick(QObject*)
{
    verein_anlegen_online_detail::programmBeenden();
}
