#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"

// A restore from a backup here and its note in the server's history: the
// note tells every other workstation that the version carrying the restored
// data took back what the server held, so that a download there keeps its
// copy in a backup and names the restore. The restore itself only marks it
// here; the upload that carries the restored data writes the note, under
// the version number it goes up as, before it sends them. A note written
// at the restore would name a version that does not hold it: the one the
// server holds then, or the one a reset of the lock publishes after a
// restore that never went up.

namespace online_daten {

void rueckladungMerken(qint64 periode, qint64 verein, const QString& nutzer, const QString& zeitpunkt)
{
    Database& db = Form_DataCon->FDConnection;
    if (periode > 0)
        db.exec(QStringLiteral("insert or replace into ungemeldete_rueckladungen (vereinsstamm_id, nutzer, zeitpunkt, "
                               "version) values (?, ?, ?, null)"),
                {periode, nutzer, zeitpunkt});
    else
        db.exec(QStringLiteral("update vereine set spender_rueckladung_nutzer = ?, spender_rueckladung_zeitpunkt = ?, "
                               "spender_rueckladung_version = null where vereinsnummer = ?"),
                {nutzer, zeitpunkt, verein});
}

std::optional<Rueckladungsvermerk> rueckladungLesen(qint64 periode, qint64 verein)
{
    Database& db = Form_DataCon->FDConnection;
    const QVariantList z = periode > 0
        ? db.firstRow(QStringLiteral("select nutzer, zeitpunkt, version from ungemeldete_rueckladungen where "
                                     "vereinsstamm_id = ?"),
                      {periode})
        : db.firstRow(QStringLiteral("select spender_rueckladung_nutzer, spender_rueckladung_zeitpunkt, "
                                     "spender_rueckladung_version from vereine where vereinsnummer = ?"),
                      {verein});
    if (z.isEmpty() || z.value(1).isNull())
        return std::nullopt;
    return Rueckladungsvermerk{z.value(0).toString(), z.value(1).toString(), z.value(2)};
}

void rueckladungVermerkt(qint64 periode, qint64 verein, qint64 version)
{
    Database& db = Form_DataCon->FDConnection;
    if (periode > 0)
        db.exec(QStringLiteral("update ungemeldete_rueckladungen set version = ? where vereinsstamm_id = ?"),
                {version, periode});
    else
        db.exec(QStringLiteral("update vereine set spender_rueckladung_version = ? where vereinsnummer = ? and "
                               "spender_rueckladung_zeitpunkt is not null"),
                {version, verein});
}

void rueckladungErledigt(qint64 periode, qint64 verein)
{
    Database& db = Form_DataCon->FDConnection;
    if (periode > 0)
        db.exec(QStringLiteral("delete from ungemeldete_rueckladungen where vereinsstamm_id = ?"), {periode});
    else
        db.exec(QStringLiteral("update vereine set spender_rueckladung_nutzer = null, spender_rueckladung_zeitpunkt = "
                               "null, spender_rueckladung_version = null where vereinsnummer = ?"),
                {verein});
}

void rueckladungHochgeladen(qint64 periode, qint64 verein, qint64 version)
{
    const std::optional<Rueckladungsvermerk> v = rueckladungLesen(periode, verein);
    if (v && !v->version.isNull() && v->version.toLongLong() == version)
        rueckladungErledigt(periode, verein);
}

} // namespace online_daten

bool TForm_Sys_Update_Anmeld::RueckladungProtokollieren(qint64 periode, const QString& vereinsnummer, qint64 version)
{
    namespace d = online_daten;
    const qint64 verein = SqlZahl(vereinsnummer).toLongLong();
    const std::optional<d::Rueckladungsvermerk> v = d::rueckladungLesen(periode, verein);
    if (!v || (!v->version.isNull() && v->version.toLongLong() == version))
        return true;
    // No line in the processing-status list: the restore shows none.
    // Under the restore's own user and time, so that a note written twice
    // (its mark could not be cleared) says the same.
    if (!historieEintragen(QString::number(periode), vereinsnummer, QString::number(version),
                           d::HistorieZurueckgeladen, v->nutzer, v->zeitpunkt))
        return false;
    try {
        d::rueckladungVermerkt(periode, verein, version);
    } catch (const AppError&) {
        // Another program holds the data file: the note is on the server
        // all the same; a save that writes it once more says the same.
    }
    return true;
}
