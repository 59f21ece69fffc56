// What the account classes and the template accounts name: every key of a
// class or a template row exists and holds on every day of each year the
// reference data serve, as a new account or a new chart takes it over. A
// class with numbers left for the club's own accounts proposes keys of its
// own chart type, which the chart screen checks them against; template
// accounts may carry another chart's keys where the reference data mean it
// (the club charts share chart 10's).

#include "test_referenzdaten_fixture.h"

#include "data/Unit_DataVar.h"

#include <QDate>
#include <set>

namespace {

// A column of a class or template row that names a row of another table.
struct Verweis {
    const char* spalte;
    const char* tabelle; // the table named
    bool jeKontenrahmen; // for a class that takes own accounts: of the same chart type
    bool befristet;      // the row named must be valid on the day
};

constexpr Verweis kVerweise[] = {
    {"vereinsart_id", "vereinsart", false, false},
    {"ust_mwstschluessel_id", "mwstschluessel", true, true},
    {"vst_mwstschluessel_id", "mwstschluessel", true, true},
    {"einn_euerschluessel_id", "euerschluessel", false, true},
    {"ausg_euerschluessel_id", "euerschluessel", false, true},
};

struct Quelle {
    const char* tabelle;
    const char* zeile;        // what names the row in a finding
    const char* eigeneKonten; // whether the row's keys go to accounts of the club's own
};

// A class whose numbers are not all template accounts: an own account can
// be made in it and takes its keys.
#define KVR_FREIE_NUMMERN                                                                                              \
    "(q.gesperrt = 2 and q.finanzkto = 2 and q.bis_kto - q.von_kto + 1 > (select count(distinct t.ktonummer) from "  \
    "ktoplan_vorlage t where t.vereinsart_id = q.vereinsart_id and t.ktonummer between q.von_kto and q.bis_kto))"

constexpr Quelle kQuellen[] = {
    {"kontenklassen", "'Klasse ' || klassennummer", KVR_FREIE_NUMMERN},
    {"ktoplan_vorlage", "'Konto ' || ktonummer", "0"},
};

} // namespace

TEST_F(ReferenzdatenTest, EveryKeyAClassOrATemplateAccountNamesExistsForItsChartTypeInEveryYear)
{
    // Every reference the two tables declare is one of those looked at here.
    for (const Quelle& q : kQuellen) {
        Dataset fk(db());
        fk.setSql(QStringLiteral("select \"from\", \"table\" from pragma_foreign_key_list(?)"));
        fk.setParams({QString::fromLatin1(q.tabelle)});
        for (fk.open(); !fk.eof(); fk.next()) {
            bool bekannt = false;
            for (const Verweis& v : kVerweise)
                bekannt = bekannt
                    || (fk.field(0).toString() == QLatin1String(v.spalte)
                        && fk.field(1).toString() == QLatin1String(v.tabelle));
            EXPECT_TRUE(bekannt) << q.tabelle << "." << fk.field(0).toString().toStdString();
        }
    }

    std::set<std::string> befunde;
    int geprueft = 0;
    qint64 vereinsnummer = 800;
    for (int jahr = 2018; jahr <= 2024; ++jahr) {
        // The reload of a period of the year writes the rows that carry it.
        periodeAnlegen(10, QDate(jahr, 1, 1), ++vereinsnummer);
        ReferenzdatenAktualisieren();
        for (const QDate& tag : {QDate(jahr, 1, 1), QDate(jahr, 12, 31)}) {
            const QString t = tag.toString(QStringLiteral("yyyy-MM-dd"));
            for (const Quelle& q : kQuellen) {
                for (const Verweis& v : kVerweise) {
                    QString bedingung = QStringLiteral("z.id = q.%1").arg(QLatin1String(v.spalte));
                    if (v.jeKontenrahmen)
                        bedingung += QStringLiteral(" and (z.vereinsart_id = q.vereinsart_id or not %1)")
                                         .arg(QLatin1String(q.eigeneKonten));
                    if (v.befristet)
                        bedingung += QStringLiteral(" and z.gueltig_ab <= ?1 and z.gueltig_bis >= ?1");
                    Dataset f(db());
                    f.setSql(QStringLiteral("select '%1 ' || q.vereinsart_id || ' ' || %2 || ' %3 ' || q.%3, "
                                            "(select count(*) from %4 z where %5) from %1 q where "
                                            "q.gueltig_ab <= ?1 and q.gueltig_bis >= ?1 and q.%3 is not null")
                                 .arg(QLatin1String(q.tabelle), QLatin1String(q.zeile), QLatin1String(v.spalte),
                                      QLatin1String(v.tabelle), bedingung));
                    f.setParams({t});
                    for (f.open(); !f.eof(); f.next()) {
                        ++geprueft;
                        if (f.field(1).toInt64() == 0)
                            befunde.insert(f.field(0).toString().toStdString() + " (" + std::to_string(jahr) + ")");
                    }
                }
            }
        }
    }
    // Classes and templates of all five chart types were looked at.
    EXPECT_GT(geprueft, 10000);
    // A class that takes accounts of the club's own and asks for VAT or EÜR
    // keys proposes them: the chart screen refuses an empty key field.
    Dataset ohne(db());
    ohne.setSql(QStringLiteral(
        "select 'kontenklassen ' || vereinsart_id || ' Klasse ' || klassennummer from kontenklassen q "
        "where " KVR_FREIE_NUMMERN " and ((mwst_kto_ja_nein = 1 and (ust_mwstschluessel_id is null or "
        "vst_mwstschluessel_id is null)) or (euer_ja_nein = 1 and (einn_euerschluessel_id is null or "
        "ausg_euerschluessel_id is null)))"));
    for (ohne.open(); !ohne.eof(); ohne.next())
        befunde.insert(ohne.field(0).toString().toStdString() + " ohne Vorschlag");
    std::string liste;
    for (const std::string& b : befunde)
        liste += b + "\n";
    EXPECT_TRUE(befunde.empty()) << befunde.size() << " Verweise ohne gültiges Ziel:\n" << liste;
}

#undef KVR_FREIE_NUMMERN
