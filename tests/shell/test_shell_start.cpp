#include "ShellFixture.h"

#include "assets/Unit_Anlage_Auswertungen.h"
#include "assets/Unit_Anlage_Buchungen.h"
#include "assets/Unit_Anlage_Master.h"
#include "assets/Unit_Anlage_Uebersicht.h"
#include "bookkeeping/Unit_Buch_Ktoplan.h"
#include "bookkeeping/Unit_Buch_Master.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "bookkeeping/Unit_Buch_Sortierung.h"
#include "bookkeeping/Unit_Buch_Verteilung.h"
#include "costs/Unit_Kosten_Auswahl.h"
#include "costs/Unit_Kosten_Auswertungen.h"
#include "costs/Unit_Kosten_Budget.h"
#include "costs/Unit_Kosten_FinBuchung.h"
#include "costs/Unit_Kosten_Manuell.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_WebDAVClient.h"
#include "donations/Unit_Spenden_Drucken.h"
#include "donations/Unit_Spenden_Hilfe.h"
#include "donations/Unit_Spenden_Master.h"
#include "donations/Unit_Spenden_Spender.h"
#include "donations/Unit_Spenden_Stammdaten.h"
#include "evaluation/Unit_Buch_Bank.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "evaluation/Unit_Buch_Journale.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/sql/Database.h"
#include "services/Unit_Sys_Bericht_Exportieren.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Hilfe.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/AreaMenu.h"
#include "shell/Unit_Anlage_Menu.h"
#include "shell/Unit_Buch_Menu.h"
#include "shell/Unit_Kosten_Menu.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Menu.h"
#include "shell/Unit_Spenden_Menu.h"
#include "shell/Unit_Sub_Routinen.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Connect_TV.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Nutzer.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "shell/Unit_Sys_Start.h"
#include "shell/Unit_Sys_Starten_anzeigen.h"
#include "shell/Unit_Sys_Verein_anlegen.h"
#include "shell/Unit_Sys_Vereine_Verwalten.h"
#include "tax/Unit_Buch_EUER.h"
#include "tax/Unit_Buch_Elster_Stammdaten.h"
#include "tax/Unit_Buch_USt.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

ProgramEnvironment::Options programm(const char* name)
{
    ProgramEnvironment::Options o;
    o.executable = QString::fromLatin1(name);
    return o;
}

class ShellStartTest : public ShellTest {
protected:
    void SetUp() override {}
};

TEST_F(ShellStartTest, BothEditionsStartWithTheirTextsColoursAndTitle)
{
    struct Fall {
        const char* programm;
        const char* edition;
        const char* titel;
        const char* anwendung;
        const char* willkommen;
        const char* anlegen;
        quint32 akzent;
        quint32 seitenmenue;
        int spendenkonto;
    };
    const Fall faelle[] = {
        {"KVRKasimo", "V", "KVR Software   /   Kasimo   /   Version: 30 . 100", "KVR Kasimo",
         "Willkommen im KVR Kasimo", "Neuen Verein registrieren", 0xFFBB3B3B, 0xFFFAF3F3, 9999998},
        {"KVRLumeno", "E", "KVR Software   /   Lumeno   /   Version: 30 . 100", "Lumeno", "Willkommen im Lumeno",
         "Neuen Betrieb registrieren", 0xFF396C97, 0xFFF3F6F9, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.programm);
        starten(programm(f.programm));
        ASSERT_TRUE(gezeigt);
        EXPECT_EQ(Edition, QLatin1String(f.edition));
        EXPECT_EQ(Form_Master->windowTitle(), QString::fromUtf8(f.titel));
        EXPECT_EQ(QApplication::applicationDisplayName(), QString::fromUtf8(f.anwendung));
        EXPECT_EQ(Frame_Sys_Start->TextAchtung->text(), QString::fromUtf8(f.willkommen));
        EXPECT_EQ(Frame_Sys_Verein_anlegen->Text_Anlegen->text(), QString::fromUtf8(f.anlegen));
        EXPECT_EQ(Frame_Menu->Rec_Menu_Left->fillColor(), f.seitenmenue);
        EXPECT_EQ(Form_Master->Rec_Menu_Left->fillColor(), f.seitenmenue);
        EXPECT_EQ(SpendenkontoIndex, f.spendenkonto);
        // The dark red of the design became the edition's colour in every frame.
        for (QWidget* frame : {static_cast<QWidget*>(Frame_Buch_Master), static_cast<QWidget*>(Frame_Spenden_Hilfe),
                               static_cast<QWidget*>(Frame_Sys_Meldungen)}) {
            for (QWidget* c : ownComponents(frame)) {
                if (auto* t = dynamic_cast<TText*>(c)) {
                    EXPECT_NE(t->fontColor(), 0xFF8B0000u) << t->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(Frame_Buch_Master->Text6->fontColor(), f.akzent);
        EXPECT_EQ(Form_Master->TextGeduld->fontColor(), f.akzent);
        // The start screen is shown on the page of the system screens.
        EXPECT_EQ(Form_Master->TabControl->activeTab(), Form_Master->TI_Leer);
        EXPECT_EQ(sichtbareFrames(), QStringList{QStringLiteral("Frame_Sys_Start")});
        EXPECT_TRUE(BefehlsverteilerAktiv);
        EXPECT_EQ(Form_Sys_Starten_anzeigen, nullptr);
        forms.free();
        env.reset();
    }
}

TEST_F(ShellStartTest, TheIconsOfTheDrawerFollowTheEdition)
{
    starten(programm("KVRLumeno"));
    for (const char* name : {"IV10", "IV11", "IV12", "IV13"})
        EXPECT_TRUE(Form_Master->findChild<QLabel*>(QString::fromLatin1(name))->isHidden()) << name;
    for (const char* name : {"IE10", "IE11", "IE12", "IE13"})
        EXPECT_FALSE(Form_Master->findChild<QLabel*>(QString::fromLatin1(name))->isHidden()) << name;
    EXPECT_TRUE(Frame_Menu->ImageKVR->isHidden());
    EXPECT_TRUE(Frame_Menu->Text_menu_1->isHidden());
    EXPECT_TRUE(Frame_Menu->Text_menu_2->text().startsWith(QLatin1String("Internet: ")));
    EXPECT_TRUE(Frame_Menu->Text_menu_3->text().startsWith(QLatin1String("E-Mail: ")));
    EXPECT_TRUE(Frame_Sys_Start->Text_start->text().startsWith(QStringLiteral("Für weitere Fragen,... \n\nInternet: ")));
    EXPECT_EQ(Frame_Menu->Text_Programmwerbung->text(),
              QStringLiteral("Die Buchhaltungslösung zur Erstellung von \nEinnahmen-Überschuss-Rechnungen"));
}

TEST_F(ShellStartTest, AnotherProgramNameSetsNoEditionAndColoursLikeTheClubEdition)
{
    env = std::make_unique<ProgramEnvironment>();
    env->installDatabase();
    ASSERT_TRUE(forms.create());
    Form_Master->maximizeOnShow = false;
    Seams s = seams();
    s.executablePath = [] { return QStringLiteral("/opt/kvr/bin/Buchhaltung"); };
    setSeams(s);
    EXPECT_EQ(EditionAusProgrammname(), QStringLiteral("V"));
    ASSERT_TRUE(forms.show());
    EXPECT_TRUE(Edition.isEmpty());
    EXPECT_EQ(Form_Master->windowTitle(), QStringLiteral("KVR Software"));
    EXPECT_EQ(Form_Master->StyleBook(), QStringLiteral("StyleBookKVR"));
    EXPECT_EQ(Frame_Sys_Start->TextAchtung->text(), QStringLiteral("Willkommen"));
    EXPECT_EQ(SpendenkontoIndex, 0);
    auto* titel = makeHeading(Frame_Spenden_Hilfe, "Text_Neu", QStringLiteral("Neu"));
    Form_Master->FixColor(Frame_Spenden_Hilfe, EditionAusProgrammname());
    EXPECT_EQ(titel->fontColor(), 0xFFBB3B3Bu);
}

TEST_F(ShellStartTest, TheFramesAreCreatedOnceWithTheirParents)
{
    starten();
    const struct {
        QWidget* frame;
        QWidget* parent;
    } rahmen[] = {
        {Frame_Buch_Menu, Form_Master->Rect_Menu_Base},
        {Frame_Buch_Master, Form_Master->Rect_Appl_Base},
        {Frame_Buch_Journale, Form_Master->Rect_Appl_Base},
        {Frame_Buch_USt, Form_Master->Rect_Appl_Base},
        {Frame_Buch_Elster_Stammdaten, Form_Master->Rect_Appl_Base},
        {Frame_Buch_EUER, Form_Master->Rect_Appl_Base},
        {Frame_Buch_Ktoplan, Form_Master->Rect_Appl_Base},
        {Frame_Buch_Verteilung, nullptr},
        {Frame_Buch_Sortierung, nullptr},
        {Frame_Buch_Bank, nullptr},
        {Frame_Anlage_Menu, Form_Master->Rect_Menu_Base},
        {Frame_Anlage_Master, Form_Master->Rect_Appl_Base},
        {Frame_Anlage_Auswertungen, Form_Master->Rect_Appl_Base},
        {Frame_Anlage_Buchungen, nullptr},
        {Frame_Anlage_Uebersicht, nullptr},
        {Frame_Kosten_Menu, Form_Master->Rect_Menu_Base},
        {Frame_Kosten_FinBuchung, Form_Master->Rect_Appl_Base},
        {Frame_Kosten_Manuell, Form_Master->Rect_Appl_Base},
        {Frame_Kosten_Budget, Form_Master->Rect_Appl_Base},
        {Frame_Kosten_Auswertungen, Form_Master->Rect_Appl_Base},
        {Frame_Kosten_Auswahl, nullptr},
        {Frame_Spenden_Menu, Form_Master->Rect_Menu_Base},
        {Frame_Spenden_Master, Form_Master->Rect_Appl_Base},
        {Frame_Spenden_Drucken, Form_Master->Rect_Appl_Base},
        {Frame_Spenden_Hilfe, Form_Master->Rect_Appl_Base},
        {Frame_Spenden_Spender, nullptr},
        {Frame_Spenden_Stammdaten, Form_Master->Rect_Appl_Base},
        {Frame_Sys_Datensicherung, Form_Master->TI_Leer},
        {Frame_Sys_Nutzer, Form_Master->TI_Leer},
        {Frame_Menu, Form_Master->TI_Leer},
        {Frame_Sys_Verein_anlegen, Form_Master->TI_Leer},
        {Frame_Sys_Vereine_Verwalten, Form_Master->TI_Leer},
        {Frame_Sys_Start, Form_Master->TI_Leer},
        {Frame_Sys_Drucken_1, Form_Master->TI_Leer},
        {Frame_Sys_Hilfe, nullptr},
        {Frame_Sys_Bericht_Exportieren, nullptr},
        {Frame_Sys_Meldungen, Form_Master->Rect_Appl_Base},
    };
    for (const auto& r : rahmen) {
        ASSERT_NE(r.frame, nullptr);
        EXPECT_EQ(r.frame->parentWidget(), r.parent) << r.frame->objectName().toStdString();
        EXPECT_EQ(alignOf(r.frame), TAlignLayout::Client) << r.frame->objectName().toStdString();
    }
    EXPECT_TRUE(Frame_Sys_Datensicherung->isHidden());
    // Frames with a parent fill their parent.
    EXPECT_EQ(Frame_Sys_Start->geometry(), Form_Master->TI_Leer->rect());
}

// An area's frame is made at its first use, not at the start, and then is
// as the start left every frame: coloured for the edition, hidden, with the
// read-only decision taken before it was made and its panels hidden once the
// overlay has opened.
TEST_F(ShellStartTest, AnAreasFrameIsMadeAtItsFirstUseInTheStateOfTheOthers)
{
    starten(programm("KVRLumeno"));
    EXPECT_EQ(Frame_Buch_Journale.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Buch_Master.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Buch_Ktoplan.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Spenden_Drucken.vorhanden(), nullptr);
    // Nor are the frames of the start screen that its first paint does not show.
    EXPECT_EQ(Frame_Buch_Menu.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Spenden_Menu.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Sys_Verein_anlegen.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Sys_Hilfe.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Menu.vorhanden(), nullptr);
    EXPECT_EQ(Frame_Sys_Meldungen.vorhanden(), nullptr);

    TFrame_Buch_Journale* j = Frame_Buch_Journale;
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(Frame_Buch_Journale.vorhanden(), j);
    EXPECT_EQ(static_cast<TFrame_Buch_Journale*>(Frame_Buch_Journale), j) << "made once";
    EXPECT_TRUE(j->isHidden());
    EXPECT_EQ(j->Rect_Finanzleft->fillColor(), 0xFFF6F9FCu); // the income-statement edition's colour
    // made after the edition was set up, they take it over all the same
    EXPECT_EQ(Frame_Spenden_Menu->TabControl->tabBar()->styleSheet(), areaMenuTabStyle(0xFF396C97));
    EXPECT_EQ(Frame_Sys_Hilfe->Rect_Help_Menu->fillColor(), 0xFFF3F6F9u);
    EXPECT_EQ(Frame_Sys_Verein_anlegen->Text_Anlegen->text(), QStringLiteral("Neuen Betrieb registrieren"));

    NurLesen = 1;
    Form_Master->SchreibenLesenSetzen();
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Kontenplaene, 1.0);
    EXPECT_FALSE(Frame_Buch_Master->SB_Buch_Speichern->isEnabled());
    EXPECT_TRUE(Frame_Buch_Master->Layout_Bemerkung->isHidden());
    Frame_Buch_Ktoplan->show();
    EXPECT_TRUE(Frame_Buch_Ktoplan->Rect_GegenKontoAuswahl->isHidden());
    // the donation receipts print from the frame's query; the frame is made
    // first, since the order in which a call's arguments are evaluated is
    // the compiler's (GCC made it before reading the report's dataset, clang after)
    TFrame_Spenden_Drucken* spendenDruck = Frame_Spenden_Drucken;
    EXPECT_EQ(Frame_Sys_Drucken_1->frxDBDataset_Spenden->dataSet(), &spendenDruck->Q_Spenden);
    NurLesen = 0;

    // Made after the report frame, club management still lies under it and
    // over the start screen's frames made before it, as when all were made
    // at the start.
    const QObjectList& stapel = Form_Master->TI_Leer->children();
    const auto lage = [&stapel](QWidget* w) { return stapel.indexOf(w); };
    TFrame_Sys_Vereine_Verwalten* verwalten = Frame_Sys_Vereine_Verwalten;
    EXPECT_LT(lage(verwalten), lage(Frame_Sys_Drucken_1));
    EXPECT_LT(lage(verwalten), lage(Frame_Sys_Start));
    EXPECT_GT(lage(verwalten), lage(Frame_Sys_Verein_anlegen));
}

TEST_F(ShellStartTest, TheFormsAreCreatedAndFreedWithTheRun)
{
    starten();
    EXPECT_NE(Form_Sub_Routinen, nullptr);
    // The member-database reader is made when first asked for.
    EXPECT_EQ(Form_Sys_Connect_TV.vorhanden(), nullptr);
    EXPECT_NE(Form_Sys_Connect_TV, nullptr);
    EXPECT_NE(Form_Buch_Berechnung, nullptr);
    EXPECT_NE(Form_Sys_Servicetool, nullptr);
    EXPECT_NE(DServer, nullptr);
    EXPECT_NE(Form_XQ_ServerCon, nullptr);
    EXPECT_NE(Form_Buch_Pruefungen, nullptr);
    EXPECT_NE(Form_Sys_Meldungen, nullptr);
    EXPECT_NE(KVR_WebDAVClient, nullptr);
    EXPECT_NE(Form_Doku_Datacon, nullptr);
    EXPECT_TRUE(Form_DataCon->Rec_SubRoutinen.hasResizeHandler());
    EXPECT_TRUE(Form_DataCon->Rec_SubProzesse.hasResizeHandler());
    EXPECT_TRUE(Form_DataCon->Rec_Call_Rectangle.hasResizeHandler());
    forms.free();
    EXPECT_EQ(Form_Master, nullptr);
    EXPECT_EQ(Frame_Buch_Master, nullptr);
    EXPECT_EQ(Frame_Sys_Bericht_Exportieren, nullptr);
    EXPECT_EQ(Form_DataCon, nullptr);
}

TEST_F(ShellStartTest, ASecondInstanceSaysSoAndCloses)
{
    ProgramEnvironment::Options o;
    env = std::make_unique<ProgramEnvironment>(o);
    env->installDatabase();
    const auto andererLauf = anotherRunOn(env->dataFolder());
    ASSERT_TRUE(forms.create());
    Form_Master->maximizeOnShow = false;
    EXPECT_FALSE(forms.show());
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Das Programm wird bereits auf Ihrem Rechner ausgeführt.")});
    EXPECT_TRUE(Frame_Sys_Vereine_Verwalten->TabControl_Back->isHidden());
    EXPECT_FALSE(Form_DataCon->FDConnection.isOpen());
    EXPECT_TRUE(Edition.isEmpty());
}

// A lock on the data folder that cannot be taken at all: the start says
// which file and closes, without touching the database.
TEST_F(ShellStartTest, ALockThatCannotBeTakenSaysSoAndCloses)
{
    env = std::make_unique<ProgramEnvironment>();
    env->installDatabase();
    const QString sperre = env->dataFolder() + InstanzsperreDateiname;
    ASSERT_TRUE(QFile::link(sperre, sperre));
    ASSERT_TRUE(forms.create());
    Form_Master->maximizeOnShow = false;
    EXPECT_FALSE(forms.show());
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(
        QStringLiteral("Das Programm kann nicht gestartet werden: Die Sperrdatei „%1“").arg(QDir::toNativeSeparators(sperre))))
        << env->messages().texts[0].toStdString();
    EXPECT_FALSE(Form_DataCon->FDConnection.isOpen());
    EXPECT_TRUE(Edition.isEmpty());
}

TEST_F(ShellStartTest, AFailedUpgradeClosesTheWindowAtOnce)
{
    env = std::make_unique<ProgramEnvironment>();
    env->installDatabase();
    ASSERT_TRUE(forms.create());
    Form_Master->maximizeOnShow = false;
    Form_DataCon->KonvertierungFehlgeschlagen = true;
    EXPECT_FALSE(forms.show());
    EXPECT_TRUE(Edition.isEmpty());
    EXPECT_FALSE(Form_DataCon->Rec_SubRoutinen.hasResizeHandler());
}

TEST_F(ShellStartTest, WithoutDataFolderTheStartEndsWithItsMessage)
{
    ProgramEnvironment::Options o;
    o.createDataFolder = false;
    env = std::make_unique<ProgramEnvironment>(o);
    EXPECT_FALSE(forms.create());
    ASSERT_EQ(env->messages().texts.size(), 1);
    EXPECT_TRUE(env->messages().texts[0].startsWith(QStringLiteral("Der Datenordner")));
}

TEST_F(ShellStartTest, ClosingStoresTheHelpSwitchOfTheOpenPeriod)
{
    for (const auto& [hilfe, gespeichert] : {std::pair{false, 2}, std::pair{true, 1}}) {
        starten();
        Periode p;
        p.hilfe = hilfe ? 2 : 1; // the stored value is the other one
        const qint64 id = periodeOeffnen(p);
        HilfeAn = hilfe;
        Form_Master->close();
        EXPECT_FALSE(Form_Master->isVisible());
        EXPECT_EQ(env->db().scalar(QStringLiteral("select hilfe_an_aus from vereinsstamm where id = ?"), {id}).toInt(),
                  gespeichert);
        EXPECT_FALSE(Form_DataCon->Qu_Help.isOpen());
        EXPECT_TRUE(Form_DataCon->Qu_Help.sql().isEmpty());
        forms.free();
        env.reset();
    }
}

TEST_F(ShellStartTest, AFailedReloadOfTheReferenceDataIsShownAndTheStartGoesOn)
{
    env = std::make_unique<ProgramEnvironment>();
    env->installDatabase();
    ASSERT_TRUE(forms.create());
    Form_Master->maximizeOnShow = false;
    // A late step of the reload fails, after earlier tables were rewritten.
    env->db().exec(QStringLiteral("create trigger sperre before insert on euerschluessel "
                                  "begin select raise(abort, 'EÜR-Schlüssel gesperrt'); end"));
    const qint64 vorher = env->db().scalar(QStringLiteral("select count(*) from mwstschluessel")).toLongLong();
    ASSERT_TRUE(Form_DataCon->VorlageUebernommen);
    EXPECT_TRUE(forms.show());
    ASSERT_EQ(env->messages().texts.size(), 1);
    const QString meldung = env->messages().texts.front();
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Die jährlichen Referenzdaten"))) << meldung.toStdString();
    EXPECT_TRUE(meldung.contains(QStringLiteral("EÜR-Schlüssel gesperrt"))) << meldung.toStdString();
    // Nothing of the reload stays, and the program is ready for the login.
    EXPECT_EQ(env->db().scalar(QStringLiteral("select count(*) from mwstschluessel")).toLongLong(), vorher);
    EXPECT_TRUE(env->db().foreignKeysOn());
    EXPECT_EQ(env->db().transactionDepth(), 0);
    EXPECT_TRUE(Form_DataCon->Rec_SubRoutinen.hasResizeHandler());
    EXPECT_TRUE(Form_DataCon->Rec_Call_Rectangle.hasResizeHandler());
    EXPECT_FALSE(Frame_Sys_Start->isHidden());
    EXPECT_EQ(Form_Sys_Starten_anzeigen, nullptr);
}

TEST_F(ShellStartTest, ClosingWithAPeriodHeldOnlineRunsTheOnlineSave)
{
    starten();
    const qint64 id = periodeOeffnen();
    OnlineModus = 1;
    NurLesen = 2;
    HilfeAn = false;
    AktVereinsnummer = QString::number(Form_DataCon->GetVereinsNummer(id));
    Form_Master->close();
    // No server answers here: the save says once that the write rights
    // stay here (nothing was changed, so it speaks of no changes), and the
    // window closes all the same.
    EXPECT_EQ(env->messages().texts,
              QStringList{QStringLiteral("Der Server ist nicht erreichbar, daher konnten die Schreibrechte nicht "
                                         "freigegeben werden; das geschieht bei Ihrer nächsten Anmeldung an diesem "
                                         "Arbeitsplatz.")});
    EXPECT_FALSE(Form_Master->isVisible());
    EXPECT_EQ(env->db().scalar(QStringLiteral("select hilfe_an_aus from vereinsstamm where id = ?"), {id}).toInt(), 2);
}

TEST_F(ShellStartTest, TheSystemFontIsLatoTwelve)
{
    const QFont vorher = QApplication::font();
    SystemFontServiceRegistrieren();
    QLabel label;
    EXPECT_EQ(label.font().family(), QStringLiteral("Lato"));
    EXPECT_EQ(label.font().pointSizeF(), 12.0);
    EXPECT_EQ(QFontInfo(label.font()).family(), QStringLiteral("Lato")); // the font is installed
    QApplication::setFont(vorher);
}

} // namespace
