// One workstation of a club held on the server, for the tests with two
// workstations: the whole program in its own data folder and database,
// driven line by line from standard input through its screens.
//   kvr_arbeitsplatz_verein <umgebung.ini> <workstation name>
// Each command answers one line: "OK <values>" or "FEHLER <why>", then a
// tab and the messages the program showed meanwhile ("[Programmende]"
// first when it posted the end of the program). The busy indication is
// shown and hidden as the program does; other routine codes are only noted.
//   anlegen <nr> [<year>]             new online club through its sheets, its first year 2024 unless
//                                     given: OK <key> <admin password>
//   nutzer <name> <0 write|1 read>    the next user on the edit panel: OK <password>
//   uebernehmen <nr> <key> <name> <pw> the access-data sheet
//   anmelden <nr> <name> <pw> [halt]  login; OK <panel> or OK jahr <period> <right>; with halt it
//                                     stays at the year chooser (OK Rect_Jahre_wechseln)
//   lesezugriff                       read access offered at the login
//   jahr                              load the newest period from the year chooser
//   neuesjahr <year> [klicken]        the next year through the sheets; with klicken their OKs are
//                                     clicked where a person sees them: OK <period> <panel>
//   aendern <text> / lesen            name of the first account of the current period
//   spender [<name>]                  name of the club's first donor: set (a new donor where the
//                                     club has none) or read
//   plz [<plz>]                       postcode of the club's first donor: set or read
//   wechseln                          change of period to the newest one
//   herunterladen <nr>                the download of a login
//   speichern                         the save at a change of period and at the end
//   abgebrochen                       a save cut off after the period's upload, as by a kill:
//                                     the wait status stays set, the lock stays held
//   klicken <name>                    a click where a person sees the button of that name:
//                                     whatever lies over it there gets the click; OK <panel>
//   taste <Escape|Return>             the key pressed in the window; OK <panel>
//   sichern <name>                    a backup of the club, as the data folder's backups are: OK <file>
//   sicherungen                       the files of the Backup folder, by name
//   perioden                          local period ids and their server versions
//   abbild                            rows and digest of each period table and the donors
//   sperre <nr>                       who holds the lock
//   fehlanmeldungen <nr> <n>          n logins of the club with a wrong access password, each on a
//                                     connection of its own (no session): OK <the statuses>
//   loeschen <period>                 the period deleted on the server
//   zuruecksetzen <nr> <admin pw>     the administrator's reset of the lock
//   schliessen                        the main window's close (backup and save)
//   umstellen                         step 2 of the switch sheet with server data
//   zuruecksichern <file>             the open period restored from a backup file
//   ausfall <table> [<after>]         the first read of the server table from now on (after a read
//                                     of the table <after>, where given) finds no server, as when
//                                     the connection breaks there
//   schreibausfall <table>            the first post of changes to the server table from now on
//                                     finds no server
//   spenderzurueck <file> <Ja|Nein>   "Spender aus der Sicherung zurückladen" from a backup file,
//                                     its question answered: OK <the question, one line> or OK -
//                                     where none was asked
// With KVR_ARBEITSPLATZ_BILDER naming a folder, the window is kept there as a
// picture after each command, named by its first word (and the reset's panel
// before its OK), in the program's font, at the size KVR_ARBEITSPLATZ_GROESSE
// gives ("1280x800"), and at each of the program's waits as well (named
// "warten"). With KVR_ARBEITSPLATZ_WARTEN=echt the program's waits take their
// time (else they are only noted), as when a person watches a server's
// refusals being waited out.

#include "OnlineFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/Seams.h"
#include "platform/report/Report.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Start_Programm.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <iostream>
#include <memory>
#include <string>

namespace {

QWidget* overlay()
{
    // The panel shown over the window: the visible one of the known panels.
    for (QWidget* p : {static_cast<QWidget*>(Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_mit_Serverdaten),
                       static_cast<QWidget*>(Frame_Sys_Verein_anlegen->Rect_Umst_Offline_Online_ohne_Serverdaten),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Nutzer_bearbeiten_online),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Nutzer_Drucken),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Nutz_Uebersicht_online),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Nutzer_Schreibrechte_Vergeben),
                       static_cast<QWidget*>(Frame_Sys_Nutzer->Rect_Schreibrechte_Zuruecksetzen),
                       static_cast<QWidget*>(Frame_Sys_Verein_anlegen->Rect_Registrierung),
                       static_cast<QWidget*>(Frame_Sys_Verein_anlegen->Rect_UST_Base),
                       static_cast<QWidget*>(Frame_Sys_Verein_anlegen->Rect_Registrierung_Online_key),
                       static_cast<QWidget*>(Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln),
                       static_cast<QWidget*>(Frame_Sys_Start->Rectangle_Background)})
        if (p->isVisible())
            return p;
    return nullptr;
}

QString panelName()
{
    QWidget* p = overlay();
    return p ? p->objectName() : QStringLiteral("-");
}

// The window as a picture named after the workstation and the step.
void bild(const QString& schritt)
{
    static const QString ordner = qEnvironmentVariable("KVR_ARBEITSPLATZ_BILDER");
    static int nummer = 0;
    if (ordner.isEmpty())
        return;
    QString name = QStringLiteral("%1_%2_%3")
                       .arg(QCoreApplication::arguments().value(2))
                       .arg(++nummer, 2, 10, QChar(u'0'))
                       .arg(schritt);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    QApplication::processEvents();
    QDir().mkpath(ordner);
    Form_Master->grab().save(ordner + u'/' + name + QStringLiteral(".png"));
}

class Arbeitsplatz {
public:
    explicit Arbeitsplatz(ProgramEnvironment& env) : m_env(env) {}

    QString befehl(const QStringList& a)
    {
        const QString& b = a.value(0);
        if (b == QLatin1String("anlegen"))
            return anlegen(a.value(1), a.value(2, QStringLiteral("2024")));
        if (b == QLatin1String("nutzer"))
            return nutzer(a.value(1), a.value(2).toInt());
        if (b == QLatin1String("uebernehmen"))
            return uebernehmen(a.value(1), a.value(2), a.value(3), a.value(4));
        if (b == QLatin1String("anmelden"))
            return anmelden(a.value(1), a.value(2), a.value(3), a.value(4) == QLatin1String("halt"));
        if (b == QLatin1String("lesezugriff")) {
            Frame_Sys_Nutzer->CB_Zugriff_LeseClick(nullptr);
            return jahr();
        }
        if (b == QLatin1String("jahr"))
            return jahr();
        if (b == QLatin1String("neuesjahr"))
            return neuesJahr(a.value(1), a.value(2) == QLatin1String("klicken"));
        if (b == QLatin1String("aendern")) {
            m_env.db().exec(QStringLiteral("update ktoplan set ktobezeichnung = ? where id = (select min(id) from "
                                           "ktoplan where vereinsstamm_id = ?)"),
                            {a.value(1), AktVereinsstammID});
            return QStringLiteral("OK");
        }
        if (b == QLatin1String("lesen"))
            return QStringLiteral("OK ") + erstesKonto();
        if (b == QLatin1String("spender"))
            return spender(a.value(1));
        if (b == QLatin1String("plz"))
            return plz(a.value(1));
        if (b == QLatin1String("wechseln"))
            return wechseln();
        if (b == QLatin1String("herunterladen"))
            return ergebnis(Form_Sys_Update_Anmeld->AlleDatenAktuelleStaendeVomServerHolen(a.value(1)));
        if (b == QLatin1String("speichern"))
            return ergebnis(Form_Sys_Update_Anmeld->OnlineSIcherungSpeichern());
        if (b == QLatin1String("abgebrochen"))
            return abgebrochen();
        if (b == QLatin1String("sichern"))
            return sichern(a.value(1));
        if (b == QLatin1String("sicherungen"))
            return QStringLiteral("OK ")
                + QDir(m_env.dataFolder() + QStringLiteral("Backup")).entryList(QDir::Files, QDir::Name).join(u',');
        if (b == QLatin1String("klicken"))
            return klicken(a.value(1));
        if (b == QLatin1String("taste")) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Form_Master,
                            a.value(1) == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
            return QStringLiteral("OK ") + panelName();
        }
        if (b == QLatin1String("perioden"))
            return QStringLiteral("OK ") + perioden();
        if (b == QLatin1String("sperre")) {
            return QStringLiteral("OK ") + Form_Sys_Update_Anmeld->ServerBlockierungPruefen(a.value(1)).replace(u'\t', u'/');
        }
        if (b == QLatin1String("fehlanmeldungen"))
            return fehlanmeldungen(a.value(1), a.value(2).toInt());
        if (b == QLatin1String("loeschen"))
            return ergebnis(Form_Sys_Update_Anmeld->PeriodeAufServerLoeschen(a.value(1)));
        if (b == QLatin1String("abbild"))
            return QStringLiteral("OK ") + abbild();
        if (b == QLatin1String("zuruecksetzen"))
            return zuruecksetzen(a.value(1), a.value(2));
        if (b == QLatin1String("schliessen")) {
            Form_Master->FormClose(nullptr);
            return QStringLiteral("OK");
        }
        if (b == QLatin1String("umstellen")) {
            Frame_Sys_Verein_anlegen->CB_Off_On_loesch_UmstellungClick(nullptr);
            return QStringLiteral("OK");
        }
        if (b == QLatin1String("zuruecksichern"))
            return zuruecksichern(a.value(1));
        if (b == QLatin1String("ausfall"))
            return ausfall(a.value(1), a.value(2));
        if (b == QLatin1String("schreibausfall")) {
            vorgabe().dazu(Vorgabe::schreibt(QStringLiteral("mt") + a.value(1)), Vorgabe::weg());
            return QStringLiteral("OK");
        }
        if (b == QLatin1String("spenderzurueck"))
            return spenderZurueck(a.value(1), a.value(2) == QLatin1String("Ja"));
        return QStringLiteral("FEHLER unbekannter Befehl");
    }

private:
    static QString ergebnis(bool ok) { return ok ? QStringLiteral("OK") : QStringLiteral("FEHLER"); }

    QString anlegen(const QString& nummer, const QString& jahr)
    {
        TFrame_Sys_Verein_anlegen* f = Frame_Sys_Verein_anlegen;
        f->Edit_Kundennummer->setText(nummer);
        f->CB_OK_KundennummerClick(nullptr);
        if (overlay() != f->Rect_Registrierung)
            return QStringLiteral("FEHLER Blatt ") + panelName();
        f->EditVereinsname->setText(QStringLiteral("Sportfreunde Zweiplatz e.V."));
        f->EditJahr->setText(jahr);
        f->ComboBoxKontenplan->setCurrentIndex(1);
        f->CB_OK_2->click();
        f->CheckBox_USt->setChecked(false);
        f->CB_UST_OK->click();
        if (overlay() != Frame_Sys_Nutzer->Rect_Nutzer_Admin_Drucken)
            return QStringLiteral("FEHLER Zugangsblatt ") + panelName();
        const QStringList z =
            Frame_Sys_Drucken_1->frxReport_Main.findObject(QStringLiteral("Memo_info"))->text.split(u'\n');
        QString schluessel = z.value(2);
        schluessel.remove(u' ');
        const QString admin = z.value(7);
        Frame_Sys_Nutzer->CB_Druckvor_zurueckClick(nullptr);
        if (overlay() != Frame_Sys_Nutzer->Rect_Nutzer_bearbeiten_online)
            return QStringLiteral("FEHLER Nutzeranlage ") + panelName();
        return QStringLiteral("OK ") + schluessel + u' ' + admin;
    }

    QString nutzer(const QString& name, int recht)
    {
        TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
        if (overlay() == n->Rect_Nutz_Uebersicht_online)
            n->CB_Nutzer_Online_Neuer_NutzerClick(nullptr);
        const QString passwort = n->Edit_Online_Passwort->text();
        n->Edit_Online_Name->setText(name);
        n->ComboBox_Online_Mitglieder->setCurrentIndex(recht);
        n->CB_Nutzeranlegen_speichernClick(n->CB_Nutzeranlegen_speichern);
        if (overlay() != n->Rect_Nutzer_Drucken)
            return QStringLiteral("FEHLER ") + panelName();
        n->CB_Druckvorschau_beendenClick(nullptr);
        return QStringLiteral("OK ") + passwort;
    }

    QString uebernehmen(const QString& nummer, const QString& schluessel, const QString& name, const QString& passwort)
    {
        TFrame_Sys_Verein_anlegen* f = Frame_Sys_Verein_anlegen;
        f->Edit_Kundennummer->setText(nummer);
        f->CB_OK_KundennummerClick(nullptr);
        if (overlay() != f->Rect_Registrierung_Online_key)
            return QStringLiteral("FEHLER Blatt ") + panelName();
        f->Edit_RegKey_Key_DS1->setText(schluessel.mid(0, 5));
        f->Edit_RegKey_Key_DS2->setText(schluessel.mid(5, 5));
        f->Edit_RegKey_Key_DS3->setText(schluessel.mid(10, 5));
        f->Edit_RegKey_Key_DS4->setText(schluessel.mid(15, 5));
        f->Edit_RegKey_Nutzername->setText(name);
        f->Edit_RegKey_Nutzerpasswort->setText(passwort);
        f->CB_Online_KeyReg_OKClick(nullptr);
        return m_env.messages().messagesShown.join(u'|').contains(QStringLiteral("erfolgreich angelegt"))
            ? QStringLiteral("OK")
            : QStringLiteral("FEHLER");
    }

    QString anmelden(const QString& nummer, const QString& name, const QString& passwort, bool halt)
    {
        TFrame_Sys_Start* s = Frame_Sys_Start;
        s->Edit_Start_Benutzername->setText(name);
        s->Edit_Start_Anwednungspasswort->setText(passwort);
        if (!s->StringGrid_Vereine->isHidden()) {
            s->Gridbereiten();
            for (int z = 0; z < s->StringGrid_Vereine->rowCount(); ++z)
                if (s->StringGrid_Vereine->cells(0, z) == nummer)
                    s->StringGrid_Vereine->selectRow(z);
        }
        s->CornerButton_Start_Verein_ladenClick(nullptr);
        if (!halt && overlay() == Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln)
            return jahr();
        return QStringLiteral("OK ") + panelName();
    }

    QString jahr()
    {
        TStringGrid* g = Frame_Sys_Vereine_Verwalten->StringGridPerioden;
        if (overlay() != Frame_Sys_Vereine_Verwalten->Rect_Jahre_wechseln || g->rowCount() == 0)
            return QStringLiteral("FEHLER ") + panelName();
        int neueste = 0;
        for (int z = 1; z < g->rowCount(); ++z)
            if (g->cells(2, z).toLongLong() > g->cells(2, neueste).toLongLong())
                neueste = z;
        g->selectRow(neueste);
        Frame_Sys_Vereine_Verwalten->CB_BuchungsjahrWechseln_OKClick(nullptr);
        return QStringLiteral("OK jahr %1 %2").arg(AktVereinsstammID).arg(NurLesen);
    }

    QString abgebrochen()
    {
        const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
        TForm_Sys_Update_Anmeld& f = *Form_Sys_Update_Anmeld;
        return ergebnis(f.ServerStatusWartenSetzen(nummer)
                        && f.BuchungsdatenAufServerSchreiben(QString::number(AktVereinsstammID)));
    }

    // As anyone who knows the club's number could send them.
    QString fehlanmeldungen(const QString& nummer, int anzahl)
    {
        const QString vorher = AktVereinsnummer;
        AktVereinsnummer = nummer;
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        AktVereinsnummer = vorher;
        QStringList status;
        for (int i = 0; i < anzahl; ++i) {
            TDSRestConnection c = DServer->RestServer().getRestCon();
            c.SessionID.clear();
            c.Password = QStringLiteral("falsch");
            c.WartenAufServer = false;
            c.ResetHttp();
            status << QString::number(c.Execute("GET", server_protokoll::kPfadPlattform).status);
        }
        DServer->RestServer().getRestCon().ResetHttp();
        ServerAbweisungNehmen();
        return QStringLiteral("OK ") + status.join(u',');
    }

    QString sichern(const QString& name)
    {
        const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        const QString datei = m_env.dataFolder() + QStringLiteral("Sicherung_") + name;
        if (!Frame_Sys_Datensicherung->SicherungSchreiben(
                datei, Form_Verschl_XQ->GK_PASS_OFFLINE(QString::number(verein)), 0, verein, 1))
            return QStringLiteral("FEHLER");
        return QStringLiteral("OK ") + datei;
    }

    QString klicken(const QString& name)
    {
        QAbstractButton* knopf = nullptr;
        for (QAbstractButton* k : Form_Master->findChildren<QAbstractButton*>(name))
            if (k->isVisible())
                knopf = k;
        if (!knopf)
            return QStringLiteral("FEHLER kein Knopf ") + name;
        const QPoint mitte = knopf->mapTo(Form_Master, knopf->rect().center());
        QWidget* ziel = Form_Master->childAt(mitte);
        if (!ziel)
            ziel = Form_Master;
        QTest::mouseClick(ziel, Qt::LeftButton, Qt::NoModifier, ziel->mapFrom(Form_Master, mitte));
        QApplication::processEvents();
        return QStringLiteral("OK ") + panelName();
    }

    QString wechseln()
    {
        Frame_Sys_Vereine_Verwalten->CB_wechselnClick(nullptr);
        return jahr();
    }

    QString neuesJahr(const QString& jahrText, bool alsPerson)
    {
        TFrame_Sys_Verein_anlegen* f = Frame_Sys_Verein_anlegen;
        f->Neues_Jahr_anlegen();
        if (overlay() != f->Rect_Registrierung)
            return QStringLiteral("FEHLER Blatt ") + panelName();
        f->EditJahr->setText(jahrText);
        f->RBKtoGleich->setChecked(true);
        if (alsPerson) {
            const QString blatt = klicken(QStringLiteral("CB_OK_2"));
            if (overlay() != f->Rect_UST_Base)
                return QStringLiteral("FEHLER ") + blatt;
            f->CheckBox_USt->setChecked(false);
            return QStringLiteral("OK %1 ").arg(AktVereinsstammID) + klicken(QStringLiteral("CB_UST_OK")).mid(3);
        }
        f->CB_OK_2->click();
        f->CheckBox_USt->setChecked(false);
        f->CB_UST_OK->click();
        return QStringLiteral("OK %1").arg(AktVereinsstammID);
    }

    QString zuruecksetzen(const QString& nummer, const QString& adminPasswort)
    {
        TFrame_Sys_Nutzer* n = Frame_Sys_Nutzer;
        NutzerVereinsnummer = nummer;
        NutzerVereinsname = QStringLiteral("Sportfreunde Zweiplatz e.V.");
        n->CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(nullptr);
        if (overlay() != n->Rect_Schreibrechte_Zuruecksetzen)
            return QStringLiteral("FEHLER ") + panelName();
        const QString halter = n->Text_Auswahl_Nutzerzurueck_Nutzer->text();
        n->Edit_admin_zurueck->setText(adminPasswort);
        bild(QStringLiteral("zuruecksetzen_vor_OK"));
        n->CB_OK_Schreibrechte_ZurueckClick(nullptr);
        return QStringLiteral("OK ") + halter;
    }

    QString zuruecksichern(const QString& datei)
    {
        TFrame_Sys_Datensicherung* s = Frame_Sys_Datensicherung;
        m_env.dialogs().answers = {datei};
        m_env.messages().answers = {QMessageBox::Yes};
        s->Bildschirmbereiten();
        s->CornerButtonHerstellenClick(nullptr);
        s->CB_Buchungsperiode_ladenClick(s->CB_Buchungsperiode_laden);
        return m_env.messages().messagesShown.join(u'|').contains(QStringLiteral("erfolgreich zurückgespeichert"))
            ? QStringLiteral("OK")
            : QStringLiteral("FEHLER");
    }

    QString spenderZurueck(const QString& datei, bool ja)
    {
        TFrame_Sys_Datensicherung* s = Frame_Sys_Datensicherung;
        m_env.dialogs().answers = {datei};
        m_env.messages().answers = {ja ? QMessageBox::Yes : QMessageBox::No};
        const size_t vorher = m_env.messages().questions.size();
        s->Bildschirmbereiten();
        s->CornerButtonHerstellenClick(nullptr);
        s->CB_Buchungsperiode_ladenClick(s->CB_Spender_laden);
        if (m_env.messages().questions.size() == vorher)
            return QStringLiteral("OK -");
        QString frage = m_env.messages().questions.back().text;
        frage.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
        return QStringLiteral("OK ") + frage;
    }

    Vorgabe& vorgabe()
    {
        if (!m_vorgabe)
            m_vorgabe = std::make_unique<Vorgabe>();
        return *m_vorgabe;
    }

    QString ausfall(const QString& tabelle, const QString& nach)
    {
        vorgabe().dazu(
            [liest = Einschub::liest(tabelle), davor = nach.isEmpty() ? Einschub::Wann() : Einschub::liest(nach),
             gelesen = nach.isEmpty()](const HttpFetcher::Request& r) mutable {
                if (!gelesen) {
                    gelesen = davor(r);
                    return false;
                }
                return liest(r);
            },
            Vorgabe::weg());
        return QStringLiteral("OK");
    }

    QString plz(const QString& wert)
    {
        const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        Database& db = m_env.db();
        const QString erster = QStringLiteral("(select min(id) from spender where vereinsnummer = ?)");
        if (!wert.isEmpty())
            db.exec(QStringLiteral("update spender set plz = ? where id = ") + erster, {wert, verein});
        return QStringLiteral("OK ")
            + db.scalar(QStringLiteral("select plz from spender where id = ") + erster, {verein}).toString();
    }

    QString spender(const QString& name)
    {
        const qint64 verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        Database& db = m_env.db();
        const QString erster = QStringLiteral("(select min(id) from spender where vereinsnummer = ?)");
        if (!name.isEmpty()) {
            if (db.scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ?"), {verein}).toInt() == 0)
                db.exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, nachname) values (?, 1, "
                                       "?, ?)"),
                        {verein * 10 + 1, verein, name});
            else
                db.exec(QStringLiteral("update spender set nachname = ? where id = ") + erster, {name, verein});
        }
        return QStringLiteral("OK ")
            + db.scalar(QStringLiteral("select nachname from spender where id = ") + erster, {verein}).toString();
    }

    QString erstesKonto()
    {
        return m_env.db()
            .scalar(QStringLiteral("select ktobezeichnung from ktoplan where id = (select min(id) from ktoplan where "
                                   "vereinsstamm_id = ?)"),
                    {AktVereinsstammID})
            .toString();
    }

    // Every period table and the donors: rows and a digest of their contents.
    QString abbild()
    {
        QStringList tabellen = SicherungsTabellen();
        tabellen << QStringLiteral("spender");
        QStringList teile;
        for (const QString& t : tabellen) {
            Dataset q(m_env.db());
            q.setSql(QStringLiteral("select * from %1 order by 1, 2").arg(Database::quoted(t)));
            q.open();
            QCryptographicHash h(QCryptographicHash::Sha1);
            int n = 0;
            for (q.first(); !q.eof(); q.next(), ++n)
                for (int c = 0; c < q.fieldCount(); ++c)
                    h.addData((q.field(c).toString() + u'|').toUtf8());
            teile << QStringLiteral("%1:%2:%3").arg(t).arg(n).arg(QString::fromLatin1(h.result().toHex().left(8)));
        }
        return teile.join(u',');
    }

    QString perioden()
    {
        Dataset q(m_env.db());
        q.setSql(QStringLiteral("select id, server_version from vereinsstamm order by id"));
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.field(0).toString() + u':' + q.field(1).toString();
        return l.join(u',');
    }

    ProgramEnvironment& m_env;
    std::unique_ptr<Vorgabe> m_vorgabe;
};

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen unless a display is asked for (to watch it under Xvfb).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 3)
        return 2;
    qputenv("KVR_SERVER_UMGEBUNG", a[1].toUtf8());
    const TestServer& server = TestServer::get();
    ProgramEnvironment env;
    env.installDatabase();
    serverUndZugangsblaetter(server, env.dataFolder());
    QFile kennung(env.dataFolder() + QStringLiteral("Reports/Rep_X2.fr3"));
    if (!kennung.open(QIODevice::WriteOnly))
        return 3;
    kennung.write((a[2] + u'\n').toUtf8());
    kennung.close();

    const bool bilder = !qEnvironmentVariableIsEmpty("KVR_ARBEITSPLATZ_BILDER");
    if (bilder)
        SystemFontServiceRegistrieren();
    ProgramForms forms;
    if (!forms.create())
        return 4;
    Form_Master->maximizeOnShow = false;
    forms.show();
    const QStringList groesse = qEnvironmentVariable("KVR_ARBEITSPLATZ_GROESSE").split(u'x');
    if (groesse.size() == 2)
        Form_Master->resize(groesse[0].toInt(), groesse[1].toInt());
    // Routine codes are only noted: the end of the program (100) is the
    // test's to judge, the workstation goes on answering.
    static QList<qint64> codes;
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([] {
        const qint64 code = Form_DataCon->Rec_SubRoutinen.tag();
        codes << code;
        if (code == 10000 || code == 10001)
            Form_Master->MasterRoutinenResize(nullptr);
    });
    Form_DataCon->VorlageUebernommen = true;
    ReferenzdatenAktualisieren();
    AktVereinsstammID = 0;

    const auto notiert = seams().wait;
    const bool echt = qEnvironmentVariable("KVR_ARBEITSPLATZ_WARTEN") == QLatin1String("echt");
    seams().wait = [notiert, echt, bilder](int ms) {
        if (bilder)
            bild(QStringLiteral("warten"));
        notiert(ms);
        if (echt)
            QThread::msleep(static_cast<unsigned long>(ms));
    };

    Arbeitsplatz platz(env);
    std::string zeile;
    while (std::getline(std::cin, zeile)) {
        const QStringList teile = QString::fromStdString(zeile).split(u' ', Qt::SkipEmptyParts);
        if (teile.isEmpty())
            continue;
        if (teile[0] == QLatin1String("ende"))
            break;
        env.messages().messagesShown.clear();
        codes.clear();
        QString antwort;
        try {
            antwort = platz.befehl(teile);
        } catch (const std::exception& e) {
            antwort = QStringLiteral("FEHLER Ausnahme ") + QString::fromUtf8(e.what());
        }
        if (bilder)
            bild(teile[0]);
        QString meldungen = env.messages().messagesShown.join(QStringLiteral(" ¦ "));
        if (codes.contains(100))
            meldungen.prepend(QStringLiteral("[Programmende] "));
        meldungen.replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
        std::cout << (antwort + u'\t' + meldungen).toStdString() << std::endl;
    }
    forms.free();
    return 0;
}
