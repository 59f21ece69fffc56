#include "platform/ui/Application.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"

namespace application_detail {

std::function<void()>& fehlerAufraeumen()
{
    static std::function<void()> aufraeumen;
    return aufraeumen;
}

} // namespace application_detail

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

void setErrorCleanup(std::function<void()> cleanup)
{
    application_detail::fehlerAufraeumen() = std::move(cleanup);
}

void reportError(const std::exception& e)
{
    // The message is not to appear under a busy page that nothing ends any more.
    if (const auto& aufraeumen = application_detail::fehlerAufraeumen())
        aufraeumen();
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        messages().showMessage(app->text());
    else
        messages().showMessage(QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten: %1")
                                   .arg(QString::fromLocal8Bit(e.what())));
}
