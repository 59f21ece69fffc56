// The bookings that carry the fixed assets into the books: the opening
// value, the additions, the disposals and every kind of depreciation, one
// booking per date and pass, summed from the asset rows of the period. And
// the split of the asset rows' values over the club areas that those sums
// read.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "assets/Unit_Anlage_Auswertungen.h"
#include "platform/Seams.h"

#include <optional>

namespace buch_afa_detail {

// Stored as erstell_user on each row written here. AfaNichtAbzugsfaehigBuchen writes the same
// words as its own literal, so a change to the wording has to be made in both places.
const QString kAnlagenUser = QStringLiteral("automatisch über Anlagemodul generiert");

// One generated asset booking as the generators fill it.
struct AfaZeile {
    // Kind of booking, stored as plain text. Later steps select by it: the non-deductible
    // depreciation sums the rows whose art is exactly 'Abschreibungen'.
    QString art;
    int beleg = 0;
    QString datum;
    Money betrag;
    // Special function by which the contra account is looked up. The other side of the booking is
    // the account of ANLAGENKONTO in each case, so this field alone decides where the amount goes.
    QString gegenSonderfunktion;
    QString bemerkung;
    bool mitBereichen = false; // depreciation and disposal rows
    // Area amounts in money, not percentages. They reach the booking only when mitBereichen is
    // set; otherwise zeros are stored in their place.
    Money i, v, z, w;
    std::optional<Money> s; // chart-mode-5 twins only
};

// Inserts the row into the open shared booking query and posts it. The
// accounts are looked up here, so that a chart lacking one only stops the
// run when there is something to book on it.
void afaZeileSchreiben(TForm_Buch_Berechnung& f, const AfaZeile& r)
{
    // Both accounts and the id are fetched before the row is appended, so a lookup that throws
    // leaves no half-filled row in the shared query.
    TForm_DataCon& dc = *Form_DataCon;
    const qint64 anlagenkonto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANLAGENKONTO"));
    const qint64 gegenkonto = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(r.gegenSonderfunktion);
    // The id is derived from the running counter, which must advance once per row; otherwise the
    // next row would ask for its id with the same number.
    const qint64 id = dc.GetTMPBuchungenID(f.GenerierteBuchungenZaehler);
    ++f.GenerierteBuchungenZaehler;

    // The query is opened only if it is closed and stays open on return, so successive rows
    // collect in one dataset. Closing it is left to the caller.
    Dataset& q = dc.Qu_buchungen;
    if (!q.isOpen())
        dc.TabOeffnen(q, QStringLiteral("select * from buchungen where id = 0"));
    q.append();
    auto feld = [&q](const char* name, const QVariant& v) { q.fieldByName(QString::fromLatin1(name)).setValue(v); };
    feld("vereinsstamm_id", AktVereinsstammID);
    feld("zaehler_verein_per", 0);
    feld("id", id);
    feld("art", r.art);
    feld("belegnummer", r.beleg);
    feld("datum", r.datum);
    // Only the total is rounded to two decimals. The area amounts below are stored as summed, so
    // together they may differ from the total by fractions of a cent.
    feld("betrag_eingabe", QVariant::fromValue(DezimalRunden(r.betrag, 2)));
    feld("finkto_ktoplan_id", anlagenkonto);
    feld("gegenkto_ktoplan_id", gegenkonto);
    feld("bemerkung", r.bemerkung);
    // Depreciation rows carry the area amounts here until the row pass of
    // the statistics turns them into percentages.
    feld("prozent_i", QVariant::fromValue(r.mitBereichen ? r.i : Money()));
    feld("prozent_v", QVariant::fromValue(r.mitBereichen ? r.v : Money()));
    feld("prozent_z", QVariant::fromValue(r.mitBereichen ? r.z : Money()));
    feld("prozent_w", QVariant::fromValue(r.mitBereichen ? r.w : Money()));
    // Without an s amount the column is not set at all, which differs from the other areas, where
    // a missing amount becomes 0.
    if (r.s)
        feld("kst5proz", QVariant::fromValue(*r.s));
    if (r.mitBereichen) {
        // Rows with areas are put to 100 percent on the id that GetKstID gives for 99. Opening and
        // addition rows leave both columns unset.
        feld("kst1_id", dc.GetKstID(99));
        feld("kst1proz", 100);
    }
    feld("mwst_beruecks_i", 0);
    feld("mwst_beruecks_v", 0);
    feld("mwst_beruecks_z", 0);
    feld("mwst_beruecks_w", 0);
    feld("vst_steuer_wert", 0);
    feld("bank_man_uebern", 1);
    // 2 marks a live row; the asset queries in this unit filter on the same value.
    feld("geloescht", 2);
    feld("erstell_zeit", currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    feld("erstell_user", kAnlagenUser);
    q.post();
}

// One pass of a disposal or depreciation member: one booking per booking
// date with the sums of that date.
struct Durchgang {
    // Disposals keep this default too. The statistics writer takes the whole amount of rows with
    // this art into the income statement, not just the W share, so another text would change the
    // reported values.
    QString art = QStringLiteral("Abschreibungen");
    int beleg = 0;
    QString wertSpalte;       // wert_abgang, wert_afa_sonder, wert_afa_normal
    // The first line must begin with "where", as nothing else adds it. {t} stands for the table
    // name, and the lines together must hold exactly one "?", for the period.
    QStringList bedingungen;  // the condition lines after the joins
    // When false, the conditions must not mention anlagenklassen, because that table is then not
    // part of the query.
    bool mitKlasse = true;    // joins to master row and class
    QString gegenSonderfunktion;
    QString bemerkung;
};

// Builds one grouped select from the pass and writes a booking for each result row. Two matching
// asset rows of 100 and 50 on the same date become one booking of 150; a date without matching
// rows yields none.
void durchgangBuchen(TForm_Buch_Berechnung& f, const Durchgang& d, bool skr42)
{
    TForm_DataCon& dc = *Form_DataCon;
    const QString t = skr42 ? QStringLiteral("anlagenbuchungen_ausw_skr42") : QStringLiteral("anlagenbuchungen");
    // Qualified stem of the summed columns. With wert_abgang it gives anlagenbuchungen.wert_abgang
    // for the total and anlagenbuchungen.wert_abgang_i for area I, so the split must have filled
    // those columns beforehand.
    const QString w = t + u'.' + d.wertSpalte;
    Dataset& q = dc.Qu_Help;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select "));
    q.addSql(t + QStringLiteral(".buchungsdatum, "));
    q.addSql(QStringLiteral("sum(%1) as wert_gesamt, ").arg(w));
    q.addSql(QStringLiteral("sum(%1_i) as sumwert_i, ").arg(w));
    q.addSql(QStringLiteral("sum(%1_v) as sumwert_v, ").arg(w));
    q.addSql(QStringLiteral("sum(%1_w) as sumwert_w, ").arg(w));
    if (skr42) {
        q.addSql(QStringLiteral("sum(%1_z) as sumwert_z, ").arg(w));
        q.addSql(QStringLiteral("sum(%1_s) as sumwert_s ").arg(w));
    } else {
        q.addSql(QStringLiteral("sum(%1_z) as sumwert_z ").arg(w));
    }
    q.addSql(QStringLiteral("from ") + t + u' ');
    if (d.mitKlasse) {
        // Inner joins: an asset row without a master row, or whose master row has no class, drops
        // out of the sums.
        q.addSql(QStringLiteral("inner join anlagenstammsatz on %1.anlagenstammsatz_id = anlagenstammsatz.id  ").arg(t));
        q.addSql(QStringLiteral("inner join anlagenklassen on anlagenstammsatz.anlagenklasser_id = anlagenklassen.id "));
    }
    for (const QString& b : d.bedingungen)
        q.addSql(QString(b).replace(QStringLiteral("{t}"), t));
    q.addSql(QStringLiteral(" group by %1.buchungsdatum ").arg(t));
    q.setParams({AktVereinsstammID});
    q.open();

    // One row object serves all dates. Kind, voucher, contra account and remark are fixed for the
    // pass; date and amounts are overwritten in each round.
    AfaZeile r;
    r.art = d.art;
    r.beleg = d.beleg;
    r.gegenSonderfunktion = d.gegenSonderfunktion;
    r.bemerkung = d.bemerkung;
    r.mitBereichen = true;
    // Qu_Help stays open as the read cursor while the rows go out through Qu_buchungen, so nothing
    // called for a row may reopen Qu_Help.
    for (; !q.eof(); q.next()) {
        r.datum = q.fieldByName(QStringLiteral("buchungsdatum")).toString();
        r.betrag = q.fieldByName(QStringLiteral("wert_gesamt")).toMoney();
        r.i = q.fieldByName(QStringLiteral("sumwert_i")).toMoney();
        r.v = q.fieldByName(QStringLiteral("sumwert_v")).toMoney();
        r.z = q.fieldByName(QStringLiteral("sumwert_z")).toMoney();
        r.w = q.fieldByName(QStringLiteral("sumwert_w")).toMoney();
        if (skr42)
            r.s = q.fieldByName(QStringLiteral("sumwert_s")).toMoney();
        afaZeileSchreiben(f, r);
    }
    q.close();
}

// Holds the only "?" of a pass. Each condition list must include it exactly once, since
// durchgangBuchen binds a single value.
const QString kPeriodeZeile = QStringLiteral("and {t}.vereinsstamm_id = ?");

// Splits the disposals by asset class: pass 1 takes the class with the special function for
// current assets, pass 2 the others. The two conditions exclude each other, so no disposal is
// booked twice.
void abgangBuchen(TForm_Buch_Berechnung& f, bool skr42)
{
    for (int pass = 1; pass <= 2; ++pass) {
        Durchgang d;
        // AfaNichtAbzugsfaehigBuchen uses the same voucher number, so it does not identify a
        // disposal by itself.
        d.beleg = 999099;
        d.wertSpalte = QStringLiteral("wert_abgang");
        // The "is null" branch in pass 2 is needed because in SQL a comparison of null with <> is
        // not true; classes without a special function would otherwise be in neither pass.
        d.bedingungen = {QStringLiteral("where {t}.buchungsart = 'Abgang' "), QStringLiteral("and {t}.geloescht = 2 "),
                         kPeriodeZeile,
                         pass == 1 ? QStringLiteral(" and anlagenklassen.sonderfunktion = 'ANL_ABGANG_UMLAUFVERM'")
                                   : QStringLiteral(" and (anlagenklassen.sonderfunktion <> 'ANL_ABGANG_UMLAUFVERM' or "
                                                    "anlagenklassen.sonderfunktion is null)")};
        // The statistics writer recognises the disposal of current assets by this special function
        // on the contra account, so the two passes must keep separate contra accounts.
        d.gegenSonderfunktion = pass == 1 ? QStringLiteral("ANL_ABGANG_UMLAUFVERM") : QStringLiteral("ANL_AFA_ABGANG");
        d.bemerkung = QStringLiteral("Buchung Anlagenabgänge");
        durchgangBuchen(f, d, skr42);
    }
}

void sonderAfaBuchen(TForm_Buch_Berechnung& f, bool skr42)
{
    Durchgang d;
    d.beleg = 999060;
    d.wertSpalte = QStringLiteral("wert_afa_sonder");
    // Special depreciation is booked in one pass whatever the class, so the joins are left out and
    // assets without a class count as well.
    d.mitKlasse = false;
    d.bedingungen = {QStringLiteral("where {t}.buchungsart = 'Sonderabschreibung' and {t}.geloescht = 2 "),
                     kPeriodeZeile};
    d.gegenSonderfunktion = QStringLiteral("ANL_AFA_SONDER");
    d.bemerkung = QStringLiteral("Buchung Sonderabschreibung");
    durchgangBuchen(f, d, skr42);
}

// Pool items, low-value assets and normal depreciation: the normal
// depreciation of the assets of the classes with the code.
void normalAfaBuchen(TForm_Buch_Berechnung& f, bool skr42, int beleg, const QString& klassencode,
                     const QString& gegenSonderfunktion, const QString& bemerkung)
{
    Durchgang d;
    d.beleg = beleg;
    // Pool items, low-value assets and normal depreciation share this column; only the class code
    // keeps them apart. A class code used by two callers would have its depreciation booked twice.
    d.wertSpalte = QStringLiteral("wert_afa_normal");
    // The code is one of the program's fixed class codes, never an input.
    d.bedingungen = {QStringLiteral("where ({t}.buchungsart = 'Abschreibung manuell' or "
                                    "{t}.buchungsart = 'Abschreibung automatisch') "),
                     QStringLiteral("and {t}.geloescht = 2 "),
                     QStringLiteral("and anlagenklassen.sonderfunktion = '%1' ").arg(klassencode), kPeriodeZeile};
    d.gegenSonderfunktion = gegenSonderfunktion;
    d.bemerkung = bemerkung;
    durchgangBuchen(f, d, skr42);
}

void sammelpostenBuchen(TForm_Buch_Berechnung& f, bool skr42)
{
    // Whatever yearly pool class an item was put into, its booking comes
    // from the collective pool class.
    SammelpostenKlassenZuordnen(2);
    // Finds the items only under the collective class, so it must follow the reassignment. That
    // reassignment is still in place when this function returns.
    normalAfaBuchen(f, skr42, 999050, QStringLiteral("SAMMELPOSTEN_TMP"), QStringLiteral("ANL_AFA_SAMMEL"),
                    QStringLiteral("Buchung Abschreibung Sammelposten"));
}

void gwgBuchen(TForm_Buch_Berechnung& f, bool skr42)
{
    normalAfaBuchen(f, skr42, 999055, QStringLiteral("GWG"), QStringLiteral("ANL_AFA_GWG"),
                    QStringLiteral("Buchung Abschreibung GWG"));
}

void normaleAfaBuchen(TForm_Buch_Berechnung& f, bool skr42)
{
    // Each code serves twice, as the class to select and as the special function of the contra
    // account. Classes are booked separately even on the same date: depreciation in two of them on
    // one day gives two bookings.
    for (const char* code : {"ANL_AFA_N_UNBEW", "ANL_AFA_N_ARBEITSZ", "ANL_AFA_N_IMMATERIELL", "ANL_AFA_N_BEWEGLICH"})
        normalAfaBuchen(f, skr42, 999060, QString::fromLatin1(code), QString::fromLatin1(code),
                        QStringLiteral("Buchung normale Abschreibung"));
}

// The three values whose area columns the split fills.
struct SplitWert {
    // Stem of the column names: the split reads this column and writes to the same name with _i,
    // _v, _w and _z added, plus _s in the SKR42 table.
    const char* spalte;
    const char* bedingung; // after the period condition
};
// In these conditions %1 is the table name, unlike in the statements of the split methods, where
// it is the value column. They are appended after "and", hence the brackets around the "or".
const SplitWert kSplitWerte[] = {
    // Normal depreciation in every state, so that pending rows carry their
    // areas into the asset reports as well.
    {"wert_afa_normal", "(%1.buchungsart = 'Abschreibung manuell' or %1.buchungsart = 'Abschreibung automatisch')"},
    {"wert_afa_sonder", "%1.buchungsart = 'Sonderabschreibung' and %1.geloescht = 2"},
    {"wert_abgang", "%1.buchungsart = 'Abgang' and %1.geloescht = 2"},
};

} // namespace buch_afa_detail

void TForm_Buch_Berechnung::AfaBuchungenPeriodeneroeffnung()
{
    TForm_DataCon& dc = *Form_DataCon;
    Dataset& q = dc.Qu_Help;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select "));
    // A sum without "group by" returns one row even if nothing matches, with null as its value.
    // That null, not an empty result, is the usual sign that there is nothing to open.
    q.addSql(QStringLiteral("sum(wert_wj_begin) as sum_wert_wj_begin "));
    q.addSql(QStringLiteral("from anlagenbuchungen "));
    q.addSql(QStringLiteral("where buchungsart = 'Periodenabschluss' and geloescht = 2 "));
    q.addSql(QStringLiteral("and anlagenbuchungen.vereinsstamm_id = ?"));
    q.setParams({AktVereinsstammID});
    q.open();
    const Field summe = q.fieldByName(QStringLiteral("sum_wert_wj_begin"));
    // No live closing row: nothing to open. A sum of 0 is booked.
    if (q.eof() || summe.isNull()) {
        q.close();
        return;
    }
    buch_afa_detail::AfaZeile r;
    // Stored exactly as spelled here; anything selecting these rows by art has to match it letter
    // for letter.
    r.art = QStringLiteral("Analgenperiodeneroeffnung");
    r.beleg = 999002;
    r.datum = BeginnWJ.toString(QStringLiteral("yyyy-MM-dd"));
    r.betrag = summe.toMoney();
    r.gegenSonderfunktion = QStringLiteral("SALDENVORTRAG");
    r.bemerkung = QStringLiteral("Anlagevermögen Periodeneröffnung");
    q.close();
    buch_afa_detail::afaZeileSchreiben(*this, r);
}

void TForm_Buch_Berechnung::AfaBuchungenZugang()
{
    TForm_DataCon& dc = *Form_DataCon;
    Dataset& q = dc.Qu_Help;
    q.close();
    q.clearSql();
    q.addSql(QStringLiteral("select "));
    q.addSql(QStringLiteral("buchungen.datum, "));
    q.addSql(QStringLiteral("sum(anlagenbuchungen.wert_zugang) as sum_wert_zugang "));
    q.addSql(QStringLiteral("from anlagenbuchungen "));
    // The date comes from the linked booking, not from the asset row, so additions without such a
    // booking are left out.
    q.addSql(QStringLiteral("inner join buchungen on anlagenbuchungen.buchungen_id = buchungen.id "));
    q.addSql(QStringLiteral("where anlagenbuchungen.buchungsart = 'Zugang' and anlagenbuchungen.geloescht = 2 "));
    q.addSql(QStringLiteral("and anlagenbuchungen.vereinsstamm_id = ?"));
    q.addSql(QStringLiteral(" group by buchungen.datum "));
    q.setParams({AktVereinsstammID});
    q.open();
    buch_afa_detail::AfaZeile r;
    r.art = QStringLiteral("Anlagenzugang");
    r.beleg = 999004;
    r.gegenSonderfunktion = QStringLiteral("SALDENANLZUGANG");
    r.bemerkung = QStringLiteral("Anlagevermögen Zugangsbuchungen");
    for (; !q.eof(); q.next()) {
        const Field summe = q.fieldByName(QStringLiteral("sum_wert_zugang"));
        // The sum is null only if no addition of that date has a value. A sum of 0 is still
        // booked.
        if (summe.isNull())
            continue;
        r.datum = q.fieldByName(QStringLiteral("datum")).toString();
        r.betrag = summe.toMoney();
        buch_afa_detail::afaZeileSchreiben(*this, r);
    }
    q.close();
}

// In each pair the plain member reads anlagenbuchungen and the _SKR42 member reads
// anlagenbuchungen_ausw_skr42. The matching split method has to run first, or the area sums would
// come from unfilled or outdated columns.
void TForm_Buch_Berechnung::AfaBuchungenAbgang() { buch_afa_detail::abgangBuchen(*this, false); }
void TForm_Buch_Berechnung::AfaBuchungenAbgang_SKR42() { buch_afa_detail::abgangBuchen(*this, true); }
void TForm_Buch_Berechnung::AfaBuchungenSonderAfa() { buch_afa_detail::sonderAfaBuchen(*this, false); }
void TForm_Buch_Berechnung::AfaBuchungenSonderAfa_SKR42() { buch_afa_detail::sonderAfaBuchen(*this, true); }
void TForm_Buch_Berechnung::AfaBuchungenSammelposten() { buch_afa_detail::sammelpostenBuchen(*this, false); }
void TForm_Buch_Berechnung::AfaBuchungenSammelposten_SKR42() { buch_afa_detail::sammelpostenBuchen(*this, true); }
void TForm_Buch_Berechnung::AfaBuchungenGWG() { buch_afa_detail::gwgBuchen(*this, false); }
void TForm_Buch_Berechnung::AfaBuchungenGWG_SKR42() { buch_afa_detail::gwgBuchen(*this, true); }
void TForm_Buch_Berechnung::AfaBuchungenNormalAfa() { buch_afa_detail::normaleAfaBuchen(*this, false); }
void TForm_Buch_Berechnung::AfaBuchungenNormalAfa_SKR42() { buch_afa_detail::normaleAfaBuchen(*this, true); }

void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen()
{
    namespace d = buch_afa_detail;
    Database& db = Form_DataCon->FDConnection;
    // A single commit covers all three values, so the area columns are not saved for some values
    // and left old for others.
    Transaction t(db);
    for (const d::SplitWert& sw : d::kSplitWerte) {
        const QString w = QString::fromLatin1(sw.spalte);
        Dataset q(db);
        q.setSql(QStringLiteral("select anlagenbuchungen.rowid, anlagenbuchungen.%1, anlagenstammsatz.nutzung_proz_i, "
                                "anlagenstammsatz.nutzung_proz_v, anlagenstammsatz.nutzung_proz_w, "
                                "anlagenstammsatz.nutzung_proz_z from anlagenbuchungen inner join anlagenstammsatz on "
                                "anlagenstammsatz.id = anlagenbuchungen.anlagenstammsatz_id where "
                                "anlagenbuchungen.vereinsstamm_id = ? and ")
                     .arg(w) +
                 QString::fromLatin1(sw.bedingung).arg(QStringLiteral("anlagenbuchungen")));
        q.setParams({AktVereinsstammID});
        q.open();
        // The update touches only area columns, which the open select neither reads nor filters
        // on, so writing during the loop does not change which rows it delivers.
        PreparedStatement schreiben(db, QStringLiteral("update anlagenbuchungen set %1_i = ?, %1_v = ?, %1_w = ?, "
                                                       "%1_z = ? where rowid = ?")
                                            .arg(w));
        for (; !q.eof(); q.next()) {
            // GetWERTIVWZ works on members of the form: percentages and total go in, the Teil
            // values come out. All five inputs are set anew for each row, so none carries over.
            // The select lists W before Z, hence fields 4 and 5.
            ProzentI = q.field(2).toMoney();
            ProzentV = q.field(3).toMoney();
            ProzentW = q.field(4).toMoney();
            ProzentZ = q.field(5).toMoney();
            Gesamt = q.field(1).toMoney();
            GetWERTIVWZ();
            schreiben.bind(1, QVariant::fromValue(TeilI));
            schreiben.bind(2, QVariant::fromValue(TeilV));
            schreiben.bind(3, QVariant::fromValue(TeilW));
            schreiben.bind(4, QVariant::fromValue(TeilZ));
            schreiben.bind(5, q.field(0).toInt64());
            schreiben.exec();
        }
    }
    t.commit();
}

void TForm_Buch_Berechnung::AnlagenbuchungenIVWZErgaenzen_SKR42()
{
    namespace d = buch_afa_detail;
    Database& db = Form_DataCon->FDConnection;
    Transaction t(db);
    // Must come before the loop, whose queries read and update anlagenbuchungen_ausw_skr42.
    AnlagenbuchungenAuswSKR42Anlegen();
    const QString tab = QStringLiteral("anlagenbuchungen_ausw_skr42");
    for (const d::SplitWert& sw : d::kSplitWerte) {
        const QString w = QString::fromLatin1(sw.spalte);
        Dataset q(db);
        q.setSql(QStringLiteral("select %2.rowid, %2.%1, anlagenstammsatz.nutzung_proz_i from %2 inner join "
                                "anlagenstammsatz on anlagenstammsatz.id = %2.anlagenstammsatz_id where "
                                "%2.vereinsstamm_id = ? and ")
                     .arg(w, tab) +
                 QString::fromLatin1(sw.bedingung).arg(tab));
        q.setParams({AktVereinsstammID});
        q.open();
        PreparedStatement schreiben(db, QStringLiteral("update %2 set %1_i = ?, %1_v = ?, %1_w = ?, %1_z = ?, "
                                                       "%1_s = ? where rowid = ?")
                                            .arg(w, tab));
        for (; !q.eof(); q.next()) {
            // Here nutzung_proz_i is read as a whole-number area code, not as a percentage. The
            // other usage columns are not needed, as the code and the total are the only inputs
            // set for the split.
            Bereichscode = q.field(2).toInt();
            Gesamt = q.field(1).toMoney();
            GetWERTIVWZ_SKR42();
            schreiben.bind(1, QVariant::fromValue(TeilI));
            schreiben.bind(2, QVariant::fromValue(TeilV));
            schreiben.bind(3, QVariant::fromValue(TeilW));
            schreiben.bind(4, QVariant::fromValue(TeilZ));
            schreiben.bind(5, QVariant::fromValue(TeilS));
            schreiben.bind(6, q.field(0).toInt64());
            schreiben.exec();
        }
    }
    t.commit();
}

void TForm_Buch_Berechnung::AnlagenbuchungenAbgaengeZugaengeMitUmbuchungenErgaenzen()
{
    // Additions including transfers: 1000 added and 200 transferred give 1200. Rows in which both
    // values are null are not touched.
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update anlagenbuchungen set wert_zugang_mit_umb = wert_zugang + wert_umbuchung where "
                       "vereinsstamm_id = ? and (wert_zugang not Null or wert_umbuchung not Null)"),
        {AktVereinsstammID});
}
