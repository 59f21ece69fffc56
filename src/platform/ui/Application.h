#pragma once

#include <QApplication>
#include <functional>

// The program's application object. Every event it delivers on the
// program's thread is a user action with a root of its own (PutBack.h);
// events of other threads pass through untouched. An AppError that leaves an
// event handler ends that user action: its text is shown once through the
// message service and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What the application object does with each event: delivers it as a user
// action (PutBack.h) and reports an error that leaves it.
bool deliverAsUserAction(const QEvent* event, const std::function<bool()>& deliver);

// Where every user action that stops with an error ends: takes back what
// the action left on screen for its length (see setErrorCleanup), lets the
// text the user typed meanwhile reach its field, puts back what the action
// changed on screen (PutBack.h), then shows the error's text (none for an
// action the user called off, ActionCancelled). Calls and timers the
// program queued meanwhile run only after the put-back.
void reportError(const std::exception& e);

// What an action that stops with an error must not leave behind (the busy
// indication); run before the error's text is shown. Set by the layer that
// owns it; empty by default.
void setErrorCleanup(std::function<void()> cleanup);
