/*
 * Moves a club's data to the server and takes it away again, and gives the login check its answers
 * from there. The larger transfers share one pattern: read the server's rows into a member table,
 * remove or append rows there, then send the changes, so that a read followed by a removal becomes
 * a deletion on the server. A period's backup file becomes a blob row on the way, enciphered with
 * the key that blobSchluessel gets from the club's stored data key, which therefore has to be
 * written first. The methods use the same member tables (mtonline_vereine_xq, mtonline_nutzer_xq
 * and others), so a read in one of them replaces what an earlier one left there.
 */
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Anmeldpasswort.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_XQ_ServerCon.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"

#include <QDir>

// The switch of a club to online with all its data, the deletion of periods
// on the server, the club's data key, and the server half of the login
// check.

namespace update_anmeld_server_detail {

using namespace online_daten;

// The code tells which step failed: 45567 for the lock, 58766 for the waiting status, 45668 for
// the hand-over of the data key.
QString umstellungsFehler(const char* code)
{
    return QStringLiteral("Es ist ein Fehler aufgetreten, das Programm wird jetzt geschlossen. Bitte führen Sie den "
                          "Prozess danach nochmals durch.Falls das Problem weiter auftritt, wenden Sie sich bitte an "
                          "unsere Hotline (Code: %1).")
        .arg(QLatin1String(code));
}

// "dd_mm_yy_h_n" without leading zeros in hour and minute.
QString sicherungsZeit(const QDateTime& t)
{
    // 5 March 2024, 9:07 gives 05_03_24_9_7. Seconds are left out, so two switches of one club
    // within the same minute ask for the same backup name.
    return t.toString(QStringLiteral("dd_MM_yy_")) + QString::number(t.time().hour()) + u'_'
        + QString::number(t.time().minute());
}

// Adds a row to the table in memory; nothing reaches the server before serverSenden. The version
// is fixed at 1, so this fits a first upload alone. Bookings come with art 1 and their period's
// id, donors with art 2 and period 0: a club with periods 7 and 9 ends up with the rows (7, 1),
// (9, 1) and (0, 2).
void blobAnhaengen(MemTable& m, qint64 verein, qint64 periode, int art, const QByteArray& daten)
{
    m.append();
    m.setValue(QStringLiteral("vereinsnummer"), verein);
    m.setValue(QStringLiteral("vereinsstamm"), periode);
    m.setValue(QStringLiteral("version"), qint64(1));
    m.setValue(QStringLiteral("art_buchungen_spender"), qint64(art));
    m.setValue(QStringLiteral("daten"), daten);
    m.post();
}

} // namespace update_anmeld_server_detail

// Runs in stages: local backup, data key stored here, lock and waiting status on the server,
// tables filled in memory, four sends, then the marks here. From the lock on, ok and frueh carry a
// failure past the remaining stages instead of a return, because the waiting status and the lock
// have to be given back at the end in either case. True means that the server took all four tables
// and the club is marked online here.
bool TForm_Sys_Update_Anmeld::Umstellung_Off_nach_On_mit_Datenuebergabe(const QString& vereinsnummer,
                                                                        const QString& datenschluessel,
                                                                        const QString& adminPasswort)
{
    namespace d = update_anmeld_server_detail;
    // The server statements are put together as text, since serverLesen takes no parameters, and
    // nummer is the form that goes into them. The statements on the local database bind verein
    // instead.
    const QString nummer = SqlZahl(vereinsnummer);
    const qint64 verein = nummer.toLongLong();
    Database& db = Form_DataCon->FDConnection;
    bool ok = false;
    bool frueh = false;   // one of the failures that end the program

    d::statuszeile(QStringLiteral("Lokale Sicherungsdatei wird angefertigt...."));
    // mkpath also succeeds when the folder is already there.
    QDir().mkpath(Datenpfad + QStringLiteral("Backup"));
    // This copy is written under the offline password, not under the blob key, which depends on
    // the data key stored further down. Period 0 with mode 1 is the call for the local copy; the
    // uploads below use mode 2 for one period and mode 3 for the donors.
    d::sicherungSchreiben(Datenpfad + QStringLiteral("Backup/") + nummer + QStringLiteral("_Off_On_")
                              + d::sicherungsZeit(currentDateTime()),
                          Form_Verschl_XQ->GK_PASS_OFFLINE(nummer), 0, verein, 1);
    d::statuszeile(QStringLiteral("Daten zum Übertragen vorbereiten...."));
    // The key is kept here before anything goes to the server: every lock
    // write of the switch then proves it, also a repeated switch whose
    // earlier hand-over reached the server without its answer reaching us.
    db.exec(QStringLiteral("update vereine set schluessel = ? where vereinsnummer = ?"),
            {Form_Verschl_XQ->GK_DATSCHL_VERSCHL(datenschluessel, nummer), verein});

    // The lock is entered under the user who runs the switch, and the
    // program goes on as the administrator, who cannot log in.
    const QString sperrNutzer = AktNutzer;
    // The answer is text. One that begins with "Anderer Nutzer: " or equals "Fehler" ends the
    // switch; anything else counts as the lock being held. It is kept until the end, where it
    // decides whether the lock is released.
    const QString sperre = ServerBlockierungSetzen(nummer, QString::number(AktVereinsstammID));
    const char* code = nullptr;
    if (sperre.startsWith(QLatin1String("Anderer Nutzer: ")) || sperre == QLatin1String("Fehler"))
        code = "45567";
    else if (!ServerStatusWartenSetzen(nummer))
        code = "58766";
    else if (datenschluessel.size() > 3 && !SchluesselAufServerSchreiben(datenschluessel, nummer))
        code = "45668";
    // The steps above form one else-if chain, so the first failure decides the code and the later
    // steps are not tried. There is no return here: the lock may already be held, and control has
    // to reach its release below.
    if (code) {
        messages().showMessage(d::umstellungsFehler(code));
        Form_DataCon->CallSubroutine(100);
        frueh = true;
    }

    struct Stempel {
        qint64 periode;
        QString stempel;
    };
    // Declared outside the transfer block's inner scopes because it is used twice: for the local
    // version stamps before the upload, and after it to mark the same periods as equal to the
    // server.
    QList<Stempel> stempel;
    if (!frueh) {
        MemTable& blob = mtonline_datenbestand_xq;
        MemTable& reg = mtonline_registrierung_xq;
        // Rows that an earlier, broken-off switch left on the server are read so that they can be
        // removed. The sends then carry those removals together with the new rows, and a repeated
        // switch replaces the old rows instead of adding to them.
        ok = d::serverLesen(blob, QStringLiteral("select * from online_datenbestand_xq where vereinsnummer = ") + nummer)
            && d::serverLesen(reg, QStringLiteral("select * from online_registrierung_xq where vereinsnummer = ")
                                       + nummer);
        if (ok) {
            d::alleEntfernen(blob);
            d::alleEntfernen(reg);
            d::statuszeile(QStringLiteral("Buchungsdaten zum Übertragen vorbereiten...."));
            // Works only because the enciphered data key was written to vereine above; without one
            // blobSchluessel throws.
            QString schluessel = d::blobSchluessel(nummer);
            crypto::SecretWipe wipe(schluessel);
            Dataset perioden(db);
            perioden.setSql(QStringLiteral("select id, begin_wj, ende_wj from vereinsstamm where vereinsnummer = ? "
                                           "order by id"));
            perioden.setParams({verein});
            perioden.open();
            // A period whose backup fails ends the loop with ok false. Up to then the rows exist
            // in memory alone, so nothing of the bookings has been sent.
            for (; ok && !perioden.eof(); perioden.next()) {
                const qint64 periode = perioden.fieldByName(QStringLiteral("id")).value().toLongLong();
                // Each pass writes the same file name. The guard lives for one pass, so the file
                // is gone before the next period is written, and its content has to be read into
                // the blob row within the pass.
                d::TmpDatei datei(QStringLiteral("Ueber_Online"));
                ok = d::sicherungSchreiben(datei.pfad(), schluessel, periode, verein, 2);
                if (!ok)
                    break;
                d::blobAnhaengen(blob, verein, periode, 1, datei.lesen());
                // Taken once and used twice, so that the server's registration and the local
                // vereinsstamm row carry the same stamp.
                const QString jetzt = d::versionsstempel();
                reg.append();
                reg.setValue(QStringLiteral("vereinsnummer"), verein);
                reg.setValue(QStringLiteral("vereinsstamm"), periode);
                reg.setValue(QStringLiteral("begin_wj"), perioden.fieldByName(QStringLiteral("begin_wj")).value().toString());
                reg.setValue(QStringLiteral("ende_wj"), perioden.fieldByName(QStringLiteral("ende_wj")).value().toString());
                reg.setValue(QStringLiteral("version_nummer"), qint64(1));
                reg.setValue(QStringLiteral("version_datum"), jetzt);
                reg.post();
                stempel << Stempel{periode, jetzt};
            }
            if (ok) {
                // One transaction, so either each period gets version 1 and its stamp or none
                // does. The blobs were made before this and hold the earlier stamps; the digests
                // taken after the upload still fit them, as periodenPruefsumme leaves version
                // stamps out.
                Transaction t(db);
                for (const Stempel& s : stempel)
                    db.exec(QStringLiteral("update vereinsstamm set server_version = 1, version_datum = ? where id = ?"),
                            {s.stempel, s.periode});
                t.commit();
                d::statuszeile(QStringLiteral("Spender zum Übertragen vorbereiten)...."));
                d::TmpDatei datei(QStringLiteral("Ueber_O_Spender"));
                ok = d::sicherungSchreiben(datei.pfad(), schluessel, 0, verein, 3);
                if (ok)
                    d::blobAnhaengen(blob, verein, 0, 2, datei.lesen());
            }
        }
        MemTable& nutzer = mtonline_nutzer_xq;
        // The inner assignment is meant: a failed read sets ok to false and so blocks the sends
        // below, and if ok is already false the read is skipped.
        if (ok && (ok = d::serverLesen(nutzer, QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ")
                                                   + nummer))) {
            // The users the server held for this club go, and the administrator is the one login
            // left after the switch; the others are entered afterwards, as the closing message
            // says.
            d::alleEntfernen(nutzer);
            nutzer.append();
            nutzer.setValue(QStringLiteral("vereinsnummer"), verein);
            nutzer.setValue(QStringLiteral("nutzer"), QStringLiteral("Administrator"));
            nutzer.setValue(QStringLiteral("passwort"), AnmeldpasswortSpeicherform(adminPasswort));
            nutzer.setValue(QStringLiteral("lesen_schreiben_admin"), qint64(3));
            nutzer.post();
        }
        // Each send runs only if the one before it succeeded. The blobs go before the
        // registrations, so that a period is not registered on the server before its data are
        // there.
        if (ok) {
            d::statuszeile(QStringLiteral("Buchungsdaten hochladen, dieser Vorgang kann einige Minuten dauern, bitte "
                                          "haben Sie Geduld...."));
            ok = d::serverSenden(blob);
        }
        if (ok) {
            d::statuszeile(QStringLiteral("Periodeninformationen hochladen..."));
            ok = d::serverSenden(reg);
        }
        if (ok) {
            d::statuszeile(QStringLiteral("Nutzer hochladen..."));
            ok = d::serverSenden(nutzer);
        }
        if (ok) {
            d::statuszeile(QStringLiteral("Vereinsinformationen hochladen..."));
            MemTable& rec = mtonline_vereine_xq;
            // Read here and not earlier, because SchluesselAufServerSchreiben fills the same table
            // with its own selection. No record counts as a failure, since there would be no row
            // to edit.
            ok = d::serverLesen(rec, QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer)
                && !rec.isEmpty();
            if (ok) {
                rec.first();
                rec.edit();
                rec.setValue(QStringLiteral("version_spender"), qint64(1));
                rec.post();
                ok = d::serverSenden(rec);
            }
            rec.close();
        }
        blob.close();
        reg.close();
        nutzer.close();
        if (ok) {
            // What went up is what the data here hold, the club's first
            // version on the server: no restore before it steps back.
            Transaction t(db);
            // The marks and the change to online are committed together, after the last send. A
            // switch that broke off before leaves offline_online as it was, and the club can be
            // switched again.
            for (const Stempel& s : stempel) {
                d::periodeAbgeglichenMerken(s.periode, 1, d::periodenPruefsumme(s.periode));
                d::rueckladungErledigt(s.periode, verein);
            }
            d::spenderAbgeglichenMerken(verein, 1, d::spenderPruefsumme(verein));
            d::rueckladungErledigt(0, verein);
            db.exec(QStringLiteral("update vereine set offline_online = 'online' where vereinsnummer = ?"), {verein});
            t.commit();
            // From here on AktNutzer is no longer the name the lock was taken under, which is why
            // the release below uses sperrNutzer.
            AktNutzer = QStringLiteral("Administrator");
            HistorieProtokollieren(QStringLiteral("0"), nummer, QStringLiteral("1"),
                                   QStringLiteral("Umstellung von Offline auf Online"));
        }
    }
    // Reached after an early failure too. If the lock call answered "Fehler", the release is still
    // tried; it is left out when another user holds the lock.
    StatusWartenAufServerZuruecksetzen(nummer);
    // Given back under the name it was taken with, in every outcome: else
    // it would be no one's, and every user's first login would meet it.
    // An entry this workstation did not make stays as it is.
    if (!sperre.startsWith(QLatin1String("Anderer Nutzer: ")))
        sperreFreigeben(nummer, sperrNutzer);
    // After an early failure ok is still false, so this general message follows the one with the
    // specific code.
    if (ok)
        messages().showMessage(QStringLiteral(
            "Die Umstellung von Offline auf Online wurde erfolgreich durchgeführt.\r\rIm folgenden Fenster können Sie "
            "nun die Nutzer anlegen, die zukünftig auf das Programm Zugriff haben sollen.\r\rAm besten beginnen Sie "
            "damit, sich selbst als Nutzer anzulegen."));
    else
        messages().showMessage(QStringLiteral(
            "Bei der Umstellung von Offline auf Online ist ein Fehler aufgetreten. Bitte wiederholen Sie den "
            "Vorgang.Sollte das Problem weiter auftreten, kontaktieren Sie bitte an unsere Hotline (Code 99882)."));
    return ok;
}

// Any failure, thrown or answered, comes back as false, which the switch reports as code 45668.
bool TForm_Sys_Update_Anmeld::SchluesselAufServerSchreiben(const QString& datenschluessel,
                                                           const QString& vereinsnummer)
{
    // The club's record, read and written back unchanged under kind 4, carries
    // the digest of the data key to the server (which keeps the first one).
    const QString ks4 = server_protokoll::artName(server_protokoll::Art::KS4);
    try {
        mtonline_vereine_xq.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, "
                                                  "write_date, write_time, write_vereinsstammid, version_spender "
                                                  "from online_vereine_xq where vereinsnummer = ")
                                   + SqlZahl(vereinsnummer));
        if (!DServer || !DServer->apiGetDataMT(mtonline_vereine_xq, ks4, true))
            return false;
        // Nothing is set between the two calls; they mark the row as changed, so that the table
        // has something to send although no value differs.
        mtonline_vereine_xq.edit();
        mtonline_vereine_xq.post();
        TForm_Verschl_XQ eigene;
        // The program's own object is used if it exists, else the local one. Both are lvalues, so
        // the choice makes no copy.
        QString digest = (Form_Verschl_XQ ? *Form_Verschl_XQ : eigene).GK_DATSCHL_ENTSCHL_4(datenschluessel);
        crypto::SecretWipe wipe(digest);
        return DServer->apiPostDataMT(mtonline_vereine_xq, ks4, digest, true);
    } catch (const std::exception&) {
        return false;
    }
}

// Deletes one period, or the whole club if no other period is registered. In both cases the
// affected rows are read first, removed in memory and then sent, so a failed read leaves the
// server's data as they were.
bool TForm_Sys_Update_Anmeld::PeriodeAufServerLoeschen(const QString& periodenId)
{
    namespace d = update_anmeld_server_detail;
    const qint64 periode = SqlZahl(periodenId).toLongLong();
    const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(periode));
    const QString p = QString::number(periode);
    d::statuszeile(QStringLiteral("Löschung der Daten auf dem Server wird vorbereitet..."), true);
    ServerStatusWartenSetzen(nummer);
    MemTable& reg = mtonline_registrierung_xq;
    MemTable& blob = mtonline_datenbestand_xq;
    if (!d::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + nummer
                                 + QStringLiteral(" and vereinsstamm <> ") + p))
        return false;
    // The query left out the period to be deleted, so no rows means that it is the last one. With
    // periods 7 and 9 registered, deleting 7 finds 9 and takes the second path. The switch
    // registers no row for the donors, so they do not count as a period here.
    const bool einzige = reg.isEmpty();
    reg.close();
    bool ok = false;
    if (einzige) {
        MemTable& rec = mtonline_vereine_xq;
        MemTable& nutzer = mtonline_nutzer_xq;
        d::statuszeile(QStringLiteral("Zu löschende Daten werden geladen..."), true);
        ok = d::serverLesen(rec, QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer)
            && d::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + nummer)
            && d::serverLesen(blob, QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + nummer)
            && d::serverLesen(nutzer, QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + nummer);
        if (ok) {
            for (MemTable* m : {&rec, &reg, &blob, &nutzer})
                d::alleEntfernen(*m);
            d::statuszeile(QStringLiteral("Datenlöschung wird durchgeführt..."), true);
            // The club's record is not among these. It goes last, after the history entry, so if
            // one of these sends fails the record is still there and the deletion can be run
            // again: the period is then still found to be the only one.
            ok = d::serverSenden(reg) && d::serverSenden(blob) && d::serverSenden(nutzer);
            if (ok) {
                HistorieProtokollieren(p, nummer, QStringLiteral("0"), online_daten::HistorieEinzigePeriodeGeloescht);
                ok = d::serverSenden(rec);
            }
        }
        for (MemTable* m : {&rec, &reg, &blob, &nutzer})
            m->close();
        return ok;
    }
    const QString akt = SqlZahl(AktVereinsnummer);
    d::statuszeile(QStringLiteral("Zu löschende Daten werden geladen..."), true);
    // Restricted to the one period: the blobs of other periods stay, and so do the donors, whose
    // row is stored under period 0.
    ok = d::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ") + akt
                                 + QStringLiteral(" and vereinsstamm = ") + p)
        && d::serverLesen(blob, QStringLiteral("Select * from online_datenbestand_xq where vereinsnummer = ") + akt
                                    + QStringLiteral(" and vereinsstamm = ") + p);
    if (ok) {
        d::alleEntfernen(reg);
        d::alleEntfernen(blob);
        d::statuszeile(QStringLiteral("Datenlöschung wird durchgeführt..."), true);
        ok = d::serverSenden(reg) && d::serverSenden(blob);
        if (ok) {
            HistorieProtokollieren(p, nummer, QStringLiteral("0"), online_daten::HistoriePeriodeGeloescht);
            // The lock is given back only after the waiting status could be released. Neither
            // result changes ok, because the rows are already deleted by then.
            if (ServerStatusWartenFreigeben(nummer))
                ServerBlockierungFreigeben(nummer);
        }
    }
    reg.close();
    blob.close();
    return ok;
}

// Returns 20 characters: 6 capitals, 6 small letters, 4 digits and 4 from the mixed set, so each
// group is present whatever is drawn. The mixed set holds umlauts and ß, so the length counts
// characters, not bytes in UTF-8.
QString TForm_Sys_Update_Anmeld::MasterCreate() const
{
    // Each character behind a random six-digit prefix; sorting by the
    // prefixes shuffles them.
    static const QString gross = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ");
    static const QString klein = QStringLiteral("abcdefghijkmnpqrstuvwxyz");
    static const QString ziffern = QStringLiteral("123456789");
    static const QString weitere = QStringLiteral("!$%&()=ß?ÖÄÜäöü0#/*:;");
    // Both ends are included, hence the + 1: zahl(0, 24) has 25 possible results.
    auto zahl = [](quint32 von, quint32 bis) { return von + randomBelow(bis - von + 1); };
    QStringList liste;
    // The range must be exactly as long as the character set: von gives the extra character null,
    // and von + 1 to bis give positions 0 to size - 1. For the capitals, 0 gives A, 1 gives
    // position 0 and 24 gives position 23, the last of 24. A longer range would read past the end
    // of the set.
    auto ziehen = [&](int anzahl, quint32 von, quint32 bis, const QString& zeichen, QChar null) {
        for (int i = 0; i < anzahl; ++i) {
            const quint32 n = zahl(von, bis);
            const QChar c = n == von ? null : zeichen.at(static_cast<qsizetype>(n - von - 1));
            // The bounds keep the prefix at six digits in every draw; the sort and the reading of
            // position 6 below both rely on that.
            liste << QString::number(zahl(100000, 999998)) + c;
        }
    };
    ziehen(6, 0, 24, gross, u'A');
    ziehen(6, 29, 53, klein, u'a');
    ziehen(4, 59, 68, ziffern, u'1');
    ziehen(4, 69, 90, weitere, QChar(0x00DC));
    // Sorts as text, which equals the order of the numbers because the prefixes have the same
    // length. The groups drawn one after the other are mixed by this.
    liste.sort();
    QString key;
    // Position 6 is the character behind the prefix: 482913K gives K.
    for (const QString& e : liste)
        key += e.at(6);
    return key;
}

// Checks the access by making a read of kind 1 and looking at whether it succeeded. The row itself
// is not used and the number of rows is not looked at, so "Ok" says nothing of the club's record.
// Callers have to tell the three answers apart by their exact text.
QString TForm_Sys_Update_Anmeld::OnlineVereinLesen(const QString& vereinsnummer)
{
    if (!ServerVerbindungPruefen())
        return QStringLiteral("keine Verbindung");
    try {
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        mtonline_vereine_xq.setSql(QStringLiteral("select * from online_vereine_xq where vereinsnummer = ")
                                   + SqlZahl(vereinsnummer));
        // A wrong key is the check's answer, not a transport failure to show.
        ServerFehlerAnzeigen = false;
        const bool ok = DServer->apiGetDataMT(mtonline_vereine_xq,
                                              server_protokoll::artName(server_protokoll::Art::KS1), true);
        mtonline_vereine_xq.close();
        return ok ? QStringLiteral("Ok") : QStringLiteral("Fehler");
    } catch (const AppError&) {
        ServerFehlerAnzeigen = true;
        return QStringLiteral("Fehler");
    }
}

// The rows are handed over with the password in its stored form; comparing it is left to the
// caller. The number of rows is not checked, so "Ok" with an empty list has to be expected and
// means something else than "Fehler".
QString TForm_Sys_Update_Anmeld::OnlineNutzerLesen(const QString& vereinsnummer, const QString& nutzer,
                                                    QList<OnlineNutzerZeile>& zeilen)
{
    // Cleared before the connection check, so that a caller who reuses the list does not find an
    // earlier user's rows after a failure.
    zeilen.clear();
    if (!ServerVerbindungPruefen())
        return QStringLiteral("keine Verbindung");
    try {
        Form_XQ_ServerCon->ServerZugangEinrichten(1);
        mtonline_nutzer_xq.setSql(QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ")
                                  + SqlZahl(vereinsnummer) + QStringLiteral(" and nutzer = ") + SqlText(nutzer));
        if (!DServer->apiGetDataMT(mtonline_nutzer_xq, server_protokoll::artName(server_protokoll::Art::KS1), true))
            return QStringLiteral("Fehler");
        for (mtonline_nutzer_xq.first(); !mtonline_nutzer_xq.eof(); mtonline_nutzer_xq.next())
            zeilen << OnlineNutzerZeile{mtonline_nutzer_xq.text(QStringLiteral("nutzer")),
                                        mtonline_nutzer_xq.text(QStringLiteral("passwort")),
                                        static_cast<int>(mtonline_nutzer_xq.integer(QStringLiteral("lesen_schreiben_admin")))};
        mtonline_nutzer_xq.close();
        return QStringLiteral("Ok");
    } catch (const AppError&) {
        return QStringLiteral("Fehler");
    }
}

// Replaces the stored password only if the server still holds bisher. False covers each case
// without a confirmed replacement: no single row, another value stored, or a failed transfer. It
// needs a DServer that is already set up, as it does not check for one.
bool TForm_Sys_Update_Anmeld::OnlineNutzerPasswortErsetzen(const QString& vereinsnummer, const QString& nutzer,
                                                           const QString& bisher, const QString& neu)
{
    MemTable& m = mtonline_nutzer_xq;
    TMyRestServer& pool = DServer->RestServer();
    // Nothing to tell the user: the login has passed, the next one tries again.
    const bool anzeigen = pool.showErrors();
    pool.setShowErrors(false);
    bool ersetzt = false;
    try {
        m.close();
        m.setSql(QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + SqlZahl(vereinsnummer)
                 + QStringLiteral(" and nutzer = ") + SqlText(nutzer));
        const QString ks1 = server_protokoll::artName(server_protokoll::Art::KS1);
        // Exactly one row is required. With none there is nothing to replace, and with several it
        // would be open which login the new value belongs to.
        if (DServer->apiGetDataMT(m, ks1, false) && m.recordCount() == 1) {
            m.first();
            // A password changed elsewhere since the login read it stays as it is, instead of
            // being overwritten by a new form of the old one.
            if (m.text(QStringLiteral("passwort")) == bisher) {
                m.edit();
                m.setValue(QStringLiteral("passwort"), neu);
                m.post();
                ersetzt = DServer->apiPostDataMT(m, ks1, QString(), false);
            }
        }
    } catch (const AppError&) {
        ersetzt = false;
    }
    // Placed after the try block so that it also runs after an AppError. The earlier display
    // setting is put back, not simply switched on, since the caller may have had it off.
    m.close();
    pool.setShowErrors(anzeigen);
    return ersetzt;
}
