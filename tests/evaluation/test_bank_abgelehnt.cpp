// The controls of the bank statement import that read or write the data
// file, clicked while another program holds it: the one message, and every
// marker (the panel over the window, the account's import state, the chosen
// columns, the pasted lines, the lines to delete and their period, the bank
// lines of the booking screen, the keyboard focus) agrees with the page
// shown. Once the lock is gone the same click works.

#include "AuswertungFixture.h"
#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "platform/ui/PutBack.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>

namespace {

using namespace abbild;

// A camt statement file written into the folder, one debit of the amount
// (in the file's form) on each day.
QString auszugMitZeilen(const QTemporaryDir& ordner, const char* name, std::initializer_list<const char*> tage,
                        const char* betrag = "12.5")
{
    const QString auszug = ordner.filePath(QString::fromLatin1(name));
    QFile f(auszug);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text = "<Document><Stmt>";
    for (const char* tag : tage)
        text += QByteArray("<Ntry><Amt Ccy=\"EUR\">") + betrag + "</Amt><CdtDbtInd>DBIT</CdtDbtInd><BookgDt><Dt>" + tag
            + "</Dt></BookgDt><ValDt><Dt>" + tag + "</Dt></ValDt><RltdPties><Cdtr><Nm>Stadtwerke</Nm></Cdtr>"
                "</RltdPties><RmtInf><Ustrd>Strom</Ustrd></RmtInf></Ntry>";
    f.write(text + "</Stmt></Document>\n");
    return auszug;
}

QString auszugMitEinerZeile(const QTemporaryDir& ordner)
{
    return auszugMitZeilen(ordner, "auszug.xml", {"2024-05-02"});
}

class BankAbgelehnt : public AuswertungTest {
protected:
    using C = TFrame_Buch_Bank;
    void ausgabeStarten(const Ausgabe& a)
    {
        neuStarten(QString::fromLatin1(a.programm));
        Plan plan;
        plan.vereinsart = a.vereinsart;
        plan.finanzkonto = a.finanzkonto;
        buchungsbildschirm(plan);
        for (const auto& [zaehler, datum, betrag] :
             {std::tuple{1, "2024-02-01", -12.5}, std::tuple{2, "2024-03-01", 40.0}, std::tuple{3, "2024-04-01", 7.0}})
            db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, datum, "
                                     "betrag, auftraggeber, empfaenger, verwendungszweck) "
                                     "values (?, ?, ?, ?, ?, ?, 'X', 'Name', 'Zweck')"),
                      {Form_DataCon->GetBuchungenID(zaehler), zaehler, AktVereinsstammID, AktFinanzkontoID,
                       QString::fromLatin1(datum), betrag});
        env->now = QDateTime(QDate(2024, 5, 15), QTime(9, 0));
        sperrenSofortMelden(db());
        meldungenLeeren();
    }

    // Every marker and list of the bank import and of the booking screen's bank
    // lines, and the keyboard focus.
    static QStringList zustand()
    {
        TFrame_Buch_Bank& b = *Frame_Buch_Bank;
        QStringList s{b.Text_Kto_Info->text(), zeilen(b.StringGrid_loesch, C::C_LDatum),
                      b.DateEdit_von->date().toString(Qt::ISODate), b.DateEdit_bis->date().toString(Qt::ISODate),
                      zeilen(b.SG_Alle, 0), zeilen(b.SG_Auswahl, 0), b.Zelle(C::C_Datum, 0), b.Zelle(C::C_Betrag, 0),
                      QString::number(Frame_Buch_Master->StringGrid_Bank->rowCount())};
        QStringList spalten;
        for (int c = 0; c < C::kSpalten; ++c)
            if (!b.StringGrid_Bank->isColumnHidden(c))
                spalten << QString::number(c);
        s << spalten.join(u',');
        for (QWidget* w : std::initializer_list<QWidget*>{b.Rect_Bank_Import_start, b.Rect_Bank_CSV,
                                                          b.Rect_Import_CSV_Spalten, b.Rect_Bank_loesch})
            s << zeigt(w);
        s << QStringLiteral("Fokus ")
                 + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        return s;
    }

    void abgelehntKlicken(std::vector<AbgelehnterKlick> faelle)
    {
        // Each case starts without a panel over the window, in the
        // bank-assisted entry, whose bar holds the buttons of the import.
        for (AbgelehnterKlick& f : faelle)
            f.vorher = [v = std::move(f.vorher)] {
                RechteckSignalSenden(nullptr, 0);
                Frame_Buch_Master->SB_Buch_BankClick(nullptr);
                v();
            };
        ::abgelehntKlicken(*env, faelle, zustand);
    }
};

TEST_F(BankAbgelehnt, EveryControlOfTheBankImportThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    TFrame_Buch_Bank* bank = nullptr;
    const auto importStart = [&] { Frame_Buch_Master->SB_Bank_Umsatz->click(); };
    const auto eingabe = [&] {
        importStart();
        bank->CB_CSV_Datei->click();
    };
    const auto eingefuegt = [&] {
        // Date, amount, name and purpose.
        bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
        eingabe();
        bank->TextEinfuegen(QStringLiteral("01.05.2024\t-9,99\tStadtwerke\tStrom"));
    };
    const auto spaltenwahl = [&] {
        eingabe();
        bank->CB_Spalten->click();
        bank->SG_Alle->selectRow(0);
        bank->SpeedButtonAdd->click();
    };
    const auto loeschliste = [&] {
        Frame_Buch_Master->SB_Bank_loeschen->click();
        bank->StringGrid_loesch->selectRow(1);
    };
    // A statement file of one line, chosen in the file dialog.
    QTemporaryDir ordner;
    const QString auszug = auszugMitEinerZeile(ordner);
    ASSERT_FALSE(auszug.isEmpty());
    const auto sichtbar = [](QWidget* w) { return [w] { EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString(); }; };
    const auto bankzeilen = [&](int n) {
        return [&, n] { EXPECT_EQ(bank->StringGrid_loesch->rowCount(), n); };
    };
    const auto faelle = [&] {
        return std::vector<AbgelehnterKlick>{
            {"Bankumsätze importieren", [] {}, [&] { alsNutzer::klicken(Frame_Buch_Master->SB_Bank_Umsatz); }, sichtbar(bank->Rect_Bank_Import_start)},
            {"Bankumsätze löschen", [] {}, [&] { alsNutzer::klicken(Frame_Buch_Master->SB_Bank_loeschen); },
             sichtbar(bank->Rect_Bank_loesch)},
            {"Bankumsätze manuell einfügen", importStart, [&] { alsNutzer::klicken(bank->CB_CSV_Datei); }, sichtbar(bank->Rect_Bank_CSV)},
            {"Eingabe abbrechen", eingefuegt, [&] { alsNutzer::klicken(bank->CB_CSV_Abbrechen); },
             [&] { EXPECT_TRUE(bank->Rect_Bank_CSV->isHidden()); }},
            {"Eingabe übernehmen", eingefuegt, [&] { alsNutzer::klicken(bank->CB_CSV_Uebernehmen); },
             [&] {
                 EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from bankdaten")).toInt(), 4);
             }},
            {"Kontoauszug camt", importStart,
             [&] {
                 env->dialogs().answers.push_back(auszug);
                 alsNutzer::klicken(bank->CB_XML_Datei_B);
             },
             [&] {
                 EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from bankdaten where datum = '2024-05-02'")).toInt(),
                           1);
             }},
            {"Spalten übernehmen", spaltenwahl, [&] { alsNutzer::klicken(bank->CornerButtonOK); },
             [&] { EXPECT_TRUE(bank->Rect_Import_CSV_Spalten->isHidden()); }},
            {"markierte Zeile löschen", loeschliste, [&] { alsNutzer::klicken(bank->CB_Bank_Loesch); }, bankzeilen(4)},
            {"Zeitraum löschen", loeschliste, [&] { alsNutzer::klicken(bank->CornerButton1); }, bankzeilen(0), true},
        };
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        bank = Frame_Buch_Bank.get();
        abgelehntKlicken(faelle());
    }
}

// A click of the bank import that writes, interrupted by another program (a
// backup tool) that takes the data file before its first statement, then
// before its second, and so on: each refused click gives the one message and
// leaves the window, the markers and the bank lines and column profiles of
// the data file as they were, so that lines are neither taken over twice nor
// believed not deleted. Once a click runs to its end, it has written once.
TEST_F(BankAbgelehnt, AClickThatWritesCountsWithTheScreenThatShowsItOrNotAtAll)
{
    TFrame_Buch_Bank* bank = nullptr;
    const auto daten = [&] { return tabellenzeilen(db(), {"bankdaten", "sonstige_angaben"}); };
    const auto bankzeilen = [&] { return db().scalar(QStringLiteral("select count(*) from bankdaten")).toInt(); };
    // Each case starts in the bank-assisted entry, whose bar holds the
    // buttons of the import.
    const auto start = [&] {
        RechteckSignalSenden(nullptr, 0);
        Form_DataCon->CallSubroutine(1101);
        alsNutzer::klicken(Frame_Buch_Master->SB_Buch_Bank);
    };
    const auto importStart = [&] {
        start();
        alsNutzer::klicken(Frame_Buch_Master->SB_Bank_Umsatz);
    };
    const auto eingabe = [&] {
        importStart();
        alsNutzer::klicken(bank->CB_CSV_Datei);
    };
    const auto loeschliste = [&] {
        start();
        alsNutzer::klicken(Frame_Buch_Master->SB_Bank_loeschen);
        alsNutzer::zeileKlicken(bank->StringGrid_loesch, 1);
    };
    QTemporaryDir ordner;
    const QString auszug = auszugMitEinerZeile(ordner);
    ASSERT_FALSE(auszug.isEmpty());
    // A line of the year before and one of a day already imported, which the
    // import leaves out and names once it has taken the new line over.
    const QString mitHinweisen = auszugMitZeilen(ordner, "hinweise.xml", {"2023-12-30", "2024-03-15", "2024-05-03"});
    // An amount beyond what is stored exactly: the file's lines are refused.
    const QString zuGross = auszugMitZeilen(ordner, "zugross.xml", {"2024-05-04"}, "10000000000000.00");
    ASSERT_FALSE(mitHinweisen.isEmpty() || zuGross.isEmpty());
    const auto datei = [&](const QString& pfad) {
        return [&, pfad] {
            env->dialogs().answers.push_back(pfad);
            alsNutzer::klicken(bank->CB_XML_Datei_B);
        };
    };
    using Schreibklick = AbgelehnterKlick;
    const auto faelle = [&] {
        return std::vector<Schreibklick>{
            {"Eingabe übernehmen",
             [&] {
                 // Date, amount, name and purpose.
                 bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
                 eingabe();
                 bank->TextEinfuegen(QStringLiteral("01.05.2024\t-9,99\tStadtwerke\tStrom"));
             },
             [&] { alsNutzer::klicken(bank->CB_CSV_Uebernehmen); },
             [&] {
                 EXPECT_EQ(bankzeilen(), 4);
                 EXPECT_EQ(Frame_Buch_Master->StringGrid_Bank->rowCount(), 4);
             }},
            // The profile stays, and the refusal comes once the data file is free.
            {"Kontoauszug mit zu großem Betrag", importStart, datei(zuGross),
             [&] {
                 EXPECT_EQ(env->messages().messagesShown,
                           QStringList{CamtFormatFehlerText() + QStringLiteral("\r\r") + Money::storableLimitText()});
                 EXPECT_EQ(bank->SpaltenProfil(), QString::fromLatin1(kBankProfilCamt));
                 EXPECT_EQ(bankzeilen(), 4);
             },
             false, true},
            {"Kontoauszug camt", importStart, datei(auszug),
             [&] {
                 EXPECT_EQ(bankzeilen(), 5);
                 EXPECT_EQ(Frame_Buch_Master->StringGrid_Bank->rowCount(), 5);
             }},
            // The notices about the lines left out come once the data file is free.
            {"Kontoauszug mit Zeilen außerhalb der Periode und schon eingelesenen", importStart, datei(mitHinweisen),
             [&] {
                 const QStringList m = env->messages().messagesShown;
                 ASSERT_EQ(m.size(), 2) << m.join(u'|').toStdString();
                 EXPECT_TRUE(m[0].startsWith(QStringLiteral("Die aktuell aufgerufene Buchungsperiode beginnt am "
                                                            "01.01.2024")));
                 EXPECT_TRUE(m[1].startsWith(QStringLiteral("Hinweis:\r\rIn den zu importierenden Daten befinden sich "
                                                            "Bankbewegungen mit einem Datum vor dem 03.05.2024.")));
                 EXPECT_EQ(bankzeilen(), 6);
                 EXPECT_EQ(Frame_Buch_Master->StringGrid_Bank->rowCount(), 6);
             },
             false, true},
            {"Spalten Sparkasse", eingabe, [&] { alsNutzer::klicken(bank->C_Sparkasse); },
             [&] { EXPECT_EQ(bank->SpaltenProfil(), QStringLiteral("0607010803020910041112")); }},
            {"Spalten übernehmen",
             [&] {
                 eingabe();
                 alsNutzer::klicken(bank->CB_Spalten);
                 alsNutzer::zeileKlicken(bank->SG_Alle, 0);
                 alsNutzer::klicken(bank->SpeedButtonAdd);
             },
             [&] { alsNutzer::klicken(bank->CornerButtonOK); },
             [&] { EXPECT_TRUE(bank->Rect_Import_CSV_Spalten->isHidden()); }},
            {"markierte Zeile löschen", loeschliste, [&] { alsNutzer::klicken(bank->CB_Bank_Loesch); },
             [&] {
                 EXPECT_EQ(bankzeilen(), 5);
                 EXPECT_EQ(bank->StringGrid_loesch->rowCount(), 5);
             }},
            {"Zeitraum löschen", loeschliste,
             [&] {
                 env->messages().answers.push_back(QMessageBox::Yes);
                 alsNutzer::klicken(bank->CornerButton1);
             },
             [&] {
                 EXPECT_EQ(bankzeilen(), 0);
                 EXPECT_EQ(bank->StringGrid_loesch->rowCount(), 0);
             }},
        };
    };
    // The markers, and the bank lines of the booking screen with their state
    // and document number. (The import grid's hidden key column, which the
    // check of the pasted lines fills, is no part of what the page shows.)
    const auto stand = [] {
        TStringGrid* g = Frame_Buch_Master->StringGrid_Bank;
        return zustand() + QStringList{zeilen(g, 0), zeilen(g, 1), zeilen(g, 6)};
    };
    for (const Ausgabe& a : kAusgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        bank = Frame_Buch_Bank.get();
        schreibklicksPruefen(faelle(), {.daten = daten, .zustand = stand, .nurSperrmeldung = true}, true);
    }
}

} // namespace
