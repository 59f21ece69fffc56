#include "Aenderungen.h"

#include "Datenbank.h"
#include "Katalog.h"

#include <QStringList>

namespace aenderungen_detail {

using dataset_json::Change;
using dataset_json::ChangeState;
using dataset_json::ColumnType;

const QString& fremd()
{
    static const QString t = QStringLiteral("Der Datensatz gehört nicht zu Ihrem Verein. Es wurde nichts gespeichert.");
    return t;
}

const QString& veraltet()
{
    static const QString t = QStringLiteral(
        "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert oder gelöscht. Es wurde nichts "
        "gespeichert.");
    return t;
}

const QString& unzulaessig()
{
    static const QString t = QStringLiteral("Die Änderung ist nicht zulässig. Es wurde nichts gespeichert.");
    return t;
}

struct Pruefung {
    const KatalogTabelle& tabelle;
    const dataset_json::ChangeLog& log;
    qint64 verein;
    server_protokoll::Art art;

    // The column of the catalogue, with the type the client gave it.
    const KatalogSpalte* spalte(const QString& name) const
    {
        const KatalogSpalte* s = tabelle.spalte(name);
        if (!s || QLatin1String(s->name) != name)
            return nullptr;
        for (const auto& c : log.columns)
            if (c.name == name && c.type != s->art)
                return nullptr;
        return s;
    }

    bool sperrart() const { return art != server_protokoll::Art::KS1; }
};

// "(123456, Max)" for the refusal of a unique key, from the row's values.
QString schluesselWerte(const QString& spalten, const QVariantMap& werte)
{
    QStringList teile;
    for (const QString& s : spalten.split(QStringLiteral(", "))) {
        const QVariant w = werte.value(s);
        teile << (w.isNull() ? QStringLiteral("NULL") : w.toString());
    }
    return teile.join(QStringLiteral(", "));
}

QString eindeutigText(const PgFehler& f, const QVariantMap& werte)
{
    const QString spalten = eindeutigeSpalten(f.constraint());
    if (spalten.isEmpty())
        return QStringLiteral("Verletzung einer Unique-Bedingung: Der Datensatz existiert bereits.");
    return QStringLiteral("Verletzung der Unique-Bedingung „%1“: Schlüssel (%2)=(%3) existiert bereits.")
        .arg(f.constraint(), spalten, schluesselWerte(spalten, werte));
}

// Every original value but blobs and the key, as "column is not distinct
// from $n"; false when the original names an unknown column.
bool vergleichBauen(const Pruefung& p, const QVariantMap& original, QStringList& bedingungen, QVariantList& werte)
{
    for (auto it = original.constBegin(); it != original.constEnd(); ++it) {
        const KatalogSpalte* s = p.spalte(it.key());
        if (!s || s->art == ColumnType::Blob)
            return false;
        if (QLatin1String(s->name) == QLatin1String("cachedupdateid"))
            continue;
        werte << it.value();
        bedingungen << QStringLiteral("%1 is not distinct from $%2").arg(QLatin1String(s->name)).arg(werte.size());
    }
    return true;
}

// The conditions that name the original row: its key, the club and every
// original value; the refusal's text when the original does not fit.
QString zeileBenennen(const Pruefung& p, const Change& c, QStringList& bedingungen, QVariantList& werte)
{
    const QVariant schluessel = c.original.value(QStringLiteral("cachedupdateid"));
    if (schluessel.isNull())
        return unzulaessig();
    if (c.original.value(QStringLiteral("vereinsnummer")).toLongLong() != p.verein)
        return fremd();
    if (!vergleichBauen(p, c.original, bedingungen, werte))
        return unzulaessig();
    werte << schluessel << QVariant(p.verein);
    bedingungen << QStringLiteral("cachedupdateid = $%1").arg(werte.size() - 1)
                << QStringLiteral("vereinsnummer = $%1").arg(werte.size());
    return QString();
}

QString einfuegen(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    QStringList spalten;
    QStringList platz;
    QVariantList werte;
    for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it) {
        const KatalogSpalte* s = p.spalte(it.key());
        if (!s)
            return unzulaessig();
        if (s->vomServer) {
            if (!it.value().isNull())
                return unzulaessig();
            continue;
        }
        spalten << QString::fromLatin1(s->name);
        werte << it.value();
        platz << QStringLiteral("$%1").arg(werte.size());
    }
    const QVariant verein = c.values.value(QStringLiteral("vereinsnummer"));
    if (verein.isNull() || verein.toLongLong() != p.verein)
        return fremd();
    if (p.sperrart() && c.values.value(QStringLiteral("version_spender"), QVariant(qint64(0))).toLongLong() != 0)
        return unzulaessig();
    try {
        db.abfrage(QStringLiteral("insert into %1 (%2) values (%3)")
                       .arg(QLatin1String(p.tabelle.quelle), spalten.join(QStringLiteral(", ")),
                            platz.join(QStringLiteral(", "))),
                   werte);
    } catch (const PgFehler& f) {
        if (f.eindeutigkeit())
            return eindeutigText(f, c.values);
        throw;
    }
    return QString();
}

QString aendern(PgVerbindung& db, const Pruefung& p, const Change& c)
{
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
        if (QLatin1String(s->name) == QLatin1String("vereinsnummer") && it.value().toLongLong() != p.verein)
            return fremd();
        if (p.sperrart() && QLatin1String(s->name) == QLatin1String("version_spender")
            && it.value() != c.original.value(it.key()))
            return unzulaessig();
        werte << it.value();
        setzen << QStringLiteral("%1 = $%2").arg(QLatin1String(s->name)).arg(werte.size());
    }
    QStringList bedingungen;
    if (const QString f = zeileBenennen(p, c, bedingungen, werte); !f.isEmpty())
        return f;
    // A row without changed values is still checked: it must be unchanged.
    const QString sql = setzen.isEmpty()
        ? QStringLiteral("select 1 from %1 where %2 for update")
              .arg(QLatin1String(p.tabelle.quelle), bedingungen.join(QStringLiteral(" and ")))
        : QStringLiteral("update %1 set %2 where %3")
              .arg(QLatin1String(p.tabelle.quelle), setzen.join(QStringLiteral(", ")),
                   bedingungen.join(QStringLiteral(" and ")));
    try {
        const PgErgebnis e = db.abfrage(sql, werte);
        if ((setzen.isEmpty() ? e.zeilen() : e.betroffen()) != 1)
            return veraltet();
    } catch (const PgFehler& f) {
        if (f.eindeutigkeit()) {
            QVariantMap neu = c.original;
            for (auto it = c.values.constBegin(); it != c.values.constEnd(); ++it)
                neu.insert(it.key(), it.value());
            return eindeutigText(f, neu);
        }
        throw;
    }
    return QString();
}

QString loeschen(PgVerbindung& db, const Pruefung& p, const Change& c)
{
    if (p.sperrart())
        return unzulaessig();
    QStringList bedingungen;
    QVariantList werte;
    if (const QString f = zeileBenennen(p, c, bedingungen, werte); !f.isEmpty())
        return f;
    const PgErgebnis e = db.abfrage(QStringLiteral("delete from %1 where %2")
                                        .arg(QLatin1String(p.tabelle.quelle),
                                             bedingungen.join(QStringLiteral(" and "))),
                                    werte);
    return e.betroffen() == 1 ? QString() : veraltet();
}

} // namespace aenderungen_detail

QString aenderungenAnwenden(PgVerbindung& db, const KatalogTabelle& tabelle, qint64 verein,
                            server_protokoll::Art art, const dataset_json::ChangeLog& log)
{
    using namespace aenderungen_detail;
    const Pruefung p{tabelle, log, verein, art};
    for (const auto& c : log.columns)
        if (!p.spalte(c.name))
            return unzulaessig();
    for (const Change& c : log.changes) {
        QString fehler;
        switch (c.state) {
        case ChangeState::Insert:
            fehler = einfuegen(db, p, c);
            break;
        case ChangeState::Update:
            fehler = aendern(db, p, c);
            break;
        case ChangeState::Delete:
            fehler = loeschen(db, p, c);
            break;
        }
        if (!fehler.isEmpty())
            return fehler;
    }
    return QString();
}
