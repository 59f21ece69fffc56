#pragma once

// A started program with the reference data and a club period with the
// chart of its chart type (from the booking tests' fixture), and writers
// for bookings with every field the evaluation reads.

#include "BuchungsFixture.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <array>

class AuswertungTest : public BuchungTest {
protected:
    struct Zeile {
        qint64 zaehler = 1;
        QString art = QStringLiteral("Sachkontenbuchung");
        QString datum = QStringLiteral("2024-03-01");
        double betrag = 0;
        int fin = 100;      // account numbers of the period's chart
        int gegen = 200;
        int schluessel = -1; // VAT key number; -1: none
        double mwst = 0;
        std::array<double, 4> prozent{100, 0, 0, 0}; // I, V, Z, W (or the area code in prozent_i)
        std::array<int, 4> haken{0, 0, 0, 0};
        double kst5 = 0;
        int geloescht = 2;
        QVariant splitt = QVariant();
        QVariant finktoReferenz = QVariant();
        int beleg = 1;
        QString bemerkung = QString();
        QString erstellUser = QStringLiteral("Test");
        qint64 periode = 0; // 0: the current period
        // key figures and values as a user enters them on key 880
        QVariant ustBemKz = QVariant(), ustBemWert = QVariant(), ustSteuKz = QVariant(), ustSteuWert = QVariant(),
                 vstKz = QVariant(), vstWert = QVariant();
    };
    // Writes the booking; its id follows the booking-id rule of its period.
    qint64 schreiben(const Zeile& z);
    // The account id of a number in a period (0: the current one).
    qint64 konto(int nummer, qint64 periode = 0);
    // The statistics row of a booking, columns by name (empty: none).
    QVariantMap statistik(qint64 buchungId);
    // Every row of the tables, sorted, for comparing before and after.
    QMap<QString, QStringList> abbild(const QStringList& tabellen);
    QStringList abbildVon(const QString& sql);
    // The journal templates (embedded in the test) into the data folder.
    void journalVorlagenAuslegen();
    Database& db() { return env->db(); }
};
