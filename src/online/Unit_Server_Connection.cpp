#include "online/Unit_Server_Connection.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/MyCrypt.h"
#include "online/ServerFunctions.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/MemTable.h"
#include "platform/ui/MessageService.h"

TDServer* DServer = nullptr;
QString Sitzungsschluessel;
bool ServerFehlerAnzeigen = true;
QString ServerStatusWort;

namespace server_connection_detail {

TForm_Verschl_XQ& verschl()
{
    if (Form_Verschl_XQ)
        return *Form_Verschl_XQ;
    static TForm_Verschl_XQ eigene;
    return eigene;
}

// The club's key digest: the one held in memory when the user has entered
// the data key in this run, else the one of the club's stored key; empty
// when the club has none here.
QString vereinsDigest()
{
    if (!AktPasswort.isEmpty())
        return AktPasswort;
    QVariant schluessel;
    bool ok = false;
    const qint64 nummer = AktVereinsnummer.toLongLong(&ok);
    // The club's stored key as last read: a data file that another program
    // holds for a moment does not cut this workstation off from the server
    // (a write lock is given back after a click that the data file refused).
    static qint64 gelesenFuer = 0;
    static QVariant gelesen;
    if (ok && Form_DataCon && Form_DataCon->FDConnection.isOpen()) {
        try {
            schluessel = Form_DataCon->FDConnection.scalar(
                QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {nummer});
            gelesenFuer = nummer;
            gelesen = schluessel;
        } catch (const SqlError& e) {
            if (!e.gesperrt() || gelesenFuer != nummer)
                throw;
            schluessel = gelesen;
        }
    }
    if (schluessel.isNull() || schluessel.toString().isEmpty())
        return QString();
    return verschl().GK_DATSCHL_ENTSCHL_2(schluessel.toString(), AktVereinsnummer);
}

QString kuerzen(QString antwort)
{
    // "... Schlüssel (a, b)=(1, 2) existiert bereits." shows from "Schlüssel " on.
    if (antwort.contains(QLatin1String("Unique"))) {
        const qsizetype pos = antwort.indexOf(QStringLiteral("Schlüssel "));
        if (pos > 0)
            antwort = antwort.mid(pos);
        antwort.chop(1);
    }
    return antwort;
}

// The last request got an answer that cannot be read, as the text says. A
// fault of the server (500, 502, 504) is kept by the transport already;
// other statuses that fail a request (401, 403, 409) refuse it and are no
// error answer.
void antwortFehler(const TDSRestConnection& verbindung, const QString& text)
{
    if (verbindung.LetzterAusfall != ServerAusfall::Keiner || verbindung.LetzterStatus < 200
        || verbindung.LetzterStatus >= 300)
        return;
    ServerFehlerSammeln(verbindung.LetzterStatus, text);
}

} // namespace server_connection_detail

TDServer::TDServer()
{
    DataModuleCreate();
}

TDServer::~TDServer()
{
    DataModuleDestroy();
}

void TDServer::DataModuleCreate()
{
    m_pool = std::make_unique<TMyRestServer>();
    ServerFehlerAnzeigen = true;
}

void TDServer::DataModuleDestroy()
{
    m_pool.reset();
    crypto::wipe(m_letzterSchluessel);
    crypto::wipe(Sitzungsschluessel);
}

bool TDServer::apiGetDataMT(MemTable& tabelle, const QString& art, bool positionHalten)
{
    if (!m_pool->Connected())
        return false;
    bool geladen = false;
    try {
        m_gespeicherteId.clear();
        if (tabelle.isOpen() && positionHalten && tabelle.hasField(QStringLiteral("cachedupdateid"))
            && !tabelle.eof())
            m_gespeicherteId = tabelle.text(QStringLiteral("cachedupdateid"));
        tabelle.close();

        TFunctionsClient client(m_pool->getRestCon());
        if (art == server_protokoll::artName(server_protokoll::Art::KS4)) {
            QString zugang = festerText(Festwert::SV_Sitzungszugang);
            crypto::SecretWipe wipe(zugang);
            Sitzungsschluessel = client.apiGetSessionInfo(zugang);
        } else {
            crypto::wipe(Sitzungsschluessel);
        }
        m_letzterSchluessel = SchluesselFuerArt(art, Sitzungsschluessel);
        QByteArray antwort = client.apiGet(art + TMyCryptAES::Verschluesseln(tabelle.sql(), m_letzterSchluessel));
        TMyCryptAES::EntschluesselnBytesAmOrt(antwort, m_letzterSchluessel);
        QList<dataset_json::Table> liste = dataset_json::readTables(antwort);
        antwort.clear();
        if (liste.isEmpty())
            throw AppError(QStringLiteral("Die Antwort des Servers enthält keinen Datenbestand."));
        dataset_json::Table& ergebnis = liste.first();
        if (positionHalten)
            FelderAbgleichen(ergebnis, tabelle);
        tabelle.load(ergebnis, positionHalten);
        liste.clear();

        if (m_gespeicherteId.isEmpty() || !tabelle.hasField(QStringLiteral("cachedupdateid"))
            || !tabelle.locate(QStringLiteral("cachedupdateid"), m_gespeicherteId))
            tabelle.first();
        geladen = true;
    } catch (const AppError& e) {
        // An answer came and could not be used: a caller asking for errors
        // knows that the read says nothing (a missing answer or a refusal
        // for a while is kept already).
        server_connection_detail::antwortFehler(m_pool->getRestCon(), e.text());
        if (ServerFehlerAnzeigen)
            m_pool->setErrorMessage(e.text());
    }
    ServerFehlerAnzeigen = true;
    return geladen;
}

bool TDServer::apiPostDataMT(MemTable& tabelle, const QString& art, const QString& zusatz, bool neuLaden)
{
    if (!m_pool->Connected())
        return false;
    if (tabelle.state() == MemTable::State::Edit || tabelle.state() == MemTable::State::Insert)
        tabelle.post();
    QByteArray delta = dataset_json::writeChangeLog(tabelle.changeLog());
    m_letzterSchluessel = SchluesselFuerArt(art, Sitzungsschluessel);
    namespace sp = server_protokoll;
    QByteArray anfrage("{\"DATEN\":\"");
    const qsizetype datenVon = anfrage.size();
    TMyCryptAES::VerschluesselnBytesAnhaengen(anfrage, delta, m_letzterSchluessel);
    const qsizetype datenLaenge = anfrage.size() - datenVon;
    delta.clear();
    anfrage += "\",\"MEMTABLENAME\":";
    dataset_json::appendString(anfrage, tabelle.name());
    anfrage += ",\"VERSCHL_ART\":";
    dataset_json::appendString(anfrage, art);
    const bool art4 = art == sp::artName(sp::Art::KS4);
    QByteArray dat2;
    if (art4) {
        dat2 = TMyCryptAES::Verschluesseln(zusatz, m_letzterSchluessel).toLatin1();
        anfrage += ",\"DAT2\":\"" + dat2 + '"';
    }
    // A change of the write lock proves that this workstation holds the
    // club's key digest; the digest it hands over proves itself.
    if (art4 || art == sp::artName(sp::Art::KS3)) {
        QString digest = art4 && !zusatz.isEmpty() ? zusatz : server_connection_detail::vereinsDigest();
        crypto::SecretWipe wipe(digest);
        if (!digest.isEmpty()) {
            const QByteArray nachweis =
                sp::sperrnachweis(digest, m_pool->getRestCon().SessionID, art, tabelle.name(),
                                  QByteArrayView(anfrage).sliced(datenVon, datenLaenge), dat2);
            anfrage += ",\"" + QByteArray(sp::kFeldNachweis) + "\":\"" + nachweis + '"';
        }
    }
    anfrage += '}';

    QString antwort;
    try {
        TFunctionsClient client(m_pool->getRestCon());
        antwort = client.apiPost(anfrage);
    } catch (const AppError& e) {
        // Whether the server took the data is not known.
        server_connection_detail::antwortFehler(m_pool->getRestCon(), e.text());
        throw;
    }
    anfrage.clear();
    bool angenommen = antwort.isEmpty();
    if (angenommen)
        tabelle.commitUpdates();
    else
        m_pool->setErrorMessage(server_connection_detail::kuerzen(antwort));
    if (neuLaden)
        apiGetDataMT(tabelle, art, true);
    return angenommen;
}

bool TDServer::Closesession()
{
    try {
        TFunctionsClient(m_pool->getRestCon()).apiCloseSession();
    } catch (const AppError&) {
        // A session that is gone already needs no closing.
    }
    return true;
}

QString SchluesselFuerArt(const QString& art, const QString& serverSchluessel)
{
    namespace sp = server_protokoll;
    const QString platzhalter = festerText(Festwert::SV_Platzhalter);
    QString ergebnis = platzhalter;
    if (AktVereinsnummer.size() < 5)
        messages().showMessage(QStringLiteral("Vereinsnummer nicht gesetzt (872726)"));
    TForm_Verschl_XQ& v = server_connection_detail::verschl();
    const auto a = sp::artAusName(art);
    if (a == sp::Art::KS1) {
        QString digest = server_connection_detail::vereinsDigest();
        crypto::SecretWipe wipe(digest);
        if (digest.isEmpty())
            return platzhalter;
        ergebnis = v.PREPARE_CRYPTKY(sp::schluesselmaterial(sp::Art::KS1, digest), AktVereinsnummer);
    } else if (a == sp::Art::KS3 || a == sp::Art::KS4) {
        QString material = sp::schluesselmaterial(*a, serverSchluessel);
        crypto::SecretWipe wipe(material);
        ergebnis = v.PREPARE_CRYPTKY(material, AktVereinsnummer);
    }
    if (ergebnis == platzhalter || ergebnis.isEmpty()) {
        messages().showMessage(QStringLiteral("Ungültige Verschlüsselungsart"));
        return platzhalter;
    }
    return ergebnis;
}

void FelderAbgleichen(dataset_json::Table& empfangen, const MemTable& tabelle)
{
    // A table that has never been loaded takes every field.
    if (tabelle.fields().isEmpty())
        return;
    for (qsizetype c = empfangen.columns.size() - 1; c >= 0; --c) {
        if (tabelle.hasField(empfangen.columns[c].name))
            continue;
        empfangen.columns.removeAt(c);
        for (QVariantList& zeile : empfangen.rows)
            zeile.removeAt(c);
    }
}

bool ServerVerbindungPruefen()
{
    if (!Form_XQ_ServerCon || !DServer)
        return false;
    // Without a club the server is asked without credentials; any answer
    // (also a refused login) shows that it can be reached.
    if (AktVereinsnummer.size() >= 5)
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
    else
        Form_XQ_ServerCon->ServerEinrichten();
    const HttpReply r = DServer->RestServer().getRestCon().Execute("GET", server_protokoll::kPfadPlattform);
    return r.ok || r.status == 401;
}

ServerAusfall LetzterServerAusfall()
{
    return DServer ? DServer->RestServer().getRestCon().LetzterAusfall : ServerAusfall::Keiner;
}

int ServerAnmeldungPruefen()
{
    if (!Form_XQ_ServerCon || !DServer || !Form_XQ_ServerCon->ServerZugangEinrichten(1))
        return 0;
    const HttpReply r = DServer->RestServer().getRestCon().Execute("GET", server_protokoll::kPfadPlattform);
    return r.ok ? 200 : r.status;
}

QString VereinsstatusLesen()
{
    QString status = QStringLiteral("Fehler");
    try {
        if (Form_Sys_Update_Anmeld)
            status = Form_Sys_Update_Anmeld->OnlineStatusVomServerHolen();
    } catch (const AppError&) {
        status = QStringLiteral("Fehler");
    }
    if (status != QLatin1String("Fehler"))
        return status;
    messages().showMessage(QStringLiteral(
        "Bei der Verarbeitung ist ein Fehler aufgetreten, bitte beenden Sie das Programm und versuchen Sie es "
        "erneut. \r\rFalls das Problem weiterhin auftritt, sollten Sie prüfen, ob das Programm eventuell durch "
        "eine Firewall am Internetzugriff gehindert wird.\r\rFür weitere Hilfestellungen kontaktieren Sie bitte "
        "unsere Hotline (Code 178)."));
    if (Form_DataCon)
        Form_DataCon->CallSubroutine(100);
    return QStringLiteral("Fehler");
}

QString SqlZahl(const QString& zahl)
{
    bool ok = false;
    const qint64 n = zahl.trimmed().toLongLong(&ok);
    if (!ok)
        throw AppError(QStringLiteral("„%1“ ist keine gültige Nummer für eine Serveranfrage.").arg(zahl));
    return QString::number(n);
}

QString SqlText(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            throw AppError(QStringLiteral("Der Text enthält Steuerzeichen und kann nicht an den Server "
                                          "übermittelt werden."));
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}
