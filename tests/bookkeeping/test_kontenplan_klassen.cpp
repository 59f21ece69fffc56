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

    // The income-statement chart of a charity without VAT, 2023, on the
    // booking screen.
    void lumenoOhneUSt()
    {
        Plan p;
        p.vereinsart = 60;
        p.begin = QDate(2023, 1, 1);
        p.ende = QDate(2023, 12, 31);
        p.ust = false;
        p.finanzkonto = 1601;
        buchungsbildschirm(p);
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

// A class that proposes a key the period's chart does not have (classes
// left by an older program): without the VAT fields the save is refused
// before it writes, with one message that names the field, for a new
// account and for a change alike; the account stays as it was.
TEST_F(KontenklassenTest, WithoutVatAClassKeyTheChartLacksIsRefusedBeforeTheWriteNamingTheField)
{
    lumenoOhneUSt();
    // The keys of chart types 30 and 10 that the classes named before.
    env->db().exec(QStringLiteral("update kontenklassen set ust_mwstschluessel_id = 3010053 where id = 60230010"));
    env->db().exec(QStringLiteral("update kontenklassen set vst_mwstschluessel_id = 1010058 where id = 60340010"));
    const auto meldung = [](const char* klasse, const char* feld, const char* kennung) {
        return QStringLiteral("Das Konto wurde nicht gespeichert: Die Kontenklasse \"%1\" schlägt für das Feld \"%2\" "
                              "unter \"Vorschlagswerte für Umsatz- und Vorsteuerschlüssel\" einen Schlüssel (Kennung "
                              "%3) vor, den es im Kontenrahmen dieses Buchungsjahres nicht gibt.\r\rBitte beenden Sie "
                              "das Programm, starten Sie es neu und rufen Sie das Buchungsjahr wieder auf; dabei "
                              "werden die Kontenklassen auf den Stand des Programms gebracht. Besteht der Fehler "
                              "danach weiter, wenden Sie sich bitte an die Hotline.")
            .arg(QString::fromUtf8(klasse), QString::fromLatin1(feld), QString::fromLatin1(kennung));
    };
    const struct {
        const char* nummer;
        bool neu;
        QString meldung;
    } faelle[] = {
        {"4003", true, meldung("BETRIEBLICHE ERTRÄGE - UMSATZSERLÖSE", "Einnahmen", "3010053")},
        {"6851", true, meldung("BETRIEBLICHER AUFWAND - SONSTIGE BETRIEBLICHE AUFWENDUNGEN", "Ausgaben", "1010058")},
        {"4000", false, meldung("BETRIEBLICHE ERTRÄGE - UMSATZSERLÖSE", "Einnahmen", "3010053")},
    };
    alsNutzer::klicken(b->SB_Konten_Anpassen);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        const qint64 n = QString::fromLatin1(f.nummer).toLongLong();
        const QStringList plan = tabelle(QStringLiteral("ktoplan"));
        if (f.neu) {
            alsNutzer::klicken(k()->CornerButtonKtoNeuesKonto);
            alsNutzer::tippen(k()->Edit_Neue_ktonummer, QString::fromLatin1(f.nummer));
            alsNutzer::klicken(k()->CornerButton_Neu_Ok);
            alsNutzer::tippen(k()->Edit_Kontenbezeichnung, QStringLiteral("Material Naturerlebnispfad"));
        } else {
            alsNutzer::zeileKlicken(k()->StringGrid_KontenVerwalten, zeile(k()->StringGrid_KontenVerwalten, n));
            alsNutzer::klicken(k()->CornerButtonKontoAendern);
            alsNutzer::ersetzen(k()->Edit_Kontenbezeichnung, QStringLiteral("Erlöse Naturerlebnispfad"));
        }
        meldungenLeeren();
        alsNutzer::klicken(k()->CB_Aenderung_speichern);
        EXPECT_EQ(meldungen(), QStringList{f.meldung});
        EXPECT_TRUE(tabelle(QStringLiteral("ktoplan")) == plan);
        EXPECT_TRUE(k()->Layout_Btn_Ktoplan_veralten_Normal->isHidden()) << "the entry stays for the user";
        meldungenLeeren();
        alsNutzer::klicken(k()->CB_Aenderung_Abbrechen);
        EXPECT_EQ(meldungen(), QStringList());
    }
}

// A save that the data file's own rules refuse at its write (here a rule of
// one name per own account): one message that says what the user can
// change; the cancel that follows goes back without a word, and the next
// account saves.
TEST_F(KontenklassenTest, ASaveTheDataFileRefusesGivesOneMessageAndTheCancelGoesBack)
{
    lumenoOhneUSt();
    env->db().exec(QStringLiteral("create unique index ktoplan_ein_name on ktoplan (vereinsstamm_id, ktobezeichnung) "
                                  "where eigener_plan = 1"));
    alsNutzer::klicken(b->SB_Konten_Anpassen);
    const auto anlegen = [&](const QString& nummer, const QString& name) {
        alsNutzer::klicken(k()->CornerButtonKtoNeuesKonto);
        alsNutzer::tippen(k()->Edit_Neue_ktonummer, nummer);
        alsNutzer::klicken(k()->CornerButton_Neu_Ok);
        alsNutzer::tippen(k()->Edit_Kontenbezeichnung, name);
        meldungenLeeren();
        alsNutzer::klicken(k()->CB_Aenderung_speichern);
    };
    anlegen(QStringLiteral("6851"), QStringLiteral("Material"));
    ASSERT_EQ(meldungen(), QStringList());
    const QStringList vorher = tabelle(QStringLiteral("ktoplan"));
    anlegen(QStringLiteral("6852"), QStringLiteral("Material"));
    ASSERT_EQ(meldungen().size(), 1);
    EXPECT_TRUE(meldungen()[0].startsWith(QStringLiteral("Fehler in der Datenbank: Ein Eintrag mit derselben Nummer "
                                                         "oder Bezeichnung ist bereits vorhanden, es wurde nichts "
                                                         "gespeichert. Bitte verwenden Sie eine andere Nummer oder "
                                                         "Bezeichnung")))
        << meldungen()[0].toStdString();
    EXPECT_TRUE(tabelle(QStringLiteral("ktoplan")) == vorher);
    meldungenLeeren();
    alsNutzer::klicken(k()->CB_Aenderung_Abbrechen);
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_FALSE(k()->Layout_Btn_Ktoplan_veralten_Normal->isHidden()) << "back in view mode";
    EXPECT_TRUE(tabelle(QStringLiteral("ktoplan")) == vorher);
    anlegen(QStringLiteral("6852"), QStringLiteral("Material Naturerlebnispfad"));
    EXPECT_EQ(meldungen(), QStringList());
    EXPECT_EQ(konto(6852, QStringLiteral("ktobezeichnung")).toString(), QStringLiteral("Material Naturerlebnispfad"));
}

} // namespace
