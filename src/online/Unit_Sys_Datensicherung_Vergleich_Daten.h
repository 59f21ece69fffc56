#pragma once

// The comparison behind the restore question, shared by the source that
// reads and compares the rows of both sides and the one that names what
// differs in lines.

#include "online/Unit_Sys_Datensicherung.h"

#include "data/Unit_DataVar.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <limits>

class Database;

namespace datensicherung_vergleich_detail {

// How the rows of one table are told apart and compared.
struct Art {
    QString tabelle;
    QString schluessel;          // empty: rows compared by content alone
    QString lebend;              // column whose 2 marks a live row; empty: every row is
    QStringList ohne;            // what the program derives again by itself
    QStringList nullIstNull;     // NULL and 0 alike (a later step fills in the 0)
    QStringList werte;           // kept to name the row
    QString bedingung;           // which rows count, on the table's columns
    QStringList bedingungsSpalten;
    QString klasse = {};         // asset class column: the pooled classes compare alike
    bool kopie = false;          // a change writes a new row: a row never gets a new stamp
};

// One row as it compares: its key, its content, the values that name it.
struct Satz {
    QString schluessel;
    QString inhalt;
    QVariantMap werte;
    QString nutzer;  // erstell_user
    QString stempel; // erstell_user and erstell_zeit, as both sides compare them
};

// The user who saved a row, where that is not the user at the program now;
// empty for the user's own rows and those that name nobody.
inline QString andererNutzer(const Satz& s)
{
    return s.nutzer.isEmpty() || s.nutzer == AktNutzer.trimmed() ? QString() : s.nutzer;
}

// Rows of one table on both sides, live ones only, and what differs.
struct Tabelle {
    QList<Satz> hier;
    QList<Satz> sicherung;
    QHash<QString, qsizetype> hierNach;      // key → index, keyed tables
    QHash<QString, qsizetype> sicherungNach;
    QList<const Satz*> entfallen;            // here only
    QList<QPair<const Satz*, const Satz*>> geaendert; // here, backup
    QList<const Satz*> zurueck;              // backup only
    bool kopie = false;                      // see Art
};

// A row here that the backup holds otherwise under its key and that is not
// its row changed by the user at the program (another user's change or row,
// or, where a change writes a new row, any other row under the id): the
// restore drops it and brings the backup's back. A row with the backup's
// stamp was changed in place, by no one's entry.
inline bool andereZeile(const Tabelle& t, const Satz& hier, const Satz& sicherung)
{
    return hier.stempel != sicherung.stempel && (t.kopie || !andererNutzer(hier).isEmpty());
}

inline constexpr qint64 kOhneZeit = std::numeric_limits<qint64>::min();

// A booking row as far as it tells which change wrote it, from either side,
// deleted rows too.
struct Verlauf {
    qint64 zaehler = 0;
    qint64 finanzkonto = 0;
    QString spiegel;                // the other row of a transfer
    QString erstellt;               // by whom
    qint64 erstelltUm = kOhneZeit;
    QString geloescht;              // by whom
    qint64 geloeschtUm = kOhneZeit; // kOhneZeit: live
    QString inhalt;
};

inline qint64 zahl(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace datensicherung_vergleich_detail

struct PeriodenVergleich::Daten {
    Database& db;
    qint64 periode;
    QHash<QString, datensicherung_vergleich_detail::Tabelle> tabellen;
    QSet<QString> sammelposten;   // the pooled asset classes
    QSet<qint64> bebuchtSicherung; // accounts a booking of the backup names, any booking
    // Every booking row on either side, by id.
    QHash<QString, datensicherung_vergleich_detail::Verlauf> verlauf;
    // A booking changed since: the row here → the backup's row it replaced.
    QHash<QString, const datensicherung_vergleich_detail::Satz*> vorgaenger;
    // What the restore sets back: bookings changed since, and the other row
    // of a transfer that a change added or removed.
    QList<const datensicherung_vergleich_detail::Satz*> zurueckgesetzt;
    // Bookings here that are not the backup's booking of the same id.
    QSet<QString> andereUnterId;

    Daten(Database& d, qint64 p) : db(d), periode(p) {}

    bool zaehlt(const datensicherung_vergleich_detail::Art& a, const QVariantMap& zeile);
    datensicherung_vergleich_detail::Satz satz(const datensicherung_vergleich_detail::Art& a,
                                                const QStringList& spalten, const QVariantMap& zeile) const;
    void hierLesen(const datensicherung_vergleich_detail::Art& a);
    static void vergleichen(const datensicherung_vergleich_detail::Art& a, datensicherung_vergleich_detail::Tabelle& t);
    void verlaufAufnehmen(const QVariantMap& zeile, const QString& inhalt, bool hier);
    // Pairs each booking changed since with the backup's row it replaced.
    void aenderungenErkennen();
    // Reads the rows here and compares every table.
    void alleVergleichen();

    QStringList spaltenVon(const datensicherung_vergleich_detail::Art& a) const;
    QHash<QString, QStringList> spalten;
    // Accounts a booking of the period here names, any booking.
    QSet<qint64> bebuchtHier();
};
