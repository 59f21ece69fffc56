#include "data/Unit_Jaehrlich_Anzupassen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "data/Unit_Jaehrlich_SKR42.h"
#include "platform/sql/Database.h"

namespace jaehrlich_anzupassen_detail {

// The key column of an account for the column number of the corrections.
QString EuerSpalte(int spalte)
{
    if (spalte == 1)
        return QStringLiteral("ausg_euerschluessel_id");
    if (spalte == 2)
        return QStringLiteral("einn_euerschluessel_id");
    return QString();
}

struct KontoKorrektur {
    int ktonummer;
    const char* ktobezeichnung;
    qint64 alt;
    qint64 neu;
};

// Payment keys of the chart templates that moved to lines valid from 2019.
constexpr KontoKorrektur KorrekturenBis29[] = {
    {822, "Porto", 2522310, 2522910},
    {823, "Bürobedarf", 2518310, 2522910},
    {832, "Fachzeitschrift", 2518310, 2522910},
    {752, "Unterhaltung Geräte", 2518310, 2522510},
    {753, "Unterhaltung Anlagen", 2518310, 2522510},
    {754, "Unterhaltung Betriebseinrichtungen", 2518310, 2522510},
    {755, "Unterhaltung sonstiges Anlagevermögen", 2518310, 2522510},
    {772, "Müllabfuhr", 2522310, 2522610},
    {835, "Laufende EDV Kosten", 2518310, 2522810},
    {837, "Kosten für Transport und Verpackung", 2518310, 2522710},
    {830, "Telefon", 2518310, 2528010},
    {831, "Internet", 2518310, 2528010},
};

constexpr KontoKorrektur Korrekturen30[] = {
    {7354, "Transportkosten", 2518310, 2522710},
    {7388, "Reparaturen", 2518310, 2522510},
    {8310, "Bürobedarf", 2518310, 2522910},
    {8312, "Porto", 2522310, 2522910},
};

constexpr KontoKorrektur Korrekturen60[] = {
    {6460, "Reparaturen und Instandhaltung", 2518310, 2522510},
    {6495, "Wartungskosten für Hard- und Software", 2518310, 2522810},
    {6710, "Verpackungsmaterial", 2510010, 2522710},
    {6740, "Ausgangsfrachten", 2511010, 2522710},
    {6760, "Transportversicherungen", 2522310, 2522710},
};

// Template keys that put an account into a box its name contradicts (or,
// for 76100, into a line that ended in 2018), corrected in the templates:
// an account of the template's number and name that still carries the old
// key gets the new one, in every year. A key chosen by hand stays.
struct VorlagenKorrektur {
    int vereinsart;
    int spalte;
    KontoKorrektur konto;
};

constexpr VorlagenKorrektur Vorlagenkorrekturen[] = {
    {30, 2, {8109, "Erlöse Wertstoffsammlungen", 2010810, 2009910}},
    {30, 1, {8622, "Erlöse aus Verkauf von Anlagevermögen", 2512010, 2518310}},
    {40, 1, {76100, "Gewerbesteuer (i.d.R. ideell buchen)", 2521810, 2517710}},
    {40, 2, {76100, "Gewerbesteuer (i.d.R. ideell buchen)", 2521810, 2517710}},
    {60, 1, {6400, "Versicherungen (ohne Gebäude und KFZ)", 2522210, 2522310}},
};

// Account names misspelt in former templates: an account of the template's
// number that still carries the former name gets the corrected one, in
// every year. A name the user gave stays.
struct NamensKorrektur {
    int vereinsart;
    qint64 ktonummer;
    const char* alt;
    const char* neu;
};

constexpr NamensKorrektur Namenskorrekturen[] = {
    {60, 7670, "Vereinnahme Umsatzsteuer (autom.)", "Vereinnahmte Umsatzsteuer (autom.)"},
    {60, 7671, "Vereinnahme Umsatzsteuer nicht abzieb. Aufw. (autom.)",
     "Vereinnahmte Umsatzsteuer nicht abziehb. Aufw. (autom.)"},
    {60, 7673, "Gezahlte Vorsteuer nicht abbzieb. Auuf. (autom.)", "Gezahlte Vorsteuer nicht abziehb. Aufw. (autom.)"},
};

template <std::size_t N>
void ZahlungenKorrigieren(const KontoKorrektur (&liste)[N])
{
    for (const KontoKorrektur& k : liste)
        EuerSchluesselKontoErsetzen(1, k.ktonummer, QString::fromUtf8(k.ktobezeichnung), k.alt, k.neu);
}

} // namespace jaehrlich_anzupassen_detail

void MwstSchluesselLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from mwstschluessel"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("mwstschluessel"));
    MwstSchluesselSKR42Laden();
    t.commit();
}

void MwstKennzahlenLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from mwstkennzahlen"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("mwstkennzahlen"));
    t.commit();
}

void MwstSperrungenLaden()
{
    Transaction t(Form_DataCon->FDConnection);
    jaehrlich_detail::Ausfuehren(QStringLiteral("delete from mwstsperrungen"));
    jaehrlich_detail::SkriptAusfuehren(QStringLiteral("mwstsperrungen"));
    MwstSperrungenSKR42Laden();
    t.commit();
}

void MwstBezeichnungen2020Setzen()
{
    if (jaehrlich_detail::ReferenzJahr() != 2020)
        return;
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("Update mwstschluessel set bezeichnung = 'KZ36 Erlöse anderer USt- % (z.B. 16% oder 5%)' "
                       "where id = 1010054 or id = 2010054 or id = 3010110"));
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("Update mwstschluessel set bezeichnung = 'KZ 98(61) St.pfl. innerge. Erw. andere USt. % "
                       "(z.B. 16% oder 5%)' where id = 1010115 or id = 2010115 or id = 3010115"));
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("Update mwstschluessel set bezeichnung = 'KZ66 Kosten mit Vorsteuer andere % "
                       "(z.B. 16% oder 5%)' where id = 3010112"));
}

void EuerSchluesselJahreskorrektur()
{
    using namespace jaehrlich_anzupassen_detail;
    const int y = jaehrlich_detail::ReferenzJahr();
    if (y == 2018 || y == 2019) {
        for (int spalte : {1, 2}) {
            EuerSchluesselKontoErsetzen(spalte, 864, QStringLiteral("Umsatzsteuerzahlung (zuteilbar)"), 2014110, 2518610);
            EuerSchluesselKontoErsetzen(spalte, 866, QStringLiteral("Vorsteuererstattung (zuteilbar)"), 2518610, 2014110);
        }
        EuerSchluesselKontoErsetzen(1, 728, QStringLiteral("Manuelle AfA"), 2513010, 2518310);
        EuerSchluesselKontoErsetzen(2, 728, QStringLiteral("Manuelle AfA"), 2513010, 2009910);
    }
    if (y == 2019 || y == 2020 || y == 2021) {
        // The lines valid only in 2018 and their successors.
        const qint64 ersetzt[][2] = {{2519010, 2519510}, {2519110, 2510010}, {2521710, 2516810}, {2521810, 2517710}};
        for (const auto& paar : ersetzt) {
            EuerSchluesselErsetzen(1, paar[0], paar[1]);
            EuerSchluesselErsetzen(2, paar[0], paar[1]);
        }
        if (Vereinsart < 30)
            ZahlungenKorrigieren(KorrekturenBis29);
        else if (Vereinsart == 30)
            ZahlungenKorrigieren(Korrekturen30);
        else if (Vereinsart == 60)
            ZahlungenKorrigieren(Korrekturen60);
    }
    for (const VorlagenKorrektur& v : Vorlagenkorrekturen)
        if (v.vereinsart == Vereinsart)
            EuerSchluesselKontoErsetzen(v.spalte, v.konto.ktonummer, QString::fromUtf8(v.konto.ktobezeichnung),
                                        v.konto.alt, v.konto.neu);
}

void VorlagenNamenBerichtigen()
{
    for (const auto& n : jaehrlich_anzupassen_detail::Namenskorrekturen)
        if (n.vereinsart == Vereinsart)
            jaehrlich_detail::Ausfuehren(QStringLiteral("update ktoplan set ktobezeichnung = ? where vereinsstamm_id = ? "
                                                        "and ktonummer = ? and ktobezeichnung = ?"),
                                         {QString::fromUtf8(n.neu), AktVereinsstammID, n.ktonummer,
                                          QString::fromUtf8(n.alt)});
}

void EuerSchluesselErsetzen(int spalte, qint64 alt, qint64 neu)
{
    const QString s = jaehrlich_anzupassen_detail::EuerSpalte(spalte);
    if (s.isEmpty())
        return;
    jaehrlich_detail::Ausfuehren(QStringLiteral("update ktoplan set %1 = ? where vereinsstamm_id = ? and %1 = ?").arg(s),
                                 {neu, AktVereinsstammID, alt});
}

void EuerSchluesselKontoErsetzen(int spalte, qint64 ktonummer, const QString& ktobezeichnung, qint64 alt, qint64 neu)
{
    const QString s = jaehrlich_anzupassen_detail::EuerSpalte(spalte);
    if (s.isEmpty())
        return;
    // A period holds an account number once; should it hold it twice, only
    // the first row changes.
    jaehrlich_detail::Ausfuehren(
        QStringLiteral("update ktoplan set %1 = ? where rowid = (select rowid from ktoplan where vereinsstamm_id = ? "
                       "and ktonummer = ? and ktobezeichnung = ? and %1 = ? order by rowid limit 1)")
            .arg(s),
        {neu, AktVereinsstammID, ktonummer, ktobezeichnung, alt});
}

void AnlagenklasseGebaeudeAVSetzen()
{
    const int y = jaehrlich_detail::ReferenzJahr();
    if (y == 2018)
        jaehrlich_detail::Ausfuehren(
            QStringLiteral("Update anlagenklassen set euerschlussel_av_id = 10011010 where id = 9910110"));
    else if (y > 2018)
        jaehrlich_detail::Ausfuehren(
            QStringLiteral("Update anlagenklassen set euerschlussel_av_id = 10011011 where id = 9910110"));
}
