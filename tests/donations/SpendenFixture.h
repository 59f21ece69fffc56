#pragma once

// A started program with a club period of chart 10 (the donation account
// 210 among its accounts), the issuer data of the receipts, the program's
// three receipt layouts in the data folder and in the club's folder, and
// helpers that write donors, donations and bookings as fixture rows.

#include "BuchungsFixture.h"

#include "donations/SpendenDaten.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SpendenTest : public BuchungTest {
protected:
    void SetUp() override;
    // The period, its account, the layouts and the issuer data, as SetUp
    // lays them out (again after neuStarten).
    void einrichten();

    // The issuer data of the current period; complete unless a column is
    // given as empty.
    void stammdatenSetzen(const QVariantMap& abweichend = {});
    // A donor of club 4711 written as a fixture row; returns its id.
    qint64 spender(const QString& nachname, const QString& vorname, const QString& organisation = QString(),
                   const QString& strasse = QStringLiteral("Hauptstraße 1"), const QString& plz = QStringLiteral("12345"),
                   const QString& ort = QStringLiteral("Musterstadt"));
    // A live donation of the current period written as a fixture row; the
    // columns given replace the defaults. Returns its id.
    qint64 spende(const QVariantMap& werte = {});
    // A booking with the document number on the given contra account of
    // the current financial account.
    qint64 buchung(int beleg, const QString& datum, double betrag, int gegenkonto,
                   const QString& bemerkung = QString(), int geloescht = 2);

    // Every row of the table, in rowid order, as text.
    QStringList abbild(const QString& tabelle);
    // The column of the row with the id.
    QVariant spalte(const QString& tabelle, qint64 id, const QString& name);
    qint64 anzahl(const QString& sql, const QVariantList& params = {});
    // The folder of the club's layouts, ending in "/".
    QString vereinsordner() const;
    // The text of a PDF.
    static QString pdfText(const QString& pdf);

    // The second period of the club (2025), made current.
    qint64 zweitePeriode();
};
