#pragma once

#include <QApplication>

// The program's application object. An AppError that leaves an event
// handler ends that user action: its text is shown once through the
// message service and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Shows the text of an error that ended a user action.
void reportError(const std::exception& e);
