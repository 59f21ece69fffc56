#include "Schema.h"

#include "Datenbank.h"
#include "online/Nutzername.h"

namespace schema_detail {

// The registered clubs: the online flag that the operator sets, the salted
// hash of the club's access password, and the digest of the club's data
// key that the club hands over once (kind 4). The five tables of the online
// mode follow with the columns the program reads and writes; each row has
// the server's key cachedupdateid.
const char* const kAnweisungen[] = {
    R"(create table if not exists kvr_vereine (
        vereinsnummer bigint primary key check (vereinsnummer > 0),
        online boolean not null default false,
        zugang_hash text not null,
        digest text,
        angelegt timestamptz not null default now()))",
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
        constraint online_vereine_xq_verein unique (vereinsnummer)))",
    R"(create table if not exists online_registrierung_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm bigint not null,
        begin_wj text,
        ende_wj text,
        version_nummer bigint,
        version_datum text,
        constraint online_registrierung_xq_periode unique (vereinsnummer, vereinsstamm)))",
    R"(create table if not exists online_datenbestand_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm bigint not null,
        version bigint not null,
        art_buchungen_spender bigint not null,
        daten bytea,
        constraint online_datenbestand_xq_version unique (vereinsnummer, vereinsstamm, version, art_buchungen_spender)))",
    R"(create table if not exists online_nutzer_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        nutzer text not null,
        passwort text,
        lesen_schreiben_admin bigint,
        constraint online_nutzer_xq_nutzer unique (vereinsnummer, nutzer)))",
    R"(create table if not exists online_historie_xq (
        cachedupdateid bigint generated always as identity primary key,
        vereinsnummer bigint not null references kvr_vereine (vereinsnummer) on delete cascade,
        vereinsstamm text,
        version text,
        nutzer text,
        datenart text,
        pckennung text,
        zeitpunkt text))",
    "create index if not exists online_historie_xq_verein on online_historie_xq (vereinsnummer, zeitpunkt)",
    // The blobs are enciphered backups: compressing them costs time and
    // gains little.
    "alter table online_datenbestand_xq alter column daten set storage external",
    // The session that stored a blob (a random number of the session, not
    // its id): a version is only ever registered with a blob of its own
    // session. Clients neither read nor write it.
    "alter table online_datenbestand_xq add column if not exists schreiber bigint",
};

} // namespace schema_detail

void schemaEinrichten(PgVerbindung& db)
{
    PgTransaktion t(db);
    // Two servers starting at once must not both create the tables.
    db.ausfuehren(QStringLiteral("select pg_advisory_xact_lock(20240615)"));
    for (const char* sql : schema_detail::kAnweisungen)
        db.ausfuehren(QString::fromUtf8(sql));
    nutzernamenKuerzen(db);
    t.commit();
}

void nutzernamenKuerzen(PgVerbindung& db)
{
    // The table holds a few users per club; the rule is the program's, so
    // the rows are read and trimmed here rather than in SQL. One row at a
    // time, so that of two old rows with one trimmed name only the first
    // takes it.
    const PgErgebnis e = db.abfrage(QStringLiteral("select cachedupdateid, nutzer from online_nutzer_xq"));
    for (int z = 0; z < e.zeilen(); ++z) {
        const QString name = e.wert(z, 1).toString();
        const QString gekuerzt = trimmedUserName(name);
        if (gekuerzt == name || gekuerzt.isEmpty())
            continue;
        db.abfrage(QStringLiteral("update online_nutzer_xq n set nutzer = $1 where cachedupdateid = $2 and not exists "
                                  "(select 1 from online_nutzer_xq o where o.vereinsnummer = n.vereinsnummer and "
                                  "o.nutzer = $1)"),
                   {QVariant(gekuerzt), e.wert(z, 0)});
    }
}
