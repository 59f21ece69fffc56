// Deleting the current booking year or a whole club after the typed
// confirmation; each delete runs in one transaction.

#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "shell/Unit_Sys_Nutzer.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

namespace vereine_loeschen_detail {

// The tables of one period, in the order they are emptied when a year is
// deleted (vereinsstamm follows last).
const char* const JahrTabellen[] = {
    "anlagenbuchungen", "anlagenstammsatz", "anlagenstammsatz_historie", "bankdaten", "kstbuchungen", "spenden",
    "buchungen", "kstplan", "ktoplan", "ktoplan_historie", "sonstige_angaben", "dokumente", "ungesendete_perioden",
    "gesendete_perioden", "abgeglichene_perioden", "ungemeldete_rueckladungen",
};
// The same tables in the order of the club delete.
const char* const VereinTabellen[] = {
    "spenden", "buchungen", "anlagenbuchungen", "anlagenstammsatz", "anlagenstammsatz_historie", "bankdaten",
    "kstbuchungen", "kstplan", "ktoplan", "ktoplan_historie", "sonstige_angaben", "dokumente", "ungesendete_perioden",
    "gesendete_perioden", "abgeglichene_perioden", "ungemeldete_rueckladungen",
};

// Works through the given table list in its order and removes the period's own row last. It opens
// no transaction: both callers hold one and have deferred the key checks, without which the order
// of deletion could fail on rows that still refer to each other. `anzahl` has to be the length of
// `tabellen`; the callers pass std::size of the same array.
void periodeLeeren(Database& db, const char* const* tabellen, size_t anzahl, qint64 id)
{
    for (size_t i = 0; i < anzahl; ++i) {
        // A table name cannot be bound as an SQL parameter, so it is quoted into the statement
        // text, while the id is bound. The names come from the fixed lists above and not from
        // input.
        const QString tabelle = QString::fromLatin1(tabellen[i]);
        // Tables of areas that are not part of this database yet hold nothing.
        if (!db.hasTable(tabelle))
            continue;
        db.exec(QStringLiteral("delete from %1 where vereinsstamm_id = ?").arg(Database::quoted(tabelle)), {id});
    }
    // The list must not contain vereinsstamm itself; its rows are found by `id` here and not by
    // `vereinsstamm_id`.
    db.exec(QStringLiteral("delete from vereinsstamm where id = ?"), {id});
}

// Removes what hangs on the club number instead of a period: donors, users and the club row. It
// belongs after the club's last period has been emptied, since a remaining period would lose its
// club. It too relies on the caller's transaction.
void vereinLeeren(Database& db, qint64 nummer)
{
    db.exec(QStringLiteral("delete from spender where vereinsnummer = ?"), {nummer});
    db.exec(QStringLiteral("delete from nutzer where vereinsnummer = ?"), {nummer});
    db.exec(QStringLiteral("delete from vereine where vereinsnummer = ?"), {nummer});
}

// Rows are removed in the order above while they still point at each
// other; the keys are checked once, when everything is gone.
void schluesselAmEndePruefen(Database& db)
{
    // SQLite drops this setting at the next commit or rollback, so it has to be set anew inside
    // each transaction and has no lasting effect when called before one begins. A reference still
    // broken at the end makes the commit fail instead of the single delete.
    db.exec(QStringLiteral("pragma defer_foreign_keys = on"));
}

// An AppError brings its text as a QString. Other exceptions have just the bytes of what(), which
// are read in the local 8-bit encoding. The cast is done on the pointer so that a different type
// gives null instead of throwing.
QString fehlertext(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const AppError*>(&e))
        return a->text();
    return QString::fromLocal8Bit(e.what());
}

// An id of 0 means that no period is open; the result is then -1 without a lookup. The callers
// compare it with the chosen club number, so with nothing open the chosen club counts as a foreign
// one and asks for a login.
qint64 aktuelleVereinsnummer()
{
    return AktVereinsstammID == 0 ? -1 : Form_DataCon->GetVereinsNummer(AktVereinsstammID);
}

// The login to the club to delete, when it is not the open one: a user of
// that club who gets write rights when logging in to it. The rights of the
// open club's login, whatever they are, count for nothing here, and that
// login stays as it was. Shows its own message when it refuses.
bool schreibrechtImVerein(qint64 nummer, const QString& name, const QString& passwort)
{
    const QString nummerText = QString::number(nummer);
    // The state is that of the club to delete, not of the open one. It is compared exactly with
    // "online"; other values go on to the local checks below.
    const QString art = Form_DataCon->FDConnection
                            .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {nummer})
                            .toString();
    // The local copy of a club kept on the server opens for reading only:
    // write rights come from the server's login to that club.
    if (art == QLatin1String("online")) {
        showMessage(QStringLiteral("Die Daten des Mandanten %1 werden auf dem Server geführt; Schreibrechte für ihn "
                                   "erhalten Sie nur bei der Anmeldung an diesem Mandanten. Bitte melden Sie sich an "
                                   "diesem Mandanten an und löschen Sie ihn dort.")
                        .arg(nummerText));
        return false;
    }
    // The account that only manages users never opens a club's data.
    if (isAdministratorAccount(name)) {
        showMessage(QStringLiteral("Der Nutzer \"%1\" hat im Mandanten %2 keine Schreibrechte. Einen Mandanten kann "
                                   "nur ein Nutzer dieses Mandanten löschen, der Schreibrechte hat.")
                        .arg(trimmedUserName(name), nummerText));
        return false;
    }
    // AktNutzer is shared by the whole program and also ends up in records as the creating or
    // deleting user. It is kept across the check and put back whether the check passes or refuses,
    // so that a foreign name does not stay behind as the logged-in user.
    const QString nutzer = AktNutzer;
    const bool ok = Frame_Sys_Nutzer->PaPruef_lokal(nummerText, name, passwort);
    AktNutzer = nutzer;
    return ok;
}

} // namespace vereine_loeschen_detail

// Deletes the period's rows and then looks whether the club still has another period. With two
// periods, one is left and the result is false; with one, nothing is left, the club goes in the
// same transaction and the result is true. The caller uses the result to choose its message and
// has to handle exceptions itself.
bool TFrame_Sys_Vereine_Verwalten::BuchungsjahrLoeschen(qint64 vereinsstammId)
{
    namespace d = vereine_loeschen_detail;
    Database& db = Form_DataCon->FDConnection;
    // Has to be read before the delete: the number is found through the period's row, which is
    // gone afterwards, and both the search for other periods and vereinLeeren need it.
    const qint64 nummer = Form_DataCon->GetVereinsNummer(vereinsstammId);
    Transaction t(db);
    d::schluesselAmEndePruefen(db);
    // Rebuilt before every evaluation.
    db.exec(QStringLiteral("delete from buchungen_statistik"));
    d::periodeLeeren(db, d::JahrTabellen, std::size(d::JahrTabellen), vereinsstammId);
    // The query runs inside the open transaction and therefore no longer sees the period just
    // removed. An invalid value means that no row was found.
    const bool letzte =
        !db.scalar(QStringLiteral("select id from vereinsstamm where vereinsnummer = ?"), {nummer}).isValid();
    if (letzte)
        d::vereinLeeren(db, nummer);
    // The deferred key checks take place here, so the commit itself can still throw. The result is
    // returned only after it has succeeded.
    t.commit();
    return letzte;
}

// Takes the club from the global LoeschVereinsnummer, which the selection handler sets, so that
// must have happened before. A club without periods is handled too: the loop does nothing and the
// club's own rows are still removed.
void TFrame_Sys_Vereine_Verwalten::VereinLoeschen()
{
    namespace d = vereine_loeschen_detail;
    Database& db = Form_DataCon->FDConnection;
    // The ids are gathered first and the query is closed before the transaction begins, so that no
    // open cursor reads vereinsstamm while its rows are being deleted.
    QList<qint64> perioden;
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select id from vereinsstamm where vereinsnummer = ?"),
                             {LoeschVereinsnummer});
    for (; !q.eof(); q.next())
        perioden << q.fieldByName(QStringLiteral("id")).toInt64();
    q.close();
    Transaction t(db);
    d::schluesselAmEndePruefen(db);
    db.exec(QStringLiteral("delete from buchungen_statistik"));
    for (const qint64 id : perioden)
        d::periodeLeeren(db, d::VereinTabellen, std::size(d::VereinTabellen), id);
    d::vereinLeeren(db, LoeschVereinsnummer);
    t.commit();
}

// ---- deleting the current year -------------------------------------------------------------------------------

void TFrame_Sys_Vereine_Verwalten::CB_loeschenClick(QObject*)
{
    // This handler just prepares the confirmation panel; the deletion is done in
    // CB_OK_Buchungsjahr_loeschenClick, which asks for the write rights again.
    if (!SchreibrechtePruefen())
        return;
    const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
    const QString art = Form_DataCon->FDConnection
                            .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {nummer})
                            .toString();
    if (art == QLatin1String("online"))
        showMessage(QStringLiteral("Achtung: Wenn Sie eine Buchungsperiode löschen, so wird diese in Ihrem Programm "
                                   "und auf dem Server unwiderruflich gelöscht!"));
    // The year is the one in which the period begins. A period from 01.01.2023 is called 2023
    // without further words; one from 01.07.2023 is also called 2023, but the text then explains
    // which of its two calendar years is meant.
    const QString jahr = BeginnWJ.toString(QStringLiteral("yyyy"));
    if (BeginnWJ.toString(QStringLiteral("dd.MM")) == QLatin1String("01.01"))
        Text_loeschen_Jahr_Beschreibung->setTextCR(QStringLiteral("In folgendem Verein soll das Jahr ") + jahr
                                                   + QStringLiteral(" gelöscht werden:"));
    else
        Text_loeschen_Jahr_Beschreibung->setTextCR(
            QStringLiteral("In folgendem Verein soll das Jahr ") + jahr
            + QStringLiteral(" (Jahreszahl entspricht dem Jahr, in dem das zu löschende Jahr beginnt) gelöscht werden:"));
    Text_loeschen_Jahr_Vereinsnummer->setText(QStringLiteral(" Vereinsnummer: ") + QString::number(nummer));
    Text_loeschen_Jahr_Vereinsname->setText(QStringLiteral(" Vereinsname: ")
                                            + Form_DataCon->GetVereinsName(AktVereinsstammID));
    // Emptied each time the panel opens, so that a year typed for an earlier attempt cannot
    // confirm this one.
    Edit_Buchjahr->clear();
    RechteckSignalSenden(Rect_Buchungsjahr_loeschen, 1.0);
}

void TFrame_Sys_Vereine_Verwalten::CB_OK_Buchungsjahr_loeschenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    const QString jahr = BeginnWJ.toString(QStringLiteral("yyyy"));
    // The comparison is exact, without trimming. For a period that begins on 01.07.2023 just
    // "2023" passes; "2024", "2023/2024" or a trailing space is refused before anything is
    // touched.
    if (Edit_Buchjahr->text() != jahr) {
        showMessageFor(Edit_Buchjahr,
                       QStringLiteral("Die Bestätigungseingabe des zu löschenden Buchungsjahres ist nicht korrekt. Um "
                                      "die Löschung durchzuführen, müssen Sie das zu löschende Buchungsjahr: \"")
                           + jahr + QStringLiteral("\" in das dafür vorgesehene Bestätigungsfeld eingeben. "));
        return;
    }
    if (OnlineModus == 1) {
        const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
        // The server comes before the local data file: if it fails, the local period is still
        // there and the step can be repeated. The first call must return exactly this text,
        // otherwise the || skips the delete on the server. A change to the wording there has to be
        // made here as well.
        if (Form_Sys_Update_Anmeld->ServerBlockierungPruefen(nummer) != QLatin1String("Eigener Nutzer eingetragen")
            || !Form_Sys_Update_Anmeld->PeriodeAufServerLoeschen(QString::number(AktVereinsstammID))) {
            showMessage(QStringLiteral("Es ist ein Fehler aufgetreten.\r\rBitte prüfen Sie Ihre Internetverbindung.\r\r"
                                       "Das Programm wird nun geschlossen. Bitte starten Sie es erneut und versuchen "
                                       "Sie die Funktion nochmals durchzuführen (Code 8229)."));
            Form_DataCon->CallSubroutine(100);
            return;
        }
    }
    bool letzte = false;
    try {
        // Lives until the end of the try block. On an exception it is destroyed before the catch
        // block runs, so it is gone by the time the message is shown.
        const Beschaeftigt beschaeftigt;
        letzte = BuchungsjahrLoeschen(AktVereinsstammID);
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Das Buchungsjahr konnte nicht gelöscht werden. Es wurde nichts gelöscht.\r\r")
                    + vereine_loeschen_detail::fehlertext(e));
        return;
    }
    if (letzte)
        showMessage(QStringLiteral("Das Buchungsjahr wurde erfolgreich gelöscht. \r\rIm aufgerufenen Verein existieren "
                                   "keine weiteren Buchungsjahre. Insofern wurde der Verein komplett gelöscht.\r\rDas "
                                   "Programm wird nun beendet."));
    else
        showMessage(QStringLiteral("Das Buchungsjahr wurde erfolgreich gelöscht. \r\rDas Programm wird nun beendet."));
    // The id now points to a deleted row. Setting it to 0 marks that no period is open, before the
    // call that follows can use it.
    AktVereinsstammID = 0;
    Form_DataCon->CallSubroutine(100);
}

// ---- deleting a whole club -------------------------------------------------------------------------------------

void TFrame_Sys_Vereine_Verwalten::CB_Verein_loeschenClick(QObject*)
{
    // Deleting clubs is writing: not with read rights only.
    if (!SchreibrechtePruefen())
        return;
    Form_DataCon->ClearGrid(StringGrid_Vereine);
    Dataset& q = Form_DataCon->Qu_Help;
    // vereinsstamm has one row per period; the grouping reduces them to one line per club, so a
    // club with five periods appears once. The inner join leaves out clubs without a period.
    Form_DataCon->TabOeffnen(q, QStringLiteral("select distinct vereinsstamm.vereinsnummer, vereine.offline_online, "
                                               "vereinsname from vereinsstamm inner join vereine on "
                                               "vereinsstamm.vereinsnummer = vereine.vereinsnummer group by "
                                               "vereine.vereinsnummer order by vereine.vereinsnummer"));
    // The column order matters: the selection handler reads the club number from column 0 and the
    // name from column 1. The remaining empty triples are unused columns.
    Form_DataCon->FillGrid(StringGrid_Vereine, q, QStringLiteral("Nummer"), QStringLiteral("vereinsnummer"), 130,
                           QStringLiteral("Mandantenname"), QStringLiteral("vereinsname"), 310,
                           QStringLiteral("Status"), QStringLiteral("offline_online"), 90, QString(), QString(), 0,
                           QString(), QString(), 0, QString(), QString(), 0, QString(), QString(), 0);
    q.close();
    // The open club is the one proposed.
    const QString offen = QString::number(vereine_loeschen_detail::aktuelleVereinsnummer());
    for (int r = 0; r < StringGrid_Vereine->rowCount(); ++r)
        if (StringGrid_Vereine->cells(0, r) == offen)
            StringGrid_Vereine->selectRow(r);
    RechteckSignalSenden(Rect_Verein_loesch_ausw, 1.0);
}

void TFrame_Sys_Vereine_Verwalten::CB_ausgew_Verein_loeschenClick(QObject*)
{
    const int zeile = StringGrid_Vereine->selectedRow();
    bool ok = false;
    // `ok` stays false when no row is marked, because the conversion is then skipped, and also
    // when the cell holds no number. The one check below therefore covers both cases.
    const qint64 nummer = zeile < 0 ? 0 : StringGrid_Vereine->cells(0, zeile).toLongLong(&ok);
    if (!ok) {
        showMessage(QStringLiteral("Bitte markieren Sie den Mandanten, der gelöscht werden soll."));
        return;
    }
    // From here on the deletion works with this number and no longer with the grid, so a later
    // change of the selection has no effect until this handler runs again.
    LoeschVereinsnummer = nummer;
    Text_loeschen_2_AchtungVereinsnummer->setText(QStringLiteral(" Mandantennummer: ") + QString::number(nummer));
    Text_loeschen_2_AchtungVereinsname->setText(QStringLiteral(" Name des Mandanten: ")
                                                + StringGrid_Vereine->cells(1, zeile));
    Edit_loeschen_2_Vereinbestaetigung->clear();
    Edit_loeschen_Nutzername->clear();
    Edit_loeschen_Passwort->clear();
    // The login fields appear when the chosen club is not the open one.
    // CB_Verein_komplett_loeschenClick makes the same comparison to decide whether it needs the
    // login; the two must stay in step.
    Layout_loeschen_Anmeldung->setVisible(nummer != vereine_loeschen_detail::aktuelleVereinsnummer());
    RechteckSignalSenden(Rect_Verein_loeschen, 1.0);
}

void TFrame_Sys_Vereine_Verwalten::CB_Verein_komplett_loeschenClick(QObject*)
{
    namespace d = vereine_loeschen_detail;
    if (!SchreibrechtePruefen())
        return;
    if (Edit_loeschen_2_Vereinbestaetigung->text() != QString::number(LoeschVereinsnummer)) {
        showMessageFor(Edit_loeschen_2_Vereinbestaetigung,
                       QStringLiteral("Die Bestätigungseingabe des zu löschenden Mandanten ist nicht korrekt. Um die "
                                      "Löschung durchzuführen, müssen Sie die Mandantennummer ")
                           + QString::number(LoeschVereinsnummer)
                           + QStringLiteral(" in das dafür vorgesehene Bestätigungsfeld eingeben. "));
        return;
    }
    const qint64 aktuelle = d::aktuelleVereinsnummer();
    if (LoeschVereinsnummer != aktuelle) {
        // The rights of this login are those of the open club; another
        // club is deleted only by one of its own users with write rights.
        const QString passwort = Edit_loeschen_Passwort->text();
        // The password is taken out and the field emptied before the check, so it does not remain
        // on screen whatever the result. After a refusal it has to be typed again.
        Edit_loeschen_Passwort->clear();
        if (!d::schreibrechtImVerein(LoeschVereinsnummer, Edit_loeschen_Nutzername->text(), passwort))
            return;
    }
    // Concerns the open club, whose lock may have to be given back at the end, not the chosen one.
    // It must be read before the delete, because the row is gone afterwards when both are the same
    // club.
    const bool aktuellerOnline =
        Form_DataCon->FDConnection
            .scalar(QStringLiteral("select offline_online from vereine where vereinsnummer = ?"), {aktuelle})
            .toString()
        == QLatin1String("online");
    try {
        const Beschaeftigt beschaeftigt;
        VereinLoeschen();
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Der Mandant konnte nicht gelöscht werden. Es wurde nichts gelöscht.\r\r")
                    + d::fehlertext(e));
        return;
    }
    showMessage(QStringLiteral("Der Verein wurde erfolgreich gelöscht. \r\rDas Programm wird nun beendet."));
    const QString nummerText = QString::number(aktuelle);
    // The number was also determined before the delete and is still usable here. The lock is
    // released only if the first call returns true; the && skips it otherwise.
    if (aktuellerOnline && Form_Sys_Update_Anmeld->ServerStatusWartenFreigeben(nummerText))
        Form_Sys_Update_Anmeld->ServerBlockierungFreigeben(nummerText);
    // Reset even when a different club was deleted, since the program is ended in both cases.
    AktVereinsstammID = 0;
    Form_DataCon->CallSubroutine(100);
}
