/*
 * Writes bookings as rows of the table buchungen and keeps the running balance FinKontoSaldo in
 * step. BuchungSpeichern is the full path: kontoVon reads the contra account and renews the lookup
 * caches, naechsterZaehler gives the counter, zeileSchreiben inserts the row, and a contra account
 * that is itself a financial account gets a mirrored second row linked with the first.
 * BuchungssatzSchreiben writes a single row without transaction or link;
 * FinanzkontenumbuchungVerknuepfen can turn two such rows into a transfer. zeileSchreiben uses
 * caches that belong to the current period, so kontoVon has to run before it.
 */
#include "bookkeeping/BookingWriter.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/ui/MessageService.h"

#include <array>

namespace booking_writer_detail {

// Compared with the account's sonderfunktion; a match makes the row an "Anlagenkauf".
const QString kAnlagenzugang = QStringLiteral("ANLAGENZUGANG");
const QString kUmbuchung = QStringLiteral("Finanzkontenumbuchung");

// The placeholders are filled by position in zeileSchreiben, so a column added or moved here needs
// the same change in the order of the binds there. bank_man_uebern and geloescht get fixed values
// and take no position.
const QString kEinfuegen = QStringLiteral(
    "insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, belegnummer, datum, betrag_eingabe, "
    "betrag_gesamt_linie, finkto_ktoplan_id, gegenkto_ktoplan_id, bemerkung, prozent_i, prozent_v, prozent_z, "
    "prozent_w, mwst_beruecks_i, mwst_beruecks_v, mwst_beruecks_z, mwst_beruecks_w, art, mwst_prozent, mwst_betrag, "
    "mwstschluessel_id, ust_bemess_mwstkennzahlen_id, ust_bemess_wert, ust_steuer_mwstkennzahlen_id, "
    "ust_steuer_wert, vst_steuer_mwstlennzahlen_id, vst_steuer_wert, kst1_id, kst1proz, kst2_id, kst2proz, kst3_id, "
    "kst3proz, kst4_id, kst4proz, kst5_id, kst5proz, splitt_referenz, splitt_reihenfolge, finkto_referenz, "
    "bank_man_uebern, geloescht, erstell_zeit, erstell_user) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 2, ?, ?)");

// "yyyy-mm-dd hh:nn:ss", written digit by digit: a formatter costs more
// than the rest of a row.
QString zeitstempel(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime z = t.time();
    const int teile[] = {d.year(), d.month(), d.day(), z.hour(), z.minute(), z.second()};
    // Anything that does not fit the fixed width, such as the hour -1 of an invalid time, goes to
    // the general formatter below.
    bool ziffern = teile[0] >= 0 && teile[0] <= 9999;
    for (int i = 1; i < 6; ++i)
        ziffern = ziffern && teile[i] >= 0 && teile[i] <= 99;
    if (!ziffern)
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", teile[0], teile[1], teile[2], teile[3], teile[4],
                                 teile[5]);
    // Four digits for the year, five times two for the rest and five separators make 19.
    QChar text[19];
    // Indexed by the part that follows the separator; the blank at index 0 is not used, the one at
    // index 3 parts date and time.
    const char trenner[] = " -- ::";
    int n = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            text[n++] = QLatin1Char(trenner[i]);
        const int stellen = i == 0 ? 4 : 2;
        // Fills each number from its last digit backwards: 2024 puts down 4, 2, 0, 2, and a month
        // of 7 gets its leading zero from the second round.
        for (int k = stellen - 1, wert = teile[i]; k >= 0; --k, wert /= 10)
            text[n + k] = QLatin1Char(static_cast<char>('0' + wert % 10));
        n += stellen;
    }
    return QString(text, n);
}

// The VAT flag of an area: by its box while the area block is in use, by
// a share of exactly 100 while the direct key-figure block is shown.
int flagge(const BookingInput& e, bool haken, Money anteil)
{
    // With VAT switched off neither the boxes nor the shares count.
    if (!UStAktiv)
        return 0;
    if (!e.direktSichtbar && e.bereichsblockAktiv)
        return haken ? 1 : 0;
    if (e.direktSichtbar)
        return anteil == Money::fromUnits(100) ? 1 : 0;
    return 0;
}

// The id read before for the key, else the one `lesen` reads now.
template <class Lesen>
qint64 gemerkt(QHash<std::pair<qint64, qint64>, qint64>& ids, std::pair<qint64, qint64> schluessel, Lesen lesen)
{
    const auto it = ids.constFind(schluessel);
    if (it != ids.constEnd())
        return it.value();
    // Stored only after the read succeeded; if it raises, nothing is kept and the next row asks
    // the database again.
    const qint64 id = lesen();
    ids.insert(schluessel, id);
    return id;
}

} // namespace booking_writer_detail

BookingWriter::BookingWriter(Database& datenbank) : db(datenbank) {}

BookingWriter::~BookingWriter() = default;

// Turns a missing row or a null id into the error text the caller passes, so that no row is
// written with a reference to nothing.
qint64 BookingWriter::idVon(const QString& sql, const QVariantList& params, const QString& fehlt)
{
    const QVariant id = db.scalar(sql, params);
    if (!id.isValid() || id.isNull())
        throw AppError(fehlt);
    return id.toLongLong();
}

BookingWriter::Konto BookingWriter::kontoVon(qint64 kontonummer)
{
    // What was read for another period, chart or first day is read again.
    const Kontext kontext{AktVereinsstammID, Vereinsart, BeginnWJ};
    // The caches for VAT keys, key figures and cost centres are emptied here as well, although
    // zeileSchreiben fills them. Their ids were found with the old Vereinsart or AktVereinsstammID
    // and would point to rows of another chart or period.
    if (kontext != m_kontext) {
        m_kontext = kontext;
        m_konten.clear();
        m_schluessel.clear();
        m_kennzahlen.clear();
        m_kostenstellen.clear();
    }
    const auto gelesen = m_konten.constFind(kontonummer);
    if (gelesen != m_konten.constEnd())
        return gelesen.value();
    // The account and the class of its number, valid on the period's first day.
    const QVariantList r = db.firstRow(
        QStringLiteral("select k.id, k.sonderfunktion, k.prozent_i, c.finanzkto, c.euer_ja_nein, c.rowid from ktoplan k "
                       "left join kontenklassen c on c.vereinsart_id = ? and c.gueltig_ab <= ? and c.gueltig_bis >= ? "
                       "and c.von_kto <= k.ktonummer and c.bis_kto >= k.ktonummer "
                       "where k.ktonummer = ? and k.vereinsstamm_id = ? and k.gesperrt = 2 limit 1"),
        {Vereinsart, BeginnWJ, BeginnWJ, kontonummer, AktVereinsstammID});
    // The left join keeps an account without a class, so an empty result means that no account
    // with this number, period and gesperrt = 2 exists.
    if (r.isEmpty())
        throw AppError(QStringLiteral("Diese Kontonummer existiert nicht oder kann nicht manuell bebucht werden."));
    Konto k;
    k.id = r[0].toLongLong();
    k.sonderfunktion = r[1].toString();
    k.prozentI = r[2].isNull() ? Money() : Money::fromDouble(r[2].toDouble(), Rounding::HalfAwayFromZero);
    // The class's rowid tells a missing class from a class whose columns are null; without a class
    // the optional stays empty and zeileSchreiben reports it.
    if (!r[5].isNull())
        k.klasse = Kontoklasse{r[3].toInt(), r[4].toInt()};
    m_konten.insert(kontonummer, k);
    return k;
}

// Finds the class by number range and the period's first day like the join in kontoVon, but
// without an account and without the cache. No matching range gives no value.
std::optional<BookingWriter::Kontoklasse> BookingWriter::klasseVon(qint64 kontonummer)
{
    const QVariantList r = db.firstRow(
        QStringLiteral("select finanzkto, euer_ja_nein from kontenklassen where vereinsart_id = ? and gueltig_ab <= ? "
                       "and gueltig_bis >= ? and von_kto <= ? and bis_kto >= ?"),
        {Vereinsart, BeginnWJ, BeginnWJ, kontonummer, kontonummer});
    if (r.isEmpty())
        return std::nullopt;
    return Kontoklasse{r[0].toInt(), r[1].toInt()};
}

qint64 BookingWriter::naechsterZaehler()
{
    // Prepared on first use and kept; the period is bound anew on each call.
    if (!m_zaehler)
        m_zaehler = std::make_unique<PreparedStatement>(
            db, QStringLiteral("select max(zaehler_verein_per) from buchungen where vereinsstamm_id = ?"));
    PreparedStatement& max = *m_zaehler;
    max.bind(1, AktVereinsstammID);
    // max over no rows is null, which leaves 1 for the first booking of a period. The number is
    // not reserved: until a row is inserted, a second call returns the same one.
    qint64 naechster = 1;
    if (max.next() && !max.isNull(0))
        naechster = max.value(0).toLongLong() + 1;
    max.reset();
    return naechster;
}

// The account, the counter and the time are all determined before the row is begun. It stays a
// single row even for a financial contra account, and after a failure FinKontoSaldo is not set
// back here.
qint64 BookingWriter::BuchungssatzSchreiben(BookingInput& e, int erfassungsart, const Money& splittRestbetrag,
                                            qint64 splittReferenz)
{
    return zeileSchreiben(e, erfassungsart, splittRestbetrag, splittReferenz, kontoVon(e.gegenkonto),
                          naechsterZaehler(), booking_writer_detail::zeitstempel(currentDateTime()), std::nullopt);
}

// Writes one row and returns its id. With spiegelVon set it is the mirror of that row: amount
// negated, accounts exchanged, no split reference. It also changes the caller's data:
// FinKontoSaldo grows by the amount and e.bemerkung is replaced by its cleaned text.
qint64 BookingWriter::zeileSchreiben(BookingInput& e, int erfassungsart, const Money& splittRestbetrag,
                                     qint64 splittReferenz, const Konto& konto, qint64 zaehler, const QString& jetzt,
                                     std::optional<qint64> spiegelVon)
{
    namespace d = booking_writer_detail;
    const qint64 id = Form_DataCon->GetBuchungenID(zaehler);
    const std::optional<Kontoklasse>& klasse = konto.klasse;
    // Only a message: the row is still written, and the account counts as not financial.
    if (!klasse)
        messages().showMessage(QStringLiteral("Prüfung ob Finanzkonto bei Konto fehlgeschlagen"));
    const bool finanzkonto = klasse && klasse->finanzkto == 1;

    // Raised before the insert because the row stores the new balance. If a later step raises, it
    // is BuchungSpeichern that restores the old one.
    FinKontoSaldo = FinKontoSaldo + e.betrag;
    e.bemerkung = Form_DataCon->AlleSonderzeichenEntfernen(e.bemerkung);
    bool okBeleg = false;
    // A voucher text that is not a whole number, "A12" for instance, is stored as null.
    const qint64 beleg = e.beleg.trimmed().toLongLong(&okBeleg);

    // Area shares I, V, Z, W and their VAT flags.
    std::array<Money, 4> anteil{};
    std::array<int, 4> flag{};
    // The order of the columns in the insert, I, V, Z, W. entrymath::Area has W before Z, so the
    // indexes of the two must not be mixed.
    enum { I, V, Z, W };
    // For a financial contra account all shares and flags stay 0, as a transfer is not split over
    // areas.
    if (!finanzkonto) {
        switch (AnzahlVerBereiche) {
        case 2:
        case 4:
            anteil[I] = e.anteilI;
            anteil[W] = e.anteilW;
            flag[I] = d::flagge(e, e.ustI, e.anteilI);
            flag[W] = d::flagge(e, e.ustW, e.anteilW);
            if (AnzahlVerBereiche == 4) {
                anteil[V] = e.anteilV;
                anteil[Z] = e.anteilZ;
                flag[Z] = d::flagge(e, e.ustZ, e.anteilZ);
                flag[V] = d::flagge(e, e.ustV, e.anteilV);
            }
            break;
        case 5:
            // Here prozent_i holds the area's code as a whole number, not a percentage.
            anteil[I] = Money::fromUnits(e.bereichCode);
            break;
        case 0: {
            const auto ganz = [&](int bereich) {
                // Clears first, because for 49 and 50 this runs twice and the area chosen first
                // must not keep its 100.
                anteil = {};
                flag = {};
                anteil[bereich] = Money::fromUnits(100);
                flag[bereich] = 1;
            };
            // The income-statement charts (above 48) follow the account's own
            // share; 49 and 50 take both rules and the second decides.
            if (Vereinsart <= 50)
                ganz(klasse && klasse->euerJaNein == 1 ? W : I);
            if (Vereinsart > 48)
                ganz(konto.prozentI.isZero() ? W : I);
            break;
        }
        default:
            break;
        }
    }

    std::optional<qint64> schluessel;
    std::optional<Money> satz, ustBetrag;
    if (!finanzkonto && !e.ustSchluessel.trimmed().isEmpty()) {
        const qint64 nummer = e.ustSchluessel.trimmed().toLongLong();
        // The day is part of the cache key since the id depends on the booking date: the same
        // number can belong to another row once its validity ends.
        schluessel = d::gemerkt(m_schluessel, {nummer, e.datum.toJulianDay()}, [&] {
            return idVon(QStringLiteral("select id from mwstschluessel where vereinsart_id = ? and gueltig_ab <= ? "
                                        "and gueltig_bis >= ? and schluessel = ?"),
                         {Vereinsart, e.datum, e.datum, nummer},
                         QStringLiteral("Der eingegebene Umsatzsteuerschlüssel ist ungültig. Bitte wiederholen Sie "
                                        "Ihre Eingabe oder wählen Sie einen Umsatzsteuerschlüssel über die Lupe "
                                        "hinter dem Eingabefeld aus."));
        });
    }
    // Rate and VAT amount belong to the area block; while the direct block is shown both stay null
    // and the key figures below carry the VAT.
    if (!finanzkonto && !e.direktSichtbar) {
        satz = e.ustSatz;
        ustBetrag = e.ustBetrag;
    }

    // The key figures of the direct block: the figure valid at the booking
    // date and, with it, its value.
    std::array<std::optional<qint64>, 3> kennzahlen;
    std::array<std::optional<Money>, 3> kennzahlWerte;
    if (e.direktSichtbar) {
        const BookingInput::Kennzahl* reihen[] = {&e.bemessung, &e.umsatzsteuer, &e.vorsteuer};
        for (int r = 0; r < 3; ++r) {
            // Without a key figure its value is left out too, even if one was entered.
            if (!reihen[r]->kennzahl)
                continue;
            kennzahlen[r] = d::gemerkt(m_kennzahlen, {*reihen[r]->kennzahl, e.datum.toJulianDay()}, [&] {
                return idVon(QStringLiteral("select id from mwstkennzahlen where gueltig_ab <= ? and kennzahl = ? and "
                                            "gueltig_bis >= ?"),
                             {e.datum, *reihen[r]->kennzahl, e.datum},
                             QStringLiteral("Die eingegebene Kennzahl ist ungültig. Bitte wiederholen Sie Ihre Eingabe "
                                            "oder wählen Sie eine andere Umsatzsteuerkennzahl über die Lupe hinter dem "
                                            "Eingabefeld aus."));
            });
            kennzahlWerte[r] = reihen[r]->wert;
        }
    }

    // Number and share stay paired so that the lookup and the binding below use the same index.
    const std::array<std::pair<qint32, Money>, 5> kstReihen{{{e.kst.KstNr1, e.kst.KstProz1},
                                                         {e.kst.KstNr2, e.kst.KstProz2},
                                                         {e.kst.KstNr3, e.kst.KstProz3},
                                                         {e.kst.KstNr4, e.kst.KstProz4},
                                                         {e.kst.KstNr5, e.kst.KstProz5}}};
    std::array<std::optional<qint64>, 5> kst;
    for (size_t r = 0; r < kstReihen.size(); ++r) {
        const qint32 nummer = kstReihen[r].first;
        if (nummer > 0) {
            // The lookup has no date, so the second part of the cache key is a constant 0.
            kst[r] = d::gemerkt(m_kostenstellen, {nummer, 0}, [&] {
                return idVon(QStringLiteral("select id from kstplan where kstnummer = ? and vereinsstamm_id = ?"),
                             {nummer, AktVereinsstammID},
                             QStringLiteral("Die eingegebene Kostenstelle existiert nicht. Sie können die "
                                            "Kostenstelle auch über die Lupe im Feld Kostenstelle auswählen."));
            });
        }
    }

    // A remainder other than zero marks the booking as part of a split. BuchungSpeichern lowers it
    // only after writing, so the last part still counts as one.
    const bool splitt = !splittRestbetrag.isZero();
    if (!m_einfuegen)
        m_einfuegen = std::make_unique<PreparedStatement>(db, d::kEinfuegen);
    PreparedStatement& zeile = *m_einfuegen;
    // Values by position; a missing value stays unbound, as every run starts
    // with all values null.
    int stelle = 0;
    const auto ganz = [&zeile, &stelle](std::optional<qint64> v) {
        // The position advances before the test, with or without a value; otherwise a missing
        // value would shift all later ones by a column.
        if (++stelle, v)
            zeile.bind(stelle, *v);
    };
    const auto betrag = [&zeile, &stelle](const std::optional<Money>& v) {
        if (++stelle, v)
            zeile.bind(stelle, *v);
    };
    const auto text = [&zeile, &stelle](QStringView v) { zeile.bindText(++stelle, v); };
    ganz(AktVereinsstammID);
    ganz(zaehler);
    ganz(id);
    ganz(okBeleg ? std::optional(beleg) : std::nullopt);
    zeile.bind(++stelle, e.datum);
    // A transfer's mirror row books the amount the other way round.
    const bool spiegel = spiegelVon.has_value();
    // 50 booked from account A to B: the first row has +50 with A as finkto and B as gegenkto, the
    // mirror -50 with B as finkto and A as gegenkto.
    betrag(spiegel ? -e.betrag : e.betrag);
    // The balance including this booking. It is the same in both rows of a transfer, because the
    // amount is taken off again before the mirror row.
    betrag(FinKontoSaldo);
    ganz(spiegel ? konto.id : AktFinanzkontoID);
    ganz(spiegel ? AktFinanzkontoID : konto.id);
    text(e.bemerkung);
    for (const int b : {I, V, Z, W})
        betrag(anteil[b]);
    for (const int b : {I, V, Z, W})
        ganz(flag[b]);
    // The first row of a transfer gets an ordinary art here; ersteZeileVerknuepfen changes it once
    // the mirror exists.
    text(spiegel                                     ? d::kUmbuchung
         : konto.sonderfunktion == d::kAnlagenzugang ? QStringLiteral("Anlagenkauf")
                                                     : QStringLiteral("Sachkontenbuchung"));
    betrag(satz);
    betrag(ustBetrag);
    ganz(schluessel);
    for (int r = 0; r < 3; ++r) {
        ganz(kennzahlen[r]);
        betrag(kennzahlWerte[r]);
    }
    for (size_t r = 0; r < kst.size(); ++r) {
        ganz(kst[r]);
        // A share without a cost centre is not stored.
        betrag(kst[r] ? std::optional(kstReihen[r].second) : std::nullopt);
    }
    ganz(splitt && !spiegel ? std::optional(splittReferenz) : std::nullopt);
    ganz(splitt && !spiegel ? std::optional<qint64>(1) : std::nullopt);
    // Null in a first row, whose partner has no id yet; the mirror can name its partner at once.
    ganz(spiegelVon);
    text(jetzt);
    text(AktNutzer);
    zeile.exec();

    // The bank line booked from: a transfer's mirror row keeps the first
    // row's link.
    if (erfassungsart == 2 && e.bankzeile != 0) {
        // Has to follow the insert, since the voucher number is read back from the new row. A
        // stored link of two or more characters is kept, a shorter one or null is replaced.
        db.exec(QStringLiteral("update bankdaten set status = 'verbucht', buchungen_id = case when buchungen_id is null "
                               "or length(buchungen_id) < 2 then ? else buchungen_id end, belegnummer = "
                               "(select belegnummer from buchungen where id = ?) where id = ? and vereinsstamm_id = ?"),
                {id, id, e.bankzeile, AktVereinsstammID});
    }
    return id;
}

void BookingWriter::ersteZeileVerknuepfen(qint64 id1, qint64 id2)
{
    db.exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung' where id = ?"),
            {id2, id1});
}

// For two rows that were both written as ordinary ones; the second is rewritten into the mirror
// that zeileSchreiben would have made with spiegelVon. Call it once per pair: a second run would
// turn the sign and the accounts of id2 back again.
void BookingWriter::FinanzkontenumbuchungVerknuepfen(qint64 id1, qint64 id2)
{
    ersteZeileVerknuepfen(id1, id2);
    // The right-hand sides read the row as it was: the accounts change places.
    db.exec(QStringLiteral("update buchungen set finkto_referenz = ?, art = 'Finanzkontenumbuchung', "
                           "betrag_eingabe = -betrag_eingabe, finkto_ktoplan_id = gegenkto_ktoplan_id, "
                           "gegenkto_ktoplan_id = finkto_ktoplan_id, splitt_referenz = null, "
                           "splitt_reihenfolge = null where id = ?"),
            {id1, id2});
}

qint64 BookingWriter::BuchungSpeichern(BookingInput& e, int erfassungsart, Money& splittRestbetrag,
                                       qint64& splittReferenz)
{
    // The database cannot roll back this variable, so its value is kept for the catch block.
    const Money saldoVorher = FinKontoSaldo;
    try {
        // Inside the caller's transaction (a posting, a change) the rows
        // need no savepoint of their own: a failure rolls the whole of it
        // back. Alone, the rows are still written all or nothing.
        std::optional<Transaction> t;
        if (db.transactionDepth() == 0)
            t.emplace(db);
        // The contra account is read once for both rows, and the mirror row
        // takes the next counter after the first. A transfer's mirror row is
        // written as the mirror of the first, and the first is linked to it.
        const Konto konto = kontoVon(e.gegenkonto);
        const qint64 zaehler = naechsterZaehler();
        const QString jetzt = booking_writer_detail::zeitstempel(currentDateTime());
        const qint64 id1 =
            zeileSchreiben(e, erfassungsart, splittRestbetrag, splittReferenz, konto, zaehler, jetzt, std::nullopt);
        // Without a class there is no mirror row, in line with zeileSchreiben treating such an
        // account as not financial.
        if (konto.klasse && konto.klasse->finanzkto == 1) {
            // The mirror row starts from the same balance.
            FinKontoSaldo = FinKontoSaldo - e.betrag;
            // The counter is zaehler + 1 without another query, as both rows are written in the
            // same transaction. zeileSchreiben adds the amount again, so the transfer moves the
            // balance by e.betrag only once.
            const qint64 id2 =
                zeileSchreiben(e, erfassungsart, splittRestbetrag, splittReferenz, konto, zaehler + 1, jetzt, id1);
            ersteZeileVerknuepfen(id1, id2);
        }
        // Committed before the split values change, so a failing commit leaves the remainder and
        // the reference as the caller had them.
        if (t)
            t->commit();
        if (!splittRestbetrag.isZero()) {
            // With 100 open, a part of 40 leaves 60 and a next part of 60 leaves 0, which ends the
            // split and clears the reference. Rounding to cents keeps a smaller rest from holding
            // the split open.
            splittRestbetrag = (splittRestbetrag - e.betrag).rounded(2, Rounding::HalfToEven);
            if (splittRestbetrag.isZero())
                splittReferenz = 0;
        }
        // The first row's id; the mirror is found through its finkto_referenz.
        return id1;
    } catch (...) {
        // A transaction opened above has already ended here, as leaving the try block destroys it;
        // e.bemerkung keeps its cleaned text.
        FinKontoSaldo = saldoVorher;
        throw;
    }
}
