// The controls of the booking screen and of the chart panels it opens that
// read the data file, clicked while another program holds it: the one
// message, and the window (every panel, field, list and its marked row,
// option and tab) and what the screens work on stay as they were. Once the
// lock is gone the same click works.

#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "BuchungsFixture.h"
#include "FremdeSperre.h"

#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "shell/Unit_Master.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <QMessageBox>
#include <tuple>

namespace {

class BuchungAbgelehnt : public BuchungTest {
protected:
    static constexpr Ausgabe ausgaben[] = {{"KVRLumeno", 60, 1601}, {"KVRKasimo", 10, 100}};

    // The edition's booking screen with two bookings on an expense account.
    void ausgabeStarten(const Ausgabe& a)
    {
        neuStarten(QString::fromLatin1(a.programm));
        Plan plan;
        plan.vereinsart = a.vereinsart;
        plan.finanzkonto = a.finanzkonto;
        buchungsbildschirm(plan);
        // An expense account, one whose bookings are split over the areas
        // where the chart has such.
        aufwand = wert(QStringLiteral("select k.ktonummer from ktoplan k join kontenklassen c on k.kontenklassen_id = "
                                      "c.id where k.vereinsstamm_id = ? and c.finanzkto = 2 and k.manuel_bebuchbar = "
                                      "1 and k.sonderfunktion is null order by c.ivwz_aenderbar = 1 desc, "
                                      "k.ktonummer limit 1"),
                       {AktVereinsstammID})
                      .toInt();
        ASSERT_GT(aufwand, 0);
        // A second account opened, to change to.
        const qint64 erstes = AktFinanzkontoID;
        zweites = wert(QStringLiteral("select k.ktonummer from ktoplan k join kontenklassen c on k.kontenklassen_id = "
                                      "c.id where k.vereinsstamm_id = ? and c.finanzkto = 1 and k.manuel_bebuchbar = "
                                      "1 and k.ktonummer <> ? order by k.ktonummer limit 1"),
                       {AktVereinsstammID, a.finanzkonto})
                      .toInt();
        ASSERT_GT(zweites, 0);
        finanzkontoOeffnen(zweites);
        AktFinanzkontoID = erstes;
        buchung = buchungSchreiben(10, 7, QStringLiteral("2024-03-01"), -100, aufwand);
        buchungSchreiben(11, 8, QStringLiteral("2024-02-01"), -50, aufwand);
        b->BuchungsGridfuellen();
        meldungenLeeren();
    }

    // What the booking screens work on besides what the window shows.
    static QStringList arbeitsstand()
    {
        return {QString::number(BuchungsErfassungsArt), QString::number(Frame_Buch_Master->Bearbeitungsmodus),
                EroeffnungAufrufer, KontenplanAufrufer, QString::number(AktFinanzkontoID),
                QString::number(GemerkteGridZeile)};
    }

    // The row of the list whose first cell is the number.
    static int zeileVon(TStringGrid* g, int nummer)
    {
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(0, z) == QString::number(nummer))
                return z;
        return -1;
    }

    // Marks the row of the list whose first cell is the number.
    static void zeileMarkieren(TStringGrid* g, int nummer)
    {
        for (int z = 0; z < g->rowCount(); ++z)
            if (g->cells(0, z) == QString::number(nummer))
                g->selectRow(z);
    }

    int aufwand = 0;
    int zweites = 0;
    qint64 buchung = 0;
};

TEST_F(BuchungAbgelehnt, EveryControlOfTheBookingScreenThatReadsTheDataFileLeavesTheWindowAsItWas)
{
    TFrame_Buch_Ktoplan* k = nullptr;
    // Each case starts on the booking screen with no panel over it.
    const auto grund = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
    };
    const auto nach = [&](std::function<void()> schritt) {
        return [grund, schritt] {
            grund();
            schritt();
        };
    };
    const auto zeile = [&](int z) { return nach([&, z] { b->StringGrid_Buchungen2->selectRow(z); }); };
    const auto gebucht = nach([&] { buchungAuswaehlen(buchung); });
    const auto erfassung = [&] { b->SB_Buch_ManClick(nullptr); };
    const auto panel = [](std::function<QWidget*()> erwartet) {
        return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet()); };
    };
    const auto nichts = [] {};
    const auto frisch = nach(nichts);
    const auto verwalten = nach([&] { b->SB_Konten_Anpassen->click(); });
    const auto gegenkonten = nach([&] {
        erfassung();
        b->BT_Such_GegenKto->click();
        k->RadioButton_alle->setChecked(true);
        zeileMarkieren(k->StringGridGegenkto, aufwand);
    });
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        k = Frame_Buch_Ktoplan;
        std::vector<Klickfall> faelle{
                {"Manuell buchen", frisch, [&] { alsNutzer::klicken(b->SB_Buch_Man); },
                 [&] { EXPECT_EQ(b->TextBeenden->text(), QStringLiteral("Erfassung abbrechen")); }},
                {"Erfassung abbrechen", nach(erfassung), [&] { alsNutzer::klicken(b->SB_Erfass_Beenden); }, nichts},
                {"Zeile der Buchungsliste", zeile(0), [&] { alsNutzer::zeileKlicken(b->StringGrid_Buchungen2, 1); },
                 [&] {
                     // The balance shown is the one of the booking marked.
                     EXPECT_EQ(b->StringGrid_Buchungen2->selectedRow(), 1);
                     const QString saldo = b->TextSaldoZeile->text();
                     b->ListenzeileWaehlen(0);
                     b->ListenzeileWaehlen(1);
                     EXPECT_EQ(saldo, b->TextSaldoZeile->text());
                 }},
                {"Buchung ändern", gebucht, [&] { alsNutzer::klicken(b->SB_Buch_aender); }, nichts},
                {"Buchung kopieren", gebucht, [&] { alsNutzer::klicken(b->SB_Buch_kopieren); }, nichts},
                {"Buchung löschen", gebucht,
                 [&] {
                     env->messages().answers.push_back(QMessageBox::Yes);
                     alsNutzer::klicken(b->SB_Buch_loeschen);
                 },
                 [&] { buchung = buchungSchreiben(12, 9, QStringLiteral("2024-03-01"), -100, aufwand); }},
                {"Finanzkonto wechseln", frisch, [&] { alsNutzer::klicken(b->SB_Finkto_Wechsel); },
                 panel([&] { return k->Rect_FinktoAUswahl; })},
                {"Finanzkonto bebuchen",
                 nach([&] {
                     b->SB_Finkto_Wechsel->click();
                     zeileMarkieren(k->StringGridFinanzktos2, zweites);
                 }),
                 [&] { alsNutzer::klicken(k->CB_Finkto_Bebuchen); },
                 [&] {
                     EXPECT_EQ(overlayPanel(), nullptr);
                     EXPECT_EQ(AktFinanzkontoID, Form_DataCon->GetKtoPlanID(zweites));
                     AktFinanzkontoID = Form_DataCon->GetKtoPlanID(a.finanzkonto);
                 }},
                {"Konten anpassen", frisch, [&] { alsNutzer::klicken(b->SB_Konten_Anpassen); },
                 panel([&] { return k->Rect_KontoAnpassen; })},
                {"Konto in der Kontenliste", verwalten,
                 [&] { alsNutzer::zeileKlicken(k->StringGrid_KontenVerwalten, zeileVon(k->StringGrid_KontenVerwalten, aufwand)); },
                 [&] {
                     // The detail shows the account marked, and what its buttons do acts on it.
                     EXPECT_EQ(k->Editktonummer->text(), QString::number(aufwand));
                     EXPECT_EQ(k->StringGrid_KontenVerwalten->cells(0, k->StringGrid_KontenVerwalten->selectedRow()),
                               QString::number(aufwand));
                 }},
                {"Neues Konto", verwalten, [&] { alsNutzer::klicken(k->CornerButtonKtoNeuesKonto); },
                 panel([&] { return k->Rect_NeuesKto; })},
                {"Konto ändern",
                 nach([&] {
                     b->SB_Konten_Anpassen->click();
                     zeileMarkieren(k->StringGrid_KontenVerwalten, aufwand);
                 }),
                 [&] { alsNutzer::klicken(k->CornerButtonKontoAendern); }, nichts},
                {"Kontenplan schließen", verwalten, [&] { alsNutzer::klicken(k->CornerButtonAbbrechen); },
                 panel([] { return nullptr; })},
                {"Gegenkonto suchen", nach(erfassung), [&] { alsNutzer::klicken(b->BT_Such_GegenKto); },
                 panel([&] { return k->Rect_GegenKontoAuswahl; })},
                {"Nur Konten aus eigenem Kontenplan", gegenkonten,
                 [&] { alsNutzer::klicken(k->RadioButton1); }, [&] { EXPECT_TRUE(k->RadioButton1->isChecked()); }},
                {"Kostenstelle suchen", nach(erfassung), [&] { alsNutzer::klicken(b->SearchEditButton2); }, nichts},
                {"Konten verwalten aus der Gegenkontoauswahl", gegenkonten,
                 [&] { alsNutzer::klicken(k->CornerButtonKontenVerwalten); }, panel([&] { return k->Rect_KontoAnpassen; })},
                {"Umsatzsteuerschlüssel suchen",
                 nach([&] {
                     erfassung();
                     alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
                     alsNutzer::feldVerlassen();
                 }),
                 [&] { alsNutzer::klicken(b->SearchEditButtonUSt); }, panel([&] { return k->Rect_USt_Ausw; })},
                {"Gegenkonto übernehmen", gegenkonten,
                 [&] { alsNutzer::klicken(k->CornerButtonKtoUebernehmen); }, panel([] { return nullptr; })},
                // Its "Beenden" lies on the page of the sort order.
                {"Einstellungen schließen",
                 nach([&] {
                     b->SB_Sortieren->click();
                     alsNutzer::tabKlicken(Frame_Buch_Sortierung->TabControl, Frame_Buch_Sortierung->TI_Sortieren);
                 }),
                 [&] { alsNutzer::klicken(Frame_Buch_Sortierung->CornerButtonAbbrechen); }, panel([] { return nullptr; })},
        };
        // The settings and the split over the areas only where the chart
        // keeps areas.
        if (AnzahlVerBereiche != 0)
            faelle.insert(faelle.end(),
                          {{"Einstellungen", frisch, [&] { alsNutzer::klicken(b->SB_Sortieren); },
                            panel([] { return Frame_Buch_Sortierung->Rect_Buch_Einstellungen; })},
                           {"Bereiche neu verteilen", frisch, [&] { alsNutzer::klicken(b->SB_Verteilung); },
                            panel([] { return Frame_Buch_Verteilung->Rect_SachAuswahl; })},
                           {"Konto für die Verteilung auswählen",
                            nach([&] {
                                b->SB_Verteilung->click();
                                zeileMarkieren(Frame_Buch_Verteilung->StringGrid_Sachkonten, aufwand);
                            }),
                            [&] { alsNutzer::klicken(Frame_Buch_Verteilung->CB_Kto_auswaehlen); }, nichts}});
        abgelehntPruefen(faelle, arbeitsstand);
    }
}

TEST_F(BuchungAbgelehnt, EveryControlOfBankAssistedEntryThatReadsTheDataFileLeavesTheWindowAsItWas)
{
    // Bank-assisted entry on the first of two open lines of the account.
    const auto bank = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
        b->SB_Buch_BankClick(nullptr);
        b->StringGrid_Bank->selectRow(0);
    };
    // The entry shows the second line, the one marked.
    const auto zweiteZeile = [&] {
        EXPECT_EQ(b->StringGrid_Bank->selectedRow(), 1);
        EXPECT_EQ(b->EditDatum->text(), b->StringGrid_Bank->cells(2, 1));
        EXPECT_EQ(b->EditBetrag->text(), b->StringGrid_Bank->cells(3, 1));
    };
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        for (const auto& [id, datum, betrag, zweck] :
             {std::tuple{1, "2024-04-02", -80.0, "Hallenmiete April"}, std::tuple{2, "2024-04-05", 25.0, "Beitrag"}})
            env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, "
                                          "fin_kto_id, datum, betrag, empfaenger, verwendungszweck, status) values "
                                          "(?, ?, ?, ?, ?, ?, 'Sportfreunde Musterstadt', ?, 'offen')"),
                           {id, id, AktVereinsstammID, AktFinanzkontoID, QString::fromLatin1(datum), betrag,
                            QString::fromLatin1(zweck)});
        abgelehntPruefen(
            {
                {"Bankgestützt buchen",
                 [&] {
                     RechteckSignalSenden(nullptr, SignalDeckkraft);
                     Form_DataCon->CallSubroutine(1101);
                 },
                 [&] { alsNutzer::klicken(b->SB_Buch_Bank); }, [&] { EXPECT_FALSE(b->Rec_Bankinfos->isHidden()); }},
                {"Bankzeile", bank, [&] { alsNutzer::zeileKlicken(b->StringGrid_Bank, 1); }, zweiteZeile},
                // What is typed for the first line is dropped with "Ja". The
                // question comes once the click is done, which leaves the
                // focus in the list, as after "Nein": the page has it there.
                {"Bankzeile nach einer Eingabe",
                 [&] {
                     bank();
                     alsNutzer::tippen(b->EditBemerkung, QStringLiteral("Miete"));
                     alsNutzer::zeileKlicken(b->StringGrid_Bank, 0);
                 },
                 [&] {
                     env->messages().answers.push_back(QMessageBox::Yes);
                     alsNutzer::zeileKlicken(b->StringGrid_Bank, 1);
                 },
                 zweiteZeile},
                // Another program's write lets the click read the line up to
                // its first write; once the lock is gone the same line chosen
                // again is shown.
                {"Bankzeile während eines fremden Schreibens", bank,
                 [&] { alsNutzer::zeileKlicken(b->StringGrid_Bank, 1); }, zweiteZeile, FremdeSperre::Art::Schreiben},
            },
            arbeitsstand);
    }
}

} // namespace

namespace {

// An account typed into the entry and left with Tab while another program
// holds the data file: one message, the cursor stays in the field with what
// was typed, and once the lock is gone the field is looked up the next time
// it is left, whether the user leaves it at once or types the number again.
TEST_F(BuchungAbgelehnt, AnAccountWhoseLookupWasRefusedIsLookedUpWhenLeftAgain)
{
    for (const Ausgabe& a : ausgaben) {
        for (const auto& [nochmalGetippt, alsFenster] : {std::pair{false, false}, {true, false}, {false, true}}) {
            SCOPED_TRACE(testing::Message() << a.programm << (nochmalGetippt ? ", typed again" : ", left again")
                                            << (alsFenster ? ", the message a window of its own" : ""));
            ausgabeStarten(a);
            sperrenSofortMelden(env->db());
            if (alsFenster)
                env->messages().onMessage = [](const QString&) { alsNutzer::fensterNimmtDieEingabe(); };
            alsNutzer::klicken(b->SB_Buch_Man);
            alsNutzer::tippen(b->EditBetrag, QStringLiteral("-20"));
            alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
            {
                FremdeSperre sperre(env->databaseFile());
                ASSERT_TRUE(sperre.gehalten());
                alsNutzer::feldVerlassen();
                ASSERT_EQ(env->messages().messagesShown.size(), 1);
                EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
                EXPECT_EQ(QApplication::focusWidget(), b->EditGegenkonto);
                EXPECT_EQ(b->EditGegenkonto->text(), QString::number(aufwand));
                EXPECT_EQ(b->Text_Gegenkonto->text(), QString());
            }
            meldungenLeeren();
            if (nochmalGetippt) {
                alsNutzer::taste(Qt::Key_A, Qt::ControlModifier);
                alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
            }
            alsNutzer::feldVerlassen();
            EXPECT_EQ(env->messages().messagesShown, QStringList{});
            EXPECT_EQ(b->Text_Gegenkonto->text(),
                      Form_DataCon->GetKtoBezeichnung(Form_DataCon->GetKtoPlanID(aufwand)));
            EXPECT_NE(QApplication::focusWidget(), b->EditGegenkonto);
            env->messages().onMessage = nullptr;
        }
    }
}

} // namespace

namespace {

// Keys typed while the program waits on the data file that another program
// holds: the account is left with Tab, its lookup waits, and the user types
// the remark meanwhile, where the Tab has taken him. When the lock message
// comes (and takes the keyboard), the remark is in its field; the cursor is
// back in the account, whose lookup was refused, and once the lock is gone
// the booking is saved with the remark.
TEST_F(BuchungAbgelehnt, TextTypedWhileTheProgramWaitsStaysInItsField)
{
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        sperrenSofortMelden(env->db());
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-20"));
        alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
        const qint64 vorher = wert(QStringLiteral("select count(*) from buchungen")).toLongLong();
        meldungenLeeren();
        {
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            waehrendDesWartens(env->db(), [] {
                for (const QChar c : QStringLiteral("Miete"))
                    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
                        QCoreApplication::postEvent(Form_Master->windowHandle(),
                                                    new QKeyEvent(t, Qt::Key_unknown, Qt::NoModifier, QString(c)));
            });
            alsNutzer::feldVerlassen();
            sperrenSofortMelden(env->db());
            ASSERT_EQ(env->messages().messagesShown.size(), 1) << env->messages().messagesShown.join(u'|').toStdString();
            EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()));
            EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Miete"));
            EXPECT_EQ(QApplication::focusWidget(), b->EditGegenkonto);
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(b->EditBemerkung->text(), QStringLiteral("Miete"));
        EXPECT_EQ(b->EditGegenkonto->text(), QString::number(aufwand));
        meldungenLeeren();
        alsNutzer::feldVerlassen();
        // Where the chart splits the account over the areas, all to the first.
        if (b->EditIdeellAnteil->isVisible() && b->EditIdeellAnteil->isEnabled() && !b->EditIdeellAnteil->isReadOnly())
            alsNutzer::ersetzen(b->EditIdeellAnteil, QStringLiteral("100"));
        alsNutzer::klicken(b->SB_Buch_Speichern);
        EXPECT_EQ(env->messages().messagesShown, QStringList{});
        EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen")).toLongLong(), vorher + 1);
        EXPECT_EQ(wert(QStringLiteral("select bemerkung from buchungen order by rowid desc limit 1")).toString(),
                  QStringLiteral("Miete"));
    }
}

} // namespace

namespace {

// A click that writes, interrupted by another program (a backup tool) that
// takes the data file before its first statement, then before its second, and
// so on: each refused click gives the one message and leaves the window, what
// the screens work on and the rows of the data file as they were, so that
// the treasurer neither books twice nor believes a deletion failed. Once a
// click runs to its end, it has written exactly once.
class BuchungGanzOderGarNicht : public BuchungAbgelehnt {
protected:
    using Schreibklick = AbgelehnterKlick;

    // The rows the booking screens write.
    QStringList daten()
    {
        return tabellenzeilen(env->db(), {"buchungen", "bankdaten", "dokumente", "spenden", "vereinsstamm"});
    }

    // What the booking screens work on, the posting's own values too.
    static QStringList stand()
    {
        TFrame_Buch_Master* m = Frame_Buch_Master;
        return arbeitsstand() + QStringList{m->SplittRestbetrag.toSql(), QString::number(m->SplittReferenz),
                                            FinKontoSaldo.toSql(), m->LetzteBelegnummer, QString::number(SortFinkto),
                                            QString::number(BelegnrAutomatisch)};
    }

    void ganzOderGarNicht(const std::vector<Schreibklick>& faelle)
    {
        schreibklicksPruefen(faelle,
                             {.daten = [this] { return daten(); },
                              .zustand = [] { return fenster() + stand(); },
                              .nurSperrmeldung = true},
                             true);
    }

    // Bank lines of the account: two open ones, and a later one that the
    // reconciliation has not seen yet.
    void bankzeilen()
    {
        for (const auto& [id, datum, betrag, status] :
             {std::tuple{1, "2024-04-02", -80.0, "offen"}, std::tuple{2, "2024-04-05", 25.0, "offen"},
              std::tuple{3, "2024-04-09", 12.0, ""}})
            env->db().exec(QStringLiteral("insert into bankdaten (id, zaehler_verein_per, vereinsstamm_id, fin_kto_id, "
                                          "datum, betrag, empfaenger, verwendungszweck, status) values (?, ?, ?, ?, ?, "
                                          "?, 'Sportfreunde Musterstadt', 'Hallenmiete', nullif(?, ''))"),
                           {id, id, AktVereinsstammID, AktFinanzkontoID, QString::fromLatin1(datum), betrag,
                            QString::fromLatin1(status)});
    }

    // The contra account typed, and where the chart splits it over the areas,
    // all to the first.
    void gegenkontoTippen()
    {
        alsNutzer::tippen(b->EditGegenkonto, QString::number(aufwand));
        alsNutzer::feldVerlassen();
        anteilTippen();
    }

    void anteilTippen()
    {
        if (b->EditIdeellAnteil->isVisible() && b->EditIdeellAnteil->isEnabled() && !b->EditIdeellAnteil->isReadOnly()) {
            alsNutzer::ersetzen(b->EditIdeellAnteil, QStringLiteral("100"));
            alsNutzer::feldVerlassen();
        }
    }

    qint64 lebend(const QString& bedingung)
    {
        return wert(QStringLiteral("select count(*) from buchungen where geloescht = 2 and ") + bedingung).toLongLong();
    }

    // A document of the booking: captured for the entry under way (the
    // temporary link), or stored with a saved booking. Gives its id.
    qint64 beleg(const QString& modulId, bool fuerDieErfassung = false)
    {
        const qint64 id = wert(QStringLiteral("select ifnull(max(id), 0) + 1 from dokumente")).toLongLong();
        env->db().exec(QStringLiteral("insert into dokumente (id, actionflag, vereinsstamm_id, zaehler, dateiname, "
                                      "dateiname_server, modul, modul_id) values (?, ?, ?, ?, 'quittung.pdf', "
                                      "'quittung.pdf', 'Buchhaltung', ?)"),
                       {id, fuerDieErfassung ? QStringLiteral("T") : QStringLiteral("I"), AktVereinsstammID, id, modulId});
        return id;
    }

    // The booking the document belongs to now.
    QString belegBei(qint64 id)
    {
        return wert(QStringLiteral("select actionflag || ' ' || modul_id from dokumente where id = ?"), {id}).toString();
    }
};

TEST_F(BuchungGanzOderGarNicht, AClickThatWritesCountsWithTheScreenThatShowsItOrNotAtAll)
{
    const auto grund = [&] {
        RechteckSignalSenden(nullptr, SignalDeckkraft);
        Form_DataCon->CallSubroutine(1101);
    };
    const auto ja = [&] { env->messages().answers.push_back(QMessageBox::Yes); };
    const auto neu = [&](const QString& betrag) {
        grund();
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::tippen(b->EditBetrag, betrag);
        gegenkontoTippen();
    };
    // A split of -20,00 begun, and its first part of -12,00 typed.
    const auto splitt = [&] {
        grund();
        alsNutzer::klicken(b->SB_Buch_Man);
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-20"));
        alsNutzer::feldVerlassen();
        ja();
        alsNutzer::klicken(b->SB_Betrag_Splitten);
        alsNutzer::tippen(b->EditBetrag, QStringLiteral("-12"));
        gegenkontoTippen();
    };
    // The same with the first part posted.
    const auto splittMitTeil = [&] {
        splitt();
        alsNutzer::klicken(b->SB_Buch_Speichern);
        ASSERT_EQ(b->SplittRestbetrag, Money::fromUnits(-8));
    };
    const auto bank = [&] {
        grund();
        alsNutzer::klicken(b->SB_Buch_Bank);
    };
    const auto speichern = [&] { alsNutzer::klicken(b->SB_Buch_Speichern); };
    // A change of the booking started with "Ja" and its amount typed.
    const auto aenderung = [&](const QString& betrag) {
        grund();
        buchungAuswaehlen(buchung);
        ja();
        alsNutzer::klicken(b->SB_Buch_aender);
        alsNutzer::ersetzen(b->EditBetrag, betrag);
        alsNutzer::feldVerlassen();
        anteilTippen();
    };
    // The live booking of that amount.
    const auto gebucht = [&](const char* betrag) {
        return wert(QStringLiteral("select id from buchungen where geloescht = 2 and betrag_eingabe = ")
                    + QLatin1String(betrag))
            .toLongLong();
    };
    qint64 belegId = 0;
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        bankzeilen();
        std::vector<Schreibklick> faelle{
            {"Buchung speichern", [&] { neu(QStringLiteral("-20")); }, speichern,
             [&] {
                 EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -20")), 1);
                 EXPECT_EQ(b->EditBetrag->text(), QString());
             }},
            {"Teil einer Splittbuchung speichern", splitt, speichern,
             [&] {
                 EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -12 and splitt_referenz is not null")), 1);
                 EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(-8));
             }},
            {"Letzten Teil einer Splittbuchung speichern",
             [&] {
                 splittMitTeil();
                 alsNutzer::tippen(b->EditBetrag, QStringLiteral("-8"));
                 gegenkontoTippen();
             },
             speichern,
             [&] {
                 EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -8 and splitt_referenz is not null")), 1);
                 EXPECT_TRUE(b->SplittRestbetrag.isZero());
                 EXPECT_TRUE(b->Rect_Splitt->isHidden());
             }},
            // The one part posted is no split any more.
            {"Splittbuchung beenden", splittMitTeil,
             [&] {
                 ja();
                 alsNutzer::klicken(b->SB_Erfass_Beenden);
             },
             [&] {
                 EXPECT_EQ(wert(QStringLiteral("select count(*) from buchungen b where splitt_referenz is not null and "
                                               "(select count(*) from buchungen c where c.splitt_referenz = "
                                               "b.splitt_referenz) = 1"))
                               .toInt(),
                           0);
                 EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
             }},
            // The receipt captured for the entry follows the booking saved.
            {"Buchung mit Beleg speichern",
             [&] {
                 neu(QStringLiteral("-25"));
                 belegId = beleg(QString::number(AktVereinsstammID) + QStringLiteral("-2024-03-01 10:00:00.000"), true);
             },
             speichern, [&] { EXPECT_EQ(belegBei(belegId), QStringLiteral("U %1").arg(gebucht("-25"))); }},
            {"Änderung speichern", [&] { aenderung(QStringLiteral("-120")); }, speichern,
             [&] {
                 EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -120")), 1);
                 EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {buchung}).toInt(), 1);
                 buchung = gebucht("-120");
             }},
            // The booking's receipt follows it to the changed row.
            {"Änderung mit Beleg speichern",
             [&] {
                 belegId = beleg(QString::number(buchung));
                 aenderung(QStringLiteral("-130"));
             },
             speichern,
             [&] {
                 buchung = gebucht("-130");
                 EXPECT_EQ(belegBei(belegId), QStringLiteral("U %1").arg(buchung));
             }},
            {"Buchung löschen",
             [&] {
                 grund();
                 buchungAuswaehlen(buchung);
             },
             [&] {
                 ja();
                 alsNutzer::klicken(b->SB_Buch_loeschen);
             },
             [&] {
                 EXPECT_EQ(wert(QStringLiteral("select geloescht from buchungen where id = ?"), {buchung}).toInt(), 1);
                 for (int z = 0; z < b->StringGrid_Buchungen2->rowCount(); ++z)
                     EXPECT_NE(b->StringGrid_Buchungen2->cells(9, z), QString::number(buchung));
                 // Its receipt stays without a booking, and the notice says so.
                 EXPECT_EQ(belegBei(belegId), QStringLiteral("U %1KEINEZUORDNUNG").arg(AktVereinsstammID));
                 ASSERT_EQ(env->messages().messagesShown.size(), 1);
                 EXPECT_TRUE(env->messages().messagesShown[0].startsWith(
                     QStringLiteral("Achtung - Zu dieser Buchung existieren Belege.")));
             },
             false, true},
            // The reconciliation opens the line it had not seen.
            {"Bankgestützt buchen", grund, [&] { alsNutzer::klicken(b->SB_Buch_Bank); },
             [&] {
                 EXPECT_EQ(wert(QStringLiteral("select status from bankdaten where id = 3")).toString(),
                           QStringLiteral("offen"));
                 EXPECT_EQ(b->StringGrid_Bank->cells(0, 2), QStringLiteral("offen"));
             }},
            {"Bankzeile buchen",
             [&] {
                 bank();
                 gegenkontoTippen();
             },
             speichern,
             [&] {
                 EXPECT_EQ(wert(QStringLiteral("select status from bankdaten where id = 1")).toString(),
                           QStringLiteral("verbucht"));
                 EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -80")), 1);
                 EXPECT_EQ(b->StringGrid_Bank->cells(0, 0), QStringLiteral("verbucht"));
                 EXPECT_EQ(b->StringGrid_Bank->selectedRow(), 1);
             }},
            {"Bankzeile manuell", bank,
             [&] {
                 ja();
                 alsNutzer::klicken(b->SB_Bankpos_manuell);
             },
             [&] {
                 EXPECT_EQ(wert(QStringLiteral("select status from bankdaten where id = 2")).toString(),
                           QStringLiteral("manuell"));
                 EXPECT_EQ(b->StringGrid_Bank->cells(0, 1), QStringLiteral("manuell"));
             }},
        };
        // Enter in the last share field asks whether to save, where the
        // chart shows the shares.
        if (b->EditWirtschaftlichAnteil->isVisible())
            faelle.push_back({"Buchung mit der Eingabetaste speichern",
                              [&] {
                                  neu(QStringLiteral("-30"));
                                  alsNutzer::klicken(b->EditZweckAnteil->isHidden() ? b->EditWirtschaftlichAnteil
                                                                                    : b->EditZweckAnteil);
                              },
                              [&] {
                                  ja();
                                  alsNutzer::taste(Qt::Key_Return);
                              },
                              [&] { EXPECT_EQ(lebend(QStringLiteral("betrag_eingabe = -30")), 1); }});
        // The settings and the split over the areas only where the chart
        // keeps areas. Each page of the settings saves its own values.
        const auto einstellungen = [&](TTabItem* seite, QAbstractButton* wahl) {
            return [&, seite, wahl] {
                grund();
                alsNutzer::klicken(b->SB_Sortieren);
                alsNutzer::tabKlicken(Frame_Buch_Sortierung->TabControl, seite);
                alsNutzer::klicken(wahl);
            };
        };
        // The click run whole says that it saved.
        const auto gespeichert = [&](std::function<void()> pruefung) {
            return [this, pruefung] {
                EXPECT_EQ(env->messages().messagesShown,
                          QStringList{QStringLiteral("Die neuen Vorgabewerte wurden gespeichert.")});
                pruefung();
            };
        };
        const auto spalte = [&](const char* name) {
            return wert(QStringLiteral("select %1 from vereinsstamm where id = ?").arg(QLatin1String(name)),
                        {AktVereinsstammID})
                .toInt();
        };
        if (AnzahlVerBereiche != 0)
            faelle.insert(
                faelle.end(),
                {{"Sortierung speichern",
                  einstellungen(Frame_Buch_Sortierung->TI_Sortieren, Frame_Buch_Sortierung->RadioButtonBelegnummer),
                  [&] { alsNutzer::klicken(Frame_Buch_Sortierung->CornerButtonOK); },
                  gespeichert([&] {
                      EXPECT_EQ(spalte("sort_finkto_dat_bel_eing"), 2);
                      EXPECT_EQ(SortFinkto, 2);
                  }),
                  false, true},
                 {"Belegnummernvergabe speichern",
                  einstellungen(Frame_Buch_Sortierung->TI_Belegnummer, Frame_Buch_Sortierung->RB_Beleg_auto_aus),
                  [&] { alsNutzer::klicken(Frame_Buch_Sortierung->CB_Beleg_OK); },
                  gespeichert([&] {
                      EXPECT_EQ(spalte("belegnr_auto_manuell"), 2);
                      EXPECT_FALSE(BelegnrAutomatisch);
                  }),
                  false, true},
                 {"Pflichtfelder speichern",
                  einstellungen(Frame_Buch_Sortierung->TI_USt, Frame_Buch_Sortierung->CheckBoxW),
                  [&] { alsNutzer::klicken(Frame_Buch_Sortierung->CB_IVWZ); },
                  gespeichert([&] {
                      EXPECT_EQ(spalte("vorschl_pflicht_w"), Frame_Buch_Sortierung->CheckBoxW->isChecked() ? 1 : 2);
                  }),
                  false, true}});
        if (AnzahlVerBereiche != 0)
            faelle.push_back(
                {"Bereiche neu verteilen",
                 [&] {
                     // A receipt of a booking on the account.
                     belegId = beleg(wert(QStringLiteral("select id from buchungen where geloescht = 2 and "
                                                         "gegenkto_ktoplan_id = ? order by id limit 1"),
                                          {Form_DataCon->GetKtoPlanID(aufwand)})
                                         .toString());
                     grund();
                     TFrame_Buch_Verteilung* v = Frame_Buch_Verteilung;
                     alsNutzer::klicken(b->SB_Verteilung);
                     alsNutzer::zeileKlicken(v->StringGrid_Sachkonten, zeileVon(v->StringGrid_Sachkonten, aufwand));
                     alsNutzer::klicken(v->CB_Kto_auswaehlen);
                     alsNutzer::klicken(v->CornerButton_Alle_markieren);
                     for (TEdit* e : {v->EditIdeellAnteil, v->EditVermAnteil, v->EditZweckAnteil, v->EditWirtschAnteil})
                         if (e->isVisible())
                             alsNutzer::ersetzen(e, e == v->EditIdeellAnteil ? QStringLiteral("40")
                                                   : e == v->EditWirtschAnteil ? QStringLiteral("60")
                                                                                : QStringLiteral("0"));
                     alsNutzer::feldVerlassen();
                 },
                 [&] {
                     ja();
                     alsNutzer::klicken(Frame_Buch_Verteilung->CB_Neue_Verteilung);
                 },
                 [&] {
                     EXPECT_GE(lebend(QStringLiteral("prozent_i = 40 and prozent_w = 60")), 1);
                     EXPECT_EQ(Frame_Buch_Verteilung->StringGridBuchungen->cells(4, 0), QStringLiteral("40,00"));
                     // The receipt of the booking split anew follows it to its new row.
                     EXPECT_EQ(wert(QStringLiteral("select b.prozent_i || ' ' || b.geloescht from dokumente d join "
                                                   "buchungen b on d.modul_id = b.id where d.id = ?"),
                                    {belegId})
                                   .toString(),
                               QStringLiteral("40.0 2"));
                 }});
        ganzOderGarNicht(faelle);
    }
}

} // namespace
