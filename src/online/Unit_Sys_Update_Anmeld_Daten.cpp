/*
 * Moves a period's bookings or a club's donors to the server by writing a fresh blob next to the
 * current one and only then raising the version number that points to it; the superseded blobs go
 * last. A step that fails before the number is raised thus leaves the old version in force. The
 * upload methods check the write lock before their first server access and note the outcome in the
 * local database, while the reset methods work from the server's own copy. They share the global
 * mtonline_ tables, so rows from one step are gone once the next step reads into the same table.
 */
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Anmeldpasswort.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QDir>
#include <QFile>

// The club's data on the server: one blob per period and one for the
// donors, each a backup file under the club's data key, kept as numbered
// versions; the uploads, the short history and the forced reset that
// re-publishes the locked data under the next number.

namespace online_daten {

QString ks1()
{
    return server_protokoll::artName(server_protokoll::Art::KS1);
}

// Without the message frame the text is dropped, so the transfers also run where no window shows
// their progress.
void statuszeile(const QString& text, bool leeren)
{
    if (Frame_Sys_Meldungen)
        Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(text, leeren);
}

// Entries of these kinds are exempt from the pruning in historieEintragen; a new kind that must
// outlast the newest 17 has to be added here.
bool HistorieRueckschritt(const QString& datenart)
{
    return datenart == HistoriePeriodeZurueckgesetzt || datenart == HistorieSpenderZurueckgesetzt
        || datenart == HistorieZurueckgeladen || datenart == HistoriePeriodeGeloescht
        || datenart == HistorieEinzigePeriodeGeloescht;
}

// Reads the rows that match the SQL into the table, dropping what it held before. No connection
// counts as a failed read; a successful read may still yield no rows, so callers that need one
// test isEmpty() as well.
bool serverLesen(MemTable& m, const QString& sql)
{
    m.close();
    m.setSql(sql);
    return DServer && DServer->apiGetDataMT(m, ks1(), false);
}

bool serverSenden(MemTable& m)
{
    return DServer && DServer->apiPostDataMT(m, ks1(), QString(), false);
}

// Empties the local table only; the rows leave the server when the caller then passes the table to
// serverSenden. Going back to the first row on each pass keeps the loop independent of where
// remove() leaves the cursor.
void alleEntfernen(MemTable& m)
{
    while (m.recordCount() > 0) {
        m.first();
        m.remove();
    }
}

// The names are fixed, so a file left by an aborted run would still be there; it is removed before
// the new one is written. Two live objects of the same name would share one file, and the first to
// be destroyed would delete it for both.
TmpDatei::TmpDatei(const QString& name)
{
    QDir().mkpath(Datenpfad + QStringLiteral("Tmp"));
    m_pfad = Datenpfad + QStringLiteral("Tmp/") + name;
    QFile::remove(m_pfad);
}

// The backup leaves the disk on every way out of the calling method, early returns and caught
// exceptions included.
TmpDatei::~TmpDatei()
{
    QFile::remove(m_pfad);
}

QByteArray TmpDatei::lesen() const
{
    QFile f(m_pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ lässt sich nicht lesen: %2").arg(m_pfad, f.errorString()));
    return f.readAll();
}

// flush() is part of the check because a write may only reach the buffer: a full disk can show up
// there, and closing the file would not report it.
void TmpDatei::schreiben(const QByteArray& inhalt) const
{
    QFile f(m_pfad);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(inhalt) != inhalt.size() || !f.flush())
        throw AppError(QStringLiteral("Die Datei „%1“ lässt sich nicht schreiben: %2").arg(m_pfad, f.errorString()));
}

// All fields have a fixed width with leading zeros, down to three digits of milliseconds (7 ms is
// written 007), so stamps compared as text sort by time.
QString versionsstempel()
{
    return currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
}

// Fetches the club's stored key and returns it decrypted. No such club, an empty key and a missing
// Form_Verschl_XQ all end in the same AppError. The result is the key in the clear: callers bind
// it to a SecretWipe at once and keep it in a small block.
QString blobSchluessel(const QString& vereinsnummer)
{
    const QVariant schluessel = Form_DataCon->FDConnection.scalar(
        QStringLiteral("select schluessel from vereine where vereinsnummer = ?"), {SqlZahl(vereinsnummer).toLongLong()});
    if (schluessel.isNull() || schluessel.toString().isEmpty() || !Form_Verschl_XQ)
        throw AppError(QStringLiteral("Für den Verein %1 ist kein Datenschlüssel hinterlegt.").arg(vereinsnummer));
    return Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_1(schluessel.toString(), vereinsnummer);
}

// Uses the open backup frame if there is one, else an instance that lives just for this call. The
// uploads here pass modus 2 with a period id, or modus 3 with period 0 for the donors.
bool sicherungSchreiben(const QString& datei, const QString& schluessel, qint64 periode, qint64 verein, int modus,
                        QString* fehler)
{
    if (Frame_Sys_Datensicherung)
        return Frame_Sys_Datensicherung->SicherungSchreiben(datei, schluessel, periode, verein, modus, fehler);
    TFrame_Sys_Datensicherung eigene;
    return eigene.SicherungSchreiben(datei, schluessel, periode, verein, modus, fehler);
}

} // namespace online_daten

namespace update_anmeld_daten_detail {

using namespace online_daten;

const QString kSperreVerloren = QStringLiteral(
    "Es ist ein Fehler aufgetreten, das Programm wird jetzt beendet. Bitte starten Sie es danach erneut und führen "
    "Sie die Funktion nochmals aus (Fehlercode 65632).");

} // namespace update_anmeld_daten_detail

// True only if the server names this user as holder of the lock; on false the caller must stop
// before it writes anything to the server. False has three forms: the check itself was turned
// away, the lock is lost during a save, which is just flagged, or it is lost elsewhere, where the
// user is told and CallSubroutine(100) is called.
bool TForm_Sys_Update_Anmeld::eigeneSperreOderEnde(const QString& vereinsnummer)
{
    // A server that turned the check away, did not answer it or answered it
    // with an error has not taken the lock: the caller that collects it
    // tells the user, else it is told here, and the program goes on.
    ServerAbweisungenSammeln abweisungen(true, true);
    // The collector above has to exist before this call, since gemeldet() below reports on what
    // the check ran into.
    const QString sperre = ServerBlockierungPruefen(vereinsnummer);
    if (sperre == QLatin1String("Eigener Nutzer eingetragen"))
        return true;
    // The server's answer that the lock is free or another's is its verdict,
    // whatever the check met on the way.
    if (sperre == QLatin1String("Fehler") && abweisungen.gemeldet())
        return false;
    // "Fehler" without a reported refusal also gets here and is treated like a lost lock.
    if (m_sperreUrteilSagen) {
        // Within the save: it says so, with what did not go up.
        m_sendestand.sperreVerloren = true;
        return false;
    }
    messages().showMessage(update_anmeld_daten_detail::kSperreVerloren);
    Form_DataCon->CallSubroutine(100);
    return false;
}

// Prepares one blob row in the table but does not send it: the caller has to follow with
// serverSenden. The selection must name exactly the club, version and kind being written, because
// every row it returns is removed with that send.
bool TForm_Sys_Update_Anmeld::blobErsetzen(MemTable& m, const QString& auswahl, qint64 verein, qint64 periode,
                                           qint64 version, int art, const QByteArray& daten)
{
    namespace d = update_anmeld_daten_detail;
    if (!d::serverLesen(m, auswahl))
        return false;
    // Left over from an interrupted upload of the same number.
    d::alleEntfernen(m);
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), verein);
    // The donors belong to no period and are stored with 0 here; art is 1 for bookings and 2 for
    // donors, the same values the selections filter on.
    m.setValue(QStringLiteral("vereinsstamm"), periode);
    m.setValue(QStringLiteral("version"), version);
    m.setValue(QStringLiteral("art_buchungen_spender"), qint64(art));
    m.setValue(QStringLiteral("daten"), daten);
    m.post();
    return true;
}

// Publishes one period under the next version. With the server at 7, the blob goes up as 8, the
// registration row is raised from 7 to 8, the local marks are set and the blobs other than 8 are
// removed. False can also mean that only this last clean-up failed; whether the period itself
// arrived is told by m_sendestand.periodeBestaetigt. If given, lokal receives the text of a local
// database error.
bool TForm_Sys_Update_Anmeld::BuchungsdatenAufServerSchreiben(const QString& periodenId, QString* lokal)
{
    namespace d = update_anmeld_daten_detail;
    try {
        Database& db = Form_DataCon->FDConnection;
        const qint64 periode = SqlZahl(periodenId).toLongLong();
        const QVariantList zeile = db.firstRow(
            QStringLiteral("select vereinsnummer, begin_wj, ende_wj from vereinsstamm where id = ?"), {periode});
        if (zeile.isEmpty()) {
            messages().showMessage(QStringLiteral(
                "Es ist ein Fehler aufgetreten, bitte führen Sie die Funktion nochmals aus. \r\rFalls das Problem "
                "nochmals auftritt, kontaktieren Sie bitte unsere Hotline (Code 5245)."));
            return false;
        }
        const qint64 verein = zeile.value(0).toLongLong();
        const QString beginn = zeile.value(1).toString();
        const QString ende = zeile.value(2).toString();
        const QString nummer = QString::number(verein);
        // The server rows are addressed by the current club's number, while the key, the backup
        // and the lock check use the number found in the period's row.
        const QString akt = SqlZahl(AktVereinsnummer);

        d::statuszeile(QStringLiteral("Buchungsdaten werden gesichert...."));
        d::TmpDatei datei(QStringLiteral("Ueber_Online"));
        {
            // The block ends the key's life before the first network access. The wipe is declared
            // after the string and so is destroyed first, while the string still exists.
            QString schluessel = d::blobSchluessel(nummer);
            crypto::SecretWipe wipe(schluessel);
            if (!d::sicherungSchreiben(datei.pfad(), schluessel, periode, verein, 2, lokal))
                return false;
        }
        // What goes up, for a later save to see what was changed here since.
        const QByteArray pruefsumme = d::periodenPruefsumme(periode);
        // Checked before anything on the server is read or changed; the backup above is purely
        // local and needs no lock.
        if (!eigeneSperreOderEnde(nummer))
            return false;

        d::statuszeile(QStringLiteral("Serverzugriff für Buchungsdaten wird vorbereitet...."));
        MemTable& reg = mtonline_registrierung_xq;
        const QString regSql = QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + akt
            + QStringLiteral(" and vereinsstamm = ") + QString::number(periode);
        if (!d::serverLesen(reg, regSql))
            return false;
        const QString stempel = d::versionsstempel();
        qint64 version = 1;
        // First upload of this period: the row starts at version 0, meaning nothing published yet,
        // and the blob will be version 1. PeriodeAufServerZuruecksetzen relies on that 0 to
        // recognise an upload that never completed.
        if (reg.isEmpty()) {
            reg.append();
            reg.setValue(QStringLiteral("vereinsnummer"), akt.toLongLong());
            reg.setValue(QStringLiteral("vereinsstamm"), periode);
            reg.setValue(QStringLiteral("begin_wj"), beginn);
            reg.setValue(QStringLiteral("ende_wj"), ende);
            reg.setValue(QStringLiteral("version_nummer"), qint64(0));
            reg.post();
            d::serverSenden(reg);
        } else {
            reg.first();
            // A row still at 0 from an interrupted first upload gives 1 again, and blobErsetzen
            // clears what that attempt left under the number.
            version = reg.integer(QStringLiteral("version_nummer")) + 1;
        }
        reg.close();
        // A restore here goes up only once the history says so.
        if (!RueckladungProtokollieren(periode, nummer, version))
            return false;

        d::statuszeile(QStringLiteral("Buchungsdaten werden abgerufen...."));
        MemTable& blob = mtonline_datenbestand_xq;
        const QString blobSql = QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + akt
            + QStringLiteral(" and vereinsstamm = ") + QString::number(periode);
        if (!blobErsetzen(blob, blobSql + QStringLiteral(" and version = ") + QString::number(version)
                                    + QStringLiteral(" and art_buchungen_spender = 1"),
                          akt.toLongLong(), periode, version, 1, datei.lesen()))
            return false;
        d::statuszeile(QStringLiteral("Buchungsdaten werden übertragen...."));
        const bool gesendet = d::serverSenden(blob);
        blob.close();
        if (!gesendet)
            return false;

        d::statuszeile(QStringLiteral("Serverdaten werden aktualisiert...."));
        // Read afresh, as the table was closed after the version was taken from it. A registration
        // row that is not on the server ends the upload here.
        if (!d::serverLesen(reg, regSql) || reg.isEmpty())
            return false;
        reg.first();
        reg.edit();
        // Until this row is sent, the server still names the old version, and that version's blob
        // is still in place. Sending it before the blob would announce a version without data.
        reg.setValue(QStringLiteral("version_nummer"), version);
        reg.setValue(QStringLiteral("version_datum"), stempel);
        reg.post();
        // Noted before the server publishes the version: its answer may be
        // lost on the way back.
        d::periodeGesendetMerken(periode, version, pruefsumme);
        if (!d::serverSenden(reg))
            return false;
        reg.close();
        // Set as soon as the server has confirmed, ahead of the local bookkeeping, so a failure
        // further down does not make the period look unsent.
        m_sendestand.periodeBestaetigt = true;

        {
            // One transaction, so that the period does not leave ungesendete_perioden without its
            // new version, its checksum and the finished restore being recorded too.
            Transaction t(db);
            db.exec(QStringLiteral("update vereinsstamm set server_version = ?, version_datum = ? where id = ?"),
                    {version, stempel, periode});
            db.exec(QStringLiteral("delete from ungesendete_perioden where vereinsstamm_id = ?"), {periode});
            d::periodeAbgeglichenMerken(periode, version, pruefsumme);
            d::rueckladungErledigt(periode, verein);
            t.commit();
        }
        HistorieProtokollieren(QString::number(periode), QString::number(Form_DataCon->GetVereinsNummer(periode)),
                               QString::number(version), d::HistorieBuchhaltung);

        d::statuszeile(QStringLiteral("Altdaten (Buchungsdaten) werden bereinigt...."));
        // Safe to drop only now that the registration names the new version: with version 8
        // published, this selects whatever is stored for the period under another number.
        if (!d::serverLesen(blob, blobSql + QStringLiteral(" and version <> ") + QString::number(version)
                                      + QStringLiteral(" and art_buchungen_spender = 1")))
            return false;
        d::alleEntfernen(blob);
        const bool bereinigt = d::serverSenden(blob);
        blob.close();
        return bereinigt;
    } catch (const SqlError& e) {
        // Hands the database's own text to the caller, who can then tell a local failure from a
        // server one; other exceptions yield just false.
        if (lokal)
            *lokal = e.text();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Same order of steps as for a period, but the version stands in version_spender of the club's row
// on the server. That row must already exist: unlike a period's registration it is not created
// here. The result also covers the final clean-up, so m_sendestand.spenderBestaetigt is what tells
// whether the donors arrived.
bool TForm_Sys_Update_Anmeld::SpenderAufServerSchreiben(const QString& vereinsnummer, QString* lokal)
{
    namespace d = update_anmeld_daten_detail;
    try {
        const QString nummer = SqlZahl(vereinsnummer);
        const qint64 verein = nummer.toLongLong();
        d::statuszeile(QStringLiteral("Spender werden gesichert...."));
        d::TmpDatei datei(QStringLiteral("Ueber_O_Spender"));
        {
            QString schluessel = d::blobSchluessel(nummer);
            crypto::SecretWipe wipe(schluessel);
            // Period 0 stands for the donors throughout: in the backup, the restore note, the blob
            // row and the history.
            if (!d::sicherungSchreiben(datei.pfad(), schluessel, 0, verein, 3, lokal))
                return false;
        }
        const QByteArray pruefsumme = d::spenderPruefsumme(verein);
        if (!eigeneSperreOderEnde(nummer))
            return false;

        d::statuszeile(QStringLiteral("Serverzugriff für Spenderdaten wird vorbereitet...."));
        MemTable& rec = mtonline_vereine_xq;
        const QString recSql = QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer;
        if (!d::serverLesen(rec, recSql) || rec.isEmpty())
            return false;
        rec.first();
        const qint64 version = rec.integer(QStringLiteral("version_spender")) + 1;
        rec.close();
        if (!RueckladungProtokollieren(0, nummer, version))
            return false;

        d::statuszeile(QStringLiteral("Spenderdaten werden abgerufen...."));
        MemTable& blob = mtonline_datenbestand_xq;
        // No period in the selection; the kind added further down is what keeps the club's booking
        // blobs out of it.
        const QString blobSql = QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer;
        if (!blobErsetzen(blob, blobSql + QStringLiteral(" and version = ") + QString::number(version)
                                    + QStringLiteral(" and art_buchungen_spender = 2"),
                          verein, 0, version, 2, datei.lesen()))
            return false;
        d::statuszeile(QStringLiteral("Spenderdaten werden übertragen...."));
        const bool gesendet = d::serverSenden(blob);
        blob.close();
        if (!gesendet)
            return false;

        d::statuszeile(QStringLiteral("Serverzugriff für Spenderdaten aktualisieren...."));
        if (!d::serverLesen(rec, recSql) || rec.isEmpty())
            return false;
        rec.first();
        rec.edit();
        rec.setValue(QStringLiteral("version_spender"), version);
        rec.post();
        // Must stay ahead of the send: if the confirmation gets lost, this note is what shows
        // locally which version and content went out.
        d::spenderGesendetMerken(verein, version, pruefsumme);
        const bool aktualisiert = d::serverSenden(rec);
        rec.close();
        if (!aktualisiert)
            return false;
        m_sendestand.spenderBestaetigt = true;
        // The server holds them now as its newest version.
        {
            Database& db = Form_DataCon->FDConnection;
            Transaction t(db);
            // The unsent mark is cleared together with the reconciled version, so an error in
            // between cannot leave one without the other.
            db.exec(QStringLiteral("update vereine set spender_ungesendet = null where vereinsnummer = ?"), {verein});
            d::spenderAbgeglichenMerken(verein, version, pruefsumme);
            d::rueckladungErledigt(0, verein);
            t.commit();
        }

        HistorieProtokollieren(QStringLiteral("0"), nummer, QString::number(version), d::HistorieSpender);

        if (!d::serverLesen(blob, blobSql + QStringLiteral(" and version <> ") + QString::number(version)
                                      + QStringLiteral(" and art_buchungen_spender = 2")))
            return false;
        d::alleEntfernen(blob);
        const bool bereinigt = d::serverSenden(blob);
        blob.close();
        return bereinigt;
    } catch (const SqlError& e) {
        if (lokal)
            *lokal = e.text();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// Replaces the club's whole user list on the server: the rows read are all removed and a single
// Administrator takes their place. Removal and new row go up in one send.
bool TForm_Sys_Update_Anmeld::AdministratordatenAufServerSchreiben(const QString& vereinsnummer,
                                                                   const QString& adminPasswort)
{
    namespace d = update_anmeld_daten_detail;
    try {
        const QString nummer = SqlZahl(vereinsnummer);
        d::statuszeile(QStringLiteral("Nutzerdaten werden auf Server übertragen...."));
        MemTable& m = mtonline_nutzer_xq;
        // A failed read or send is a failure: the club would have no
        // administrator on the server.
        if (!d::serverLesen(m, QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer))
            return false;
        d::alleEntfernen(m);
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), nummer.toLongLong());
        m.setValue(QStringLiteral("nutzer"), QStringLiteral("Administrator"));
        m.setValue(QStringLiteral("passwort"), AnmeldpasswortSpeicherform(adminPasswort));
        m.setValue(QStringLiteral("lesen_schreiben_admin"), qint64(3));
        m.post();
        const bool gesendet = d::serverSenden(m);
        m.close();
        return gesendet;
    } catch (const std::exception&) {
        return false;
    }
}

// Adds an entry in the current user's name with the present time. The result of historieEintragen
// is dropped on purpose: callers go on whether or not the note reached the server.
void TForm_Sys_Update_Anmeld::HistorieProtokollieren(const QString& periodenId, const QString& vereinsnummer,
                                                     const QString& version, const QString& datenart)
{
    // The history is a note; the transfer itself went through, and what its
    // requests meet is no failure of the transfer's.
    const ServerAbweisungenUebergehen notiz;
    historieEintragen(periodenId, vereinsnummer, version, datenart, AktNutzer,
                      currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// Reads the club's history, thins it out, appends the entry and sends everything at once. Returns
// false on a failed read or send, so a caller that depends on the entry can stop;
// HistorieProtokollieren does not.
bool TForm_Sys_Update_Anmeld::historieEintragen(const QString& periodenId, const QString& vereinsnummer,
                                                const QString& version, const QString& datenart,
                                                const QString& nutzer, const QString& zeitpunkt)
{
    namespace d = update_anmeld_daten_detail;
    try {
        MemTable& m = mtonline_historie_xq;
        if (!d::serverLesen(m, QStringLiteral("Select * from online_historie_xq where vereinsnummer = ")
                                   + SqlZahl(AktVereinsnummer) + QStringLiteral(" order by zeitpunkt desc")))
            return false;
        // The 17 newest ordinary entries stay, with the new one a club keeps
        // 18; a step back stays whatever its age.
        int gewoehnliche = 0;
        // Counting from the top finds the newest entries only because the query sorts by zeitpunkt
        // in descending order.
        m.first();
        while (!m.eof()) {
            // A step back short-circuits the test and is not counted. With 20 ordinary entries and
            // 2 steps back, the 17 newest ordinary ones and both steps back stay, 3 are removed,
            // and the new entry makes 18 ordinary ones.
            if (d::HistorieRueckschritt(m.text(QStringLiteral("datenart"))) || ++gewoehnliche <= 17) {
                m.next();
                continue;
            }
            // Determined before the removal, because afterwards both numbers have changed. After a
            // remove() in mid-table the loop does not call next(), as the cursor is expected to
            // stand on the following row; at the last row there is none, so the loop ends.
            const bool letzte = m.recNo() == m.recordCount() - 1;
            m.remove();
            if (letzte)
                break;
        }
        m.append();
        m.setValue(QStringLiteral("vereinsnummer"), SqlZahl(vereinsnummer).toLongLong());
        m.setValue(QStringLiteral("vereinsstamm"), periodenId);
        m.setValue(QStringLiteral("version"), version);
        m.setValue(QStringLiteral("nutzer"), nutzer);
        m.setValue(QStringLiteral("datenart"), datenart);
        m.setValue(QStringLiteral("pckennung"), Form_DataCon->GetKVRComputername());
        m.setValue(QStringLiteral("zeitpunkt"), zeitpunkt);
        m.post();
        const bool gesendet = d::serverSenden(m);
        m.close();
        return gesendet;
    } catch (const std::exception&) {
        // The table is shared, so it is not left open with half-edited rows.
        mtonline_historie_xq.close();
        return false;
    }
}

// ---- forced reset of the write lock

bool TForm_Sys_Update_Anmeld::blobNeuVeroeffentlichen(const QString& vereinsnummer, qint64 periode, int art,
                                                      qint64 version, const QString& zeilenAnfang)
{
    namespace d = update_anmeld_daten_detail;
    // Stores the server's blob of the given version again, unchanged, under version + 1: 7 is read
    // and written as 8. It does not raise the version number itself; the caller does that next and
    // then removes the old blobs. The club number goes straight into the SQL, so callers pass it
    // through SqlZahl first.
    MemTable& blob = mtonline_datenbestand_xq;
    QString basis = QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + vereinsnummer;
    if (art == 1)
        basis += QStringLiteral(" and vereinsstamm = ") + QString::number(periode);
    const QString artText = QStringLiteral(" and art_buchungen_spender = ") + QString::number(art);

    d::statuszeile(zeilenAnfang + QStringLiteral(" (Datenbestand holen)...."));
    // Without a blob under the stated version there is nothing to carry over, and the reset stops
    // before it has changed anything.
    if (!d::serverLesen(blob, basis + QStringLiteral(" and version = ") + QString::number(version) + artText)
        || blob.isEmpty())
        return false;
    blob.first();
    d::TmpDatei datei(QStringLiteral("Zurueck_Online"));
    // The same table takes the new row below, so the bytes have to be out of it before
    // blobErsetzen reads into it.
    datei.schreiben(blob.value(QStringLiteral("daten")).toByteArray());
    blob.close();

    d::statuszeile(zeilenAnfang + QStringLiteral(" (Datenbestand aktualisieren)...."));
    if (!blobErsetzen(blob, basis + QStringLiteral(" and version = ") + QString::number(version + 1) + artText,
                      vereinsnummer.toLongLong(), art == 1 ? periode : 0, version + 1, art, datei.lesen()))
        return false;
    const bool gesendet = d::serverSenden(blob);
    blob.close();
    return gesendet;
}

// Removes the blobs of one kind except those of the version given, for a single period if art is
// 1. Call it with the published version, after the number has been raised. As published versions
// start at 1, passing 0 clears everything stored for the period.
bool TForm_Sys_Update_Anmeld::altBlobsEntfernen(const QString& vereinsnummer, qint64 periode, int art, qint64 version)
{
    namespace d = update_anmeld_daten_detail;
    MemTable& blob = mtonline_datenbestand_xq;
    QString sql = QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + vereinsnummer;
    if (art == 1)
        sql += QStringLiteral(" and vereinsstamm = ") + QString::number(periode);
    sql += QStringLiteral(" and version <> ") + QString::number(version) + QStringLiteral(" and art_buchungen_spender = ")
        + QString::number(art);
    if (!d::serverLesen(blob, sql))
        return false;
    d::alleEntfernen(blob);
    const bool gesendet = d::serverSenden(blob);
    blob.close();
    return gesendet;
}

// Republishes the period named in the club's write lock under the next version. True means the
// lock may be released, which includes the cases where no period is locked or none was ever
// published. There is no try block: exceptions reach ServerBlockierungZuruecksetzen.
bool TForm_Sys_Update_Anmeld::PeriodeAufServerZuruecksetzen(const QString& vereinsnummer)
{
    namespace d = update_anmeld_daten_detail;
    const QString nummer = SqlZahl(vereinsnummer);
    const QString akt = SqlZahl(AktVereinsnummer);
    const QString zeile = QStringLiteral("Buchungsperiode auf dem Server zurücksetzen");
    d::statuszeile(zeile + QStringLiteral(" (vorbereiten)...."));
    MemTable& rec = mtonline_vereine_xq;
    if (!d::serverLesen(rec, QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer)
        || rec.isEmpty())
        return false;
    rec.first();
    const qint64 periode = rec.integer(QStringLiteral("write_vereinsstammid"));
    rec.close();
    // No period is locked for writing, so there is nothing to do and the reset goes on to the
    // donors.
    if (periode <= 0)
        return true;

    MemTable& reg = mtonline_registrierung_xq;
    const QString regSql = QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + akt
        + QStringLiteral(" and vereinsstamm = ") + QString::number(periode);
    if (!d::serverLesen(reg, regSql))
        return false;
    // The server holds no version of the locked period (a new year whose
    // first upload never completed): there is nothing to publish anew, and
    // the lock must not stay for ever. Its holder keeps it and sends it
    // once it takes it for writing again. The row that such an upload began
    // goes, with what it sent: while it stands, no other workstation sees a
    // year at its dates nor may make one; the holder's first upload makes
    // it anew.
    if (reg.isEmpty()) {
        reg.close();
        return true;
    }
    reg.first();
    if (reg.integer(QStringLiteral("version_nummer")) <= 0) {
        reg.close();
        d::statuszeile(zeile + QStringLiteral(" (abschließen)...."));
        // Every blob of it: a first upload sends none at version 0.
        if (!altBlobsEntfernen(akt, periode, 1, 0) || !d::serverLesen(reg, regSql))
            return false;
        d::alleEntfernen(reg);
        const bool entfernt = d::serverSenden(reg);
        reg.close();
        return entfernt;
    }
    const qint64 version = reg.integer(QStringLiteral("version_nummer"));
    if (!blobNeuVeroeffentlichen(akt, periode, 1, version, zeile))
        return false;

    // The new blob is up by now; only raising the number makes it the valid version, as in the
    // normal upload.
    if (!d::serverLesen(reg, regSql) || reg.isEmpty())
        return false;
    reg.first();
    reg.edit();
    reg.setValue(QStringLiteral("version_nummer"), version + 1);
    reg.post();
    const bool gesendet = d::serverSenden(reg);
    reg.close();
    if (!gesendet)
        return false;
    HistorieProtokollieren(QString::number(periode), nummer, QString::number(version + 1),
                           d::HistoriePeriodeZurueckgesetzt);
    d::statuszeile(zeile + QStringLiteral(" (abschließen)...."));
    // Uses the raised number: after 7 became 8, the blob of 7 is removed and 8 stays.
    return altBlobsEntfernen(akt, periode, 1, version + 1);
}

// Does for the donors what the period's reset does, with the version taken from and written back
// to the club's row. That row sits in mtonline_vereine_xq, the same table that holds the lock, so
// whatever the caller had read there is replaced.
bool TForm_Sys_Update_Anmeld::SpenderAufServerZuruecksetzen(const QString& vereinsnummer)
{
    namespace d = update_anmeld_daten_detail;
    const QString nummer = SqlZahl(vereinsnummer);
    const QString zeile = QStringLiteral("Spender auf dem Server zurücksetzen");
    d::statuszeile(zeile + QStringLiteral(" (vorbereiten)...."));
    MemTable& rec = mtonline_vereine_xq;
    const QString recSql = QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer;
    if (!d::serverLesen(rec, recSql) || rec.isEmpty())
        return false;
    rec.first();
    const qint64 version = rec.integer(QStringLiteral("version_spender"));
    rec.close();
    if (!blobNeuVeroeffentlichen(nummer, 0, 2, version, zeile))
        return false;

    if (!d::serverLesen(rec, recSql) || rec.isEmpty())
        return false;
    rec.first();
    rec.edit();
    rec.setValue(QStringLiteral("version_spender"), version + 1);
    rec.post();
    const bool gesendet = d::serverSenden(rec);
    rec.close();
    if (!gesendet)
        return false;
    HistorieProtokollieren(QStringLiteral("0"), nummer, QString::number(version + 1),
                           d::HistorieSpenderZurueckgesetzt);
    d::statuszeile(zeile + QStringLiteral(" (abschließen)...."));
    return altBlobsEntfernen(nummer, 0, 2, version + 1);
}

// Releases a write lock by force. The conditions are evaluated from left to right and stop at the
// first that fails: an online club, a readable lock row, running transfers waited for, and the
// period republished. Only then is the lock emptied; the result is true if the server accepted
// that.
bool TForm_Sys_Update_Anmeld::ServerBlockierungZuruecksetzen(const QString& vereinsnummer)
{
    const QString ks3 = server_protokoll::artName(server_protokoll::Art::KS3);
    bool ergebnis = false;
    try {
        if (PruefenObOnlineVersion(vereinsnummer) && sperreLesen(vereinsnummer) && !mtonline_vereine_xq.isEmpty()
            && transferAbwarten(vereinsnummer, QStringLiteral(" Sekunden, bitte haben Sie Geduld..."), true)
            && PeriodeAufServerZuruecksetzen(vereinsnummer)) {
            SpenderAufServerZuruecksetzen(vereinsnummer);
            mtonline_vereine_xq.close();
            // Read again because the two resets have loaded their own rows into this table and the
            // donor version may have risen since. Clearing the lock on an older copy would work
            // with outdated values.
            if (sperreLesen(vereinsnummer) && !mtonline_vereine_xq.isEmpty()) {
                sperreLeeren();
                // The lock row is posted under KS3, whereas the data tables above go through
                // serverSenden with KS1.
                ergebnis = DServer->apiPostDataMT(mtonline_vereine_xq, ks3, QString(), true);
            }
        }
    } catch (const std::exception&) {
        ergebnis = false;
    }
    // The resets return early in several places with a table still open; closing both here covers
    // those ways and the exceptions as well.
    mtonline_vereine_xq.close();
    mtonline_registrierung_xq.close();
    return ergebnis;
}
