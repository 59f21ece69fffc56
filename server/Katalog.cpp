/*
 * Builds one constant table of the online mode's tables and answers lookups in it. A caller goes
 * from a client's table name to its entry through katalogTabelle, then asks that entry for
 * columns, reading and writing rights. The table is built on first use and never changed, so
 * threads can share it without a lock. Separately, eindeutigeSpalten translates constraint names
 * of the database into column lists.
 */
#include "Katalog.h"

#include "online/Nutzername.h"

namespace katalog_detail {

using dataset_json::ColumnType;
using server_protokoll::Art;

constexpr ColumnType I = ColumnType::Integer;
constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType B = ColumnType::Blob;

// Entries are filled by position: name, type, then optionally vomServer, ausdruck and nutzername.
// A field inserted in the middle of KatalogSpalte would shift these values.
std::vector<KatalogTabelle> bauen()
{
    const KatalogSpalte cuid{"cachedupdateid", I, true};
    // The nullptr leaves ausdruck unset so that the fifth value, nutzername, can be given. Only
    // online_nutzer_xq uses this column; the nutzer of online_historie_xq is plain text and is not
    // trimmed.
    const KatalogSpalte nutzername{"nutzer", T, false, nullptr, true};
    // The first list of kinds is for reading, the second for writing. The last entry reads
    // kvr_vereine under another name: its expressions turn the boolean into 1 or 0 and supply
    // vereinsnummer as cachedupdateid. Its empty second list refuses writing to every kind.
    return {
        {"online_vereine_xq",
         "online_vereine_xq",
         {{"id", I, true},
          {"vereinsnummer", I},
          {"status", T},
          {"write_nutzer", T},
          {"write_pc_kennung", T},
          {"write_date", T},
          {"write_time", T},
          {"write_vereinsstammid", I},
          {"version_spender", I},
          cuid},
         {Art::KS1, Art::KS3, Art::KS4},
         {Art::KS1, Art::KS3, Art::KS4}},
        {"online_registrierung_xq",
         "online_registrierung_xq",
         {{"vereinsnummer", I},
          {"vereinsstamm", I},
          {"begin_wj", T},
          {"ende_wj", T},
          {"version_nummer", I},
          {"version_datum", T},
          cuid},
         {Art::KS1, Art::KS3},
         {Art::KS1}},
        {"online_datenbestand_xq",
         "online_datenbestand_xq",
         {{"vereinsnummer", I}, {"vereinsstamm", I}, {"version", I}, {"art_buchungen_spender", I}, {"daten", B}, cuid},
         {Art::KS1},
         {Art::KS1}},
        {"online_nutzer_xq",
         "online_nutzer_xq",
         {{"vereinsnummer", I}, nutzername, {"passwort", T}, {"lesen_schreiben_admin", I}, cuid},
         {Art::KS1},
         {Art::KS1}},
        {"online_historie_xq",
         "online_historie_xq",
         {{"vereinsnummer", I},
          {"vereinsstamm", T},
          {"version", T},
          {"nutzer", T},
          {"datenart", T},
          {"pckennung", T},
          {"zeitpunkt", T},
          cuid},
         {Art::KS1},
         {Art::KS1}},
        {"online_status_xq",
         "kvr_vereine",
         {{"vereinsnummer", I},
          {"online", I, true, "case when online then 1::int8 else 0::int8 end"},
          {"cachedupdateid", I, true, "vereinsnummer"}},
         {Art::KS1, Art::KS3},
         {}},
    };
}

template <typename T>
bool enthaelt(const std::vector<T>& v, T x)
{
    for (const T& e : v)
        if (e == x)
            return true;
    return false;
}

} // namespace katalog_detail

// Null is returned as it is, since toString would turn it into an empty text.
QVariant KatalogSpalte::alsGespeichert(const QVariant& wert) const
{
    if (!nutzername || wert.isNull())
        return wert;
    return QVariant(trimmedUserName(wert.toString()));
}

// Returns a pointer into spalten, valid while that vector is unchanged, or nullptr for an unknown
// name. Case is ignored, so "Version" finds "version".
const KatalogSpalte* KatalogTabelle::spalte(const QString& spaltenName) const
{
    for (const KatalogSpalte& s : spalten)
        if (spaltenName.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool KatalogTabelle::darfLesen(server_protokoll::Art art) const
{
    return katalog_detail::enthaelt(lesen, art);
}

bool KatalogTabelle::darfSchreiben(server_protokoll::Art art) const
{
    return katalog_detail::enthaelt(schreiben, art);
}

const std::vector<KatalogTabelle>& katalog()
{
    static const std::vector<KatalogTabelle> k = katalog_detail::bauen();
    return k;
}

// Compares with the client's name, not with quelle: "kvr_vereine" gives nullptr although
// online_status_xq reads that table.
const KatalogTabelle* katalogTabelle(const QString& name)
{
    for (const KatalogTabelle& t : katalog())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// The names must match the constraints declared in Schema.cpp exactly, including case. An unlisted
// constraint, such as a primary key, gives a null string.
QString eindeutigeSpalten(const QString& constraint)
{
    static const struct {
        const char* name;
        const char* spalten;
    } bekannt[] = {
        {"online_vereine_xq_verein", "vereinsnummer"},
        {"online_registrierung_xq_periode", "vereinsnummer, vereinsstamm"},
        {"online_datenbestand_xq_version", "vereinsnummer, vereinsstamm, version, art_buchungen_spender"},
        {"online_nutzer_xq_nutzer", "vereinsnummer, nutzer"},
    };
    for (const auto& b : bekannt)
        if (constraint == QLatin1String(b.name))
            return QString::fromLatin1(b.spalten);
    return QString();
}
