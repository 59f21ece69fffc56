// Writing a new booking period: the club row, the period row, the chart of
// accounts, the settings and the cost centres, and for a new year the
// carry-over of balances and assets from the previous period.

#include "shell/Unit_Sys_Verein_anlegen.h"

#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "data/Unit_Jaehrlich_BleibtGleich.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"

namespace verein_anlegen_schreiben_detail {

// Shorthand for the shared connection. The statements of the methods below run on it and so fall
// into the transaction that TabelleSchreiben opens.
Database& db()
{
    return Form_DataCon->FDConnection;
}

// Creation time for the account rows, as sortable text.
QString jetzt()
{
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The current period as the program-wide state holds it, to go back to when
// the new period could not be written.
struct Periodenstand {
    // The initialisers read the global state at the moment the object is made, so it has to be
    // made before the first of these variables changes.
    qint64 id = AktVereinsstammID;
    QDate beginn = BeginnWJ;
    QDate ende = EndeWJ;
    bool ust = UStAktiv;
    int art = Vereinsart;
    int bereiche = AnzahlVerBereiche;
    int sortierung = SortFinkto;
    bool belegnr = BelegnrAutomatisch;
    bool hilfe = HilfeAn;
    qint64 finanzkonto = AktFinanzkontoID;

    // A rollback brings back the database but not these variables. Without this step the program
    // would go on working with the id of a period that does not exist. A new member above needs
    // its line here as well.
    void wiederherstellen() const
    {
        AktVereinsstammID = id;
        BeginnWJ = beginn;
        EndeWJ = ende;
        UStAktiv = ust;
        Vereinsart = art;
        AnzahlVerBereiche = bereiche;
        SortFinkto = sortierung;
        BelegnrAutomatisch = belegnr;
        HilfeAn = hilfe;
        AktFinanzkontoID = finanzkonto;
    }
};

// An AppError carries its text as a QString; what() of other exceptions is read in the local 8-bit
// encoding.
QString fehlertext(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const AppError*>(&e))
        return a->text();
    return QString::fromLocal8Bit(e.what());
}

// Copies the template column into the new chart row when it holds a value.
void wennGesetzt(Dataset& ziel, Dataset& vorlage, const char* spalte)
{
    const QString name = QString::fromLatin1(spalte);
    const Field f = vorlage.fieldByName(name);
    // For a null the field of the new row is not touched, so it stays as append() left it.
    if (!f.isNull())
        ziel.fieldByName(name).setValue(f.value());
}

} // namespace verein_anlegen_schreiben_detail

// Writes the whole period or nothing. It relies on EingabenPruefen having set VorperiodenID: with
// an id the old period row is copied and adapted, with 0 the period is made from the input. On
// failure it returns false and keeps the reason in m_schreibfehler, except for a locked data file
// offline, where the exception goes on to the caller.
bool TFrame_Sys_Verein_anlegen::TabelleSchreiben(bool BoUeberOnline)
{
    namespace d = verein_anlegen_schreiben_detail;
    const Beschaeftigt beschaeftigt;
    // Taken before the try block, because AktVereinsstammID already changes in one of its first
    // steps and the handler needs the old values.
    const d::Periodenstand vorher;
    m_schreibfehler.clear();
    try {
        const std::optional<qint64> nummer = VereinsnummerAusText(EditVereinsnummer->text());
        if (!nummer)
            throw AppError(QStringLiteral("Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren Sie "
                                          "Ihre Eingabe."));
        // One transaction: a failure in any step leaves no part of the new
        // period behind, which the overlap check would otherwise refuse
        // to replace.
        Transaction t(d::db());
        // The number comes first, since the period id is formed from it and the club number.
        NeuePeriodennummer = PeriodennummerErmitteln();
        // From here on AktVereinsstammID names the new period. The steps below read it as their
        // target, while the old period is handed to them as a parameter.
        AktVereinsstammID = Form_DataCon->GetVereinsStammID(*nummer, NeuePeriodennummer);
        // The choice of a carried-over chart counts only while its group is shown; a button left
        // checked in a hidden group has no effect.
        const bool uebernahme = !Rec_ktoPlan->isHidden() && RBKtoGleich->isChecked();
        // In both branches the period row comes first, then VariablenSetzen, then the chart:
        // KontenplanAusVorlageAnlegen reads the chart type from that row and the begin from
        // BeginnWJ.
        if (VorperiodenID != 0) {
            PeriodeAusVorjahrAnlegen(VorperiodenID);
            Form_DataCon->VariablenSetzen(AktVereinsstammID, true);
            SonstigeAngabenAusVorjahrUebernehmen(VorperiodenID, AktVereinsstammID);
            if (uebernahme)
                KontenplanAusVorjahrUebernehmen(VorperiodenID);
            else
                KontenplanAusVorlageAnlegen();
            // The opening balances refer to the accounts of the old chart, so they follow only
            // when that chart was taken over, and after its accounts are there.
            if (uebernahme)
                Frame_Sys_Vereine_Verwalten->EroeffnungFinktoUebernehmen(VorperiodenID);
            // Runs for every period with a previous one; the second argument tells whether the
            // change from SKR49 to SKR42 was chosen.
            Frame_Sys_Vereine_Verwalten->AnlagenAktualisieren(VorperiodenID,
                                                              !Rec_ktoPlan->isHidden() && RBKto49nach42->isChecked());
        } else {
            VereinUndPeriodeAnlegen(BoUeberOnline);
            Form_DataCon->VariablenSetzen(AktVereinsstammID, true);
            KontenplanAusVorlageAnlegen();
        }
        // Needed in both branches. Without a previous period the id passed is 0, and the cost
        // centre 99 is made all the same.
        KostenstellenAnlegenAktualisieren(VorperiodenID);
        // The period's accounts completed from the reference data belong to
        // it: a period without them would be there behind a refusal.
        ReferenzdatenAktualisieren();
        // The new year of an online club is here before the server holds it:
        // the mark that sends it up comes with it, since another program may
        // hold the data file from the next moment on.
        if (BoUeberOnline && !neuerVerein())
            online_daten::periodeNeuHierMerken(AktVereinsstammID);
        // Has to stay the last step. An exception before it destroys t without a commit while the
        // stack unwinds, so the handler below already runs outside the transaction.
        t.commit();
    } catch (const std::exception& e) {
        // An exception may have left these shared datasets open, or Qu_ktoplan in the middle of an
        // appended row. The pending row is dropped first, then the dataset closed, so that the
        // next user finds them unused.
        for (Dataset* q : {&Form_DataCon->Qu_ktoplan, &Form_DataCon->Qu_buchungen, &Form_DataCon->Qu_Help,
                           &Form_DataCon->Qu_Help2}) {
            q->cancel();
            q->close();
        }
        // Stands before the rethrow, so that both ways out of the handler leave the old period
        // current.
        vorher.wiederherstellen();
        // Another program holding the data file refuses the click as a
        // whole: nothing was written, and what was entered stays to try again.
        // Online, the caller must first give the club free on the server and
        // forget the access data, and says itself that nothing was made.
        if (const auto* sql = dynamic_cast<const SqlError*>(&e); !BoUeberOnline && sql && sql->gesperrt())
            throw;
        // Kept for the caller, who gets just false, and also written to the log.
        m_schreibfehler = d::fehlertext(e);
        ProtokollSchreiben(QStringLiteral("Buchungsperiode nicht angelegt: ") + m_schreibfehler);
        return false;
    }
    return true;
}

// Writes the club row if the club has none yet, then the period row from the input. The online
// flag matters for a new club row only. Every refusal is an exception, so that the transaction of
// the caller takes back a club row already inserted.
void TFrame_Sys_Verein_anlegen::VereinUndPeriodeAnlegen(bool online)
{
    namespace d = verein_anlegen_schreiben_detail;
    // Read again from the field; a text that is no club number ends here instead of reaching an
    // insert.
    const std::optional<qint64> zahl = VereinsnummerAusText(EditVereinsnummer->text());
    if (!zahl)
        throw AppError(QStringLiteral("Die eingegebene Vereinsnummer ist nicht korrekt, bitte korrigieren Sie Ihre "
                                      "Eingabe."));
    const qint64 nummer = *zahl;
    // vereine holds one row per club, vereinsstamm one per period. A further period of a known
    // club leaves its row as it is, including the online mark and the key.
    if (!d::db().scalar(QStringLiteral("select vereinsnummer from vereine where vereinsnummer = ?"), {nummer}).isValid()) {
        if (online) {
            // An online club row without its data key could never be opened.
            if (NutzerDatenschluessel.size() != 20)
                throw AppError(QStringLiteral("Der Datenschlüssel des Vereins fehlt. Es wurde nichts gespeichert."));
            // The data key goes into the row in the form GK_DATSCHL_VERSCHL returns, made with the
            // club number. Whoever reads the column needs that same number.
            d::db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, schluessel, "
                                        "version_spender) values (?, 'online', ?, 0)"),
                         {nummer, Form_Verschl_XQ->GK_DATSCHL_VERSCHL(NutzerDatenschluessel, QString::number(nummer))});
        } else {
            d::db().exec(QStringLiteral("insert into vereine (vereinsnummer, offline_online, version_spender) "
                                        "values (?, 'offline', 0)"),
                         {nummer});
        }
    }

    // The chart is found by the text shown in the combo box, so an entry must match
    // vereinsart.bezeichnung exactly.
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsart where bezeichnung = ?"),
                             {ComboBoxKontenplan->currentText()});
    if (q.eof()) {
        // The dataset is shared and is closed before the exception leaves the method.
        q.close();
        throw AppError(QStringLiteral("Der ausgewählte Kontenplan \"%1\" ist im Programm nicht vorhanden. Es wurde "
                                      "nichts gespeichert.")
                           .arg(ComboBoxKontenplan->currentText()));
    }
    // Both values are taken out before the dataset is closed.
    const qint64 art = q.fieldByName(QStringLiteral("id")).toInt64();
    const qint64 bereiche = q.fieldByName(QStringLiteral("anzahl_bereiche")).toInt64();
    q.close();

    // Dates are stored as ISO text, whose alphabetical order is the order in time. A plain year
    // 2024 becomes 2024-01-01 and 2024-12-31.
    QString beginn;
    QString ende;
    if (!Rec_Wirtschaftsjahr->isHidden()) {
        beginn = DateEdit_Wj_Beginn->date().toString(QStringLiteral("yyyy-MM-dd"));
        ende = DateEdit_Wj_Ende->date().toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        beginn = EditJahr->text() + QStringLiteral("-01-01");
        ende = EditJahr->text() + QStringLiteral("-12-31");
    }
    // Fixed start values stand between the placeholders: the first eight bound values fill the
    // columns up to ust_an_aus, the ninth goes to anzahl_ver_bereiche. A new column must be
    // entered at the same place in both lists. ust_an_aus holds 1 for on and 2 for off.
    d::db().exec(QStringLiteral("insert into vereinsstamm (vereinsnummer, periode, id, vereinsart_id, vereinsname, "
                                "begin_wj, ende_wj, ust_an_aus, vorschl_pflicht_i, vorschl_pflicht_v, "
                                "vorschl_pflicht_w, vorschl_pflicht_z, anzahl_ver_bereiche, pauschalierung, "
                                "sort_finkto_dat_bel_eing, ktoplan_alt_o_ausg_klassen, hilfe_an_aus, "
                                "belegnr_auto_manuell) "
                                "values (?, ?, ?, ?, ?, ?, ?, ?, 2, 2, 1, 1, ?, 2, 1, 2, 1, 1)"),
                 {nummer, NeuePeriodennummer, AktVereinsstammID, art, EditVereinsname->text(), beginn, ende,
                  UStAktiv ? 1 : 2, bereiche});
}

// Copies the old row into a temporary table, changes it there and inserts it as the new period.
// Columns not named below, such as the club name, carry over without being listed, also those
// added to the table later.
void TFrame_Sys_Verein_anlegen::PeriodeAusVorjahrAnlegen(qint64 vorperiodeId)
{
    namespace d = verein_anlegen_schreiben_detail;
    Database& db = d::db();
    // Three methods use this table name on the same connection, so a leftover would make the
    // create fail.
    db.exec(QStringLiteral("drop table if exists temp.tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from vereinsstamm where id = ?"), {vorperiodeId});
    QString beginn;
    QString ende;
    if (!Rec_Wirtschaftsjahr->isHidden()) {
        beginn = DateEdit_Wj_Beginn->date().toString(QStringLiteral("yyyy-MM-dd"));
        ende = DateEdit_Wj_Ende->date().toString(QStringLiteral("yyyy-MM-dd"));
    } else {
        beginn = EditJahr->text() + QStringLiteral("-01-01");
        ende = EditJahr->text() + QStringLiteral("-12-31");
    }
    // The id must change before the row goes back, otherwise it would still be that of the old
    // period.
    db.exec(QStringLiteral("update temp.tmp_tabelle set id = ?, periode = ?, begin_wj = ?, ende_wj = ?"),
            {AktVereinsstammID, NeuePeriodennummer, beginn, ende});
    // The VAT setting comes from the current choice, not from the old year.
    db.exec(QStringLiteral("update temp.tmp_tabelle set ust_an_aus = ?"), {UStAktiv ? 1 : 2});
    // The year is still made; the notice waits for its commit.
    if (RBKtoNeu->isChecked())
        showMessageAfterCommit(db, QStringLiteral("Fehler in der Anlage des Jahres. Bitte kontaktieren Sie die "
                                                  "Hotline der KVR Software (Fehlercode 65254)"));
    if (RBKto49nach42->isChecked()) {
        Dataset& q = Form_DataCon->Qu_Help;
        // The row with id 40 supplies the settings of SKR42, which replace those copied from the
        // old chart.
        Form_DataCon->TabOeffnen(q, QStringLiteral("select * from vereinsart where id = 40"));
        if (q.eof()) {
            q.close();
            throw AppError(QStringLiteral("Der Kontenplan SKR42 ist im Programm nicht vorhanden. Es wurde nichts "
                                          "gespeichert."));
        }
        // The order must match the placeholders of the update below, with the id last for
        // vereinsart_id. The values are copied out before the dataset is closed.
        const QVariantList werte = {q.fieldByName(QStringLiteral("anzahl_bereiche")).value(),
                                    q.fieldByName(QStringLiteral("vorschl_pflicht_i")).value(),
                                    q.fieldByName(QStringLiteral("vorschl_pflicht_v")).value(),
                                    q.fieldByName(QStringLiteral("vorschl_pflicht_w")).value(),
                                    q.fieldByName(QStringLiteral("vorschl_pflicht_z")).value(),
                                    q.fieldByName(QStringLiteral("id")).value()};
        q.close();
        db.exec(QStringLiteral("update temp.tmp_tabelle set anzahl_ver_bereiche = ?, vorschl_pflicht_i = ?, "
                               "vorschl_pflicht_v = ?, vorschl_pflicht_w = ?, vorschl_pflicht_z = ?, "
                               "vereinsart_id = ?"),
                werte);
    }
    // Stands after the SKR42 block, which would otherwise bring its own values back in. Without
    // VAT all four columns are 0.
    if (!UStAktiv)
        db.exec(QStringLiteral("update temp.tmp_tabelle set vorschl_pflicht_i = 0, vorschl_pflicht_v = 0, "
                               "vorschl_pflicht_w = 0, vorschl_pflicht_z = 0"));
    // The version count of the new period starts at 1 instead of going on from the copied value.
    db.exec(QStringLiteral("update temp.tmp_tabelle set server_version = 1"));
    // The temporary table was made with select *, so its columns have the order of vereinsstamm
    // and need no list.
    db.exec(QStringLiteral("insert into vereinsstamm select * from temp.tmp_tabelle"));
    db.exec(QStringLiteral("drop table temp.tmp_tabelle"));
}

// Takes the further settings of the old period along by the same way through a temporary table.
// Deleting there keeps the rows of the old period untouched.
void TFrame_Sys_Verein_anlegen::SonstigeAngabenAusVorjahrUebernehmen(qint64 vorperiodeId, qint64 neuePeriodeId)
{
    Database& db = verein_anlegen_schreiben_detail::db();
    db.exec(QStringLiteral("drop table if exists temp.tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from sonstige_angaben where vereinsstamm_id = ?"),
            {vorperiodeId});
    // The copies now belong to the new period; the other columns stay as they were.
    db.exec(QStringLiteral("update temp.tmp_tabelle set vereinsstamm_id = ?"), {neuePeriodeId});
    // Values of one year of the tax returns stay behind.
    for (const char* referenz : {"UST_VZ_Betrag", "EL_EÜR_BETRIEB_VERKAUF", "EL_EÜR_GRINDSTUECK_VERKAUF"})
        db.exec(QStringLiteral("delete from temp.tmp_tabelle where referenz = ?"), {QString::fromUtf8(referenz)});
    // Comes after the deletes, so the values of a single year never reach the new period.
    db.exec(QStringLiteral("insert into sonstige_angaben select * from temp.tmp_tabelle"));
    db.exec(QStringLiteral("drop table temp.tmp_tabelle"));
}

// Copies every account of the old period with a new id, owner and creation mark. AktVereinsstammID
// must already be the new period, since it is both the owner and the first part of the ids.
void TFrame_Sys_Verein_anlegen::KontenplanAusVorjahrUebernehmen(qint64 vorperiodeId)
{
    Database& db = verein_anlegen_schreiben_detail::db();
    // The new ids join the period id and the account number; one that does
    // not fit into 64 bits is refused before anything is copied.
    const QVariant groessteNummer =
        db.scalar(QStringLiteral("select max(ktonummer) from ktoplan where vereinsstamm_id = ?"), {vorperiodeId});
    // max() over no rows still gives one row with a null, hence both tests. The call is made for
    // its refusal and the result is dropped; if the largest number fits, the smaller ones do too.
    if (groessteNummer.isValid() && !groessteNummer.isNull())
        Form_DataCon->GetKtoPlanID(groessteNummer.toLongLong());
    db.exec(QStringLiteral("drop table if exists temp.tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from ktoplan where vereinsstamm_id = ?"),
            {vorperiodeId});
    // The || joins the digits and does not add: period id 777 and account 1200 would give 7771200.
    // Time and user are those of the new period, not of the year the account was first made.
    db.exec(QStringLiteral("update temp.tmp_tabelle set vereinsstamm_id = ?, erstell_zeit = ?, erstell_user = ?, "
                           "id = ? || ktonummer"),
            {AktVereinsstammID, verein_anlegen_schreiben_detail::jetzt(), AktNutzer, AktVereinsstammID});
    db.exec(QStringLiteral("insert into ktoplan select * from temp.tmp_tabelle"));
    db.exec(QStringLiteral("drop table temp.tmp_tabelle"));
}

// Builds the chart from the template rows for the chart type and the begin of the period, one new
// account for each. It needs the period row written and BeginnWJ set.
void TFrame_Sys_Verein_anlegen::KontenplanAusVorlageAnlegen()
{
    namespace d = verein_anlegen_schreiben_detail;
    // Stands before the query on ktoplan_vorlage below, which reads what is there by then.
    KtoplanVorlageLaden();
    // The type is read from the period row just written rather than from the combo box, so it also
    // holds after a change to SKR42, where the row got its type from the vereinsart table.
    const qint64 art =
        d::db().scalar(QStringLiteral("select vereinsart_id from vereinsstamm where id = ?"), {AktVereinsstammID})
            .toLongLong();
    Dataset& ziel = Form_DataCon->Qu_ktoplan;
    // Opened for the columns of ktoplan; the new accounts are appended to it.
    Form_DataCon->TabOeffnen(ziel, QStringLiteral("select * from ktoplan where id = 1"));
    const QString b = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    Dataset& v = Form_DataCon->Qu_Help;
    // The begin is bound twice, so a row counts if it is valid on that day. For 2024-07-01 a row
    // valid until 2024-06-30 is left out, one valid from 2024-07-01 is taken.
    Form_DataCon->TabOeffnen(v,
                             QStringLiteral("select * from ktoplan_vorlage where vereinsart_id = ? and gueltig_ab <= ? "
                                            "and gueltig_bis >= ?"),
                             {art, b, b});
    // Taken once before the loop, so that the accounts of one chart share the same creation time.
    const QString zeit = d::jetzt();
    for (; !v.eof(); v.next()) {
        const qint64 ktonummer = v.fieldByName(QStringLiteral("ktonummer")).toInt64();
        ziel.append();
        ziel.fieldByName(QStringLiteral("id")).setValue(Form_DataCon->GetKtoPlanID(ktonummer));
        ziel.fieldByName(QStringLiteral("vereinsstamm_id")).setValue(AktVereinsstammID);
        ziel.fieldByName(QStringLiteral("erstell_zeit")).setValue(zeit);
        ziel.fieldByName(QStringLiteral("erstell_user")).setValue(AktNutzer);
        ziel.fieldByName(QStringLiteral("ktonummer")).setValue(ktonummer);
        ziel.fieldByName(QStringLiteral("ktobezeichnung")).setValue(v.fieldByName(QStringLiteral("ktobezeichnung")).value());
        ziel.fieldByName(QStringLiteral("eigener_plan")).setValue(2);
        // These three columns are copied as they are, a null included, unlike the group below.
        for (const char* spalte : {"gesperrt", "aenderbar", "manuel_bebuchbar"})
            ziel.fieldByName(QString::fromLatin1(spalte)).setValue(v.fieldByName(QString::fromLatin1(spalte)).value());
        for (const char* spalte : {"prozent_i", "prozent_v", "prozent_w", "prozent_z", "datev_kennz", "meldung",
                                   "afa_aktiv", "sonderfunktion", "ust_mwstschluessel_id", "vst_mwstschluessel_id",
                                   "einn_euerschluessel_id", "ausg_euerschluessel_id"})
            d::wennGesetzt(ziel, v, spalte);
        // Ends the row begun by append(); a failure before this point leaves it pending for the
        // handler in TabelleSchreiben to cancel.
        ziel.post();
    }
    v.close();
    // Called once, after the loop has posted all accounts.
    Form_DataCon->Tabschreiben(ziel, true);
}

// Gives the new period cost centre 99 and those below 99 from the previous one. Numbers the period
// already has are skipped, so a repeated call adds no duplicates.
void TFrame_Sys_Verein_anlegen::KostenstellenAnlegenAktualisieren(qint64 UeberVorperiodeId)
{
    Database& db = verein_anlegen_schreiben_detail::db();
    // Two parallel lists: the name at a position belongs to the number at the same position, so
    // both must grow together.
    QList<qint64> nummern = {99};
    QStringList namen = {QStringLiteral("Abschreibungen und Abgänge")};
    Dataset& q = Form_DataCon->Qu_Help;
    Form_DataCon->TabOeffnen(q, QStringLiteral("select * from kstplan where vereinsstamm_id = ? order by kstnummer"),
                             {UeberVorperiodeId});
    for (; !q.eof(); q.next()) {
        const qint64 nummer = q.fieldByName(QStringLiteral("kstnummer")).toInt64();
        // 99 is already in the list with its fixed name, and higher numbers stay behind. A
        // previous period with 1, 5, 99 and 120 leads to 99, 1 and 5.
        if (nummer < 99) {
            nummern << nummer;
            namen << q.fieldByName(QStringLiteral("kstbezeichnung")).toString();
        }
    }
    q.close();
    for (int i = 0; i < nummern.size(); ++i) {
        // Looks the number up in the new period, not the old one. An existing cost centre keeps
        // its name.
        const QVariant vorhanden =
            db.scalar(QStringLiteral("select id from kstplan where vereinsstamm_id = ? and kstnummer = ?"),
                      {AktVereinsstammID, nummern[i]});
        if (vorhanden.isValid())
            continue;
        db.exec(QStringLiteral("insert into kstplan (id, vereinsstamm_id, kstnummer, kstbezeichnung) "
                               "values (?, ?, ?, ?)"),
                {Form_DataCon->GetKstID(nummern[i]), AktVereinsstammID, nummern[i], namen[i]});
    }
}
