/*
 * Checks the numbers a user types against the reference tables and turns ids back into numbers and
 * names. Checks built on letzteId answer with an id, or with -1 once the message is dealt with;
 * lookups built on ersterWert raise an AppError instead. Many queries are narrowed by
 * AktVereinsstammID, Vereinsart or the period's first day, so a period must have been set before.
 * The methods share the query Qu_Help_kurzoeffnen: values have to be taken out and the query
 * closed before another method opens it again.
 */
#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

namespace datacon_pruefungen_detail {

// Shared by CheckKtoExistiertundEroeffnet and CheckKontonummer, which look for the account under
// nearly the same conditions.
const QString kKontoFehlt =
    QStringLiteral("Diese Kontonummer existiert nicht oder kann nicht manuell bebucht werden.");

// Reference rows count as valid on the period's first day; the bounds are
// text "yyyy-mm-dd" and compare as text.
QString periodenTag()
{
    // The year-month-day order with leading zeros is what makes the text comparison in the queries
    // agree with the order of the dates.
    return BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
}

// For checks where a date given by the caller decides, not the first day of the period.
QString isoTag(const QDate& tag)
{
    return tag.toString(QStringLiteral("yyyy-MM-dd"));
}

// The named column of the first row; a missing row or a null value raises
// the lookup's text.
Field ersterWert(TForm_DataCon& dc, const QString& sql, const QVariantList& params, const QString& spalte,
                 const QString& fehler)
{
    // This is the query the callers close later; opening it discards whatever rows it held before.
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q, sql, params);
    const Field f = q.fieldByName(spalte);
    // Null is treated like a missing row, so a caller never mistakes an unset column for 0 or an
    // empty text.
    if (q.eof() || f.isNull())
        throw AppError(fehler);
    // The query stays open on success, because some callers read a second column from the same
    // row. Closing it is up to the caller.
    return f;
}

qint64 ersteZahl(TForm_DataCon& dc, const QString& sql, const QVariantList& params, const QString& spalte,
                 const QString& fehler)
{
    // The number is taken out while the row is still open; only then may the query be closed.
    const qint64 wert = ersterWert(dc, sql, params, spalte, fehler).toInt64();
    dc.Qu_Help_kurzoeffnen.close();
    return wert;
}

// Text counterpart of ersteZahl, with the same order: read the value, close the query, return the
// copy.
QString ersterText(TForm_DataCon& dc, const QString& sql, const QVariantList& params, const QString& spalte,
                   const QString& fehler)
{
    const QString wert = ersterWert(dc, sql, params, spalte, fehler).toString();
    dc.Qu_Help_kurzoeffnen.close();
    return wert;
}

// The id of the last row found, or -1 after the message (none when empty).
qint64 letzteId(TForm_DataCon& dc, const QString& sql, const QVariantList& params, const QString& meldung,
                LookupMessage wann = LookupMessage::Now)
{
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q, sql, params);
    q.last();
    if (q.eof()) {
        // Closed ahead of the three ways out below, so neither the exception nor a message leaves
        // the query open.
        q.close();
        // An empty text is the caller's way to ask silently; it takes precedence over wann, so not
        // even AsError raises then.
        if (meldung.isEmpty())
            return -1;
        // With AsError the caller never sees -1: the exception ends its work, which suits a write
        // that must not go on with an invalid number.
        if (wann == LookupMessage::AsError)
            throw AppError(meldung);
        // Inside a write the message waits for the commit instead of holding the transaction open
        // while the user reads it.
        if (wann == LookupMessage::AfterCommit)
            showMessageAfterCommit(dc.FDConnection, meldung);
        else
            showMessage(meldung);
        return -1;
    }
    const qint64 id = q.fieldByName(QStringLiteral("id")).toInt64();
    q.close();
    return id;
}

// Whether the asset-schedule line of the class has the form field (1 or
// more); a class without line has none.
bool klassenFeldGesetzt(TForm_DataCon& dc, qint64 klasse, const QString& spalte)
{
    // The column name is put into the statement as text, since SQL cannot bind names. It must
    // therefore be a constant of the program, as it is in the three callers.
    Dataset& q = dc.Qu_Help_kurzoeffnen;
    dc.TabOeffnen(q,
                  QStringLiteral("select anlagenklassen.euerschlussel_av_id, euerschluessel_av.%1 from anlagenklassen "
                                 "inner join euerschluessel_av on anlagenklassen.euerschlussel_av_id = "
                                 "euerschluessel_av.id where anlagenklassen.id = ?")
                      .arg(spalte),
                  {klasse});
    const Field f = q.fieldByName(spalte);
    // A class without a line drops out through the inner join and gives eof. Null and 0 mean no
    // field, while 1 or 12 mean there is one.
    const bool gesetzt = !q.eof() && !f.isNull() && f.toInt64() >= 1;
    q.close();
    return gesetzt;
}

} // namespace datacon_pruefungen_detail

// ---------------------------------------------------------------- entry checks

bool TForm_DataCon::CheckKtoExistiertundEroeffnet(qint64 ueberIntKtonummer)
{
    namespace d = datacon_pruefungen_detail;
    // The tests run from cheap to specific and stop at the first failure, each with its own
    // message: the account exists and may be booked, it is not the current financial account, and,
    // if it is a financial account itself, it has been opened.
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select id from ktoplan where ktonummer = ? and vereinsstamm_id = ? and gesperrt = 2 "
                              "and manuel_bebuchbar = 1"),
               {ueberIntKtonummer, AktVereinsstammID});
    const bool gefunden = !q.eof();
    // The result is kept in a variable and the query closed, because GetKtoNummer below opens the
    // same query again.
    q.close();
    if (!gefunden) {
        showMessage(d::kKontoFehlt);
        return false;
    }

    // Compared by number, as the caller has no id. GetKtoNummer raises an AppError when
    // AktFinanzkontoID names no account, so one has to be chosen before this check runs.
    if (ueberIntKtonummer == GetKtoNummer(AktFinanzkontoID)) {
        showMessage(QStringLiteral("Das ausgewählte Gegenkonto ist das selbe wie das Finanzkonto auf dem Sie eben "
                                   "buchen. Bitte wählen Sie ein anderes Gegenkonto aus."));
        return false;
    }

    // The class is found by its number range, with both ends included: a class from 1000 to 1099
    // covers account 1099 but not 1100.
    TabOeffnen(q,
               QStringLiteral("select finanzkto from kontenklassen where vereinsart_id = ? and gueltig_ab <= ? and "
                              "gueltig_bis >= ? and von_kto <= ? and bis_kto >= ?"),
               {Vereinsart, d::periodenTag(), d::periodenTag(), ueberIntKtonummer, ueberIntKtonummer});
    // An account number outside every class range counts as not financial here and passes without
    // a message, unlike in CheckObFinanzkonto.
    const bool finanzkonto = !q.eof() && q.fieldByName(QStringLiteral("finanzkto")).toInt64() == 1;
    q.close();
    if (finanzkonto) {
        // A financial account is opened by its first booking; deleted ones count.
        TabOeffnen(q, QStringLiteral("select id from buchungen where finkto_ktoplan_id = ? limit 1"),
                   {GetKtoPlanID(ueberIntKtonummer)});
        // One booking of any kind is enough, hence the limit of 1 in the query.
        const bool eroeffnet = !q.eof();
        q.close();
        if (!eroeffnet) {
            showMessage(QStringLiteral(
                "Das ausgewählte Finanzkonto ist nicht eröffnet und kann daher nicht bebucht werden."));
            return false;
        }
    }

    // Only a hint: a sales account is still accepted and the method returns true after the
    // message.
    if (GetKtoPlanSonderfunktion(GetKtoPlanID(ueberIntKtonummer)) == QLatin1String("ANL_VERKAUF"))
        showMessage(QStringLiteral(
            "Sie haben ein Anlagenverkaufskonto ausgewählt.\r\r\rBitte beachten Sie beim Anlageverkauf folgendes:"
            "\r\r1. Sofern der Erlös mehrere Vereinsbereiche betrifft, sollten Sie die Verteilung über "
            "Splittbuchungen vornehmen.\r\r2. Nachdem Sie die Erlösbuchung erfasst haben, sollten Sie in das "
            "Anlagemodul wechseln, um dort den Abgang bei der betroffenen Anlage zu hinterlegen."));
    return true;
}

// Returns the id of the key valid on UeberDat for the current Vereinsart, or -1. With BoMeldung
// false the text passed on is empty, so the check stays silent and wann has no effect.
qint64 TForm_DataCon::CheckUstSchluessel(qint64 ueberIUntSchluessel, const QDate& UeberDat, bool BoMeldung,
                                         LookupMessage wann)
{
    namespace d = datacon_pruefungen_detail;
    // The date passed in decides, not the first day of the period, so a key that starts or ends
    // during the year is judged by that date.
    const QString tag = d::isoTag(UeberDat);
    return d::letzteId(
        *this,
        QStringLiteral("select id from mwstschluessel where vereinsart_id = ? and gueltig_ab <= ? and "
                       "gueltig_bis >= ? and schluessel = ?"),
        {Vereinsart, tag, tag, ueberIUntSchluessel},
        BoMeldung ? QStringLiteral("Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen Sie Ihre "
                                   "Eingabe oder wählen Sie einen Umsatzsteuerschlüssel über die Lupe hinter dem "
                                   "Eingabefeld aus.")
                  : QString(),
        wann);
}

// Finds the id for a typed langnr among the rows valid on the period's first day;
// GetEUEReuer_num_lang goes the opposite way.
qint64 TForm_DataCon::CheckEURSchluessel(qint64 ueberIntEUERSchluessel, bool BoSKR04NichtSteuerBeruecksichtigt)
{
    namespace d = datacon_pruefungen_detail;
    // Income-statement charts book non-deductible expenses and withdrawals
    // on keys of their own.
    const bool nichtAbzugsfaehig = Vereinsart >= 50 && BoSKR04NichtSteuerBeruecksichtigt;
    // Both conditions must hold for the second pair: Vereinsart 50 with the flag set searches
    // kinds 2 and 4, while 49 with the flag, or 50 without it, searches 1 and 3.
    const qint64 art1 = nichtAbzugsfaehig ? 2 : 1;
    const qint64 art2 = nichtAbzugsfaehig ? 4 : 3;
    return d::letzteId(
        *this,
        QStringLiteral("select id from euerschluessel where gueltig_ab <= ? and gueltig_bis >= ? and "
                       "auswbar_nichtauswbar_uebertrag_summe_detail = 1 and art = 'ER' and "
                       "(steuabz_steunabz_sonderb_entneinl = ? or steuabz_steunabz_sonderb_entneinl = ?) and "
                       "langnr = ?"),
        {d::periodenTag(), d::periodenTag(), art1, art2, ueberIntEUERSchluessel},
        QStringLiteral("Der eingegebene EÜR Schlüssel ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen "
                       "Sie einen EÜR Schlüssel über die Lupe hinter dem Eingabefeld aus."));
}

// Unlike CheckUstSchluessel this does not filter by Vereinsart; the number and the date alone
// decide.
qint64 TForm_DataCon::CheckMWSTKZ(qint64 ueberIntkennzahl, const QDate& DatUeberDatum, LookupMessage wann)
{
    namespace d = datacon_pruefungen_detail;
    // Bound twice, before and after the number, because the placeholders are filled by position
    // and the statement tests the number between the two bounds.
    const QString tag = d::isoTag(DatUeberDatum);
    return d::letzteId(
        *this,
        QStringLiteral("select id from mwstkennzahlen where gueltig_ab <= ? and kennzahl = ? and gueltig_bis >= ?"),
        {tag, ueberIntkennzahl, tag},
        QStringLiteral("Die eingegebene Kennzahl ist ungültig. Bitte wiederholen Sie Ihre Eingabe oder wählen Sie "
                       "eine andere Umsatzsteuerkennzahl über die Lupe hinter dem Eingabefeld aus."),
        wann);
}

// Gives the account's id within the current period, or -1 after the message. It does not test
// whether a financial account was opened; CheckKtoExistiertundEroeffnet does that.
qint64 TForm_DataCon::CheckKontonummer(qint64 ueberIntKtonummer, bool BoManuellNichtBebuchbarAusschliessen)
{
    namespace d = datacon_pruefungen_detail;
    QString sql = QStringLiteral("select id from ktoplan where ktonummer = ? and vereinsstamm_id = ? and gesperrt = 2");
    // Without the flag, accounts closed to manual booking are found too. The added condition has
    // no placeholder, so the same parameter list fits both statements.
    if (BoManuellNichtBebuchbarAusschliessen)
        sql += QStringLiteral(" and manuel_bebuchbar = 1");
    return d::letzteId(*this, sql, {ueberIntKtonummer, AktVereinsstammID}, d::kKontoFehlt);
}

// Accepts only accounts whose class has finanzkto = 2. The class comes from the account's own
// kontenklassen_id, not from the number range, so an account without a class drops out through the
// inner join and is reported as missing.
bool TForm_DataCon::CheckSachKtoExistiert(qint64 ueberIntKtonummer)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select ktoplan.id from ktoplan inner join kontenklassen on ktoplan.kontenklassen_id = "
                              "kontenklassen.id where ktoplan.vereinsstamm_id = ? and ktoplan.manuel_bebuchbar = 1 "
                              "and ktoplan.gesperrt = 2 and kontenklassen.finanzkto = 2 and ktoplan.ktonummer = ?"),
               {AktVereinsstammID, ueberIntKtonummer});
    const bool gefunden = !q.eof();
    q.close();
    if (!gefunden)
        showMessage(QStringLiteral("Diese Sachkontonummer existiert nicht oder kann nicht manuell bebucht werden."));
    return gefunden;
}

// False has two meanings: the class is not a financial one, or no class covers the number. Only
// the second case shows a message.
bool TForm_DataCon::CheckObFinanzkonto(qint64 UeberKontoNumer)
{
    namespace d = datacon_pruefungen_detail;
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select finanzkto from kontenklassen where vereinsart_id = ? and gueltig_ab <= ? and "
                              "gueltig_bis >= ? and von_kto <= ? and bis_kto >= ?"),
               {Vereinsart, d::periodenTag(), d::periodenTag(), UeberKontoNumer, UeberKontoNumer});
    if (q.eof()) {
        q.close();
        showMessage(QStringLiteral("Prüfung ob Finanzkonto bei Konto fehlgeschlagen"));
        return false;
    }
    const bool finanzkonto = q.fieldByName(QStringLiteral("finanzkto")).toInt64() == 1;
    q.close();
    return finanzkonto;
}

// The number is looked up within the current period only, so the id returned belongs to that
// period's kstplan rows.
qint64 TForm_DataCon::CheckKst(qint64 ueberIntKstnummer, LookupMessage wann)
{
    return datacon_pruefungen_detail::letzteId(
        *this, QStringLiteral("select id from kstplan where kstnummer = ? and vereinsstamm_id = ?"),
        {ueberIntKstnummer, AktVereinsstammID},
        QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die Kostenstelle auch über die "
                       "Lupe im Feld Kostenstelle auswählen."),
        wann);
}

// A class with anzeigen_ja_nein other than 1 gets the same answer as an unknown number, as does
// one not valid on the period's first day.
qint64 TForm_DataCon::CheckAnlageKlasse(qint64 ueberIntKlassenNummer, LookupMessage wann)
{
    namespace d = datacon_pruefungen_detail;
    return d::letzteId(
        *this,
        QStringLiteral("select id from anlagenklassen where klassennummer = ? and gueltig_ab <= ? and "
                       "gueltig_bis >= ? and anzeigen_ja_nein = 1"),
        {ueberIntKlassenNummer, d::periodenTag(), d::periodenTag()},
        QStringLiteral("Die eingegebene Anlagenklasse existiert nicht. Sie können die Anlagenklasse auch über die "
                       "Lupe im Feld Anlagenklasse auswählen."),
        wann);
}

// Does its own query instead of using letzteId, because it has to tell an unknown asset from one
// already disposed of. Both return -1, each with its own message.
qint64 TForm_DataCon::CheckAnlage(qint64 ueberIntAnlagenummer)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select id, abgang_ja_nein from anlagenstammsatz where vereinsstamm_id = ? and "
                              "anlagennummer = ?"),
               {AktVereinsstammID, ueberIntAnlagenummer});
    q.last();
    if (q.eof()) {
        q.close();
        showMessage(QStringLiteral("Die eingegebene Anlage existiert in der aktuellen Buchungsperiode nicht. Sie "
                                   "können die Anlage auch über die Lupe im Eingabefeld auswählen."));
        return -1;
    }
    // Both columns are read before the query is closed, since the decision and the return value
    // come after it.
    const bool abgegangen = q.fieldByName(QStringLiteral("abgang_ja_nein")).toInt64() == 1;
    const qint64 id = q.fieldByName(QStringLiteral("id")).toInt64();
    q.close();
    if (abgegangen) {
        showMessage(QStringLiteral("Die eingegebene Anlage ist bereits abgegangen. Sie können die Anlage auch über "
                                   "die Lupe im Eingabefeld auswählen."));
        return -1;
    }
    return id;
}

// Asks silently: the caller gets false both for a field that is not set and for a class without a
// line, and has to inform the user itself.
bool TForm_DataCon::CheckAfaAufAnlageklasseZulaessig(qint64 ueberint64Anlageklasse)
{
    return datacon_pruefungen_detail::klassenFeldGesetzt(*this, ueberint64Anlageklasse,
                                                          QStringLiteral("kf_s_normalafa"));
}

// Same test as for normal depreciation, on the column kf_s_sonderafa.
bool TForm_DataCon::CheckSonderAfaAufAnlageklasseZulaessig(qint64 ueberint64Anlageklasse)
{
    return datacon_pruefungen_detail::klassenFeldGesetzt(*this, ueberint64Anlageklasse,
                                                          QStringLiteral("kf_s_sonderafa"));
}

// Decides in two stages: a class with a disposal field allows it at once; otherwise the asset's
// own bookings decide. An asset without bookings may go.
bool TForm_DataCon::CheckAbgangZulaessig(qint64 ueberint64Anlageklasse, qint64 ueberin64AnlagenID)
{
    if (datacon_pruefungen_detail::klassenFeldGesetzt(*this, ueberint64Anlageklasse, QStringLiteral("kf_s_abgang")))
        return true;
    // Without a disposal line on the form an asset may only go while it
    // carries no values.
    bool zulaessig = true;
    // The helper above has closed this query by now, so it is free for the bookings.
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select buchungsart, wert_wj_begin from anlagenbuchungen where anlagenstammsatz_id = ? "
                              "and geloescht = 2"),
               {ueberin64AnlagenID});
    // One disqualifying row is enough, and no later row can set zulaessig back to true.
    for (; !q.eof(); q.next()) {
        const QString art = q.fieldByName(QStringLiteral("buchungsart")).toString();
        // Compared through QStringLiteral because of the umlaut: a QLatin1String would take each
        // byte of the UTF-8 source text for a character and not match.
        if (art == QStringLiteral("Periodeneröffnung")) {
            // An opening is harmless only at zero: 0.00 keeps the disposal allowed, 500.00 forbids
            // it.
            if (!q.fieldByName(QStringLiteral("wert_wj_begin")).toMoney().isZero())
                zulaessig = false;
        } else if (art != QLatin1String("Periodenabschluss")) {
            // Any kind other than opening and closing forbids the disposal, whatever its amount;
            // closings are passed over.
            zulaessig = false;
        }
    }
    q.close();
    return zulaessig;
}

// ---------------------------------------------------------------- lookups

qint64 TForm_DataCon::GetMWSTSchluessel(qint64 uebergID)
{
    namespace d = datacon_pruefungen_detail;
    // The reverse of CheckUstSchluessel, from id to key number. Validity is tested on the period's
    // first day, so an id whose range does not include that day raises an AppError.
    return d::ersteZahl(*this,
                        QStringLiteral("select schluessel, id from mwstschluessel where id = ? and gueltig_ab <= ? and "
                                       "gueltig_bis >= ?"),
                        {uebergID, d::periodenTag(), d::periodenTag()}, QStringLiteral("schluessel"),
                        QStringLiteral("Mehrwertschlüssel ID ist ungültig"));
}

qint64 TForm_DataCon::GetEUEReuer_num_lang(qint64 uebergID)
{
    namespace d = datacon_pruefungen_detail;
    // The period's first day is tested here as well, so an id that exists but is not valid then
    // raises the same error as an unknown one.
    return d::ersteZahl(*this,
                        QStringLiteral("select langnr, id from euerschluessel where id = ? and gueltig_ab <= ? and "
                                       "gueltig_bis >= ?"),
                        {uebergID, d::periodenTag(), d::periodenTag()}, QStringLiteral("langnr"),
                        QStringLiteral("EÜR ID ist ungültig"));
}

// The date arrives as text and is compared as text, so it has to be in the form "yyyy-mm-dd", for
// example "2024-03-31".
qint64 TForm_DataCon::GetMWSTKennz(qint64 uebergID, const QString& Ueber_Date_DBFormat)
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select kennzahl from mwstkennzahlen where id = ? and gueltig_ab <= ? and gueltig_bis >= ?"),
        {uebergID, Ueber_Date_DBFormat, Ueber_Date_DBFormat}, QStringLiteral("kennzahl"),
        QStringLiteral("Mehrwertkennzahl ID ist ungültig"));
}

// No validity test, so the name of an expired key can still be shown for older bookings.
QString TForm_DataCon::GetMWSTBezeichnung(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersterText(
        *this, QStringLiteral("select bezeichnung, id from mwstschluessel where id = ?"), {uebergID},
        QStringLiteral("bezeichnung"), QStringLiteral("USt ID nicht gültig"));
}

// Like GetMWSTBezeichnung it ignores the validity range; only an unknown id or a null name raises.
QString TForm_DataCon::GetEUERbezeichnung(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersterText(
        *this, QStringLiteral("select bezeichnung, id from euerschluessel where id = ?"), {uebergID},
        QStringLiteral("bezeichnung"), QStringLiteral("EÜR ID nicht gültig"));
}

QString TForm_DataCon::GetMWSTKennzahlBezeichnung(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersterText(
        *this, QStringLiteral("select bezeichnung from mwstkennzahlen where id = ?"), {uebergID},
        QStringLiteral("bezeichnung"), QStringLiteral("USt Kennzahl ist nicht gültig"));
}

QString TForm_DataCon::GetKtoBezeichnung(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersterText(
        *this, QStringLiteral("select ktobezeichnung, id from ktoplan where id = ?"), {uebergID},
        QStringLiteral("ktobezeichnung"), QStringLiteral("Konten ID nicht gültig"));
}

// The id alone identifies the account, so this also works for accounts of a period other than the
// current one.
qint64 TForm_DataCon::GetKtoNummer(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersteZahl(*this, QStringLiteral("select ktonummer from ktoplan where id = ?"),
                                                {uebergID}, QStringLiteral("ktonummer"),
                                                QStringLiteral("Kontonummer nicht gefunden, bitte Eingabe wiederholen"));
}

// An unknown account gives an empty text and no error, so callers can compare the result directly,
// as CheckKtoExistiertundEroeffnet does.
QString TForm_DataCon::GetKtoPlanSonderfunktion(qint64 uebergID)
{
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q, QStringLiteral("select sonderfunktion from ktoplan where id = ?"), {uebergID});
    const QString sonderfunktion = q.eof() ? QString() : q.fieldByName(QStringLiteral("sonderfunktion")).toString();
    q.close();
    return sonderfunktion;
}

// Returns the account's id, not its number; use GetKtoNummer on the result to get that.
qint64 TForm_DataCon::GetEroeffnungsKto()
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and sonderfunktion = 'SALDENVORTRAG'"),
        {AktVereinsstammID}, QStringLiteral("id"),
        QStringLiteral("Eröffnungskonto nicht gefunden, bitte Eingabe wiederholen"));
}

qint64 TForm_DataCon::GetUStManuellkonto()
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and sonderfunktion = 'UST_MANUELL'"),
        {AktVereinsstammID}, QStringLiteral("id"),
        QStringLiteral("USt Manuell Konto nicht gefunden, bitte Eingabe wiederholen"));
}

// The general form of the two lookups above, with the function's name as a bound value. It must
// match the stored text exactly, including case.
qint64 TForm_DataCon::GetSonderkontoUeberSonderfunktionsbezeichnung(const QString& UeberSonderfunktion)
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and sonderfunktion = ?"),
        {AktVereinsstammID, UeberSonderfunktion}, QStringLiteral("id"),
        QStringLiteral("Sonderfunktionskonto nicht gefunden, bitte Eingabe wiederholen"));
}

// Finds the active depreciation account that lies wholly in one area. Area "V" requires prozent_v
// = 100, so an account split 60 to 40 is not found.
qint64 TForm_DataCon::GetSonderkontoUeberSonderfunktionsAfaKonten(const QString& UeberSonderfunktionAfa,
                                                                 const QString& UeberIVWZBereich)
{
    const QString fehler = QStringLiteral("Afa Konto nicht gefunden");
    QString spalte;
    if (UeberIVWZBereich == QLatin1String("I"))
        spalte = QStringLiteral("prozent_i");
    else if (UeberIVWZBereich == QLatin1String("V"))
        spalte = QStringLiteral("prozent_v");
    else if (UeberIVWZBereich == QLatin1String("W"))
        spalte = QStringLiteral("prozent_w");
    else if (UeberIVWZBereich == QLatin1String("Z"))
        spalte = QStringLiteral("prozent_z");
    else
        throw AppError(fehler); // no area, so no account wholly in it
    // The column name spliced in here is one of the four constants above; the caller's text itself
    // never reaches the statement.
    return datacon_pruefungen_detail::ersteZahl(
        *this,
        QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and sonderfunktion = ? and %1 = 100 and "
                       "afa_aktiv = 1")
            .arg(spalte),
        {AktVereinsstammID, UeberSonderfunktionAfa}, QStringLiteral("id"), fehler);
}

// Returns the stored value as it is, or 0 when no class of the current Vereinsart covers the
// number on the period's first day. No message and no error tell the two apart.
int TForm_DataCon::GetIVWZAenderbar(qint64 UeberKtoNummer)
{
    namespace d = datacon_pruefungen_detail;
    Dataset& q = Qu_Help_kurzoeffnen;
    TabOeffnen(q,
               QStringLiteral("select ivwz_aenderbar from kontenklassen where vereinsart_id = ? and von_kto <= ? and "
                              "bis_kto >= ? and gueltig_ab <= ? and gueltig_bis >= ?"),
               {Vereinsart, UeberKtoNummer, UeberKtoNummer, d::periodenTag(), d::periodenTag()});
    const int wert = q.eof() ? 0 : q.fieldByName(QStringLiteral("ivwz_aenderbar")).toInt();
    q.close();
    return wert;
}

QString TForm_DataCon::GetKstbezeichnung(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersterText(*this,
                                                 QStringLiteral("select kstbezeichnung, id from kstplan where id = ?"),
                                                 {uebergID}, QStringLiteral("kstbezeichnung"),
                                                 QStringLiteral("KSt ID nicht gültig"));
}

// Needs no period, as the id is enough; CheckKst is the way from number to id.
qint64 TForm_DataCon::GetKstNum(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersteZahl(*this, QStringLiteral("select kstnummer from kstplan where id = ?"),
                                                {uebergID}, QStringLiteral("kstnummer"),
                                                QStringLiteral("KSt ID nicht gültig"));
}

qint64 TForm_DataCon::GetAnlageklasse(qint64 uebergID)
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select klassennummer from anlagenklassen where id = ?"), {uebergID},
        QStringLiteral("klassennummer"), QStringLiteral("Anlageklassen ID nicht gültig"));
}

QString TForm_DataCon::GetAnlageKlassenbezeichnungbezeichnung(qint64 uebergID)
{
    // ersterWert is called directly because two columns are needed; ersteText would have closed
    // the query after the first.
    const Field erste = datacon_pruefungen_detail::ersterWert(
        *this, QStringLiteral("select klasse_bezeichnung1, klasse_bezeichnung2 from anlagenklassen where id = ?"),
        {uebergID}, QStringLiteral("klasse_bezeichnung1"), QStringLiteral("Anlageklassen ID nicht gültig"));
    const QString text1 = erste.toString();
    // Not tested for null as the first text is: this part is optional and an empty text is handled
    // below.
    const QString text2 = Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("klasse_bezeichnung2")).toString();
    Qu_Help_kurzoeffnen.close();
    // Without a group text the class text stands alone.
    if (text1 == text2 || text2.isEmpty())
        return text1;
    // The second text goes first: "PKW" and "Fahrzeuge" give "Fahrzeuge, PKW".
    return text2 + QStringLiteral(", ") + text1;
}

qint64 TForm_DataCon::GetAnlagenNummer(qint64 ueberID)
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select anlagennummer from anlagenstammsatz where id = ?"), {ueberID},
        QStringLiteral("anlagennummer"), QStringLiteral("Anlage ID nicht gültig"));
}

// Returns the id of the class, in the form that CheckAfaAufAnlageklasseZulaessig and
// GetAnlageklasse expect. The column is spelled anlagenklasser_id.
qint64 TForm_DataCon::GetAnlagenklasseAusAnlage(qint64 UeberANlagenIDID)
{
    return datacon_pruefungen_detail::ersteZahl(
        *this, QStringLiteral("select anlagenklasser_id from anlagenstammsatz where id = ?"), {UeberANlagenIDID},
        QStringLiteral("anlagenklasser_id"), QStringLiteral("Anlage ID nicht gültig"));
}

QString TForm_DataCon::GetAnlagenBezeichnung(qint64 ueberID)
{
    // As with the class name, the open query is needed for the second column, so the close follows
    // only after both texts are read.
    const Field erste = datacon_pruefungen_detail::ersterWert(
        *this, QStringLiteral("select bezeichnung1, bezeichnung2 from anlagenstammsatz where id = ?"), {ueberID},
        QStringLiteral("bezeichnung1"), QStringLiteral("Anlage ID nicht gültig"));
    const QString text1 = erste.toString();
    const QString text2 = Qu_Help_kurzoeffnen.fieldByName(QStringLiteral("bezeichnung2")).toString();
    Qu_Help_kurzoeffnen.close();
    // Without a second line the name stands alone.
    if (text2.isEmpty())
        return text1;
    // Here the first text leads, the opposite of the class name: "Drehbank" and "Halle 2" give
    // "Drehbank, Halle 2".
    return text1 + QStringLiteral(", ") + text2;
}
