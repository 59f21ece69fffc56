// The plausibility check: its finding lines, the reconciliations with their
// tolerance, the VAT-tick check and its switch.

#include "AuswertungFixture.h"

#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"

namespace {

class PlausibilitaetTest : public AuswertungTest {
protected:
    TForm_Buch_Berechnung& rechnen() { return *Form_Buch_Berechnung; }

    struct UStZeile {
        int schluessel = 53;
        double betrag = 119;
        double prozent = 19;
        double mwst = 19;
        QVariant ust = 19.0; // ust_steuer_wert
        int gegen = 500;
        std::array<double, 4> anteile{0, 0, 0, 100};
        std::array<int, 4> haken{0, 0, 0, 1};
        QString datum = QStringLiteral("2024-03-01");
        QString erstellt = QStringLiteral("2024-03-01 10:00:00");
    };
    qint64 ustZeile(const UStZeile& z)
    {
        const qint64 id = schreiben({.zaehler = ++n, .datum = z.datum, .betrag = z.betrag, .gegen = z.gegen,
                                     .schluessel = z.schluessel, .mwst = z.mwst, .prozent = z.anteile,
                                     .haken = z.haken, .beleg = n});
        db().exec(QStringLiteral("update buchungen set mwst_prozent = ?, ust_steuer_wert = ?, erstell_zeit = ? "
                                 "where id = ?"),
                  {z.prozent, z.ust, z.erstellt, id});
        return id;
    }

    // The result with the report off, then the report's lines (checking
    // that both modes agree).
    QStringList bericht(bool* ergebnis = nullptr)
    {
        meldungenLeeren();
        const bool still = rechnen().differenzen_pruefen(false);
        EXPECT_TRUE(meldungen().isEmpty());
        const bool laut = rechnen().differenzen_pruefen(true);
        EXPECT_EQ(still, laut) << "the result does not depend on the report";
        if (ergebnis)
            *ergebnis = laut;
        EXPECT_EQ(meldungen().size(), 1);
        return meldungen().value(0).split(u'\n');
    }
    QStringList befunde()
    {
        QStringList l;
        for (const QString& z : bericht())
            for (const char* anfang : {"MWST", "Proz", "Zuteilung", "Wirtschaftliche", "Zweckbetriebs"})
                if (z.startsWith(QLatin1String(anfang)))
                    l << z;
        return l;
    }
    // An asset master row for the asset rows of a test.
    qint64 anlage()
    {
        const qint64 id = Form_DataCon->GetAnlagenID(100007, AktVereinsstammID);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                                 "bezeichnung1, nutzung_proz_i, geloescht_satz) values (?, ?, 100007, 9910410, "
                                 "'Anlage', 100, 2)"),
                  {AktVereinsstammID, id});
        return id;
    }
    int n = 0;
};

TEST_F(PlausibilitaetTest, EachKindOfFindingHasItsLine)
{
    const struct {
        const char* fall;
        UStZeile z;
        QStringList erwartet;
    } faelle[] = {
        {"gross 19 % fits", {}, {}},
        {"gross, VAT one cent off", {.mwst = 19.01, .ust = 19.01},
         {"Proz - Berag falsch 1, 2024-03-01, 119, 19, 19,01, 1010053, 53"}},
        {"VAT neither output nor input tax", {.ust = 18.0},
         {"MWST - VST oder UST falsch 1, 2024-03-01, 119, 19, 19, 1010053, 53"}},
        {"negative rate", {.betrag = 100, .prozent = -19, .mwst = -19, .ust = -19.0},
         {"Proz - Prozentzahl negativ1, 2024-03-01, 100, 19, -19, 1010053, 53",
          "Proz - Berag falsch 1, 2024-03-01, 100, 19, -19, 1010053, 53"}},
        {"gross 100 % fits", {.betrag = 50, .prozent = 100, .mwst = 50, .ust = 50.0}, {}},
        {"gross 100 % off", {.betrag = 50, .prozent = 100, .mwst = 49, .ust = 49.0},
         {"Proz - Berag falsch 1, 2024-03-01, 50, 19, 49, 1010053, 53"}},
        {"net 19 % fits", {.schluessel = 113, .betrag = 100, .mwst = 19}, {}},
        {"net, amount 0 with VAT", {.schluessel = 113, .betrag = 0, .mwst = 1, .ust = 1.0},
         {"Proz - Berag falsch 1, 2024-03-01, 0, 19, 1, 1010113, 113"}},
        {"W share on 350", {.gegen = 350}, {"Zuteilung auf W Bereich nicht zulässig 1, 2024-03-01, 119"}},
        {"shares of 99.999", {.anteile = {33.333, 33.333, 0, 33.333}}, {}},
        {"shares of 99.99", {.anteile = {33.33, 33.33, 0, 33.33}}, {"Zuteilung ist <> 100 % 1, 2024-03-01, 119"}},
        {"key 880 is not tested", {.schluessel = 880, .mwst = 3, .ust = 0.0}, {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        neuStarten();
        periodeMitPlan();
        n = 0;
        ustZeile(f.z);
        EXPECT_EQ(befunde(), f.erwartet);
    }
}

TEST_F(PlausibilitaetTest, ChartMode2AllowsWOnlyAbove299)
{
    Plan p;
    p.vereinsart = 20;
    periodeMitPlan(p);
    ASSERT_EQ(AnzahlVerBereiche, 2);
    ustZeile({.gegen = 350});
    ustZeile({.gegen = 250});
    EXPECT_EQ(befunde(), QStringList{QStringLiteral("Zuteilung auf W Bereich nicht zulässig 2, 2024-03-01, 119")});
}

TEST_F(PlausibilitaetTest, TheVatTickCheckFollowsItsSwitchAndTheAuditVariantIgnoresIt)
{
    periodeMitPlan();
    db().exec(QStringLiteral("update vereinsstamm set vorschl_pflicht_w = 1, vorschl_pflicht_z = 1"));
    const QString w = QStringLiteral("Wirtschaftliche UST hat keinen Haken 1, 2020-05-01, 119");
    const QString z = QStringLiteral("Zweckbetriebs UST hat keinen Haken 1, 2020-05-01, 119");
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 0, 0}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-09-30 23:59:59")});
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 0, 0}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-10-01 00:00:00")}); // created after the tick fields came
    ustZeile({.anteile = {0, 0, 50, 50}, .haken = {0, 0, 1, 1}, .datum = QStringLiteral("2020-05-01"),
              .erstellt = QStringLiteral("2020-09-30 23:59:59")});
    EXPECT_EQ(befunde(), (QStringList{w, z}));

    Form_Buch_Pruefungen->PruefungUmschalten(0, false);
    EXPECT_TRUE(befunde().isEmpty());
    meldungenLeeren();
    rechnen().USTHakenPruefungVorjahre();
    const QStringList vorjahre{w, z, QStringLiteral("Wirtschaftliche UST hat keinen Haken 2, 2020-05-01, 119"),
                               QStringLiteral("Zweckbetriebs UST hat keinen Haken 2, 2020-05-01, 119")};
    EXPECT_EQ(meldungen(), QStringList{vorjahre.join(u'\n')});

    db().exec(QStringLiteral("delete from buchungen"));
    meldungenLeeren();
    rechnen().USTHakenPruefungVorjahre();
    EXPECT_EQ(meldungen(), QStringList{QStringLiteral("Keine Positionen gefunden")});
}

TEST_F(PlausibilitaetTest, DifferencesOfUpTo6CentsAreTolerated)
{
    for (const auto& [ende, gefunden] : {std::pair{999.94, false}, std::pair{999.93, true}}) {
        SCOPED_TRACE(ende);
        neuStarten();
        periodeMitPlan();
        schreiben({.zaehler = 1, .art = QStringLiteral("Analgenperiodeneroeffnung"), .betrag = 1000, .fin = 199,
                   .gegen = 991});
        db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                                 "buchungsdatum, wert_wj_ende, geloescht) values (?, ?, 'Periodenabschluss', "
                                 "'2024-12-31', ?, 2)"),
                  {AktVereinsstammID, anlage(), ende});
        bool ergebnis = false;
        const QStringList zeilen = bericht(&ergebnis);
        EXPECT_EQ(ergebnis, gefunden);
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Vermögenssaldo Periodenbeginn:                      +1.000,00")));
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Ergebnis auf Basis der Vermögensveränderung:     0")));
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Anlagevermögen inb Buchhaltung Wert Periodenende: +1.000,00")));
        EXPECT_TRUE(zeilen.contains(QStringLiteral("Differenz Anlagevermögen zum Periodenende:        +0,0%1")
                                        .arg(gefunden ? 7 : 6)));
    }
}

TEST_F(PlausibilitaetTest, TheFullReportAfterARebuild)
{
    periodeMitPlan();
    ustZeile({.mwst = 19.01, .ust = 19.01});
    schreiben({.zaehler = 10, .betrag = -50, .gegen = 600});
    const qint64 a = anlage();
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                             "buchungsdatum, wert_zugang, geloescht) values (?, ?, 'Zugang', '2024-04-01', 250, 2)"),
              {AktVereinsstammID, a});
    db().exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsart, "
                             "buchungsdatum, wert_wj_ende, geloescht) values (?, ?, 'Periodenabschluss', "
                             "'2024-12-31', 250, 2)"),
              {AktVereinsstammID, a});
    rechnen().buchungen_statistik_aufbereiten();
    bool ergebnis = false;
    const QStringList zeilen = bericht(&ergebnis);
    EXPECT_TRUE(ergebnis);
    const QStringList erwartet{
        QString(),
        QStringLiteral("Die Umsatzsteuer passt bei folgenden Buchungen nicht zum Prozentsatz"),
        QStringLiteral("(wenn im Folgenden keine Einträge, dann keine Fehler)"),
        QStringLiteral("Proz - Berag falsch 1, 2024-03-01, 119, 19, 19,01, 1010053, 53"),
        QString(),
        QStringLiteral("Vermögenssaldo Periodenbeginn:                      +0,00"),
        QStringLiteral("Vermögenssaldo Periodenende:                         +69,00"),
        QStringLiteral("Ergebnis auf Basis der Vermögensveränderung:     69"),
        QString(),
        QStringLiteral("Ergebnis auf Basis der Ergebniskonten:     +69,00"),
        QStringLiteral("Abweichung Ergebniskonten zu Verm.veränd.: +0,00"),
        QString(),
        QStringLiteral("Ergebnis I:                                 -50,00"),
        QStringLiteral("Ergebnis V:                                 +0,00"),
        QStringLiteral("Ergebnis Z:                                 +0,00"),
        QStringLiteral("Ergebnis W:                                 +119,00"),
        QStringLiteral("Kontrolle Summe Bereiche:                 +0,00"),
        QString(),
        QStringLiteral("Umsatzsteuer gesamt:                     +19,01"),
        QStringLiteral("Umsatzsteuer pflichtige Bereiche:        +19,01"),
        QStringLiteral("Vorsteuersteuer pflichtige Bereiche:     +0,00"),
        QStringLiteral("Umsatzsteuer nicht pflichtige Bereiche:  +0,00"),
        QStringLiteral("Vorsteuersteuer nicht pflichtige Bereiche: +0,00"),
        QStringLiteral("Kontrolle Summe Umsatzsteuer:     +0,00"),
        QStringLiteral("UST + VST:          +19,01"),
        QStringLiteral("Achtung: Diese Summe beinhaltet ggf. KZ37 (davon VST)"),
        QStringLiteral("und KZ39 (Sondervorauszahlung (nur Dezember))"),
        QStringLiteral("Sofern auf diesen Kennziffern Werte sind weicht der Wert"),
        QStringLiteral("von der Zahllast/Erstattung ab."),
        QString(),
        QStringLiteral("Anlagebuchhaltung Wert Periodenende:                   +250,00"),
        QStringLiteral("Anlagevermögen inb Buchhaltung Wert Periodenende: +0,00"),
        QStringLiteral("Differenz Anlagevermögen zum Periodenende:        -250,00"),
        QString(),
        QStringLiteral("Anlagezugänge in Anlageverwaltung ohne Finanzzugangsbuchung:"),
        QStringLiteral("Anlagennummer    Buchungsdatum     Betrag:"),
        QStringLiteral("1100007   2024-04-01   250"),
    };
    EXPECT_EQ(zeilen, erwartet);
}

} // namespace
