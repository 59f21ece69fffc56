#include "platform/ui/Application.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>

namespace application_detail {

// While the text typed during a refused action is taken (reportError).
thread_local bool getipptesNachholen = false;

bool tasteOderKlick(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// A key that writes into a field where it stands: a character or a deletion,
// no key that moves on, closes or commands.
bool schreibendeTaste(const QEvent* e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease && e->type() != QEvent::ShortcutOverride)
        return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
        return true;
    const QString t = k->text();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

// What the user typed while the program was busy with an action that is
// now refused (it waited on a locked file) reaches the field the keys went
// to, before the screen is put back and the message takes the keyboard; his
// other input of that time (a click, Tab, Enter) starts nothing, as under the
// message. The typing is his, not the refused action's: it stays.
void getipptesAnnehmen()
{
    if (getipptesNachholen)
        return;
    getipptesNachholen = true;
    const auto ende = qScopeGuard([] { getipptesNachholen = false; });
    runApartFromActions([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
}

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
    if (application_detail::getipptesNachholen && application_detail::tasteOderKlick(event->type())
        && !application_detail::schreibendeTaste(event))
        return true;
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
    application_detail::getipptesAnnehmen();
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
