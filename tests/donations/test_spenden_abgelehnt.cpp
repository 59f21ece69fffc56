// The controls of the donation screens that read or write the data file,
// clicked while another program holds it: the one message, and every marker
// (the area's tab, the list and its marked row, the donation worked on, the
// fields, the panel over the window, the donors, the issuer data, the
// booking choice, the receipts' lists and the preview's report) agrees with
// the page shown. Once the lock is gone the same click works; a save that
// another program's write refused saves what was entered, once.

#include "SpendenFixture.h"
#include "AbgelehnteKlicks.h"
#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "platform/report/PreparedReport.h"
#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/PutBack.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"

#include <QFile>
#include <QTemporaryDir>
#include <QMessageBox>
#include <functional>

namespace {

using namespace abbild;

class SpendenAbgelehnt : public SpendenTest {
protected:
    void ausgabeStarten(const char* programm)
    {
        neuStarten(QString::fromLatin1(programm));
        einrichten();
        const qint64 meier = buchung(10, QStringLiteral("2024-02-03"), -50, 210, QStringLiteral("Spende Meier"));
        buchung(11, QStringLiteral("2024-02-04"), -70, 210, QStringLiteral("Spende Schulz"));
        anderesKonto = env->db()
                           .scalar(QStringLiteral("select ktonummer from ktoplan where vereinsstamm_id = ? "
                                                  "and status_finkto = '' and manuel_bebuchbar = 1 and ktonummer <> 210 "
                                                  "order by ktonummer"),
                                   {AktVereinsstammID})
                           .toInt();
        buchung(12, QStringLiteral("2024-02-05"), -30, anderesKonto, QStringLiteral("anderes Konto"));
        spender(QStringLiteral("Müller"), QStringLiteral("Anna"));
        spender(QStringLiteral("Zander"), QStringLiteral("Bernd"));
        spende({{QStringLiteral("datum"), QStringLiteral("2024-02-03")}, {QStringLiteral("buchungen_id"), meier}});
        spende({{QStringLiteral("datum"), QStringLiteral("2024-04-01")}});
        spende({{QStringLiteral("datum"), QStringLiteral("2024-05-01")}, {QStringLiteral("spender_nachname"), QStringLiteral("Zander")},
                {QStringLiteral("spender_vorname"), QStringLiteral("Bernd")}});
        env->now = QDateTime(QDate(2024, 6, 15), QTime(9, 0));
        sperrenSofortMelden(env->db());
        meldungenLeeren();
    }
    int anderesKonto = 0;

    // A fresh run of the edition as a club starts with donations: no donor
    // yet, the issuer data not filled in, the donations opened from the
    // menu. The donor register and the issuer data are not made yet.
    void ohneSpenderStarten(const char* programm)
    {
        neuStarten(QString::fromLatin1(programm));
        einrichten();
        QVariantMap leer;
        for (const char* spalte : {"sp_aussteller_organisation", "sp_aussteller_name", "sp_aussteller_strasse",
                                   "sp_aussteller_plz", "sp_aussteller_ort", "sp_foerdergrund_text", "sp_finanzamt",
                                   "sp_steuernummer", "sp_datum_beschein", "sp_veranlagungszeitraum",
                                   "sp_bestaetigung_text"})
            leer.insert(QLatin1String(spalte), QString());
        stammdatenSetzen(leer);
        sperrenSofortMelden(env->db());
        Form_DataCon->CallSubroutine(1901);
        alsNutzer::klicken(Frame_Menu->SB_Spenden);
        ASSERT_FALSE(Frame_Spenden_Master->isHidden());
        meldungenLeeren();
    }

    static QString reiter(TTabControl* t) { return t->objectName() + u' ' + (t->activeTab() ? t->activeTab()->objectName() : QString()); }
    // The donations page itself: its tab, list, entry and button rows, and
    // nothing of the screens made at their first use.
    static QStringList hauptseite()
    {
        TFrame_Spenden_Master& m = *Frame_Spenden_Master;
        QStringList s{reiter(Frame_Spenden_Menu->TabControl), zeilen(m.G_Spenden, TFrame_Spenden_Master::C_ID),
                      m.AktSpendenID, AusgewaehlteSpendeID, QString::number(ErfassungBuchungenID),
                      QString::number(SpendenkontoIndex), reiter(m.TabButton), reiter(m.TabMain), m.E_betrag->text(),
                      m.E_betraginbuchstaben->text(), m.L_Spender->text(), m.Text_Aus_Stamm->text(),
                      m.DE_Datum->date().toString(Qt::ISODate), liste(m.CB_Art), reiter(m.TabArt), zeigt(&m)};
        // The two button rows (one shown at a time, where the mask puts
        // them), their buttons, and what the entry makes usable or not.
        for (QWidget* w : std::initializer_list<QWidget*>{m.TabButton_Insert, m.TabButton_Save, m.TabMain, m.TabButton,
                                                          m.LAY_Data, m.G_Spenden, m.Edit_Such_Spende})
            s << zeigt(w) + (w->isEnabled() ? QStringLiteral(" frei") : QStringLiteral(" gesperrt")) + u' '
                    + QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        for (QWidget* seite : {m.TabButton_Insert, m.TabButton_Save})
            for (QAbstractButton* k : seite->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
                s << zeigt(k) + (k->isEnabled() ? QStringLiteral(" frei") : QStringLiteral(" gesperrt")) + u' '
                        + QString::number(k->x());
        return s;
    }
    // Every marker and list of the donation screens.
    static QStringList zustand()
    {
        TFrame_Spenden_Spender& sp = *Frame_Spenden_Spender;
        TFrame_Spenden_Stammdaten& st = *Frame_Spenden_Stammdaten;
        TFrame_Spenden_Drucken& d = *Frame_Spenden_Drucken;
        QStringList s = hauptseite();
        s << liste(sp.LV_Spender) << sp.E_Spender_Name->text() << reiter(sp.TabSpender) << sp.BT_Spender_Cancle->text()
          << st.E_Verein->text() << liste(st.ComboBox_Konten) << zeilen(st.StringGrid_Sp_Buch, 3) << liste(d.LV_Spender)
          << liste(d.LV_Spenden);
        for (QWidget* w : std::initializer_list<QWidget*>{&d, sp.Rect_Spender_Back, sp.BT_Spender_select,
                                                          st.Rect_Spenden_Stamm, st.Rect_Spenden_Aus_Fibu})
            s << zeigt(w);
        return s;
    }

    // Whether the receipt in the preview shows the text.
    static bool belegZeigt(const QString& text)
    {
        const auto bericht = Frame_Sys_Drucken_1->frxPreview_Main->report();
        if (bericht)
            for (const PreparedPage& seite : bericht->pages)
                for (const DrawnObject& o : seite.objects)
                    if (o.text.contains(text))
                        return true;
        return false;
    }

    // The donations opened from the main menu (which closes the panel over
    // the window first), the second one marked: a refused click must not
    // mark the first again.
    static void zweiteMarkiert()
    {
        RechteckSignalSenden(nullptr, 1.0);
        Form_DataCon->CallSubroutine(1401);
        Frame_Spenden_Master->G_Spenden->selectRow(1);
    }
    // The second donation being changed, its amount typed anew.
    static void zweiteAendern()
    {
        zweiteMarkiert();
        Frame_Spenden_Master->BT_Update->click();
        Frame_Spenden_Master->E_betrag->setText(QStringLiteral("77,00"));
    }
    // The receipts' page, opened with the second donation marked.
    static void belegeZeigen()
    {
        zweiteMarkiert();
        Frame_Spenden_Menu->TabControl->setActiveTab(Frame_Spenden_Menu->TI_2);
    }

    void abgelehntKlicken(const std::vector<AbgelehnterKlick>& faelle)
    {
        ::abgelehntKlicken(*env, faelle, zustand, [] { return Frame_Sys_Drucken_1->frxPreview_Main->report(); });
    }
};

TEST_F(SpendenAbgelehnt, EveryControlOfTheDonationScreensThatReadsTheDataFileLeavesItsMarkersWithThePageShown)
{
    TFrame_Spenden_Master* m = nullptr;
    TFrame_Spenden_Spender* sp = nullptr;
    TFrame_Spenden_Stammdaten* st = nullptr;
    TFrame_Spenden_Drucken* d = nullptr;
    const auto zweite = [&] { zweiteMarkiert(); };
    const auto aendern = [&] { zweiteAendern(); };
    const auto spenderPanel = [&] {
        zweite();
        m->SB_Spender_verwalten->click();
        sp->LV_Spender->setCurrentRow(1);
    };
    const auto buchungswahl = [&] {
        zweite();
        m->BT_Konto->click();
    };
    const auto belege = [&] { belegeZeigen(); };
    // The file chosen in the save dialog; a refused export does not ask for it.
    const auto exportieren = [&](QAbstractButton* knopf, const char* name) {
        if (env->dialogs().answers.empty())
            env->dialogs().answers.push_back(env->home() + u'/' + QLatin1String(name));
        alsNutzer::klicken(knopf);
    };
    // Once the lock is gone: the notice, the file and where it went.
    const auto datei = [&](const char* name) {
        return [&, name] {
            const QString pfad = env->home() + u'/' + QLatin1String(name);
            EXPECT_TRUE(QFile::exists(pfad));
            EXPECT_EQ(env->messages().messagesShown.size(), 2);
            EXPECT_TRUE(env->messages().messagesShown.value(1).endsWith(pfad));
        };
    };
    const auto sichtbar = [](QWidget* w) { return [w] { EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString(); }; };
    qint64 spenderVorher = 0;
    qint64 spendenVorher = 0;
    const auto faelle = [&] {
        return std::vector<AbgelehnterKlick>{
            {"Neue Spende manuell", zweite, [&] { alsNutzer::klicken(m->BT_Insert); }, sichtbar(sp->Rect_Spender_Back)},
            {"Neue Spende aus Buchung", zweite, [&] { alsNutzer::klicken(m->BT_Konto); }, sichtbar(st->Rect_Spenden_Aus_Fibu)},
            {"Spender verwalten", zweite, [&] { alsNutzer::klicken(m->SB_Spender_verwalten); }, sichtbar(sp->Rect_Spender_Back)},
            {"Stammdaten", zweite, [&] { alsNutzer::klicken(m->SB_STammdaten); }, sichtbar(st->Rect_Spenden_Stamm)},
            {"Spender ändern", aendern, [&] { alsNutzer::klicken(m->SP_Spender_Aendern); }, sichtbar(sp->Rect_Spender_Back)},
            {"Spende speichern", aendern, [&] { alsNutzer::klicken(m->BT_save); },
             [&] {
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden where betrag = 77 "
                                                 "and geloescht_ja_nein = 2")),
                           1);
             }},
            {"Belege drucken", zweite, [&] { alsNutzer::tabKlicken(Frame_Spenden_Menu->TabControl, Frame_Spenden_Menu->TI_2); },
             sichtbar(d)},
            {"Spender speichern",
             [&] {
                 spenderPanel();
                 sp->BT_Spender_Change->click();
                 sp->E_Spender_Name->setText(QStringLiteral("Zander-Neu"));
             },
             [&] { alsNutzer::klicken(sp->BT_Spender_Save); },
             [&] { EXPECT_TRUE(abbild::liste(sp->LV_Spender).contains(QStringLiteral("Zander-Neu"))); }},
            {"Spender löschen", spenderPanel, [&] { alsNutzer::klicken(sp->BT_Spender_Delete); },
             [&] { EXPECT_EQ(sp->LV_Spender->count(), 1); }, true},
            {"Stammdaten speichern",
             [&] {
                 zweite();
                 m->SB_STammdaten->click();
                 st->E_Verein->setText(QStringLiteral("TSV \"Musterstadt\""));
             },
             [&] { alsNutzer::klicken(st->BT_Stamm_Speichern); },
             [&] { EXPECT_TRUE(st->Rect_Spenden_Stamm->isHidden()); }},
            {"anderes Konto", buchungswahl, [&] { alsNutzer::eintragWaehlen(st->ComboBox_Konten, st->ComboBox_Konten->currentIndex() == 0 ? 1 : 0); },
             [&] {
                 EXPECT_EQ(st->StringGrid_Sp_Buch->cells(3, 0),
                           st->ComboBox_Konten->currentText().startsWith(QStringLiteral("210"))
                               ? QStringLiteral("Spende Meier")
                               : QStringLiteral("anderes Konto"));
             }},
            {"Spende erstellen",
             [&] {
                 buchungswahl();
                 st->ComboBox_Konten->setCurrentIndex(
                     st->ComboBox_Konten->findText(QStringLiteral("210"), Qt::MatchStartsWith));
                 st->StringGrid_Sp_Buch->selectRow(1);
             },
             [&] { alsNutzer::klicken(st->CB_Spende_Erstellen); }, sichtbar(sp->Rect_Spender_Back)},
            {"anderer Spender", belege, [&] { alsNutzer::zeileKlicken(d->LV_Spender, 1 - d->LV_Spender->currentRow()); },
             nullptr},
            {"andere Spende",
             [&] {
                 belege();
                 d->LV_Spender->setCurrentRow(0);
             },
             [&] { alsNutzer::zeileKlicken(d->LV_Spenden, 1 - d->LV_Spenden->currentRow()); },
             [&] {
                 // The receipt shown is the one of the donation marked, not of the other.
                 const QListWidgetItem* markiert = d->LV_Spenden->currentItem();
                 ASSERT_TRUE(markiert && markiert->isSelected());
                 const QListWidgetItem* andere = d->LV_Spenden->item(1 - d->LV_Spenden->currentRow());
                 EXPECT_TRUE(belegZeigt(TListView::detail(markiert).left(10)));
                 EXPECT_FALSE(belegZeigt(TListView::detail(andere).left(10)));
             }},
            {"Sammelbestätigung", belege, [&] { alsNutzer::klicken(d->SB_Sammelbestaetigung); }, nullptr},
            {"Spendenübersicht", belege, [&] { alsNutzer::klicken(d->SB_Spiegel_Uebersicht); }, nullptr},
            {"Export Spender", belege, [&] { exportieren(d->SB_Exp_Alle_Spender, "Spenderliste.csv"); },
             datei("Spenderliste.csv"), false, true},
            {"Export Spendernamen", belege, [&] { exportieren(d->SB_Exp_Alle_Namen, "Spendernamenliste.csv"); },
             datei("Spendernamenliste.csv"), false, true},
            {"Export Spenden", belege, [&] { exportieren(d->SB_Exp_Alle_Spenden, "Einzelspenden.csv"); },
             datei("Einzelspenden.csv"), false, true},
            {"Spenden verwalten", belege, [&] { alsNutzer::tabKlicken(Frame_Spenden_Menu->TabControl, Frame_Spenden_Menu->TI_1); },
             sichtbar(m)},
            {"Spende löschen", zweite, [&] { alsNutzer::klicken(m->BT_Delete); },
             [&] { EXPECT_EQ(m->G_Spenden->rowCount(), 2); }, true},
            // The saves once more while another program writes: each gets as
            // far as its own write, and the same click once the lock is gone
            // saves what was entered, once.
            {"Neuen Spender speichern während eines fremden Schreibens",
             [&] {
                 spenderPanel();
                 spenderVorher = anzahl(QStringLiteral("select count(*) from spender"));
                 alsNutzer::klicken(sp->BT_Spender_Add);
                 alsNutzer::tippen(sp->E_Spender_Name, QStringLiteral("Mustermann"));
                 alsNutzer::tippen(sp->E_Spender_VorName, QStringLiteral("Max"));
             },
             [&] { alsNutzer::klicken(sp->BT_Spender_Save); },
             [&] {
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), spenderVorher + 1);
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where nachname = 'Mustermann' and "
                                                 "vorname = 'Max'")),
                           1);
                 EXPECT_TRUE(abbild::liste(sp->LV_Spender).contains(QStringLiteral("Mustermann")));
                 EXPECT_TRUE(sp->TabSpender_Insert->isVisible());
             },
             false, false, FremdeSperre::Art::Schreiben},
            {"Spender ändern und speichern während eines fremden Schreibens",
             [&] {
                 spenderPanel();
                 spenderVorher = anzahl(QStringLiteral("select count(*) from spender"));
                 sp->LV_Spender->setCurrentRow(0);
                 alsNutzer::klicken(sp->BT_Spender_Change);
                 alsNutzer::ersetzen(sp->E_Spender_Name, QStringLiteral("Zweitname"));
             },
             [&] { alsNutzer::klicken(sp->BT_Spender_Save); },
             [&] {
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender")), spenderVorher);
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spender where nachname = 'Zweitname'")), 1);
                 EXPECT_TRUE(abbild::liste(sp->LV_Spender).contains(QStringLiteral("Zweitname")));
             },
             false, false, FremdeSperre::Art::Schreiben},
            {"Spende speichern während eines fremden Schreibens",
             [&] {
                 zweiteAendern();
                 alsNutzer::ersetzen(m->E_betrag, QStringLiteral("88,00"));
                 spendenVorher = anzahl(QStringLiteral("select count(*) from spenden where geloescht_ja_nein = 2"));
             },
             [&] { alsNutzer::klicken(m->BT_save); },
             [&] {
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden where geloescht_ja_nein = 2")),
                           spendenVorher);
                 EXPECT_EQ(anzahl(QStringLiteral("select count(*) from spenden where betrag = 88 and "
                                                 "geloescht_ja_nein = 2")),
                           1);
             },
             false, false, FremdeSperre::Art::Schreiben},
            {"Stammdaten speichern während eines fremden Schreibens",
             [&] {
                 zweite();
                 m->SB_STammdaten->click();
                 alsNutzer::ersetzen(st->E_Verein, QStringLiteral("TSV Musterstadt e.V."));
             },
             [&] { alsNutzer::klicken(st->BT_Stamm_Speichern); },
             [&] {
                 EXPECT_TRUE(st->Rect_Spenden_Stamm->isHidden());
                 EXPECT_EQ(env->db().scalar(QStringLiteral("select sp_aussteller_organisation from vereinsstamm "
                                                           "where id = ?"),
                                            {AktVereinsstammID}),
                           QStringLiteral("TSV Musterstadt e.V."));
             },
             false, false, FremdeSperre::Art::Schreiben},
        };
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        ausgabeStarten(programm);
        m = Frame_Spenden_Master;
        sp = Frame_Spenden_Spender;
        st = Frame_Spenden_Stammdaten;
        d = Frame_Spenden_Drucken;
        abgelehntKlicken(faelle());
    }
}

// A club without donors and without issuer data met the lock with the first
// click that opened the donor register, and from then on the register showed
// both rows of buttons over each other, "Neuen Spender anlegen" under the
// other row, until the program was started again. Each click on the way
// there, refused in a fresh run: the one message and the page as it was;
// once the lock is gone the way goes on (the same click, the issuer data
// saved for the first time, a new donation begun, the donors managed), and
// the register opens with one row of buttons, the one to add a donor among
// them, whose fields are then open for the new donor.
TEST_F(SpendenAbgelehnt, AScreenMadeAtItsFirstUseByARefusedClickOpensAsAlwaysOnceTheLockIsGone)
{
    TFrame_Spenden_Master* m = nullptr;
    const char* programm = nullptr;
    const auto frisch = [&] {
        ohneSpenderStarten(programm);
        m = Frame_Spenden_Master;
    };
    // As the user sees it: the row of the buttons that browse, each where a
    // click reaches it, the row of an entry not shown; a new donor opens the
    // fields and the entry's row alone.
    const auto registerPruefen = [&] {
        TFrame_Spenden_Spender* sp = Frame_Spenden_Spender;
        ASSERT_EQ(overlayPanel(), sp->Rect_Spender_Back);
        EXPECT_TRUE(sp->TabSpender_Insert->isVisible());
        EXPECT_FALSE(sp->TabSpender_Save->isVisible());
        const auto erreichbar = [sp](QAbstractButton* k) {
            const QWidget* dort = sp->Rect_Spender_Back->childAt(k->mapTo(sp->Rect_Spender_Back, k->rect().center()));
            EXPECT_TRUE(dort == k || k->isAncestorOf(dort))
                << k->text().toStdString() << " unter " << (dort ? dort->objectName().toStdString() : "nichts");
        };
        for (QAbstractButton* k : sp->TabSpender_Insert->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            erreichbar(k);
        EXPECT_FALSE(sp->Lay_SpenderDaten->isEnabled());
        alsNutzer::klicken(sp->BT_Spender_Add);
        EXPECT_TRUE(sp->Lay_SpenderDaten->isEnabled());
        EXPECT_FALSE(sp->TabSpender_Insert->isVisible());
        for (QAbstractButton* k : sp->TabSpender_Save->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            erreichbar(k);
        alsNutzer::klicken(sp->BT_Spender_Cancel);
        EXPECT_TRUE(sp->TabSpender_Insert->isVisible());
        EXPECT_FALSE(sp->TabSpender_Save->isVisible());
        alsNutzer::klicken(sp->BT_Spender_Cancle);
        EXPECT_EQ(overlayPanel(), nullptr);
    };
    // The rest of the way: the issuer data saved for the first time, then a
    // new donation and the donors, each with the register.
    const auto weiter = [&] {
        TFrame_Spenden_Stammdaten* st = Frame_Spenden_Stammdaten;
        alsNutzer::klicken(m->SB_STammdaten);
        ASSERT_EQ(overlayPanel(), st->Rect_Spenden_Stamm);
        const std::pair<TEdit*, const char*> felder[] = {
            {st->E_Verein, "TSV Musterstadt"}, {st->E_Vorsitz, "Erika Vorsitz"}, {st->E_Strasse, "Sportplatzweg 3"},
            {st->E_PLZ, "12345"}, {st->E_Ort, "Musterstadt"}, {st->C_Forderungstext, "des Sports"},
            {st->E_Finanzamt, "Musterstadt"}, {st->E_Steuernummer, "12/345/67890"},
            {st->E_Veranlagungszeitraum, "2023"}, {st->E_Bestaetigung, "des Jugendsports"}};
        for (const auto& [feld, text] : felder)
            alsNutzer::tippen(feld, QString::fromUtf8(text));
        alsNutzer::klicken(st->BT_Stamm_Speichern);
        ASSERT_EQ(overlayPanel(), nullptr);
        ASSERT_EQ(meldungen(), QStringList{});
        alsNutzer::klicken(m->BT_Insert);
        registerPruefen();
        alsNutzer::klicken(m->SB_Spender_verwalten);
        registerPruefen();
        EXPECT_EQ(meldungen(), QStringList{});
    };
    const auto faelle = [&] {
        return std::vector<AbgelehnterKlick>{
            {"Neue Spende manuell", frisch, [&] { alsNutzer::klicken(m->BT_Insert); },
             [&] {
                 // After the lock's message of the refused round, the notice.
                 ASSERT_EQ(meldungen().size(), 2);
                 EXPECT_TRUE(meldungen()[1].startsWith(QStringLiteral("Ihre Stammdaten sind nicht vollständig")));
                 meldungenLeeren();
                 alsNutzer::klicken(m->SB_Spender_verwalten);
                 registerPruefen();
                 weiter();
             }},
            {"Spender verwalten", frisch, [&] { alsNutzer::klicken(m->SB_Spender_verwalten); },
             [&] {
                 meldungenLeeren();
                 registerPruefen();
                 weiter();
             }},
            {"Spender verwalten nach abgelehnter neuer Spende",
             [&] {
                 frisch();
                 {
                     FremdeSperre sperre(env->databaseFile());
                     alsNutzer::klicken(m->BT_Insert);
                 }
                 ASSERT_EQ(env->messages().messagesShown.size(), 1);
                 meldungenLeeren();
             },
             [&] { alsNutzer::klicken(m->SB_Spender_verwalten); },
             [&] {
                 meldungenLeeren();
                 registerPruefen();
                 weiter();
             }},
        };
    };
    // The page and the panel over it; the screens not made yet stay so.
    const auto seite = [] {
        QWidget* panel = overlayPanel();
        return hauptseite() << (panel ? panel->objectName() : QStringLiteral("kein Panel"));
    };
    for (const char* p : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(p);
        programm = p;
        ::abgelehntKlicken([this]() -> ProgramEnvironment& { return *env; }, faelle(), seite);
    }
}

// A club once came up with a broken donation screen after a refused click
// (the mask open with the list dead, the donor gone): the other program took
// the data file in the middle of the click, after the screen had begun to
// change, or after a donation had been written. Wherever the click meets the
// lock, it gives the one message, leaves the screen as it was, and the
// donations in the data file are the ones the list shows.
TEST_F(SpendenAbgelehnt, AClickThatAnotherProgramInterruptsLeavesTheDonationScreenAndTheDonationsAsTheyWere)
{
    TFrame_Spenden_Master* m = nullptr;
    const auto zweite = [&] { zweiteMarkiert(); };
    const auto aendern = [&] { zweiteAendern(); };
    const auto belege = [&] { belegeZeigen(); };
    // The live donations of the data file, and those the list shows.
    const auto spenden = [&] {
        QStringList ids;
        Dataset q(env->db());
        q.setSql(QStringLiteral("select id from spenden where vereinsstamm_id = ? and geloescht_ja_nein = 2 "
                                "order by id"));
        q.setParams({AktVereinsstammID});
        q.open();
        for (q.first(); !q.eof(); q.next())
            ids << q.fieldByName(QStringLiteral("id")).toString();
        return ids;
    };
    const auto inDerListe = [&] {
        QStringList ids;
        for (int r = 0; r < m->G_Spenden->rowCount(); ++r)
            ids << m->G_Spenden->cells(TFrame_Spenden_Master::C_ID, r);
        ids.sort();
        return ids;
    };
    struct Fall {
        const char* name;
        std::function<void()> vorher;
        std::function<void()> klick;
        bool ja = false; // the question answered "Ja"
    };
    const std::vector<Fall> faelle{
        {"Neue Spende manuell", zweite, [&] { alsNutzer::klicken(m->BT_Insert); }},
        {"Neue Spende über Konto", zweite, [&] { alsNutzer::klicken(m->BT_Konto); }},
        {"Spender verwalten", zweite, [&] { alsNutzer::klicken(m->SB_Spender_verwalten); }},
        {"Stammdaten", zweite, [&] { alsNutzer::klicken(m->SB_STammdaten); }},
        {"Spender ändern", aendern, [&] { alsNutzer::klicken(m->SP_Spender_Aendern); }},
        {"Spende speichern", aendern, [&] { alsNutzer::klicken(m->BT_save); }},
        {"Belege drucken", zweite,
         [&] { alsNutzer::tabKlicken(Frame_Spenden_Menu->TabControl, Frame_Spenden_Menu->TI_2); }},
        {"Spenden verwalten", belege,
         [&] { alsNutzer::tabKlicken(Frame_Spenden_Menu->TabControl, Frame_Spenden_Menu->TI_1); }},
        {"Spende löschen", zweite, [&] { alsNutzer::klicken(m->BT_Delete); }, true},
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            ausgabeStarten(programm);
            m = Frame_Spenden_Master;
            // The lock before each statement of the click in turn, until the
            // click runs to its end without meeting it.
            for (int n = 1;; ++n) {
                SCOPED_TRACE(n);
                ASSERT_LT(n, 100);
                f.vorher();
                ASSERT_EQ(env->messages().messagesShown, QStringList{});
                const QStringList vorher = zustand();
                const QStringList spendenVorher = spenden();
                SperreImKlick sperre(env->db(), env->databaseFile(), n);
                if (f.ja)
                    env->messages().answers.push_back(QMessageBox::Yes);
                f.klick();
                const bool genommen = sperre.genommen();
                sperre.freigeben();
                env->messages().answers.clear();
                if (!genommen)
                    break;
                ASSERT_EQ(env->messages().messagesShown.size(), 1)
                    << env->messages().messagesShown.join(u'|').toStdString();
                EXPECT_TRUE(env->messages().messagesShown[0].contains(gesperrtMeldung()));
                EXPECT_EQ(zustand(), vorher);
                EXPECT_EQ(spenden(), spendenVorher);
                EXPECT_EQ(inDerListe(), spendenVorher);
                EXPECT_FALSE(Form_Master->Rect_Bitte_Geduld->isVisible());
                meldungenLeeren();
            }
            meldungenLeeren();
        }
    }
}

// The members of the member product taken over as donors, interrupted by
// another program that takes the data file before the click's first
// statement, its second, and so on: each time the one message, the screens
// and the donors as they were; once the click runs whole, the members are
// there once.
TEST_F(SpendenAbgelehnt, MembersTakenOverAsDonorsCountOnlyWithTheRegisterThatShowsThem)
{
    const QByteArray kopf = "Mitgliedsnummer\tOrganisation\tAnrede\tTitel\tVorname\tNachname\tStrasse\tPLZ\tOrt\tE-Mail\n";
    const auto mitglied = [](const QByteArray& nachname) {
        return "1\t\tFrau\t\tAnna\t" + nachname + "\tWeg 1\t12345\tStadt\tmail@example.org\t0301\t\t0171\n";
    };
    const auto spender = [this] {
        return datenzeilen(env->db(),
                           QStringLiteral("select id, nachname, vorname, ifnull(tv_vereinsref, '') from spender order by id"));
    };
    struct Fall {
        const char* name;
        QByteArray vorherDatei; // taken over before, or none
        QByteArray datei;
        int danach; // the donors imported once the click ran whole
    };
    const std::vector<Fall> faelle{
        {"Mitglieder übernehmen", {}, kopf + mitglied("Erster") + mitglied("Zweiter"), 2},
        {"Mitglieder erneut übernehmen", kopf + mitglied("Alt"), kopf + mitglied("Neu") + mitglied("Neuer") + mitglied("Neueste"), 3},
    };
    const QTemporaryDir ordner;
    const QString pfad = ordner.filePath(QStringLiteral("mitglieder.txt"));
    const auto schreiben = [&](const QByteArray& inhalt) {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(inhalt);
    };
    for (const char* programm : {"KVRKasimo", "KVRLumeno"}) {
        SCOPED_TRACE(programm);
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            ausgabeStarten(programm);
            TFrame_Spenden_Spender* sp = Frame_Spenden_Spender;
            zweiteMarkiert();
            alsNutzer::klicken(Frame_Spenden_Master->SB_Spender_verwalten);
            if (!f.vorherDatei.isEmpty()) {
                schreiben(f.vorherDatei);
                env->dialogs().answers.push_back(pfad);
                alsNutzer::klicken(sp->BT_Spender_TV_Laden);
            }
            schreiben(f.datei);
            meldungenLeeren();
            const auto klick = [&] {
                env->dialogs().answers.push_back(pfad);
                env->messages().answers.push_back(QMessageBox::Yes);
                alsNutzer::klicken(sp->BT_Spender_TV_Laden);
                env->dialogs().answers.clear();
                env->messages().answers.clear();
            };
            beiJederAnweisungAbgelehnt(*env, klick, {.daten = spender, .zustand = zustand});
            for (const QString& text : env->messages().messagesShown)
                EXPECT_FALSE(text.contains(gesperrtMeldung()));
            EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from spender where tv_vereinsref is not null")),
                      QVariant(f.danach));
            EXPECT_EQ(sp->LV_Spender->count(), f.danach + 2);
            meldungenLeeren();
        }
    }
}

} // namespace
