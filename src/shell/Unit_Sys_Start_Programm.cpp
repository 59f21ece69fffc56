/*
 * Runs one program session: splash window, settings, start notice, long-lived forms, then the
 * event loop. ProgrammAusfuehren drives the sequence, and a local ProgramForms object owns the
 * objects behind the global form pointers, so every return after its construction frees them
 * through the destructor. Because the forms refer to one another through these globals, create()
 * builds them in a fixed order and free() goes backwards.
 */
#include "shell/Unit_Sys_Start_Programm.h"

#include "assets/Unit_Anlage_Berechnung.h"
#include "bookkeeping/Unit_Buch_Pruefungen.h"
#include "data/Beschaeftigt.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "documents/Unit_Doku_Datacon.h"
#include "documents/Unit_WebDAVClient.h"
#include "evaluation/Unit_Buch_Berechnung.h"
#include "online/Unit_Server_Connection.h"
#include "online/Unit_Sys_Update_Anmeld.h"
#include "online/Unit_Verschl_XQ.h"
#include "online/Unit_XQ_ServerCon.h"
#include "platform/ui/Application.h"
#include "services/ShellHooks.h"
#include "shell/ErsteMalung.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sub_Routinen.h"
#include "shell/Unit_Sys_ChangeFonts.h"
#include "shell/Unit_Sys_Connect_TV.h"
#include "shell/Unit_Sys_Meldung_Form.h"
#include "shell/Unit_Sys_Servicetool.h"
#include "shell/Unit_Sys_Starten_anzeigen.h"
#include "shell/Unit_Sys_Starten_routine.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

ProgramForms::~ProgramForms()
{
    free();
}

bool ProgramForms::create()
{
    registerAssetRecalculation();
    // The data module's object comes first so that frames can name its
    // connection; its creation handler still runs after the main form's.
    Form_DataCon = new TForm_DataCon();
    Form_Master = new TForm_Master();
    // Set before the guarded call below, so the cleanup is in place when the data module's start
    // fails; free() takes it out again.
    setErrorCleanup(&Beschaeftigt::alleBeenden);
    try {
        // Only this call is guarded. An exception from a later constructor leaves create() instead
        // of turning into false.
        Form_DataCon->FormCreate();
    } catch (const std::exception& e) {
        reportError(e);
        return false;
    }
    Form_Sub_Routinen = new TForm_Sub_Routinen();
    Form_Sub_Routinen->FormCreate();
    // Hands over a factory instead of an object, so this form costs nothing during the start.
    Form_Sys_Connect_TV.beiErsterVerwendung([] { return new TForm_Sys_Connect_TV(); });
    Form_Buch_Berechnung = new TForm_Buch_Berechnung();
    Form_Sys_Update_Anmeld = new TForm_Sys_Update_Anmeld();
    Form_Master->FixColorFOrm(Form_Sys_Update_Anmeld, Edition);
    Form_Sys_Servicetool.beiErsterVerwendung([] { return new TForm_Sys_Servicetool(); });
    // The lambda captures nothing and reads the global when called, so it must be removed before
    // that form is deleted.
    shellHooks().servicetoolOeffnen = [] { Form_Sys_Servicetool->ShowModal(); };
    Form_Verschl_XQ = new TForm_Verschl_XQ();
    DServer = new TDServer();
    Form_XQ_ServerCon = new TForm_XQ_ServerCon();
    Form_Buch_Pruefungen = new TForm_Buch_Pruefungen();
    Form_Sys_Meldungen = new TForm_Sys_Meldungen(Form_Master);
    KVR_WebDAVClient = new TKVR_WebDAVClient();
    Form_Doku_Datacon = new TForm_Doku_Datacon();
    return true;
}

bool ProgramForms::show()
{
    Form_Master->show();
    return Form_Master->isVisible();
}

void ProgramForms::free()
{
    delete Form_Doku_Datacon;
    Form_Doku_Datacon = nullptr;
    delete KVR_WebDAVClient;
    KVR_WebDAVClient = nullptr;
    delete Form_Sys_Meldungen;
    Form_Sys_Meldungen = nullptr;
    delete Form_Buch_Pruefungen;
    Form_Buch_Pruefungen = nullptr;
    delete Form_XQ_ServerCon;
    Form_XQ_ServerCon = nullptr;
    delete DServer;
    DServer = nullptr;
    delete Form_Verschl_XQ;
    Form_Verschl_XQ = nullptr;
    shellHooks().servicetoolOeffnen = nullptr;
    setErrorCleanup(nullptr);
    // vorhanden() is asked because the form may never have been built.
    delete Form_Sys_Servicetool.vorhanden();
    Form_Sys_Servicetool = nullptr;
    delete Form_Sys_Update_Anmeld;
    Form_Sys_Update_Anmeld = nullptr;
    delete Form_Buch_Berechnung;
    Form_Buch_Berechnung = nullptr;
    delete Form_Sys_Connect_TV.vorhanden();
    Form_Sys_Connect_TV = nullptr;
    delete Form_Sub_Routinen;
    Form_Sub_Routinen = nullptr;
    delete Form_Master;
    Form_Master = nullptr;
    delete Form_DataCon;
    Form_DataCon = nullptr;
    // create() does not make the splash window, but its life ends here with the forms.
    delete Form_Sys_Starten_anzeigen;
    Form_Sys_Starten_anzeigen = nullptr;
}

int ProgrammAusfuehren(QApplication& app)
{
    // The toolkit's own dialogs (file choosers, print dialog) speak German too.
    QTranslator qtTexte;
    // Without the translation file the start goes on with the toolkit's built-in texts.
    // installTranslator keeps only the pointer, so qtTexte has to live until this function
    // returns.
    if (qtTexte.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexte);
    SystemFontServiceRegistrieren();
    // The modern rendering path of the toolkit is its default here; there
    // is no older one to switch from.
    Form_Sys_Starten_anzeigen = new TForm_Sys_Starten_anzeigen();
    Form_Sys_Starten_anzeigen->show();
    // The event loop starts only at the end, so pending events are handled once here; otherwise
    // the splash could stay unpainted during the blocking steps below.
    QApplication::processEvents();

    StartEinstellungenLaden();
    if (!StartmeldungPruefen()) {
        // No ProgramForms object exists yet to free the splash window, so it is deleted by hand. A
        // refused start counts as a normal end with exit code 0.
        Form_Sys_Starten_anzeigen->close();
        delete Form_Sys_Starten_anzeigen;
        Form_Sys_Starten_anzeigen = nullptr;
        return 0;
    }
    // Declared after qtTexte and therefore destroyed before it, also on the early returns below.
    ProgramForms forms;
    if (!forms.create())
        return 1;
    // A due program update is offered before the work begins.
    if (Form_Sys_Update_Anmeld->UpdatePruefen())
        return 0;
    // KVR_ENDE_NACH_ERSTER_MALUNG=1: for measuring the start only.
    if (qEnvironmentVariableIntValue("KVR_ENDE_NACH_ERSTER_MALUNG") == 1)
        Form_Master->installEventFilter(new NachErsterMalungBeenden(Form_Master));
    if (!forms.show())
        return 0;
    return app.exec();
}
