// The import of assets and donors from a backup of the previous program
// generation, written here as that program wrote it.

#include "../assets/AnlagenFixture.h"

#include "online/Unit_Sys_Datensicherung.h"
#include "platform/Money.h"
#include "platform/ui/PutBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace {

// One asset as the old backup holds it, with amounts and dates in German text form. The defaults
// describe an item that imports. Tests fill it by position, so moving a member changes what their
// lists mean.
struct Inventar {
    QString konto = QStringLiteral("105");
    QString teil = QStringLiteral("1");
    QString beschreibung = QStringLiteral("Gegenstand");
    QString jahre = QStringLiteral("5");
    QString aDatum = QStringLiteral("15.03.2020");
    QString art = QStringLiteral("2");
    QString aBetrag = QStringLiteral("2.000,00");
    QString eBetrag = QStringLiteral("1.234,56");
    QString abschreibung = QStringLiteral("0,00");
    // The import wants the last day of the year before the current one. Its opening rows are dated
    // 2024-01-01, so 31.12.2023 fits, while a single item with 31.12.2022 makes it refuse the
    // file.
    QString eDatum = QStringLiteral("31.12.2023");
};

// One donor of the old backup. adresse holds the ID of an Address element; sicherung() writes just
// the IDs 7 and 8, so 99 points to no address.
struct Altspender {
    QString vorsatz;
    QString vorname;
    QString name;
    QString adresse;
};

class AltversionTest : public AnlagenTest {
protected:
    // The base class comes first, because the inserts need its database. An imported asset stores
    // the id of its class, so the classes the test accounts lead to must exist: 105 needs 320, 131
    // needs 110 and 5001 needs 990.
    void SetUp() override
    {
        AnlagenTest::SetUp();
        qint64 id = 9920000;
        for (int k : {320, 500, 110, 120, 400, 990, 420})
            db().exec(QStringLiteral("insert into anlagenklassen (klassennummer, vereinsart_id, version, id, "
                                     "anzeigen_ja_nein, klasse_bezeichnung1, euerschlussel_av_id, gueltig_ab, "
                                     "gueltig_bis) values (?, 99, 10, ?, 1, 'Klasse', 10041010, '2018-01-01', "
                                     "'2199-12-31')"),
                      {k, ++id});
        maske = std::make_unique<TFrame_Sys_Datensicherung>();
    }
    void TearDown() override
    {
        maske.reset();
        AnlagenTest::TearDown();
    }

    // Builds the backup text, writes it as UTF-8 to a newly numbered file in ordner and returns
    // the path. Values go into the XML unescaped, so a text with an ampersand has to be passed
    // already escaped. The default shares add up to 100, and two of them end in ,5 so that
    // rounding shows.
    QString sicherung(const QList<Inventar>& inventar, const QList<Altspender>& spender,
                      const QString& anteile = QStringLiteral("<IProzent>32,5</IProzent><VProzent>33,5</VProzent>"
                                                              "<ZProzent>34</ZProzent><WProzent>0</WProzent>"))
    {
        QString t = QStringLiteral("<?xml version=\"1.0\"?>\n<Datensicherung>\n<Stammdaten>\n") + anteile
            + QStringLiteral("\n</Stammdaten>\n<InventarKontos>\n<InventarKonto><InventarNr>105</InventarNr>"
                             "<Bezeichnung>Büro &amp; Technik</Bezeichnung></InventarKonto>\n<InventarKonto>"
                             "<InventarNr>5001</InventarNr><Bezeichnung>Geräte</Bezeichnung></InventarKonto>\n"
                             "</InventarKontos>\n<Inventars>\n");
        // The ten values go in through one arg() call, which replaces the markers in a single
        // pass, so a percent sign inside a value is not taken for a marker. The arguments follow
        // the XML, which starts with EDatum, and not the order of the struct.
        for (const Inventar& i : inventar)
            t += QStringLiteral("<Inventar>\n<EDatum>%1</EDatum><EBetrag>%2</EBetrag>\n<InventarKontoNummer>%3"
                                "</InventarKontoNummer><TeilNr>%4</TeilNr><Beschreibung>%5</Beschreibung>\n<Jahre>%6"
                                "</Jahre><ADatum>%7</ADatum><AbschreibungArt>%8</AbschreibungArt><ABetrag>%9</ABetrag>"
                                "\n<Abschreibung>%10</Abschreibung>\n</Inventar>\n")
                     .arg(i.eDatum, i.eBetrag, i.konto, i.teil, i.beschreibung, i.jahre, i.aDatum, i.art, i.aBetrag,
                          i.abschreibung);
        t += QStringLiteral("</Inventars>\n<Spenders>\n");
        for (const Altspender& s : spender)
            t += QStringLiteral("<Spender><NameVorsatz>%1</NameVorsatz><Vorname>%2</Vorname>\n<Name>%3</Name>"
                                "<AddressID>%4</AddressID></Spender>\n")
                     .arg(s.vorsatz, s.vorname, s.name, s.adresse);
        t += QStringLiteral(
            "</Spenders>\n<Adresses>\n<Address><ID>7</ID><Strasse>Hauptstraße</Strasse><HauseNummer>12</HauseNummer>"
            "<HauseNummerZusatz>a</HauseNummerZusatz><PLZ>10115</PLZ><Ort>Berlin</Ort><Email>h@example.org</Email>"
            "<TelefonVorwahl>030</TelefonVorwahl><TelefonNummer>12345</TelefonNummer><MobileVorwahl></MobileVorwahl>"
            "<MobileNummer></MobileNummer></Address>\n<Address><ID>8</ID><Strasse>Ring</Strasse><HauseNummer>"
            "</HauseNummer><HauseNummerZusatz></HauseNummerZusatz><PLZ>20095</PLZ><Ort>Hamburg</Ort><Email></Email>"
            "<TelefonVorwahl></TelefonVorwahl><TelefonNummer></TelefonNummer><MobileVorwahl>0171</MobileVorwahl>"
            "<MobileNummer>555</MobileNummer></Address>\n</Adresses>\n</Datensicherung>\n");
        const QString pfad = ordner.path() + QStringLiteral("/alt_%1.xml").arg(++dateien);
        // The destructor closes the file on return, which writes out what is still buffered before
        // the caller hands the path to the import.
        QFile f(pfad);
        f.open(QIODevice::WriteOnly);
        f.write(t.toUtf8());
        return pfad;
    }

    // Runs one import as a user would. The path has to be queued before the click, because the
    // click handler asks the file dialog, which answers from that queue.
    void importieren(const QString& pfad)
    {
        env->dialogs().answers.push_back(pfad);
        runAsUserAction([this] { maske->CB_Spender_AnlageClick(maske->CB_Spender_Anlage); });
    }

    QStringList zeilen(const QString& sql) { return texte(sql); }
    // Reads assets, bookings and donors as lines of text, so that two states can be compared at
    // once. ifnull is needed because in SQLite joining a null with || makes the whole line null.
    // Changes in columns not selected here go unnoticed.
    QStringList abbildAltdaten()
    {
        return zeilen(QStringLiteral("select id || '|' || anlagennummer || '|' || ifnull(bezeichnung1, '') from "
                                     "anlagenstammsatz order by id"))
            + zeilen(QStringLiteral("select anlagenstammsatz_id || '|' || buchungsart || '|' || "
                                    "ifnull(wert_wj_begin, '') || '|' || ifnull(wert_afa_normal, '') from "
                                    "anlagenbuchungen order by rowid"))
            + zeilen(QStringLiteral("select id || '|' || vorname || '|' || nachname from spender order by id"));
    }

    QTemporaryDir ordner;
    int dateien = 0;
    std::unique_ptr<TFrame_Sys_Datensicherung> maske;
};

TEST_F(AltversionTest, AnlagenUndSpenderWerdenUebernommenUndNeuBerechnet)
{
    Inventar buero{QStringLiteral("105"), QStringLiteral("3"), QStringLiteral("Drucker")};
    // Kind 3 is expected back as 1 in afa_man_auto_keine, whereas kind 2 stays 2. The depreciation
    // of 500,00 is more than the closing value of 300,00, so the limit on the booking shows.
    Inventar geraet{QStringLiteral("5001"), QStringLiteral("1"), QStringLiteral("Zelt"), QStringLiteral("5"),
                    QStringLiteral("01.01.2019"), QStringLiteral("3"), QStringLiteral("900,00"),
                    QStringLiteral("300,00"), QStringLiteral("500,00")};
    // With 0 years of use the expected kind is 3, although the default kind 2 stands in the file.
    Inventar ohneJahre{QStringLiteral("131"), QStringLiteral("2"), QStringLiteral("Grundstück"), QStringLiteral("0")};
    Inventar null{QStringLiteral("105"), QStringLiteral("9"), QStringLiteral("Abgeschrieben")};
    // An item with a closing value of 0,00 is left out, so four items give three assets.
    null.eBetrag = QStringLiteral("0,00");
    // The title goes in front of the first name, and the apostrophe in O'Neil must survive the
    // SQL. ID 99 finds no address, so Erika comes in with empty fields. Jo Bo is not taken over,
    // and Maria gets number 3, so the numbering has no gap.
    const QString pfad = sicherung(
        {buero, geraet, ohneJahre, null},
        {{QStringLiteral("Dr."), QStringLiteral("Hans"), QStringLiteral("O'Neil"), QStringLiteral("7")},
         {QString(), QStringLiteral("Erika"), QStringLiteral("Muster"), QStringLiteral("99")},
         {QString(), QStringLiteral("Jo"), QStringLiteral("Bo"), QStringLiteral("8")},
         {QString(), QStringLiteral("Maria"), QStringLiteral("Ring"), QStringLiteral("8")}});
    importieren(pfad);
    EXPECT_EQ(env->messages().texts.last(), QStringLiteral("Der Importvorgang wurde abgeschlossen."));

    // Assets are numbered from 100000 in file order. The backup names no account 131, so that
    // label ends after the slash. The shares 32,5 and 33,5 come back as 32 and 34: halves go to
    // the even neighbour, which here keeps the sum at 100.
    EXPECT_EQ(zeilen(QStringLiteral(
                  "select s.anlagennummer || '|' || s.bezeichnung1 || '|' || s.bezeichnung2 || '|' || k.klassennummer "
                  "|| '|' || s.afa_jahre || '|' || s.anschaffungsdatum || '|' || s.datum_afa_begin || '|' || "
                  "s.afa_man_auto_keine || '|' || s.nutzung_proz_i || '|' || s.nutzung_proz_v || '|' || "
                  "s.nutzung_proz_z || '|' || s.nutzung_proz_w || '|' || s.erstell_user from anlagenstammsatz s join "
                  "anlagenklassen k on k.id = s.anlagenklasser_id order by s.anlagennummer")),
              (QStringList{
                  QStringLiteral("100000|105 3 / Büro & Technik|Drucker|320|5|2020-03-15|2020-03-15|2|32.0|34.0|34.0|"
                                 "0.0|Übernahme aus alter Altversion"),
                  QStringLiteral("100001|5001 1 / Geräte|Zelt|990|5|2019-01-01|2019-01-01|1|32.0|34.0|34.0|0.0|"
                                 "Übernahme aus alter Altversion"),
                  QStringLiteral("100002|131 2 / |Grundstück|110|0|2020-03-15|2020-03-15|3|32.0|34.0|34.0|0.0|"
                                 "Übernahme aus alter Altversion")}));
    const qint64 geraetId = Form_DataCon->GetAnlagenID(100001, kPeriode);
    // The opening row takes the closing value 300 as the value at the start of the year and 900 as
    // the cost. The manual depreciation is cut from 500 to the 300 still left and booked as a
    // negative amount, so the item ends at zero and not below.
    EXPECT_EQ(zeilen(QStringLiteral("select buchungsart || '|' || buchungsdatum || '|' || ifnull(wert_wj_begin, '') || "
                                    "'|' || ifnull(wert_anschaffung, '') || '|' || ifnull(wert_afa_normal, '') || '|' || "
                                    "reihenfolge || '|' || ifnull(manuell_zaehler_verein_per, '') || '|' || erstell_user "
                                    "from anlagenbuchungen where anlagenstammsatz_id = %1 and buchungsart <> "
                                    "'Periodenabschluss' order by reihenfolge")
                         .arg(geraetId)),
              (QStringList{QStringLiteral("Periodeneröffnung|2024-01-01|300.0|900.0||1||Kassenwart"),
                           QStringLiteral("Abschreibung manuell|2024-01-01|||-300.0|20|1|Kassenwart")}));
    // The recalculation ran after the import: every asset has its closing row.
    EXPECT_EQ(zeilen(QStringLiteral("select count(*) from anlagenbuchungen where buchungsart = 'Periodenabschluss'")),
              QStringList{QStringLiteral("3")});

    // There is no ifnull here: a null column would make its whole line null, so missing parts must
    // be stored as empty text. Area code and number are joined with a blank even when both are
    // empty, hence the single blanks.
    EXPECT_EQ(zeilen(QStringLiteral("select zaehler_verein || '|' || vorname || '|' || nachname || '|' || strasse || '|' "
                                    "|| plz || '|' || ort || '|' || email || '|' || telefon || '|' || mobil from spender "
                                    "order by zaehler_verein")),
              (QStringList{QStringLiteral("1|Dr. Hans|O'Neil|Hauptstraße 12 a|10115|Berlin|h@example.org|030 12345| "),
                           QStringLiteral("2|Erika|Muster||||| | "),
                           QStringLiteral("3|Maria|Ring|Ring|20095|Hamburg|| |0171 555")}));
}

// One item of another year is enough to refuse the file. The first item has the right date, yet
// neither it nor the donor may be stored.
TEST_F(AltversionTest, EineSicherungEinesAnderenJahresUebernimmtNichts)
{
    Inventar a{QStringLiteral("105")};
    Inventar b{QStringLiteral("105"), QStringLiteral("2")};
    b.eDatum = QStringLiteral("31.12.2022");
    importieren(sicherung({a, b}, {{QString(), QStringLiteral("Hans"), QStringLiteral("Meier"), QStringLiteral("7")}}));
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Bei der ausgewählten Sicherungsdatei handelt es sich um keine Sicherungsdatei des Vorjahres."));
    EXPECT_TRUE(abbildAltdaten().isEmpty()) << abbildAltdaten().join(u'\n').toStdString();
}

TEST_F(AltversionTest, EinFehlerMittendrinLaesstDieDatenWieVorher)
{
    // The snapshot needs existing data that a failed import could damage. The asset is marked as
    // deleted, because the import refuses to run while assets are in force.
    const qint64 vorhanden = anlageAnlegen();
    db().exec(QStringLiteral("update anlagenstammsatz set geloescht_satz = 1 where id = ?"), {vorhanden});
    const QStringList vorher = abbildAltdaten();
    Inventar a{QStringLiteral("105")};
    Inventar b{QStringLiteral("105"), QStringLiteral("2")};
    Inventar c{QStringLiteral("105"), QStringLiteral("3")};
    // The second item's opening row fails to go in, after the first item's rows.
    db().exec(QStringLiteral("create trigger stoerung before insert on anlagenbuchungen when new.anlagenstammsatz_id = "
                             "%1 begin select raise(abort, 'gestört'); end")
                  .arg(Form_DataCon->GetAnlagenID(100001, kPeriode)));
    // Number 100001 goes to the second item, so the trigger stops that one. raise(abort) undoes
    // just the failing insert, and SQLite alone would keep the first item's rows; the equal
    // snapshot shows that the import takes them back too.
    importieren(sicherung({a, b, c}, {{QString(), QStringLiteral("Hans"), QStringLiteral("Meier"), QStringLiteral("7")}}));
    EXPECT_EQ(abbildAltdaten(), vorher);
    EXPECT_NE(env->messages().texts.last(), QStringLiteral("Der Importvorgang wurde abgeschlossen."));

    // A date that does not read refuses the whole import as well, with a message.
    db().exec(QStringLiteral("drop trigger stoerung"));
    env->messages().texts.clear();
    c.aDatum = QStringLiteral("31.02.2020");
    importieren(sicherung({a, b, c}, {}));
    EXPECT_EQ(env->messages().texts.last(), QStringLiteral("In der Sicherungsdatei der alten Version ist „31.02.2020“ "
                                                           "im Feld ADatum kein Datum. Es wurde nichts übernommen."));
    EXPECT_EQ(abbildAltdaten(), vorher);

    // So does an amount beyond what is stored exactly.
    env->messages().texts.clear();
    // The date is made valid again, so that the amount is the one thing left to refuse.
    c.aDatum = QStringLiteral("28.02.2020");
    c.eBetrag = QStringLiteral("10000000000000,00");
    importieren(sicherung({a, b, c}, {}));
    EXPECT_EQ(env->messages().texts.last(), QStringLiteral("In der Sicherungsdatei der alten Version ist "
                                                           "„10000000000000,00“ im Feld EBetrag zu groß. ")
                                                + Money::storableLimitText()
                                                + QStringLiteral(" Es wurde nichts übernommen."));
    EXPECT_EQ(abbildAltdaten(), vorher);

    // Once repaired the same file goes in whole.
    c.eBetrag = Inventar{}.eBetrag;
    importieren(sicherung({a, b, c}, {}));
    // The imported assets carry geloescht_satz 2, while the one from the start has 1 and is not
    // counted.
    EXPECT_EQ(zeilen(QStringLiteral("select count(*) from anlagenstammsatz where geloescht_satz = 2")),
              QStringList{QStringLiteral("3")});
}

// The second run meets the asset of the first and must refuse with a message, and the donors must
// stay at two. contains() lets other messages stand after that one.
TEST_F(AltversionTest, EinZweiterImportNimmtKeinenSpenderDoppelt)
{
    const QList<Altspender> spender{{QString(), QStringLiteral("Hans"), QStringLiteral("O'Neil"), QStringLiteral("7")},
                                    {QString(), QStringLiteral("Erika"), QStringLiteral("Muster"), QStringLiteral("8")}};
    importieren(sicherung({Inventar{QStringLiteral("105")}}, spender));
    importieren(sicherung({Inventar{QStringLiteral("105")}}, spender));
    EXPECT_TRUE(env->messages().texts.contains(QStringLiteral(
        "Es sind bereits Anlagen im Programm angelegt. Daten aus der alten Version des KVR Kasimos können nur "
        "übernommen werden, sofern noch keine Anlagen im Programm angelegt sind.")));
    EXPECT_EQ(zeilen(QStringLiteral("select count(*) from spender")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(zeilen(QStringLiteral("select count(*) from anlagenstammsatz")), QStringList{QStringLiteral("1")});
}

TEST_F(AltversionTest, EineAndereDateiIstKeineAltsicherung)
{
    const QString pfad = ordner.path() + QStringLiteral("/fremd.txt");
    QFile f(pfad);
    f.open(QIODevice::WriteOnly);
    f.write("Datensicherung des KVR Buchhalters\n10000\n");
    // The import reads the file while f is still in scope, so it is closed by hand to get the text
    // onto the disk first.
    f.close();
    importieren(pfad);
    EXPECT_EQ(env->messages().texts.last(),
              QStringLiteral("Bei der ausgewählten Datei handelt es sich um keine Datensicherung des alten KVR Kasimos"));
    EXPECT_TRUE(abbildAltdaten().isEmpty());
    // Cancelling the file dialog does nothing.
    env->messages().texts.clear();
    env->dialogs().answers.push_back(std::nullopt);
    maske->CB_Spender_AnlageClick(maske->CB_Spender_Anlage);
    EXPECT_EQ(env->messages().texts.size(), 1);
}

TEST(Altversion, ElementeUndAnlagenklassen)
{
    // Just the ampersand is decoded; the escaped angle brackets stay as they are.
    EXPECT_EQ(XmlElementInhalt(QStringLiteral("<a><Name>M&amp;M &lt;x&gt;</Name></a>"), QStringLiteral("Name")),
              QStringLiteral("M&M &lt;x&gt;"));
    // The tag name has to match in full: NameVorsatz begins with Name and stands first, yet must
    // not be taken for it.
    EXPECT_EQ(XmlElementInhalt(QStringLiteral("<NameVorsatz>Dr.</NameVorsatz><Name>Ohm</Name>"), QStringLiteral("Name")),
              QStringLiteral("Ohm"));
    EXPECT_EQ(XmlElementInhalt(QStringLiteral("<Name>offen"), QStringLiteral("Name")), QString());
    EXPECT_EQ(XmlElementInhalt(QStringLiteral("kein Element"), QStringLiteral("Name")), QString());

    // The rows test the edges of the account ranges: 100 to 109 gives 320, 110 to 119 gives 500,
    // 130 to 149 gives 110, 150 to 159 gives 120. Account 5000 gives 990 with five years and the
    // date 01.01; changing either drops it to 420, the class expected for accounts such as 99, 160
    // and 4999.
    const struct {
        qint64 konto;
        qint64 jahre;
        const char* datum;
        qint64 klasse;
    } faelle[] = {{100, 5, "01.03", 320}, {109, 5, "01.03", 320}, {110, 5, "01.03", 500}, {119, 1, "01.01", 500},
                  {120, 5, "01.01", 100}, {130, 5, "01.01", 110}, {149, 5, "01.01", 110}, {150, 5, "01.01", 120},
                  {159, 5, "01.01", 120}, {160, 5, "01.01", 420}, {940, 5, "01.01", 400}, {949, 3, "01.05", 400},
                  {5000, 5, "01.01", 990}, {5000, 4, "01.01", 420}, {5000, 5, "02.01", 420}, {4999, 5, "01.01", 420},
                  {99, 5, "01.01", 420}};
    for (const auto& f : faelle)
        EXPECT_EQ(AltKontoAnlagenklasse(f.konto, f.jahre, QString::fromLatin1(f.datum)), f.klasse) << f.konto;
}

} // namespace
