#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Sys_Update_Anmeld_Hilfen.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <exception>
#include <functional>

// The save at a change of period and at the end: what of the period in the
// write lock and of the donors is due, their upload, and the release of the
// lock once the server holds all of it; and what this workstation sent, so
// that a save cut off after its data went up still knows whether anything
// was changed here since.

namespace update_anmeld_sicherung_detail {

// The rows of a table that the condition names, in the digest: the table,
// then each row's values as text, NULL apart from an empty text, without
// the columns named.
void zeilenEinrechnen(QCryptographicHash& h, Database& db, const QString& tabelle, const QString& bedingung,
                      qint64 wert, const QStringList& ohne = {})
{
    if (!db.hasTable(tabelle))
        return;
    h.addData(tabelle.toUtf8() + '\x1d');
    Dataset q(db);
    q.setUnidirectional(true);
    q.setSql(QStringLiteral("select * from ") + Database::quoted(tabelle) + QStringLiteral(" where ") + bedingung
             + QStringLiteral(" order by rowid"));
    q.setParams({wert});
    q.open();
    QList<int> spalten;
    for (int i = 0; i < q.fieldCount(); ++i)
        if (!ohne.contains(q.field(i).name(), Qt::CaseInsensitive))
            spalten << i;
    for (; !q.eof(); q.next()) {
        for (int i : std::as_const(spalten)) {
            const QVariant v = q.field(i).value();
            if (v.isNull()) {
                h.addData(QByteArrayLiteral("\x01\x1f"));
                continue;
            }
            h.addData(QByteArrayLiteral("\x02"));
            h.addData(v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8());
            h.addData(QByteArrayLiteral("\x1f"));
        }
        h.addData(QByteArrayLiteral("\x1e"));
    }
    q.close();
}

// What the digest of a period leaves out: what the program writes there
// without a change to the books, whoever reads them (what it derives, see
// Abgeleitet), and besides the period a report printed last and the
// plausibility switches, which count in the long form that their first
// read writes.
QStringList ohne(const QString& tabelle)
{
    QStringList spalten = Abgeleitet(tabelle).spalten;
    if (tabelle == QLatin1String("vereinsstamm"))
        spalten << QStringLiteral("datum_info_von_bis") << QStringLiteral("nur_offline_ja_nein");
    return spalten;
}

} // namespace update_anmeld_sicherung_detail

namespace online_daten {

QString periodenBezeichnung(qint64 periode)
{
    const QVariantList z = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select begin_wj, ende_wj from vereinsstamm where id = ?"), {periode});
    return periodenBezeichnung(z.value(0).toString(), z.value(1).toString());
}

QString periodenBezeichnung(const QString& beginn, const QString& ende)
{
    const auto datum = [](const QString& v) {
        const QDate d = QDate::fromString(v.left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : v;
    };
    return QStringLiteral("Buchungsperiode ") + datum(beginn) + QStringLiteral(" - ") + datum(ende);
}

QByteArray periodenPruefsumme(qint64 periode)
{
    namespace d = update_anmeld_sicherung_detail;
    Database& db = Form_DataCon->FDConnection;
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& tabelle : SicherungsTabellen()) {
        const QString zeilen = Abgeleitet(tabelle).zeilen;
        d::zeilenEinrechnen(h, db, tabelle,
                            (tabelle == QLatin1String("vereinsstamm") ? QStringLiteral("id = ?")
                                                                       : QStringLiteral("vereinsstamm_id = ?"))
                                + (zeilen.isEmpty() ? QString() : QStringLiteral(" and (") + zeilen + u')'),
                            periode, d::ohne(tabelle));
    }
    // The plausibility switches in their long form.
    h.addData(db.scalar(QStringLiteral("select case when coalesce(nur_offline_ja_nein, '') in ('', '1') then '111111' "
                                       "when nur_offline_ja_nein = '2' then '211111' else nur_offline_ja_nein end from "
                                       "vereinsstamm where id = ?"),
                        {periode})
                  .toString()
                  .toUtf8());
    return h.result().toHex();
}

QByteArray spenderPruefsumme(qint64 verein)
{
    // Without the donors of a member import in progress, which no backup holds.
    QCryptographicHash h(QCryptographicHash::Sha256);
    update_anmeld_sicherung_detail::zeilenEinrechnen(
        h, Form_DataCon->FDConnection, QStringLiteral("spender"),
        QStringLiteral("vereinsnummer = ? and (tv_vereinsref is null or tv_vereinsref <= 1)"), verein);
    return h.result().toHex();
}

void periodeGesendetMerken(qint64 periode, qint64 version, const QByteArray& pruefsumme)
{
    Form_DataCon->FDConnection.exec(
        QStringLiteral("insert or replace into gesendete_perioden (vereinsstamm_id, version, pruefsumme) values (?, ?, ?)"),
        {periode, version, QString::fromLatin1(pruefsumme)});
}

void spenderGesendetMerken(qint64 verein, qint64 version, const QByteArray& pruefsumme)
{
    Form_DataCon->FDConnection.exec(QStringLiteral("update vereine set spender_gesendet_version = ?, "
                                                   "spender_gesendet_pruefsumme = ? where vereinsnummer = ?"),
                                    {version, QString::fromLatin1(pruefsumme), verein});
}

void periodeAbgeglichenMerken(qint64 periode, qint64 version, const QByteArray& pruefsumme)
{
    Form_DataCon->FDConnection.exec(
        QStringLiteral("insert into abgeglichene_perioden (vereinsstamm_id, version, pruefsumme) values (?, ?, ?) on "
                       "conflict (vereinsstamm_id) do update set version = excluded.version, pruefsumme = "
                       "excluded.pruefsumme"),
        {periode, version, QString::fromLatin1(pruefsumme)});
}

void periodeGeschriebenMerken(qint64 periode, bool geschrieben)
{
    Form_DataCon->FDConnection.exec(
        QStringLiteral("insert into abgeglichene_perioden (vereinsstamm_id, geschrieben) values (?, ?) on conflict "
                       "(vereinsstamm_id) do update set geschrieben = excluded.geschrieben"),
        {periode, geschrieben ? 1 : 0});
}

void periodeNeuHierMerken(qint64 periode)
{
    Database& db = Form_DataCon->FDConnection;
    // Marks left by an earlier period of the same id name no version of
    // this one, nor does the stamp a copy of the previous year carries.
    for (const char* tabelle : {"gesendete_perioden", "abgeglichene_perioden", "ungemeldete_rueckladungen"})
        db.exec(QStringLiteral("delete from %1 where vereinsstamm_id = ?").arg(QLatin1String(tabelle)), {periode});
    db.exec(QStringLiteral("update vereinsstamm set server_version = 1, version_datum = null where id = ?"), {periode});
    db.exec(QStringLiteral("insert or replace into ungesendete_perioden (vereinsstamm_id, genommen_version) values (?, "
                           "0)"),
            {periode});
}

bool periodeNieAufDemServer(qint64 periode)
{
    return Form_DataCon->FDConnection
               .scalar(QStringLiteral("select count(*) from ungesendete_perioden u where u.vereinsstamm_id = ? and "
                                      "u.genommen_version = 0 and exists (select 1 from vereinsstamm where id = "
                                      "u.vereinsstamm_id) and not exists (select 1 from abgeglichene_perioden a "
                                      "where a.vereinsstamm_id = u.vereinsstamm_id and a.version is not null)"),
                       {periode})
               .toLongLong()
        > 0;
}

void spenderGeschriebenMerken(qint64 verein, bool geschrieben)
{
    Form_DataCon->FDConnection.exec(
        QStringLiteral("update vereine set spender_geschrieben = ? where vereinsnummer = ?"),
        {geschrieben ? 1 : 0, verein});
}

void spenderAbgeglichenMerken(qint64 verein, qint64 version, const QByteArray& pruefsumme)
{
    Form_DataCon->FDConnection.exec(QStringLiteral("update vereine set spender_abgeglichen_version = ?, "
                                                   "spender_abgeglichen_pruefsumme = ? where vereinsnummer = ?"),
                                    {version, QString::fromLatin1(pruefsumme), verein});
}

} // namespace online_daten

namespace update_anmeld_sicherung_detail {

// What the save finds of the period or the donors here against the
// server's version: due to be sent; on the server as they are here (the
// version this workstation sent); unchanged here since they last equalled
// a version of the server; changed here on top of a version of another
// workstation that the server holds now, which is never written over; or
// nothing noted to tell.
enum class Stand { Faellig, AufDemServer, Unveraendert, Ueberholt, Unbekannt };

// lokal: the local version number; gesendet and abgeglichen: version and
// digest of what this workstation sent, and of the data here when they
// last equalled a version of the server.
Stand standBestimmen(const QVariant& lokal, qint64 server, const QVariantList& gesendet,
                     const QVariantList& abgeglichen, const std::function<QByteArray()>& pruefsumme)
{
    // Taken for writing: one ahead of the server.
    if (!lokal.isNull() && lokal.toLongLong() > server)
        return Stand::Faellig;
    const auto notiert = [](const QVariantList& z) { return !z.isEmpty() && !z.value(0).isNull() && !z.value(1).isNull(); };
    QString jetzt;
    const auto gleich = [&](const QVariantList& z) {
        if (jetzt.isEmpty())
            jetzt = QString::fromLatin1(pruefsumme());
        return z.value(1).toString() == jetzt;
    };
    if (notiert(gesendet) && gesendet.value(0).toLongLong() == server)
        return gleich(gesendet) ? Stand::AufDemServer : Stand::Faellig;
    if (!notiert(abgeglichen))
        return Stand::Unbekannt;
    if (gleich(abgeglichen))
        return Stand::Unveraendert;
    return abgeglichen.value(0).toLongLong() == server ? Stand::Faellig : Stand::Ueberholt;
}

Stand periodenStand(qint64 periode, qint64 server)
{
    Database& db = Form_DataCon->FDConnection;
    return standBestimmen(
        db.scalar(QStringLiteral("select server_version from vereinsstamm where id = ?"), {periode}), server,
        db.firstRow(QStringLiteral("select version, pruefsumme from gesendete_perioden where vereinsstamm_id = ?"),
                    {periode}),
        db.firstRow(QStringLiteral("select version, pruefsumme from abgeglichene_perioden where vereinsstamm_id = ?"),
                    {periode}),
        [periode] { return online_daten::periodenPruefsumme(periode); });
}

Stand spenderStand(qint64 verein, qint64 server)
{
    const QVariantList z = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select version_spender, spender_gesendet_version, spender_gesendet_pruefsumme, "
                       "spender_abgeglichen_version, spender_abgeglichen_pruefsumme from vereine where vereinsnummer = ?"),
        {verein});
    return standBestimmen(z.value(0), server, z.mid(1, 2), z.mid(3, 2),
                          [verein] { return online_daten::spenderPruefsumme(verein); });
}

// Whether the data here hold a change that no version of the server is
// known to hold: they differ from what they last equalled there. Where
// nothing is noted to compare with, what was taken for writing here may
// hold one; taken and unchanged, they hold none.
bool geaendert(const QVariantList& abgeglichen, bool genommen, const std::function<QByteArray()>& pruefsumme)
{
    if (abgeglichen.value(0).isNull() || abgeglichen.value(1).isNull())
        return genommen;
    return abgeglichen.value(1).toString() != QString::fromLatin1(pruefsumme());
}

bool periodeGeaendert(qint64 periode)
{
    Database& db = Form_DataCon->FDConnection;
    const QVariantList z = db.firstRow(
        QStringLiteral("select version, pruefsumme, geschrieben from abgeglichene_perioden where vereinsstamm_id = ?"),
        {periode});
    const bool genommen =
        z.value(2).toInt() == 1
        || db.scalar(QStringLiteral("select count(*) from ungesendete_perioden where vereinsstamm_id = ?"), {periode})
                   .toLongLong()
            > 0;
    return geaendert(z.mid(0, 2), genommen, [periode] { return online_daten::periodenPruefsumme(periode); });
}

bool spenderGeaendert(qint64 verein)
{
    const QVariantList z = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select spender_abgeglichen_version, spender_abgeglichen_pruefsumme, spender_ungesendet, "
                       "spender_geschrieben from vereine where vereinsnummer = ?"),
        {verein});
    return geaendert(z.mid(0, 2), !z.value(2).isNull() || z.value(3).toInt() == 1,
                     [verein] { return online_daten::spenderPruefsumme(verein); });
}

// Of the periods and the club's donors, those changed here, as messages
// name them.
QStringList geaenderteDaten(qint64 verein, const QList<qint64>& perioden)
{
    QStringList teile;
    for (qint64 periode : perioden)
        if (periodeGeaendert(periode))
            teile << online_daten::periodenBezeichnung(periode);
    if (spenderGeaendert(verein))
        teile << QStringLiteral("Spender");
    return teile;
}

// The server's period, as messages name it, that overlaps the local one
// (made here and never on the server); empty where none does, nothing where
// the server's periods could not be read.
std::optional<QString> ueberschneidendePeriode(MemTable& reg, const QString& nummer, qint64 periode)
{
    const QVariantList z = Form_DataCon->FDConnection.firstRow(
        QStringLiteral("select begin_wj, ende_wj from vereinsstamm where id = ?"), {periode});
    const QString beginn = z.value(0).toString().left(10);
    const QString ende = z.value(1).toString().left(10);
    if (!online_daten::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ")
                                            + nummer + QStringLiteral(" order by begin_wj")))
        return std::nullopt;
    QString gefunden;
    for (reg.first(); !reg.eof() && gefunden.isEmpty(); reg.next()) {
        const QString von = reg.text(QStringLiteral("begin_wj")).left(10);
        const QString bis = reg.text(QStringLiteral("ende_wj")).left(10);
        // Two periods overlap when each begins before the other ends.
        if (reg.integer(QStringLiteral("vereinsstamm")) != periode && beginn <= bis && ende >= von)
            gefunden = online_daten::periodenBezeichnung(von, bis);
    }
    reg.close();
    return gefunden;
}

// The wait status that a transfer set, taken back where this workstation
// stops the transfer itself (another program holds its data file): no other
// workstation is to wait out a transfer that no longer runs. A server that
// fails the transfer leaves it, as the next take of the lock clears it.
class WartenZuruecknehmen {
public:
    WartenZuruecknehmen(TForm_Sys_Update_Anmeld& f, const QString& nummer)
        : m_f(f), m_nummer(nummer), m_uncaught(std::uncaught_exceptions())
    {
    }
    ~WartenZuruecknehmen()
    {
        if (std::uncaught_exceptions() <= m_uncaught)
            return;
        try {
            m_f.ServerStatusWartenFreigeben(m_nummer);
        } catch (...) {
            // What the server does not take back, the next take of the lock clears.
        }
    }
    WartenZuruecknehmen(const WartenZuruecknehmen&) = delete;
    WartenZuruecknehmen& operator=(const WartenZuruecknehmen&) = delete;

private:
    TForm_Sys_Update_Anmeld& m_f;
    QString m_nummer;
    int m_uncaught;
};

} // namespace update_anmeld_sicherung_detail

bool TForm_Sys_Update_Anmeld::upload_daten_wenn_lokal_vorhanden(const QString& vereinsnummer)
{
    namespace d = online_daten;
    namespace s = update_anmeld_sicherung_detail;
    const QString nummer = SqlZahl(vereinsnummer);
    const qint64 verein = nummer.toLongLong();
    Database& db = Form_DataCon->FDConnection;
    m_sendestand = Sendestand();
    d::statuszeile(QStringLiteral("Buchungsdaten: Serverversion prüfen...."));
    if (!ServerStatusWartenSetzen(nummer))
        return false;
    const s::WartenZuruecknehmen warten(*this, nummer);
    // A step of an upload that this workstation refused is no failure of
    // the server's: it stops the transfer with its cause.
    QString lokal;
    MemTable& rec = mtonline_vereine_xq;
    const QString recSql = QStringLiteral("Select * from online_vereine_xq where vereinsnummer = ") + nummer;
    if (!d::serverLesen(rec, recSql) || rec.isEmpty())
        return false;
    rec.first();
    const qint64 periode = rec.integer(QStringLiteral("write_vereinsstammid"));
    rec.close();
    m_sendestand.periode = periode;

    // Due is what this workstation took for writing (one ahead of the
    // server) and what was changed here on top of the server's version,
    // sent from here or downloaded; a version of another workstation is
    // never written over. What the server holds exactly as it is here no
    // longer counts as unsent: the data here equal that version.
    MemTable& reg = mtonline_registrierung_xq;
    if (!d::serverLesen(reg, QStringLiteral("Select * from online_registrierung_xq where vereinsnummer = ")
                                 + SqlZahl(AktVereinsnummer) + QStringLiteral(" and vereinsstamm = ")
                                 + QString::number(periode)))
        return false;
    s::Stand periodenStand = s::Stand::Unbekannt;
    if (!reg.isEmpty()) {
        reg.first();
        if (reg.integer(QStringLiteral("vereinsstamm")) > 0) {
            const qint64 server = reg.integer(QStringLiteral("version_nummer"));
            periodenStand = s::periodenStand(periode, server);
            if (periodenStand == s::Stand::AufDemServer) {
                Transaction t(db);
                db.exec(QStringLiteral("delete from ungesendete_perioden where vereinsstamm_id = ?"), {periode});
                d::periodeAbgeglichenMerken(
                    periode, server,
                    db.scalar(QStringLiteral("select pruefsumme from gesendete_perioden where vereinsstamm_id = ?"),
                              {periode})
                        .toString()
                        .toLatin1());
                d::rueckladungHochgeladen(periode, verein, server);
                t.commit();
            }
        }
    } else if (periode > 0 && d::periodeNieAufDemServer(periode)) {
        // Made or taken for writing here before the server held it: due as
        // its first version, unless another workstation has put up a period
        // at its dates meanwhile. Two periods that overlap are never both on
        // the server: it stays here, said so, and the rest goes on.
        reg.close();
        const std::optional<QString> ueberschnitten =
            s::ueberschneidendePeriode(reg, SqlZahl(AktVereinsnummer), periode);
        if (!ueberschnitten)
            return false;
        m_sendestand.periodeUeberschnitten = *ueberschnitten;
        periodenStand = ueberschnitten->isEmpty() ? s::Stand::Faellig : s::Stand::Unbekannt;
    }
    reg.close();
    m_sendestand.periodeFaellig = periodenStand == s::Stand::Faellig;
    m_sendestand.periodeUeberholt = periodenStand == s::Stand::Ueberholt;
    if (m_sendestand.periodeFaellig && !BuchungsdatenAufServerSchreiben(QString::number(periode), &lokal)) {
        if (!lokal.isEmpty())
            throw d::HierAbgelehnt(lokal);
        return false;
    }

    d::statuszeile(QStringLiteral("Spenderdaten: Serverversion prüfen...."));
    if (!d::serverLesen(rec, recSql) || rec.isEmpty())
        return false;
    rec.first();
    const qint64 serverSpender = rec.integer(QStringLiteral("version_spender"));
    rec.close();
    const s::Stand spenderStand = s::spenderStand(verein, serverSpender);
    if (spenderStand == s::Stand::AufDemServer) {
        Transaction t(db);
        db.exec(QStringLiteral("update vereine set spender_ungesendet = null, spender_abgeglichen_version = "
                               "spender_gesendet_version, spender_abgeglichen_pruefsumme = "
                               "spender_gesendet_pruefsumme where vereinsnummer = ?"),
                {verein});
        d::rueckladungHochgeladen(0, verein, serverSpender);
        t.commit();
    }
    m_sendestand.spenderFaellig = spenderStand == s::Stand::Faellig;
    m_sendestand.spenderUeberholt = spenderStand == s::Stand::Ueberholt;
    m_sendestand.geprueft = true;
    if (m_sendestand.spenderFaellig && !SpenderAufServerSchreiben(nummer, &lokal)) {
        if (!lokal.isEmpty())
            throw d::HierAbgelehnt(lokal);
        return false;
    }
    if (!ServerStatusWartenFreigeben(nummer))
        return false;
    // The writing run is done for what the server confirmed in this run,
    // what it holds as it is here, and what was not changed here; the rest
    // stays marked as this workstation's own.
    const auto erledigt = [](s::Stand stand, bool bestaetigt) {
        return bestaetigt || stand == s::Stand::AufDemServer || stand == s::Stand::Unveraendert;
    };
    Transaction t(db);
    if (periode > 0 && erledigt(periodenStand, m_sendestand.periodeBestaetigt))
        d::periodeGeschriebenMerken(periode, false);
    if (erledigt(spenderStand, m_sendestand.spenderBestaetigt))
        d::spenderGeschriebenMerken(verein, false);
    t.commit();
    return true;
}

QString TForm_Sys_Update_Anmeld::NichtGesendetMeldung() const
{
    QString ueberschnitten;
    if (!m_sendestand.periodeUeberschnitten.isEmpty())
        ueberschnitten = QStringLiteral("Die ") + online_daten::periodenBezeichnung(m_sendestand.periode)
            + QStringLiteral(" wurde nicht auf den Server übertragen, weil dort inzwischen die ")
            + m_sendestand.periodeUeberschnitten
            + QStringLiteral(" angelegt ist, die sich zeitlich mit ihr überschneidet; Buchungsperioden, die sich "
                             "zeitlich überschneiden, kann der Server nicht führen.\r\rSie bleibt auf diesem "
                             "Arbeitsplatz gespeichert und wird nicht übertragen, solange die andere "
                             "Buchungsperiode auf dem Server besteht.");
    QStringList was;
    if (m_sendestand.periodeUeberholt)
        was << online_daten::periodenBezeichnung(m_sendestand.periode);
    if (m_sendestand.spenderUeberholt)
        was << QStringLiteral("Spender");
    if (was.isEmpty())
        return ueberschnitten;
    return (ueberschnitten.isEmpty() ? QString() : ueberschnitten + QStringLiteral("\r\r"))
        + QStringLiteral("Ihre Änderungen an folgenden Daten wurden nicht auf den Server übertragen, weil dort "
                         "inzwischen ein Stand eines anderen Arbeitsplatzes gespeichert ist, den sie nicht "
                         "überschreiben dürfen: ")
        + was.join(QStringLiteral(", "))
        + QStringLiteral(".\r\rSie bleiben auf diesem Arbeitsplatz gespeichert; ersetzt der Server sie später durch "
                         "seinen Stand, wird vorher eine Sicherung angelegt und Ihnen genannt.");
}

std::optional<QStringList> TForm_Sys_Update_Anmeld::HierGeaenderteDaten() const
{
    namespace s = update_anmeld_sicherung_detail;
    if (AktVereinsstammID <= 1)
        return QStringList();
    try {
        QList<qint64> perioden{AktVereinsstammID};
        if (m_sendestand.periode > 0 && m_sendestand.periode != AktVereinsstammID)
            perioden << m_sendestand.periode;
        return s::geaenderteDaten(Form_DataCon->GetVereinsNummer(AktVereinsstammID), perioden);
    } catch (const std::exception&) {
        // The data file could not be read: what was changed is not known.
        return std::nullopt;
    }
}

std::optional<QStringList> TForm_Sys_Update_Anmeld::GenommeneGeaenderteDaten(qint64 verein) const
{
    namespace s = update_anmeld_sicherung_detail;
    try {
        QList<qint64> perioden;
        Dataset q(Form_DataCon->FDConnection);
        q.setSql(QStringLiteral("select id from vereinsstamm where vereinsnummer = ? and (id in (select vereinsstamm_id "
                                "from ungesendete_perioden) or id in (select vereinsstamm_id from abgeglichene_perioden "
                                "where geschrieben = 1)) order by begin_wj"));
        q.setParams({verein});
        q.open();
        for (; !q.eof(); q.next())
            perioden << q.field(0).value().toLongLong();
        q.close();
        return s::geaenderteDaten(verein, perioden);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString TForm_Sys_Update_Anmeld::NichtUebertrageneAenderungenText() const
{
    const std::optional<QStringList> teile = HierGeaenderteDaten();
    if (teile && teile->isEmpty())
        return QString();
    return (teile ? QStringLiteral("Ihre Änderungen an folgenden Daten wurden daher nicht auf den Server übertragen: ")
                  + teile->join(QStringLiteral(", ")) + u'.'
                  : QStringLiteral("Ihre Änderungen wurden daher nicht auf den Server übertragen."))
        + QStringLiteral(" Sie bleiben auf diesem Arbeitsplatz gespeichert; ersetzt der Server sie später durch einen "
                         "anderen Stand, wird vorher eine Sicherung angelegt und Ihnen genannt.");
}

namespace update_anmeld_sicherung_detail {

// Where the data file refused the mark of a run's end (another program
// held it as the program ended), the mark is kept beside it, in the data
// folder: the next login must not take that run for one that broke off.
QString abschlussDatei(qint64 verein)
{
    return Datenpfad + QStringLiteral("Abschluss_ungesendet_%1").arg(verein);
}

} // namespace update_anmeld_sicherung_detail

QString UngesendeterAbschluss(qint64 verein)
{
    QString abschluss;
    try {
        if (Form_DataCon && Form_DataCon->FDConnection.isOpen())
            abschluss = Form_DataCon->FDConnection
                            .scalar(QStringLiteral("select abschluss_ungesendet from vereine where vereinsnummer = ?"),
                                    {verein})
                            .toString();
    } catch (const SqlError&) {
        // Held by another program: the mark beside it may tell.
    }
    if (!abschluss.isEmpty() || Datenpfad.isEmpty())
        return abschluss;
    QFile datei(update_anmeld_sicherung_detail::abschlussDatei(verein));
    if (!datei.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(datei.readLine(32)).trimmed();
}

void UngesendetenAbschlussMerken(qint64 verein, bool offen)
{
    const QString datei = Datenpfad.isEmpty() ? QString() : update_anmeld_sicherung_detail::abschlussDatei(verein);
    if (!offen && !datei.isEmpty())
        QFile::remove(datei);
    if (!Form_DataCon || !Form_DataCon->FDConnection.isOpen())
        return;
    const QString jetzt = currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    try {
        Form_DataCon->FDConnection.exec(
            QStringLiteral("update vereine set abschluss_ungesendet = ? where vereinsnummer = ?"),
            {offen ? QVariant(jetzt) : QVariant(), verein});
    } catch (const SqlError&) {
        if (!offen || datei.isEmpty())
            throw;
        QSaveFile mark(datei);
        if (!mark.open(QIODevice::WriteOnly) || mark.write(jetzt.toUtf8()) < 0 || !mark.commit())
            throw;
    }
}


bool TForm_Sys_Update_Anmeld::OnlineSIcherungSpeichern(bool beimBeenden, const QString& sicherungFehlt)
{
    namespace s = update_anmeld_sicherung_detail;
    m_sicherungAbgewiesen = false;
    m_sendestand = Sendestand();
    // The safety backup that the program's end could not write before is
    // said with what this save says, in one message; where the same refusal
    // of the data file stopped both, its cause is named once.
    bool sicherungGesagt = false;
    const auto zeigen = [&](const QString& meldung) {
        QString text = meldung;
        if (!sicherungFehlt.isEmpty() && !sicherungGesagt)
            text = SicherungMeldung::nichtErstellt(sicherungFehlt)
                + (meldung.isEmpty() ? QString() : QStringLiteral("\r\r") + meldung);
        if (!text.isEmpty())
            messages().showMessage(text);
    };
    if (AktVereinsstammID <= 1) {
        zeigen(QString());
        return false;
    }
    if (OnlineModus != 1 || NurLesen != 2) {
        zeigen(QString());
        return true;
    }
    // A server that turns requests away for a while, or that cannot be
    // reached (before the save or from any of its steps on), is one fact,
    // said once with what becomes of the changes: the transport and the
    // steps below then say nothing of their own (no connection notice, no
    // end of the program, no lost write right). So is a server that answers
    // a step with an error (a fault of its own or of a proxy in front of it,
    // an answer that cannot be read).
    ServerAbweisungenSammeln abweisungen(true, true);
    // What the lock stays here for goes up with the next save: during the
    // run that is the change of year, at the latest the program's end; at
    // the end it is the next login here.
    const QString wann = beimBeenden
        ? QStringLiteral("bei Ihrer nächsten Anmeldung an diesem Arbeitsplatz")
        : QStringLiteral("beim nächsten Speichern (beim Wechsel des Buchungsjahres, spätestens beim Beenden des "
                         "Programms)");
    const QString bleiben = QStringLiteral("Die Daten bleiben auf diesem Arbeitsplatz gespeichert und werden ") + wann
        + QStringLiteral(" auf den Server übertragen.");
    const QString freigabeSpaeter =
        QStringLiteral("Die Schreibrechte konnten daher nicht freigegeben werden; das geschieht ") + wann + u'.';
    // A message that says what did not reach the server names what was
    // changed here, and speaks of no changes where nothing was; read once,
    // when a message needs it. Where the data file cannot be read, it speaks
    // of the changes as such.
    std::optional<std::optional<QStringList>> geaendert;
    const auto nichtsGeaendert = [&] {
        if (!geaendert)
            geaendert = HierGeaenderteDaten();
        return *geaendert && (*geaendert)->isEmpty();
    };
    // The sentence with "%1" where " an folgenden Daten" goes and "%2" where
    // the data named go.
    const auto benannt = [&](const QString& satz) {
        if (!geaendert)
            geaendert = HierGeaenderteDaten();
        return *geaendert ? satz.arg(QStringLiteral(" an folgenden Daten"),
                                     QStringLiteral(": ") + (*geaendert)->join(QStringLiteral(", ")))
                          : satz.arg(QString(), QString());
    };
    // Where the period went up and the donors did not, the message says so
    // instead of speaking of all the changes.
    const auto spenderFehlen = [this] {
        const Sendestand& s = m_sendestand;
        return s.periodeFaellig && s.periodeBestaetigt && s.spenderFaellig && !s.spenderBestaetigt;
    };
    const auto teilweise = [this] {
        return QStringLiteral("Die ") + online_daten::periodenBezeichnung(m_sendestand.periode)
            + QStringLiteral(" wurde noch auf den Server übertragen, die Spender nicht mehr.");
    };
    const QString spenderBleiben = QStringLiteral("Die Spender bleiben auf diesem Arbeitsplatz gespeichert und werden ")
        + wann + QStringLiteral(" auf den Server übertragen; bis dahin bleiben die Schreibrechte bei diesem Arbeitsplatz.");
    const auto unerreichbar = [&](ServerAusfall ausfall) {
        const bool antwortetNicht = ausfall == ServerAusfall::ServerAntwortetNicht;
        if (spenderFehlen())
            return (antwortetNicht ? ServerAusfallText(ausfall) : QStringLiteral("Der Server ist nicht mehr erreichbar."))
                + u' ' + teilweise() + QStringLiteral("\r\r") + spenderBleiben;
        if (nichtsGeaendert())
            return antwortetNicht ? ServerAusfallText(ausfall) + u' ' + freigabeSpaeter
                                  : QStringLiteral("Der Server ist nicht erreichbar, daher konnten die Schreibrechte "
                                                   "nicht freigegeben werden; das geschieht ")
                    + wann + u'.';
        return (antwortetNicht
                    ? ServerAusfallText(ausfall)
                        + benannt(QStringLiteral(" Ihre Änderungen%1 konnten daher nicht auf den Server übertragen "
                                                 "werden%2."))
                    : benannt(QStringLiteral("Der Server ist nicht erreichbar, daher konnten Ihre Änderungen%1 nicht "
                                             "auf den Server übertragen werden%2.")))
            + QStringLiteral("\r\r") + bleiben;
    };
    // Everything due is on the server, whether or not the wait status could
    // be cleared after it.
    const auto allesOben = [this] {
        const Sendestand& s = m_sendestand;
        return s.geprueft && (!s.periodeFaellig || s.periodeBestaetigt) && (!s.spenderFaellig || s.spenderBestaetigt);
    };
    // The data file held by another program: the club's number is the
    // program's own then, for the mark of the end below.
    qint64 verein = AktVereinsnummer.toLongLong();
    QString meldung;
    bool hochgeladen = false;
    bool gespeichert = false;
    // False where the lock is no longer this workstation's.
    bool sperreBleibt = true;
    // Where the server's answer to a step is not known (it turned the step
    // away, did not answer, answered with an error): what the collector
    // holds says why. A step the server answered is its verdict, whatever
    // was collected on the way.
    bool unbekannt = false;
    // The step that a failure the collector keeps belongs to.
    enum class Schritt { Pruefen, Senden, Freigeben } schritt = Schritt::Pruefen;
    // What this workstation refused (another program holds its data file).
    QString lokal;
    const auto entzogen = [&] {
        // Only the holder saves: a lock reset meanwhile is free now, and
        // taking it here would leave an entry that blocks every other writer.
        sperreBleibt = false;
        meldung = QStringLiteral("Beim Serverabgleich ist ein Fehler aufgetreten. \r\rVermutlich wurden Ihrem Nutzer "
                                 "durch den Administrator die Schreibrechte entzogen (Code 1787).");
        const QString nichtUebertragen = NichtUebertrageneAenderungenText();
        if (!nichtUebertragen.isEmpty())
            meldung += QStringLiteral("\r\r") + nichtUebertragen;
    };
    try {
        verein = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        const QString nummer = QString::number(verein);
        QString status;
        QString sperre;
        if (!ServerVerbindungPruefen()) {
            // Where the server turned the test away, its words say why.
            unbekannt = true;
            meldung = unerreichbar(LetzterServerAusfall());
        } else if (status = OnlineStatusVomServerHolen(); status == QLatin1String("Verein vorhanden Offlineversion")) {
            // Taken offline by the server's operator: no lock to check, no
            // administrator involved.
            sperreBleibt = false;
            meldung = nichtsGeaendert()
                ? QStringLiteral("Ihr Mandant wurde auf dem Server offline gestellt (Code 1787).\r\rBeim nächsten "
                                 "Laden des Mandanten arbeitet dieser Arbeitsplatz als Offlineversion weiter.")
                : benannt(QStringLiteral("Ihr Mandant wurde auf dem Server offline gestellt, daher konnten Ihre "
                                         "Änderungen%1 nicht auf den Server übertragen werden%2 (Code 1787)."))
                    + QStringLiteral(
                        "\r\rIhre Änderungen bleiben auf diesem Arbeitsplatz gespeichert. Beim nächsten Laden des "
                        "Mandanten arbeitet dieser Arbeitsplatz mit ihnen als Offlineversion weiter. Wird der Mandant "
                        "später wieder online gestellt, sichert das Programm Ihre lokalen Daten, bevor es sie durch den "
                        "Stand des Servers ersetzt, und nennt Ihnen die Sicherungsdatei, aus der Sie Ihre Änderungen "
                        "zurückladen können.");
        } else if (status == QLatin1String("Fehler") && ServerAbweisungGesammelt()) {
            // The club's state could not be read (turned away, unanswered,
            // answered with an error): nothing is known of the lock. Said
            // below.
            unbekannt = true;
        } else if (sperre = ServerBlockierungPruefen(nummer);
                   sperre == QLatin1String("Fehler") && ServerAbweisungGesammelt()) {
            unbekannt = true;
        } else if (sperre != QLatin1String("Eigener Nutzer eingetragen")) {
            // The server's answer that the lock is free or another's, or a
            // check it refused outright (not allowed).
            entzogen();
        } else {
            schritt = Schritt::Senden;
            // A check of the lock among the upload's steps that finds it free
            // or another's is said here, with what did not go up.
            const bool gesendet = [&] {
                m_sperreUrteilSagen = true;
                struct Zuruecksetzen {
                    bool& wert;
                    ~Zuruecksetzen() { wert = false; }
                } zuruecksetzen{m_sperreUrteilSagen};
                return upload_daten_wenn_lokal_vorhanden(nummer);
            }();
            if (!gesendet && m_sendestand.sperreVerloren) {
                entzogen();
            } else if (!gesendet) {
                unbekannt = true;
                hochgeladen = allesOben();
                meldung = QStringLiteral(
                    "Beim Serverabgleich ist ein Fehler aufgetreten. \r\rBitte stellen Sie sicher, dass der PC mit dem "
                    "Internet verbunden ist und starten Sie das Programm erneut, um die Daten mit dem Server zu "
                    "synchronisieren (Code 1287).");
                if (spenderFehlen())
                    meldung += QStringLiteral("\r\r") + teilweise();
            } else {
                // The lock goes only once the server holds all of it that may go
                // there; what may not is named.
                schritt = Schritt::Freigeben;
                hochgeladen = true;
                const QString freigabe = ServerBlockierungFreigeben(nummer);
                gespeichert = freigabe == QLatin1String("in Ordnung");
                if (freigabe.startsWith(QLatin1String("Anderer Nutzer: ")))
                    entzogen();
                else if (!gespeichert)
                    unbekannt = true;
                meldung = gespeichert ? NichtGesendetMeldung()
                    : sperreBleibt    ? QStringLiteral("Bei der Verarbeitung ist ein Fehler aufgetreten, bitte "
                                                       "wiederholen Sie den Vorgang (Code 9385).")
                                      : meldung;
                // The period written in here, where the lock named another: the
                // save sends only that one, so what was changed here went nowhere.
                bool hierGeaendert = false;
                if (gespeichert && AktVereinsstammID != m_sendestand.periode) {
                    try {
                        hierGeaendert = s::periodeGeaendert(AktVereinsstammID);
                    } catch (const SqlError&) {
                        // The data file held by another program by now: the
                        // save has done its part, and what is not known is
                        // not said.
                    }
                }
                if (hierGeaendert) {
                    const QString text = QStringLiteral("Ihre Änderungen an der ")
                        + online_daten::periodenBezeichnung(AktVereinsstammID)
                        + QStringLiteral(" wurden nicht auf den Server übertragen, weil dieser Arbeitsplatz sie nicht "
                                         "zum Schreiben übernommen hatte")
                        + (m_sendestand.periode > 0 ? QStringLiteral("; seine Schreibrechte galten der ")
                                                          + online_daten::periodenBezeichnung(m_sendestand.periode)
                                                    : QString())
                        + QStringLiteral(".\r\rSie bleiben auf diesem Arbeitsplatz gespeichert und gehen auf den "
                                         "Server, sobald Sie diese Buchungsperiode hier wieder zum Schreiben öffnen; "
                                         "ersetzt der Server sie vorher durch einen anderen Stand, wird vorher eine "
                                         "Sicherung angelegt und Ihnen genannt.");
                    meldung = meldung.isEmpty() ? text : meldung + QStringLiteral("\r\r") + text;
                }
            }
        }
    } catch (const std::exception& e) {
        const auto* fehler = dynamic_cast<const AppError*>(&e);
        if (dynamic_cast<const SqlError*>(&e) || dynamic_cast<const online_daten::HierAbgelehnt*>(&e)) {
            // Another program holds the data file (or it refuses this
            // workstation otherwise), here or in a step of the upload: as a
            // refusal for a while, nothing is lost, the lock stays, and the
            // next save sends.
            lokal = fehler->text();
            sperreBleibt = true;
            hochgeladen = allesOben();
        } else {
            unbekannt = true;
            meldung = fehler ? fehler->text() : QString::fromLocal8Bit(e.what());
        }
    }
    if (!lokal.isEmpty()) {
        m_sicherungAbgewiesen = true;
        ServerAbweisungNehmen();
        const bool auchSicherung = beimBeenden && sicherungFehlt == lokal;
        sicherungGesagt = auchSicherung;
        meldung = lokal + QStringLiteral("\r\rDaher ");
        if (hochgeladen) {
            meldung += (auchSicherung ? QStringLiteral("konnte die Datensicherung beim Beenden nicht erstellt "
                                                       "werden, und ")
                                      : QString())
                + QStringLiteral("konnten die Schreibrechte nach der Übertragung Ihrer Daten auf den Server nicht "
                                 "freigegeben werden; das geschieht ")
                + wann + u'.';
        } else {
            // Named as the program holds them: the data file refuses a read.
            // What the check found due, or, not checked yet, all of it.
            QStringList was;
            if (m_sendestand.periodeFaellig && !m_sendestand.periodeBestaetigt)
                was << QStringLiteral("die ")
                        + online_daten::periodenBezeichnung(BeginnWJ.toString(Qt::ISODate),
                                                            EndeWJ.toString(Qt::ISODate));
            if (m_sendestand.spenderFaellig && !m_sendestand.spenderBestaetigt)
                was << QStringLiteral("die Spender");
            meldung += (auchSicherung ? QStringLiteral("konnte die Datensicherung beim Beenden nicht erstellt "
                                                       "werden, und ")
                                            + was.join(QStringLiteral(" und ")) + QStringLiteral(" konnten nicht")
                                      : QStringLiteral("konnten ") + was.join(QStringLiteral(" und "))
                                            + QStringLiteral(" nicht"))
                + QStringLiteral(" auf den Server übertragen werden. Sie bleiben auf diesem Arbeitsplatz gespeichert, "
                                 "und die Schreibrechte bleiben bei diesem Arbeitsplatz: ")
                + wann.left(1).toUpper() + wann.mid(1) + QStringLiteral(" werden sie auf den Server übertragen.");
        }
    } else if (!unbekannt || gespeichert) {
        // Saved, or the server's verdict: what the server turned away or
        // failed on the way is no news for the caller's next steps.
        ServerAbweisungNehmen();
    } else if (ServerAbweisungGesammelt()) {
        // A step that the server did not answer, turned away or answered
        // with an error has not taken the lock away.
        const ServerAbweisung abweisung = ServerAbweisungNehmen();
        if (abweisung.unerreichbar) {
            meldung = hochgeladen
                ? QStringLiteral("Ihre Änderungen wurden auf den Server übertragen. Danach war der Server nicht mehr "
                                 "erreichbar, daher konnten die Schreibrechte nicht freigegeben werden; das geschieht ")
                    + wann + u'.'
                : unerreichbar(abweisung.ausfall);
        } else {
            // Turned away for a while, or answered with an error: either way
            // nothing is lost, the lock stays, and the next save sends.
            m_sicherungAbgewiesen = true;
            QString grund = abweisung.text;
            if (abweisung.fehler && hochgeladen)
                grund = ServerFehlerText(abweisung, QStringLiteral("die Freigabe der Schreibrechte"))
                    + QStringLiteral("\r\r") + freigabeSpaeter;
            else if (abweisung.fehler && schritt == Schritt::Pruefen)
                grund = ServerFehlerText(abweisung, QStringLiteral("die Prüfung der Schreibrechte"));
            else if (abweisung.fehler)
                grund = ServerFehlerText(abweisung, QStringLiteral("die Übertragung der Daten"));
            if (hochgeladen)
                meldung = grund;
            else if (spenderFehlen())
                meldung = grund + QStringLiteral("\r\r") + teilweise() + u' ' + spenderBleiben;
            else if (nichtsGeaendert())
                meldung = grund + QStringLiteral("\r\r") + freigabeSpaeter;
            else
                meldung = grund
                    + (abweisung.fehler && schritt == Schritt::Pruefen
                           ? QStringLiteral(" Die Schreibrechte bleiben bei diesem Arbeitsplatz.")
                           : QString())
                    + QStringLiteral("\r\r")
                    + benannt(QStringLiteral("Ihre Änderungen%1 konnten daher nicht auf den Server übertragen "
                                             "werden%2. "))
                    + bleiben;
        }
    }
    // The write rights went with the lock: this workstation reads from now
    // on, so that nothing more is changed here that could not go up, and the
    // save at the end does not say it again.
    if (!sperreBleibt) {
        NurLesen = 1;
        NurLesenGrund = QStringLiteral("Beim Speichern auf dem Server hat sich gezeigt, dass die Schreibrechte nicht "
                                       "mehr bei diesem Arbeitsplatz liegen.");
    }
    try {
        if (sperreBleibt && !gespeichert) {
            // The lock stays and with it the period and the donors stay open
            // for writing here: what of them went up counts as unsent again,
            // so that a download that replaces them later (the lock reset
            // meanwhile) names them and keeps them in its backup.
            Database& db = Form_DataCon->FDConnection;
            Transaction t(db);
            if (m_sendestand.periode > 0)
                online_daten::periodeGeschriebenMerken(m_sendestand.periode, true);
            online_daten::spenderGeschriebenMerken(verein, true);
            if (m_sendestand.periodeBestaetigt)
                db.exec(QStringLiteral("insert or ignore into ungesendete_perioden (vereinsstamm_id, "
                                       "genommen_version) select id, server_version from vereinsstamm where id = ?"),
                        {m_sendestand.periode});
            if (m_sendestand.spenderBestaetigt)
                db.exec(QStringLiteral("update vereine set spender_ungesendet = 1 where vereinsnummer = ?"), {verein});
            t.commit();
        }
    } catch (const AppError&) {
        // Another program holds the data file: the marks stay as they were,
        // and what the server did is done all the same. A download that
        // replaces data changed here names them by the data themselves.
    }
    try {
        // Where the lock stays here, the next login here uploads what is
        // left; the mark tells it that this run ended properly.
        UngesendetenAbschlussMerken(verein, sperreBleibt && !gespeichert);
    } catch (const AppError&) {
        // Neither the data file nor its folder take the mark: the next login
        // finds the lock its own all the same and sends.
    }
    zeigen(meldung);
    return gespeichert;
}
