#pragma once

// Opening balances that a later booking year took over from the closing
// balances of the year before, held against those closing balances as they
// are now. A booking entered, changed or deleted in the earlier year after
// the take-over leaves the later year's openings stale until the user runs
// the carry-over again; this is where the program finds out and says so.

#include "platform/Money.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class Database;

// The caption of the button that takes the balances over again.
extern const QString UebernahmeKnopfText;

// One financial account whose opening in the later year differs from its
// closing balance in the earlier one.
struct EroeffnungsAbweichung {
    qint64 ktonummer = 0;
    QString bezeichnung;
    Money schlussbestand; // earlier year, rounded to cents as the carry-over writes it
    Money eroeffnung;     // later year, the sum of its live opening bookings
};

// A pair of consecutive booking years of one club whose later year took the
// closing balances over: the next period by number, the same chart variant,
// and opening bookings of the financial accounts.
struct Saldenuebernahme {
    qint64 vorperiode = 0;
    qint64 folgeperiode = 0;
    QString vorjahr;   // "2023", or "vom 01.07.2022 bis 30.06.2023"
    QString folgejahr;
    QList<EroeffnungsAbweichung> abweichungen;

    // One line per account: number, name, closing and opening balance.
    QStringList zeilen() const;
};

// The take-over of the closing balances of `periode` by the next period,
// with its differences; no value when no later period took them over.
std::optional<Saldenuebernahme> SaldenuebernahmeInFolgeperiode(Database& db, qint64 periode);
// The take-over by `periode` of the closing balances of the period before.
std::optional<Saldenuebernahme> SaldenuebernahmeAusVorperiode(Database& db, qint64 periode);

// Run after a write that can change a closing balance of `periode` has been
// committed. When the openings that the next period took over differ now,
// one notice names that year and the button that takes the balances over
// again. A difference is told once per run of the program: further bookings
// on the same account stay silent until the later year's opening changes.
// It counts as told once the notice is shown; a write that fails before
// leaves it to the next one.
void UebernommeneEroeffnungenPruefen(qint64 periode);
// The same notice, to be shown by the caller (empty when there is none new):
// read inside the write's transaction, so that the write and the look at the
// next period count together, and shown once it is committed.
QString UebernommeneEroeffnungenHinweis(qint64 periode);
// Shows such a notice, if there is one, once no write holds the data file,
// and marks it as told.
void UebernommeneEroeffnungenMelden(const QString& hinweis);
// Forgets what was told (a new run of the program).
void UebernommeneEroeffnungenVergessen();

// A restore about to replace `periode`. The next period may have taken over
// its closing balances and carried its assets; what differs once the
// restored rows are in is told in the notice above, and the assets in parts
// of their own: those whose values differ, which the button does not mend,
// and those the restore brought back that the later year lacks, which it
// carries.
class FolgejahrNachRuecksicherung {
public:
    // Reads the numbers of the period's assets: the later year's assets of
    // these numbers came from it, though the restored year may lack them;
    // and those it carries on, to tell one the restore brings back.
    FolgejahrNachRuecksicherung(Database& db, qint64 periode);
    // The notice, read inside the restore's transaction after its rows are
    // in (empty when nothing differs), for UebernommeneEroeffnungenMelden
    // once the restore has committed. The restore replaced the whole year,
    // so it names a difference told before as well.
    QString hinweis() const;

private:
    Database& m_db;
    qint64 m_periode;
    QSet<qint64> m_anlagen;
    QSet<qint64> m_weitergefuehrt;
};
