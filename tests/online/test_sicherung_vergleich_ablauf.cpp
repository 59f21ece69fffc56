// The restore question of the case met in use, through the program's own
// routines: a charity's laptop booked before the backup, cost centres set up
// and distributed since, the cost area opened (its statistics rebuild
// splits the asset rows over the areas and generates the depreciation
// bookings on the automatic asset account), the account chooser opened and
// the period loaded again. The question lists the cost work and the new
// booking only; loading the safety backup back brings them back.

#include "test_sicherung_fixture.h"
#include "test_verein_fixture.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "online/Unit_Verschl_XQ.h"
#include "platform/Money.h"

#include <QDir>
#include <ostream>

namespace {

struct Ausgabe {
    const char* programm;
    int plan;             // index of the chart in the club creation
    int bank;             // a financial account of the chart
    int aufwand;          // an account it books against
    int anlagenkonto;     // the automatic asset account
    const char* bankName;
    std::string name() const { return programm; }
};

void PrintTo(const Ausgabe& a, std::ostream* os)
{
    *os << a.programm;
}

class RuecksicherungNachKostenarbeit : public VereinTest, public ::testing::WithParamInterface<Ausgabe> {
protected:
    static constexpr qint64 kVerein = 4711;

    void SetUp() override
    {
        alsAusgabeStarten(QString::fromLatin1(GetParam().programm));
        Form_DataCon->VorlageUebernommen = true;
        ReferenzdatenAktualisieren();
        AktVereinsstammID = 0;
        BeginnWJ = EndeWJ = QDate();
        neuerVereinAnlegen(QString::number(kVerein), QStringLiteral("Tafel Hoffnung e.V."), QStringLiteral("2023"),
                           GetParam().plan);
        ASSERT_GT(AktVereinsstammID, 0);
        periode = AktVereinsstammID;
        AktNutzer = QStringLiteral("Kassenwart");
    }

    qint64 konto(int nummer)
    {
        return zahl(QStringLiteral("select id from ktoplan where vereinsstamm_id = ? and ktonummer = ?"),
                    {periode, nummer});
    }

    void buchung(int n, const QString& datum)
    {
        db().exec(QStringLiteral("insert into buchungen (vereinsstamm_id, zaehler_verein_per, id, datum, "
                                 "betrag_eingabe, finkto_ktoplan_id, gegenkto_ktoplan_id, bank_man_uebern, "
                                 "erstell_zeit, erstell_user, geloescht, art) values (?, ?, ?, ?, ?, ?, ?, 2, "
                                 "'2023-05-02 10:00:00', 'Kassenwart', 2, 'Sachkontenbuchung')"),
                  {periode, n, periode * 1000 + n, datum, -50.0 * n, konto(GetParam().bank),
                   konto(GetParam().aufwand)});
    }

    // The laptop as the asset screens write it: the purchase confirmed,
    // then the depreciation calculated.
    void laptop()
    {
        const qint64 id = Form_DataCon->GetAnlagenID(100000, periode);
        db().exec(QStringLiteral("insert into anlagenstammsatz (vereinsstamm_id, id, anlagennummer, "
                                 "anlagenklasser_id, bezeichnung1, bezeichnung2, anschaffungsdatum, datum_afa_begin, "
                                 "afa_jahre, afa_prozent, afa_man_auto_keine, nutzung_proz_i, nutzung_proz_v, "
                                 "nutzung_proz_z, nutzung_proz_w, abgang_ja_nein, geloescht_satz, erstell_zeit, "
                                 "erstell_user) values (?, ?, 100000, 9910410, 'Laptop Jugendbüro', '', '2023-03-01', "
                                 "'2023-03-01', 3, 0, 2, 0, 0, 0, 100, 2, 2, '2023-03-01 10:00:00', 'Kassenwart')"),
                  {periode, id});
        AssetEngine anlagen(db(), AssetContext::aktuell());
        anlagen.ZugangVormerken(Money::fromDouble(1199.0, Rounding::HalfAwayFromZero), id);
        anlagen.AnlagenbuchungenBestaetigen();
        AlleAnlagenNeuBerechnen(periode);
    }

    // What the program sets on the automatic asset account by itself.
    QString anlagenkontoStand()
    {
        return db()
            .scalar(QStringLiteral("select status_finkto || '/' || eigener_plan from ktoplan where id = ?"),
                    {konto(GetParam().anlagenkonto)})
            .toString();
    }

    void ladenUndWaehlen(const QString& pfad)
    {
        env->dialogs().answers.push_back(pfad);
        Frame_Sys_Datensicherung->CornerButtonHerstellenClick(Frame_Sys_Datensicherung->CornerButtonHerstellen);
        ASSERT_TRUE(SicherungsZeilen);
        Frame_Sys_Datensicherung->StringGridJahre->selectRow(0);
    }

    void periodenKnopf(QMessageBox::StandardButton antwort)
    {
        env->messages().clear();
        env->messages().answers.push_back(antwort);
        Frame_Sys_Datensicherung->CB_Buchungsperiode_ladenClick(Frame_Sys_Datensicherung->CB_Buchungsperiode_laden);
    }

    QString frage() const
    {
        return env->messages().questions.empty() ? QString() : env->messages().questions[0].text;
    }

    static QString mitListe(const QString& liste)
    {
        return kEinleitungPeriode + liste + QStringLiteral("\r\r") + SicherungMeldung::wirdVorherGesichert()
            + QStringLiteral("\r\r") + kFrageUeberschreiben;
    }

    qint64 periode = 0;
};

TEST_P(RuecksicherungNachKostenarbeit, TheQuestionsNameWhatChangedAndWhatComesBack)
{
    for (int n = 1; n <= 6; ++n)
        buchung(n, QStringLiteral("2023-%1-15").arg(n, 2, 10, QChar(u'0')));
    laptop();
    Form_DataCon->StatusFinanzKonto_nachtragen();
    const QString sicherung = env->dataFolder() + QStringLiteral("Sicherung.kvrb");
    ASSERT_TRUE(Frame_Sys_Datensicherung->SicherungSchreiben(
        sicherung, Form_Verschl_XQ->GK_PASS_OFFLINE(QString::number(kVerein)), 0, kVerein, 1));
    const QString vorAnlagen = dump().filter(QStringLiteral("anlagenbuchungen: ")).join(u'\n');
    const QString vorKonto = anlagenkontoStand();

    // Cost centres and distributions, the cost area opened, a booking of
    // 28.12., the account chooser opened and the period loaded again.
    for (int n : {10, 20})
        db().exec(QStringLiteral("insert into kstplan (vereinsstamm_id, id, kstnummer, kstbezeichnung) values (?, ?, "
                                 "?, ?)"),
                  {periode, periode * 1000 + n, n,
                   n == 10 ? QStringLiteral("Jugendarbeit") : QStringLiteral("Sommerfest")});
    db().exec(QStringLiteral("update buchungen set kst1_id = ?, kst1proz = 50, kst2_id = ?, kst2proz = 50 where "
                             "vereinsstamm_id = ?"),
              {periode * 1000 + 10, periode * 1000 + 20, periode});
    Form_DataCon->CallSubroutine(1302);
    buchung(9, QStringLiteral("2023-12-28"));
    Form_DataCon->EigenerKtoPlanNachtragen();
    Form_DataCon->StatusFinanzKonto_nachtragen();
    // The routines did write the asset rows and the asset account anew.
    ASSERT_NE(dump().filter(QStringLiteral("anlagenbuchungen: ")).join(u'\n'), vorAnlagen);
    ASSERT_NE(anlagenkontoStand(), vorKonto);

    const QString bank = QStringLiteral("%1 %2").arg(GetParam().bank).arg(QString::fromUtf8(GetParam().bankName));
    ladenUndWaehlen(sicherung);
    periodenKnopf(QMessageBox::No);
    EXPECT_EQ(frage().toStdString(),
              mitListe(QStringLiteral("Entfallen – 1 Buchung, je Finanzkonto:\r- ") + bank
                       + QStringLiteral(
                           ": 1 Buchung vom 28.12.2023\r\r"
                           "Kostenstellenplan – 2 Kostenstellen seit der Sicherung angelegt, geändert oder gelöscht:\r"
                           "- 10 Jugendarbeit: entfällt\r- 20 Sommerfest: entfällt\r\r"
                           "Verteilungen auf Kostenstellen – 6 Buchungen mit 12 Kostenstellenbuchungen, seit der "
                           "Sicherung verteilt oder geändert:\r"
                           "- 10 Jugendarbeit: 6 Verteilungen entfallen\r- 20 Sommerfest: 6 Verteilungen entfallen"))
                  .toStdString());

    // Restored, with the period loaded again; the safety backup loaded back
    // brings the booking, the cost centres and their distributions back.
    periodenKnopf(QMessageBox::Yes);
    const QStringList kopien = QDir(Datenpfad + QStringLiteral("Backup")).entryList(QDir::Files);
    ASSERT_EQ(kopien.size(), 1);
    Form_DataCon->StatusFinanzKonto_nachtragen();
    ladenUndWaehlen(Datenpfad + QStringLiteral("Backup/") + kopien[0]);
    periodenKnopf(QMessageBox::No);
    EXPECT_EQ(frage().toStdString(),
              mitListe(kostenarbeitKommtZurueck(bank)).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Ausgaben, RuecksicherungNachKostenarbeit,
                         ::testing::Values(Ausgabe{"KVRLumeno", 1, 1801, 6000, 690, "Bank"},
                                           Ausgabe{"KVRKasimo", 1, 110, 400, 199, "Bankkonto 1"}),
                         [](const ::testing::TestParamInfo<Ausgabe>& i) { return i.param.name(); });

} // namespace
