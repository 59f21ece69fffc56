#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/crypto/Components.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

// The local working copy of an online club and the server's versions: the
// downloads of periods, donors and users, the periods the server no longer
// holds, and the marks of what this workstation took for writing (the save
// is in Unit_Sys_Update_Anmeld_Sicherung.cpp).

namespace update_anmeld_abgleich_detail {

using online_daten::ks1;

void zeileSchreiben(const QString& text)
{
    online_daten::statuszeile(text);
}

bool abfragen(MemTable& m, const QString& sql)
{
    return online_daten::serverLesen(m, sql);
}

// The tables of a period, children first; the documents' files stay on
// the store, their rows go with the period.
const char* const kPeriodenTabellen[] = {"dokumente",       "anlagenbuchungen", "anlagenstammsatz",
                                         "anlagenstammsatz_historie", "bankdaten", "kstbuchungen",
                                         "spenden",         "buchungen",        "kstplan",
                                         "ktoplan",         "sonstige_angaben", "ktoplan_historie",
                                         "ungesendete_perioden", "gesendete_perioden", "abgeglichene_perioden",
                                         "ungemeldete_rueckladungen"};

void periodeEntfernen(Database& db, qint64 periode)
{
    Transaction t(db);
    db.exec(QStringLiteral("delete from buchungen_statistik"));
    for (const char* tabelle : kPeriodenTabellen)
        db.exec(QStringLiteral("delete from %1 where vereinsstamm_id = ?").arg(QLatin1String(tabelle)), {periode});
    db.exec(QStringLiteral("delete from vereinsstamm where id = ?"), {periode});
    t.commit();
}

// A restore without its own foreign-key check leaves them off; they are
// switched on again whatever happened.
class SchluesselWiederAn {
public:
    explicit SchluesselWiederAn(Database& db) : m_db(db) {}
    ~SchluesselWiederAn()
    {
        if (m_db.transactionDepth() == 0)
            m_db.setForeignKeys(true);
    }
    SchluesselWiederAn(const SchluesselWiederAn&) = delete;
    SchluesselWiederAn& operator=(const SchluesselWiederAn&) = delete;

private:
    Database& m_db;
};

QString periodenBlobSql(qint64 periode, qint64 version)
{
    return QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + SqlZahl(AktVereinsnummer)
        + QStringLiteral(" and vereinsstamm = ") + QString::number(periode) + QStringLiteral(" and version = ")
        + QString::number(version) + QStringLiteral(" and art_buchungen_spender = 1");
}

QString spenderBlobSql(const QString& nummer, qint64 version)
{
    return QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer
        + QStringLiteral(" and version = ") + QString::number(version)
        + QStringLiteral(" and art_buchungen_spender = 2");
}

enum class Blob { Da, Fehlt, NichtGelesen };

// The blob of the row the statement finds, whole, before anything is
// restored from it. A blob of another club counts as none.
Blob blobHolen(MemTable& m, const QString& sql, QByteArray& daten)
{
    if (!abfragen(m, sql))
        return Blob::NichtGelesen;
    Blob b = Blob::Fehlt;
    if (!m.isEmpty()) {
        m.first();
        if (m.integer(QStringLiteral("vereinsnummer")) == SqlZahl(AktVereinsnummer).toLongLong()) {
            daten = m.value(QStringLiteral("daten")).toByteArray();
            b = Blob::Da;
        }
    }
    m.close();
    return b;
}

bool zuruecksichern(const QString& periode, int art, const std::function<void()>& dazu)
{
    Database& db = Form_DataCon->FDConnection;
    SchluesselWiederAn an(db);
    const QString verein = SqlZahl(AktVereinsnummer);
    bool ok = false;
    if (Frame_Sys_Datensicherung) {
        ok = Frame_Sys_Datensicherung->DatenZuruecksichern(verein, periode, art, 0, nullptr, dazu);
    } else {
        TFrame_Sys_Datensicherung eigene;
        ok = eigene.DatenZuruecksichern(verein, periode, art, 0, nullptr, dazu);
    }
    SicherungsZeilen.reset();
    return ok;
}

// The blob written to Tmp/Down_Online, read back as the backup's lines
// under the club's data key and restored in place of the local period (art
// 1) or donors (art 2), all in one transaction with what dazu writes; the
// file goes afterwards.
// False for a blob of the server's that does not decipher or restore; what
// this workstation itself refuses (its data file held by another program or
// its disk full, no data key here) is raised with its cause (AppError).
bool einspielen(const QByteArray& daten, const QString& periode, int art, const std::function<void()>& dazu)
{
    const QString nummer = SqlZahl(AktVereinsnummer);
    const online_daten::TmpDatei datei(QStringLiteral("Down_Online"));
    struct ZeilenWeg {
        ~ZeilenWeg() { SicherungsZeilen.reset(); }
    } zeilenWeg;
    datei.schreiben(daten);
    const QVariant schluessel = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {nummer.toLongLong()});
    if (schluessel.toString().isEmpty() || !Form_Verschl_XQ)
        throw AppError(QStringLiteral("Für den Verein %1 ist kein Datenschlüssel hinterlegt.").arg(nummer));
    try {
        AesStringCipher aes;
        {
            QString key = Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_1(schluessel.toString(), nummer);
            crypto::SecretWipe wipe(key);
            aes.setKey(key);
        }
        SicherungsZeilen = BackupLines::fromFile(datei.pfad(), &aes);
    } catch (const std::exception&) {
        // The server's blob does not decipher.
        return false;
    }
    return zuruecksichern(periode, art, dazu);
}

// The restore and the stamps of the version it holds are one write: data of
// the server's under the stamps of the data they replaced would count as
// changed here at the next download.
bool periodeEinspielen(qint64 periode, qint64 version, const QString& stempel, const QByteArray& daten)
{
    return einspielen(daten, QString::number(periode), 1, [=] {
        Database& db = Form_DataCon->FDConnection;
        db.exec(QStringLiteral("update vereinsstamm set server_version = ?, version_datum = ? where id = ?"),
                {version, stempel, periode});
        // The server's state replaced whatever this workstation held.
        db.exec(QStringLiteral("delete from ungesendete_perioden where vereinsstamm_id = ?"), {periode});
        online_daten::periodeAbgeglichenMerken(periode, version, online_daten::periodenPruefsumme(periode));
        online_daten::periodeGeschriebenMerken(periode, false);
        online_daten::rueckladungErledigt(periode, 0);
    });
}

bool spenderEinspielen(const QString& nummer, qint64 version, const QByteArray& daten)
{
    return einspielen(daten, QStringLiteral("0"), 2, [=] {
        // The server's donors replaced whatever this workstation held.
        Form_DataCon->FDConnection.exec(
            QStringLiteral("update vereine set version_spender = ?, spender_ungesendet = null where vereinsnummer = ?"),
            {version, nummer.toLongLong()});
        online_daten::spenderAbgeglichenMerken(nummer.toLongLong(), version,
                                               online_daten::spenderPruefsumme(nummer.toLongLong()));
        online_daten::spenderGeschriebenMerken(nummer.toLongLong(), false);
        online_daten::rueckladungErledigt(0, nummer.toLongLong());
    });
}

// With the cause where this workstation refused the restore.
QString periodeFehler(const QString& periodenId, const QString& ursache = QString())
{
    return QStringLiteral("Es ist ein Fehler bei der Rückspeicherung von folgender Periode aufgetreten: ") + periodenId
        + (ursache.isEmpty() ? QString() : QStringLiteral("\r\r") + ursache)
        + QStringLiteral("\r\rBitte führen Sie die Funktion nochmals aus. \rFalls das Problem weiter besteht, wenden "
                         "Sie sich bitte an unsere Hotline (Fehlercode 54854).");
}

QString spenderFehler(const QString& ursache = QString())
{
    return QStringLiteral("Es ist ein Fehler bei der Rückspeicherung der Spender aufgetreten.")
        + (ursache.isEmpty() ? QString() : QStringLiteral("\r\r") + ursache)
        + QStringLiteral("\r\rBitte führen Sie die Funktion nochmals aus. \rFalls das Problem weiter besteht, wenden "
                         "Sie sich bitte an unsere Hotline (Fehlercode 54857).");
}

// A download that this workstation itself stopped (its data file held by
// another program, its disk full): the cause and what of the server's state
// is here already.
QString lokalAbgebrochen(const QString& ursache, const QStringList& ersetzt)
{
    if (ersetzt.isEmpty())
        return ursache
            + QStringLiteral("\r\rDaher wurde nichts durch den Stand des Servers ersetzt; Ihre Daten sind unverändert.");
    return ursache
        + QStringLiteral("\r\rDaher wurde der Stand des Servers nur zum Teil übernommen. Bereits ersetzt: ")
        + ersetzt.join(QStringLiteral(", "))
        + QStringLiteral(". Alles andere ist unverändert und wird beim nächsten Abgleich mit dem Server geladen.");
}

// A download from the server that broke off before anything here was
// replaced: one message with its cause and what became of the local data.
// A caller that collects refusals tells it (with what becomes of the write
// lock); else it is told here. False, for the caller to return.
bool abgebrochen(bool aufruferSammelt)
{
    const ServerAbweisung& a = LetzteServerAbweisung();
    QString ursache;
    if (a.status != 0 || a.unerreichbar)
        ursache = a.text;
    else
        ursache = ServerAusfallText(LetzterServerAusfall());
    QString text = QStringLiteral("Die Daten konnten nicht vollständig vom Server geladen werden.");
    if (!ursache.isEmpty())
        text += QStringLiteral("\r\r") + ursache;
    text += QStringLiteral("\r\rEs wurde daher nichts vom Server übernommen: Die Daten dieses Arbeitsplatzes sind "
                           "unverändert. Beim nächsten Abgleich mit dem Server werden sie erneut geladen.");
    if (aufruferSammelt) {
        ServerAbweisung gesammelt = a;
        gesammelt.text = text;
        gesammelt.unerreichbar = gesammelt.unerreichbar || gesammelt.status == 0;
        ServerAbweisungErsetzen(gesammelt);
    } else {
        ServerAbweisungNehmen();
        messages().showMessage(text);
    }
    return false;
}

// A backup restored on a workstation, as the server's history notes it: the
// version that carries it, who restored it where, and when.
struct Rueckladung {
    qint64 version = 0;
    QString nutzer;
    QString arbeitsplatz;
    QString zeitpunkt; // "yyyy-mm-dd hh:nn:ss"
};

// The steps back in the server's history (kept there whatever their age):
// per period (0 for the donors) the highest version one was written for.
// A forced reset is kept apart: it publishes the server's newest data anew
// and takes back only what its lock holder had not sent.
class Historie {
public:
    // Read failed: then nothing counts as followed quietly.
    Historie(MemTable& m, const QString& nummer)
    {
        m_gelesen = abfragen(m, QStringLiteral("Select * from online_historie_xq where vereinsnummer = ") + nummer);
        QList<std::pair<qint64, Rueckladung>> rueckladungen;
        QSet<std::pair<qint64, qint64>> neuVeroeffentlicht;
        if (m_gelesen)
            for (m.first(); !m.eof(); m.next()) {
                const QString art = m.text(QStringLiteral("datenart"));
                if (!online_daten::HistorieRueckschritt(art))
                    continue;
                const qint64 periode = m.text(QStringLiteral("vereinsstamm")).toLongLong();
                const qint64 version = m.text(QStringLiteral("version")).toLongLong();
                if (art == online_daten::HistorieZurueckgeladen) {
                    rueckladungen << std::pair{periode, Rueckladung{version, m.text(QStringLiteral("nutzer")).trimmed(),
                                                                    m.text(QStringLiteral("pckennung")).trimmed(),
                                                                    m.text(QStringLiteral("zeitpunkt"))}};
                    continue;
                }
                const bool zurueckgesetzt = art == online_daten::HistoriePeriodeZurueckgesetzt
                    || art == online_daten::HistorieSpenderZurueckgesetzt;
                if (zurueckgesetzt)
                    neuVeroeffentlicht.insert({periode, version});
                qint64& v = (zurueckgesetzt ? m_zurueckgesetzt : m_rueckschritt)[periode];
                v = std::max(v, version);
            }
        m.close();
        // The note of a restore is written by the upload that carries it,
        // before its data go up. Where that upload broke off and the
        // administrator's reset published the server's data under the same
        // number, that version holds no restore.
        for (const auto& [periode, r] : std::as_const(rueckladungen)) {
            if (neuVeroeffentlicht.contains({periode, r.version}))
                continue;
            qint64& v = m_rueckschritt[periode];
            v = std::max(v, r.version);
            m_rueckladungen[periode] << r;
        }
    }

    // The latest restore whose data the server's version `server` carries
    // and the local version `lokal` does not: it took back what was on the
    // server then, sent from here or not. None where the local version is
    // not known.
    std::optional<Rueckladung> zurueckgeladen(qint64 periode, const QVariant& lokal, qint64 server) const
    {
        std::optional<Rueckladung> letzte;
        if (lokal.isNull())
            return letzte;
        for (const Rueckladung& r : m_rueckladungen.value(periode))
            if (r.version > lokal.toLongLong() && r.version <= server
                && (!letzte || std::tie(r.version, r.zeitpunkt) > std::tie(letzte->version, letzte->zeitpunkt)))
                letzte = r;
        return letzte;
    }

    // Whether the server's newer version only follows the local one: no
    // step back after the local version (nor a reset, where they count).
    // Versions that went from the history meanwhile were ordinary uploads,
    // as only those go.
    bool folgtNur(qint64 periode, const QVariant& lokal, qint64 server, bool zuruecksetzenZaehlt) const
    {
        if (!m_gelesen || lokal.isNull() || lokal.toLongLong() >= server)
            return false;
        const auto davor = [&](const QHash<qint64, qint64>& schritte) {
            const auto r = schritte.constFind(periode);
            return r == schritte.constEnd() || *r <= lokal.toLongLong();
        };
        return davor(m_rueckschritt) && (!zuruecksetzenZaehlt || davor(m_zurueckgesetzt));
    }

private:
    bool m_gelesen = false;
    QHash<qint64, qint64> m_rueckschritt;
    QHash<qint64, qint64> m_zurueckgesetzt;
    QHash<qint64, QList<Rueckladung>> m_rueckladungen;
};

// The server's version that data here last equalled, and their digest
// then; unknown where the statement finds none.
struct Abgleich {
    bool bekannt = false;
    QVariant version;
    QString pruefsumme;
    bool geschrieben = false;   // taken for writing here since
};

// The statement reads version, digest and the mark of the writing run.
Abgleich abgleichLesen(Database& db, const QString& sql, qint64 id)
{
    const QVariantList z = db.firstRow(sql, {id});
    if (z.isEmpty() || z.value(1).isNull())
        return {};
    return {true, z.value(0), z.value(1).toString(), z.value(2).toLongLong() == 1};
}

enum class Ersetzung { Still, Genannt, Ungesendet, HierGeaendert };

// The server's version that the data here last held all of: the one they
// last equalled, else (data from before that was noted) their own number.
QVariant hierBekannt(const Abgleich& a, const QVariant& lokal)
{
    return a.bekannt ? a.version : lokal;
}

// What the server's version `server` replaces here. Data that differ from
// what they were when they last equalled a version of the server hold
// changes that never reached it, whatever else is noted of them: named as
// unsent where this workstation took them for writing, else as changed
// here (what a reader's evaluations derive anew is left out of the digest:
// no change). Data with nothing of their own lose nothing to that version
// itself (a version number names one content) or to one that merely
// follows it, a reset included: replaced quietly. A version that took back
// what they held (a restore) is named. Where no such version is noted
// (data from before the digest was kept), the unsent mark and the local
// version number decide, and a reset counts as taken back.
Ersetzung beurteilen(const Abgleich& a, const std::function<QByteArray()>& pruefsumme, const Historie& h,
                     qint64 periode, qint64 server, bool markiert, const QVariant& lokal)
{
    if (!a.bekannt) {
        if (markiert)
            return Ersetzung::Ungesendet;
        return h.folgtNur(periode, lokal, server, true) ? Ersetzung::Still : Ersetzung::Genannt;
    }
    if (QString::fromLatin1(pruefsumme()) != a.pruefsumme)
        return a.geschrieben ? Ersetzung::Ungesendet : Ersetzung::HierGeaendert;
    if ((!a.version.isNull() && a.version.toLongLong() == server) || h.folgtNur(periode, a.version, server, false))
        return Ersetzung::Still;
    return Ersetzung::Genannt;
}

// The local data that a download replaces with the server's: all of the
// club goes into a backup before the first of them is replaced, and one
// message afterwards says what was replaced, why and where the backup lies.
class Ersetzungen {
public:
    Ersetzungen() = default;
    Ersetzungen(const Ersetzungen&) = delete;
    Ersetzungen& operator=(const Ersetzungen&) = delete;
    ~Ersetzungen()
    {
        try {
            melden();
        } catch (const std::exception&) {
            // The download's own result stands.
        }
    }

    // With the restore on another workstation that took back what the data
    // here held, where there was one.
    void periode(qint64 id, Ersetzung e, const std::optional<Rueckladung>& r)
    {
        m_eintraege << Eintrag{id, online_daten::periodenBezeichnung(id) + vermerk(e, r), r.has_value()};
    }
    void geloescht(qint64 id)
    {
        m_eintraege << Eintrag{id, online_daten::periodenBezeichnung(id) + QStringLiteral(" (auf dem Server gelöscht)")};
    }
    void spender(Ersetzung e, const std::optional<Rueckladung>& r)
    {
        m_eintraege << Eintrag{0, QStringLiteral("Spender") + vermerk(e, r), r.has_value()};
    }
    void erledigt(qint64 id)
    {
        for (Eintrag& e : m_eintraege)
            if (e.id == id)
                e.erledigt = true;
    }

    // Raises its cause (AppError) when the backup could not be written;
    // then nothing may be replaced.
    void sichern(qint64 verein)
    {
        if (m_eintraege.isEmpty())
            return;
        const QString nummer = QString::number(verein);
        const QString ordner = Datenpfad + QStringLiteral("Backup");
        QDir().mkpath(ordner);
        const QString datei = Sicherungsplatz(ordner + PfadTrenner + nummer + QStringLiteral("_Abgleich"), 25);
        TForm_Verschl_XQ eigene;
        QString passwort = (Form_Verschl_XQ ? *Form_Verschl_XQ : eigene).GK_PASS_OFFLINE(nummer);
        crypto::SecretWipe wipe(passwort);
        QString fehler;
        if (!online_daten::sicherungSchreiben(datei, passwort, 0, verein, 1, &fehler)) {
            m_eintraege.clear();
            throw AppError(QStringLiteral("Die Daten dieses Arbeitsplatzes ließen sich vor dem Abgleich mit dem "
                                          "Server nicht sichern:\r\r")
                           + fehler);
        }
        m_datei = datei;
    }

private:
    struct Eintrag {
        qint64 id;
        QString text;
        bool zurueckgeladen = false; // by a restore on another workstation
        bool erledigt = false;
    };

    // Why the data replaced differ: a restore on another workstation, and
    // what of theirs they held, changes made here that never reached the
    // server.
    static QString vermerk(Ersetzung e, const std::optional<Rueckladung>& r)
    {
        QStringList teile;
        if (r)
            teile << rueckladungText(*r);
        if (e == Ersetzung::Ungesendet)
            teile << QStringLiteral("hier zum Schreiben geöffnet und seitdem nicht auf den Server übertragen");
        else if (e == Ersetzung::HierGeaendert)
            teile << QStringLiteral("hier geändert und nicht auf den Server übertragen");
        return teile.isEmpty() ? QString() : QStringLiteral(" (") + teile.join(QStringLiteral("; ")) + u')';
    }

    // "auf dem Server ersetzt durch eine Datensicherung, die der Nutzer
    // „Anna“ am Arbeitsplatz „…“ am 15.06.2024 um 10:15 Uhr zurückgeladen hat"
    static QString rueckladungText(const Rueckladung& r)
    {
        QString wer;
        if (!r.nutzer.isEmpty())
            wer += QStringLiteral("der Nutzer „%1“ ").arg(r.nutzer);
        wer += r.arbeitsplatz.isEmpty()
            ? QStringLiteral("an einem anderen Arbeitsplatz ")
            : QStringLiteral("am Arbeitsplatz „%1“ ").arg(TForm_DataCon::KVRComputernameAnzeige(r.arbeitsplatz));
        const QDateTime wann = QDateTime::fromString(r.zeitpunkt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (wann.isValid())
            wer += wann.toString(QStringLiteral("'am' dd.MM.yyyy 'um' HH:mm 'Uhr' "));
        return QStringLiteral("auf dem Server ersetzt durch eine Datensicherung, die ") + wer
            + QStringLiteral("zurückgeladen hat");
    }

    void melden()
    {
        QStringList zeilen;
        bool spender = false;
        bool zurueckgeladen = false;
        for (const Eintrag& e : std::as_const(m_eintraege))
            if (e.erledigt) {
                zeilen << QStringLiteral("- ") + e.text;
                spender = spender || e.id == 0;
                zurueckgeladen = zurueckgeladen || e.zurueckgeladen;
            }
        if (zeilen.isEmpty())
            return;
        // A restored backup took back on the server what this workstation
        // had sent there as well: only its backup here still holds it.
        const QString warum = zurueckgeladen
            ? QStringLiteral("Der Stand auf dem Server gilt für alle Arbeitsplätze. An einem anderen Arbeitsplatz "
                             "wurde eine Datensicherung zurückgeladen und auf den Server übertragen: Was nach dieser "
                             "Sicherung und vor ihrem Zurückladen erfasst oder geändert wurde, ist hier nicht mehr "
                             "enthalten, auch wenn dieser Arbeitsplatz es bereits auf den Server übertragen hatte, "
                             "ebenso Änderungen, die er nicht übertragen hatte.\r\rDer bisherige Stand dieses "
                             "Arbeitsplatzes, mit allem, was die zurückgeladene Sicherung nicht enthält, ist gesichert "
                             "in der Datei:\r")
            : QStringLiteral("Der Stand auf dem Server gilt für alle Arbeitsplätze. Er weicht ab, wenn ein anderer "
                             "Arbeitsplatz Daten übertragen hat, eine Datensicherung zurückgeladen wurde oder der "
                             "Administrator die Schreibrechte zurückgesetzt hat. Änderungen, die dieser Arbeitsplatz "
                             "nicht auf den Server übertragen hatte, sind hier nicht mehr enthalten.\r\rDer bisherige "
                             "Stand dieses Arbeitsplatzes ist gesichert in der Datei:\r");
        messages().showMessage(
            QStringLiteral("Folgende Daten dieses Arbeitsplatzes wurden durch den Stand auf dem Server ersetzt:\r\r")
            + zeilen.join(u'\r') + QStringLiteral("\r\r") + warum
            + QDir::toNativeSeparators(m_datei)
            + QStringLiteral("\r\rSie können ihn im Menü unter \"Daten sichern / wiederherstellen\" mit \"Daten der "
                             "aktuellen Buchungsperiode wiederherstellen\" zurückladen")
            + (spender ? QStringLiteral("; die Spender laden Sie dort mit \"Spender aus der Sicherung zurückladen\" "
                                        "zurück. ")
                             + SicherungMeldung::ganzeSpenderliste()
                       : QStringLiteral(".")));
    }

    QList<Eintrag> m_eintraege;
    QString m_datei;
};

// Why a period could not be taken for writing: the server did not answer
// or refused a step of taking it ...
QString nichtBestaetigt()
{
    const QString ausfall = ServerAusfallText(LetzterServerAusfall());
    return QStringLiteral("Der Server hat nicht bestätigt, dass dieser Arbeitsplatz die Buchungsperiode zum Schreiben "
                          "übernimmt.")
        + (ausfall.isEmpty() ? QString() : u' ' + ausfall);
}

// ... or the lock is not this workstation's (any more).
QString sperreNichtHier(const QString& sperre)
{
    if (sperre == QLatin1String("Kein Nutzer eingetragen"))
        return QStringLiteral("Die Schreibrechte für diesen Mandanten liegen nicht mehr bei diesem Arbeitsplatz: Sie "
                              "wurden inzwischen freigegeben, vermutlich hat der Administrator sie zurückgesetzt "
                              "(Code 1787).");
    if (sperre.startsWith(QLatin1String("Anderer Nutzer: "))) {
        // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time
        const QStringList t = sperre.split(u'\t');
        return QStringLiteral("Die Schreibrechte für diesen Mandanten hat inzwischen der Nutzer „%1“ am Arbeitsplatz "
                              "„%2“ (seit %3, %4 Uhr).")
            .arg(t.value(1), TForm_DataCon::KVRComputernameAnzeige(t.value(2)), t.value(3), t.value(4));
    }
    return nichtBestaetigt();
}

} // namespace update_anmeld_abgleich_detail

bool TForm_Sys_Update_Anmeld::PeriodeVomServerHolen(const QString& periodenId, qint64 version, const QString& stempel)
{
    namespace d = update_anmeld_abgleich_detail;
    bool ok = false;
    // What this workstation refused, if anything.
    QString ursache;
    try {
        const qint64 periode = SqlZahl(periodenId).toLongLong();
        QByteArray daten;
        ok = d::blobHolen(mtonline_datenbestand_xq, d::periodenBlobSql(periode, version), daten) == d::Blob::Da
            && d::periodeEinspielen(periode, version, stempel, daten);
    } catch (const AppError& e) {
        ursache = e.text();
    } catch (const std::exception& e) {
        ursache = QString::fromLocal8Bit(e.what());
    }
    mtonline_datenbestand_xq.close();
    if (!ok && !ServerAbweisungGesammelt())
        messages().showMessage(d::periodeFehler(periodenId, ursache));
    return ok;
}

bool TForm_Sys_Update_Anmeld::SpenderVomServerHolen(const QString& vereinsnummer, qint64 version)
{
    namespace d = update_anmeld_abgleich_detail;
    bool ok = false;
    QString ursache;
    try {
        const QString nummer = SqlZahl(vereinsnummer);
        QByteArray daten;
        ok = d::blobHolen(mtonline_datenbestand_xq, d::spenderBlobSql(nummer, version), daten) == d::Blob::Da
            && d::spenderEinspielen(nummer, version, daten);
    } catch (const AppError& e) {
        ursache = e.text();
    } catch (const std::exception& e) {
        ursache = QString::fromLocal8Bit(e.what());
    }
    mtonline_datenbestand_xq.close();
    if (!ok && !ServerAbweisungGesammelt())
        messages().showMessage(d::spenderFehler(ursache));
    return ok;
}

bool TForm_Sys_Update_Anmeld::AlleDatenAktuelleStaendeVomServerHolen(const QString& vereinsnummer)
{
    namespace d = update_anmeld_abgleich_detail;
    d::Ersetzungen ersetzt;
    // A server that stops answering (or turns the download away) is told
    // once, by abgebrochen(); the transport says nothing of its own then.
    ServerAbweisungenSammeln still(true);
    // What of the server's state is here already, by name.
    QStringList uebernommen;
    try {
        const QString nummer = SqlZahl(vereinsnummer);
        const qint64 verein = nummer.toLongLong();
        Database& db = Form_DataCon->FDConnection;
        MemTable& reg = mtonline_registrierung_xq;
        if (!d::abfragen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + nummer))
            return d::abgebrochen(still.aufruferSammelt());
        struct Serverperiode {
            qint64 id;
            qint64 version;
            QString stempel;
            QString beginn;
            QString ende;
        };
        QList<Serverperiode> perioden;
        for (reg.first(); !reg.eof(); reg.next())
            perioden << Serverperiode{reg.integer(QStringLiteral("vereinsstamm")),
                                      reg.integer(QStringLiteral("version_nummer")),
                                      reg.isNull(QStringLiteral("version_datum"))
                                          ? QStringLiteral("X")
                                          : reg.text(QStringLiteral("version_datum")),
                                      reg.text(QStringLiteral("begin_wj")), reg.text(QStringLiteral("ende_wj"))};
        reg.close();

        MemTable& rec = mtonline_vereine_xq;
        if (!d::abfragen(rec, QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer))
            return d::abgebrochen(still.aufruferSammelt());
        if (rec.isEmpty())
            return false;
        rec.first();
        const qint64 serverSpender = rec.integer(QStringLiteral("version_spender"));
        rec.close();

        // What the server's state replaces here, known before anything is,
        // judged on the data (beurteilen): what held nothing of this
        // workstation's own and loses nothing the server had is replaced
        // quietly; anything else (changes made here and never sent, a step
        // back elsewhere, a period deleted there) goes into a backup and is
        // named.
        // A history that cannot be read costs nothing (Historie): its
        // failure is none of the download's.
        const d::Historie historie = [&] {
            const ServerAbweisungenUebergehen notiz;
            return d::Historie(mtonline_historie_xq, nummer);
        }();
        const auto markiert = [&db](qint64 periode) {
            return db.scalar(QStringLiteral("select count(*) from ungesendete_perioden where vereinsstamm_id = ?"),
                             {periode})
                       .toLongLong()
                > 0;
        };
        QSet<qint64> aufDemServer;
        QList<Serverperiode> faellig;
        for (const Serverperiode& p : perioden) {
            aufDemServer.insert(p.id);
            // Its first upload has not completed: the server holds no data
            // of it yet.
            if (p.version <= 0)
                continue;
            const QVariantList lokal =
                db.firstRow(QStringLiteral("select server_version, version_datum from vereinsstamm where id = ?"), {p.id});
            if (!lokal.isEmpty() && !lokal.value(0).isNull() && lokal.value(0).toLongLong() == p.version
                && lokal.value(1).toString() == p.stempel)
                continue;
            faellig << p;
            if (lokal.isEmpty())
                continue;
            const d::Abgleich abgleich = d::abgleichLesen(
                db,
                QStringLiteral("select version, pruefsumme, geschrieben from abgeglichene_perioden where "
                               "vereinsstamm_id = ?"),
                p.id);
            const d::Ersetzung e = d::beurteilen(abgleich, [&p] { return online_daten::periodenPruefsumme(p.id); },
                                                 historie, p.id, p.version, markiert(p.id), lokal.value(0));
            if (e != d::Ersetzung::Still)
                ersetzt.periode(p.id, e, historie.zurueckgeladen(p.id, d::hierBekannt(abgleich, lokal.value(0)), p.version));
        }
        // Periods the server no longer holds were deleted there.
        QList<qint64> weg;
        {
            Dataset lokale(db);
            lokale.setSql(QStringLiteral("select id from vereinsstamm where vereinsnummer = ?"));
            lokale.setParams({verein});
            lokale.open();
            for (; !lokale.eof(); lokale.next()) {
                const qint64 id = lokale.fieldByName(QStringLiteral("id")).value().toLongLong();
                // A period made here that never reached the server was not
                // deleted there: it stays, and goes up with this
                // workstation's next save that holds it for writing.
                if (!aufDemServer.contains(id) && !online_daten::periodeNieAufDemServer(id)) {
                    weg << id;
                    ersetzt.geloescht(id);
                }
            }
        }
        const QVariant lokalSpender =
            db.scalar(QStringLiteral("select version_spender from vereine where vereinsnummer = ?"), {verein});
        const bool spenderFaellig = lokalSpender.isNull() || serverSpender > lokalSpender.toLongLong();
        // Donors count as replaced only where this workstation holds some.
        if (spenderFaellig && !lokalSpender.isNull()
            && db.scalar(QStringLiteral("select count(*) from spender where vereinsnummer = ?"), {verein}).toLongLong()
                > 0) {
            const bool spenderMarkiert =
                db.scalar(QStringLiteral("select count(*) from vereine where vereinsnummer = ? and spender_ungesendet "
                                         "is not null"),
                          {verein})
                    .toLongLong()
                > 0;
            const d::Abgleich abgleich = d::abgleichLesen(
                db,
                QStringLiteral("select spender_abgeglichen_version, spender_abgeglichen_pruefsumme, "
                               "spender_geschrieben from vereine where vereinsnummer = ?"),
                verein);
            const d::Ersetzung e = d::beurteilen(abgleich, [verein] { return online_daten::spenderPruefsumme(verein); },
                                                 historie, 0, serverSpender, spenderMarkiert, lokalSpender);
            if (e != d::Ersetzung::Still)
                ersetzt.spender(e, historie.zurueckgeladen(0, d::hierBekannt(abgleich, lokalSpender), serverSpender));
        }
        // Everything due comes from the server first: a download that breaks
        // off leaves this workstation's data as they were, whole.
        QList<QByteArray> periodenDaten;
        for (const Serverperiode& p : faellig) {
            Form_DataCon->CallSubroutine(10000);
            d::zeileSchreiben(QStringLiteral("Buchungsperiode ") + p.beginn.left(4)
                              + QStringLiteral(" vom Server laden ,...."));
            QByteArray daten;
            const d::Blob b = d::blobHolen(mtonline_datenbestand_xq, d::periodenBlobSql(p.id, p.version), daten);
            if (b == d::Blob::NichtGelesen)
                return d::abgebrochen(still.aufruferSammelt());
            // The server names a version it holds no blob of.
            if (b == d::Blob::Fehlt) {
                messages().showMessage(d::periodeFehler(QString::number(p.id)));
                return false;
            }
            periodenDaten << daten;
        }
        QByteArray spenderDaten;
        if (spenderFaellig) {
            Form_DataCon->CallSubroutine(10000);
            d::zeileSchreiben(QStringLiteral("Spender vom Server laden ...."));
            const d::Blob b = d::blobHolen(mtonline_datenbestand_xq, d::spenderBlobSql(nummer, serverSpender), spenderDaten);
            if (b == d::Blob::NichtGelesen)
                return d::abgebrochen(still.aufruferSammelt());
            if (b == d::Blob::Fehlt) {
                messages().showMessage(d::spenderFehler());
                return false;
            }
        }

        // Nothing here is replaced before it is in a backup.
        ersetzt.sichern(verein);
        for (qsizetype i = 0; i < faellig.size(); ++i) {
            const Serverperiode& p = faellig[i];
            if (!d::periodeEinspielen(p.id, p.version, p.stempel, periodenDaten[i])) {
                messages().showMessage(d::periodeFehler(QString::number(p.id)));
                return false;
            }
            periodenDaten[i].clear();
            ersetzt.erledigt(p.id);
            uebernommen << online_daten::periodenBezeichnung(p.beginn, p.ende);
        }
        for (qint64 id : weg) {
            const QString name = online_daten::periodenBezeichnung(id);
            d::periodeEntfernen(db, id);
            ersetzt.erledigt(id);
            uebernommen << name + QStringLiteral(" (auf dem Server gelöscht)");
        }
        if (spenderFaellig) {
            if (!d::spenderEinspielen(nummer, serverSpender, spenderDaten)) {
                messages().showMessage(d::spenderFehler());
                return false;
            }
            ersetzt.erledigt(0);
            uebernommen << QStringLiteral("Spender");
        }
        db.exec(QStringLiteral("update vereine set version_spender = ? where vereinsnummer = ?"),
                {serverSpender, verein});
        // A history that could not be read cost nothing; its failure is no
        // news for the caller.
        if (LetzteServerAbweisung().unerreichbar)
            ServerAbweisungNehmen();
        return true;
    } catch (const std::exception& e) {
        // This workstation refused a step (another program holds the data
        // file, the disk is full): the caller says so, with what becomes of
        // the write rights, so the server's words are no news.
        if (LetzteServerAbweisung().unerreichbar)
            ServerAbweisungNehmen();
        const auto* fehler = dynamic_cast<const AppError*>(&e);
        throw AppError(d::lokalAbgebrochen(fehler ? fehler->text() : QString::fromLocal8Bit(e.what()), uebernommen));
    }
}

bool TForm_Sys_Update_Anmeld::NutzerVomServerLaden(const QString& vereinsnummer)
{
    namespace d = update_anmeld_abgleich_detail;
    const auto fehler = [] {
        // A server that refuses or closes the connection is reached: the
        // internet access is not the cause.
        if (LetzterServerAusfall() == ServerAusfall::ServerAntwortetNicht)
            return QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server geladen werden. ")
                + ServerAusfallText(ServerAusfall::ServerAntwortetNicht)
                + QStringLiteral(" Bitte versuchen Sie es später erneut.");
        return QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server geladen werden. Bitte prüfen Sie die "
                              "Verbindung zum Internet und versuchen Sie es erneut.");
    };
    try {
        const QString nummer = SqlZahl(vereinsnummer);
        MemTable& m = mtonline_nutzer_xq;
        if (!d::abfragen(m, QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer)) {
            if (!ServerAbweisungGesammelt())
                messages().showMessage(fehler());
            return false;
        }
        Database& db = Form_DataCon->FDConnection;
        Transaction t(db);
        db.exec(QStringLiteral("delete from nutzer where vereinsnummer = ?"), {nummer.toLongLong()});
        for (m.first(); !m.eof(); m.next()) {
            const qint64 zaehler = Form_DataCon->GetZaehlerNutzer(nummer);
            db.exec(QStringLiteral("insert into nutzer (vereinsnummer, zaehler, id, nutzer, passwort) values (?, ?, ?, "
                                   "?, ?)"),
                    {nummer.toLongLong(), zaehler, Form_DataCon->GetNutzerID(nummer.toLongLong(), zaehler),
                     m.text(QStringLiteral("nutzer")), m.text(QStringLiteral("passwort"))});
        }
        t.commit();
        m.close();
        return true;
    } catch (const std::exception& e) {
        // The server's users came; this workstation refused them (another
        // program holds its data file, the disk is full), not the server:
        // the step that asked for them stops with that cause.
        mtonline_nutzer_xq.close();
        const auto* f = dynamic_cast<const AppError*>(&e);
        throw AppError(QStringLiteral("Die Nutzer des Vereins konnten nicht vom Server übernommen werden.\r\r")
                       + (f ? f->text() : QString::fromLocal8Bit(e.what()))
                       + QStringLiteral("\r\rDie Nutzer dieses Arbeitsplatzes sind unverändert."));
    }
}

bool TForm_Sys_Update_Anmeld::VersionstandVonServerHolenUndLokalEintragen(const QString& periodenId, QString* grund)
{
    namespace d = update_anmeld_abgleich_detail;
    Database& db = Form_DataCon->FDConnection;
    const qint64 periode = SqlZahl(periodenId).toLongLong();
    const qint64 verein = Form_DataCon->GetVereinsNummer(periode);
    const QString nummer = QString::number(verein);
    const auto nichtGenommen = [grund](const QString& warum) {
        if (grund)
            *grund = warum;
        return false;
    };
    const QString sperre = ServerBlockierungPruefen(nummer);
    if (sperre != QLatin1String("Eigener Nutzer eingetragen"))
        return nichtGenommen(d::sperreNichtHier(sperre));
    // The server's versions of the period and the donors, then the lock's
    // period: only once the server names this workstation as the period's
    // writer are both marked as taken here, together. A step that fails
    // leaves nothing taken, so no change made here can pass for the server's.
    qint64 serverVersion = 0;
    qint64 serverSpender = 0;
    try {
        MemTable& reg = mtonline_registrierung_xq;
        if (!d::abfragen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ")
                                  + SqlZahl(AktVereinsnummer) + QStringLiteral(" and vereinsstamm = ")
                                  + QString::number(periode)))
            return nichtGenommen(d::nichtBestaetigt());
        // A period the server does not hold yet counts as version 0.
        serverVersion = reg.isEmpty() ? 0 : (reg.first(), reg.integer(QStringLiteral("version_nummer")));
        reg.close();
        MemTable& rec = mtonline_vereine_xq;
        if (!d::abfragen(rec, QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer)
            || rec.isEmpty()) {
            rec.close();
            return nichtGenommen(d::nichtBestaetigt());
        }
        rec.first();
        serverSpender = rec.integer(QStringLiteral("version_spender"));
        rec.edit();
        rec.setValue(QStringLiteral("write_vereinsstammid"), periode);
        rec.post();
        const bool eingetragen = DServer->apiPostDataMT(rec, d::ks1(), QString(), false);
        rec.close();
        if (!eingetragen)
            return nichtGenommen(d::nichtBestaetigt());
    } catch (const SqlError&) {
        throw;
    } catch (const AppError&) {
        // A send that got no answer.
        mtonline_registrierung_xq.close();
        mtonline_vereine_xq.close();
        return nichtGenommen(d::nichtBestaetigt());
    }
    // Taken for writing: one ahead of the server, so the save uploads them.
    // Until they are sent, this workstation knows that it holds changes the
    // server may not have; a copy taken before and never sent keeps its
    // first mark. A new writing run begins: how the last one ended is no
    // longer news.
    Transaction t(db);
    db.exec(QStringLiteral("update vereinsstamm set server_version = ? where id = ?"), {serverVersion + 1, periode});
    db.exec(QStringLiteral("insert or ignore into ungesendete_perioden (vereinsstamm_id, genommen_version) values (?, "
                           "?)"),
            {periode, serverVersion});
    db.exec(QStringLiteral("update vereine set version_spender = ?, spender_ungesendet = 1 where vereinsnummer = ?"),
            {serverSpender + 1, verein});
    online_daten::periodeGeschriebenMerken(periode, true);
    online_daten::spenderGeschriebenMerken(verein, true);
    UngesendetenAbschlussMerken(verein, false);
    t.commit();
    return true;
}
