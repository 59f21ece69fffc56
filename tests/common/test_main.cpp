#include "RecordingServices.h"
#include "platform/ui/Application.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test executable runs on the program's own application object, so
// that every event is delivered as the program delivers it, on Qt's
// offscreen platform, so that screens can be built and driven without a
// display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    setMessageUnderWriteLockHandler([](const QString& text) {
        ADD_FAILURE() << "Meldung bei gehaltener Schreibtransaktion: " << text.toStdString();
    });
    return RUN_ALL_TESTS();
}
