// Recalculation of an asset and the two-step confirm of its rows: changes
// are staged as pending rows, the recalculation counts them as if made and
// refuses a change that would make the asset's value negative; otherwise it
// confirms them and rewrites disposal, automatic rows and closing row.

#include "assets/Unit_Anlage_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

namespace anlage_berechnung_detail {

// These three kinds are the rows a recalculation writes by itself, which is why
// schlusswertNachSchreiben skips them. The texts must equal the buchungsart values spelled out in
// the SQL below.
const QString kAuto = QStringLiteral("Abschreibung automatisch");
const QString kAbschluss = QStringLiteral("Periodenabschluss");
const QString kAbgang = QStringLiteral("Abgang");

} // namespace anlage_berechnung_detail

// ---------------------------------------------------------------- context

AssetContext AssetContext::aktuell()
{
    AssetContext c;
    c.periode = AktVereinsstammID;
    c.beginn = BeginnWJ;
    c.ende = EndeWJ;
    c.nutzer = AktNutzer;
    // The clock is handed over as a function, so the time is read when a stamp is made and not
    // when the context is built.
    c.jetzt = [] { return currentDateTime(); };
    return c;
}

// User and clock stay those of the running program; only the period and its bounds are exchanged.
// The database is asked unless the period is the current one and both its bounds are valid.
std::optional<AssetContext> AssetContext::fuerPeriode(Database& db, qint64 periode)
{
    AssetContext c = aktuell();
    if (periode == AktVereinsstammID && BeginnWJ.isValid() && EndeWJ.isValid())
        return c;
    const QVariantList r =
        db.firstRow(QStringLiteral("select begin_wj, ende_wj from vereinsstamm where id = ?"), {periode});
    if (r.isEmpty())
        return std::nullopt;
    c.periode = periode;
    // Only the first ten characters count, so "2024-01-01 00:00:00" is read as 2024-01-01. A bound
    // that cannot be read ends in no value, just like a missing period.
    c.beginn = QDate::fromString(r[0].toString().left(10), QStringLiteral("yyyy-MM-dd"));
    c.ende = QDate::fromString(r[1].toString().left(10), QStringLiteral("yyyy-MM-dd"));
    if (!c.beginn.isValid() || !c.ende.isValid())
        return std::nullopt;
    return c;
}

QString AssetEngine::negativMeldung(const QString& anzeigename)
{
    return QStringLiteral("Die eingegebene Änderung kann nicht gespeichert werden, da sich durch die Änderung ein "
                          "negativer Anlagewert auf der Anlage \"")
        + anzeigename + QStringLiteral("\" ergibt. Bitte korrigieren Sie Ihre Eingaben.");
}

// ---------------------------------------------------------------- recalculation

Money AssetEngine::AnlageNeuBerechnen(qint64 anlage, int meldung, int schreiben, const QDate& abgangsdatum)
{
    // The tidy-up, the writes and the disposal flag stand or fall together.
    Transaction t(db);
    // Master record and rows are cached between calls; dropping them here makes this run start
    // from what the database holds now, including rows staged a moment ago.
    vergessen();
    // The tidy-up comes before any month is read, because the rows it marks deleted would
    // otherwise still count. It is kept even when the change is refused or schreiben is not 1, as
    // the commit below runs on every path.
    const QString name = AnlagenbuchungenBereinigen(anlage);
    AfaMonateZuruecksetzen();
    const QDate abgang = AbgangsdatumErmitteln(anlage, abgangsdatum);
    s.Jahr = static_cast<qint16>(k.beginn.year());
    s.Monat = static_cast<qint16>(k.beginn.month());
    s.Monatsbasis = s.Monat;

    // One is added because the first and the last month of the period both take part.
    const int n = MonateZwischen(k.beginn, k.ende) + 1;
    Money ergebnis;
    Money abgangsbetrag;
    bool abgelehnt = false;
    for (int i = 1; i <= n; ++i) {
        // The running value goes back to the opening value in every round and is built up again to
        // the end of month i, so no month relies on the running value left by the one before.
        s.LaufenderWert = WertPeriodenbeginn(anlage);
        MonatsgrenzenSetzen(i);
        MonatsbuchungenAbfragen(anlage);
        MonatswertBerechnen(anlage);
        // The disposal empties the running value before the month's depreciation is worked out.
        // The amount is overwritten each round; from the disposal month on every round yields one,
        // so after the loop it holds the last month's, with later bookings included.
        abgangsbetrag = AbgangImMonat(abgang);
        AfaMonatBerechnen(i, anlage);
        // Rounding comes before the sign test, so a fraction of a cent does not refuse a change:
        // 100.00 less 100.004 gives 0.00. At the first negative month the loop stops and that
        // value is returned.
        ergebnis = DezimalRunden(s.LaufenderWert - s.AktuelleMonatsAfa, 2);
        if (ergebnis.isNegative()) {
            abgelehnt = true;
            break;
        }
    }
    // Rows on the period's last day never enter the months; the closing
    // value they leave must not be negative either.
    if (!abgelehnt) {
        // This needs the monthly amounts of the finished loop. A closing value that is not
        // negative is dropped, and the caller gets the value after the last month.
        const Money schluss = schlusswertNachSchreiben(anlage, abgang, abgangsbetrag);
        if (schluss.isNegative()) {
            ergebnis = schluss;
            abgelehnt = true;
        }
    }
    if (abgelehnt && meldung == 1)
        showMessageAfterCommit(db, negativMeldung(name));

    // The order matters: the disposal amount was computed with the pending rows counted, then
    // those rows become live, then the automatic rows are replaced by the new monthly amounts. The
    // closing row is written last, when the others are in place.
    if (!abgelehnt && schreiben == 1) {
        AbgangSchreiben(abgangsbetrag, anlage, abgang);
        AnlagenbuchungenBestaetigen();
        AutomatischeAfaLoeschen(anlage);
        AutomatischeAfaSchreiben(anlage);
        PeriodenabschlussErstellen(anlage);
    }
    // The flag is set from the live rows after all writes, on the refused path too, so it follows
    // what is really booked.
    AbgangKennzeichenAbgleichen(anlage);
    t.commit();
    vergessen();
    return ergebnis;
}

void AssetEngine::AnlageNeuBerechnenOderAblehnen(qint64 anlage, int schreiben, const QDate& abgangsdatum)
{
    // The recalculation is told to stay silent, since the exception already carries the refusal
    // and the user would otherwise read it twice.
    if (AnlageNeuBerechnen(anlage, 0, schreiben, abgangsdatum).isNegative())
        throw AppError(Ablehnungsmeldung(anlage));
}

QString AssetEngine::Ablehnungsmeldung(qint64 anlage)
{
    const Stamm& st = stamm(anlage);
    return negativMeldung(st.bezeichnung1 + QStringLiteral(" / ") + st.bezeichnung2);
}

// Works out in memory what the closing row would show, before anything is written. Amounts are
// signed: depreciation is stored negative, so adding it lowers the value, while the computed
// monthly amounts are positive and are subtracted.
Money AssetEngine::schlusswertNachSchreiben(qint64 anlage, const QDate& abgangsdatum, Money abgangsbetrag)
{
    namespace d = anlage_berechnung_detail;
    const QString letzterTag = tag(k.ende);
    Money summe;   // opening, additions, transfers, special depreciation
    Money normal;  // depreciation booked by hand
    for (const Zeile& z : zeilen(anlage)) {
        // These rows are replaced when the result is written; counting them would take the old
        // depreciation or disposal off in addition to the new one.
        if (z.art == d::kAuto || z.art == d::kAbschluss || z.art == d::kAbgang)
            continue;
        // Dates are compared as text, which works because year, month and day stand in that order.
        // A row on the last day itself is counted, one without a date is not.
        if (z.datum.isNull() || z.datum > letzterTag)
            continue;
        summe += z.wjBegin + z.zugang + z.umbuchung + z.afaSonder;
        normal += z.afaNormal;
    }
    Money ungerundet;
    const int methode = stamm(anlage).methode;
    // Methods 2 and 4 are the ones whose automatic rows survive the tidy-up, so only they bring in
    // the monthly amounts.
    if (methode == 2 || methode == 4) {
        for (const Money& m : s.MonatsAfa) {
            if (m > Money()) {
                ungerundet -= m;
                normal -= DezimalRunden(m, 2);
            }
        }
    }
    // The unrounded sum is preferred, so that cents do not drift over the year: twelve times
    // 33.3333 is 399.9996 and becomes 400.00, while twelve rounded months give 399.96. Without a
    // positive monthly amount the booked depreciation is used.
    const Money afa = DezimalRunden(ungerundet.isZero() ? normal : ungerundet, 2);
    // A disposal takes exactly the remaining value.
    if (abgangsdatum.isValid() && !DezimalRunden(abgangsbetrag, 2).isZero())
        return Money();
    return DezimalRunden(summe + afa, 2);
}

// Marks deleted the live rows that the master record no longer permits and returns the display
// name used in the refusal. Pending rows are left alone, as the deletion of special and manual
// rows touches only state 2.
QString AssetEngine::AnlagenbuchungenBereinigen(qint64 anlage)
{
    const Stamm st = stamm(anlage);
    if (!st.sonderAfaZulaessig)
        lebendeZeilenLoeschen(anlage, QStringLiteral("Sonderabschreibung"));
    // Manual rows stay only with method 1 and automatic ones are removed for methods 1 and 3, so
    // method 3 keeps neither. With 2 and 4 the automatic rows stay until the recalculation
    // rewrites them.
    if (st.methode != 1)
        lebendeZeilenLoeschen(anlage, QStringLiteral("Abschreibung manuell"));
    if (st.methode == 1 || st.methode == 3)
        AutomatischeAfaLoeschen(anlage);
    // The rows in memory may include some just marked deleted, so the next reader has to fetch
    // them again.
    m_zeilenGelesen = false;
    return st.bezeichnung1 + QStringLiteral(" / ") + st.bezeichnung2;
}

// The row stays in the table with state 1, the time and the user. No period is needed in the
// condition, because an asset has its own master record, and so its own id, in each period.
void AssetEngine::lebendeZeilenLoeschen(qint64 anlage, const QString& art)
{
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? "
                           "where anlagenstammsatz_id = ? and buchungsart = ? and geloescht = 2"),
            {zeitstempel(), k.nutzer, anlage, art});
}

// A valid date from the caller wins over the one already booked. With neither, parsing the empty
// text gives an invalid date, which means no disposal throughout the engine.
QDate AssetEngine::AbgangsdatumErmitteln(qint64 anlage, const QDate& datum)
{
    QDate ergebnis = datum;
    if (!ergebnis.isValid()) {
        const QVariant gebucht =
            db.scalar(QStringLiteral("select buchungsdatum from anlagenbuchungen where anlagenstammsatz_id = ? "
                                     "and buchungsart = 'Abgang' and geloescht = 2"),
                      {anlage});
        ergebnis = QDate::fromString(gebucht.toString().left(10), QStringLiteral("yyyy-MM-dd"));
    }
    // Both bounds belong to the period, so a disposal on its first or last day is accepted.
    if (ergebnis.isValid() && (ergebnis > k.ende || ergebnis < k.beginn)) {
        // The recalculation goes on without a disposal.
        showMessageAfterCommit(db, QStringLiteral("Abgangsdatum falsch"));
        return QDate();
    }
    return ergebnis;
}

// Takes the whole running value out and returns it with the opposite sign. With a disposal on 15
// May, April returns zero since its next month starts on 1 May; in May a value of 5000 becomes
// -5000 and the running value 0. Later months match as well, so a booking after the disposal is
// taken out too.
Money AssetEngine::AbgangImMonat(const QDate& abgangsdatum)
{
    if (abgangsdatum.isValid() && abgangsdatum >= k.beginn && abgangsdatum < s.Folgemonatsanfang) {
        const Money betrag = -s.LaufenderWert;
        s.LaufenderWert = Money();
        return betrag;
    }
    return Money();
}

// A live disposal row with the same date and amount is left untouched and keeps its creation stamp
// and counter. If either differs, the row is marked deleted and a new one inserted, so the old
// booking remains traceable.
void AssetEngine::AbgangSchreiben(Money betrag, qint64 anlage, const QDate& datum)
{
    const QVariantList r =
        db.firstRow(QStringLiteral("select buchungsdatum, wert_abgang from anlagenbuchungen where "
                                   "anlagenstammsatz_id = ? and buchungsart = 'Abgang' and geloescht = 2"),
                    {anlage});
    const Money gerundet = DezimalRunden(betrag, 2);
    bool schreiben = r.isEmpty();
    if (!r.isEmpty()) {
        // The stored real number is turned into Money before comparing, so a binary fraction does
        // not look like a changed amount.
        const bool anders = r[0].toString() != tag(datum)
            || Money::fromDouble(r[1].toDouble(), Rounding::HalfAwayFromZero) != gerundet;
        if (anders) {
            db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_user = ?, loesch_zeit = ? "
                                   "where anlagenstammsatz_id = ? and vereinsstamm_id = ? and buchungsart = 'Abgang' "
                                   "and geloescht = 2"),
                    {k.nutzer, zeitstempel(), anlage, k.periode});
            schreiben = true;
        }
    }
    // Without a valid date nothing is inserted. The order number 35 puts the disposal behind the
    // staged kinds, which use 5, 10, 20 and 30.
    if (schreiben && datum.isValid()) {
        db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                               "buchungsart, wert_abgang, reihenfolge, erstell_zeit, erstell_user, "
                               "manuell_zaehler_verein_per, geloescht) values (?, ?, ?, 'Abgang', ?, 35, ?, ?, ?, 2)"),
                {k.periode, tag(datum), anlage, QVariant::fromValue(gerundet), zeitstempel(), k.nutzer,
                 naechsterManuellZaehler()});
    }
    m_zeilenGelesen = false;
}

void AssetEngine::AbgangKennzeichenAbgleichen(qint64 anlage)
{
    // The numbered placeholder ?1 stands twice but is bound once. Only the values 1 and 2 are
    // switched; a flag that is null or holds something else stays as it is.
    db.exec(QStringLiteral("update anlagenstammsatz set abgang_ja_nein = case when exists (select 1 from "
                           "anlagenbuchungen where anlagenstammsatz_id = ?1 and buchungsart = 'Abgang' and "
                           "geloescht = 2) then 1 else 2 end where id = ?1 and abgang_ja_nein in (1, 2)"),
            {anlage});
}

// Deleted rows count in the maximum, so their numbers are not given out again: after a highest
// number of 7 comes 8. A period without numbers starts at 1.
qint64 AssetEngine::naechsterManuellZaehler()
{
    const QVariant max = db.scalar(
        QStringLiteral("select max(manuell_zaehler_verein_per) from anlagenbuchungen where vereinsstamm_id = ?"),
        {k.periode});
    return max.isNull() ? 1 : max.toLongLong() + 1;
}

// ---------------------------------------------------------------- confirm, discard, staging

void AssetEngine::AnlagenbuchungenBestaetigen()
{
    // State 10 is a pending new row and 20 a pending deletion; they become live (2) and deleted
    // (1). The scope is the whole period and not one asset, so everything staged in it is
    // confirmed together.
    Transaction t(db);
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 2 where geloescht = 10 and vereinsstamm_id = ?"),
            {k.periode});
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_user = ?, loesch_zeit = ? "
                           "where geloescht = 20 and vereinsstamm_id = ?"),
            {k.nutzer, zeitstempel(), k.periode});
    t.commit();
    m_zeilenGelesen = false;
}

void AssetEngine::AnlagenbuchungenVerwerfen()
{
    // The reverse of confirming: rows staged for deletion are live again, and pending new rows are
    // removed from the table for good, since they were never booked.
    Transaction t(db);
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 2 where geloescht = 20 and vereinsstamm_id = ?"),
            {k.periode});
    db.exec(QStringLiteral("delete from anlagenbuchungen where geloescht = 10 and vereinsstamm_id = ?"), {k.periode});
    t.commit();
    m_zeilenGelesen = false;
}

// Puts one pending row into the period and leaves it uncounted as a booking until it is confirmed.
// The amount is stored with the sign it is given, and wertSpalte is ignored for an addition.
void AssetEngine::vormerken(qint64 anlage, const QString& art, const QString& wertSpalte, Money betrag,
                            int reihenfolge, const QDate& datum, const QVariant& bemerkung,
                            const QVariant& umbuchungsId)
{
    Transaction t(db);
    // Whatever was staged before is dropped first, so an abandoned dialog leaves nothing behind. A
    // caller that also stages deletions must do so after this call, or they are undone here.
    AnlagenbuchungenVerwerfen();
    const bool zugang = art == QStringLiteral("Zugang");
    // Only fixed column names reach the text; every value is bound.
    const QString spalten = zugang ? QStringLiteral("wert_zugang, wert_anschaffung") : wertSpalte;
    const QString marken = zugang ? QStringLiteral("?, ?") : QStringLiteral("?");
    // The values are bound by position; their order must match the column list of both inserts
    // below.
    QVariantList werte{k.periode, anlage, zeitstempel(), k.nutzer, art, reihenfolge, tag(datum)};
    if (zugang) {
        // An addition is also the acquisition value, so the same amount goes into both columns,
        // without the rounding, remark and counter of the other kinds.
        werte << QVariant::fromValue(betrag) << QVariant::fromValue(betrag);
        db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, erstell_zeit, "
                               "erstell_user, buchungsart, reihenfolge, buchungsdatum, %1, geloescht) "
                               "values (?, ?, ?, ?, ?, ?, ?, %2, 10)")
                    .arg(spalten, marken),
                werte);
        // The row id is kept in the shared state, so a later step can find the pending addition
        // after this engine object is gone.
        s.ZugangRowid = db.lastInsertRowId();
    } else {
        werte << QVariant::fromValue(DezimalRunden(betrag, 2)) << bemerkung << naechsterManuellZaehler()
              << umbuchungsId;
        db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, erstell_zeit, "
                               "erstell_user, buchungsart, reihenfolge, buchungsdatum, %1, bemerkung, "
                               "manuell_zaehler_verein_per, umbuchungs_id, geloescht) "
                               "values (?, ?, ?, ?, ?, ?, ?, %2, ?, ?, ?, 10)")
                    .arg(spalten, marken),
                werte);
    }
    t.commit();
    m_zeilenGelesen = false;
}

void AssetEngine::SonderabschreibungVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum,
                                              Money betrag)
{
    vormerken(anlage, QStringLiteral("Sonderabschreibung"), QStringLiteral("wert_afa_sonder"), betrag, 30, datum,
              bemerkung, QVariant());
}

void AssetEngine::ManuelleAfaVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag)
{
    vormerken(anlage, QStringLiteral("Abschreibung manuell"), QStringLiteral("wert_afa_normal"), betrag, 20, datum,
              bemerkung, QVariant());
}

// Stages one side of a transfer; both sides carry the same umbuchungsId. Since staging discards
// what is pending, the first side must be confirmed before the second is staged. A side left alone
// is later marked deleted by VerwaisteUmbuchungenBereinigen.
void AssetEngine::UmbuchungVormerken(qint64 anlage, const QString& bemerkung, qint64 umbuchungsId,
                                     const QDate& datum, Money betrag)
{
    vormerken(anlage, QStringLiteral("Umbuchung"), QStringLiteral("wert_umbuchung"), betrag, 10, datum, bemerkung,
              umbuchungsId);
}

void AssetEngine::ZugangVormerken(Money betrag, qint64 anlage)
{
    // The addition is dated on the period's first day, so it counts from the first month on.
    vormerken(anlage, QStringLiteral("Zugang"), QString(), betrag, 5, k.beginn, QVariant(), QVariant());
}

// ---------------------------------------------------------------- all assets of a period

void AssetEngine::VerwaisteUmbuchungenBereinigen()
{
    // One statement: the partner count is taken before any row changes.
    db.exec(QStringLiteral("update anlagenbuchungen set geloescht = 1, loesch_zeit = ?, loesch_user = ? "
                           "where vereinsstamm_id = ? and geloescht = 2 and buchungsart = 'Umbuchung' and "
                           "umbuchungs_id in (select umbuchungs_id from anlagenbuchungen "
                           "where vereinsstamm_id = ? and geloescht = 2 and umbuchungs_id is not null "
                           "group by umbuchungs_id having count(umbuchungs_id) = 1)"),
            {zeitstempel(), k.nutzer, k.periode, k.periode});
}

void AssetEngine::AlleAnlagenNeuBerechnen()
{
    Transaction t(db);
    // Orphaned transfers go first, so that no asset is recalculated with a transfer whose other
    // side is gone.
    VerwaisteUmbuchungenBereinigen();
    QList<qint64> ids;
    {
        // The ids are collected and the query is closed before the first asset is written, so the
        // loop does not read from a table it is changing.
        Dataset q(db);
        q.setSql(QStringLiteral("select id from anlagenstammsatz where vereinsstamm_id = ? and geloescht_satz = 2 "
                                "order by id"));
        q.setParams({k.periode});
        for (q.open(); !q.eof(); q.next())
            ids << q.field(0).toInt64();
    }
    for (const qint64 id : ids) {
        // Each asset in its own savepoint (inside the recalculation): one
        // that fails keeps its rows and the others go on. A failing
        // database ends the whole period.
        try {
            // A refused asset does not throw: it returns a negative value, leaves its message for
            // after the commit and the loop goes on. The invalid date keeps a disposal already
            // booked.
            AnlageNeuBerechnen(id, 1, 1, QDate());
        } catch (const SqlError&) {
            // This handler has to stand before the general one, so that a database error leaves
            // the loop instead of being shown as one asset's message.
            throw;
        } catch (const AppError& e) {
            showMessageAfterCommit(db, e.text());
        }
    }
    t.commit();
}

// ---------------------------------------------------------------- on the program's current state

namespace anlage_berechnung_detail {

// Each call gets a new engine with empty caches and the period, user and clock of that moment.
// Only AnlagenRechenstand lives on between calls.
AssetEngine aktuelleEngine()
{
    return AssetEngine(Form_DataCon->FDConnection, AssetContext::aktuell());
}

} // namespace anlage_berechnung_detail

Money AnlageNeuBerechnen(qint64 anlage, int meldung, int schreiben, const QDate& abgangsdatum)
{
    return anlage_berechnung_detail::aktuelleEngine().AnlageNeuBerechnen(anlage, meldung, schreiben, abgangsdatum);
}

void AnlageNeuBerechnenOderAblehnen(qint64 anlage, int schreiben, const QDate& abgangsdatum)
{
    anlage_berechnung_detail::aktuelleEngine().AnlageNeuBerechnenOderAblehnen(anlage, schreiben, abgangsdatum);
}

QString Ablehnungsmeldung(qint64 anlage)
{
    return anlage_berechnung_detail::aktuelleEngine().Ablehnungsmeldung(anlage);
}

void AnlagenbuchungenBestaetigen()
{
    anlage_berechnung_detail::aktuelleEngine().AnlagenbuchungenBestaetigen();
}

void AnlagenbuchungenVerwerfen()
{
    anlage_berechnung_detail::aktuelleEngine().AnlagenbuchungenVerwerfen();
}

void SonderabschreibungVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag)
{
    anlage_berechnung_detail::aktuelleEngine().SonderabschreibungVormerken(anlage, bemerkung, datum, betrag);
}

void ManuelleAfaVormerken(qint64 anlage, const QString& bemerkung, const QDate& datum, Money betrag)
{
    anlage_berechnung_detail::aktuelleEngine().ManuelleAfaVormerken(anlage, bemerkung, datum, betrag);
}

void UmbuchungVormerken(qint64 anlage, const QString& bemerkung, qint64 umbuchungsId, const QDate& datum,
                        Money betrag)
{
    anlage_berechnung_detail::aktuelleEngine().UmbuchungVormerken(anlage, bemerkung, umbuchungsId, datum, betrag);
}

void ZugangVormerken(Money betrag, qint64 anlage)
{
    anlage_berechnung_detail::aktuelleEngine().ZugangVormerken(betrag, anlage);
}

void PeriodenabschlussErstellen(qint64 anlage)
{
    anlage_berechnung_detail::aktuelleEngine().PeriodenabschlussErstellen(anlage);
}

void AbgangKennzeichenAbgleichen(qint64 anlage)
{
    anlage_berechnung_detail::aktuelleEngine().AbgangKennzeichenAbgleichen(anlage);
}

void AnlagenstammsatzHistorieSchreiben(qint64 anlage)
{
    anlage_berechnung_detail::aktuelleEngine().AnlagenstammsatzHistorieSchreiben(anlage);
}

void AlleAnlagenNeuBerechnen(qint64 vereinsstammId)
{
    Database& db = Form_DataCon->FDConnection;
    // A period that is missing or has unreadable bounds gives no context, and the call then ends
    // without a message or a change.
    if (const auto kontext = AssetContext::fuerPeriode(db, vereinsstammId))
        AssetEngine(db, *kontext).AlleAnlagenNeuBerechnen();
}

void registerAssetRecalculation()
{
    setAssetRecalculation(&AlleAnlagenNeuBerechnen);
}

void VerwaisteUmbuchungenBereinigen(qint64 vereinsstammId)
{
    Database& db = Form_DataCon->FDConnection;
    AssetContext kontext = AssetContext::aktuell();
    // Only the period is exchanged and the bounds remain those of the current one. That is enough
    // here, because the repair uses just the period, the user and the time stamp.
    kontext.periode = vereinsstammId;
    AssetEngine(db, kontext).VerwaisteUmbuchungenBereinigen();
}
