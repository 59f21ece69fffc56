#include "platform/ui/Application.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QEvent>
#include <QThread>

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
    // Only the program's own thread has users: what Qt or the program does
    // on another thread (network replies, helpers) is no user action and
    // reaches nothing of the program's screens.
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    if (event->type() == QEvent::FocusAboutToChange && receiver->isWidgetType())
        PutBackOnError::recordFocusLeaving(static_cast<QWidget*>(receiver));
    return deliverAsUserAction(event, [&] { return QApplication::notify(receiver, event); });
}

bool deliverAsUserAction(const QEvent* event, const std::function<bool()>& deliver)
{
    // Each event starts a user action of its own, also one delivered in the
    // nested event loop of another (a question it asks): its error puts back
    // what it changed, not what the action around it is still doing.
    UserAction::Kind art = UserAction::Kind::Event;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        art = UserAction::Kind::ClickBegins;
        break;
    case QEvent::MouseButtonRelease:
        art = UserAction::Kind::ClickEnds;
        break;
    default:
        break;
    }
    const UserAction aktion(art);
    try {
        return deliver();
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
    // Nor over a screen that shows what the action did not finish.
    PutBackOnError::putBackAction();
    // The user called the action off: the answer needs no message.
    if (dynamic_cast<const ActionCancelled*>(&e))
        return;
    // An error about a field leaves the focus there, for the user to correct
    // it: that is what the action meant to show, not what it changed.
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        showMessageFor(qobject_cast<QWidget*>(app->field()), app->text());
    else
        messages().showMessage(QStringLiteral("Es ist ein unerwarteter Fehler aufgetreten: %1")
                                   .arg(QString::fromLocal8Bit(e.what())));
}
