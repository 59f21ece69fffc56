// Carrying the chart of accounts, the closing balances of the financial
// accounts and the assets of a previous period over into the current one.

#include "shell/Unit_Sys_Vereine_Verwalten.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Berechnung.h"
#include "assets/Unit_Anlage_Uebertrag.h"
#include "bookkeeping/DocumentNumbers.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "data/Eroeffnungsabgleich.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <QList>
#include <utility>

namespace vereine_uebertrag_detail {

// Gives the time as text for the columns erstell_zeit and loesch_zeit. With year first and fixed
// widths, such texts sort in order of time.
QString jetzt()
{
    return currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace vereine_uebertrag_detail

// Adds accounts and changes none: an account counts as present when its new id already exists, so
// one edited in the current period keeps its values, and a second run adds nothing.
void TFrame_Sys_Vereine_Verwalten::KontenplanAktualisieren(qint64 ueberInt64Vorperiode)
{
    Database& db = Form_DataCon->FDConnection;
    // The new ids join the period id and the account number; one that does
    // not fit into 64 bits is refused before anything is copied.
    const QVariant groessteNummer = db.scalar(
        QStringLiteral("select max(ktonummer) from ktoplan where vereinsstamm_id = ?"), {ueberInt64Vorperiode});
    // The largest number gives the longest id, so if it fits, the smaller ones do too. The call is
    // made for its refusal; the result is not used. For a period without accounts max() yields
    // null and there is nothing to test.
    if (groessteNummer.isValid() && !groessteNummer.isNull())
        Form_DataCon->GetKtoPlanID(groessteNummer.toLongLong());
    Transaction t(db);
    // Temporary tables last as long as the connection, and one left over would make the create
    // fail.
    db.exec(QStringLiteral("drop table if exists temp.tmp_tabelle"));
    db.exec(QStringLiteral("create temp table tmp_tabelle as select * from ktoplan where vereinsstamm_id = ?"),
            {ueberInt64Vorperiode});
    // The || joins texts and does not add: period 12 and account 1200 give 121200. The period id
    // is therefore bound twice, once for the column and once as the front part of the id. All
    // columns not named here keep the previous period's values.
    db.exec(QStringLiteral("update temp.tmp_tabelle set vereinsstamm_id = ?, erstell_zeit = ?, erstell_user = ?, "
                           "id = ? || ktonummer"),
            {AktVereinsstammID, vereine_uebertrag_detail::jetzt(), AktNutzer, AktVereinsstammID});
    db.exec(QStringLiteral("drop table if exists temp.tmp_tabelle_2"));
    db.exec(QStringLiteral("create temp table tmp_tabelle_2 as select * from temp.tmp_tabelle where (not exists "
                           "(select id from ktoplan where ktoplan.id = tmp_tabelle.id))"));
    // Works without a column list because both temporary tables were made with select * and so
    // have the columns of ktoplan in the same order. Keep that in mind when changing either
    // select.
    db.exec(QStringLiteral("insert into ktoplan select * from temp.tmp_tabelle_2"));
    db.exec(QStringLiteral("drop table temp.tmp_tabelle"));
    db.exec(QStringLiteral("drop table temp.tmp_tabelle_2"));
    t.commit();
}

// Collects the target balance per account first and then replaces the openings one by one. The new
// openings refer to accounts of the current period, so KontenplanAktualisieren has to run before
// it.
void TFrame_Sys_Vereine_Verwalten::EroeffnungFinktoUebernehmen(qint64 ueberInt64Vorperiode)
{
    Database& db = Form_DataCon->FDConnection;
    Dataset& q = Form_DataCon->Qu_Help;
    QList<std::pair<qint64, Money>> konten;
    // The sum includes the previous period's own opening, which makes it the closing balance:
    // opening 100.00, then +50.00 and -30.00, gives 120.00. Rows with geloescht = 2 are the valid
    // ones; deleting sets 1. Accounts with a sonderfunktion are left out.
    Form_DataCon->TabOeffnen(
        q,
        QStringLiteral("select ktoplan.ktonummer as ktonummer, round(sum(buchungen.betrag_eingabe),2) as "
                       "betrag_eingabe from buchungen inner join ktoplan on buchungen.finkto_ktoplan_id = ktoplan.id "
                       "where buchungen.vereinsstamm_id = ? and (ktoplan.sonderfunktion = '' or "
                       "ktoplan.sonderfunktion is null) and buchungen.geloescht = 2 group by ktoplan.ktonummer"),
        {ueberInt64Vorperiode});
    for (; !q.eof(); q.next()) {
        const Money saldo = q.fieldByName(QStringLiteral("betrag_eingabe")).toMoney();
        if (!saldo.isZero())
            konten.append({q.fieldByName(QStringLiteral("ktonummer")).toInt64(), saldo});
    }
    // Keeps one entry per account. It looks at the list as it stands, so an account appended in
    // the loop below is also found if the query returns it twice.
    const auto enthalten = [&konten](qint64 nummer) {
        for (const auto& k : konten)
            if (k.first == nummer)
                return true;
        return false;
    };
    // Finds accounts that already have an opening here but no balance to carry over any more.
    // Without them an outdated opening would stay: if 500.00 was taken over earlier and the
    // previous period now ends at 0.00, the account is added with zero and its old opening is
    // replaced.
    Form_DataCon->TabOeffnen(
        q,
        QStringLiteral("select ktoplan.ktonummer as ktonummer from buchungen inner join ktoplan on "
                       "buchungen.finkto_ktoplan_id = ktoplan.id where buchungen.datum = ? and "
                       "buchungen.art = 'Finanzkonteneröffnung' and buchungen.geloescht = 2 and "
                       "buchungen.vereinsstamm_id = ?"),
        {BeginnWJ.toString(QStringLiteral("yyyy-MM-dd")), AktVereinsstammID});
    for (; !q.eof(); q.next()) {
        const qint64 nummer = q.fieldByName(QStringLiteral("ktonummer")).toInt64();
        if (!enthalten(nummer))
            konten.append({nummer, Money()});
    }
    q.close();

    for (const auto& [nummer, saldo] : konten) {
        // The old opening is replaced only together with the new one.
        Transaction t(db);
        // Sorted by id downwards, so the value is the newest valid opening; it is invalid when the
        // account has none yet. The row is marked as deleted with time and user and stays in the
        // table.
        const QVariant alt = db.scalar(
            QStringLiteral("select buchungen.id from buchungen inner join ktoplan on buchungen.finkto_ktoplan_id = "
                           "ktoplan.id where buchungen.art = 'Finanzkonteneröffnung' and buchungen.geloescht = 2 and "
                           "buchungen.vereinsstamm_id = ? and ktoplan.ktonummer = ? order by buchungen.id desc"),
            {AktVereinsstammID, nummer});
        if (alt.isValid())
            db.exec(QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? where id = ?"),
                    {vereine_uebertrag_detail::jetzt(), AktNutzer, alt});
        // Asked after the old opening is gone, whose number is free again.
        const qint64 belegnummer = eroeffnungsBelegnummer(db, AktVereinsstammID, nummer);
        Frame_Buch_Ktoplan->EroeffnungsbuchungErstellen(Form_DataCon->GetKtoPlanID(nummer), saldo, belegnummer,
                                                        BeginnWJ);
        t.commit();
    }
}

// Compares the two periods by anlagennummer, since the ids differ from period to period. Assets
// already present are not touched, even if their values deviate.
void TFrame_Sys_Vereine_Verwalten::AnlagenAktualisieren(qint64 UebervereinsstammVorPeriodenID,
                                                        bool Bo_Umstellung_SKR49_auf_SKR42_1)
{
    AnlagenbuchungenVerwerfen();
    Database& db = Form_DataCon->FDConnection;
    Dataset& q = Form_DataCon->Qu_Help;
    QList<qint64> fehlend;
    Form_DataCon->TabOeffnen(q,
                             QStringLiteral("select * from anlagenstammsatz where vereinsstamm_id = ? and "
                                            "abgang_ja_nein = 2 and geloescht_satz = 2"),
                             {UebervereinsstammVorPeriodenID});
    for (; !q.eof(); q.next()) {
        // Only a record that is not deleted counts as present, so an asset deleted in the current
        // period is carried over again on the next run.
        const QVariant vorhanden =
            db.scalar(QStringLiteral("select id from anlagenstammsatz where vereinsstamm_id = ? and anlagennummer = ? "
                                     "and geloescht_satz = 2"),
                      {AktVereinsstammID, q.fieldByName(QStringLiteral("anlagennummer")).value()});
        // These are ids of the previous period's records. They are gathered first so that the
        // query on anlagenstammsatz is closed before new records are written to the same table.
        if (!vorhanden.isValid())
            fehlend << q.fieldByName(QStringLiteral("id")).toInt64();
    }
    q.close();
    // All master records first, then each asset's rows in a savepoint of
    // its own (inside the caller's transaction).
    for (const qint64 id : fehlend)
        AnlagenstammsatzInNachperiodeSchreiben(id, UebervereinsstammVorPeriodenID, Bo_Umstellung_SKR49_auf_SKR42_1);
    for (const qint64 id : fehlend)
        AnlageInNachperiodeUebertragen(id);
}

void TFrame_Sys_Vereine_Verwalten::CB_aktualisierenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    // The result -1 stands for "no previous period" and has to be caught before it is used as an
    // id below.
    const qint64 vorperiode = Form_DataCon->GetVorperioden_ID_Vereinstamm(AktVereinsstammID);
    if (vorperiode == -1) {
        showMessage(QStringLiteral("Für die ausgewählte Buchungsperiode existiert keine Vorperiode."));
        return;
    }
    Database& db = Form_DataCon->FDConnection;
    const QVariant artAktuell =
        db.scalar(QStringLiteral("select vereinsart_id from vereinsstamm where id = ?"), {AktVereinsstammID});
    const QVariant artVorperiode = db.scalar(QStringLiteral("select vereinsart_id from vereinsstamm where id = ?"),
                                             {vorperiode});
    // Accounts are matched by number alone, which means the same thing in both periods only under
    // the same kind of chart. The check comes before the question, so nothing has been written
    // when it stops.
    if (artAktuell.toLongLong() != artVorperiode.toLongLong()) {
        showMessage(QStringLiteral("Die Vorperiode hat eine andere Kontenplanart. Die Daten können daher nicht "
                                   "automatisch übernommen werden."));
        return;
    }
    const auto antwort = messages().ask(
        QStringLiteral("Achtung: Durch diese Funktion werden die Schlussbestände der Finanzkonten und neue Anlagegüter "
                       "aus dem Vorjahr in das aktuelle Jahr übertragen.\r\rMöchten Sie die Aktualisierung "
                       "durchführen?"),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (antwort != QMessageBox::Yes)
        return;
    bool differenzen = false;
    QString hinweis;
    {
        // All or nothing: a failure leaves chart, openings and assets as
        // they were, and the error reaches the user. What the messages
        // below read counts with it: a refusal after the commit would say
        // nothing was carried over.
        Transaction t(db);
        // The order is fixed: the openings need the accounts added by the first call, and the
        // check of the assets has to see those just carried over. The transactions inside the
        // called methods lie within this one, so their commits are not final until the commit
        // below.
        KontenplanAktualisieren(vorperiode);
        EroeffnungFinktoUebernehmen(vorperiode);
        AnlagenAktualisieren(vorperiode, false);
        differenzen = AnlagenPeriodenCheck();
        // New openings here are new closing balances for the year after.
        hinweis = UebernommeneEroeffnungenHinweis(AktVereinsstammID);
        t.commit();
    }
    // The result was determined before the commit, but the messages wait until the data is stored
    // and the transaction has ended. Differences do not stop the update; they are just reported.
    if (differenzen)
        showMessage(QStringLiteral(
            "Achtung: In Ihrem Anlagevermögen befinden sich Anlagen, bei denen der Schlussbestand aus dem Vorjahr "
            "nicht mit dem Eröffnungsbestand des aktuellen Jahres übereinstimmt.\r\rDiese Differenzen werden nicht "
            "automatisch ausgeglichen, da bei einer Anpassung des Jahresanfangsbestandes eventuelle manuelle "
            "Anlagebuchungen (Umbuchungen, Sonderabschreibungen oder manuelle Abschreibungen) individuell angepasst "
            "werden müssen.\r\rBitte rufen Sie das Modul Anlagenverwaltung auf und klicken Sie auf den Punkt "
            "\"Anlagespiegel und Auswertungen\". Dort erhalten Sie einen Report, der Ihnen die entsprechenden "
            "Differenzen ausweist."));
    showMessage(QStringLiteral("Daten wurden auf Basis des Vorjahres aktualisiert."));
    UebernommeneEroeffnungenMelden(hinweis);
}
