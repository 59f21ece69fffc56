/*
 * Plays the surroundings of the login tests: a server held in memory, and the steps to create
 * clubs and users, show them and log in. A TestServer keeps users and answers in plain fields, and
 * alsLoginServer wraps them in callbacks that note the call and then answer. AnmeldungTest writes
 * its rows straight into the database and works the start screen's own widgets. Rows have to be
 * written before listeZeigen fills the grid, and a club marked there before anmelden presses the
 * button.
 */
#include "test_start_fixture.h"

#include "platform/AppError.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"

// The club number is ignored: the list stands for the users of one club, and reads answer from it
// whatever club is asked for.
void TestServer::nutzerAnlegen(const QString&, const QString& name, const QString& passwort, int recht)
{
    nutzer.append({name, crypto::passwordHash(passwort, 1000), recht});
}

// Unlike the hashed form, the club number goes into the stored text, so it has to be the number of
// the club the test logs in to.
void TestServer::nutzerAltAnlegen(const QString& vereinsnummer, const QString& name, const QString& passwort, int recht)
{
    nutzer.append({name, Form_Sys_Update_Anmeld->Anmeldpaverschl(passwort, vereinsnummer), recht});
}

// The callbacks capture this and read the fields when they are called. So a test can change status
// between two logins without installing the server again, but the TestServer must outlive its use
// by the program.
LoginServer TestServer::alsLoginServer()
{
    LoginServer s;
    s.online_offline_pruefen = [this](int modus) {
        aufrufe << QStringLiteral("online_offline_pruefen %1").arg(modus);
        return status;
    };
    s.OnlineVereinLesen = [this](const QString&) {
        aufrufe << QStringLiteral("OnlineVereinLesen");
        return verein;
    };
    s.OnlineNutzerLesen = [this](const QString&, const QString& name, QList<LoginServer::NutzerZeile>& zeilen) {
        aufrufe << QStringLiteral("OnlineNutzerLesen");
        gefragteNamen << name;
        zeilen.clear();
        for (const auto& z : nutzer)
            if (z.nutzer == name)
                zeilen << z;
        return nutzerLesen;
    };
    s.OnlineNutzerPasswortErsetzen = [this](const QString&, const QString& name, const QString& bisher,
                                            const QString& neu) {
        aufrufe << QStringLiteral("OnlineNutzerPasswortErsetzen");
        // Replaces only where the old text still matches; once replaced, a second call with the
        // same old text finds no row and gives false.
        for (auto& z : nutzer)
            if (z.nutzer == name && z.passwort == bisher) {
                z.passwort = neu;
                return true;
            }
        return false;
    };
    s.NutzerVomServerLaden = [this](const QString&) {
        aufrufe << QStringLiteral("NutzerVomServerLaden");
        return nutzerLaden;
    };
    s.ServerBlockierungSetzen = [this](const QString&, const QString& periode) {
        aufrufe << QStringLiteral("ServerBlockierungSetzen ") + periode;
        return sperre;
    };
    s.ServerBlockierungFreigeben = [this](const QString&) {
        aufrufe << QStringLiteral("ServerBlockierungFreigeben");
        return freigabe;
    };
    s.ServerBlockierungPruefen = [this](const QString&) {
        aufrufe << QStringLiteral("ServerBlockierungPruefen");
        return sperrePruefen;
    };
    s.AlleDatenAktuelleStaendeVomServerHolen = [this](const QString&) {
        aufrufe << QStringLiteral("AlleDatenAktuelleStaendeVomServerHolen");
        if (!datenAbgelehnt.isEmpty())
            throw AppError(datenAbgelehnt);
        return datenHolen;
    };
    s.upload_daten_wenn_lokal_vorhanden = [this](const QString&) {
        aufrufe << QStringLiteral("upload_daten_wenn_lokal_vorhanden");
        return hochladen;
    };
    s.ServerVerbindungPruefen = [this] {
        aufrufe << QStringLiteral("ServerVerbindungPruefen");
        return erreichbar;
    };
    return s;
}

void AnmeldungTest::SetUp()
{
    ShellTest::SetUp();
    setLoginServer(LoginServer::real());
    // The code is noted before the main form handles it, so it is on record even when handling it
    // ends the program.
    Form_DataCon->Rec_SubRoutinen.setResizeHandler([this] {
        codes << Form_DataCon->Rec_SubRoutinen.tag();
        Form_Master->MasterRoutinenResize(nullptr);
    });
}

void AnmeldungTest::TearDown()
{
    // A TestServer declared in a test body is already gone here, so its callbacks must not stay
    // installed.
    setLoginServer(LoginServer::real());
    ShellTest::TearDown();
}

void AnmeldungTest::vereinAnlegen(qint64 nummer, const QString& name, const QString& modus, int jahr)
{
    // Two digits of the year, 01 and the club number padded to nine digits: 47110 in 2024 gives
    // 24, 01 and 000047110, so 2401000047110. The period below is 2024 * 100 + 1 = 202401.
    const qint64 id = (QStringLiteral("%1").arg(jahr % 100, 2, 10, QChar(u'0')) + QStringLiteral("01")
                       + QStringLiteral("%1").arg(nummer, 9, 10, QChar(u'0')))
                          .toLongLong();
    env->db().exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, vereinsname, begin_wj, "
                                  "ende_wj, vereinsart_id, anzahl_ver_bereiche, ust_an_aus, hilfe_An_aus) "
                                  "values (?, ?, ?, ?, ?, ?, 10, 4, 1, 1)"),
                   {id, nummer, jahr * 100 + 1, name, QStringLiteral("%1-01-01").arg(jahr),
                    QStringLiteral("%1-12-31").arg(jahr)});
    // A club created for a second year keeps its first row here, so the mode passed the second
    // time has no effect.
    env->db().exec(QStringLiteral("insert or ignore into vereine (vereinsnummer, offline_online) values (?, ?)"),
                   {nummer, modus});
}

void AnmeldungTest::nutzerAnlegen(qint64 nummer, const QString& name, const QString& passwort)
{
    const qint64 zaehler = Form_DataCon->GetZaehlerNutzer(QString::number(nummer));
    // No password is stored as empty text, not as an enciphered empty one.
    const QString gespeichert =
        passwort.isEmpty() ? QString() : Form_Sys_Update_Anmeld->Anmeldpaverschl(passwort, QString::number(nummer));
    env->db().exec(QStringLiteral("insert into nutzer (id, zaehler, vereinsnummer, nutzer, passwort) "
                                  "values (?, ?, ?, ?, ?)"),
                   {Form_DataCon->GetNutzerID(nummer, zaehler), zaehler, nummer, name, gespeichert});
}

// With the default 0 no club of the tests matches, and the selection stays as Gridbereiten left
// it.
void AnmeldungTest::listeZeigen(qint64 markiert)
{
    Frame_Sys_Start->Gridbereiten();
    TStringGrid* grid = Frame_Sys_Start->StringGrid_Vereine;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->cells(0, r) == QString::number(markiert))
            grid->selectRow(r);
}

void AnmeldungTest::anmelden(const QString& name, const QString& passwort)
{
    Frame_Sys_Start->Edit_Start_Benutzername->setText(name);
    Frame_Sys_Start->Edit_Start_Anwednungspasswort->setText(passwort);
    Frame_Sys_Start->CornerButton_Start_Verein_laden->click();
}

void AnmeldungTest::serverVerwenden(TestServer& server)
{
    setLoginServer(server.alsLoginServer());
}

QStringList AnmeldungTest::nutzerNamen(qint64 nummer)
{
    QStringList namen;
    Dataset q(env->db());
    q.setSql(QStringLiteral("select nutzer from nutzer where vereinsnummer = ? order by zaehler"));
    q.setParams({nummer});
    q.open();
    for (q.first(); !q.eof(); q.next())
        namen << q.fieldByName(QStringLiteral("nutzer")).toString();
    return namen;
}

QString AnmeldungTest::gespeichertesPasswort(qint64 nummer, const QString& name)
{
    return env->db()
        .scalar(QStringLiteral("select passwort from nutzer where vereinsnummer = ? and nutzer = ?"), {nummer, name})
        .toString();
}
