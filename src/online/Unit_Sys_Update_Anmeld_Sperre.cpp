/*
 * Takes, checks and releases the write lock of one club, which is a row of online_vereine_xq on
 * the server. The operations share the member table mtonline_vereine_xq: sperreLesen loads the row
 * into it, the small helpers judge or change that loaded row, and apiPostDataMT sends it back. The
 * helpers therefore mean something only after a successful read that found a row. Setting,
 * checking and releasing the lock report by text, with "in Ordnung", "Fehler" or a description of
 * the writer, and close the table at the end. Separately from the writer fields, the status field
 * can mark a lock as waiting, which makes taking or releasing it pause first.
 */
#include "online/Unit_Sys_Update_Anmeld.h"

#include "data/MyTools.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/ServerProtokoll.h"
#include "online/Unit_Server_Connection.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "services/Unit_Sys_Meldungen.h"

// The write lock is advisory: the server keeps who writes, and every
// writing operation of the online mode asks here first. Between two
// workstations the protection is the read, the write (which the server
// refuses when the record changed since the read), the wait and the read
// back.

namespace update_anmeld_sperre_detail {

QString ks(server_protokoll::Art art)
{
    return server_protokoll::artName(art);
}

// Without Form_DataCon the name is empty, and that empty text is then what gets compared or
// written as workstation.
QString arbeitsplatz()
{
    return Form_DataCon ? Form_DataCon->GetKVRComputername() : QString();
}

void statusSchreiben(const QString& text, bool leeren)
{
    if (Frame_Sys_Meldungen)
        Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(text, leeren);
}

void routine(int code)
{
    if (Form_DataCon)
        Form_DataCon->CallSubroutine(code);
}

// These five fields together name the writer. The lambda in ServerBlockierungSetzen fills the same
// five, so a field added there has to be added here too, or releasing the lock would leave it
// behind.
const QString kSchreibfelder[] = {QStringLiteral("write_nutzer"), QStringLiteral("write_pc_kennung"),
                                  QStringLiteral("write_date"), QStringLiteral("write_time"),
                                  QStringLiteral("write_vereinsstammid")};

} // namespace update_anmeld_sperre_detail

// False means there is no server connection or the read failed. A club without a row is a separate
// case, which callers test with isEmpty(). Since success implies that DServer is set, the code
// after a successful read uses it without testing again.
bool TForm_Sys_Update_Anmeld::sperreLesen(const QString& vereinsnummer)
{
    mtonline_vereine_xq.setSql(QStringLiteral("select id, vereinsnummer, status, write_nutzer, write_pc_kennung, "
                                              "write_date, write_time, write_vereinsstammid, version_spender from "
                                              "online_vereine_xq where vereinsnummer = ")
                               + SqlZahl(vereinsnummer));
    return DServer && DServer->apiGetDataMT(mtonline_vereine_xq, update_anmeld_sperre_detail::ks(server_protokoll::Art::KS3),
                                            true);
}

// The user name alone decides whether the lock is taken; the other writer fields are not looked
// at.
bool TForm_Sys_Update_Anmeld::schreiberEingetragen() const
{
    return !mtonline_vereine_xq.text(QStringLiteral("write_nutzer")).isEmpty();
}

bool TForm_Sys_Update_Anmeld::eigenerEintrag(bool hostnameErlaubt) const
{
    return eigenerEintrag(hostnameErlaubt, AktNutzer);
}

// User and workstation must both match, so the same user at a second workstation counts as a
// stranger. With hostnameErlaubt an entry under the plain computer name is accepted as well as one
// under the name from Form_DataCon.
bool TForm_Sys_Update_Anmeld::eigenerEintrag(bool hostnameErlaubt, const QString& nutzer) const
{
    if (mtonline_vereine_xq.text(QStringLiteral("write_nutzer")) != nutzer)
        return false;
    const QString platz = mtonline_vereine_xq.text(QStringLiteral("write_pc_kennung"));
    return platz == update_anmeld_sperre_detail::arbeitsplatz()
        || (hostnameErlaubt && platz == TMyToolsSystem::getComputername());
}

// Builds one tab-separated line of user, workstation, date and time. It is returned in place of
// the fixed result texts, so a caller recognises a foreign lock by its not being one of them.
QString TForm_Sys_Update_Anmeld::andererNutzer() const
{
    const MemTable& m = mtonline_vereine_xq;
    return QStringLiteral("Anderer Nutzer: \t") + m.text(QStringLiteral("write_nutzer")) + u'\t'
        + m.text(QStringLiteral("write_pc_kennung")) + u'\t' + m.text(QStringLiteral("write_date")) + u'\t'
        + m.text(QStringLiteral("write_time"));
}

// Changes only the local row; the lock is free on the server once the caller has posted it with
// apiPostDataMT. The row itself stays, with its vereinsnummer and version_spender.
void TForm_Sys_Update_Anmeld::sperreLeeren()
{
    mtonline_vereine_xq.edit();
    for (const QString& feld : update_anmeld_sperre_detail::kSchreibfelder)
        mtonline_vereine_xq.clear(feld);
    mtonline_vereine_xq.clear(QStringLiteral("status"));
    mtonline_vereine_xq.post();
}

// Returns at once when no wait status is set, otherwise counts down, clears the status and posts
// the row. The row is not read again after the wait, so if it was changed meanwhile the server
// refuses the post and the result is false.
bool TForm_Sys_Update_Anmeld::transferAbwarten(const QString& vereinsnummer, const QString& zeilenende,
                                               bool anzeigeUmschalten)
{
    namespace d = update_anmeld_sperre_detail;
    (void)vereinsnummer;
    // A status of at most one character counts as not waiting: empty passes straight through,
    // while "warten" with its six characters starts the countdown.
    if (mtonline_vereine_xq.text(QStringLiteral("status")).size() <= 1)
        return true;
    // The countdown is to be read, so the busy indication goes for it; it
    // comes back only where it was on before: left on, it would cover the
    // caller's next panel (the lock holder's, a message) for good.
    const bool geduldVorher = Form_DataCon && Form_DataCon->GeduldAngezeigt();
    if (anzeigeUmschalten) {
        d::routine(10000);
        if (Frame_Sys_Meldungen)
            Frame_Sys_Meldungen->Rect_Verarbeitungsstatus->hide();
    }
    // The numbers shown run 120 ... 20, the whole wait is 99 seconds.
    for (int i = 0; i <= 10; ++i) {
        d::statusSchreiben(QStringLiteral("Der Serverzugriff wird zurückgesetzt, dies dauert noch ")
                               + QString::number(120 - 10 * i) + zeilenende,
                           false);
        seams().wait(9000);
    }
    if (anzeigeUmschalten && geduldVorher)
        d::routine(10001);
    mtonline_vereine_xq.edit();
    mtonline_vereine_xq.clear(QStringLiteral("status"));
    mtonline_vereine_xq.post();
    return DServer->apiPostDataMT(mtonline_vereine_xq, d::ks(server_protokoll::Art::KS3), QString(), true);
}

// ergebnis steers the sequence: each later step runs only while it still says "in Ordnung". The
// method ends with that text when the lock is held, with "Eigener Nutzer eingetragen" when the
// user already held it, with the line from andererNutzer when somebody else does, and with
// "Fehler" otherwise.
QString TForm_Sys_Update_Anmeld::ServerBlockierungSetzen(const QString& vereinsnummer, const QString& periodenId)
{
    namespace d = update_anmeld_sperre_detail;
    const QString ks3 = d::ks(server_protokoll::Art::KS3);
    const QString fehler = QStringLiteral("Fehler");
    QString ergebnis = QStringLiteral("in Ordnung");
    d::statusSchreiben(QStringLiteral("Der Serverzugriff wird gestartet..."), true);
    try {
        const qint64 periode = SqlZahl(periodenId).toLongLong();
        // Only sets values, so it has to run between edit() or append() and post(). It also
        // empties the status, so a newly taken lock never starts out as waiting.
        auto eintragen = [&]() {
            MemTable& m = mtonline_vereine_xq;
            const QDateTime jetzt = currentDateTime();
            m.setValue(QStringLiteral("write_nutzer"), AktNutzer);
            m.setValue(QStringLiteral("write_pc_kennung"), d::arbeitsplatz());
            m.setValue(QStringLiteral("write_date"), jetzt.date().toString(QStringLiteral("dd.MM.yyyy")));
            m.setValue(QStringLiteral("write_time"), jetzt.time().toString(QStringLiteral("hh:mm:ss")));
            m.setValue(QStringLiteral("write_vereinsstammid"), periode);
            m.clear(QStringLiteral("status"));
        };
        if (!PruefenObOnlineVersion(vereinsnummer) || !sperreLesen(vereinsnummer)) {
            ergebnis = fehler;
        } else if (!mtonline_vereine_xq.isEmpty()) {
            if (!transferAbwarten(vereinsnummer, QStringLiteral(" Sekunden, bitte haben Sie Geduld..."), true))
                ergebnis = fehler;
            if (ergebnis != fehler && eigenerEintrag(true)) {
                // An own entry with period 0 is cleared and then taken anew further down with the
                // current period. One with a period, say 57, is left untouched and reported, and
                // neither the write nor the read back follows.
                if (mtonline_vereine_xq.integer(QStringLiteral("write_vereinsstammid")) == 0) {
                    sperreLeeren();
                    if (!DServer->apiPostDataMT(mtonline_vereine_xq, ks3, QString(), true))
                        ergebnis = fehler;
                } else {
                    ergebnis = QStringLiteral("Eigener Nutzer eingetragen");
                }
            }
            // An own entry has by now been cleared or has changed ergebnis, so a writer still
            // present is another user or the same user at another workstation.
            if (ergebnis == QLatin1String("in Ordnung") && schreiberEingetragen()
                && (mtonline_vereine_xq.text(QStringLiteral("write_nutzer")) != AktNutzer
                    || mtonline_vereine_xq.text(QStringLiteral("write_pc_kennung")) != d::arbeitsplatz()))
                ergebnis = andererNutzer();
            if (ergebnis == QLatin1String("in Ordnung")) {
                mtonline_vereine_xq.edit();
                eintragen();
                mtonline_vereine_xq.post();
                if (!DServer->apiPostDataMT(mtonline_vereine_xq, ks3, QString(), true))
                    ergebnis = fehler;
            }
        } else {
            // The club has no row yet, so there is no writer or wait status to respect. Only here
            // are vereinsnummer and version_spender set; taking the lock on an existing row keeps
            // both.
            mtonline_vereine_xq.append();
            mtonline_vereine_xq.setValue(QStringLiteral("vereinsnummer"), SqlZahl(vereinsnummer).toLongLong());
            eintragen();
            mtonline_vereine_xq.setValue(QStringLiteral("version_spender"), qint64(0));
            mtonline_vereine_xq.post();
            if (!DServer->apiPostDataMT(mtonline_vereine_xq, ks3, QString(), true))
                ergebnis = fehler;
        }
        if (ergebnis == QLatin1String("in Ordnung")) {
            // Another workstation may have written at the same moment.
            seams().wait(3000);
            // The table is closed and loaded afresh, so that the comparison sees the server's row
            // and not the values just entered locally. User and workstation must both be the own
            // ones for the lock to count as taken.
            mtonline_vereine_xq.close();
            if (!sperreLesen(vereinsnummer) || mtonline_vereine_xq.isEmpty()
                || mtonline_vereine_xq.text(QStringLiteral("write_nutzer")) != AktNutzer
                || mtonline_vereine_xq.text(QStringLiteral("write_pc_kennung")) != d::arbeitsplatz())
                ergebnis = fehler;
        }
    } catch (const std::exception&) {
        ergebnis = fehler;
    }
    mtonline_vereine_xq.close();
    return ergebnis;
}

// Only reads and changes nothing on the server. "Fehler" also covers a club that has no row or
// does not pass PruefenObOnlineVersion. The plain computer name is not accepted here, unlike when
// the lock is taken.
QString TForm_Sys_Update_Anmeld::ServerBlockierungPruefen(const QString& vereinsnummer)
{
    QString ergebnis = QStringLiteral("Fehler");
    try {
        if (PruefenObOnlineVersion(vereinsnummer) && sperreLesen(vereinsnummer) && !mtonline_vereine_xq.isEmpty()) {
            if (!schreiberEingetragen())
                ergebnis = QStringLiteral("Kein Nutzer eingetragen");
            else if (eigenerEintrag(false))
                ergebnis = QStringLiteral("Eigener Nutzer eingetragen");
            else
                ergebnis = andererNutzer();
        }
    } catch (const std::exception&) {
        ergebnis = QStringLiteral("Fehler");
    }
    mtonline_vereine_xq.close();
    return ergebnis;
}

// The online check has its own try block so that an exception there also ends in "Fehler" with the
// table closed. On the other path sperreFreigeben closes it.
QString TForm_Sys_Update_Anmeld::ServerBlockierungFreigeben(const QString& vereinsnummer)
{
    bool online = false;
    try {
        online = PruefenObOnlineVersion(vereinsnummer);
    } catch (const std::exception&) {
        online = false;
    }
    if (online)
        return sperreFreigeben(vereinsnummer, AktNutzer);
    mtonline_vereine_xq.close();
    return QStringLiteral("Fehler");
}

// Takes the user as a parameter, so a lock entered under a name other than AktNutzer can be
// released, though only from the workstation that holds it. A row without a writer is cleared and
// posted all the same and gives "in Ordnung".
QString TForm_Sys_Update_Anmeld::sperreFreigeben(const QString& vereinsnummer, const QString& nutzer)
{
    namespace d = update_anmeld_sperre_detail;
    QString ergebnis = QStringLiteral("in Ordnung");
    try {
        if (!sperreLesen(vereinsnummer) || mtonline_vereine_xq.isEmpty())
            ergebnis = QStringLiteral("Fehler");
        else if (!transferAbwarten(vereinsnummer, QStringLiteral(" Sekunden, bitte haben Sie Geduld,..."), false))
            ergebnis = QStringLiteral("Fehler");
        else if (schreiberEingetragen() && !eigenerEintrag(false, nutzer))
            ergebnis = andererNutzer();
        else {
            sperreLeeren();
            if (!DServer->apiPostDataMT(mtonline_vereine_xq, d::ks(server_protokoll::Art::KS3), QString(), true))
                ergebnis = QStringLiteral("Fehler");
        }
    } catch (const std::exception&) {
        ergebnis = QStringLiteral("Fehler");
    }
    mtonline_vereine_xq.close();
    return ergebnis;
}

namespace update_anmeld_sperre_detail {

// The wait status of the own lock: set or cleared.
bool wartenSchreiben(MemTable& m, const QVariant& wert)
{
    m.edit();
    m.setValue(QStringLiteral("status"), wert);
    m.post();
    return DServer->apiPostDataMT(m, ks(server_protokoll::Art::KS3), QString(), true);
}

} // namespace update_anmeld_sperre_detail

// Only the holder of the lock, at the same workstation, can mark it as waiting. From then on
// transferAbwarten pauses for whoever tries to take or release the lock.
bool TForm_Sys_Update_Anmeld::ServerStatusWartenSetzen(const QString& vereinsnummer)
{
    try {
        if (!sperreLesen(vereinsnummer) || mtonline_vereine_xq.isEmpty() || !eigenerEintrag(false))
            return false;
        return update_anmeld_sperre_detail::wartenSchreiben(mtonline_vereine_xq, QStringLiteral("warten"));
    } catch (const std::exception&) {
        return false;
    }
}

bool TForm_Sys_Update_Anmeld::ServerStatusWartenFreigeben(const QString& vereinsnummer)
{
    try {
        if (!sperreLesen(vereinsnummer) || mtonline_vereine_xq.isEmpty() || !eigenerEintrag(false))
            return false;
        // The invalid QVariant empties the field, so transferAbwarten no longer waits.
        return update_anmeld_sperre_detail::wartenSchreiben(mtonline_vereine_xq, QVariant());
    } catch (const std::exception&) {
        return false;
    }
}

// Clears the wait status without asking who holds the lock, and leaves the writer fields as they
// are. True means only that no exception occurred: a missing connection, a missing row or a
// refused post also give true.
bool TForm_Sys_Update_Anmeld::StatusWartenAufServerZuruecksetzen(const QString& vereinsnummer)
{
    namespace d = update_anmeld_sperre_detail;
    try {
        const QString ks1 = d::ks(server_protokoll::Art::KS1);
        mtonline_vereine_xq.setSql(QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ")
                                   + SqlZahl(vereinsnummer));
        if (DServer && DServer->apiGetDataMT(mtonline_vereine_xq, ks1, true) && !mtonline_vereine_xq.isEmpty()) {
            mtonline_vereine_xq.edit();
            mtonline_vereine_xq.clear(QStringLiteral("status"));
            mtonline_vereine_xq.post();
            DServer->apiPostDataMT(mtonline_vereine_xq, ks1, QString(), false);
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
