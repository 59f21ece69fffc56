#include "Dienst.h"

#include "Aenderungen.h"
#include "Anweisungen.h"
#include "Datenbank.h"
#include "Faeden.h"
#include "Katalog.h"
#include "Protokoll.h"
#include "online/DatasetJson.h"
#include "online/MyCrypt.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_Verschl_XQ_Festwerte.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <openssl/crypto.h>
#include <chrono>
#include <new>
#include <variant>

namespace dienst_detail {

namespace sp = server_protokoll;

const QString& nichtZulaessig()
{
    static const QString t = QStringLiteral("Die Anfrage ist nicht zulässig.");
    return t;
}

const QString& ausgelastet()
{
    static const QString t =
        QStringLiteral("Der Server ist gerade ausgelastet. Bitte versuchen Sie es in einigen Minuten erneut.");
    return t;
}

const QString& nichtBearbeitet()
{
    static const QString t = QStringLiteral("Der Server konnte die Anfrage nicht bearbeiten.");
    return t;
}

// What the log says of a database failure: the database's own words only
// where they cannot hold a value of a statement (no connection, no answer).
QString ursache(const PgFehler& f)
{
    if (f.sqlstate().isEmpty())
        return f.text();
    QString t = QStringLiteral("Datenbankfehler %1").arg(f.sqlstate());
    if (!f.constraint().isEmpty())
        t += QStringLiteral(" bei %1").arg(f.constraint());
    return t;
}

// A fault's answer, whose log line names its cause.
HttpAntwort mitUrsache(HttpAntwort a, const QString& text, const QString& grund)
{
    a.protokoll = text + QStringLiteral(" (") + grund + u')';
    return a;
}

const QString& datenbankSteht()
{
    static const QString t = QStringLiteral(
        "Die Datenbank des Servers antwortet gerade nicht. Bitte versuchen Sie es in einigen Minuten erneut.");
    return t;
}

bool gleich(const QByteArray& a, const QByteArray& b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

QByteArray zufallsId()
{
    return crypto::randomBytes(24).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString zufallsSchluessel()
{
    static const char zeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray roh = crypto::randomBytes(32);
    QString s;
    for (const char b : roh)
        s += QLatin1Char(zeichen[static_cast<unsigned char>(b) % 62]);
    return s;
}

// An answer of a read or a session call: {"error": text}; of a post: the
// text as its result, as the program reads a refusal.
HttpAntwort fehlerAntwort(int status, const QString& text)
{
    return {status, sp::fehler(text), {}, {}};
}

HttpAntwort postAntwort(int status, const QString& text)
{
    return {status, sp::textErgebnis(text), {}, {}};
}

HttpAntwort nichtAngemeldet(const QString& text)
{
    HttpAntwort a = fehlerAntwort(401, text);
    a.kopf << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"KVR\""));
    return a;
}

HttpAntwort antwort(bool post, int status, const QString& text)
{
    return post ? postAntwort(status, text) : fehlerAntwort(status, text);
}

// Runs schritt; a failure of it becomes a fault's answer instead of the
// end of the thread it runs on (and of the server).
template <typename Schritt>
void abgesichert(const HttpAntworter& antworten, Schritt schritt)
{
    try {
        schritt();
    } catch (const std::bad_alloc&) {
        antworten(fehlerAntwort(503, ausgelastet()));
    } catch (const std::exception& e) {
        antworten(mitUrsache(fehlerAntwort(500, nichtBearbeitet()), nichtBearbeitet(), QString::fromLocal8Bit(e.what())));
    }
}

// "dssession=<id>" out of the Pragma header (further parts after a comma).
QByteArray sitzungAusPragma(const QByteArray& pragma)
{
    for (const QByteArray& teil : pragma.split(',')) {
        const QByteArray t = teil.trimmed();
        if (t.startsWith(sp::kSitzungsPraefix))
            return t.mid(static_cast<qsizetype>(qstrlen(sp::kSitzungsPraefix)));
    }
    return QByteArray();
}

// The key builder keeps keys in its members: one for each thread.
TForm_Verschl_XQ& verschl()
{
    thread_local TForm_Verschl_XQ v;
    return v;
}

// The club named by the Basic credentials and the password they carry; 0
// when they name none.
qint64 zugangLesen(const QByteArray& autorisierung, QString& passwort)
{
    if (!autorisierung.startsWith("Basic "))
        return 0;
    const auto roh = QByteArray::fromBase64Encoding(autorisierung.mid(6).trimmed(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!roh)
        return 0;
    const qsizetype doppelpunkt = roh.decoded.indexOf(':');
    if (doppelpunkt < 0)
        return 0;
    const QString nutzer = QString::fromUtf8(roh.decoded.left(doppelpunkt));
    passwort = QString::fromUtf8(roh.decoded.mid(doppelpunkt + 1));
    if (!nutzer.startsWith(QLatin1String("KS_")))
        return 0;
    QString nummer;
    try {
        nummer = verschl().S_User_Entschl(nutzer.mid(3));
    } catch (const AppError&) {
        return 0;
    }
    bool ok = false;
    const qint64 verein = nummer.toLongLong(&ok);
    if (!ok || verein <= 0 || QString::number(verein) != nummer)
        return 0;
    return verein;
}

// No credentials at all, or Basic ones with neither user name nor
// password: what the program sends to learn whether the server answers
// before it has a club to log in with. It is no login attempt.
bool ohneAnmeldedaten(const QByteArray& autorisierung)
{
    const QByteArray a = autorisierung.trimmed();
    if (a.isEmpty() || a == "Basic")
        return true;
    if (!a.startsWith("Basic "))
        return false;
    const auto roh = QByteArray::fromBase64Encoding(a.mid(6).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return roh && (roh.decoded.isEmpty() || roh.decoded == ":");
}

// The club's key digest on the server; empty while it has none.
QString hinterlegterDigest(PgVerbindung& db, qint64 verein, bool sperren = false)
{
    // Locked, the club's row keeps its digest until the transaction ends: a
    // hand-over running beside it waits, and a post waiting here reads the
    // digest that the other one stored.
    const PgErgebnis e = db.abfrage(QStringLiteral("select digest from kvr_vereine where vereinsnummer = $1")
                                        + (sperren ? QStringLiteral(" for no key update") : QString()),
                                    {verein});
    return e.zeilen() == 1 && !e.wert(0, 0).isNull() ? e.wert(0, 0).toString() : QString();
}

// The transport key of a kind for the session's club (digest: the club's
// key digest, needed for kind 1); the refusal's text in fehler when there
// is none.
QString transportSchluessel(const QString& digest, const Dienst::Auftraggeber& a, sp::Art art, QString& fehler)
{
    QString material;
    switch (art) {
    case sp::Art::KS1:
        if (digest.isEmpty()) {
            fehler = QStringLiteral("Für diesen Verein ist auf dem Server noch kein Datenschlüssel hinterlegt.");
            return QString();
        }
        material = digest;
        break;
    case sp::Art::KS3:
        break;
    case sp::Art::KS4:
        if (a.schluessel.isEmpty()) {
            fehler = QStringLiteral("Für diese Sitzung wurde noch kein Sitzungsschlüssel vergeben.");
            return QString();
        }
        material = a.schluessel;
        break;
    }
    QString voll = sp::schluesselmaterial(art, material);
    crypto::SecretWipe wipe(material, voll);
    return verschl().PREPARE_CRYPTKY(voll, QString::number(a.verein));
}

// A read recognised and allowed, waiting for the memory of its answer.
struct Lesung {
    Abfrage abfrage;
    QString schluessel;
    qint64 blobBytes = 0;
};

std::variant<HttpAntwort, Lesung> lesenVorbereiten(PgVerbindung& db, const Dienst::Auftraggeber& a,
                                                   const QString& anfrage)
{
    const auto art = sp::artAusName(anfrage.left(7));
    if (!art)
        return fehlerAntwort(400, QStringLiteral("Unbekannte Verschlüsselungsart."));
    QString fehler;
    QString digest = *art == sp::Art::KS1 ? hinterlegterDigest(db, a.verein) : QString();
    QString schluessel = transportSchluessel(digest, a, *art, fehler);
    crypto::SecretWipe wipe(schluessel, digest);
    if (!fehler.isEmpty())
        return fehlerAntwort(409, fehler);
    QString sql;
    try {
        sql = TMyCryptAES::Entschluesseln(anfrage.mid(7), schluessel);
    } catch (const AppError&) {
        return fehlerAntwort(400, QStringLiteral("Die Anfrage lässt sich nicht entschlüsseln."));
    }
    const std::optional<Abfrage> abfrage = abfrageErkennen(sql);
    if (!abfrage || abfrage->verein != a.verein || !abfrage->tabelle->darfLesen(*art))
        return fehlerAntwort(403, nichtZulaessig());
    Lesung l{*abfrage, schluessel, 0};
    if (abfrage->mitBlob())
        l.blobBytes = db.abfrage(abfrage->groessenSql(), abfrage->werte()).wert(0, 0).toLongLong();
    return l;
}

HttpAntwort lesenAusfuehren(PgVerbindung& db, const Lesung& l)
{
    dataset_json::Table t;
    t.name = QString::fromLatin1(l.abfrage.tabelle->name);
    const auto spalten = l.abfrage.ergebnisSpalten();
    for (const KatalogSpalte* k : spalten)
        t.columns << dataset_json::Column{QString::fromLatin1(k->name), k->art};
    QByteArray klar;
    {
        // One statement sees one snapshot of its own; a transaction around
        // it would only cost two more round trips to the database.
        const PgErgebnis e = db.abfrage(l.abfrage.sql(), l.abfrage.werte());
        // The result stands on its own: large blobs leave the connection's
        // buffers before the answer is built, and go into it uncopied.
        db.entlasten();
        t.rows.reserve(e.zeilen());
        for (int z = 0; z < e.zeilen(); ++z) {
            QVariantList zeile;
            zeile.reserve(e.spalten());
            for (int c = 0; c < e.spalten(); ++c)
                zeile << e.wertGeliehen(z, c);
            t.rows << std::move(zeile);
        }
        klar = dataset_json::writeTables({t});
        t.rows.clear();
    }
    QByteArray text("{\"result\":[\"");
    TMyCryptAES::VerschluesselnBytesAnhaengen(text, klar, l.schluessel);
    klar = QByteArray();
    text += "\"]}";
    return {200, text, {}, {}};
}

bool nullzeichen(const QVariantMap& werte)
{
    for (const QVariant& w : werte)
        if (w.typeId() == QMetaType::QString && w.toString().contains(QChar(u'\0')))
            return true;
    return false;
}

const QString& anderesDigest()
{
    static const QString t = QStringLiteral("Für diesen Verein ist auf dem Server bereits ein anderer "
                                            "Datenschlüssel hinterlegt. Es wurde nichts gespeichert.");
    return t;
}

// The body is changed only after the first statement ("begin") has been
// carried out: a post whose first statement meets a broken connection can
// run once more. The club's key digest is read and locked in the post's own
// transaction, so that the proof of a lock write is checked against the
// digest that holds when the change is stored.
HttpAntwort schreiben(PgVerbindung& db, const Dienst::Auftraggeber& a, QByteArray& inhalt)
{
    qsizetype datenVon = 0;
    qsizetype datenLaenge = 0;
    QString tabellenName;
    QString artName;
    QByteArray dat2;
    QByteArray nachweis;
    try {
        dataset_json::JsonReader r(inhalt);
        QString name;
        r.beginObject();
        while (r.nextMember(name)) {
            if (name == QLatin1String("DATEN")) {
                const QByteArrayView daten = r.readPlainString();
                datenVon = daten.data() - inhalt.constData();
                datenLaenge = daten.size();
            } else if (name == QLatin1String("MEMTABLENAME")) {
                tabellenName = r.readString();
            } else if (name == QLatin1String("VERSCHL_ART")) {
                artName = r.readString();
            } else if (name == QLatin1String("DAT2")) {
                dat2 = r.readPlainString().toByteArray();
            } else if (name == QLatin1String(sp::kFeldNachweis)) {
                nachweis = r.readPlainString().toByteArray();
            } else {
                r.skipValue();
            }
        }
        r.finish();
    } catch (const AppError&) {
        return postAntwort(400, nichtZulaessig());
    }
    const auto art = sp::artAusName(artName);
    // "mt" and the server table's name: "mtonline_vereine_xq".
    const KatalogTabelle* tabelle = tabellenName.startsWith(QLatin1String("mtonline_"))
        ? katalogTabelle(tabellenName.mid(2))
        : nullptr;
    // A post without its change log is no post: malformed, whatever a
    // proof it may carry.
    if (!art || !tabelle || datenLaenge == 0)
        return postAntwort(400, nichtZulaessig());
    if (!tabelle->darfSchreiben(*art))
        return postAntwort(403, nichtZulaessig());
    PgTransaktion tr(db);
    QString fehler;
    QString hinterlegt = hinterlegterDigest(db, a.verein, true);
    QString schluessel = transportSchluessel(hinterlegt, a, *art, fehler);
    QString digest;
    crypto::SecretWipe wipe(schluessel, hinterlegt, digest);
    if (!fehler.isEmpty())
        return postAntwort(409, fehler);
    try {
        if (*art == sp::Art::KS4 && !dat2.isEmpty())
            digest = TMyCryptAES::Entschluesseln(QString::fromLatin1(dat2), schluessel);
    } catch (const AppError&) {
        return postAntwort(400, QStringLiteral("Die Daten lassen sich nicht entschlüsseln oder lesen."));
    }
    if (!digest.isEmpty() && (digest.size() != 128 || !crypto::fromHex(digest).has_value()))
        return postAntwort(400, QStringLiteral("Der Prüfwert des Datenschlüssels ist ungültig."));
    // The write lock (kinds 3 and 4) is changed only with proof of the
    // club's key digest; while the club has none, the one it hands over
    // proves itself.
    if (*art != sp::Art::KS1) {
        if (!hinterlegt.isEmpty() && !digest.isEmpty() && digest != hinterlegt)
            return postAntwort(409, anderesDigest());
        const QString& pruefschluessel = hinterlegt.isEmpty() ? digest : hinterlegt;
        if (!pruefschluessel.isEmpty()
            && !gleich(nachweis, sp::sperrnachweis(pruefschluessel, a.sitzung, artName, tabellenName,
                                                   QByteArrayView(inhalt).sliced(datenVon, datenLaenge), dat2)))
            return postAntwort(403, QStringLiteral("Die Schreibsperre des Vereins lässt sich nur mit dem "
                                                   "Datenschlüssel des Vereins ändern. Es wurde nichts gespeichert."));
    }
    dataset_json::ChangeLog log;
    try {
        // The change log is deciphered in the body's own bytes: a large
        // blob is not held twice more.
        inhalt.truncate(datenVon + datenLaenge);
        inhalt.remove(0, datenVon);
        TMyCryptAES::EntschluesselnBytesAmOrt(inhalt, schluessel);
        log = dataset_json::readChangeLog(inhalt);
        inhalt = QByteArray();
    } catch (const AppError&) {
        return postAntwort(400, QStringLiteral("Die Daten lassen sich nicht entschlüsseln oder lesen."));
    }
    if (log.name != tabellenName)
        return postAntwort(400, nichtZulaessig());
    // The database ends a text at its first NUL: it would be stored cut.
    for (const dataset_json::Change& c : log.changes)
        if (nullzeichen(c.values) || nullzeichen(c.original))
            return postAntwort(400, QStringLiteral("Ein Text enthält ein Nullzeichen und lässt sich so nicht "
                                                   "speichern. Es wurde nichts gespeichert."));

    if (const Ablehnung f = aenderungenAnwenden(db, *tabelle, a.verein, *art, log, a.schreiber)) {
        HttpAntwort abgelehnt = postAntwort(f.status, f.text);
        abgelehnt.protokoll = f.protokoll;
        return abgelehnt;
    }
    // The club's key digest is handed over once. The same one again is
    // well; another one is not stored, and the post says so.
    if (!digest.isEmpty()
        && db.abfrage(QStringLiteral("update kvr_vereine set digest = $1 where vereinsnummer = $2 and digest is null"),
                      {digest, a.verein})
                   .betroffen()
            != 1
        && db.abfrage(QStringLiteral("select digest from kvr_vereine where vereinsnummer = $1"), {a.verein})
                   .wert(0, 0)
                   .toString()
            != digest)
        return postAntwort(409, anderesDigest());
    tr.commit();
    return postAntwort(200, QString());
}

} // namespace dienst_detail

Dienst::Dienst(const Konfiguration& konfiguration, Speicherbudget& budget, QObject* eltern)
    : QObject(eltern),
      m_konfiguration(konfiguration),
      m_budget(budget),
      m_drossel(konfiguration.fehlversucheFrei, konfiguration.sperreHoechstSekunden)
{
    m_uhr.start();
    m_arbeiter.setMaxThreadCount(konfiguration.arbeiter);
    m_arbeiter.setExpiryTimeout(-1);   // the threads keep their database connections
    m_anmeldung.setMaxThreadCount(konfiguration.anmeldeArbeiter);
    m_anmeldung.setExpiryTimeout(-1);
    m_aufraeumen.setInterval(60 * 1000);
    connect(&m_aufraeumen, &QTimer::timeout, this, [this] { abgelaufeneEntfernen(); });
    m_aufraeumen.start();
}

Dienst::~Dienst()
{
    anhalten();
}

void Dienst::anhalten()
{
    m_anmeldung.waitForDone();
    m_arbeiter.waitForDone();
}

HttpEinstellungen Dienst::httpEinstellungen(const Konfiguration& k)
{
    HttpEinstellungen e;
    e.inhaltHoechstBytes = k.anfrageHoechstBytes;
    e.inhaltFaktor = kInhaltFaktor;
    e.warteschlangeMs = k.warteschlangeSekunden * 1000;
    e.handschlagMs = k.handschlagSekunden * 1000;
    e.kopfMs = k.kopfSekunden * 1000;
    e.koerperMs = k.koerperSekunden * 1000;
    e.mindestrateBytes = qint64(k.mindestrateKiB) * 1024;
    e.leerlaufMs = k.verbindungLeerlaufSekunden * 1000;
    e.jeAdresse = k.verbindungenJeAdresse;
    e.hoechstzahl = k.verbindungenHoechstzahl;
    return e;
}

PgVerbindung& Dienst::verbindung()
{
    // One connection per worker thread, made when the thread first needs it.
    thread_local std::unique_ptr<PgVerbindung> db;
    if (!db)
        db = std::make_unique<PgVerbindung>(
            m_konfiguration.datenbank, m_konfiguration.datenbankZeitlimitSekunden * 1000,
            m_konfiguration.datenbankVerbindungSekunden * 1000,
            [this](PgEreignis e, qint64 seit, const QString& grund) { datenbankEreignis(e, seit, grund); });
    else
        db->pruefen();
    return *db;
}

void Dienst::datenbankEreignis(PgEreignis ereignis, qint64 seit, const QString& grund)
{
    const qint64 jetzt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    QMutexLocker l(&m_datenbankMutex);
    switch (ereignis) {
    case PgEreignis::Geschlossen:
        // A connection made before the closing last logged was closed by
        // the same restart.
        if (seit < m_geschlossenGemeldet)
            return;
        m_geschlossenGemeldet = jetzt;
        m_datenbankWeg = true;
        m_fehlschlagGemeldet = false;
        protokollEreignis(QStringLiteral("Datenbank"),
                          QStringLiteral("Die Datenbank hat die Verbindung des Servers beendet (ein Neustart der "
                                         "Datenbank?). Der Server verbindet sich neu."));
        return;
    case PgEreignis::Fehlgeschlagen:
        m_datenbankWeg = true;
        if (m_fehlschlagGemeldet)
            return;
        m_fehlschlagGemeldet = true;
        protokollEreignis(QStringLiteral("Datenbank"),
                          QStringLiteral("Der Server kann sich nicht mit der Datenbank verbinden (%1). Er versucht es "
                                         "bei jeder Anfrage erneut und antwortet bis dahin mit 503.")
                              .arg(grund.simplified()));
        return;
    case PgEreignis::Verbunden:
        if (!m_datenbankWeg)
            return;
        m_datenbankWeg = false;
        m_fehlschlagGemeldet = false;
        protokollEreignis(QStringLiteral("Datenbank"), QStringLiteral("Die Verbindung zur Datenbank steht wieder."));
        return;
    }
}

QString Dienst::gebremstText(int sekunden)
{
    return (sekunden == 1 ? QStringLiteral("Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in 1 Sekunde "
                                           "erneut.")
                          : QStringLiteral("Zu viele fehlgeschlagene Anmeldungen. Bitte versuchen Sie es in %1 Sekunden "
                                           "erneut.")
                                .arg(sekunden));
}

void Dienst::arbeiten(bool post, std::function<std::optional<HttpAntwort>(PgVerbindung&)> arbeit,
                      HttpAntworter antworten)
{
    namespace d = dienst_detail;
    // A request that waited for a worker longer than a request may wait
    // (the workers stuck in a stalled database, say), or until the end of
    // the service could wait no longer, is answered at once.
    const QDeadlineTimer frist(qint64(m_konfiguration.warteschlangeSekunden) * 1000);
    m_arbeiter.start([this, post, frist, arbeit = std::move(arbeit), antworten = std::move(antworten)] {
        eigenerFaden();
        std::optional<HttpAntwort> a;
        try {
            if (frist.hasExpired() || m_abweisen) {
                a = abgewiesen(post);
            } else {
                PgVerbindung& db = verbindung();
                a = einmalWiederholt(db, arbeit);
                db.entlasten();
            }
        } catch (const PgFehler& f) {
            const QString& text = f.unerreichbar() ? d::datenbankSteht() : d::nichtBearbeitet();
            a = d::mitUrsache(d::antwort(post, f.unerreichbar() ? 503 : 500, text), text, d::ursache(f));
        } catch (const std::bad_alloc&) {
            a = d::antwort(post, 503, d::ausgelastet());
        } catch (const std::exception& e) {
            // The cause stays in the server's log.
            a = d::mitUrsache(d::antwort(post, 500, d::nichtBearbeitet()), d::nichtBearbeitet(),
                              QString::fromLocal8Bit(e.what()));
        } catch (...) {
            a = d::antwort(post, 500, d::nichtBearbeitet());
        }
        if (a)
            antworten(std::move(*a));
    });
}

HttpAntwort Dienst::abgewiesen(bool post) const
{
    namespace d = dienst_detail;
    return d::antwort(post, 503, m_abweisen ? beendetText(post) : d::ausgelastet());
}

qint64 Dienst::verein(const QByteArray& autorisierung) const
{
    QString passwort;
    const qint64 v = dienst_detail::zugangLesen(autorisierung, passwort);
    crypto::SecretWipe wipe(passwort);
    return v;
}

QByteArray Dienst::aufruf(const QByteArray& methode, const QByteArray& pfad) const
{
    namespace sp = server_protokoll;
    // The parameter of a call (a cipher text, the session's access text)
    // stays out of the log.
    QByteArray name = "unbekannter-Aufruf";
    if (pfad == sp::kPfadPlattform)
        name = "Verbindungstest";
    else if (pfad.startsWith(sp::kPfadSitzungsInfo))
        name = "apiGetSessionInfo";
    else if (pfad.startsWith(sp::kPfadGet))
        name = "apiGet";
    else if (pfad == sp::kPfadPost)
        name = "apiPost";
    else if (pfad == sp::kPfadSitzungEnde)
        name = "apiCloseSession";
    return methode.left(10) + ' ' + name;
}

void Dienst::bearbeiten(HttpAnfrage anfrage, HttpAntworter antworten)
{
    namespace sp = server_protokoll;
    namespace d = dienst_detail;
    const QByteArray& pfad = anfrage.pfad;
    const bool get = anfrage.methode == "GET";
    Ruf ruf;
    bool perPost = false;
    if (pfad == sp::kPfadPlattform)
        ruf = Ruf::Test;
    else if (pfad.startsWith(sp::kPfadSitzungsInfo))
        ruf = Ruf::Info;
    else if (pfad.startsWith(sp::kPfadGet))
        ruf = Ruf::Lesen;
    else if (pfad == sp::kPfadPost)
        ruf = Ruf::Schreiben, perPost = true;
    else if (pfad == sp::kPfadSitzungEnde)
        ruf = Ruf::Ende;
    else
        return antworten(d::fehlerAntwort(404, QStringLiteral("Diesen Aufruf gibt es nicht.")));
    if (get == perPost) {
        HttpAntwort a = d::fehlerAntwort(405, QStringLiteral("Diese Art des Aufrufs ist nicht zulässig."));
        a.kopf << qMakePair(QByteArray("Allow"), QByteArray(perPost ? "POST" : "GET"));
        return antworten(std::move(a));
    }

    const QByteArray id = d::sitzungAusPragma(anfrage.pragma);
    if (!id.isEmpty()) {
        const QByteArray zugang = QCryptographicHash::hash(anfrage.autorisierung, QCryptographicHash::Sha256);
        QMutexLocker l(&m_mutex);
        auto it = m_sitzungen.find(id);
        if (it == m_sitzungen.end()
            || m_uhr.elapsed() - it->zuletzt > qint64(m_konfiguration.leerlaufSekunden) * 1000) {
            if (it != m_sitzungen.end())
                m_sitzungen.erase(it);
            l.unlock();
            return antworten(d::nichtAngemeldet(QStringLiteral("Die Sitzung ist abgelaufen. Bitte verbinden Sie sich "
                                                               "erneut.")));
        }
        // The same credentials as at the session's start need no second
        // slow check, and no slowdown of failed logins holds them up: a
        // workstation with a session goes on working through a flood of
        // wrong logins, even one from its own address.
        if (d::gleich(it->zugang, zugang)) {
            it->zuletzt = m_uhr.elapsed();
            l.unlock();
            return angemeldet(ruf, std::move(anfrage), id, std::move(antworten));
        }
    }
    anmeldungPruefen(ruf, std::move(anfrage), id, std::move(antworten));
}

void Dienst::verzoegert(qint64 ms, HttpAntwort a, const HttpAntworter& antworten)
{
    // A login that must wait hears so only after the wait: a flood through
    // a few connections then comes only as fast as its answers.
    ms = std::min<qint64>(ms, kVerzoegerungHoechstMs);
    if (ms <= 0)
        return antworten(std::move(a));
    // The timer runs on this object's thread: the password checks' threads
    // have no event loop.
    QMetaObject::invokeMethod(
        this,
        [ms, a = std::move(a), antworten]() mutable {
            QTimer::singleShot(std::chrono::milliseconds(ms), [a = std::move(a), antworten]() mutable {
                antworten(std::move(a));
            });
        },
        Qt::QueuedConnection);
}

void Dienst::anmeldungPruefen(Ruf ruf, HttpAnfrage anfrage, QByteArray sitzungsId, HttpAntworter antworten)
{
    namespace d = dienst_detail;
    QString passwort;
    const qint64 verein = d::zugangLesen(anfrage.autorisierung, passwort);
    crypto::SecretWipe wipe(passwort);
    QMutexLocker l(&m_mutex);
    const qint64 jetzt = m_uhr.elapsed();
    // Only the address that sent wrong logins waits; a club's login from
    // elsewhere is checked at once. The log names the club of each refused
    // login, so a flood against one club shows there all the same.
    if (const int warten = m_drossel.wartezeit(anfrage.adresse, jetzt); warten > 0) {
        l.unlock();
        HttpAntwort a = d::fehlerAntwort(429, gebremstText(warten));
        a.kopf << qMakePair(QByteArray("Retry-After"), QByteArray::number(warten));
        a.verein = verein;
        return verzoegert(qint64(warten) * 1000, std::move(a), antworten);
    }
    // An attempt counts from its start: while the address's checks running
    // could still fail up to its free failures, a further login waits,
    // unanswered, until one of them has ended and tells what it brings.
    if (!m_drossel.platz(anfrage.adresse)) {
        QList<Zurueckgestellt>& wartend = m_zurueckgestellt[anfrage.adresse];
        wartend << Zurueckgestellt{ruf, std::move(anfrage), std::move(sitzungsId), std::move(antworten)};
        return;
    }
    const auto sitzung = m_sitzungen.constFind(sitzungsId);
    // Other credentials within a session must name the session's club.
    if (verein == 0 || (!sitzungsId.isEmpty() && (sitzung == m_sitzungen.constEnd() || sitzung->verein != verein))) {
        // A request without credentials guesses nothing: it does not count
        // as a failed login of its address.
        const bool ohne = d::ohneAnmeldedaten(anfrage.autorisierung);
        if (!ohne)
            m_drossel.fehlschlag(anfrage.adresse, jetzt, false);
        l.unlock();
        // The program takes this answer to its connection test as the
        // server's word that it can be reached; the log says what it was.
        HttpAntwort a = d::nichtAngemeldet(QStringLiteral("Die Anmeldung am Server wurde abgelehnt."));
        a.verein = verein;
        if (ohne && ruf == Ruf::Test)
            a.protokoll = QStringLiteral("Erreichbarkeitsprüfung ohne Anmeldedaten (ein Arbeitsplatz prüft, ob der "
                                         "Server antwortet); keine abgelehnte Anmeldung.");
        return antworten(std::move(a));
    }
    m_drossel.begonnen(anfrage.adresse);
    l.unlock();
    QByteArray zugang = QCryptographicHash::hash(anfrage.autorisierung, QCryptographicHash::Sha256);
    // The slow hash runs on a thread of its own: the requests of other
    // clubs and of open sessions go on meanwhile.
    m_anmeldung.start([this, ruf, verein, passwort, anfrage = std::move(anfrage), sitzungsId = std::move(sitzungsId),
                       zugang = std::move(zugang), antworten = std::move(antworten)]() mutable {
        eigenerFaden();
        const QHostAddress adresse = anfrage.adresse;
        Pruefung p = Pruefung::Nein;
        QString grund;
        try {
            const QString hash = einmalWiederholt(verbindung(), [verein](PgVerbindung& db) {
                const PgErgebnis e = db.abfrage(
                    QStringLiteral("select zugang_hash from kvr_vereine where vereinsnummer = $1"), {verein});
                return e.zeilen() == 1 ? e.wert(0, 0).toString() : QString();
            });
            if (!hash.isEmpty() && crypto::passwordMatchesHash(hash, passwort))
                p = Pruefung::Ja;
        } catch (const PgFehler& f) {
            grund = d::ursache(f);
            p = Pruefung::Unerreichbar;
        } catch (const std::exception& f) {
            grund = QString::fromLocal8Bit(f.what());
            p = Pruefung::Unerreichbar;
        }
        crypto::SecretWipe wipeKopie(passwort);
        d::abgesichert(antworten, [&] {
            anmeldungFertig(p, ruf, std::move(anfrage), std::move(sitzungsId), verein, std::move(zugang), grund,
                            antworten);
        });
        zurueckgestellteWeiter(adresse);
    });
}

void Dienst::zurueckgestellteWeiter(const QHostAddress& adresse)
{
    QMutexLocker l(&m_mutex);
    QList<Zurueckgestellt> wartend = m_zurueckgestellt.take(adresse);
    l.unlock();
    // In the order they came; those still without room wait again.
    for (Zurueckgestellt& z : wartend)
        dienst_detail::abgesichert(z.antworten, [&] {
            anmeldungPruefen(z.ruf, std::move(z.anfrage), std::move(z.sitzungsId), z.antworten);
        });
}

void Dienst::anmeldungFertig(Pruefung p, Ruf ruf, HttpAnfrage anfrage, QByteArray sitzungsId, qint64 verein,
                             QByteArray zugang, const QString& grund, HttpAntworter antworten)
{
    namespace d = dienst_detail;
    QMutexLocker l(&m_mutex);
    if (p == Pruefung::Unerreichbar) {
        m_drossel.abgebrochen(anfrage.adresse);
        l.unlock();
        HttpAntwort a = d::mitUrsache(d::fehlerAntwort(503, d::datenbankSteht()), d::datenbankSteht(), grund);
        a.verein = verein;
        return antworten(std::move(a));
    }
    if (p == Pruefung::Nein) {
        m_drossel.fehlschlag(anfrage.adresse, m_uhr.elapsed());
        l.unlock();
        HttpAntwort a = d::nichtAngemeldet(QStringLiteral("Die Anmeldung am Server wurde abgelehnt."));
        a.verein = verein;
        return antworten(std::move(a));
    }
    m_drossel.erfolg(anfrage.adresse);
    if (sitzungsId.isEmpty()) {
        sitzungsId = d::zufallsId();
        m_sitzungen.insert(sitzungsId, Sitzung{verein, zugang, QString(), m_uhr.elapsed(),
                                               static_cast<qint64>(QRandomGenerator::system()->generate64() >> 1)});
    } else {
        auto it = m_sitzungen.find(sitzungsId);
        if (it == m_sitzungen.end() || it->verein != verein) {
            l.unlock();
            return antworten(d::nichtAngemeldet(QStringLiteral("Die Sitzung ist abgelaufen. Bitte verbinden Sie sich "
                                                               "erneut.")));
        }
        it->zugang = zugang;
        it->zuletzt = m_uhr.elapsed();
    }
    l.unlock();
    angemeldet(ruf, std::move(anfrage), sitzungsId, std::move(antworten));
}

void Dienst::angemeldet(Ruf ruf, HttpAnfrage anfrage, const QByteArray& sitzungsId, HttpAntworter antworten)
{
    namespace sp = server_protokoll;
    namespace d = dienst_detail;
    QMutexLocker l(&m_mutex);
    auto s = m_sitzungen.find(sitzungsId);
    if (s == m_sitzungen.end()) {
        l.unlock();
        return antworten(d::nichtAngemeldet(QStringLiteral("Die Sitzung ist abgelaufen. Bitte verbinden Sie sich "
                                                           "erneut.")));
    }
    if (ruf == Ruf::Ende) {
        m_sitzungen.erase(s);
        l.unlock();
        return antworten({200, sp::ergebnis("true"), {}, {}});
    }
    const QByteArray pragma = QByteArray(sp::kSitzungsPraefix) + sitzungsId + ",dssessionexpires="
        + QByteArray::number(qint64(m_konfiguration.leerlaufSekunden) * 1000);
    HttpAntworter mitSitzung = [antworten = std::move(antworten), pragma, verein = s->verein](HttpAntwort a) {
        a.kopf << qMakePair(QByteArray("Pragma"), pragma);
        a.verein = verein;
        antworten(std::move(a));
    };
    if (ruf == Ruf::Info) {
        HttpAntwort a = sitzungsInfo(
            *s, QString::fromUtf8(QByteArray::fromPercentEncoding(anfrage.pfad.mid(qstrlen(sp::kPfadSitzungsInfo)))));
        l.unlock();
        return mitSitzung(std::move(a));
    }
    const Auftraggeber auftraggeber{s->verein, s->schluessel, s->schreiber, sitzungsId};
    l.unlock();
    switch (ruf) {
    case Ruf::Test:
        return mitSitzung({200, sp::textErgebnis(QStringLiteral("Linux")), {}, {}});
    case Ruf::Lesen: {
        const QString text =
            QString::fromUtf8(QByteArray::fromPercentEncoding(anfrage.pfad.mid(qstrlen(sp::kPfadGet))));
        arbeiten(false, [this, auftraggeber, text, mitSitzung](PgVerbindung& db) -> std::optional<HttpAntwort> {
            auto v = d::lesenVorbereiten(db, auftraggeber, text);
            if (HttpAntwort* a = std::get_if<HttpAntwort>(&v))
                return std::move(*a);
            d::Lesung lesung = std::get<d::Lesung>(std::move(v));
            const auto bedarf = static_cast<qint64>(static_cast<double>(lesung.blobBytes) * kAntwortFaktor);
            if (bedarf <= Speicherbudget::kKlein) {
                HttpAntwort a = d::lesenAusfuehren(db, lesung);
                crypto::SecretWipe wipe(lesung.schluessel);
                return a;
            }
            // A large answer waits until its memory is free, without a worker.
            auto weiter = [this, lesung, mitSitzung](Speicherbudget::AnteilPtr anteil) mutable {
                if (!anteil) {
                    crypto::SecretWipe wipe(lesung.schluessel);
                    return mitSitzung(abgewiesen(false));
                }
                d::abgesichert(mitSitzung, [&] {
                    arbeiten(false, [lesung, anteil](PgVerbindung& zweite) mutable -> std::optional<HttpAntwort> {
                        HttpAntwort a = d::lesenAusfuehren(zweite, lesung);
                        crypto::SecretWipe wipe(lesung.schluessel);
                        // Until it is sent, the answer holds what it is.
                        anteil->setzen(a.daten.size());
                        a.speicher = std::move(anteil);
                        return a;
                    }, mitSitzung);
                });
            };
            if (auto anteil = m_budget.versuchen(bedarf))
                weiter(std::move(anteil));
            else
                m_budget.anstellen(bedarf, m_konfiguration.warteschlangeSekunden * 1000, this, this, weiter);
            return std::nullopt;
        }, mitSitzung);
        return;
    }
    case Ruf::Schreiben:
        arbeiten(true,
                 [auftraggeber, inhalt = std::move(anfrage.inhalt)](PgVerbindung& db) mutable
                 -> std::optional<HttpAntwort> { return d::schreiben(db, auftraggeber, inhalt); },
                 mitSitzung);
        return;
    case Ruf::Info:
    case Ruf::Ende:
        break;
    }
}

void Dienst::abgelaufeneEntfernen()
{
    QMutexLocker l(&m_mutex);
    m_drossel.aufraeumen(m_uhr.elapsed());
    const qint64 jetzt = m_uhr.elapsed();
    for (auto it = m_sitzungen.begin(); it != m_sitzungen.end();) {
        if (jetzt - it->zuletzt > qint64(m_konfiguration.leerlaufSekunden) * 1000)
            it = m_sitzungen.erase(it);
        else
            ++it;
    }
}

HttpAntwort Dienst::sitzungsInfo(Sitzung& s, const QString& zugangstext)
{
    QString erwartet = festerText(Festwert::SV_Sitzungszugang);
    crypto::SecretWipe wipe(erwartet);
    if (!crypto::constantTimeEquals(zugangstext, erwartet))
        return dienst_detail::fehlerAntwort(403, QStringLiteral("Der Zugangstext der Sitzung ist falsch."));
    s.schluessel = dienst_detail::zufallsSchluessel();
    QByteArray wert("{\"KEY\":");
    dataset_json::appendString(wert, s.schluessel);
    wert += '}';
    return {200, server_protokoll::ergebnis(wert), {}, {}};
}
