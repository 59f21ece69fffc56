#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <functional>

class Database;

// The yearly reference data: the driver of the reload and the routines that
// bring the current period's rows in line with the reference tables. The
// rows themselves are SQL resources (":/sql/reference/*.sql"), loaded by the
// units Unit_Jaehrlich_BleibtGleich, Unit_Jaehrlich_Anzupassen and
// Unit_Jaehrlich_SKR42.

// The whole reload for the current period (AktVereinsstammID, BeginnWJ,
// Vereinsart). Must be called outside a transaction: it switches the foreign
// keys off, rewrites the reference tables and corrects the period's rows in
// one transaction, recalculates the period's assets, switches the foreign
// keys on with their check and reads DatMaxBuchung. On failure nothing of the
// reload stays written and the error reaches the caller.
void ReferenzdatenAktualisieren();

// Takes the hashes the start's reload compares, on that connection (the
// start takes them ahead on a helper thread, Datenstand's kept hashes).
void ReferenzstandVorausberechnen(Database& db);

// The data layer sits below the areas, so the assets area hands over the
// recalculation that ends the reload when the program (or a test) starts.
void setAssetRecalculation(std::function<void(qint64 vereinsstammId)> recalculate);

// Gives every account of the current period the account class whose number
// range holds it (NULL when its chart type has no class valid on BeginnWJ).
void KontenklassenIDNachtragen();

// Copies the class texts and the financial-account flag of every account's
// class into the account's tmp_ columns, for the accounts of one period.
void KtoplanKlassenBezNachtragen(qint64 vereinsstammId);

// 1: the current period's pooled assets into the year classes of the asset
// schedule (by the year their depreciation starts); 2: back into the working
// class 9911990. Any other mode does nothing.
void SammelpostenKlassenZuordnen(int modus);

// Account 8489 may be booked by hand, in every period.
void KontoBebuchbarKorrektur();

// Shared by the loaders of the reference units.
namespace jaehrlich_detail {

// The year of the current period's first day; today's year while no period
// is current (the reload of the next period rewrites the year-bound rows).
int ReferenzJahr();

// Runs one statement on the data module's scratch query.
void Ausfuehren(const QString& sql, const QVariantList& params = {});

// Runs one compiled-in reference script (":/sql/reference/<name>.sql") on
// the scratch query: as a script of statements, or as the one statement it
// holds when it takes parameters (the year).
void SkriptAusfuehren(const QString& name, const QVariantList& params = {});

} // namespace jaehrlich_detail
