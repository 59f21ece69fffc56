#pragma once

// Derived cost rows of a financial booking: its gross and net cost amount,
// split over the cost centres its distribution names. No widgets, no
// database: the rebuild and the ledger both call it.

#include "platform/Money.h"

#include <array>
#include <optional>

class Database;
class Dataset;

// The columns of one booking the derivation reads. Null columns are empty
// optionals where null differs from 0; elsewhere null is read as 0.
struct CostBookingValues {
    QString art;
    Money betragEingabe;
    Money mwstBetrag;
    Money vstSteuerWert;
    std::optional<Money> ustSteuerWert;
    Money prozentI, prozentV, prozentZ, prozentW;
    // 1 = the VAT counts in that area; anything else (null too) = not.
    int beruecksI = 0, beruecksV = 0, beruecksZ = 0, beruecksW = 0;
    std::array<std::optional<qint64>, 5> kstId;
    std::array<Money, 5> kstProzent;
};

struct CostShares {
    Money brutto;             // gross cost amount of the booking
    Money netto;              // net cost amount of the booking
    Money summeProzent;       // percent of the slots that name a cost centre
    std::array<Money, 5> bruttoAnteil;
    std::array<Money, 5> nettoAnteil;
    // 2 expense (gross cost amount below zero), else 1.
    int einnahmeAusgabe() const { return brutto.isNegative() ? 2 : 1; }
};

// A real of the database as money: a value of at most four decimals exactly,
// any other rounded half away from zero at four.
Money moneyFromReal(double value);

// The values of the booking row the dataset stands on.
CostBookingValues costBookingValuesOf(Dataset& buchung);

// The whole-cent share of an amount for a percentage: the exact product,
// rounded to a whole cent with ties to the even cent.
Money costCentShare(Money betrag, Money prozent);

// chartMode is the program-wide number of areas (0, 2, 4 or 5).
CostShares deriveCostShares(const CostBookingValues& b, int chartMode);

// Deletes the derived cost rows of every period and derives those of the
// period and its previous one again, fills the prior-year columns and the
// prior-year work table. All or nothing: on failure the tables stay as they
// were and an AppError tells why.
void rebuildDerivedCostRows(Database& db, qint64 periode, qint64 vorperiode, int chartMode);

// Derives the rows of one booking (id) into kstbuchungen for the period and
// stores its distributed percentage. The caller holds the transaction.
void deriveCostRowsOfBooking(Database& db, qint64 buchungId, qint64 periode, int chartMode);
