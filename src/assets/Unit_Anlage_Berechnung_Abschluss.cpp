// The closing row of an asset, written by every written recalculation, and
// the history of superseded master records.

#include "assets/Unit_Anlage_Berechnung.h"

#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

namespace anlage_abschluss_detail {

// A NULL column counts as zero, so rows that fill just some of the value columns can be summed
// without a special case. Other values pass through double once and are rounded half away from
// zero on the way into Money, so the sums themselves carry no floating-point error.
Money betrag(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromDouble(v.toDouble(), Rounding::HalfAwayFromZero);
}

QVariant wert(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace anlage_abschluss_detail

// Works from the table alone, so the automatic rows of the recalculation have to be written before
// this is called.
void AssetEngine::PeriodenabschlussErstellen(qint64 anlage)
{
    namespace d = anlage_abschluss_detail;
    Transaction t(db);
    const QString letzterTag = tag(k.ende);
    // Each amount is read back exactly as stored and added as money.
    Money A, B, Z, U, N, NU, S, G;
    Dataset& q = m_abschlussAbfrage;
    // The old closing row is left out of the sums; otherwise a second run would add its own
    // earlier result. The date limit keeps rows after the period's end out of the totals.
    q.setSql(QStringLiteral("select wert_anschaffung, wert_wj_begin, wert_zugang, wert_umbuchung, wert_afa_normal, "
                            "wert_afa_normal_ungerundet, wert_afa_sonder, wert_abgang from anlagenbuchungen "
                            "where anlagenstammsatz_id = ? and buchungsart <> 'Periodenabschluss' and "
                            "buchungsdatum <= ? and geloescht = 2 order by buchungsdatum, reihenfolge"));
    q.setParams({anlage, letzterTag});
    q.setUnidirectional(true);
    for (q.open(); !q.eof(); q.next()) {
        A += d::betrag(q.field(0).value());
        B += d::betrag(q.field(1).value());
        Z += d::betrag(q.field(2).value());
        U += d::betrag(q.field(3).value());
        N += d::betrag(q.field(4).value());
        NU += d::betrag(q.field(5).value());
        S += d::betrag(q.field(6).value());
        G += d::betrag(q.field(7).value());
    }
    q.close();

    // The total is rounded once from the unrounded sum, not added up from rounded months. Three
    // months with -33.3333 each give NU = -99.9999 and T = -100.00, while the rounded rows give N
    // = -99.99. Without unrounded amounts, N is the base.
    const Money T = DezimalRunden(NU.isZero() ? N : NU, 2);
    // A disposal takes exactly the remaining value.
    if (!G.isZero())
        G = DezimalRunden(-(Z + B + U + T + S), 2);

    // Deleting first keeps one closing row per asset however often the recalculation runs.
    db.exec(QStringLiteral("delete from anlagenbuchungen where anlagenstammsatz_id = ? and "
                           "buchungsart = 'Periodenabschluss'"),
            {anlage});
    // Order number 50 sorts the closing row behind an automatic row of the same day, which carries
    // 25. The end value leaves out the acquisition value A: B = 1000 and T = -100 close at 900.00,
    // and with a disposal G = -900.00 at zero.
    db.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, buchungsdatum, anlagenstammsatz_id, "
                           "buchungsart, wert_anschaffung, wert_wj_begin, wert_zugang, wert_umbuchung, wert_afa_normal, "
                           "wert_afa_normal_ungerundet, wert_afa_sonder, wert_abgang, wert_wj_ende, reihenfolge, "
                           "erstell_zeit, erstell_user, geloescht) "
                           "values (?, ?, ?, 'Periodenabschluss', ?, ?, ?, ?, ?, ?, ?, ?, ?, 50, ?, ?, 2)"),
            {k.periode, letzterTag, anlage, d::wert(DezimalRunden(A, 2)), d::wert(B), d::wert(DezimalRunden(Z, 2)),
             d::wert(DezimalRunden(U, 2)),
             d::wert(T), d::wert(NU), d::wert(DezimalRunden(S, 2)), d::wert(DezimalRunden(G, 2)),
             d::wert(DezimalRunden(Z + B + U + T + S + G, 2)), zeitstempel(), k.nutzer});

    // The rounded monthly rows add up to the rounded total: the last one
    // takes the rounding residue.
    if (NU.isNegative() && T != N) {
        // The same condition serves the check and the update, so both meet the same rows. The
        // numbered parameter ?1 is used twice but bound once.
        const QString bedingung = QStringLiteral(
            "buchungsart = 'Abschreibung automatisch' and anlagenstammsatz_id = ?1 and buchungsdatum = "
            "(select max(buchungsdatum) from anlagenbuchungen where anlagenstammsatz_id = ?1 and "
            "buchungsart = 'Abschreibung automatisch')");
        const QVariantList letzte = db.firstRow(
            QStringLiteral("select count(*), max(wert_afa_normal) from anlagenbuchungen where ") + bedingung, {anlage});
        // With several rows on the latest date the update would give them all the same amount, so
        // the residue is placed just when the row is unique. The max() above then simply returns
        // that row's value.
        if (letzte.value(0).toLongLong() == 1) {
            // With T = -100.00, N = -99.99 and a last row of -33.33 the new amount is -33.34, and
            // the rows then sum to T.
            const Money neu = DezimalRunden(T + d::betrag(letzte[1]) - N, 2);
            db.exec(QStringLiteral("update anlagenbuchungen set wert_afa_normal = ?2 where ") + bedingung,
                    {anlage, d::wert(neu)});
        }
    }
    if (!G.isZero()) {
        // G is nonzero here just when the rows already held a disposal amount; the computed
        // remaining value now replaces it, again if the row is unique.
        const QString bedingung =
            QStringLiteral("anlagenstammsatz_id = ?1 and buchungsart = 'Abgang' and geloescht = 2");
        if (db.scalar(QStringLiteral("select count(*) from anlagenbuchungen where ") + bedingung, {anlage})
                .toLongLong()
            == 1)
            db.exec(QStringLiteral("update anlagenbuchungen set wert_abgang = ?2 where ") + bedingung,
                    {anlage, d::wert(DezimalRunden(G, 2))});
    }
    t.commit();
    // The cached rows still show the state before these writes, so the next zeilen() has to read
    // again.
    m_zeilenGelesen = false;
}

// Copies the master record as it stands now, so it has to run before the new values are written
// over it.
void AssetEngine::AnlagenstammsatzHistorieSchreiben(qint64 anlage)
{
    Transaction t(db);
    // One list fills both places of %1, which keeps the target and source columns in the same
    // order.
    const QString spalten = QStringLiteral(
        "vereinsstamm_id, anlagennummer, id, bezeichnung1, bezeichnung2, abgang_ja_nein, geloescht_satz, "
        "anlagenklasser_id, anschaffungsdatum, datum_afa_begin, afa_jahre, afa_prozent, afa_man_auto_keine, "
        "nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, erstell_zeit, erstell_user");
    const QString jetzt = zeitstempel();
    // The deletion stamp of the old version and the creation stamp set below are the same text, so
    // the versions join without a gap.
    const int kopiert = db.exec(QStringLiteral("insert into anlagenstammsatz_historie (%1, loesch_zeit, loesch_user) "
                                               "select %1, ?, ? from anlagenstammsatz where id = ?")
                                    .arg(spalten),
                                {jetzt, k.nutzer, anlage});
    // No copied row means the id does not exist; the exception leaves before the update and the
    // commit.
    if (kopiert == 0)
        throw AppError(QStringLiteral("Anlage ID nicht gültig"));
    db.exec(QStringLiteral("update anlagenstammsatz set erstell_zeit = ?, erstell_user = ? where id = ?"),
            {jetzt, k.nutzer, anlage});
    t.commit();
    m_stammFuer = 0;
}
