// A new account of the club's own in every class that takes one, in every
// chart type, with the VAT module on and off: the user types the number and
// a name, keeps what the class proposes and saves, on the chart screen as
// he reaches it from the booking screen.

#include "AlsNutzer.h"
#include "KtoplanFixture.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <string>
#include <vector>

namespace {

struct Klasse {
    qint64 id;
    int nummer;
    qint64 konto; // the first number of the class the chart does not hold yet
    bool mitUSt;
    QVariant ust, vst;
    bool mitEuer;
    QVariant einn, ausg;
};

class KontenklassenTest : public KtoplanTest {
protected:
    // The classes of the period's chart type that take accounts of the
    // club's own (neither blocked nor a financial class), each with a free
    // number; a class whose every number the chart holds is left out.
    std::vector<Klasse> klassenMitFreierNummer()
    {
        Dataset q(env->db());
        q.setSql(QStringLiteral(
            "select c.id, c.klassennummer, c.mwst_kto_ja_nein, c.ust_mwstschluessel_id, c.vst_mwstschluessel_id, "
            "c.euer_ja_nein, c.einn_euerschluessel_id, c.ausg_euerschluessel_id, "
            "(with recursive n(k) as (select c.von_kto union all select k + 1 from n where k < c.bis_kto) "
            " select min(k) from n where not exists (select 1 from ktoplan p where p.vereinsstamm_id = ?1 "
            " and p.ktonummer = n.k)) as frei "
            "from kontenklassen c where c.vereinsart_id = ?2 and c.gueltig_ab <= ?3 and c.gueltig_bis >= ?3 "
            "and c.gesperrt = 2 and c.finanzkto = 2 order by c.von_kto"));
        q.setParams({AktVereinsstammID, Vereinsart, BeginnWJ.toString(Qt::ISODate)});
        std::vector<Klasse> klassen;
        for (q.open(); !q.eof(); q.next()) {
            if (q.fieldByName(QStringLiteral("frei")).isNull())
                continue;
            const auto v = [&q](const char* spalte) { return q.fieldByName(QString::fromLatin1(spalte)).value(); };
            klassen.push_back({v("id").toLongLong(), v("klassennummer").toInt(), v("frei").toLongLong(),
                               v("mwst_kto_ja_nein").toInt() == 1, v("ust_mwstschluessel_id"),
                               v("vst_mwstschluessel_id"), v("euer_ja_nein").toInt() == 1,
                               v("einn_euerschluessel_id"), v("ausg_euerschluessel_id")});
        }
        return klassen;
    }

    // What a key field shows for a key id: its number.
    QString schluesselNummer(const QVariant& id)
    {
        return wert(QStringLiteral("select schluessel from mwstschluessel where id = ?"), {id}).toString();
    }
    QString euerNummer(const QVariant& id)
    {
        return wert(QStringLiteral("select langnr from euerschluessel where id = ?"), {id}).toString();
    }
};

TEST_F(KontenklassenTest, ANewOwnAccountWithItsClassDefaultsSavesInEveryClassOfEveryChartTypeWithAndWithoutVat)
{
    const struct {
        int vereinsart;
        int finanzkonto;
    } rahmen[] = {{10, 100}, {20, 100}, {30, 921}, {40, 16000}, {60, 1601}};
    int monat = 0;
    for (const auto& r : rahmen) {
        for (const bool ust : {true, false}) {
            // Each chart and switch a period of its own, of the year 2023.
            Plan plan;
            plan.vereinsart = r.vereinsart;
            plan.begin = QDate(2023, ++monat, 1);
            plan.ende = plan.begin.addYears(1).addDays(-1);
            plan.ust = ust;
            plan.finanzkonto = r.finanzkonto;
            buchungsbildschirm(plan);
            const std::vector<Klasse> klassen = klassenMitFreierNummer();
            ASSERT_FALSE(klassen.empty()) << r.vereinsart;
            alsNutzer::klicken(b->SB_Konten_Anpassen);
            ASSERT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
            for (const Klasse& c : klassen) {
                SCOPED_TRACE(std::to_string(r.vereinsart) + (ust ? " mit" : " ohne") + " USt, Klasse "
                             + std::to_string(c.nummer) + ", Konto " + std::to_string(c.konto));
                meldungenLeeren();
                alsNutzer::klicken(k()->CornerButtonKtoNeuesKonto);
                alsNutzer::tippen(k()->Edit_Neue_ktonummer, QString::number(c.konto));
                alsNutzer::klicken(k()->CornerButton_Neu_Ok);
                ASSERT_EQ(meldungen(), QStringList());
                ASSERT_EQ(overlayPanel(), k()->Rect_KontoAnpassen);
                // The key fields start with what the class proposes.
                const bool ustFelder = ust && c.mitUSt;
                EXPECT_EQ(!k()->Layout_USt->isHidden(), ustFelder);
                if (ustFelder) {
                    EXPECT_EQ(k()->Edit_UStSchluessel->text(), schluesselNummer(c.ust));
                    EXPECT_EQ(k()->Edit_VSt_Schluessel->text(), schluesselNummer(c.vst));
                    EXPECT_FALSE(k()->Edit_UStSchluessel->text().isEmpty());
                }
                EXPECT_EQ(!k()->Layout_EUER->isHidden(), c.mitEuer);
                if (c.mitEuer) {
                    EXPECT_EQ(k()->Edit_EUER_Einn->text(), euerNummer(c.einn));
                    EXPECT_EQ(k()->Edit_EUER_Ausg->text(), euerNummer(c.ausg));
                }
                // The area code of a booking in chart type 40 has no default:
                // the user gives one.
                if (!k()->Layout_Bereich_SKR42->isHidden())
                    alsNutzer::tippen(k()->Edit_Vorschl_Bereich, QStringLiteral("0"));
                alsNutzer::tippen(k()->Edit_Kontenbezeichnung, QStringLiteral("Eigenes Konto"));
                alsNutzer::klicken(k()->CB_Aenderung_speichern);
                EXPECT_EQ(meldungen(), QStringList());
                if (k()->Layout_Btn_Ktoplan_veralten_Normal->isHidden()) {
                    ADD_FAILURE() << "still in edit mode";
                    alsNutzer::klicken(k()->CB_Aenderung_Abbrechen);
                    continue;
                }
                EXPECT_EQ(konto(c.konto, QStringLiteral("ktobezeichnung")).toString(), QStringLiteral("Eigenes Konto"));
                EXPECT_EQ(konto(c.konto, QStringLiteral("kontenklassen_id")).toLongLong(), c.id);
                // With VAT and without, the account keeps the class's keys.
                const QString gespeichert =
                    konto(c.konto, QStringLiteral("ifnull(ust_mwstschluessel_id, '-') || '/' || "
                                                  "ifnull(vst_mwstschluessel_id, '-') || ' ' || "
                                                  "ifnull(einn_euerschluessel_id, '-') || '/' || "
                                                  "ifnull(ausg_euerschluessel_id, '-')"))
                        .toString();
                const auto id = [](bool mit, const QVariant& v) { return mit ? v.toString() : QStringLiteral("-"); };
                EXPECT_EQ(gespeichert, id(c.mitUSt, c.ust) + u'/' + id(c.mitUSt, c.vst) + u' ' + id(c.mitEuer, c.einn)
                                           + u'/' + id(c.mitEuer, c.ausg));
            }
        }
    }
}

} // namespace
