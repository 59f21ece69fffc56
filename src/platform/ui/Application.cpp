#include "platform/ui/Application.h"

#include "platform/AppError.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/PutBack.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QThread>
#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace application_detail {

// The taking of the text typed while a refused action waited (reportError).
struct Nachholen {
    // The event loop level it runs on: a box opened meanwhile takes its
    // events as ever.
    int ebene = 0;
    bool beendet = false;
    // Queued calls met meanwhile, in their order. Each event belongs to Qt's
    // delivery that brought it, which waits, so it lives until it runs.
    std::vector<std::pair<QPointer<QObject>, QEvent*>> gehalten;
};
thread_local Nachholen* nachholen = nullptr;

// Timers and sockets wait in their sources; the window system's input comes.
constexpr QEventLoop::ProcessEventsFlags kNurEingaben =
    QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

// Each call held back takes a frame of the stack (about half a kilobyte):
// a queue longer than this would run it out, so no further call is held.
constexpr size_t kHoechstensGehalten = 1000;

constexpr QEvent::Type kTastenUndKlicks[] = {QEvent::KeyPress, QEvent::KeyRelease, QEvent::ShortcutOverride,
                                             QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick, QEvent::Wheel, QEvent::ContextMenu};

bool nimmtGetipptes()
{
    return nachholen && !nachholen->beendet && QThread::currentThread()->loopLevel() == nachholen->ebene;
}

bool tasteOderKlick(QEvent::Type t)
{
    return std::find(std::begin(kTastenUndKlicks), std::end(kTastenUndKlicks), t) != std::end(kTastenUndKlicks);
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

// The typing is in: the refused action's screen is put back before anything
// else runs, then the calls held back run in their order, each an action of
// its own.
void nachholenBeenden(Nachholen& n)
{
    if (n.beendet)
        return;
    n.beendet = true;
    runInActionsSetAside([] { PutBackOnError::putBackAction(); });
    runApartFromActions([&n] {
        for (const auto& g : std::exchange(n.gehalten, {}))
            if (g.first)
                QCoreApplication::sendEvent(g.first, g.second);
    });
}

// A queued call (or a timer) met while the typing is taken waits for the
// put-back. Typing may still lie behind it, in the queue it came from or in
// the window system's, which is read after it: that is taken here first, and
// what else comes in the meantime waits in turn.
bool zurueckhalten(QObject* empfaenger, QEvent* ereignis)
{
    Nachholen& n = *nachholen;
    if (n.gehalten.size() >= kHoechstensGehalten) {
        // The keys and clicks still waiting among the queued calls are taken
        // by themselves, each kind in its order; the calls stay queued, and
        // this one runs right after those held.
        for (const QEvent::Type art : kTastenUndKlicks)
            QCoreApplication::sendPostedEvents(nullptr, art);
        nachholenBeenden(n);
        return false;
    }
    n.gehalten.emplace_back(empfaenger, ereignis);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(kNurEingaben);
    // Unless a later one has done so, the typing is in now.
    nachholenBeenden(n);
    return true;
}

// What the user typed while the program was busy with an action that is
// now refused (it waited on a locked file) reaches the field the keys went
// to, before the screen is put back and the message takes the keyboard; his
// other input of that time (a click, Tab, Enter) starts nothing, as under the
// message. The typing is his, not the refused action's: it stays. Nothing of
// the program's own runs before the put-back.
void getipptesAnnehmenUndZuruecklegen()
{
    // The error of an event of that typing puts back its own action alone.
    if (nimmtGetipptes()) {
        PutBackOnError::putBackAction();
        return;
    }
    Nachholen n;
    n.ebene = QThread::currentThread()->loopLevel();
    Nachholen* aussen = std::exchange(nachholen, &n);
    const auto ende = qScopeGuard([aussen] { nachholen = aussen; });
    runApartFromActions([&n] {
        QCoreApplication::processEvents(kNurEingaben);
        nachholenBeenden(n);
    });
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
    if (application_detail::nimmtGetipptes()) {
        switch (event->type()) {
        case QEvent::MetaCall:
        case QEvent::Timer:
            if (application_detail::zurueckhalten(receiver, event))
                return true;
            break;
        // A socket's news is not kept: its notifier reports it again at the
        // next pass while it lasts (the glib dispatcher does not leave
        // sockets out when asked).
        case QEvent::SockAct:
        case QEvent::SockClose:
            return true;
        default:
            if (application_detail::tasteOderKlick(event->type()) && !application_detail::schreibendeTaste(event))
                return true;
        }
    }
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
    application_detail::getipptesAnnehmenUndZuruecklegen();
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
