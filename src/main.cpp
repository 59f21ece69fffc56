#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageService.h"

#include <QMainWindow>

int main(int argc, char** argv)
{
    Application app(argc, argv);
    const QString edition = executableName() == QLatin1String("KVRLumeno") ? QStringLiteral("KVR Lumeno")
                                                                            : QStringLiteral("KVR Kasimo");
    QApplication::setApplicationDisplayName(edition);

    TForm_DataCon dataCon;
    Form_DataCon = &dataCon;
    try {
        dataCon.FormCreate();
    } catch (const std::exception& e) {
        reportError(e);
        return 1;
    }
    if (ProgrammLaeuftBereits()) {
        messages().showMessage(QStringLiteral("Das Programm wird bereits auf Ihrem Rechner ausgeführt."));
        return 0;
    }
    if (dataCon.KonvertierungFehlgeschlagen)
        return 1;

    QMainWindow window;
    window.setWindowTitle(edition);
    window.resize(1020, 620);
    window.show();
    const int rc = app.exec();
    Form_DataCon = nullptr;
    return rc;
}
