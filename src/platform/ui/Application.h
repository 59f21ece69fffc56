#pragma once

#include <QApplication>
#include <functional>

// The program's application object. An AppError that leaves an event
// handler ends that user action: its text is shown once through the
// message service and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an error that ended a user action, after taking back
// what the action left on screen for its length (see setErrorCleanup).
void reportError(const std::exception& e);

// What an action that stops with an error must not leave behind (the busy
// indication); run before the error's text is shown. Set by the layer that
// owns it; empty by default.
void setErrorCleanup(std::function<void()> cleanup);
