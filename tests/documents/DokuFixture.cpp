#include "DokuFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_Doku_Master.h"
#include "documents/Unit_Doku_Utils.h"
#include "documents/Unit_Doku_Warten.h"
#include "documents/Unit_WebDAVClient.h"
#include "platform/Settings.h"
#include "bookkeeping/Unit_Buch_Master.h"

#include <QDir>
#include <QFile>

void DokuTest::SetUp()
{
    ShellTest::SetUp();
    DokuServer& s = dokuServer();
    ASSERT_TRUE(s.fehler.isEmpty()) << s.fehler.toStdString();
    QFile ini(env->dataFolder() + Settings::fileName());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[TLS]\nZertifizierungsstelle=%1\n").arg(s.stelle->caFile()).toUtf8());
    ini.close();
    Settings::load(env->dataFolder());
    periode = periodeOeffnen();
    DokuEinstellungen = TDokuEinstellungen();
    if (!Frame_Doku_Master) {
        Frame_Doku_Master = new TFrame_Doku_Master(Frame_Buch_Master);
        Frame_Doku_Master->hide();
    }
}

void DokuTest::TearDown()
{
    WartenSchliessen();
    DokuEinstellungen = TDokuEinstellungen();
    ShellTest::TearDown();
    Settings::clear();
}

void DokuTest::schluesselSchreiben(qint64 p, const QString& host, const QString& verz, const QString& benutzer,
                                   const QString& passwort, int port, int generation, bool loeschSchutz)
{
    TForm_DataCon& dc = *Form_DataCon;
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Host, QString(), host);
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Verzeichnis, QString(), verz);
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Benutzer, QString(), benutzer);
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Passwort, QString(), DokuPasswortVerschluesseln(passwort, p));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::Port, QString(), QString::number(port));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::LoeschSchutz, QString(), loeschSchutz ? QStringLiteral("1") : QStringLiteral("0"));
    dc.Schreiben_sonstige_angaben(p, DokuSchluessel::EinstMaxNr, QString(), QString::number(generation));
}

void DokuTest::speicherEinrichten(SpeicherArt a, bool nurLesen)
{
    static int laufend = 0;
    art = a;
    verzeichnis = QStringLiteral("/t%1/").arg(++laufend);
    DokuServer& s = dokuServer();
    const bool webdav = a == SpeicherArt::WebDAV;
    const QString host = webdav ? s.webdavHost(nurLesen) : QStringLiteral("127.0.0.1");
    const int port = webdav ? 443 : s.sftpPort(nurLesen);
    ASSERT_TRUE(QDir().mkpath(klubOrdner()));
    schluesselSchreiben(periode, host, verzeichnis, DokuServer::Benutzer, DokuServer::Passwort, port, 1);
    ASSERT_TRUE(Frame_Doku_Master->EinstellungenEinlesen());
    if (!webdav) {
        // The server's key, confirmed once for this data folder.
        env->messages().answers.push_back(QMessageBox::Yes);
        QString meldung;
        VerbindungTesten(host, port, DokuEinstellungen.ServerVerzeichnis, DokuServer::Benutzer, DokuServer::Passwort,
                         meldung);
        env->messages().answers.clear();
    }
    env->messages().texts.clear();
    env->messages().messagesShown.clear();
    env->messages().questions.clear();
}

QString DokuTest::klubOrdner() const
{
    return klubOrdner(periode);
}

QString DokuTest::klubOrdner(qint64 p) const
{
    return dokuServer().daten() + verzeichnis + QStringLiteral("KFVFR_%1/").arg(p);
}

QString DokuTest::datei(const QString& name, const QByteArray& inhalt)
{
    const QString pfad = eingang.path() + u'/' + name;
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    if (f.open(QIODevice::WriteOnly))
        f.write(inhalt);
    return pfad;
}

QByteArray DokuTest::lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
