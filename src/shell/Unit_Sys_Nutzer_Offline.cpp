// The user administration of a club kept locally: list, new user, change of
// password, delete and end.

#include "shell/Unit_Sys_Nutzer.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/crypto/Crypto.h"
#include "platform/crypto/PasswordHash.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

namespace sys_nutzer_offline_detail {

// The user whose password the document store's delete protection asks for,
// found by exactly this name.
const char* const Administrator = "Administrator";
const char* const KeinPasswortHinweis = "\nHat er kein Passwort, lassen Sie das Feld leer.";

// The stored form of a typed password: a salted slow hash, from which no
// one gets the password back; no password stays the empty text.
QString gespeichertesPasswort(const QString& passwort)
{
    if (passwort.isEmpty())
        return QString();
    return crypto::passwordHash(passwort);
}

qint64 vereinsnummerAlsZahl()
{
    bool ok = false;
    const qint64 nummer = NutzerVereinsnummer.trimmed().toLongLong(&ok);
    if (!ok || nummer <= 0)
        throw AppError(QStringLiteral("Die Mandantennummer \"%1\" ist keine gültige Nummer. Der Nutzer wurde nicht "
                                      "gespeichert.")
                           .arg(NutzerVereinsnummer));
    return nummer;
}

} // namespace sys_nutzer_offline_detail

bool TFrame_Sys_Nutzer::administratorFreigeben(const QString& name, const QString& gespeichert,
                                               const QString& aufforderung, const QString& abgelehnt)
{
    namespace d = sys_nutzer_offline_detail;
    // Whoever may log in could otherwise set a new administrator password
    // and with it switch the delete protection off.
    if (name != QLatin1String(d::Administrator))
        return true;
    MessageService::TextEntry eingabe =
        messages().askTextEntry(QStringLiteral("Administratorpasswort"),
                                aufforderung + QString::fromUtf8(d::KeinPasswortHinweis), QString(), true);
    crypto::SecretWipe wipe(eingabe.text);
    if (!eingabe.accepted)
        return false;
    return gespeichertesPasswortPruefen(NutzerVereinsnummer, gespeichert, eingabe.text, abgelehnt);
}

qint64 TFrame_Sys_Nutzer::markedUserId() const
{
    const TStringGrid* grid = StringGrid_Nutzer_Offline;
    const int zeile = grid->selectedRow();
    if (grid->rowCount() == 0 || zeile < 0)
        return 0;
    return grid->cells(1, zeile).toLongLong();
}

void TFrame_Sys_Nutzer::Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(bool BoLeerMeldung)
{
    TStringGrid* grid = StringGrid_Nutzer_Offline;
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from nutzer where vereinsnummer = ? order by zaehler"),
                             {clubNumberValue(NutzerVereinsnummer)});
    // Read first: a list that cannot be read leaves a user being edited as
    // he was, the list closed to choices.
    grid->setEnabled(true);
    if (!q.isEmpty()) {
        q.first();
        Rectangle_Benutzerverwaltung_Offline_OK->hide();
        Form_DataCon->ClearGrid(grid);
        Form_DataCon->FillGrid(grid, q, QStringLiteral("Nutzername"), QStringLiteral("nutzer"), 370,
                               QStringLiteral("ID"), QStringLiteral("id"), 1, QString(), QString(), 0, QString(),
                               QString(), 0, QString(), QString(), 0, QString(), QString(), 0, QString(), QString(), 0);
        // The id travels with the row but is no one's business to read.
        grid->setColumnHidden(1, true);
        q.close();
        return;
    }
    q.close();
    Form_DataCon->ClearGrid(grid);
    grid->setRowCount(0);
    grid->setEnabled(false);
    // Without users the only way on is a new user.
    Edit_Offline_Nutzername->setEnabled(true);
    Edit_Offline_Nutzername->clear();
    Edit_Offline_Passwort->clear();
    Rectangle_Benutzerverwaltung_Offline_OK->show();
    if (BoLeerMeldung)
        messages().showMessage(QStringLiteral("Um mit dem Programm arbeiten zu können, müssen Sie mindestens einen "
                                              "gültigen Benutzer anlegen."));
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_NeuClick(QObject*)
{
    StringGrid_Nutzer_Offline->setEnabled(false);
    Edit_Offline_Nutzername->setEnabled(true);
    Edit_Offline_Nutzername->clear();
    Edit_Offline_Passwort->clear();
    Rectangle_Benutzerverwaltung_Offline_OK->show();
    Edit_Offline_Nutzername->setFocus();
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_aendernClick(QObject*)
{
    const qint64 id = markedUserId();
    if (id == 0)
        return;
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from nutzer where id = ? and vereinsnummer = ?"),
                             {id, clubNumberValue(NutzerVereinsnummer)});
    if (q.eof()) {
        q.close();
        return;
    }
    const QString name = q.fieldByName(QStringLiteral("nutzer")).toString();
    const QString gespeichert = q.fieldByName(QStringLiteral("passwort")).toString();
    q.close();
    if (!administratorFreigeben(name, gespeichert,
                                QStringLiteral("Um das Passwort des Nutzers \"Administrator\" zu ändern, geben Sie "
                                               "bitte sein bisheriges Passwort ein."),
                                QStringLiteral("Das eingegebene Passwort des Nutzers \"Administrator\" ist nicht "
                                               "korrekt. Das Passwort wurde nicht geändert.")))
        return;
    StringGrid_Nutzer_Offline->setEnabled(false);
    Edit_Offline_Nutzername->setEnabled(false);
    Edit_Offline_Nutzername->setText(name);
    // The stored password is never shown: a change means typing the new one.
    Edit_Offline_Passwort->clear();
    Rectangle_Benutzerverwaltung_Offline_OK->show();
    Edit_Offline_Passwort->setFocus();
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_OKClick(QObject*)
{
    namespace d = sys_nutzer_offline_detail;
    // The start screen logs in with the name as typed there without blanks
    // at either end: the name is kept in that form.
    const QString name = trimmedUserName(Edit_Offline_Nutzername->text());
    const QString passwort = Edit_Offline_Passwort->text();

    if (!Edit_Offline_Nutzername->isEnabled()) {
        const qint64 id = markedUserId();
        if (id == 0)
            return;
        // The field starts empty, so an empty field may be a forgotten entry
        // rather than the wish to drop the password.
        if (passwort.isEmpty()
            && messages().ask(QStringLiteral("Sie haben kein neues Anwendungspasswort eingegeben.\r\rMöchten Sie den "
                                             "Nutzer \"%1\" zukünftig ohne Passwort anmelden lassen?")
                                  .arg(name),
                              MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
            return;
        // A change counts only together with the list that shows it done.
        Transaction t(Form_DataCon->FDConnection);
        Form_DataCon->FDConnection.exec(
            QStringLiteral("update nutzer set passwort = ? where id = ? and vereinsnummer = ?"),
            {d::gespeichertesPasswort(passwort), id, clubNumberValue(NutzerVereinsnummer)});
        Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
        t.commit();
        return;
    }

    if (name.isEmpty()) {
        showMessageFor(Edit_Offline_Nutzername, QStringLiteral("Bitte geben Sie einen gültigen Nutzernamen ein."));
        return;
    }
    const qint64 vereinsnummer = d::vereinsnummerAlsZahl();
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from nutzer where vereinsnummer = ?"), {vereinsnummer});
    QStringList vorhandene;
    for (; !q.eof(); q.next())
        vorhandene << q.fieldByName(QStringLiteral("nutzer")).toString();
    if (const QString gleich = sameUserName(name, vorhandene); !gleich.isEmpty()) {
        q.close();
        showMessageFor(Edit_Offline_Nutzername,
                       gleich == name ? QStringLiteral("Es ist bereits ein Nutzer mit diesem Namen angelegt. Bitte "
                                                       "wählen Sie einen anderen Nutzernamen aus.")
                                      : similarUserNameText(gleich));
        return;
    }
    // Everything that can fail comes before the row is begun.
    const QString gespeichert = d::gespeichertesPasswort(passwort);
    const qint64 zaehler = Form_DataCon->GetZaehlerNutzer(NutzerVereinsnummer);
    const qint64 id = Form_DataCon->GetNutzerID(vereinsnummer, zaehler);
    q.close();
    // The new user counts only together with the list that shows him: a
    // second save after a refusal would otherwise be refused as a double.
    // One statement, so that a refused one leaves no row begun behind.
    Transaction t(Form_DataCon->FDConnection);
    Form_DataCon->FDConnection.exec(QStringLiteral("insert into nutzer (zaehler, id, vereinsnummer, nutzer, passwort) "
                                                   "values (?, ?, ?, ?, ?)"),
                                    {zaehler, id, vereinsnummer, name, gespeichert});
    Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
    t.commit();
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwaltung_Offline_AbbrechenClick(QObject*)
{
    Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(true);
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_LoeschenClick(QObject*)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from nutzer where vereinsnummer = ?"),
                             {clubNumberValue(NutzerVereinsnummer)});
    const int anzahl = q.recordCount();
    q.close();
    if (anzahl == 0) {
        messages().showMessage(
            QStringLiteral("Es befinden sich keine Nutzer im Programm, die gelöscht werden können."));
        return;
    }
    if (anzahl == 1) {
        messages().showMessage(QStringLiteral("Es befindet sich nur ein Nutzer im Programm. Da mindestens ein Nutzer "
                                              "im Programm angelegt sein muss, können Sie diesen nicht löschen."));
        return;
    }
    const qint64 id = markedUserId();
    if (id == 0)
        return;
    const QString name = StringGrid_Nutzer_Offline->cells(0, StringGrid_Nutzer_Offline->selectedRow());
    Form_DataCon->TabOeffnen(q, QStringLiteral("select nutzer, passwort from nutzer where id = ? and vereinsnummer = ?"),
                             {id, clubNumberValue(NutzerVereinsnummer)});
    const bool gefunden = !q.eof();
    const QString gespeichertName = gefunden ? q.fieldByName(QStringLiteral("nutzer")).toString() : QString();
    const QString gespeichert = gefunden ? q.fieldByName(QStringLiteral("passwort")).toString() : QString();
    q.close();
    if (!administratorFreigeben(gespeichertName, gespeichert,
                                QStringLiteral("Um den Nutzer \"Administrator\" zu löschen, geben Sie bitte sein "
                                               "Passwort ein."),
                                QStringLiteral("Das eingegebene Passwort des Nutzers \"Administrator\" ist nicht "
                                               "korrekt. Der Nutzer wurde nicht gelöscht.")))
        return;
    if (messages().ask(QStringLiteral("Möchten Sie den Nutzer \"") + name + QStringLiteral("\" löschen?"),
                       MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The deletion counts only together with the list without the user.
    Transaction t(Form_DataCon->FDConnection);
    // Only a user of this club: the list may be older than the table.
    Form_DataCon->FDConnection.exec(QStringLiteral("delete from nutzer where id = ? and vereinsnummer = ?"),
                                    {id, clubNumberValue(NutzerVereinsnummer)});
    Bildschirmbereiten_Rect_Nutzerbearbeiten_offline(false);
    t.commit();
}

void TFrame_Sys_Nutzer::CornerButton_Benutzerverwalten_offline_BeendenClick(QObject*)
{
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from nutzer where vereinsnummer = ?"),
                             {clubNumberValue(NutzerVereinsnummer)});
    const bool ohneNutzer = q.isEmpty();
    q.close();
    if (ohneNutzer) {
        messages().showMessage(QStringLiteral("Sie müssen mindestens einen Nutzer anlegen, um im Programm arbeiten zu "
                                              "können."));
        return;
    }
    if (NutzerModus == QStringLiteral("Nutzer_ändern"))
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    else if (NutzerModus == QLatin1String("Verein_registrieren"))
        ProzessSignalSenden(QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung"));
}
