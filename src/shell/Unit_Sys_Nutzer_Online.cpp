// The server user administration of a club held on the server: the choice,
// the administrator prompt, the user list with new user, change and delete,
// the access sheets, the change of a user's own password and the reset of
// the club's write lock.

#include "shell/Unit_Sys_Nutzer.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Anmeldpasswort.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/Settings.h"
#include "platform/crypto/Crypto.h"
#include "platform/sql/Database.h"
#include "platform/sql/MemTable.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"

#include <QMessageBox>
#include <functional>

namespace sys_nutzer_online_detail {

const char* const ProgrammEnde = "Das Programm wird geschlossen, da ein Fehler aufgetreten ist.";
const char* const VerarbeitungsfehlerEnde =
    "Bei der Verarbeitung ist ein Fehler aufgetreten, das Programm wird nun geschlossen.\r\rBitte starten Sie das "
    "Programm erneut und führen Sie die Funktion nochmals aus.";
const char* const ResetFehler = "Bei der Verarbeitung ist ein Fehler aufgetreten. Das Programm wird nun geschlossen.";

// Every function here works on this one shared table. Each read replaces its content, so values
// needed after a further nutzerLesen have to be copied out first, as nutzerSpeichern does with the
// names.
MemTable& nutzerTabelle()
{
    return Form_Sys_Update_Anmeld->mtonline_nutzer_xq;
}

QString alleNutzerSql(const QString& vereinsnummer)
{
    // Ends inside the where clause on purpose: einNutzerSql appends its "and nutzer = ..."
    // directly to this text, so nothing such as an "order by" may be added here.
    return QStringLiteral("Select * from online_nutzer_xq where vereinsnummer = ") + SqlZahl(vereinsnummer);
}

QString einNutzerSql(const QString& vereinsnummer, const QString& nutzer)
{
    return alleNutzerSql(vereinsnummer) + QStringLiteral(" and nutzer = ") + SqlText(nutzer);
}

// Fills the server user table; false when the read failed (or the
// statement could not be made from the club number or name).
bool nutzerLesen(const std::function<QString()>& sql)
{
    // The statement comes in as a callable so that it is built inside this try. An AppError raised
    // while SqlZahl or SqlText converts the club number or name then becomes false like any failed
    // read, instead of leaving the calling click handler.
    try {
        MemTable& m = nutzerTabelle();
        m.close();
        m.setSql(sql());
        // Without a server connection the result is false as well, so callers have a single
        // failure path.
        return DServer && DServer->apiGetDataMT(m, QStringLiteral("KVR_KS1"), false);
    } catch (const AppError&) {
        return false;
    }
}

bool nutzerSenden()
{
    // Sends the changes held in the shared table. Callers post or remove their rows first and
    // close the table only afterwards. A missing connection and an AppError both come back as
    // false.
    try {
        return DServer && DServer->apiPostDataMT(nutzerTabelle(), QStringLiteral("KVR_KS1"), QString(), false);
    } catch (const AppError&) {
        return false;
    }
}

void programmBeenden(const char* meldung)
{
    // The message comes first, while the program is still up, then the current club is reset
    // before subroutine 100 is called. Callers return right after this function and do not rely on
    // it never coming back.
    showMessage(QString::fromUtf8(meldung));
    AktVereinsstammID = 0;
    Form_DataCon->CallSubroutine(100);
}

QString mandantText(const QString& nummer, const QString& name)
{
    return QStringLiteral("Mandant: \r") + nummer + QStringLiteral(" ") + name;
}

// "Vollzugriff (schreiben)" is right 2, "Lesezugriff ..." right 1.
qint64 rechtDerAuswahl(int index)
{
    // The opposite direction is in CB_Nutzer_Online_Nutzer_bearbeitenClick, which selects index 1
    // for UserRightRead and 0 otherwise. Both must change together if the entries of the box are
    // reordered.
    return index == 1 ? UserRightRead : UserRightWrite;
}

} // namespace sys_nutzer_online_detail

// ---- helpers of the access sheets and the password rules ----------------------------------------------------

void NutzerZugangsdatenLoeschen()
{
    // Wiping has to come before clear(): once a string is cleared, its characters can no longer be
    // reached to overwrite them.
    crypto::wipe(NutzerDatenschluessel);
    crypto::wipe(NutzerAdminPasswort);
    NutzerDatenschluessel.clear();
    NutzerAdminPasswort.clear();
}

QString SperrpruefName()
{
    // 16 characters with a "%", which no user name of the server carries.
    return Settings::value(QStringLiteral("Nutzer/Sperrpruefname"), QStringLiteral("Kvr%Verwaltung01"));
}

bool TFrame_Sys_Nutzer::EnthaeltZeichenAus(const QString& text, const QString& zeichen)
{
    // Stops at the first hit. An empty text or an empty character set gives false, so an empty
    // password fails each class check.
    for (const QChar c : text)
        if (zeichen.contains(c))
            return true;
    return false;
}

QString PasswortRegelVerletzt(const QString& passwort)
{
    // Only the characters listed here satisfy a rule. Others, such as "ß" or "é", count towards
    // the length but towards no class.
    static const QString klein = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöü");
    static const QString gross = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ");
    static const QString ziffern = QStringLiteral("0123456789");
    static const QString sonder = QStringLiteral("!?$%)(*+:;-#.,");
    // The rules run in the order length, small letter, capital, digit, special character, and the
    // first one broken supplies the message; an empty result means the password is accepted.
    // "Sommer2024" has exactly 10 characters and passes the first four checks but is refused at
    // the last; "Sommer2024!" passes them all.
    if (passwort.size() < 10)
        return QStringLiteral("Das Passwort muss mindestens 10 Zeichen haben. Bitte korrigieren Sie das neue Passwort.");
    if (!TFrame_Sys_Nutzer::EnthaeltZeichenAus(passwort, klein))
        return QStringLiteral("Das neue Passwort beinhaltet keinen Kleinbuchstaben, bitte korrigieren Sie das neue "
                              "Passwort.");
    if (!TFrame_Sys_Nutzer::EnthaeltZeichenAus(passwort, gross))
        return QStringLiteral("Das neue Passwort beinhaltet keinen Großbuchstaben, bitte korrigieren Sie das neue "
                              "Passwort.");
    if (!TFrame_Sys_Nutzer::EnthaeltZeichenAus(passwort, ziffern))
        return QStringLiteral("Das neue Passwort beinhaltet keine Zahl, bitte korrigieren Sie das neue Passwort.");
    if (!TFrame_Sys_Nutzer::EnthaeltZeichenAus(passwort, sonder))
        return QStringLiteral("Das neue Passwort beinhaltet keines der folgenden Sonderzeichen: ! ? $ % ) ( * + : ; - "
                              "# . , \rbitte korrigieren Sie das neue Passwort.");
    return QString();
}

QString DatenschluesselGruppen(const QString& datenschluessel)
{
    // Cuts the key into four groups of five with four blanks between them, so 20 characters become
    // 32. A shorter key gives short or empty groups, because mid() past the end returns an empty
    // string; characters after the twentieth are not shown.
    const QString trenner = QStringLiteral("    ");
    return datenschluessel.mid(0, 5) + trenner + datenschluessel.mid(5, 5) + trenner + datenschluessel.mid(10, 5)
        + trenner + datenschluessel.mid(15, 5);
}

QString ZugangsblattText(const QString& vereinsnummer, const QString& datenschluesselGruppen, const QString& nutzer,
                         const QString& passwort)
{
    // Number, key, name and password go into one memo, parted by blank lines: one after the number
    // and after the name, two after the key.
    return vereinsnummer + QStringLiteral("\r\r") + datenschluesselGruppen + QStringLiteral("\r\r\r") + nutzer
        + QStringLiteral("\r\r") + passwort;
}

QString ZugangsblattVorlage(const QString& nutzer)
{
    // The comparison is exact, so only the name "Administrator" in this spelling gets the
    // administrator's template. Edition is part of the file name, so each edition needs both
    // report files.
    return (nutzer == QLatin1String("Administrator") ? QStringLiteral("Nutzer_Admin_") : QStringLiteral("Nutzer_Zugang_"))
        + Edition + QStringLiteral(".fr3");
}

// ---- choice and administrator prompt ----------------------------------------------------------------------

void TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_EigenClick(QObject*)
{
    // Opens the page for changing one's own password with all fields empty, so nothing from an
    // earlier attempt is still there.
    Edit_Nutzer_Pass_Nutzer->clear();
    Edit_Nutzer_Pass_PassAlt->clear();
    Edit_Nutzer_Pass_PassNeu->clear();
    RechteckSignalSenden(Rect_Anw_pass_aender, 1.0);
}

void TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_AbbrechenClick(QObject*)
{
    // This handler opens the administrator prompt, whose input CB_Admin_Pass_OKClick checks. The
    // way back to the start page is in CB_Auswahl_Nutzer_AdminClick.
    Text_Admin_Vereinsname->setTextCR(sys_nutzer_online_detail::mandantText(NutzerVereinsnummer, NutzerVereinsname));
    Edit_admin->clear();
    RechteckSignalSenden(Rect_Nutzer_Admin_Pass, 1.0);
}

void TFrame_Sys_Nutzer::CB_Auswahl_Nutzer_AdminClick(QObject*)
{
    // Empties both administrator prompts and both password fields of the own-password page before
    // going back to the start page, so that they are blank when the frame is shown again.
    Edit_admin->clear();
    Edit_admin_zurueck->clear();
    Edit_Nutzer_Pass_PassAlt->clear();
    Edit_Nutzer_Pass_PassNeu->clear();
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

void TFrame_Sys_Nutzer::CB_Admin_Pass_OKClick(QObject*)
{
    // The password lives on only in this local copy, which the SecretWipe covers on every way out.
    // The field is emptied before the check, so a refused password has to be typed again in full.
    QString passwort = Edit_admin->text();
    crypto::SecretWipe wipe(passwort);
    Edit_admin->clear();
    if (!PaPruef_Server(NutzerVereinsnummer, QStringLiteral("Administrator"), passwort, QString()))
        return;
    // The account named so manages the users; the server says which right it has.
    if (NurLesen != UserRightManageUsers) {
        // NurLesen only carries the account's right from the check to this function. It is set
        // back to 0 on both ways out, so the administrator's right does not stay behind as the
        // state of the program.
        NurLesen = 0;
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        showMessage(QStringLiteral("Dieser Nutzer darf die Nutzer des Vereins nicht verwalten."));
        return;
    }
    NurLesen = 0;
    // With 1 the user list is shown, unless the club has only one user; then the form for a new
    // user opens instead.
    Bildschirmbereiten_Rect_Nutzerbearbeiten_online(NutzerVereinsnummer, 1);
}

// ---- user list --------------------------------------------------------------------------------------------

bool TFrame_Sys_Nutzer::Bildschirmbereiten_Rect_Nutzerbearbeiten_online(const QString& S_Ueber_Vereinsnummer,
                                                                        int i_Auswahl_Anlage)
{
    namespace d = sys_nutzer_online_detail;
    // Works in three stages: check the club's row in the local database, put the data key in
    // readable form into its field, then read the server users and choose the page. The lambda
    // returns false so that each failed check can report its code and leave in one statement. 5489
    // means not exactly one row, 5487 a key that is too short or cannot be decrypted, 5484 a club
    // that is not online.
    const auto vereinsfehler = [](int code) {
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten. Das Programm wird geschlossen. Sollte der Fehler "
                                   "weiterhin auftreten, kontaktieren Sie bitte unsere Hotline (Code: %1).")
                        .arg(code));
        Form_DataCon->CallSubroutine(100);
        return false;
    };
    Dataset& q = Form_DataCon->Qu_Help_kurzoeffnen;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereine where vereinsnummer = ?"),
                             {clubNumberValue(S_Ueber_Vereinsnummer)});
    // The query object is shared, so count, key and kind are copied out before it is closed. The
    // fields are read only when there is exactly one row; otherwise both stay empty and the first
    // check below reports the error.
    const int zeilen = q.recordCount();
    q.last();
    QString schluessel = zeilen == 1 ? q.fieldByName(QStringLiteral("schluessel")).toString() : QString();
    const QString art = zeilen == 1 ? q.fieldByName(QStringLiteral("offline_online")).toString() : QString();
    q.close();
    if (zeilen != 1)
        return vereinsfehler(5489);
    if (schluessel.size() < 5)
        return vereinsfehler(5487);
    if (art != QLatin1String("online"))
        return vereinsfehler(5484);

    QString datenschluessel;
    try {
        datenschluessel = Form_Verschl_XQ->GK_DATSCHL_ENTSCHL_3(schluessel, S_Ueber_Vereinsnummer);
    } catch (const AppError&) {
        return vereinsfehler(5487);
    }
    // From here on the grouped key stands only in this field; the plain local copy is wiped at
    // once. Nutzerzugangsblatt_vorbereiten takes the key from the field, so this function has to
    // run for a club before one of its access sheets is prepared.
    Edit_Datenschluessel->setText(DatenschluesselGruppen(datenschluessel));
    crypto::wipe(datenschluessel);
    // Set only after all local checks have passed. The handlers for change, save, cancel, delete
    // and print build their statements and texts from this number, not from NutzerVereinsnummer.
    m_onlineVerein = S_Ueber_Vereinsnummer;

    const QString ueberschrift = S_Ueber_Vereinsnummer + QStringLiteral("  ")
        + Form_DataCon->GetVereinsNameUeberNUmmer(clubNumberValue(S_Ueber_Vereinsnummer).toLongLong());
    Text_Benutzerverwalten_Online_Ueberschrift->setText(ueberschrift);
    TextVereinsname_Online2->setText(ueberschrift);

    // No message is shown here. The delete handler, for one, turns this false into
    // programmBeenden.
    if (!d::nutzerLesen([&] { return d::alleNutzerSql(S_Ueber_Vereinsnummer); }))
        return false;
    MemTable& m = d::nutzerTabelle();
    // An online club has at least its administrator, so an empty result is treated as an error and
    // not as an empty list.
    if (m.recordCount() == 0) {
        showMessage(QStringLiteral("Es ist ein Fehler aufgetreten, bitte führen Sie die Funktion nochmals aus."));
        return false;
    }
    // A single row is taken to be the administrator, who cannot work with the data. The form for a
    // new user therefore opens at once, as it does for 2, which is passed after a club has been
    // moved online.
    if (m.recordCount() == 1 || i_Auswahl_Anlage == 2) {
        Edit_Online_Name->clear();
        // The enabled name field is what marks a new user: nutzerSpeichern and
        // CB_Neues_PasswortClick ask isEnabled() to tell a new user from a changed one. Enabling
        // or disabling it for another reason would alter how the row is saved.
        Edit_Online_Name->setEnabled(true);
        Edit_Online_Passwort->setText(Form_Verschl_XQ->PassCreate());
        // Tells nutzerSpeichern that the field holds a generated password to be stored. Setting
        // the field without this flag would leave an existing password unchanged.
        m_neuesPasswort = true;
        ComboBox_Online_Mitglieder->setCurrentIndex(0);
        ComboBox_Online_Mitglieder->show();
        Text_Online_Mitglieder->show();
        RechteckSignalSenden(Rect_Nutzer_bearbeiten_online, 1.0);
        return true;
    }
    Form_DataCon->ClearGrid(StringGrid_Online);
    // One grid row for each record, so the counter below cannot run past the end of the grid.
    StringGrid_Online->setRowCount(m.recordCount());
    int zeile = 0;
    for (m.first(); !m.eof(); m.next(), ++zeile) {
        // Column 0 holds the name exactly as the server returned it. The change and delete
        // handlers read it back as the key for their statements, so it must not be formatted for
        // display; column 1 is only a caption.
        StringGrid_Online->setCells(0, zeile, m.text(QStringLiteral("nutzer")));
        StringGrid_Online->setCells(
            1, zeile, userRightCaption(static_cast<int>(m.integer(QStringLiteral("lesen_schreiben_admin")))));
    }
    m.close();
    RechteckSignalSenden(Rect_Nutz_Uebersicht_online, 1.0);
    return true;
}

void TFrame_Sys_Nutzer::CB_Nutzer_Online_Neuer_NutzerClick(QObject*)
{
    // Prepares the form in the same way as the branch for a single user in
    // Bildschirmbereiten_Rect_Nutzerbearbeiten_online: enabled empty name, generated password,
    // full access preselected. A change to one belongs in the other too.
    Edit_Online_Name->setEnabled(true);
    Edit_Online_Name->clear();
    ComboBox_Online_Mitglieder->show();
    Text_Online_Mitglieder->show();
    Edit_Online_Passwort->setText(Form_Verschl_XQ->PassCreate());
    m_neuesPasswort = true;
    ComboBox_Online_Mitglieder->setCurrentIndex(0);
    RechteckSignalSenden(Rect_Nutzer_bearbeiten_online, 1.0);
}

void TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_bearbeitenClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    const int zeile = StringGrid_Online->selectedRow();
    if (zeile < 0) {
        showMessage(QStringLiteral("Bitte markieren Sie in der Liste den Nutzer, den Sie bearbeiten möchten."));
        return;
    }
    const QString name = StringGrid_Online->cells(0, zeile);
    // Locks the name, which is the key of the row, and so marks the form as a change of an
    // existing user.
    Edit_Online_Name->setEnabled(false);
    const bool admin = name == QLatin1String("Administrator");
    // The administrator's right cannot be chosen. nutzerSpeichern looks at whether this box is
    // hidden and then leaves the right in the row untouched.
    ComboBox_Online_Mitglieder->setVisible(!admin);
    Text_Online_Mitglieder->setVisible(!admin);
    // A user another administrator deleted meanwhile counts as a failed read.
    if (!d::nutzerLesen([&] { return d::einNutzerSql(m_onlineVerein, name); }) || d::nutzerTabelle().isEmpty()) {
        d::programmBeenden(d::ProgrammEnde);
        return;
    }
    MemTable& m = d::nutzerTabelle();
    m.first();
    Edit_Online_Name->setText(m.text(QStringLiteral("nutzer")));
    // The stored password stays on the server as it is; the field shows
    // only a newly generated one.
    Edit_Online_Passwort->clear();
    Edit_Online_Passwort->setPlaceholderText(QStringLiteral("(unverändert)"));
    // With the flag off, saving keeps the stored password, and the empty field with its
    // placeholder is not taken for a new one.
    m_neuesPasswort = false;
    if (!admin)
        ComboBox_Online_Mitglieder->setCurrentIndex(
            m.integer(QStringLiteral("lesen_schreiben_admin")) == UserRightRead ? 1 : 0);
    m.close();
    RechteckSignalSenden(Rect_Nutzer_bearbeiten_online, 1.0);
}

bool TFrame_Sys_Nutzer::nutzerSpeichern(QObject* Sender)
{
    namespace d = sys_nutzer_online_detail;
    // Returns true once the server has taken the row. Input errors are shown at the name field and
    // leave the form open; a failed read or send ends in programmBeenden. The length is checked on
    // the trimmed name, so surrounding blanks do not help to reach four characters.
    const QString name = trimmedUserName(Edit_Online_Name->text());
    if (name.size() < 4) {
        showMessageFor(Edit_Online_Name, QStringLiteral("Der eingegebene Nutzer ist ungültig. Der Nutzer muss aus "
                                                        "mindestens 4 Zeichen bestehen."));
        return false;
    }
    const bool neu = Edit_Online_Name->isEnabled();
    // The name the lock reset uses stays free of users.
    if (neu && !sameUserName(name, {SperrpruefName()}).isEmpty()) {
        showMessageFor(Edit_Online_Name, QStringLiteral("Dieser Nutzername ist bereits vergeben, bitte wählen Sie "
                                                        "einen anderen Nutzername aus."));
        return false;
    }
    if (neu) {
        // A new name is compared with every user of the club.
        Beschaeftigt alle;
        const bool gelesen = d::nutzerLesen([&] { return d::alleNutzerSql(m_onlineVerein); });
        // The busy state ends before the result is looked at, so that no message opens while it is
        // still on.
        alle.beenden();
        if (!gelesen) {
            d::programmBeenden(d::ProgrammEnde);
            return false;
        }
        // The names are copied because the table is closed here and filled again by the read
        // further down.
        QStringList vorhandene;
        MemTable& m = d::nutzerTabelle();
        for (m.first(); !m.eof(); m.next())
            vorhandene << m.text(QStringLiteral("nutzer"));
        m.close();
        // sameUserName also finds names that differ from the new one in their spelling. An
        // identical name gets the plain "already taken" text; for a merely similar one the message
        // is built from the existing name, so that the user can see what it clashes with.
        if (const QString gleich = sameUserName(name, vorhandene); !gleich.isEmpty()) {
            showMessageFor(Edit_Online_Name, gleich == name
                                                 ? QStringLiteral("Dieser Nutzername ist bereits vergeben, bitte "
                                                                  "wählen Sie einen anderen Nutzername aus.")
                                                 : similarUserNameText(gleich));
            return false;
        }
    }
    Beschaeftigt lesen;
    // Reads again, this time only the one user, because the edit and the send below work on
    // whatever the shared table holds. For a new name this should find nothing; the empty result
    // still serves as the table to append to.
    const bool gelesen = d::nutzerLesen([&] { return d::einNutzerSql(m_onlineVerein, name); });
    lesen.beenden();
    if (!gelesen) {
        d::programmBeenden(d::ProgrammEnde);
        return false;
    }
    MemTable& m = d::nutzerTabelle();
    // Catches a user of this name created on the server after the comparison above.
    if (neu && m.recordCount() > 0) {
        m.close();
        showMessageFor(Edit_Online_Name, QStringLiteral("Dieser Nutzername ist bereits vergeben, bitte wählen Sie "
                                                        "einen anderen Nutzername aus."));
        return false;
    }
    bool gesendet = false;
    try {
        if (m.recordCount() > 0) {
            m.first();
            m.edit();
        } else {
            m.append();
            // Uses the same conversion as the select statement, so the new row carries the number
            // by which the club's users are later found.
            m.setValue(QStringLiteral("vereinsnummer"), SqlZahl(m_onlineVerein).toLongLong());
            m.setValue(QStringLiteral("nutzer"), name);
        }
        // The stored password is replaced only when a new one was generated or the row has none,
        // as is the case with a row just appended. When only the right changes, the password stays
        // as the server sent it.
        if (m_neuesPasswort || m.text(QStringLiteral("passwort")).isEmpty()) {
            QString passwort = Edit_Online_Passwort->text();
            crypto::SecretWipe wipe(passwort);
            // What goes into the row is the storage form, not the text of the field. The readable
            // password remains in the field until the access sheet has been prepared.
            m.setValue(QStringLiteral("passwort"), AnmeldpasswortSpeicherform(passwort));
        }
        // isHidden() asks whether the box itself was hidden. In Qt, isVisible() would also be
        // false while a parent is not shown, and the chosen right would then be skipped for
        // ordinary users.
        if (!ComboBox_Online_Mitglieder->isHidden())
            m.setValue(QStringLiteral("lesen_schreiben_admin"), d::rechtDerAuswahl(ComboBox_Online_Mitglieder->currentIndex()));
        // The row has to be posted before sending, since the send works on the finished changes of
        // the table.
        m.post();
        Beschaeftigt senden;
        gesendet = d::nutzerSenden();
        senden.beenden();
    } catch (const AppError&) {
        gesendet = false;
    }
    m.close();
    if (!gesendet) {
        d::programmBeenden(d::ProgrammEnde);
        return false;
    }
    // The access sheet prints the name as the server keeps it: a blank
    // pasted around it would look the same on paper and not log in.
    Edit_Online_Name->setText(name);
    if (neu) {
        // A new user gets the sheet straight away, because the generated password is not shown in
        // readable form again once it has been saved.
        showMessage(QStringLiteral("Es wird nun ein Blatt mit den Anmeldeinformationen des Nutzers ausgedruckt."));
        Nutzerzugangsblatt_vorbereiten();
    } else if (Sender == CB_Nutzeranlegen_speichern) {
        // Only the save button leads back to the list from here. CB_Neues_PasswortClick saves
        // through the same function but prints afterwards, and rebuilding the list first would
        // change the page under it.
        Bildschirmbereiten_Rect_Nutzerbearbeiten_online(m_onlineVerein, 1);
    }
    return true;
}

void TFrame_Sys_Nutzer::CB_Nutzeranlegen_speichernClick(QObject* Sender)
{
    // The sender is passed on because nutzerSpeichern decides by it whether to return to the list.
    // The result can be ignored here: failures have already been reported there.
    nutzerSpeichern(Sender);
}

void TFrame_Sys_Nutzer::CB_Neues_PasswortClick(QObject* Sender)
{
    // For a new user, saving already generates the sheet, so this button is only for existing
    // ones.
    if (Edit_Online_Name->isEnabled()) {
        showMessage(QStringLiteral("Bei der Neuanlage eines Nutzers kann diese Funktion nicht durchgeführt werden.\r\r"
                                   "Bitte klicken Sie auf den Button \"Daten speichern und zurück zur Nutzerübersicht\" "
                                   "um die Anmeldeinformationen des Nutzers auszudrucken."));
        return;
    }
    // Password and flag have to be set before saving; nutzerSpeichern reads both.
    Edit_Online_Passwort->setText(Form_Verschl_XQ->PassCreate());
    m_neuesPasswort = true;
    // Only a password the server has taken is printed.
    if (nutzerSpeichern(Sender))
        Nutzerzugangsblatt_vorbereiten();
}

void TFrame_Sys_Nutzer::CB_Nutzeranlegen_abbrechenClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    // The count is taken fresh from the server, because the form can be reached both from the list
    // and from a club that has only its administrator.
    if (!d::nutzerLesen([&] { return d::alleNutzerSql(m_onlineVerein); })) {
        d::programmBeenden(d::ProgrammEnde);
        return;
    }
    // Same rule as when the page is opened: one row means only the administrator exists, so the
    // form is not left until another user has been created.
    if (d::nutzerTabelle().recordCount() == 1) {
        showMessage(QStringLiteral("Sie müssen mindestens einen Nutzer anlegen, um auf das Programm zugreifen zu können "
                                   "(der Administrator dient ausschließlich zur Verwaltung der Nutzer und kann nicht "
                                   "dazu verwendet werden, um auf die Daten im Programm zuzugreifen)."));
        return;
    }
    d::nutzerTabelle().close();
    // Drops the generated password that was never saved, together with its flag.
    Edit_Online_Passwort->clear();
    m_neuesPasswort = false;
    Bildschirmbereiten_Rect_Nutzerbearbeiten_online(m_onlineVerein, 1);
}

void TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_loeschenClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    const int zeile = StringGrid_Online->selectedRow();
    if (zeile < 0) {
        showMessage(QStringLiteral("Bitte markieren Sie in der Liste den Nutzer, den Sie löschen möchten."));
        return;
    }
    const QString name = StringGrid_Online->cells(0, zeile);
    if (name == QLatin1String("Administrator")) {
        showMessage(QStringLiteral("Der Nutzer \"Administrator\" kann nicht gelöscht werden.\r\rWenn Sie den "
                                   "\"Administrator\" sperren möchten, rufen Sie die Funktion \"Markierten Nutzer "
                                   "bearbeiten\" auf und ändern Sie das Passwort des Administrators ab."));
        return;
    }
    // Reads only the rows of this name. That limits what the removal below can reach: with all
    // users of the club in the table, the loop would delete every one of them.
    bool erfolg = d::nutzerLesen([&] { return d::einNutzerSql(m_onlineVerein, name); });
    if (erfolg) {
        // The success flag keeps its value when the answer is No, so declining simply returns to
        // the list and does not end the program.
        const auto antwort = messages().ask(QStringLiteral("Möchten Sie den Nutzer \"") + name
                                                + QStringLiteral("\" löschen?"),
                                            MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No,
                                            QMessageBox::Yes);
        if (antwort == QMessageBox::Yes) {
            MemTable& m = d::nutzerTabelle();
            try {
                // Goes back to the first row before each removal and runs until the table is
                // empty. If the user is already gone from the server, the loop does not run at
                // all.
                while (m.recordCount() > 0) {
                    m.first();
                    m.remove();
                }
                erfolg = d::nutzerSenden();
            } catch (const AppError&) {
                erfolg = false;
            }
            if (erfolg) {
                // Rebuilding the list is part of the success. If the club had the administrator
                // and one user, a single row is left after the deletion, and the form for a new
                // user opens instead of the list.
                erfolg = Bildschirmbereiten_Rect_Nutzerbearbeiten_online(m_onlineVerein, 1);
                if (erfolg)
                    showMessage(QStringLiteral("Der Nutzer wurde erfolgreich gelöscht."));
            }
        }
    }
    if (!erfolg)
        d::programmBeenden(d::ProgrammEnde);
}

void TFrame_Sys_Nutzer::CB_Nutzer_Online_BenutzenClick(QObject*)
{
    ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
}

// ---- access sheets ----------------------------------------------------------------------------------------

void TFrame_Sys_Nutzer::Nutzerzugangsblatt_vorbereiten()
{
    // Takes name, password and key from the fields of the form, so it has to run while the
    // password is still in its field: after a successful save and before anything clears it.
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    const QString name = Edit_Online_Name->text();
    druck->frxReport_Main.loadFromFile(Datenpfad + QStringLiteral("Reports") + PfadTrenner + ZugangsblattVorlage(name));
    QString passwort = Edit_Online_Passwort->text();
    crypto::SecretWipe wipe(passwort);
    // The texts are set after the template is loaded, because they belong to its memos, and before
    // prepareReport(), which builds the pages from them.
    druck->SetzString(QStringLiteral("Memo_info_mandant"), Form_DataCon->GetVereinsNameUeberNUmmer(clubNumberValue(m_onlineVerein).toLongLong()));
    druck->SetzString(QStringLiteral("Memo_info"),
                      ZugangsblattText(m_onlineVerein, Edit_Datenschluessel->text(), name, passwort));
    druck->frxReport_Main.prepareReport();
    druck->frxPreview_Main->first();
    druck->frxReport_Main.showPreparedReport();
    // The print frame is shared with other parts of the program and is moved into this page for
    // the preview.
    druck->setParent(Layout_Druck_Nutzer);
    setAlign(druck, TAlignLayout::Client);
    druck->show();
    realign(Layout_Druck_Nutzer);
    // The captions of the shared frame are changed for this preview. CB_Druckvorschau_beendenClick
    // and CB_Druckvor_zurueckClick set them back, so every way out of a preview has to do the
    // same.
    druck->T_PDF->setText(QStringLiteral("PDF 1"));
    druck->T_Export->setText(QStringLiteral("PDF 2"));
    // The password is on the sheet now; the field forgets it.
    Edit_Online_Passwort->clear();
    m_neuesPasswort = false;
    RechteckSignalSenden(Rect_Nutzer_Drucken, 1.0);
}

void TFrame_Sys_Nutzer::CB_Druckvorschau_beendenClick(QObject*)
{
    Frame_Sys_Drucken_1->T_PDF->setText(QStringLiteral("PDF"));
    Frame_Sys_Drucken_1->T_Export->setText(QStringLiteral("export"));
    // Reads the users again, so a user just created appears in the list.
    Bildschirmbereiten_Rect_Nutzerbearbeiten_online(m_onlineVerein, 1);
}

// ---- own password -----------------------------------------------------------------------------------------

void TFrame_Sys_Nutzer::CornerButton_Nutzer_Pass_OKClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    QString alt = Edit_Nutzer_Pass_PassAlt->text();
    QString neu = Edit_Nutzer_Pass_PassNeu->text();
    crypto::SecretWipe wipe(alt, neu);
    // The row to change is the one the check finds: the name as kept.
    const QString name = trimmedUserName(Edit_Nutzer_Pass_Nutzer->text());
    // All local checks come before the server is asked, and the fields are still filled at this
    // point. A new password that breaks a rule can therefore be corrected without typing
    // everything again.
    if (const QString regel = PasswortRegelVerletzt(neu); !regel.isEmpty()) {
        showMessageFor(Edit_Nutzer_Pass_PassNeu, regel);
        return;
    }
    if (name.isEmpty()) {
        showMessageFor(Edit_Nutzer_Pass_Nutzer, QStringLiteral("Bitte geben Sie einen gültigen Nutzername ein."));
        return;
    }
    if (alt.isEmpty()) {
        showMessageFor(Edit_Nutzer_Pass_PassAlt,
                       QStringLiteral("Bitte geben Sie das bisherige Anwendungspasswort ein."));
        return;
    }
    const QString verein = NutzerVereinsnummer;
    // Emptied only now that the input is complete; the check and the change go on with the local
    // copies, which are wiped at the end.
    Edit_Nutzer_Pass_PassAlt->clear();
    Edit_Nutzer_Pass_PassNeu->clear();
    if (!PaPruef_Server(verein, name, alt, QString()))
        return;
    // The check served only to confirm the old password. The right it reports is dropped, since
    // changing a password does not log the user in.
    NurLesen = 0;
    Beschaeftigt lesen;
    const bool gelesen = d::nutzerLesen([&] { return d::einNutzerSql(verein, name); });
    lesen.beenden();
    MemTable& m = d::nutzerTabelle();
    // Exactly one row is required. With none there is nothing to change, and with several it would
    // be unclear whose password is being replaced.
    if (!gelesen || m.recordCount() != 1) {
        m.close();
        showMessage(QString::fromUtf8(d::VerarbeitungsfehlerEnde));
        Form_DataCon->CallSubroutine(100);
        return;
    }
    bool gesendet = false;
    try {
        m.first();
        m.edit();
        // Only the password field is set; name and right go back to the server as they were read.
        m.setValue(QStringLiteral("passwort"), AnmeldpasswortSpeicherform(neu));
        m.post();
        Beschaeftigt senden;
        gesendet = d::nutzerSenden();
        senden.beenden();
    } catch (const AppError&) {
        gesendet = false;
    }
    m.close();
    if (gesendet) {
        showMessage(QStringLiteral("Das Passwort wurde erfolgreich geändert."));
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    } else {
        showMessage(QString::fromUtf8(d::VerarbeitungsfehlerEnde));
        Form_DataCon->CallSubroutine(100);
    }
}

// ---- write-lock reset -------------------------------------------------------------------------------------

void TFrame_Sys_Nutzer::CB_Nutzer_Online_Nutzer_Schreib_zurueckClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    Text_Schreib_zurueck_verein->setTextCR(d::mandantText(NutzerVereinsnummer, NutzerVereinsname));
    // The lock check compares the holder with AktNutzer. Under a name that no user has, every
    // holder is reported as "Anderer Nutzer", even the person sitting at this computer.
    AktNutzer = SperrpruefName();
    // Kept in the member and not only shown: CB_OK_Schreibrechte_ZurueckClick compares it with a
    // second reading before it resets anything.
    SchreibsperreStatus = Form_Sys_Update_Anmeld->ServerBlockierungPruefen(NutzerVereinsnummer);
    if (SchreibsperreStatus == QLatin1String("Fehler")) {
        showMessage(QString::fromUtf8(d::VerarbeitungsfehlerEnde));
        Form_DataCon->CallSubroutine(100);
        return;
    }
    if (!SchreibsperreStatus.startsWith(QLatin1String("Anderer Nutzer: "))) {
        showMessage(QStringLiteral("Es ist aktuell kein Nutzer mit Schreibrechten am Server angemeldet."));
        return;
    }
    // "Anderer Nutzer: " TAB user TAB computer TAB date TAB time
    const QStringList teile = SchreibsperreStatus.split(u'\t');
    // Part 0 is the "Anderer Nutzer: " prefix, so the user is part 1. value() gives an empty
    // string for a missing part instead of reading past the end of the list.
    Text_Auswahl_Nutzerzurueck_Nutzer->setText(teile.value(1));
    Text_Auswahl_Nutzerzurueck_PC->setText(TForm_DataCon::KVRComputernameAnzeige(teile.value(2)));
    // Everything from part 4 on is joined again, so a tab within the time text would not cut it
    // short.
    Text_Auswahl_Nutzerzurueck_Zeitpunkt->setText(teile.value(3) + QStringLiteral(" / ") + teile.mid(4).join(u'\t'));
    Edit_admin_zurueck->clear();
    RechteckSignalSenden(Rect_Schreibrechte_Zuruecksetzen, 1.0);
}

void TFrame_Sys_Nutzer::CB_OK_Schreibrechte_ZurueckClick(QObject*)
{
    namespace d = sys_nutzer_online_detail;
    QString passwort = Edit_admin_zurueck->text();
    crypto::SecretWipe wipe(passwort);
    Edit_admin_zurueck->clear();
    if (!PaPruef_Server(NutzerVereinsnummer, QStringLiteral("Administrator"), passwort, QString()))
        return;
    // The right has to be read before NurLesen is set back to 0 in the next line.
    const bool verwalter = NurLesen == UserRightManageUsers;
    NurLesen = 0;
    if (!verwalter) {
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
        showMessage(QStringLiteral("Dieser Nutzer darf die Nutzer des Vereins nicht verwalten."));
        return;
    }
    // The check made the administrator the current user; the lock is read
    // again as at the opening, so that every holder counts as another.
    AktNutzer = SperrpruefName();
    // The whole status text is compared, with user, computer, date and time. If the lock was
    // released or taken by someone else while the prompt was open, the texts differ and nothing is
    // reset, so only the lock that was shown can be removed.
    if (Form_Sys_Update_Anmeld->ServerBlockierungPruefen(NutzerVereinsnummer) != SchreibsperreStatus)
        showMessage(QString::fromUtf8(d::ResetFehler));
    else if (Form_Sys_Update_Anmeld->ServerBlockierungZuruecksetzen(NutzerVereinsnummer))
        showMessage(QStringLiteral("Die Schreibrechte wurden erfolgreich zurückgesetzt.\r\rDas Programm wird nun "
                                   "beendet. Bitte starten Sie es danach erneut."));
    else
        showMessage(QString::fromUtf8(d::ResetFehler));
    // Reached after a reset as well as after a failure. Once the administrator has been accepted,
    // the program does not go on, since AktNutzer still holds the check name and not a real user.
    Form_DataCon->CallSubroutine(100);
}

// ---- after the administrator's access sheet ---------------------------------------------------------------

void TFrame_Sys_Nutzer::CB_Druckvor_zurueckClick(QObject*)
{
    Frame_Sys_Drucken_1->T_PDF->setText(QStringLiteral("PDF"));
    Frame_Sys_Drucken_1->T_Export->setText(QStringLiteral("export"));
    const QString nummer = NutzerVereinsnummer;
    if (NutzerModus == QLatin1String("Verein_registrieren") || NutzerModus == QLatin1String("Offline_nach_online")) {
        // For a newly registered club and for one moved online, the local user table is reduced to
        // the administrator alone.
        try {
            Database& db = Form_DataCon->FDConnection;
            const QVariant verein = clubNumberValue(nummer);
            // Delete and insert share one transaction, and commit() is reached only when both have
            // worked. Otherwise a failed insert could leave the club without a local user.
            Transaction t(db);
            db.exec(QStringLiteral("delete from nutzer where vereinsnummer = ?"), {verein});
            // The same counter goes into the row and into GetNutzerID, so the id always belongs to
            // the counter stored beside it.
            const qint64 zaehler = Form_DataCon->GetZaehlerNutzer(nummer);
            db.exec(QStringLiteral("insert into nutzer (vereinsnummer, zaehler, id, nutzer, passwort) "
                                   "values (?, ?, ?, ?, ?)"),
                    {verein, zaehler, Form_DataCon->GetNutzerID(verein.toLongLong(), zaehler), NutzerAdminName,
                     AnmeldpasswortSpeicherform(NutzerAdminPasswort)});
            t.commit();
        } catch (const AppError& e) {
            // The key and password are no longer needed once this step has failed, so they are
            // wiped before the message waits for the user.
            NutzerZugangsdatenLoeschen();
            showMessage(e.text());
            Form_DataCon->CallSubroutine(100);
            return;
        }
    }
    if (NutzerModus == QLatin1String("Verein_registrieren")) {
        // The creation goes on and wipes the key and password when it ends.
        ProzessSignalSenden(QStringLiteral("Verein_Periode_anlegen_aus_nutzerverwaltzung"));
        Form_DataCon->CallSubroutine(10000);
    } else if (NutzerModus == QLatin1String("Offline_nach_online")) {
        // The result is kept in a variable because the key and password are arguments of this call
        // and can be wiped only after it, yet before the next page opens.
        const bool umgestellt =
            Form_Sys_Update_Anmeld->Umstellung_Off_nach_On_mit_Datenuebergabe(nummer, NutzerDatenschluessel,
                                                                              NutzerAdminPasswort);
        NutzerZugangsdatenLoeschen();
        // With 2 the form for the first ordinary user opens straight away, however many users the
        // server returns.
        if (umgestellt)
            Bildschirmbereiten_Rect_Nutzerbearbeiten_online(nummer, 2);
    } else if (NutzerModus == QStringLiteral("Nutzer_ändern")) {
        // Only the sheet was shown in this mode, so nothing is written here. The mode is compared
        // through QStringLiteral because of its "ä": QLatin1String would read the UTF-8 bytes of
        // that letter as two characters and never match.
        NutzerZugangsdatenLoeschen();
        ProzessSignalSenden(QStringLiteral("Start_zurueck_zu_start"));
    }
}
