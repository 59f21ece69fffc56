// The ways of a treasurer that end in a hint, a message or a dialog, walked
// at both window sizes in both editions with the keyboard and the mouse, a
// picture at each stop: the entry after an asset purchase, a refused
// character, the save button reached by Tab, Escape; a bank paste with
// three decimals and one in English form; a reader at a writing button;
// the print dialog and the PDF export of the income statement; the Anlage
// EÜR of chart 60 with an insurance booking. Messages are pictured as the
// program shows them, over the window. Only with KVR_ANSICHT_ORDNER set
// (scripts/ansicht.sh); each stop is checked as the walk of every screen
// checks it.

#include "AnsichtRundgang.h"

#include "assets/Unit_Anlage_Buchungen.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Master.h"
#include "tax/Unit_Buch_EUER.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPrintDialog>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <iostream>

namespace {

class Vorgaenge : public Rundgang {
protected:
    void SetUp() override
    {
        const QByteArray basis = qgetenv("KVR_ANSICHT_ORDNER");
        if (basis.isEmpty())
            GTEST_SKIP() << "only for scripts/ansicht.sh";
        // A folder of each way, beside the walk of every screen.
        const QByteArray weg =
            QByteArray(::testing::UnitTest::GetInstance()->current_test_info()->name()).split('/').value(0);
        qputenv("KVR_ANSICHT_ORDNER", basis + "/Vorgaenge/" + weg);
        Rundgang::SetUp();
        qputenv("KVR_ANSICHT_ORDNER", basis);
        // The remark column of the booking list, as the walk's other free-text columns.
        pruefung.exceptions << LayoutCheck::Exception{QStringLiteral(" Bemerkung"),
                                                      QStringLiteral("a free text in a list column")};
        // The toolkit's dialogs in German, as the program's start loads them.
        static QTranslator qtTexte;
        if (qtTexte.isEmpty()
            && qtTexte.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&qtTexte);
        // Without a window manager the window may stay inactive; the keys
        // go to the field that has the window's focus all the same.
        Form_Master->activateWindow();
        (void)QTest::qWaitForWindowActive(Form_Master, 1000);
    }

    // Each message and question since the last stop, as the program's
    // message dialog over the window: its picture and its check.
    void meldungenHalt(const QString& name)
    {
        const QStringList texte = env->messages().texts.mid(gezeigt);
        gezeigt = int(env->messages().texts.size());
        // The box is pictured here; the walk's guard of modal dialogs would take it again.
        modalWaechter->stop();
        for (const QString& text : texte) {
            const auto box = messageBox(text, MessageService::Kind::Information, QMessageBox::Ok, QMessageBox::Ok, false);
            box->setParent(Form_Master, box->windowFlags());
            box->show();
            QApplication::processEvents();
            ++nummer;
            fensterMitDialog(Form_Master, box.get())
                .save(QStringLiteral("%1/%2_meldung_%3.png").arg(ordner).arg(nummer, 3, 10, QChar(u'0')).arg(name));
            for (const QString& f : pruefung.faults(box.get()))
                fehler << name + QStringLiteral(" (Meldung): ") + f;
            std::cout << name.toStdString() << ": " << text.toStdString() << std::endl;
        }
        modalWaechter->start();
    }

    // Typed into the field that holds the focus, then on with the key.
    static void eingeben(const QString& text, Qt::Key weiter)
    {
        QWidget* feld = Form_Master->focusWidget();
        ASSERT_NE(feld, nullptr);
        QTest::keyClicks(feld, text);
        QTest::keyClick(feld, weiter);
    }

    static void reiter(int i)
    {
        Frame_Buch_Menu->TabControl->tabBar()->setCurrentIndex(i);
        QApplication::processEvents();
    }

    void ende()
    {
        meldungenHalt(QStringLiteral("ende"));
        EXPECT_TRUE(fehler.isEmpty()) << fehler.size() << " faults:\n" << fehler.join(u'\n').toStdString();
    }

    int gezeigt = 0;
};

TEST_P(Vorgaenge, BuchenMitDerTastatur)
{
    vereinAnlegen();
    Form_DataCon->CallSubroutine(1101);
    TFrame_Buch_Master* m = Frame_Buch_Master;

    // An asset bought, handed to the asset screens and confirmed there.
    anlagenkaufUebergeben();
    halt(QStringLiteral("anlage_neu"));
    TFrame_Anlage_Buchungen* a = Frame_Anlage_Buchungen;
    tippen(a->Edit_anl_bez1, QStringLiteral("Beamer Vereinsheim"));
    tippen(a->Edit_anl_klasse, QStringLiteral("410"));
    tippen(a->Edit_afa_jahre, QStringLiteral("3"));
    halt(QStringLiteral("anlage_neu_ausgefuellt"));
    a->CB_OK_Alte_Analagen->click();
    halt(QStringLiteral("nach_anlagenkauf"));
    meldungenHalt(QStringLiteral("nach_anlagenkauf"));

    // The next booking by the keyboard alone: Enter leads to the remark.
    eingeben(QStringLiteral("1603"), Qt::Key_Return);
    eingeben(QStringLiteral("50"), Qt::Key_Return);
    eingeben(QStringLiteral("205"), Qt::Key_Return);
    halt(QStringLiteral("bemerkung_erreicht"));
    QTest::keyClicks(Form_Master->focusWidget(), QStringLiteral("Beitrag 7 Stueck"));
    halt(QStringLiteral("bemerkung_getippt"));
    for (int i = 0; i < 40 && Form_Master->focusWidget() != m->SB_Buch_Speichern; ++i)
        QTest::keyClick(Form_Master->focusWidget(), Qt::Key_Tab);
    halt(QStringLiteral("tab_zum_speichern"));
    QTest::keyClick(Form_Master->focusWidget(), Qt::Key_Space);
    halt(QStringLiteral("gespeichert"));
    meldungenHalt(QStringLiteral("gespeichert"));

    // A letter in the amount, then Escape.
    m->EditBetrag->setFocus();
    QTest::keyClicks(m->EditBetrag, QStringLiteral("12a"));
    halt(QStringLiteral("hinweis_betrag"));
    QTest::keyClick(Form_Master->focusWidget(), Qt::Key_Escape);
    halt(QStringLiteral("escape"));
    meldungenHalt(QStringLiteral("escape"));
    ende();
}

TEST_P(Vorgaenge, BankumsaetzeEinfuegen)
{
    vereinAnlegen();
    Form_DataCon->CallSubroutine(1101);
    TFrame_Buch_Bank* bank = Frame_Buch_Bank;
    klicken("SB_Buch_Bank");
    klicken("SB_Bank_Umsatz");
    halt(QStringLiteral("bank_start"));
    bank->CB_CSV_Datei->click();
    // The columns as the treasurer set them once: date, amount, name, purpose.
    bank->SpaltenProfilSpeichern(QStringLiteral("01040203"));
    bank->SpaltenAusProfilAufbauen();
    // First a paste with an amount of three decimals, refused; then the
    // lines in English form, read in.
    for (const auto& [name, zeilen] :
         {std::pair{"drei_nachkommastellen", "05.08.2024\t1,234.567\tMüller\tBeitrag\r\n"},
          std::pair{"englisch", "01.08.2024\t1,234.56\tStadtwerke\tStrom Juli\r\n02.08.2024\t-12.50\tBank\tGebühr\r\n"}}) {
        bank->CB_CSV_loeschen->click();
        QApplication::clipboard()->setText(QString::fromUtf8(zeilen));
        bank->CB_CSV_Einfuegen->click();
        halt(QStringLiteral("bank_eingefuegt_") + QLatin1String(name));
        bank->CB_CSV_Uebernehmen->click();
        halt(QStringLiteral("bank_uebernommen_") + QLatin1String(name));
        meldungenHalt(QStringLiteral("bank_") + QLatin1String(name));
    }
    ende();
}

TEST_P(Vorgaenge, LeserUndDruck)
{
    vereinAnlegen();
    // A reader at the import of the old version's donors and assets.
    NurLesen = 1;
    Form_DataCon->CallSubroutine(1901);
    klicken("SB_Datensicherung");
    halt(QStringLiteral("leser_datensicherung"));
    if (Frame_Sys_Datensicherung->CB_Spender_Anlage->isVisible()) {
        Frame_Sys_Datensicherung->CB_Spender_Anlage->click();
        meldungenHalt(QStringLiteral("leser_alte_version"));
    }
    RechteckSignalSenden(nullptr, SignalDeckkraft);
    NurLesen = 2;

    // The income statement printed: the print dialog's file, and the PDF export's name.
    Form_DataCon->CallSubroutine(1101);
    reiter(1);
    Frame_Buch_Journale->SB_EUER->click();
    halt(QStringLiteral("euer"));
    modalWaechter->stop();
    QString druckdatei;
    QTimer::singleShot(300, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        if (auto* feld = d->findChild<QLineEdit*>(QStringLiteral("filename")))
            druckdatei = feld->text();
        // Qt's own dialog: a picture, no check.
        d->grab().save(ordner + QStringLiteral("/euer_druckdialog.png"));
        d->reject();
    });
    Frame_Sys_Drucken_1->SB_Drucken->click();
    modalWaechter->start();
    std::cout << "Druckdialog, Datei: " << druckdatei.toStdString() << std::endl;
    env->dialogs().proposals.clear();
    Frame_Sys_Drucken_1->SB_PDF->click();
    std::cout << "PDF-Export, Vorschlag: " << env->dialogs().proposals.join(u'|').toStdString() << std::endl;
    EXPECT_TRUE(druckdatei.endsWith(QStringLiteral("Einnahmen-Überschuss-Rechnung.pdf"))) << druckdatei.toStdString();
    ende();
}

// Chart 60 of the income-statement edition: an insurance goes into box 223
// of the Anlage EÜR (fees, contributions, insurance).
TEST_P(Vorgaenge, AnlageEuerMitVersicherung)
{
    if (QLatin1String(GetParam().programm) != QLatin1String("KVRLumeno"))
        GTEST_SKIP() << "chart 60 belongs to the income-statement edition";
    Plan plan;
    plan.vereinsart = 60;
    plan.finanzkonto = 1601;
    buchungsbildschirm(plan);
    schreiben({.zaehler = 2, .datum = QStringLiteral("2024-04-10"), .betrag = -321.45, .fin = 1601, .gegen = 6400,
               .prozent = {0, 0, 0, 100}, .beleg = 2, .bemerkung = QStringLiteral("Vereinshaftpflicht 2024")});
    Form_Buch_Berechnung->buchungen_statistik_aufbereiten();
    reiter(3);
    Frame_Buch_EUER->SB_Form_EUER->click();
    Frame_Buch_EUER->CB_ANLAGE_EUER_1->click();
    halt(QStringLiteral("anlage_euer"));
    bericht(QStringLiteral("anlage_euer_6400"));
    meldungenHalt(QStringLiteral("anlage_euer"));
    ende();
}

INSTANTIATE_TEST_SUITE_P(Wege, Vorgaenge,
                         ::testing::Values(Ansicht{"KVRKasimo", QSize(1020, 620)}, Ansicht{"KVRKasimo", QSize(1280, 800)},
                                           Ansicht{"KVRLumeno", QSize(1020, 620)}, Ansicht{"KVRLumeno", QSize(1280, 800)}),
                         [](const ::testing::TestParamInfo<Ansicht>& i) { return i.param.name(); });

} // namespace
