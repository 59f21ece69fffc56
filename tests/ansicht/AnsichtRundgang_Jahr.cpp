// The club of the walk: a sports club with a long name and the books of 2023
// and 2024, a cash box and a bank account, bookings of every kind, an asset,
// cost centres with long names and bookings split over them, budgets, a
// donor with donations and the tax office's master data. The
// 2024 bookings are partly typed on the booking screen as a treasurer does.

#include "AnsichtRundgang.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "platform/sql/Database.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// Builds the club the walk goes through and then books in it as a user would. vereinAnlegen runs
// first: it sets up the 2023 period and fills it through jahr2023, then sets up 2024 from the same
// table of rows and adds cost centres, budgets, an asset, a donor with donations and tax data by
// direct SQL. Cost-centre splits find their bookings by remark, so the bookings must be written
// before kostenstellenAnlegen runs. jahr2024 then works on the booking screen and relies on the
// period, accounts and current account that vereinAnlegen leaves behind.
struct Jahreszeile {
    // Month and day only; the year loops put "2023-" or "2024-" in front, so "01-15" becomes
    // "2024-01-15".
    const char* datum;
    // Gross amount, signed: positive is income, negative is spending. 1190 with VAT 190 is 1000
    // net.
    double betrag;
    int fin;
    // The counter account. It may be a finance account itself, which makes the row a transfer:
    // -300 on 100 against 110.
    int gegen;
    // The VAT key; -1 means none, and then no area gets its mark in haken.
    int schluessel;
    // The VAT contained in the amount, with the same sign: -38 within -238. It must be changed
    // together with the amount.
    double mwst;
    // Used directly as an index into arrays of four, so it must stay within 0 to 3.
    int bereich; // 0 = I, 1 = V, 2 = Z, 3 = W
    // Also the key by which a cost-centre split finds its booking; a changed text needs the same
    // change in verteilungen.
    const char* text;
};

// A club's ordinary year: fees, hall rent, a summer fest with VAT, a bank
// transfer, donations, referees, kit for the youth team.
const Jahreszeile jahresbuchungen[] = {
    {"01-15", 1200, 110, 205, -1, 0, 0, "Mitgliedsbeiträge Januar"},
    {"01-20", -82.5, 110, 600, -1, 0, 0, "Hallenmiete Januar Sportamt Musterstadt"},
    {"02-03", 150, 110, 210, -1, 0, 0, "Spende Anna Müller"},
    {"02-16", -82.5, 110, 600, -1, 0, 0, "Hallenmiete Februar"},
    {"03-11", -476, 110, 605, -1, 0, 0, "Trikots Jugendabteilung"},
    {"04-02", -300, 100, 110, -1, 0, 0, "Einzahlung Kasse"},
    {"05-18", -89.9, 100, 600, 58, -14.35, 3, "Reinigung Vereinsheim"},
    {"06-24", 1190, 100, 500, 53, 190, 3, "Sommerfest Eintritt"},
    {"06-24", 595, 100, 500, 53, 95, 3, "Getränkeverkauf Sommerfest"},
    {"06-25", -238, 100, 600, 58, -38, 3, "Einkauf Getränke Sommerfest"},
    {"09-01", 2500, 110, 210, -1, 0, 0, "Spende Bäckerei Schmidt GmbH"},
    // A remark as long as treasurers write them: printed lists wrap it.
    {"10-05", -120, 110, 650, -1, 0, 0,
     "Schiedsrichterkosten Herbstrunde Kreisliga, Spieltage 1 bis 9 (Abrechnung des Kreisschiedsrichterobmanns)"},
    {"11-30", 48.37, 110, 800, -1, 0, 1, "Zinsen Tagesgeld"},
    {"12-15", -45.1, 100, 609, -1, 0, 0, "Weihnachtsfeier Dekoration"},
};

// The club's registered name as long as clubs have them: every printed
// heading and footer must hold it.
const char* const langerVereinsname =
    "Turn- und Sportverein Musterstadt-Nordheim von 1920 e.V. – Fußball, Tennis, Turnen und Jugend";

// The cost centres of both years, with names as long as treasurers give them.
const std::pair<int, const char*> kostenstellen[] = {
    {10, "Fußball – Herren, Damen und Alte Herren mit Spielbetrieb in der Kreisliga"},
    {11, "Tennis"},
    {12, "Jugendabteilung mit Ferienfreizeit, Trainingslager und Turnieren im In- und Ausland"},
    {99, "Abschreibungen und Abgänge"},
};

// Bookings split over cost centres (by their remark): centre and percent, twice.
struct Verteilung {
    // Must equal the text of a row in jahresbuchungen exactly. A remark that matches nothing
    // updates no booking and raises no fault here.
    const char* bemerkung;
    // The centre's number from kostenstellen, not its database id; the id is worked out per period
    // when the split is written.
    int kst1;
    double prozent1;
    // 0 means there is no second centre; its id and percentage are then both stored as null.
    int kst2;
    double prozent2;
};
// The two percentages of a row add up to 100, as in 60 and 40, or 100 and 0. Bookings not named
// here stay without a centre.
const Verteilung verteilungen[] = {
    {"Hallenmiete Januar Sportamt Musterstadt", 10, 60, 11, 40},
    {"Hallenmiete Februar", 10, 60, 11, 40},
    {"Trikots Jugendabteilung", 12, 100, 0, 0},
    {"Sommerfest Eintritt", 10, 50, 12, 50},
    {"Einkauf Getränke Sommerfest", 10, 50, 12, 50},
    {"Schiedsrichterkosten Herbstrunde Kreisliga, Spieltage 1 bis 9 (Abrechnung des Kreisschiedsrichterobmanns)", 10,
     100, 0, 0},
};

// The cost-centre plan of the period and its bookings split over it.
void kostenstellenAnlegen(Database& d, qint64 periode)
{
    // The id is the period times 1000 plus the centre's number, so both years can hold the same
    // centres: in a period 7, centre 12 gets 7012. This needs centre numbers below 1000. The
    // splits and the budgets work out the same id instead of looking it up.
    for (const auto& [kst, name] : kostenstellen)
        d.exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, ?, ?)"),
               {periode, periode * 1000 + kst, kst, QString::fromUtf8(name)});
    // Runs after the centres exist and after the period's bookings are written. The update reaches
    // each booking of the period with that remark. For "Hallenmiete Februar" in a period 7 it
    // stores 7010 with 60 and 7011 with 40; for the kit it stores 7012 with 100 and two nulls.
    for (const Verteilung& v : verteilungen)
        d.exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = ?, kst2_id = ?, kst2proz = ? "
                              "where vereinsstamm_id = ? and bemerkung = ?"),
               {periode * 1000 + v.kst1, v.prozent1, v.kst2 ? QVariant(periode * 1000 + v.kst2) : QVariant(),
                v.kst2 ? QVariant(v.prozent2) : QVariant(), periode, QString::fromUtf8(v.bemerkung)});
    // The name is kept per period, so it is set on each call, once for each year.
    d.exec(QStringLiteral("update vereinsstamm set vereinsname = ? where id = ?"),
           {QString::fromUtf8(langerVereinsname), periode});
}

} // namespace

// Must run before jahr2024, and after SetUp, which puts the report templates in place that are
// copied near the end. The order inside matters too: period, opening balances, bookings, then what
// refers to the bookings, and the statistics last.
void Rundgang::vereinAnlegen()
{
    Plan plan2023;
    plan2023.begin = QDate(2023, 1, 1);
    plan2023.ende = QDate(2023, 12, 31);
    const qint64 periode2023 = periodeMitPlan(plan2023);
    // Both finance accounts are opened before the first booking, because the rows book on 100 and
    // 110.
    finanzkontoOeffnen(100, 850);
    finanzkontoOeffnen(110, 4200);
    // The rows are written without naming a period, so the 2023 books are completed before the
    // 2024 period is set up below.
    jahr2023();
    kostenstellenAnlegen(db(), periode2023);
    // Prepared from the finished 2023 bookings, cost-centre splits included, while that year is
    // still the one being worked on.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();

    periodeMitPlan();
    finanzkontoOeffnen(110, 5716.12);
    finanzkontoOeffnen(100, 1234.5);
    // Read only after periodeMitPlan has set up the second period; the 2024 inserts below use this
    // id.
    const qint64 periode = AktVereinsstammID;
    // Raised before use, so the fourteen rows get 201 to 214, apart from the 101 to 114 of 2023.
    // The same number serves as the receipt number.
    int zaehler = 200;
    for (const Jahreszeile& z : jahresbuchungen) {
        std::array<double, 4> prozent{0, 0, 0, 0};
        std::array<int, 4> haken{0, 0, 0, 0};
        // The whole amount goes to one area. "Sommerfest Eintritt" with area 3 gives prozent 0, 0,
        // 0, 100 and, as it has a VAT key, haken 0, 0, 0, 1; a membership fee gives 100, 0, 0, 0
        // and no mark.
        prozent[size_t(z.bereich)] = 100;
        if (z.schluessel >= 0)
            haken[size_t(z.bereich)] = 1;
        ++zaehler;
        schreiben({.zaehler = zaehler, .datum = QStringLiteral("2024-") + QString::fromLatin1(z.datum), .betrag = z.betrag,
                   .fin = z.fin, .gegen = z.gegen, .schluessel = z.schluessel, .mwst = z.mwst, .prozent = prozent,
                   .haken = haken, .beleg = zaehler, .bemerkung = QString::fromUtf8(z.text)});
    }
    // The totals of both finance accounts are worked out once, after the loop, when the last row
    // is in.
    Form_DataCon->FloatFinKoTotBerechnenSetzen(Form_DataCon->GetKtoPlanID(100), false);
    Form_DataCon->FloatFinKoTotBerechnenSetzen(Form_DataCon->GetKtoPlanID(110), false);

    Database& d = db();
    // The centres must exist before the budgets below, which refer to their ids.
    kostenstellenAnlegen(d, periode);
    // The year's budgets of the cost centres.
    for (const auto& [kst, budget] : {std::pair{10, -900.0}, {11, -400.0}, {12, -700.0}})
        d.exec(QStringLiteral("insert into kstbuchungen (vereinsstamm_id, datum, buch_man_budget, kst_kstplan_id, "
                              "kto_ktoplan_id, belegnummer, einnahme_ausgabe, wert_budget, bemerkung) "
                              "values (?, '2024-01-01', 3, ?, ?, ?, 2, ?, 'Budget laut Haushaltsplan')"),
               {periode, periode * 1000 + kst, konto(600), 9990000 + kst, budget});

    // An asset bought before, with its opening row.
    const qint64 anlage = Form_DataCon->GetAnlagenID(100000, periode);
    // The id fetched above is used for the master row and again for the opening row, which ties
    // the two together.
    d.exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, anlagenklasser_id, "
                          "bezeichnung1, bezeichnung2, anschaffungsdatum, datum_afa_begin, afa_jahre, "
                          "afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, nutzung_proz_z, nutzung_proz_w, "
                          "abgang_ja_nein, geloescht_satz, erstell_zeit, erstell_user) values (?, ?, 100000, 9910420, "
                          "'Aufsitzrasenmäher mit Mulchkit', 'Sportplatz Nord (Hauptfeld)', '2022-03-01', "
                          "'2022-03-01', 5, 2, 100, 0, 0, 0, 2, 2, "
                          "'2024-01-01 10:00:00', 'Kassenwart')"),
           {periode, anlage});
    // The opening row carries the values at the start of the 2024 period: 3000 at purchase, 1200
    // left on 1 January.
    d.exec(QStringLiteral("insert into anlagenbuchungen (vereinsstamm_id, anlagenstammsatz_id, buchungsdatum, "
                          "buchungsart, wert_anschaffung, wert_wj_begin, reihenfolge, erstell_zeit, erstell_user, "
                          "geloescht) values (?, ?, '2024-01-01', 'Periodeneröffnung', 3000, 1200, 1, "
                          "'2024-01-01 10:00:00', 'Kassenwart', 2)"),
           {periode, anlage});
    // Needs both the master row and the opening row, so it comes after the two inserts.
    AlleAnlagenNeuBerechnen(periode);

    // A donor with a donation, and the issuer data of the receipts.
    const qint64 spenderZaehler = Form_DataCon->GetZaehlerSpender();
    // The counter is fetched first and the id derived from it; both go into the row. The number
    // 4711 returns below as the name of the folder for the receipt layouts.
    d.exec(QStringLiteral("insert into spender (id, zaehler_verein, vereinsnummer, organisation, nachname, vorname, "
                          "strasse, plz, ort) values (?, ?, 4711, 'Bäckerei Schmidt GmbH', 'Schmidt', 'Hans', "
                          "'Am Markt 2', '54321', 'Neustadt')"),
           {Form_DataCon->GetSpenderID(spenderZaehler), spenderZaehler});
    const qint64 spendenZaehler = Form_DataCon->GetZaehlerSpenden();
    // The donor's name and address are written into the donation as text, with no reference to the
    // donor's row, so a change there must be repeated here. The amount in words spells the digits:
    // 2500.00 is "zwei fünf null null Komma null null". Date and amount agree with the bakery's
    // booking of 1 September.
    d.exec(QStringLiteral("insert into spenden (vereinsstamm_id, zahler_verein_per, id, art, betrag, betrag_in_worten, "
                          "datum, aufwandsverzicht_nein_ja, nicht_mitgl_beitrag_nein_ja, foerdergrund1_nein_ja, "
                          "foerdergrund2_nein_ja, foerdergrund1_text, foerdergrund1_finanzamt, "
                          "foerdergrund1_steuernummer, foerdergrund1_datum, foerdergrund1_veranlzeitraum, "
                          "aussteller_organisation, aussteller_name, spender_organisation, spender_nachname, "
                          "spender_vorname, spender_strasse, spender_plz, spender_ort, erstell_zeit, erstell_user, "
                          "geloescht_ja_nein) values (?, ?, ?, 'Geldzuwendung', 2500, 'zwei fünf null null Komma null "
                          "null ', '2024-09-01', 2, 1, 1, 2, 'des Sports', 'Musterstadt', '12/345/67890', "
                          "'2023-05-10', '2021', 'TSV Musterstadt 1920 e.V.', 'Erika Vorsitz', 'Bäckerei Schmidt "
                          "GmbH', 'Schmidt', 'Hans', 'Am Markt 2', '54321', 'Neustadt', '2024-09-01 10:00:00', "
                          "'Kassenwart', 2)"),
           {periode, spendenZaehler, Form_DataCon->GetSpendenID(spendenZaehler)});
    // An in-kind donation of the same donor, its origin stated every way.
    const qint64 sachZaehler = Form_DataCon->GetZaehlerSpenden();
    // Here the issuer is the long club name, passed as the fourth value, so this receipt has to
    // hold it; the money donation uses the short name. No row of jahresbuchungen belongs to this
    // gift.
    d.exec(QStringLiteral("insert into spenden (vereinsstamm_id, zahler_verein_per, id, art, betrag, betrag_in_worten, "
                          "datum, aufwandsverzicht_nein_ja, sach_bezeichnung, sach_betriebsv_nein_ja, "
                          "sach_privatv_nein_ja, sach_keine_angabe_herk_nein_ja, sach_unterl_liegen_vor_nein_ja, "
                          "foerdergrund1_nein_ja, foerdergrund2_nein_ja, foerdergrund1_text, foerdergrund1_finanzamt, "
                          "foerdergrund1_steuernummer, foerdergrund1_datum, foerdergrund1_veranlzeitraum, "
                          "aussteller_organisation, aussteller_name, aussteller_strasse, aussteller_plz, "
                          "aussteller_ort, Bestaetigung_text, spender_organisation, spender_nachname, "
                          "spender_vorname, spender_strasse, spender_plz, spender_ort, erstell_zeit, erstell_user, "
                          "geloescht_ja_nein) values (?, ?, ?, 'Sachzuwendung', 480, 'vier acht null Komma null null ', "
                          "'2024-10-12', 2, 'Kuchen und Brötchen zum Herbstturnier', 2, 2, 2, 2, 1, 2, 'des Sports', "
                          "'Musterstadt', '12/345/67890', '2023-05-10', '2021', ?, 'Erika Vorsitz', 'Sportplatzweg 3', "
                          "'12345', 'Musterstadt', 'des Jugendsports', 'Bäckerei Schmidt GmbH', 'Schmidt', 'Hans', 'Am Markt 2', '54321', 'Neustadt', "
                          "'2024-10-12 10:00:00', 'Kassenwart', 2)"),
           {periode, sachZaehler, Form_DataCon->GetSpendenID(sachZaehler), QString::fromUtf8(langerVereinsname)});
    // Set for the 2024 period only, the one the donations belong to.
    d.exec(QStringLiteral("update vereinsstamm set sp_aussteller_organisation = 'TSV Musterstadt 1920 e.V.', "
                          "sp_aussteller_name = 'Erika Vorsitz', sp_aussteller_strasse = 'Sportplatzweg 3', "
                          "sp_aussteller_plz = '12345', sp_aussteller_ort = 'Musterstadt', sp_foerdergrund_text = "
                          "'des Sports', sp_finanzamt = 'Musterstadt', sp_steuernummer = '12/345/67890', "
                          "sp_datum_beschein = '2023-05-10' where id = ?"),
           {periode});

    // The club's receipt layouts, as the program lays them out when it opens a club with donations.
    const QString layouts = env->dataFolder() + QStringLiteral("Reports_Anp/");
    // QFile::copy creates no folders, so the club's own folder has to exist before the layouts are
    // copied into it.
    QDir().mkpath(layouts + QStringLiteral("4711"));
    for (const char* layout : {"Spenden_Geldzuwendung.fr3", "Spenden_Sachzuwendung.fr3", "Spenden_Sammel.fr3"})
        QFile::copy(layouts + QLatin1String(layout), layouts + QStringLiteral("4711/") + QLatin1String(layout));

    // The tax office's master data as the ELSTER screen keeps them.
    for (const auto& [k, w] : {std::pair{"EL_STAMM_BuLand", "28 Baden-Württemberg"}, {"EL_STAMM_Finanzamt", "2804 Bühl"},
                               {"EL_NoSteuNum", "36/081/50815"}, {"EL_U_Bezeichnung", "TSV Musterstadt 1920 e.V."},
                               {"EL_U_Strasse", "Sportplatzweg"}, {"EL_U_Hausnr", "3"}, {"EL_U_Plz", "12345"},
                               {"EL_U_Ort", "Musterstadt"}, {"EL_Daltenlieferent", "U"}})
        Form_DataCon->Schreiben_sonstige_angaben(periode, QString::fromLatin1(k), QString(), QString::fromUtf8(w));
    // Repeated for 2024 once its bookings, splits and budgets are stored.
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    // Makes the cash box the current account, which is the one jahr2024 books on.
    AktFinanzkontoID = Form_DataCon->GetKtoPlanID(100);
    AktNutzer = QStringLiteral("Kassenwart");
    // Messages gathered while the data was being built are dropped, so that the walk starts with
    // none.
    meldungenLeeren();
}

// Writes the shared rows at nine tenths of their value, so the two years differ in reports that
// compare them. Expects the 2023 period to be set up and accounts 100 and 110 to be opened.
void Rundgang::jahr2023()
{
    int zaehler = 100;
    for (const Jahreszeile& z : jahresbuchungen) {
        std::array<double, 4> prozent{0, 0, 0, 0};
        std::array<int, 4> haken{0, 0, 0, 0};
        prozent[size_t(z.bereich)] = 100;
        if (z.schluessel >= 0)
            haken[size_t(z.bereich)] = 1;
        ++zaehler;
        // Amount and VAT are scaled alike, so the rate stays the same: 1190 with 190 becomes 1071
        // with 171. Area percentages are shares and are not scaled.
        schreiben({.zaehler = zaehler, .datum = QStringLiteral("2023-") + QString::fromLatin1(z.datum),
                   .betrag = z.betrag * 0.9, .fin = z.fin, .gegen = z.gegen, .schluessel = z.schluessel,
                   .mwst = z.mwst * 0.9, .prozent = prozent, .haken = haken, .beleg = zaehler,
                   .bemerkung = QString::fromUtf8(z.text)});
    }
    // As in 2024, the account totals follow only when all rows are written.
    Form_DataCon->FloatFinKoTotBerechnenSetzen(Form_DataCon->GetKtoPlanID(100), false);
    Form_DataCon->FloatFinKoTotBerechnenSetzen(Form_DataCon->GetKtoPlanID(110), false);
}

// The steps build on each other, since each one finds the screen as the last one left it. Every
// halt also raises the picture number, so a stop added here renumbers the pictures after it.
void Rundgang::jahr2024()
{
    // On the booking screen of the cash box: an income with VAT, a transfer
    // to the bank, a split.
    TFrame_Buch_Master* m = Frame_Buch_Master;
    // Finds only a visible button, so the booking screen must already be showing. When a button is
    // missing or disabled, klicken notes a fault and the walk goes on with the next step.
    klicken("SB_Buch_Man");
    halt(QStringLiteral("erfassung_leer"));
    tippen(m->EditDatum, QStringLiteral("15.07.2024"));
    tippen(m->EditBetrag, QStringLiteral("119"));
    tippen(m->EditGegenkonto, QStringLiteral("550"));
    tippen(m->EditBemerkung, QStringLiteral("Getränke Vereinsturnier"));
    halt(QStringLiteral("erfassung_einnahme"));
    // Calls the handler directly, without klicken's check that a button is visible. The halt after
    // it also records the panel as seen, so uebrigePanels does not show it again.
    m->SearchEditButtonUStClick(nullptr);
    halt(QStringLiteral("erfassung_ust_schluessel"));
    // A null panel takes the open one away. Nothing was chosen in it, so the typed booking stays
    // as it was.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    m->BT_Such_GegenKtoClick(nullptr);
    halt(QStringLiteral("erfassung_gegenkonto"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    // Saves only after both choice panels are closed.
    klicken("SB_Buch_Speichern");
    halt(QStringLiteral("erfassung_gespeichert"));

    // A negative amount on the cash box against account 110 moves 200 to the bank, like the -300
    // row of the table. The date is not typed again.
    tippen(m->EditBetrag, QStringLiteral("-200"));
    tippen(m->EditGegenkonto, QStringLiteral("110"));
    tippen(m->EditBemerkung, QStringLiteral("Einzahlung Bank"));
    halt(QStringLiteral("erfassung_umbuchung"));
    klicken("SB_Buch_Speichern");

    // The total and its counter account are typed before the split starts; the parts entered
    // afterwards, 40 and 60, add up to this 100.
    tippen(m->EditBetrag, QStringLiteral("100"));
    tippen(m->EditGegenkonto, QStringLiteral("205"));
    m->SplittStartAusfuehren(6);
    halt(QStringLiteral("erfassung_splitt"));
    tippen(m->EditBetrag, QStringLiteral("40"));
    klicken("SB_Buch_Speichern");
    // The second part uses up the remaining 60, and its counter account is typed again before
    // saving.
    tippen(m->EditBetrag, QStringLiteral("60"));
    tippen(m->EditGegenkonto, QStringLiteral("205"));
    klicken("SB_Buch_Speichern");
    halt(QStringLiteral("erfassung_splitt_fertig"));
    // Leaves the entry mode, so the next picture shows the list with the new bookings.
    klicken("SB_Erfass_Beenden");
    halt(QStringLiteral("buchungsliste"));

    // The booking screen's own tools.
    for (const char* knopf : {"SB_Finkto_Wechsel", "SB_Konten_Anpassen", "SB_Verteilung", "SB_Sortieren", "SB_Hilfe"}) {
        // Repeated before each tool, so that a click does not depend on what the previous tool
        // left on the screen.
        Form_DataCon->CallSubroutine(1101);
        // If the tool opens a modal dialog, the timer from SetUp takes its picture and rejects it,
        // so the click returns.
        klicken(knopf);
        halt(QStringLiteral("buchungen_") + QLatin1String(knopf));
        // Not every tool has to open a panel. The tabs are walked before the panel is taken away,
        // as only visible tab controls are visited.
        if (SignalPanel)
            reiterDurchgehen(SignalPanel, QStringLiteral("buchungen_") + QLatin1String(knopf));
        RechteckSignalSenden(nullptr, SignalDeckkraft);
    }
    // Booking from the bank account, and the start of its import, which
    // tells the account and how far it was read.
    Form_DataCon->CallSubroutine(1101);
    klicken("SB_Buch_Bank");
    halt(QStringLiteral("buchungen_bank"));
    // The import is opened for its first picture only and then closed again without reading a
    // file.
    klicken("SB_Bank_Umsatz");
    halt(QStringLiteral("buchungen_bank_import"));
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    // Ends the entry mode opened for the bank account, before the booking screen is called up once
    // more for the steps that follow.
    klicken("SB_Erfass_Beenden");
    Form_DataCon->CallSubroutine(1101);
    // Messages raised by these bookings are cleared, so later steps see only their own.
    meldungenLeeren();
}
