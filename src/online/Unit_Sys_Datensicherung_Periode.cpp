// A period restore against the data it replaces: what stays over it (the
// document store's settings, the records of the documents on the store),
// and the question that names what it would drop before the user answers.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataCon.h"
#include "documents/Unit_Doku_Utils.h"
#include "platform/AppError.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/ui/MessageService.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>

namespace datensicherung_periode_detail {

// The store settings of a period are the rows whose key begins so.
const QString kAblageBedingung = QStringLiteral("substr(referenz, 1, 3) = 'DO_'");

QString keineZuordnung(qint64 periode)
{
    return QString::number(periode) + QStringLiteral("KEINEZUORDNUNG");
}

bool geloescht(const QVariant& actionflag)
{
    return actionflag.toString() == QLatin1String("D");
}

// The settings generation among rows (referenz, inhalt): the highest
// number, 0 without one.
int generation(const QList<QPair<QString, QString>>& ablage)
{
    int hoechste = 0;
    for (const auto& [referenz, inhalt] : ablage)
        if (referenz == DokuSchluessel::EinstMaxNr)
            hoechste = std::max(hoechste, inhalt.trimmed().toInt());
    return hoechste;
}

bool mitAblage(const QList<QPair<QString, QString>>& ablage)
{
    for (const auto& [referenz, inhalt] : ablage)
        if (referenz == DokuSchluessel::Host && !inhalt.trimmed().isEmpty())
            return true;
    return false;
}

QList<QPair<QString, QString>> ablageLesen(Database& db, qint64 periode)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select referenz, inhalt from sonstige_angaben where vereinsstamm_id = ? and ")
             + kAblageBedingung);
    q.setParams({periode});
    QList<QPair<QString, QString>> ablage;
    for (q.open(); !q.eof(); q.next())
        ablage << qMakePair(q.field(0).toString(), q.field(1).toString());
    q.close();
    return ablage;
}

QSet<QString> lebendeBuchungen(Database& db, qint64 periode)
{
    Dataset q(db);
    q.setSql(QStringLiteral("select id from buchungen where vereinsstamm_id = ? and geloescht = 2"));
    q.setParams({periode});
    QSet<QString> ids;
    for (q.open(); !q.eof(); q.next())
        ids.insert(QString::number(q.field(0).toInt64()));
    q.close();
    return ids;
}

// A cleaned file name has no blank to break a line at: a long one keeps its
// start and its end.
QString dateinameKurz(const QString& name)
{
    constexpr qsizetype kLaenge = 40;
    constexpr qsizetype kEnde = 13;
    return name.size() <= kLaenge ? name : name.left(kLaenge - kEnde - 1) + QStringLiteral("…") + name.right(kEnde);
}

QString anzahlText(qsizetype n, const char* einzahl, const char* mehrzahl)
{
    return QString::number(n) + u' ' + QLatin1String(n == 1 ? einzahl : mehrzahl);
}

} // namespace datensicherung_periode_detail

PeriodenErhalt::PeriodenErhalt(Database& db, qint64 periode) : m_db(db), m_periode(periode)
{
    using namespace datensicherung_periode_detail;
    m_ablage = lesen(db,
                     QStringLiteral("select * from sonstige_angaben where vereinsstamm_id = ? and ") + kAblageBedingung
                         + QStringLiteral(" order by rowid"),
                     {periode});
    m_dokumente = lesen(db, QStringLiteral("select * from dokumente where vereinsstamm_id = ? order by rowid"), {periode});
}

PeriodenErhalt::Zeilen PeriodenErhalt::lesen(Database& db, const QString& sql, const QVariantList& params)
{
    Dataset q(db);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    Zeilen z;
    z.spalten = q.fieldNames();
    for (; !q.eof(); q.next()) {
        QVariantList werte;
        for (int i = 0; i < z.spalten.size(); ++i)
            werte << q.field(i).value();
        z.werte << werte;
    }
    q.close();
    return z;
}

void PeriodenErhalt::einfuegen(const QString& tabelle, const QStringList& spalten, const QVariantList& werte)
{
    QStringList zitiert;
    for (const QString& s : spalten)
        zitiert << Database::quoted(s);
    m_db.exec(QStringLiteral("insert into ") + Database::quoted(tabelle) + QStringLiteral(" (") + zitiert.join(u',')
                  + QStringLiteral(") values (") + QStringList(spalten.size(), QStringLiteral("?")).join(u',') + u')',
              werte);
}

void PeriodenErhalt::zurueckschreiben()
{
    ablageZurueckschreiben();
    dokumenteZurueckschreiben();
}

void PeriodenErhalt::ablageZurueckschreiben()
{
    using namespace datensicherung_periode_detail;
    const int referenz = static_cast<int>(m_ablage.spalten.indexOf(QStringLiteral("referenz")));
    const int inhalt = static_cast<int>(m_ablage.spalten.indexOf(QStringLiteral("inhalt")));
    QList<QPair<QString, QString>> bisher;
    for (const QVariantList& z : std::as_const(m_ablage.werte))
        bisher << qMakePair(z.value(referenz).toString(), z.value(inhalt).toString());
    // Settings that the administrator saved after the backup's (or a store
    // the backup does not know) stay; the backup's come in where the period
    // has no store, or where they are the later ones (a download of another
    // workstation's change).
    if (!mitAblage(bisher) || generation(ablageLesen(m_db, m_periode)) > generation(bisher))
        return;
    m_db.exec(QStringLiteral("delete from sonstige_angaben where vereinsstamm_id = ? and ") + kAblageBedingung,
              {m_periode});
    for (const QVariantList& z : std::as_const(m_ablage.werte))
        einfuegen(QStringLiteral("sonstige_angaben"), m_ablage.spalten, z);
}

void PeriodenErhalt::dokumenteZurueckschreiben()
{
    using namespace datensicherung_periode_detail;
    const QStringList& spalten = m_dokumente.spalten;
    const int id = static_cast<int>(spalten.indexOf(QStringLiteral("id")));
    const int flag = static_cast<int>(spalten.indexOf(QStringLiteral("actionflag")));
    const int modul = static_cast<int>(spalten.indexOf(QStringLiteral("modul_id")));
    if (m_dokumente.werte.isEmpty())
        return;
    QHash<qint64, bool> sicherung; // id → deleted in the backup
    {
        Dataset q(m_db);
        q.setSql(QStringLiteral("select id, actionflag from dokumente where vereinsstamm_id = ?"));
        q.setParams({m_periode});
        for (q.open(); !q.eof(); q.next())
            sicherung.insert(q.field(0).toInt64(), geloescht(q.field(1).value()));
        q.close();
    }
    const QSet<QString> buchungen = lebendeBuchungen(m_db, m_periode);
    const QString ohne = keineZuordnung(m_periode);
    for (QVariantList z : std::as_const(m_dokumente.werte)) {
        const qint64 dokument = z.value(id).toLongLong();
        const bool hierGeloescht = geloescht(z.value(flag));
        const auto s = sicherung.constFind(dokument);
        if (s != sicherung.constEnd()) {
            // The backup's record comes back, but a document deleted since
            // stays deleted: its file is gone from the store.
            if (!hierGeloescht || *s)
                continue;
            m_db.exec(QStringLiteral("delete from dokumente where id = ?"), {dokument});
        } else if (!hierGeloescht && z.value(modul).toString() != ohne
                   && !buchungen.contains(z.value(modul).toString())) {
            // Filed since the backup for a booking the backup does not hold:
            // kept without assignment, as when its booking is deleted.
            z[modul] = ohne;
            z[flag] = QStringLiteral("U");
        }
        einfuegen(QStringLiteral("dokumente"), spalten, z);
    }
}

std::optional<QString> TFrame_Sys_Datensicherung::periodenAbweichungen(const QString& vereinsnummer,
                                                                      const QString& periodeId)
{
    using namespace datensicherung_periode_detail;
    Database& db = Form_DataCon->FDConnection;
    const qint64 periode = periodeId.toLongLong();
    PeriodenVergleich vergleich(db, periode);
    QSet<QString> buchungenDerSicherung; // live ones
    QSet<qint64> dokumenteDerSicherung;
    try {
        PeriodeDerSicherungLesen(vereinsnummer, periodeId,
                                 PeriodenVergleich::tabellen() << QStringLiteral("dokumente"),
                                 [&](const QString& tabelle, const QVariantMap& zeile) {
                                     if (tabelle == QLatin1String("dokumente")) {
                                         dokumenteDerSicherung.insert(zeile.value(QStringLiteral("id")).toLongLong());
                                         return;
                                     }
                                     if (tabelle == QLatin1String("buchungen")
                                         && zeile.value(QStringLiteral("geloescht")).toLongLong() == 2)
                                         buchungenDerSicherung.insert(
                                             QString::number(zeile.value(QStringLiteral("id")).toLongLong()));
                                     vergleich.sicherungszeile(tabelle, zeile);
                                 });
    } catch (const SqlError&) {
        throw; // the data file's own failure ends the action
    } catch (const AppError& e) {
        messages().showMessage(e.text());
        return std::nullopt;
    }
    QList<ListenGruppe> gruppen = vergleich.gruppen();

    // Documents filed here that the backup does not know: their records
    // stay, with their booking where the backup holds it.
    ListenGruppe bleiben;
    {
        const QString ohne = keineZuordnung(periode);
        Dataset q(db);
        q.setSql(QStringLiteral("select id, dateiname, modul_id from dokumente where vereinsstamm_id = ? and "
                                "actionflag <> 'D' order by zaehler, id"));
        q.setParams({periode});
        for (q.open(); !q.eof(); q.next()) {
            if (dokumenteDerSicherung.contains(q.field(0).toInt64()))
                continue;
            const QString modul = q.field(2).toString();
            const bool verliertBuchung = modul != ohne && !buchungenDerSicherung.contains(modul);
            bleiben.zeilen << QStringLiteral("- ") + dateinameKurz(q.field(1).toString())
                    + (verliertBuchung ? QStringLiteral(" → ohne Zuordnung") : QString());
        }
        q.close();
    }
    bleiben.kopf = QStringLiteral("Bleiben erhalten – %1, seit der Sicherung abgelegt, bei ihrer Buchung, sofern die "
                                  "Sicherung sie enthält:")
                       .arg(anzahlText(bleiben.zeilen.size(), "Beleg", "Belege"));
    gruppen << bleiben;
    if (std::all_of(gruppen.cbegin(), gruppen.cend(), [](const ListenGruppe& g) { return g.zeilen.isEmpty(); }))
        return QString();
    constexpr int kZeilen = 12;
    return QStringLiteral("Das Zurückladen ersetzt die Daten der aufgerufenen Buchungsperiode durch die der "
                          "Sicherung. Folgende Daten im Programm sind in der Sicherung nicht oder anders enthalten:\r\r")
        + GruppenText(gruppen, kZeilen);
}
