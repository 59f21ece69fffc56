#include "platform/ui/Application.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(e);
    }
    return false;
}

void reportError(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        messages().showMessage(app->text());
    else
        messages().showMessage(QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten: %1")
                                   .arg(QString::fromLocal8Bit(e.what())));
}
