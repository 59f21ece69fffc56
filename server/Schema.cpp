#include "Schema.h"

#include "Datenbank.h"
#include "online/Nutzername.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QThread>
#include <algorithm>

namespace schema_detail {

// What the catalog shows of a part of the schema.
enum class Merkmal {
    Tabelle,       // the table exists
    Spalte,        // the table has the column
    Index,         // the index exists
    Speicherart,   // the column is stored external
};

// A part of the server's schema and the statement that makes it where it
// is missing. The statements are safe to run again (if not exists).
struct Teil {
    Merkmal merkmal;
    const char* tabelle;
    const char* name;   // the column or index; nullptr for a table
    const char* sql;
};

// The registered clubs: the online flag that the operator sets, the salted
// hash of the club's access password, and the digest of the club's data
// key that the club hands over once (kind 4). The five tables of the online
// mode follow with the columns the program reads and writes; each row has
// the server's key cachedupdateid. Later additions come at the end, each
// with its own statement, so that an older database gets them at a start.
const Teil kTeile[] = {
    {Merkmal::Tabelle, "kvr_vereine", nullptr,
     R"(create table if not exists kvr_vereine (
        vereinsnummer bigint primary key check (vereinsnummer > 0),
        online boolean not null default false,
        zugang_hash text not null,
        digest text,
        angelegt timestamptz not null default now()))"},
    {Merkmal::Tabelle, "online_vereine_xq", nullptr,
     R"(create table if not exists online_vereine_xq (
        cachedupdateid bigint generated always as identity primary key,
        id bigserial not null unique,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        status text,
        write_nutzer text,
        write_pc_kennung text,
        write_date text,
        write_time text,
        write_vereinsstammid bigint,
        version_spender bigint default 0,
        constraint online_vereine_xq_verein unique (vereinsnummer)))"},
    {Merkmal::Tabelle, "online_registrierung_xq", nullptr,
     R"(create table if not exists online_registrierung_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm bigint not null,
        begin_wj text,
        ende_wj text,
        version_nummer bigint,
        version_datum text,
        constraint online_registrierung_xq_periode unique (vereinsnummer, vereinsstamm)))"},
    {Merkmal::Tabelle, "online_datenbestand_xq", nullptr,
     R"(create table if not exists online_datenbestand_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm bigint not null,
        version bigint not null,
        art_buchungen_spender bigint not null,
        daten bytea,
        constraint online_datenbestand_xq_version unique (vereinsnummer, vereinsstamm, version, art_buchungen_spender)))"},
    {Merkmal::Tabelle, "online_nutzer_xq", nullptr,
     R"(create table if not exists online_nutzer_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        nutzer text not null,
        passwort text,
        lesen_schreiben_admin bigint,
        constraint online_nutzer_xq_nutzer unique (vereinsnummer, nutzer)))"},
    {Merkmal::Tabelle, "online_historie_xq", nullptr,
     R"(create table if not exists online_historie_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm text,
        version text,
        nutzer text,
        datenart text,
        pckennung text,
        zeitpunkt text))"},
    {Merkmal::Index, "online_historie_xq", "online_historie_xq_verein",
     "create index if not exists online_historie_xq_verein on online_historie_xq (vereinsnummer, zeitpunkt)"},
    // The blobs are enciphered backups: compressing them costs time and
    // gains little.
    {Merkmal::Speicherart, "online_datenbestand_xq", "daten",
     "alter table online_datenbestand_xq alter column daten set storage external"},
    // The session that stored a blob (a random number of the session, not
    // its id): a version is only ever registered with a blob of its own
    // session. Clients neither read nor write it.
    {Merkmal::Spalte, "online_datenbestand_xq", "schreiber",
     "alter table online_datenbestand_xq add column if not exists schreiber bigint"},
};

// The first attempt's wait for a table; each further one waits twice as
// long, up to SchemaFristen::versuchMs.
constexpr int kErsterVersuchMs = 100;

QString tabellenSchluessel(const QString& tabelle)
{
    return QStringLiteral("Tabelle ") + tabelle;
}

QString spaltenSchluessel(const QString& tabelle, const QString& spalte)
{
    return QStringLiteral("Spalte ") + tabelle + u'.' + spalte;
}

QString indexSchluessel(const QString& index)
{
    return QStringLiteral("Index ") + index;
}

QString speicherSchluessel(const QString& tabelle, const QString& spalte, const QString& art)
{
    return QStringLiteral("Speicherart ") + tabelle + u'.' + spalte + u'=' + art;
}

QString schluessel(const Teil& t)
{
    const QString tabelle = QString::fromLatin1(t.tabelle);
    switch (t.merkmal) {
    case Merkmal::Tabelle:
        return tabellenSchluessel(tabelle);
    case Merkmal::Spalte:
        return spaltenSchluessel(tabelle, QString::fromLatin1(t.name));
    case Merkmal::Index:
        return indexSchluessel(QString::fromLatin1(t.name));
    case Merkmal::Speicherart:
        return speicherSchluessel(tabelle, QString::fromLatin1(t.name), QStringLiteral("e"));
    }
    return QString();
}

// What the log says a statement did.
QString beschreibung(const Teil& t)
{
    const QString tabelle = QString::fromLatin1(t.tabelle);
    const QString name = QString::fromLatin1(t.name);
    switch (t.merkmal) {
    case Merkmal::Tabelle:
        return QStringLiteral("Tabelle %1 angelegt").arg(tabelle);
    case Merkmal::Spalte:
        return QStringLiteral("Spalte %1.%2 ergänzt").arg(tabelle, name);
    case Merkmal::Index:
        return QStringLiteral("Index %1 angelegt").arg(name);
    case Merkmal::Speicherart:
        return QStringLiteral("Speicherart von %1.%2 auf external gesetzt").arg(tabelle, name);
    }
    return QString();
}

// What the catalog holds of the server's tables and indexes in the schema
// that the statements create them in (the first of the search path), as
// the keys of schluessel(). Reading the catalog locks no table.
QSet<QString> bestand(PgVerbindung& db)
{
    QStringList namen;
    for (const Teil& t : kTeile) {
        const QString name = QString::fromLatin1(t.merkmal == Merkmal::Index ? t.name : t.tabelle);
        if (!namen.contains(name))
            namen << name;
    }
    const PgErgebnis e = db.abfrage(
        QStringLiteral("select c.relname::text, c.relkind::text, coalesce(a.attname::text, ''), "
                       "coalesce(a.attstorage::text, '') from pg_catalog.pg_class c "
                       "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                       "left join pg_catalog.pg_attribute a on a.attrelid = c.oid and a.attnum > 0 "
                       "and not a.attisdropped and c.relkind in ('r', 'p') "
                       "where n.nspname = current_schema() and c.relname = any($1::text[])"),
        {QStringLiteral("{%1}").arg(namen.join(u','))});
    QSet<QString> da;
    for (int z = 0; z < e.zeilen(); ++z) {
        const QString relation = e.wert(z, 0).toString();
        const QString art = e.wert(z, 1).toString();
        if (art == QLatin1String("i")) {
            da << indexSchluessel(relation);
            continue;
        }
        da << tabellenSchluessel(relation);
        const QString spalte = e.wert(z, 2).toString();
        if (spalte.isEmpty())
            continue;
        da << spaltenSchluessel(relation, spalte) << speicherSchluessel(relation, spalte, e.wert(z, 3).toString());
    }
    return da;
}

// The parts of the schema that the database lacks, in the order they are made.
QList<const Teil*> fehlend(PgVerbindung& db)
{
    const QSet<QString> da = bestand(db);
    QList<const Teil*> fehlt;
    for (const Teil& t : kTeile)
        if (!da.contains(schluessel(t)))
            fehlt << &t;
    return fehlt;
}

// The users' rows whose names have blanks at either end and can be
// trimmed: (row, trimmed name). A name whose trimmed form another user of
// the club has stays, and is no work for a start: counted as such, it
// would make every later start wait for the tables.
QList<QPair<QVariant, QString>> ungekuerzteNamen(PgVerbindung& db)
{
    const PgErgebnis e =
        db.abfrage(QStringLiteral("select cachedupdateid, nutzer, vereinsnummer from online_nutzer_xq"));
    QSet<QPair<QString, QString>> vergeben;
    for (int z = 0; z < e.zeilen(); ++z)
        vergeben.insert(qMakePair(e.wert(z, 2).toString(), e.wert(z, 1).toString()));
    QList<QPair<QVariant, QString>> namen;
    for (int z = 0; z < e.zeilen(); ++z) {
        const QString name = e.wert(z, 1).toString();
        const QString gekuerzt = trimmedUserName(name);
        if (gekuerzt != name && !gekuerzt.isEmpty() && !vergeben.contains(qMakePair(e.wert(z, 2).toString(), gekuerzt)))
            namen << qMakePair(e.wert(z, 0), gekuerzt);
    }
    return namen;
}

// Trims them; answers how many it trimmed.
qint64 namenKuerzen(PgVerbindung& db)
{
    // The table holds a few users per club; the rule is the program's, so
    // the rows are read and trimmed here rather than in SQL. One row at a
    // time, so that of two old rows with one trimmed name only the first
    // takes it.
    qint64 gekuerzt = 0;
    for (const auto& [zeile, name] : ungekuerzteNamen(db))
        gekuerzt += db.abfrage(QStringLiteral("update online_nutzer_xq n set nutzer = $1 where cachedupdateid = $2 "
                                              "and not exists (select 1 from online_nutzer_xq o where "
                                              "o.vereinsnummer = n.vereinsnummer and o.nutzer = $1)"),
                               {QVariant(name), zeile})
                        .betroffen();
    return gekuerzt;
}

// Whether a start has anything to do; nothing but the catalog and the
// users' names is read for it.
bool zuTun(PgVerbindung& db)
{
    return !fehlend(db).isEmpty() || !ungekuerzteNamen(db).isEmpty();
}

// The attempt waited too long for a lock, or lost a deadlock against a
// request of a running server: it was rolled back and may be made again.
bool nochmal(const PgFehler& f)
{
    return f.sqlstate() == QLatin1String("55P03") || f.sqlstate() == QLatin1String("40P01");
}

} // namespace schema_detail

SchemaFristen SchemaFristen::ausZeitlimit(int zeitlimitSekunden)
{
    SchemaFristen f;
    f.versuchMs = std::max(schema_detail::kErsterVersuchMs, zeitlimitSekunden * 1000 / 3);
    f.gesamtMs = zeitlimitSekunden * 8000;
    return f;
}

QStringList schemaEinrichten(PgVerbindung& db, const SchemaFristen& fristen,
                             const std::function<void(const QString&)>& warten)
{
    namespace d = schema_detail;
    // A database that has what the server needs is only read: a start
    // beside a running server neither waits for its saves nor makes them
    // wait.
    if (!d::zuTun(db))
        return {};
    const QDeadlineTimer frist(fristen.gesamtMs);
    int versuchMs = std::min(d::kErsterVersuchMs, fristen.versuchMs);
    bool gemeldet = false;
    for (;;) {
        try {
            // Each attempt waits for a table (and for another start) only
            // so long: the requests that queue behind its change go on
            // after it.
            PgTransaktion t(db);
            db.ausfuehren(QStringLiteral("set local lock_timeout = %1").arg(versuchMs));
            db.ausfuehren(QStringLiteral("select pg_advisory_xact_lock(%1)").arg(kSchemaAenderungsSperre));
            // Another start may have made some of it meanwhile.
            QStringList geaendert;
            for (const d::Teil* teil : d::fehlend(db)) {
                db.ausfuehren(QString::fromUtf8(teil->sql));
                geaendert << d::beschreibung(*teil);
            }
            if (const qint64 namen = d::namenKuerzen(db); namen > 0)
                geaendert << QStringLiteral("Leerzeichen am Rand von %1 Nutzernamen entfernt").arg(namen);
            t.commit();
            return geaendert;
        } catch (const PgFehler& f) {
            // Without an answer it cannot be known whether the commit
            // went through; the database's own words say what happened.
            if (f.sqlstate().isEmpty())
                throw;
            if (!d::nochmal(f))
                throw AppError(QStringLiteral("Die Tabellen des Servers lassen sich nicht einrichten, es wurde nichts "
                                              "geändert: %1")
                                   .arg(f.text()));
        }
        if (frist.remainingTime() < versuchMs)
            throw AppError(QStringLiteral("Die Tabellen des Servers lassen sich nicht einrichten: andere Verbindungen "
                                          "zur Datenbank (ein laufender Server, der speichert, oder ein weiterer Start) "
                                          "hielten sie %1 Sekunden lang belegt. Es wurde nichts geändert. Bitte starten "
                                          "Sie den Server erneut.")
                               .arg((fristen.gesamtMs + 999) / 1000));
        if (!gemeldet && warten) {
            gemeldet = true;
            warten(QStringLiteral("Die Tabellen des Servers sind zu ergänzen, aber gerade von anderen Verbindungen "
                                  "belegt; der Server versucht es bis zu %1 Sekunden lang.")
                       .arg((fristen.gesamtMs + 999) / 1000));
        }
        // The pause lets through what queued behind the attempt.
        QThread::msleep(static_cast<unsigned long>(versuchMs));
        versuchMs = std::min(versuchMs * 2, fristen.versuchMs);
    }
}

