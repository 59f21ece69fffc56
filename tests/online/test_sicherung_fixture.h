#pragma once

// A started data module with the backup screen and the key builder, and a
// club whose two periods have rows in every table a backup holds.

#include "ProgramEnvironment.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_Verschl_XQ.h"

#include <QMap>
#include <ostream>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

// The question before every restore, and the lead of the list that a period
// restore puts before it.
inline const QString kFrageUeberschreiben =
    QStringLiteral("Sind Sie sicher, dass Sie die im Programm befindlichen Daten überschreiben möchten?");
inline const QString kEinleitungPeriode = QStringLiteral(
    "Das Zurückladen ersetzt die Daten der aufgerufenen Buchungsperiode durch die der Sicherung. Folgende Daten im "
    "Programm sind in der Sicherung nicht oder anders enthalten:\r\r");

// The list of a restore from the safety backup written after the cost work
// met in use: a booking of 28.12.2023 on the financial account named ("1801
// Bank"), the cost centres 10 "Jugendarbeit" and 20 "Sommerfest" and their
// distributions over six bookings, all brought back.
QString kostenarbeitKommtZurueck(const QString& finanzkonto);

class SicherungTest : public DataModuleTest {
protected:
    static constexpr qint64 kVerein = 4711;
    static constexpr qint64 kP1 = Q_INT64_C(2301000004711);
    static constexpr qint64 kP2 = Q_INT64_C(2401000004711);
    static constexpr qint64 kFremdVerein = 4712;
    static constexpr qint64 kFremdPeriode = Q_INT64_C(2401000004712);

    void SetUp() override;
    void TearDown() override;

    Database& db();
    TFrame_Sys_Datensicherung& maske() { return *m_maske; }
    QString passwort(qint64 verein = kVerein) const;
    QString datei(const QString& name) const;

    // The period open for writing, a local club's, of the calendar year.
    void periodeOeffnen(qint64 id, int jahr);
    // A period row of the club (ust: 1 on, 2 off).
    void periodeAnlegen(qint64 id, qint64 verein, int jahr, int ust = 1, const QString& name = QStringLiteral("TSV Grün-Weiß e.V."));
    // One row of the table: every column gets a value of its declared kind
    // (integers up to 19 digits, negative and fractional reals, texts with
    // umlauts, empty texts, NULLs), the given ones override.
    void zeileEinfuegen(const QString& tabelle, const QVariantMap& fest);
    // An account of the period's chart.
    void kontoAnlegen(qint64 periode, qint64 id, int nummer, const QString& name);
    // Two periods of the club, rows in all fourteen tables, and a second
    // club beside it.
    void vereinFuellen();
    // Every row of the backed-up tables, canonical and sorted, per table.
    QMap<QString, QStringList> abbild();
    // Deletes every row of the club in the backed-up tables.
    void vereinLeeren(qint64 verein);

    // Loads a file as the screen does (lines from 4 on deciphered).
    void laden(const QString& datei, const QString& schluessel);
    // The lines of a file written without password.
    QStringList klartextZeilen(const QString& datei);

    static QStringList tabellen();

    // The safety backups written before a restore (paths, by name), and the
    // ones among them that are not in an earlier list.
    QStringList sicherheitskopien() const;
    QStringList neueSicherheitskopien(const QStringList& vorher) const;

private:
    std::unique_ptr<TForm_Verschl_XQ> m_verschl;
    std::unique_ptr<TFrame_Sys_Datensicherung> m_maske;
    int m_zeilenzaehler = 0;
};

// Readable output of a database picture in a failed comparison.
void PrintTo(const QMap<QString, QStringList>& abbild, std::ostream* os);
