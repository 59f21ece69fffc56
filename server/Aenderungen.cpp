/*
 * Turns the changes of one log into insert, update and delete statements with bound values and
 * runs them on the caller's connection. aenderungenAnwenden checks the declared columns, makes
 * posts of the same club wait where versions or blobs are concerned, and passes the changes in log
 * order to anwenden. That function places the version and blob checks around einfuegen, aendern
 * and loeschen. A refusal travels up as an Ablehnung with a status other than 0 and ends the run
 * at once. Statements that ran before it stay in the open transaction, so the caller has to roll
 * back.
 */
#include "Aenderungen.h"

#include "Datenbank.h"
#include "Katalog.h"

#include <QStringList>
#include <optional>

namespace aenderungen_detail {

using dataset_json::Change;
using dataset_json::ChangeState;
using dataset_json::ColumnType;

// The refusals with 403 follow from the request alone, those with 409 from a clash with what the
// database holds at that moment.
Ablehnung fremd()
{
    return {403, QStringLiteral("Der Datensatz gehört nicht zu Ihrem Verein. Es wurde nichts gespeichert.")};
}

Ablehnung veraltet()
{
    return {409, QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert oder gelöscht. "
                                "Es wurde nichts gespeichert.")};
}

Ablehnung unzulaessig()
{
    return {403, QStringLiteral("Die Änderung ist nicht zulässig. Es wurde nichts gespeichert.")};
}

Ablehnung geschuetzt()
{
    return {409, QStringLiteral("Die gültige Version der Daten auf dem Server darf nicht ersetzt oder gelöscht werden; "
                                "ein anderer Arbeitsplatz hat inzwischen gespeichert. Es wurde nichts gespeichert.")};
}

Ablehnung ohneDaten()
{
    return {409, QStringLiteral("Die Daten dieser Version liegen auf dem Server nicht vor; ein anderer Arbeitsplatz "
                                "speichert gleichzeitig. Es wurde nichts gespeichert.")};
}

Ablehnung rueckwaerts()
{
    return {409, QStringLiteral("Die Versionsnummer auf dem Server darf nicht sinken; ein anderer Arbeitsplatz hat "
                                "inzwischen gespeichert. Es wurde nichts gespeichert.")};
}

// Compared with the catalogue's name of a table. The queries in geschuetzterBlob and eigenerBlob
// spell the same names out, so a renamed table must be changed in both places.
const char kBlobs[] = "online_datenbestand_xq";
const char kPerioden[] = "online_registrierung_xq";
const char kVereine[] = "online_vereine_xq";

// What stays the same for all changes of one post. The table and the log are held by reference, so
// a Pruefung must not outlive the call that built it.
struct Pruefung {
    const KatalogTabelle& tabelle;
    const dataset_json::ChangeLog& log;
    qint64 verein;
    server_protokoll::Art art;
    // Stored with each inserted blob and compared in eigenerBlob when a version is registered.
    qint64 schreiber;

    bool ist(const char* name) const { return QLatin1String(tabelle.name) == QLatin1String(name); }

    // The column of the catalogue, with the type the client gave it.
    const KatalogSpalte* spalte(const QString& name) const
    {
        const KatalogSpalte* s = tabelle.spalte(name);
        // The spelling must match exactly, because later code looks values up by literal keys such
        // as "vereinsnummer" and would miss the same name written differently.
        if (!s || QLatin1String(s->name) != name)
            return nullptr;
        // Only a declared type that contradicts the catalogue refuses here; a name missing from
        // log.columns is judged by the catalogue alone.
        for (const auto& c : log.columns)
            if (c.name == name && c.type != s->art)
                return nullptr;
        return s;
    }

    // Every kind except KS1 falls under the restrictions, so a newly added kind is restricted
    // until it is named here.
    bool sperrart() const { return art != server_protokoll::Art::KS1; }
};

// "(123456, Max)" for the refusal of a unique key, from the row's values.
QString schluesselWerte(const QString& spalten, const QVariantMap& werte)
{
    QStringList teile;
    // The separator must be the one eindeutigeSpalten puts between names. A column absent from
    // werte yields an invalid QVariant, which counts as null and is shown as NULL.
    for (const QString& s : spalten.split(QStringLiteral(", "))) {
        const QVariant w = werte.value(s);
        teile << (w.isNull() ? QStringLiteral("NULL") : w.toString());
    }
    return teile.join(QStringLiteral(", "));
}

Ablehnung eindeutigText(const PgFehler& f, const QVariantMap& werte)
{
    const QString spalten = eindeutigeSpalten(f.constraint());
    // Without known columns no key can be shown, so the text stays general and needs no separate
    // version for the log.
    if (spalten.isEmpty())
        return {409, QStringLiteral("Verletzung einer Unique-Bedingung: Der Datensatz existiert bereits.")};
    return {409,
            QStringLiteral("Verletzung der Unique-Bedingung „%1“: Schlüssel (%2)=(%3) existiert bereits.")
                .arg(f.constraint(), spalten, schluesselWerte(spalten, werte)),
            QStringLiteral("Verletzung der Unique-Bedingung „%1“: Schlüssel (%2) existiert bereits.")
                .arg(f.constraint(), spalten)};
}

// Every original value but blobs and the key, as "column is not distinct
// from $n"; false when the original names an unknown column.
bool vergleichBauen(const Pruefung& p, const QVariantMap& original, QStringList& bedingungen, QVariantList& werte)
{
    for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
        const KatalogSpalte* s = p.spalte(it.key());
        // A blob among the original values refuses the change instead of being skipped, so a
        // client has to leave blobs out of the original.
        if (!s || s->art == ColumnType::Blob)
            return false;
        // Skipped here because zeileBenennen adds the key itself as a plain equality.
        if (QLatin1String(s->name) == QLatin1String("cachedupdateid"))
            continue;
        // The value is appended first, so the new size is its placeholder number. If aendern has
        // already bound two new values, the first original value becomes $3.
        werte << it.value();
        bedingungen << QStringLiteral("%1 is not distinct from $%2").arg(QLatin1String(s->name)).arg(werte.size());
    }
    return true;
}

// The conditions that name the original row: its key, the club and every
// original value; the refusal's text when the original does not fit.
Ablehnung zeileBenennen(const Pruefung& p, const Change& c, QStringList& bedingungen, QVariantList& werte)
{
    // Without the key no row can be named; a null key would match nothing and look like a row
    // deleted by someone else.
    const QVariant schluessel = c.original.value(QStringLiteral("cachedupdateid"));
    if (schluessel.isNull())
        return unzulaessig();
    if (c.original.value(QStringLiteral("vereinsnummer")).toLongLong() != p.verein)
        return fremd();
    if (!vergleichBauen(p, c.original, bedingungen, werte))
        return unzulaessig();
    // Both values go in before the numbers are taken, hence size() - 1 for the key and size() for
    // the club. With three values bound before, the key is $4 and the club $5.
    werte << schluessel << QVariant(p.verein);
    bedingungen << QStringLiteral("cachedupdateid = $%1").arg(werte.size() - 1)
                << QStringLiteral("vereinsnummer = $%1").arg(werte.size());
    return {};
}

// Builds column names, placeholders and values as three lists that must grow in step, since the
// statement pairs them by position. All checks come before the statement, so a refused insert has
// written nothing, except when the unique key itself refuses it.
Ablehnung einfuegen(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    QStringList spalten;
    QStringList platz;
    QVariantList werte;
    for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it) {
        const KatalogSpalte* s = p.spalte(it.key());
        if (!s)
            return unzulaessig();
        // A column the server fills may be sent as null and is then left out of the statement; any
        // other value refuses the insert.
        if (s->vomServer) {
            if (!it.value().isNull())
                return unzulaessig();
            continue;
        }
        spalten << QString::fromLatin1(s->name);
        werte << s->alsGespeichert(it.value());
        platz << QStringLiteral("$%1").arg(werte.size());
    }
    const QVariant verein = c.values.value(QStringLiteral("vereinsnummer"));
    if (verein.isNull() || verein.toLongLong() != p.verein)
        return fremd();
    // A missing or null donor version counts as 0, so under the write lock a new row may leave it
    // out but not set it.
    if (p.sperrart() && c.values.value(QStringLiteral("version_spender"), QVariant(qint64(0))).toLongLong() != 0)
        return unzulaessig();
    // Whose blob it is: a version is only ever raised to a blob of the
    // session that raises it.
    if (p.ist(kBlobs)) {
        spalten << QStringLiteral("schreiber");
        werte << QVariant(p.schreiber);
        platz << QStringLiteral("$%1").arg(werte.size());
    }
    try {
        db.abfrage(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(QLatin1String(p.tabelle.quelle), spalten.join(QStringLiteral(", ")),
                            platz.join(QStringLiteral(", "))),
                   werte);
    } catch (const PgFehler& f) {
        // PostgreSQL accepts no further query in a transaction after a failed statement, so the
        // message is built from the values the client sent. Other errors pass on to the caller.
        if (f.eindeutigkeit())
            return eindeutigText(f, c.values);
        throw;
    }
    return {};
}

// The new values are bound first and the conditions after them in the same list, so the order of
// setzen and bedingungen decides the placeholder numbers. The conditions sit in the update itself,
// so no other workstation can slip in between check and write.
Ablehnung aendern(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    // zeileBenennen tests this again; here it comes first, so that a foreign row is reported as
    // foreign before any column is judged.
    if (c.original.value(QStringLiteral("vereinsnummer")).toLongLong() != p.verein)
        return fremd();
    QStringList setzen;
    QVariantList werte;
    for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it) {
        const KatalogSpalte* s = p.spalte(it.key());
        if (!s)
            return unzulaessig();
        if (s->vomServer) {
            // The key and the id stay; a client may only send them unchanged.
            if (!it.value().isNull() && it.value() != c.original.value(it.key()))
                return unzulaessig();
            continue;
        }
        // Keeps a row from being moved to another club. A null reads as 0 and is refused the same
        // way for a positive club number.
        if (QLatin1String(s->name) == QLatin1String("vereinsnummer") && it.value().toLongLong() != p.verein)
            return fremd();
        // Sending the donor version back unchanged is allowed. If the original lacks it, there is
        // nothing to equal and the change is refused.
        if (p.sperrart() && QLatin1String(s->name) == QLatin1String("version_spender")
            && it.value() != c.original.value(it.key()))
            return unzulaessig();
        werte << s->alsGespeichert(it.value());
        setzen << QStringLiteral("%1 = $%2").arg(QLatin1String(s->name)).arg(werte.size());
    }
    QStringList bedingungen;
    if (Ablehnung f = zeileBenennen(p, c, bedingungen, werte))
        return f;
    // A row without changed values is still checked: it must be unchanged.
    const QString sql = setzen.isEmpty()
        ? QStringLiteral("select 1 from %1 where %2 for update")
              .arg(QLatin1String(p.tabelle.quelle), bedingungen.join(QStringLiteral(" and ")))
        : QStringLiteral("update %1 set %2 where %3")
              .arg(QLatin1String(p.tabelle.quelle), setzen.join(QStringLiteral(", ")),
                   bedingungen.join(QStringLiteral(" and ")));
    try {
        // The select counts rows returned, the update rows affected. Exactly one is expected: 0
        // means that the row is gone or that an original value differs. The select's "for update"
        // also holds the row until the transaction ends.
        const PgErgebnis e = db.abfrage(sql, werte);
        if ((setzen.isEmpty() ? e.zeilen() : e.betroffen()) != 1)
            return veraltet();
    } catch (const PgFehler& f) {
        if (f.eindeutigkeit()) {
            // The log may carry just the changed columns while the unique key spans others too, so
            // the new values are laid over the original to show the whole key.
            QVariantMap neu = c.original;
            for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it)
                neu.insert(it.key(), it.value());
            return eindeutigText(f, neu);
        }
        throw;
    }
    return {};
}

// Deletes under the same conditions as an update, so a row that someone else has changed since it
// was read stays and the post is refused.
Ablehnung loeschen(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    if (p.sperrart())
        return unzulaessig();
    QStringList bedingungen;
    QVariantList werte;
    if (Ablehnung f = zeileBenennen(p, c, bedingungen, werte))
        return f;
    const PgErgebnis e = db.abfrage(QStringLiteral("delete from %1 where %2")
                                        .arg(QLatin1String(p.tabelle.quelle),
                                             bedingungen.join(QStringLiteral(" and "))),
                                    werte);
    return e.betroffen() == 1 ? Ablehnung{} : veraltet();
}

// ---- the saved versions

// Whether the blob row is the data of a registered version (see the header).
bool geschuetzterBlob(PgVerbindung& db, const Pruefung& p, const QVariant& schluessel)
{
    // For art_buchungen_spender 2 the blob's version must be the club's version_spender and some
    // period must be registered; otherwise period and version must match a registration. Both need
    // version_spender above 0. A period blob of version 7 with version_nummer 7 is protected while
    // version_spender is 3, but not while it is 0.
    const PgErgebnis e = db.abfrage(
        QStringLiteral(
            "select (case when b.art_buchungen_spender = 2"
            " then exists (select 1 from online_vereine_xq v where v.vereinsnummer = b.vereinsnummer"
            "              and v.version_spender = b.version)"
            "  and exists (select 1 from online_registrierung_xq r where r.vereinsnummer = b.vereinsnummer)"
            " else exists (select 1 from online_registrierung_xq r where r.vereinsnummer = b.vereinsnummer"
            "              and r.vereinsstamm = b.vereinsstamm and r.version_nummer = b.version) end)"
            " and exists (select 1 from online_vereine_xq v where v.vereinsnummer = b.vereinsnummer"
            "             and v.version_spender > 0)"
            " from online_datenbestand_xq b where b.cachedupdateid = $1 and b.vereinsnummer = $2"),
        {schluessel, QVariant(p.verein)});
    // No row means not protected; the update or delete that follows then finds no row either and
    // answers with veraltet.
    return e.zeilen() == 1 && e.wert(0, 0).toLongLong() == 1;
}

// Looks for the blob of exactly this period, version and kind written by this session. The blob
// must therefore be stored before the row that registers it.
bool eigenerBlob(PgVerbindung& db, const Pruefung& p, qint64 periode, qint64 version, qint64 art)
{
    return db.abfrage(QStringLiteral("select 1 from online_datenbestand_xq where vereinsnummer = $1 and "
                                     "vereinsstamm = $2 and version = $3 and art_buchungen_spender = $4 and "
                                     "schreiber = $5"),
                      {QVariant(p.verein), QVariant(periode), QVariant(version), QVariant(art), QVariant(p.schreiber)})
               .zeilen()
        > 0;
}

// The version a row registers: the period (0 for the donors) and its number.
struct Stand {
    qint64 periode = 0;
    qint64 version = 0;
    bool operator==(const Stand&) const = default;
};

// Tells which tables need the version checks. Under the write lock the club table is exempt,
// because einfuegen and aendern already refuse a changed version_spender there.
bool registriert(const Pruefung& p)
{
    return p.ist(kPerioden) || (p.ist(kVereine) && !p.sperrart());
}

// Meaningful just for tables that registriert accepts; any other table would also get
// version_spender.
const char* versionsSpalte(const Pruefung& p)
{
    return p.ist(kPerioden) ? "version_nummer" : "version_spender";
}

// Reads the stored state in one shape for both tables: the club table has no period and gives 0,
// and a null version counts as 0. Empty when the key and club do not name exactly one row.
std::optional<Stand> standLesen(PgVerbindung& db, const Pruefung& p, const QVariant& schluessel)
{
    const PgErgebnis e = db.abfrage(
        QStringLiteral("select %1, coalesce(%2, 0) from %3 where cachedupdateid = $1 and vereinsnummer = $2")
            .arg(p.ist(kPerioden) ? QStringLiteral("vereinsstamm") : QStringLiteral("0::int8"),
                 QLatin1String(versionsSpalte(p)), QLatin1String(p.tabelle.quelle)),
        {schluessel, QVariant(p.verein)});
    if (e.zeilen() != 1)
        return std::nullopt;
    return Stand{e.wert(0, 0).toLongLong(), e.wert(0, 1).toLongLong()};
}

// A version registered anew: it rises, and its blob is this session's.
Ablehnung neuerStand(PgVerbindung& db, const Pruefung& p, const std::optional<Stand>& alt, const Stand& neu)
{
    // An unchanged state needs no blob of this session, so other columns of the row can be edited
    // freely. From period 5, version 7, a step to version 8 needs this session's blob 8, and a
    // step to version 6 is refused.
    if (alt && *alt == neu)
        return {};
    // Numbers are compared within one period only; a row moved to another period just has to show
    // its blob.
    if (alt && alt->periode == neu.periode && neu.version < alt->version)
        return rueckwaerts();
    if (neu.version > 0 && !eigenerBlob(db, p, neu.periode, neu.version, p.ist(kPerioden) ? 1 : 2))
        return ohneDaten();
    return {};
}

// Columns missing from werte keep their earlier value, so an update that leaves the version out
// yields the old state. An insert starts from zeros.
Stand standNach(const Pruefung& p, const QVariantMap& werte, const Stand& vorher)
{
    Stand s = vorher;
    const QString versionsName = QLatin1String(versionsSpalte(p));
    if (p.ist(kPerioden) && werte.contains(QStringLiteral("vereinsstamm")))
        s.periode = werte.value(QStringLiteral("vereinsstamm")).toLongLong();
    if (werte.contains(versionsName))
        s.version = werte.value(versionsName).toLongLong();
    return s;
}

Ablehnung anwenden(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    const QVariant schluessel = c.original.value(QStringLiteral("cachedupdateid"));
    switch (c.state) {
    case ChangeState::Insert: {
        if (Ablehnung f = einfuegen(db, p, c))
            return f;
        // There is no earlier state, so any version above 0 needs its blob, while a row with
        // version 0 passes.
        if (registriert(p))
            return neuerStand(db, p, std::nullopt, standNach(p, c.values, Stand{}));
        return {};
    }
    case ChangeState::Update: {
        // Asked before the write, because the query judges the stored version and an update could
        // change that very number.
        if (p.ist(kBlobs) && !schluessel.isNull() && geschuetzterBlob(db, p, schluessel))
            return geschuetzt();
        std::optional<Stand> alt;
        if (registriert(p) && !schluessel.isNull())
            alt = standLesen(db, p, schluessel);
        // alt has to be read before this call; afterwards the row would already show the new
        // version and a falling number would go unnoticed.
        if (Ablehnung f = aendern(db, p, c))
            return f;
        // A refusal here comes after the row was written and relies on the caller's rollback. In a
        // registering table a missing alt means a null key or no such row, which aendern has
        // refused by now.
        if (alt)
            return neuerStand(db, p, alt, standNach(p, c.values, *alt));
        return {};
    }
    case ChangeState::Delete:
        if (p.ist(kBlobs) && !schluessel.isNull() && geschuetzterBlob(db, p, schluessel))
            return geschuetzt();
        return loeschen(db, p, c);
    }
    return {};
}

} // namespace aenderungen_detail

// The row lock taken for versions and blobs lasts until the caller's transaction ends, so the
// caller should commit or roll back soon. A log without changes still has its columns checked and
// is then carried out.
Ablehnung aenderungenAnwenden(PgVerbindung& db, const KatalogTabelle& tabelle, qint64 verein,
                              server_protokoll::Art art, const dataset_json::ChangeLog& log, qint64 schreiber)
{
    using namespace aenderungen_detail;
    const Pruefung p{tabelle, log, verein, art, schreiber};
    for (const auto& c : log.columns)
        if (!p.spalte(c.name))
            return unzulaessig();
    // Posts of one club that touch versions or blobs one after the other,
    // each seeing what the one before it committed.
    if (p.ist(kBlobs) || registriert(p))
        db.abfrage(QStringLiteral("select 1 from kvr_vereine where vereinsnummer = $1 for no key update"),
                   {QVariant(verein)});
    // The order of the log matters: each change sees the rows written by those before it.
    for (const Change& c : log.changes)
        if (Ablehnung f = anwenden(db, p, c))
            return f;
    return {};
}
