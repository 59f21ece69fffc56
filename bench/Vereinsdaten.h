#pragma once

// A club as the program keeps it, for the benchmarks of posting, statistics
// rebuild and VAT return and for their checksum run: the real reference
// data, the chart of accounts of template 10 for 2023 and 2024 with four
// areas, cost centres, bank lines, 200 assets with depreciation and
// disposals, a VAT special prepayment, and bookings posted through the
// writer of the booking screen (income with 0, 7 and 19 % VAT, expenses
// with input tax, direct key figures, asset purchases, transfers, splits,
// cost centres, bank-assisted entry).

#include "assets/Unit_Anlage_Berechnung.h"
#include "bookkeeping/BookingWriter.h"
#include "data/Schema.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "data/Unit_Jaehrlich_Allgemein.h"
#include "platform/sql/Database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vereinsdaten {

constexpr qint64 kVorperiode = Q_INT64_C(2301000004711);
constexpr qint64 kPeriode = Q_INT64_C(2401000004711);
constexpr int kBankzeilen = 2000;

inline int jahrVon(qint64 periode)
{
    return periode == kVorperiode ? 2023 : 2024;
}

inline void vereinsstammAnlegen(Database& db, qint64 periode)
{
    const int jahr = jahrVon(periode);
    db.exec(QStringLiteral("insert into vereinsstamm (id, vereinsnummer, periode, begin_wj, ende_wj, "
                           "anzahl_ver_bereiche, vereinsart_id, ust_an_aus, vorschl_pflicht_w, vorschl_pflicht_z) "
                           "values (?, 4711, ?, ?, ?, 4, 10, 1, 1, 1)"),
            {periode, jahr * 100 + 1, QStringLiteral("%1-01-01").arg(jahr), QStringLiteral("%1-12-31").arg(jahr)});
}

// The period's chart from the template and its cost centres.
inline void kontenplanAnlegen(Database& db, qint64 periode)
{
    const QString beginn = QStringLiteral("%1-01-01").arg(jahrVon(periode));
    db.exec(QStringLiteral(
                "insert into ktoplan (vereinsstamm_id, ktonummer, id, ktobezeichnung, eigener_plan, gesperrt, "
                "aenderbar, manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, ust_mwstschluessel_id, "
                "vst_mwstschluessel_id, einn_euerschluessel_id, ausg_euerschluessel_id, sonderfunktion, erstell_zeit, "
                "erstell_user) select ?, ktonummer, cast(? || ktonummer as integer), ktobezeichnung, 2, gesperrt, "
                "aenderbar, manuel_bebuchbar, prozent_i, prozent_v, prozent_z, prozent_w, ust_mwstschluessel_id, "
                "vst_mwstschluessel_id, einn_euerschluessel_id, ausg_euerschluessel_id, sonderfunktion, ?, 'bench' "
                "from ktoplan_vorlage where vereinsart_id = 10 and gueltig_ab <= ? and gueltig_bis >= ?"),
            {periode, periode, beginn + QStringLiteral(" 00:00:00"), beginn, beginn});
    for (int kst : {10, 20, 30, 99})
        db.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values "
                               "(?, ?, ?, 'Kostenstelle')"),
                {periode, periode * 1000 + kst, kst});
}

// 200 assets of the period: monthly depreciation, a disposal of every fifth
// and the closing row.
inline void anlagenAnlegen(Database& db, qint64 periode)
{
    const int jahr = jahrVon(periode);
    PreparedStatement anlage(db, QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                                "anlagenklasser_id, bezeichnung1, nutzung_proz_i, nutzung_proz_v, "
                                                "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz) "
                                                "values (?, ?, ?, ?, 'Anlage', 50, 10, 15, 25, 2, 2)"));
    PreparedStatement zeile(db, QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, "
                                               "buchungsart, buchungsdatum, wert_wj_begin, wert_wj_ende, "
                                               "wert_afa_normal, wert_abgang, reihenfolge, geloescht) values "
                                               "(?, ?, ?, ?, ?, ?, ?, ?, ?, 2)"));
    const qint64 klassen[] = {9910410, 9910410, 9911990, 9911992, 9910600};
    auto schreiben = [&zeile](const std::array<QVariant, 9>& w) {
        for (int p = 0; p < 9; ++p)
            zeile.bind(p + 1, w[static_cast<size_t>(p)]);
        zeile.exec();
    };
    for (int a = 0; a < 200; ++a) {
        const qint64 id = periode * 1000000 + 1000 + a;
        anlage.bind(1, periode);
        anlage.bind(2, id);
        anlage.bind(3, qint64{1000 + a});
        anlage.bind(4, klassen[a % 5]);
        anlage.exec();
        const double monat = -(a % 97 + 1) * 1.37;
        for (int m = 1; m <= 12; ++m)
            schreiben({periode, id, QStringLiteral("Abschreibung automatisch"),
                       QDate(jahr, m, 1).addMonths(1).addDays(-1).toString(Qt::ISODate), QVariant(), QVariant(), monat,
                       QVariant(), 20 + m});
        if (a % 5 == 4)
            schreiben({periode, id, QStringLiteral("Abgang"), QStringLiteral("%1-12-31").arg(jahr), QVariant(),
                       QVariant(), QVariant(), -10.0, 35});
        schreiben({periode, id, QStringLiteral("Periodenabschluss"), QStringLiteral("%1-12-31").arg(jahr), 2000.0,
                   2000.0 + 12 * monat, QVariant(), QVariant(), 99});
    }
}

// Opens the database file and writes everything but the bookings. The
// current period is 2024 afterwards.
inline void stammdatenAnlegen(TForm_DataCon& dc, const QString& datei)
{
    Form_DataCon = &dc;
    registerAssetRecalculation();
    Database& db = dc.FDConnection;
    db.open(datei, Database::OpenMode::CreateIfMissing);
    Schema::create(db);
    for (qint64 periode : {kVorperiode, kPeriode})
        vereinsstammAnlegen(db, periode);
    AktVereinsstammID = kPeriode;
    dc.VorlageUebernommen = true;
    // Reference data first: the charts point at VAT keys and income-statement keys.
    ReferenzdatenAktualisieren();
    Transaction t(db);
    for (qint64 periode : {kVorperiode, kPeriode}) {
        kontenplanAnlegen(db, periode);
        anlagenAnlegen(db, periode);
        // The accounts' classes, as the reference-data reload enters them.
        dc.VariablenSetzen(periode, false);
        KontenklassenIDNachtragen();
    }
    db.exec(QStringLiteral("insert into sonstige_angaben (vereinsstamm_id, referenz, beschreibung, inhalt) values "
                           "(?, 'UST_VZ_Betrag', 'Sondervorauszahlung', '1.234,56')"),
            {kPeriode});
    for (int n = 1; n <= kBankzeilen; ++n)
        db.exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                               "betrag, auftraggeber, verwendungszweck, status) values (?, ?, ?, ?, ?, ?, 'Kunde', "
                               "'Rechnung', 'neu')"),
                {kPeriode * 100000 + n, n, kPeriode, kPeriode * 1000 + 110,
                 QDate(2024, 1, 1).addDays(n % 366).toString(Qt::ISODate), n / 10.0});
    t.commit();
    dc.VariablenSetzen(kPeriode, false);
    AktNutzer = QStringLiteral("bench");
}

// The i-th of n bookings of the year, as the booking screen hands it to the
// writer; `finanzkonto` and `erfassungsart` say where and how it is entered.
struct Eingabe {
    BookingInput e;
    int finanzkonto = 110;
    int erfassungsart = 1;
};

inline Money ustAusBrutto(Money brutto, int satz)
{
    return Money::mulDiv(brutto, Money::fromUnits(satz), Money::fromUnits(100 + satz), Rounding::HalfAwayFromZero)
        .rounded(2, Rounding::HalfAwayFromZero);
}

inline Eingabe buchung(int i, int n, int jahr)
{
    Eingabe b;
    BookingInput& e = b.e;
    const int tage = QDate(jahr, 1, 1).daysInYear();
    e.datum = QDate(jahr, 1, 1).addDays(static_cast<int>(static_cast<qint64>(i) * tage / n));
    e.beleg = QString::number(1000 + i);
    e.bemerkung = QStringLiteral("Buchung Nr. %1").arg(i);
    e.bereichsblockAktiv = true;
    const qint64 cent = 500 + (i * 7919) % 200000;
    const Money betrag = Money::fromRaw(cent * 100);
    const int finanz[] = {100, 110, 111};
    b.finanzkonto = finanz[i % 3];
    auto bereich = [&e](int i_, int v_, int z_, int w_) {
        e.anteilI = Money::fromUnits(i_);
        e.anteilV = Money::fromUnits(v_);
        e.anteilZ = Money::fromUnits(z_);
        e.anteilW = Money::fromUnits(w_);
    };
    auto schluessel = [&e](const char* key, int satz, Money ust) {
        e.ustSchluessel = QString::fromLatin1(key);
        e.ustSatz = Money::fromUnits(satz);
        e.ustBetrag = ust;
    };
    switch (i % 20) {
    case 0: // transfer to another financial account
        e.betrag = -betrag;
        e.gegenkonto = finanz[(i + 1) % 3];
        break;
    case 1:
    case 2:
    case 3: // membership fees, not taxable
        e.betrag = betrag;
        e.gegenkonto = 205;
        bereich(100, 0, 0, 0);
        schluessel("0", 0, Money());
        break;
    case 4: // donations
        e.betrag = betrag;
        e.gegenkonto = 215;
        bereich(100, 0, 0, 0);
        schluessel("0", 0, Money());
        break;
    case 5:
    case 6: // purpose operation, 7 %
        e.betrag = betrag;
        e.gegenkonto = i % 20 == 5 ? 282 : 290;
        bereich(0, 0, 100, 0);
        e.ustZ = true;
        schluessel("52", 7, ustAusBrutto(betrag, 7));
        break;
    case 7:
    case 8:
    case 9:
    case 10: // business operation, 19 %
        e.betrag = betrag;
        e.gegenkonto = i % 2 ? 510 : 512;
        bereich(0, 0, 0, 100);
        e.ustW = true;
        schluessel("53", 19, ustAusBrutto(betrag, 19));
        break;
    case 11:
    case 12:
    case 13: // purchases with input tax
        e.betrag = -betrag;
        e.gegenkonto = 605 + 2 * (i % 3);
        bereich(40, 0, 0, 60);
        e.ustW = true;
        schluessel("58", 19, ustAusBrutto(-betrag, 19));
        break;
    case 14: // energy over all four areas, 7 %
        e.betrag = -betrag;
        e.gegenkonto = 730;
        bereich(25, 25, 25, 25);
        e.ustV = e.ustZ = e.ustW = true;
        schluessel("58", 7, ustAusBrutto(-betrag, 7));
        break;
    case 15: // key figures entered directly
        e.betrag = betrag;
        e.gegenkonto = 565;
        bereich(0, 0, 0, 100);
        e.direktSichtbar = true;
        e.bereichsblockAktiv = false;
        e.ustSchluessel = QStringLiteral("880");
        e.bemessung = {35, betrag - ustAusBrutto(betrag, 16)};
        e.umsatzsteuer = {36, ustAusBrutto(betrag, 16)};
        if (i % 40 == 15)
            e.vorsteuer = {62, Money::fromUnits(3)};
        break;
    case 16: // supplies, one in ten of them an asset purchase, with input tax
        e.betrag = -betrag;
        e.gegenkonto = i % 200 == 16 ? 990 : 620;
        bereich(0, 0, 0, 100);
        e.ustW = true;
        schluessel("58", 19, ustAusBrutto(-betrag, 19));
        break;
    default: // parts of a split: rent, interest and other income
        e.betrag = betrag;
        e.gegenkonto = i % 20 == 17 ? 265 : i % 20 == 18 ? 270 : 565;
        if (i % 20 == 19) {
            bereich(0, 0, 0, 100);
            e.ustW = true;
            schluessel("53", 19, ustAusBrutto(betrag, 19));
        } else {
            bereich(0, 100, 0, 0);
            schluessel("0", 0, Money());
        }
        break;
    }
    if (i % 3 == 0 && i % 20 != 0) {
        e.kst.KstNr1 = 10;
        e.kst.KstProz1 = Money::fromUnits(70);
        e.kst.KstNr2 = 20 + 10 * (i % 2);
        e.kst.KstProz2 = Money::fromUnits(30);
    }
    if (jahr == 2024 && i % 50 == 9 && i / 50 < kBankzeilen) {
        b.erfassungsart = 2;
        b.finanzkonto = 110;
        e.bankzeile = kPeriode * 100000 + i / 50 + 1;
    }
    return b;
}

// What the booking screen holds for each save of a posting run: the entry,
// the financial account's id, and for the first part of a split the amount
// it counts down from.
struct Speichern {
    Eingabe eingabe;
    qint64 finanzkontoId = 0;
    std::optional<Money> splittBeginn;
    qint64 splittReferenz = 0;
    bool splittTeil = false;
};

// The n bookings of the current period; the three parts of a split count
// its amount down to 0.
inline std::vector<Speichern> eingaben(int n)
{
    const int jahr = BeginnWJ.year();
    std::vector<Speichern> r;
    r.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Speichern s;
        s.eingabe = buchung(i, n, jahr);
        s.finanzkontoId = Form_DataCon->GetKtoPlanID(s.eingabe.finanzkonto);
        s.splittTeil = i % 20 >= 17;
        if (i % 20 == 17) {
            s.splittBeginn =
                s.eingabe.e.betrag + buchung(i + 1, n, jahr).e.betrag + buchung(i + 2, n, jahr).e.betrag;
            s.splittReferenz = i + 2;
        }
        r.push_back(std::move(s));
    }
    return r;
}

// Posts the bookings through one writer, each save as the booking screen
// runs it: on the account's balance as the screen shows it.
inline void posten(Database& db, std::vector<Speichern>& liste)
{
    BookingWriter w(db);
    Money rest;
    qint64 referenz = 0;
    QHash<qint64, Money> salden;
    for (Speichern& s : liste) {
        if (s.splittBeginn) {
            rest = *s.splittBeginn;
            referenz = s.splittReferenz;
        } else if (!s.splittTeil) {
            rest = Money();
            referenz = 0;
        }
        AktFinanzkontoID = s.finanzkontoId;
        FinKontoSaldo = salden.value(AktFinanzkontoID);
        const Money betrag = s.eingabe.e.betrag;
        const int gegenkonto = static_cast<int>(s.eingabe.e.gegenkonto);
        w.BuchungSpeichern(s.eingabe.e, s.eingabe.erfassungsart, rest, referenz);
        salden[AktFinanzkontoID] = FinKontoSaldo;
        if (gegenkonto < 200) // a transfer: the mirror row books on the other account
            salden[Form_DataCon->GetKtoPlanID(gegenkonto)] -= betrag;
    }
}

inline void buchungenPosten(Database& db, int n)
{
    std::vector<Speichern> liste = eingaben(n);
    posten(db, liste);
}

// Every thousandth booking marked deleted, as the delete leaves it.
inline void einigeLoeschen(Database& db)
{
    db.exec(QStringLiteral("update buchungen set geloescht = 1, loesch_zeit = '2024-12-01 09:00:00', loesch_user = "
                           "'bench' where zaehler_verein_per % 1000 = 500"));
}

// Both periods posted (2023 with a tenth of the bookings), 2024 current.
inline void allesPosten(TForm_DataCon& dc, int n)
{
    Database& db = dc.FDConnection;
    dc.VariablenSetzen(kVorperiode, false);
    {
        Transaction t(db);
        buchungenPosten(db, n / 10);
        t.commit();
    }
    dc.VariablenSetzen(kPeriode, false);
    Transaction t(db);
    buchungenPosten(db, n);
    t.commit();
}

} // namespace vereinsdaten
