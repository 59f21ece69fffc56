// Leaving booking entry while a split still has a remainder open: every way
// out (the area tabs, the buttons of the drawer, the window's close) asks
// first. "Nein" keeps the user in the split on the booking page, with its
// remainder, and leaves the window as it was: no tab or entry marked, no
// other page, no backup. "Ja" ends the entry and the way out goes on.

#include "BuchungsFixture.h"

#include "AlsNutzer.h"
#include "FremdeSperre.h"

#include "assets/Unit_Anlage_Uebersicht.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/sql/Dataset.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Sys_Meldung_Form.h"

#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QTabBar>
#include <functional>
#include <vector>

namespace {

const QString kSplittFrage = QStringLiteral("Achtung: die Splittbuchung wurde nicht zuende gebucht. Es ist noch ein "
                                            "Restbetrag offen. Möchten Sie die Erfassung dennoch beenden?");

// Closes the notice form as soon as it is shown modally (the Anlage EÜR
// tab shows its hint before it opens).
class HinweisSchliessen : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == Form_Sys_Meldungen && e->type() == QEvent::Show)
            QMetaObject::invokeMethod(Form_Sys_Meldungen, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};

class SplittVerlassen : public BuchungTest {
protected:
    struct Ausgabe {
        const char* programm;
        int vereinsart;
        int finanzkonto;
        int gegenkonto; // an expense account of the edition's chart
        bool lumeno;
    };
    static constexpr Ausgabe ausgaben[] = {{"KVRKasimo", 10, 100, 797, false}, {"KVRLumeno", 60, 1601, 6855, true}};

    // A way out of booking entry: the page the click starts from, the click,
    // and what it shows once the entry has ended.
    struct Weg {
        const char* name;
        bool inLumeno; // the edition KVRLumeno has it too
        std::function<void()> vorbereiten;
        std::function<void()> klick;
        std::function<void()> gewechselt;
    };

    void ausgabeStarten(const Ausgabe& a)
    {
        neuStarten(QString::fromLatin1(a.programm));
        Plan plan;
        plan.vereinsart = a.vereinsart;
        plan.finanzkonto = a.finanzkonto;
        plan.begin = QDate(2023, 1, 1);
        plan.ende = QDate(2023, 12, 31);
        buchungsbildschirm(plan);
        gegenkonto = a.gegenkonto;
        Form_Sys_Meldungen->installEventFilter(&hinweis);
    }

    // Manual entry of -20,00 on 31.12.2023, split, and a part of -12,00
    // posted: the split is open with -8,00 left. The split's number.
    qint64 splittMitTeil()
    {
        alsNutzer::klicken(b->SB_Buch_Man);
        tippen(b->EditDatum, QStringLiteral("31.12.2023"));
        tippen(b->EditBetrag, QStringLiteral("-20"));
        env->messages().answers.push_back(QMessageBox::Yes);
        alsNutzer::klicken(b->SB_Betrag_Splitten);
        teilErfassen(QStringLiteral("-12"));
        EXPECT_EQ(env->messages().messagesShown, QStringList());
        EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(-8));
        EXPECT_FALSE(b->Rect_Splitt->isHidden());
        EXPECT_EQ(b->TextSplittbetrag->text(), QStringLiteral("-8,00"));
        meldungenLeeren();
        return b->SplittReferenz;
    }

    // A part of the open split on the expense account, posted.
    void teilErfassen(const QString& betrag)
    {
        tippen(b->EditBetrag, betrag);
        tippen(b->EditGegenkonto, QString::number(gegenkonto));
        if (b->EditIdeellAnteil->isVisible() && b->EditIdeellAnteil->isEnabled())
            tippen(b->EditIdeellAnteil, QStringLiteral("100"));
        alsNutzer::klicken(b->SB_Buch_Speichern);
    }

    // The bookings entered here: amount and split number.
    QStringList buchungen()
    {
        QStringList l;
        Dataset q(env->db());
        q.setSql(QStringLiteral("select betrag_eingabe, coalesce(splitt_referenz, 0) from buchungen "
                                "where finkto_ktoplan_id = ? and zaehler_verein_per > 1 and geloescht = 2 "
                                "order by zaehler_verein_per"));
        q.setParams({AktFinanzkontoID});
        for (q.open(); !q.eof(); q.next())
            l << q.field(0).toString() + u' ' + q.field(1).toString();
        return l;
    }

    // The slot files of the safety backup written on close.
    QStringList sicherungen() const
    {
        return QDir(env->dataFolder() + QStringLiteral("Backup")).entryList({QStringLiteral("4711_*")}, QDir::Files);
    }

    // Back on the idle booking page, nothing over it.
    void zurBuchung()
    {
        RechteckSignalSenden(nullptr, 1.0);
        Form_DataCon->CallSubroutine(1101);
        if (Form_Master->MultiView_Menu->isShowed())
            Form_Master->MultiView_Menu->hideMaster();
        meldungenLeeren();
    }

    std::vector<Weg> wege()
    {
        const auto reiter = [](TTabItem* TFrame_Buch_Menu::*seite) {
            return [seite] {
                TFrame_Buch_Menu* menu = Frame_Buch_Menu;
                ASSERT_TRUE(menu->TabControl->isTabVisible(menu->*seite));
                alsNutzer::tabKlicken(menu->TabControl, menu->*seite);
            };
        };
        const auto schublade = [] {
            if (!Form_Master->MultiView_Menu->isShowed())
                alsNutzer::klicken(Frame_Buch_Menu->SB_Menu);
            ASSERT_TRUE(Form_Master->MultiView_Menu->isShowed());
        };
        const auto nichts = [] {};
        const auto seite = [](TTabItem* TFrame_Buch_Menu::*tab, QStringList frames) {
            return [tab, frames] {
                TFrame_Buch_Menu* menu = Frame_Buch_Menu;
                EXPECT_EQ(menu->TabControl->activeTab(), menu->*tab);
                EXPECT_EQ(sichtbareFrames(), frames);
            };
        };
        const auto panel = [](std::function<QWidget*()> erwartet) {
            return [erwartet] { EXPECT_EQ(overlayPanel(), erwartet()); };
        };
        return {
            {"Reiter Journale / Berichte", true, nichts, reiter(&TFrame_Buch_Menu::TI_2),
             seite(&TFrame_Buch_Menu::TI_2, {"Frame_Buch_Journale", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"})},
            {"Reiter Umsatzsteuer", true, nichts, reiter(&TFrame_Buch_Menu::TI_3),
             seite(&TFrame_Buch_Menu::TI_3, {"Frame_Buch_Menu", "Frame_Buch_USt", "Frame_Sys_Drucken_1"})},
            {"Reiter Anlage EÜR", true, nichts, reiter(&TFrame_Buch_Menu::TI_4),
             seite(&TFrame_Buch_Menu::TI_4, {"Frame_Buch_EUER", "Frame_Buch_Menu", "Frame_Sys_Drucken_1"})},
            {"Reiter Beenden / Hauptmenü", true, nichts, reiter(&TFrame_Buch_Menu::TI_6),
             [] { EXPECT_EQ(sichtbareFrames(), QStringList{QStringLiteral("Frame_Menu")}); }},
            {"Schublade Anlagenverwaltung", true, schublade, [] { alsNutzer::klicken(Form_Master->SB_Anlagen); },
             // The period has no asset yet.
             panel([] { return Frame_Anlage_Uebersicht->Rect_NochKeineAnlageVorhanden; })},
            {"Schublade Kostenrechnung", true, schublade, [] { alsNutzer::klicken(Form_Master->SK_Kosten); },
             panel([] { return Frame_Kosten_Auswahl->Rect_Kst_Auswaehlen; })},
            {"Schublade Spendenverwaltung", false, schublade, [] { alsNutzer::klicken(Form_Master->SB_Spenden); },
             [] {
                 EXPECT_EQ(sichtbareFrames(),
                           (QStringList{QStringLiteral("Frame_Spenden_Master"), QStringLiteral("Frame_Spenden_Menu")}));
             }},
            // The window's close comes last: "Ja" ends the program.
            {"Programm schließen", true, nichts, [this] { geschlossen = Form_Master->close(); },
             [this] {
                 EXPECT_TRUE(geschlossen);
                 EXPECT_FALSE(Form_Master->isVisible());
                 EXPECT_EQ(sicherungen().size(), 1);
             }},
        };
    }

    int gegenkonto = 0;
    bool geschlossen = false;
    HinweisSchliessen hinweis;
};

TEST_F(SplittVerlassen, NoKeepsTheSplitOpenOnTheBookingPageWhicheverWayOutAsked)
{
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        const qint64 referenz = splittMitTeil();
        ASSERT_GT(referenz, 0);
        const QStringList gebucht = buchungen();
        ASSERT_EQ(gebucht, QStringList{QStringLiteral("-12 %1").arg(referenz)});
        for (const Weg& w : wege()) {
            if (a.lumeno && !w.inLumeno)
                continue;
            SCOPED_TRACE(w.name);
            w.vorbereiten();
            const QStringList vorher = fenster();
            const QStringList frames = sichtbareFrames();
            meldungenLeeren();
            env->messages().answers.push_back(QMessageBox::No);
            geschlossen = false;
            w.klick();
            // The question alone: "Nein" is no error to report.
            EXPECT_EQ(meldungen(), QStringList{kSplittFrage});
            EXPECT_EQ(env->messages().questions.at(0).defaultButton, QMessageBox::Yes);
            EXPECT_EQ(sichtbareFrames(), frames);
            EXPECT_EQ(Frame_Buch_Menu->TabControl->activeTab(), Frame_Buch_Menu->TI_1);
            EXPECT_EQ(Frame_Buch_Menu->TabControl->tabBar()->currentIndex(), 0);
            EXPECT_EQ(overlayPanel(), nullptr);
            EXPECT_EQ(fenster(), vorher);
            // Still in the split, with its remainder.
            EXPECT_TRUE(b->Rec_Buch_Erfass->isHidden());
            EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(-8));
            EXPECT_EQ(b->SplittReferenz, referenz);
            EXPECT_FALSE(b->Rect_Splitt->isHidden());
            EXPECT_EQ(b->TextSplittbetrag->text(), QStringLiteral("-8,00"));
            EXPECT_EQ(buchungen(), gebucht);
            // The program stays open, without its backup on close.
            EXPECT_FALSE(geschlossen);
            EXPECT_TRUE(Form_Master->isVisible());
            EXPECT_EQ(sicherungen(), QStringList());
            EXPECT_FALSE(Frame_Sys_Meldungen->Memo_Verarbeitungsstatus->lines().contains(
                QStringLiteral("Automatisches Sicherheitsbackup wird erstellt ...")));
            if (Form_Master->MultiView_Menu->isShowed())
                Form_Master->MultiView_Menu->hideMaster();
        }
        // The rest is booked as the split's last part.
        meldungenLeeren();
        teilErfassen(QStringLiteral("-8"));
        EXPECT_EQ(env->messages().messagesShown, QStringList());
        EXPECT_TRUE(b->SplittRestbetrag.isZero());
        EXPECT_TRUE(b->Rect_Splitt->isHidden());
        EXPECT_EQ(buchungen(),
                  (QStringList{QStringLiteral("-12 %1").arg(referenz), QStringLiteral("-8 %1").arg(referenz)}));
    }
}

TEST_F(SplittVerlassen, YesEndsTheEntryAndTheWayOutGoesOn)
{
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        QStringList gebucht;
        for (const Weg& w : wege()) {
            if (a.lumeno && !w.inLumeno)
                continue;
            SCOPED_TRACE(w.name);
            zurBuchung();
            const qint64 referenz = splittMitTeil();
            ASSERT_GT(referenz, 0);
            w.vorbereiten();
            env->messages().answers.push_back(QMessageBox::Yes);
            geschlossen = false;
            w.klick();
            ASSERT_FALSE(meldungen().isEmpty());
            EXPECT_EQ(meldungen().first(), kSplittFrage);
            EXPECT_EQ(meldungen().count(kSplittFrage), 1);
            w.gewechselt();
            // The entry is over: the split is reset, the screen idle, and the
            // part posted stays, no longer a split of its own.
            EXPECT_TRUE(b->SplittRestbetrag.isZero());
            EXPECT_EQ(b->SplittReferenz, 0);
            EXPECT_TRUE(b->Rect_Splitt->isHidden());
            EXPECT_FALSE(b->Rec_Buch_Erfass->isHidden());
            gebucht << QStringLiteral("-12 0");
            EXPECT_EQ(buchungen(), gebucht);
        }
    }
}

TEST_F(SplittVerlassen, AnEndThatFailsKeepsTheSplitAndTheTab)
{
    for (const Ausgabe& a : ausgaben) {
        SCOPED_TRACE(a.programm);
        ausgabeStarten(a);
        const qint64 referenz = splittMitTeil();
        sperrenSofortMelden(env->db());
        const QStringList vorher = fenster();
        {
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            env->messages().answers.push_back(QMessageBox::Yes);
            alsNutzer::tabKlicken(Frame_Buch_Menu->TabControl, Frame_Buch_Menu->TI_2);
            ASSERT_EQ(env->messages().messagesShown.size(), 1);
            EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()))
                << env->messages().messagesShown[0].toStdString();
        }
        EXPECT_EQ(meldungen().first(), kSplittFrage);
        EXPECT_EQ(fenster(), vorher);
        EXPECT_EQ(Frame_Buch_Menu->TabControl->activeTab(), Frame_Buch_Menu->TI_1);
        EXPECT_EQ(b->SplittRestbetrag, Money::fromUnits(-8));
        EXPECT_EQ(b->SplittReferenz, referenz);
        EXPECT_EQ(buchungen(), QStringList{QStringLiteral("-12 %1").arg(referenz)});
        // Once the file is free the split goes on to its end.
        meldungenLeeren();
        teilErfassen(QStringLiteral("-8"));
        EXPECT_EQ(env->messages().messagesShown, QStringList());
        EXPECT_EQ(buchungen(),
                  (QStringList{QStringLiteral("-12 %1").arg(referenz), QStringLiteral("-8 %1").arg(referenz)}));

        // The window's close goes on as the user chose: the parts are stored.
        zurBuchung();
        const qint64 zweite = splittMitTeil();
        {
            FremdeSperre sperre(env->databaseFile());
            ASSERT_TRUE(sperre.gehalten());
            env->messages().answers.push_back(QMessageBox::Yes);
            EXPECT_TRUE(Form_Master->close());
        }
        ASSERT_GE(env->messages().messagesShown.size(), 1);
        EXPECT_EQ(meldungen().first(), kSplittFrage);
        EXPECT_TRUE(env->messages().messagesShown[0].startsWith(gesperrtMeldung()))
            << env->messages().messagesShown[0].toStdString();
        EXPECT_FALSE(Form_Master->isVisible());
        EXPECT_EQ(buchungen().last(), QStringLiteral("-12 %1").arg(zweite));
    }
}

} // namespace
