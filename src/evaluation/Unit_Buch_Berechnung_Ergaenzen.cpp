// What the rebuild adds to the row pass: the split totals, the
// non-deductible depreciation per period, and the writer of complete
// statistics rows: the copies of account, class, VAT-key, key-figure and
// income-statement attributes with the income-statement values, each row
// written once with all of them.

#include "evaluation/Unit_Buch_Berechnung.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/Seams.h"
#include "platform/text/Formats.h"

#include <QHash>

#include <optional>

namespace buch_berechnung_ergaenzen_detail {

// Sums of stored amounts, exact to four decimals.
QString summe(const QString& spalte)
{
    return QStringLiteral("sum(cast(round(%1 * 10000) as integer))").arg(spalte);
}

Money summenWert(const QVariant& v)
{
    return Money::fromRaw(v.toLongLong());
}

// A value as the engine compares it with a number: integer and real values
// are numbers; null, texts and blobs are not.
std::optional<double> zahl(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return static_cast<double>(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    default:
        return std::nullopt;
    }
}

// "v > 0 or v is not 0" of a key-figure id (null read as 0): true for any
// value but a number equal to 0.
bool istKennzahl(const QVariant& v)
{
    if (!v.isValid())
        return false;
    const std::optional<double> n = zahl(v);
    return !n || *n != 0;
}

// "v = text": only a text equal to it.
bool istText(const QVariant& v, QLatin1StringView text)
{
    return v.typeId() == QMetaType::QString && v.toString() == text;
}

// The amount as the row stores it, null when the fill left it empty.
QVariant betrag(const StatistikZeile& z, Familie f, Bereich b)
{
    const std::optional<Money>& w = z.at(f, b);
    return w ? QVariant(w->toDouble()) : QVariant();
}

// The difference of two stored amounts, null when either is.
QVariant differenz(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid())
        return QVariant();
    return QVariant(a.toDouble() - b.toDouble());
}

bool nichtNull(const QVariant& v)
{
    return v.isValid() && v.toDouble() != 0;
}

} // namespace buch_berechnung_ergaenzen_detail

QHash<qint64, QString> TForm_Buch_Berechnung::SplittTexte()
{
    namespace d = buch_berechnung_ergaenzen_detail;
    TForm_DataCon& dc = *Form_DataCon;
    // The total counts the live parts; the mark reaches every part of the
    // split in the period, deleted ones too.
    dc.TabOeffnen(dc.Qu_Help,
                  QStringLiteral("select splitt_referenz as dis_splitt_referenz, %1 as sum_beitrag_eingabe "
                                 "from buchungen where geloescht = 2 and splitt_referenz not null and "
                                 "vereinsstamm_id = ? group by splitt_referenz")
                      .arg(d::summe(QStringLiteral("betrag_eingabe"))),
                  {AktVereinsstammID});
    QHash<qint64, QString> texte;
    for (; !dc.Qu_Help.eof(); dc.Qu_Help.next()) {
        const Money s = DezimalRunden(d::summenWert(dc.Qu_Help.field(1).value()), 2);
        texte.insert(dc.Qu_Help.field(0).toInt64(),
                     QStringLiteral("Gesamt: ") + formatFloat(QStringLiteral("+#,##0.00;-#,##0.00"), s));
    }
    dc.Qu_Help.close();
    return texte;
}

void TForm_Buch_Berechnung::AfaNichtAbzugsfaehigBuchen(qint64 vereinsstammId)
{
    namespace d = buch_berechnung_ergaenzen_detail;
    if (AnzahlVerBereiche < 2)
        return;
    TForm_DataCon& dc = *Form_DataCon;
    const QVariantList summen = dc.FDConnection.firstRow(
        QStringLiteral("select %1, %2 from buchungen inner join buchungen_statistik on buchungen.id = "
                       "buchungen_statistik.buchungen_id where buchungen.art = 'Abschreibungen' and "
                       "buchungen.vereinsstamm_id = ?")
            .arg(d::summe(QStringLiteral("buch_betr_w")), d::summe(QStringLiteral("buch_betr_ges"))),
        {vereinsstammId});
    if (summen.size() < 2 || summen[1].isNull())
        return;
    // Depreciation is negative: the value is the positive amount outside W.
    const Money ges = d::summenWert(summen[1]);
    const Money wert = DezimalRunden(summen[0].isNull() ? -ges : -(ges - d::summenWert(summen[0])), 2);

    const qint64 ertrag = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_NICHT_ABZF_AFA_ERT"));
    const qint64 aufwand = dc.GetSonderkontoUeberSonderfunktionsbezeichnung(QStringLiteral("ANL_NICHT_ABZF_AFA_AUS"));
    const qint64 id = dc.GetTMPBuchungenID(GenerierteBuchungenZaehler);
    ++GenerierteBuchungenZaehler;

    Transaction t(dc.FDConnection);
    Dataset& q = dc.Qu_buchungen;
    dc.TabOeffnen(q, QStringLiteral("select * from buchungen where id = 0"));
    q.append();
    auto feld = [&q](const char* name, const QVariant& v) { q.fieldByName(QString::fromLatin1(name)).setValue(v); };
    feld("vereinsstamm_id", vereinsstammId);
    feld("zaehler_verein_per", 0);
    feld("id", id);
    feld("art", QStringLiteral("AnlagenEÜRNichtAbzugsfAfa"));
    feld("belegnummer", 999099);
    feld("datum", EndeWJ.toString(QStringLiteral("yyyy-MM-dd")));
    feld("betrag_eingabe", QVariant::fromValue(wert));
    feld("finkto_ktoplan_id", ertrag);
    feld("gegenkto_ktoplan_id", aufwand);
    feld("bemerkung", QStringLiteral("Nicht abzugsfähige AfA EÜR"));
    feld("prozent_i", 0);
    feld("prozent_v", 0);
    feld("prozent_z", 0);
    feld("prozent_w", 100);
    feld("mwst_beruecks_i", 0);
    feld("mwst_beruecks_v", 0);
    feld("mwst_beruecks_z", 0);
    feld("mwst_beruecks_w", 0);
    feld("vst_steuer_wert", 0);
    feld("bank_man_uebern", 1);
    feld("geloescht", 2);
    feld("erstell_zeit", currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    feld("erstell_user", QStringLiteral("automatisch über Anlagemodul generiert"));
    q.post();
    dc.Tabschreiben(q, true);

    // Its statistics row: the amount as expense in W and in total, gross and net.
    StatistikZeile z;
    for (const Familie f : {Familie::BuchBetr, Familie::BuchBetrAus, Familie::Netto, Familie::NettoAus})
        for (const Bereich b : {Bereich::W, Bereich::Ges})
            z.set(f, b, wert);
    const QVariantList gebucht = dc.FDConnection.firstRow(
        QStringLiteral("select %1 from buchungen where id = ?").arg(StatistikZeilenSchreiber::kBuchungsSpalten), {id});
    StatistikZeilenSchreiber::Buchung b;
    b.id = id;
    for (size_t i = 0; i < b.spalten.size(); ++i)
        b.spalten[i] = gebucht.value(static_cast<int>(i));
    StatistikZeilenSchreiber(dc.FDConnection).schreiben(b, z, nullptr);
    t.commit();
}

namespace buch_berechnung_ergaenzen_detail {

// The copies of a booking's attributes: its accounts with their classes, the
// VAT key, the key figures (none read as key figure 0, "Nicht
// steuerpflichtig") and the income-statement keys of the contra account,
// as the columns of the statistics row; each select expression after its
// column.
const char* const kKopien[][2] = {
    {"finkto_ktoplan_id", "b.finkto_ktoplan_id"},
    {"gegenkto_ktoplan_id", "b.gegenkto_ktoplan_id"},
    {"finkto_ktonummer", "f.ktonummer"},
    {"finkto_ktobezeichnung", "f.ktobezeichnung"},
    {"finkto_sonderfunktion", "f.sonderfunktion"},
    {"finkto_ktoklassen_id", "f.kontenklassen_id"},
    {"gegenkto_ktonummer", "g.ktonummer"},
    {"gegenkto_ktobezeichnung", "g.ktobezeichnung"},
    {"gegenkto_sonderfunktion", "g.sonderfunktion"},
    {"gegenkto_ktoklassen_id", "g.kontenklassen_id"},
    {"finkto_klassennummer", "fk.klassennummer"},
    {"finkto_klasse_bez1", "fk.klasse_bez1"},
    {"finkto_klasse_bez2", "fk.klasse_bez2"},
    {"gegenkto_klassennummer", "gk.klassennummer"},
    {"gegenkto_klasse_bez1", "gk.klasse_bez1"},
    {"gegenkto_klasse_bez2", "gk.klasse_bez2"},
    {"ust_schluessel_id", "b.mwstschluessel_id"},
    {"euerschluessel_ein_id", "g.einn_euerschluessel_id"},
    {"euerschluessel_aus_id", "g.ausg_euerschluessel_id"},
    {"ust_bem_kz_id", "coalesce(b.ust_bemess_mwstkennzahlen_id, 0)"},
    {"ust_steu_kz_id", "coalesce(b.ust_steuer_mwstkennzahlen_id, 0)"},
    {"vst_steu_kz_id", "coalesce(b.vst_steuer_mwstlennzahlen_id, 0)"},
    {"ust_schluessel_num", "m.schluessel"},
    {"ust_schluessel_bezeichnung", "m.bezeichnung"},
    {"ust_schluessel_datev", "m.datev_vorhanden"},
    {"ust_bem_kz_num", "k1.kennzahl"},
    {"ust_bem_kz_bezeichnung", "k1.bezeichnung"},
    {"ust_steu_kz_num", "k2.kennzahl"},
    {"ust_steu_kz_bezeichnung", "k2.bezeichnung"},
    {"vst_steu_kz_num", "k3.kennzahl"},
    {"vst_steu_kz_bezeichnung", "k3.bezeichnung"},
    {"ust_auto_prozent", "k1.automatik_prozent"},
    {"ust_bem_vst_steu_num", "cast(k1.kennzahl as text) || cast(k3.kennzahl as text)"},
    {"euerschluessel_ein_num", "e1.kurznr"},
    {"euerschluessel_einn_bezeichnung_1", "e1.bezeichnung"},
    {"euerschluessel_aus_num", "e2.kurznr"},
    {"euerschluessel_aus_bezeichnung_1", "e2.bezeichnung"},
};

const QString kKopienVon = QStringLiteral(
    " from buchungen b left join ktoplan f on f.id = b.finkto_ktoplan_id "
    "left join ktoplan g on g.id = b.gegenkto_ktoplan_id "
    "left join kontenklassen fk on fk.id = f.kontenklassen_id "
    "left join kontenklassen gk on gk.id = g.kontenklassen_id "
    "left join mwstschluessel m on m.id = b.mwstschluessel_id "
    "left join mwstkennzahlen k1 on k1.id = coalesce(b.ust_bemess_mwstkennzahlen_id, 0) "
    "left join mwstkennzahlen k2 on k2.id = coalesce(b.ust_steuer_mwstkennzahlen_id, 0) "
    "left join mwstkennzahlen k3 on k3.id = coalesce(b.vst_steuer_mwstlennzahlen_id, 0) "
    "left join euerschluessel e1 on e1.id = g.einn_euerschluessel_id "
    "left join euerschluessel e2 on e2.id = g.ausg_euerschluessel_id where b.id = ?");

// The side a row's income-statement key is taken from; a turnover to be
// split takes the key of its special function.
enum Seite { Keine, Ausgabe, Einnahme, NichtPflichtig, Pflichtig };

// Where each side finds its key's id, number and name among the copies.
const char* const kEuerKopien[][3] = {
    {"euerschluessel_aus_id", "euerschluessel_aus_num", "euerschluessel_aus_bezeichnung_1"},
    {"euerschluessel_ein_id", "euerschluessel_ein_num", "euerschluessel_einn_bezeichnung_1"},
};

int kopieNr(const char* spalte)
{
    for (int i = 0; i < static_cast<int>(std::size(kKopien)); ++i)
        if (qstrcmp(kKopien[i][0], spalte) == 0)
            return i;
    return -1;
}

} // namespace buch_berechnung_ergaenzen_detail

const QString StatistikZeilenSchreiber::kBuchungsSpalten = QStringLiteral(
    "art, finkto_ktoplan_id, gegenkto_ktoplan_id, mwstschluessel_id, ust_bemess_mwstkennzahlen_id, "
    "ust_steuer_mwstkennzahlen_id, vst_steuer_mwstlennzahlen_id");

StatistikZeilenSchreiber::StatistikZeilenSchreiber(Database& db) : m_db(db)
{
    namespace d = buch_berechnung_ergaenzen_detail;
    auto ids = [&db](const char* funktion) {
        QSet<qint64> r;
        Dataset q(db);
        q.setSql(QStringLiteral("select id from euerschluessel where euer_sonderfunktion = ?"));
        q.setParams({QString::fromLatin1(funktion)});
        for (q.open(); !q.eof(); q.next())
            if (q.field(0).value().typeId() == QMetaType::LongLong)
                r.insert(q.field(0).toInt64());
        return r;
    };
    m_aufteilen = ids("UMSATZ_AUFTEILEN");
    m_nichtPflichtig = ids("UMSATZ_NICHT_ST_PFLICHTIG");
    // The key a turnover to be split is taken to: the first of its special
    // function, its id, number and name, none without one.
    PreparedStatement ziel(db, QStringLiteral("select id, kurznr, bezeichnung from euerschluessel where "
                                              "euer_sonderfunktion = ? limit 1"));
    const std::pair<int, const char*> ziele[] = {{d::NichtPflichtig, "UMSATZ_NICHT_ST_PFLICHTIG"},
                                                 {d::Pflichtig, "UMSATZ_ST_PFLICHTIG"}};
    for (const auto& [seite, funktion] : ziele) {
        ziel.bindText(1, QString::fromLatin1(funktion));
        std::array<StoredValue, 3>& schluessel = m_euer[seite];
        if (ziel.next())
            for (int i = 0; i < 3; ++i)
                schluessel[i] = ziel.stored(i);
        ziel.reset();
    }
    const StoredValue& zielId = m_euer[d::NichtPflichtig][0];
    m_zielNichtPflichtig =
        zielId.kind == StoredValue::Kind::Integer && m_nichtPflichtig.contains(zielId.integer);

    // The copies of each combination of accounts, key and key figures are
    // read once, by the engine, and each value goes into the statistics row
    // as it was read.
    QString kopieSpalten, kopieWerte;
    for (const auto& [spalte, ausdruck] : d::kKopien) {
        kopieSpalten += QStringLiteral(", ") + QLatin1String(spalte);
        kopieWerte += (kopieWerte.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1String(ausdruck);
    }
    m_kopieren = std::make_unique<PreparedStatement>(db, QStringLiteral("select ") + kopieWerte + d::kKopienVon);

    QString zeileSpalten = QStringLiteral("buchungen_id, splitt_text, splitt_kennzeichen");
    for (int i = 0; i < StatistikZeile::kSpalten; ++i) {
        const QString name = StatistikZeile::spaltenName(i);
        if (name.isEmpty())
            continue;
        m_betraege << i;
        zeileSpalten += QStringLiteral(", ") + name;
    }
    const auto betragsParameter = [this](Familie f, Bereich b) {
        for (int p = 0; p < m_betraege.size(); ++p)
            if (StatistikZeile::spaltenName(m_betraege[p]) == StatistikZeile::spaltenName(f, b))
                return p + 4;
        return 0;
    };
    m_ustBerW = betragsParameter(Familie::UstSteuerBer, Bereich::W);
    m_vstBerW = betragsParameter(Familie::VstSteuerBer, Bereich::W);
    m_ersteKopie = 4 + static_cast<int>(m_betraege.size());
    m_ersterWert = m_ersteKopie + static_cast<int>(std::size(d::kKopien));
    zeileSpalten += kopieSpalten
                    + QStringLiteral(", euerschluessel_id, euerschluessel_num, euerschluessel_bezeichnung_1, euer_ust, "
                                     "euer_vst, euer_wert_brutto, euer_wert_netto");
    QString parameter = QStringLiteral("?");
    for (int p = 1; p < m_ersterWert + 6; ++p)
        parameter += QStringLiteral(", ?");
    m_einfuegen = std::make_unique<PreparedStatement>(
        db, QStringLiteral("insert into buchungen_statistik (%1) values (%2)").arg(zeileSpalten, parameter));
    for (int seite : {d::Ausgabe, d::Einnahme})
        for (int i = 0; i < 3; ++i)
            m_euerKopie[seite][i] = d::kopieNr(d::kEuerKopien[seite - d::Ausgabe][i]);
}

StatistikZeilenSchreiber::~StatistikZeilenSchreiber() = default;

const StatistikZeilenSchreiber::Kopie& StatistikZeilenSchreiber::kopie(const Buchung& b)
{
    namespace d = buch_berechnung_ergaenzen_detail;
    // Combinations of stored integers (or none) are read once; any other
    // value gets a copy of its own.
    Kopienschluessel schluessel;
    bool gemerkt = true;
    for (size_t i = 0; i < schluessel.ids.size(); ++i) {
        const QVariant& teil = b.spalten[i + 1];
        if (teil.typeId() == QMetaType::LongLong) {
            schluessel.ids[i] = teil.toLongLong();
            schluessel.gesetzt |= 1u << i;
        } else {
            gemerkt = gemerkt && !teil.isValid();
        }
    }
    if (gemerkt) {
        const auto it = m_kopien.constFind(schluessel);
        if (it != m_kopien.constEnd())
            return it.value();
    }
    Kopie k;
    PreparedStatement& lesen = *m_kopieren;
    lesen.bind(1, b.id);
    k.werte.resize(std::size(d::kKopien));
    k.gefunden = lesen.next();
    if (k.gefunden)
        for (size_t i = 0; i < k.werte.size(); ++i)
            k.werte[i] = lesen.stored(static_cast<int>(i));
    lesen.reset();
    const auto wert = [&k](const char* spalte) { return k.werte[static_cast<size_t>(d::kopieNr(spalte))].toVariant(); };
    k.schluesselNum = wert("ust_schluessel_num");
    k.gegenSonder = wert("gegenkto_sonderfunktion");
    k.steuKz = wert("ust_steu_kz_id");
    k.vstKz = wert("vst_steu_kz_id");
    k.einnahmeId = wert("euerschluessel_ein_id");
    k.ausgabeId = wert("euerschluessel_aus_id");
    if (!gemerkt) {
        m_einzeln = std::move(k);
        return m_einzeln;
    }
    return m_kopien.insert(schluessel, std::move(k)).value();
}

void StatistikZeilenSchreiber::schreiben(const Buchung& b, const StatistikZeile& z, const QString* splittText)
{
    namespace d = buch_berechnung_ergaenzen_detail;
    const Kopie& k = kopie(b);
    if (!k.gefunden)
        return;
    PreparedStatement& zeile = *m_einfuegen;
    zeile.bind(1, b.id);
    if (splittText) {
        zeile.bind(2, QVariant(*splittText));
        zeile.bind(3, QVariant(QStringLiteral("S")));
    }
    for (int p = 0; p < m_betraege.size(); ++p)
        if (const std::optional<Money>& w = z.spalte(m_betraege[p]))
            zeile.bind(p + 4, w->toDouble());

    // The income-statement key that applies (expense side, overridden by the
    // income side, key 880 always the expense key) and the values for the
    // income statement: W gross and net, the W share of VAT as output or
    // input tax; depreciation and disposals of current assets with their
    // whole amount; key 880 with no gross value and minus its W VAT as net
    // value.
    const std::optional<double> schluesselNum = d::zahl(k.schluesselNum);
    const bool k880 = schluesselNum && *schluesselNum == 880;
    const bool abgang = d::istText(k.gegenSonder, QLatin1StringView("ANL_ABGANG_UMLAUFVERM"));
    const QVariant& art = b.spalten[0];
    const bool abschreibung = d::istText(art, QLatin1StringView("Abschreibungen"));
    const bool andereArt = art.typeId() == QMetaType::QString && !abschreibung;
    const QVariant bw = d::betrag(z, Familie::BuchBetr, Bereich::W);
    const QVariant bges = d::betrag(z, Familie::BuchBetr, Bereich::Ges);
    const QVariant nw = d::betrag(z, Familie::Netto, Bereich::W);
    const QVariant nges = d::betrag(z, Familie::Netto, Bereich::Ges);
    const QVariant ustBerW = d::betrag(z, Familie::UstSteuerBer, Bereich::W);
    const QVariant vstBerW = d::betrag(z, Familie::VstSteuerBer, Bereich::W);
    int seite = d::Keine;
    QVariant id;
    if (k880 || !d::nichtNull(d::betrag(z, Familie::BuchBetrEin, Bereich::Ges))) {
        if (k880 || d::nichtNull(d::betrag(z, Familie::BuchBetrAus, Bereich::Ges))) {
            seite = d::Ausgabe;
            id = k.ausgabeId;
        }
    } else {
        seite = d::Einnahme;
        id = k.einnahmeId;
    }
    const double ustBerW0 = ustBerW.isValid() ? ustBerW.toDouble() : 0.0;
    const double vstBerW0 = vstBerW.isValid() ? vstBerW.toDouble() : 0.0;
    const QVariant wUst = d::istKennzahl(k.steuKz) ? d::differenz(bw, nw) : QVariant();
    const QVariant euerUst = k880 ? QVariant(ustBerW0) : wUst;
    const bool ohneUst = !wUst.isValid() || wUst.toDouble() == 0;
    const QVariant euerVst =
        k880 ? QVariant(vstBerW0) : d::istKennzahl(k.vstKz) && ohneUst ? d::differenz(bw, nw) : QVariant();
    const QVariant brutto = abgang ? bges : k880 ? QVariant(0.0) : abschreibung ? bges : andereArt ? bw : QVariant();
    const QVariant netto = abgang         ? nges
                           : k880         ? QVariant(ustBerW0 * -1 + vstBerW0 * -1)
                           : abschreibung ? nges
                           : andereArt    ? nw
                                          : QVariant();
    // Key 880 keeps the W VAT of its key figures, an empty one as 0.
    if (k880) {
        if (!ustBerW.isValid())
            zeile.bind(m_ustBerW, 0.0);
        if (!vstBerW.isValid())
            zeile.bind(m_vstBerW, 0.0);
    }

    // Turnover to be split: first to the not VAT-liable turnover, then,
    // where it carries W output VAT, to the VAT-liable turnover.
    const auto istIn = [](const QSet<qint64>& ids, const QVariant& v) {
        return v.typeId() == QMetaType::LongLong && ids.contains(v.toLongLong());
    };
    bool nichtPflichtig = istIn(m_nichtPflichtig, id);
    if (istIn(m_aufteilen, id)) {
        seite = d::NichtPflichtig;
        nichtPflichtig = m_zielNichtPflichtig;
    }
    if (nichtPflichtig && d::nichtNull(euerUst))
        seite = d::Pflichtig;

    for (size_t i = 0; i < k.werte.size(); ++i)
        if (!k.werte[i].isNull())
            zeile.bind(m_ersteKopie + static_cast<int>(i), k.werte[i]);
    int p = m_ersterWert;
    for (int i = 0; i < 3; ++i, ++p) {
        const StoredValue* schluessel = nullptr;
        if (seite == d::Ausgabe || seite == d::Einnahme)
            schluessel = &k.werte[static_cast<size_t>(m_euerKopie[seite][i])];
        else if (seite == d::NichtPflichtig || seite == d::Pflichtig)
            schluessel = &m_euer[seite][i];
        if (schluessel && !schluessel->isNull())
            zeile.bind(p, *schluessel);
    }
    for (const QVariant* v : {&euerUst, &euerVst, &brutto, &netto}) {
        if (v->isValid())
            zeile.bind(p, v->toDouble());
        ++p;
    }
    zeile.exec();
}
