#pragma once

#include "TestPrinters.h"

#include "RecordingServices.h"
#include "platform/FileLock.h"
#include "platform/Seams.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

class Database;


// A fresh run of the program for one test: its own home folder with the
// edition's data folder and sub-folders, the start-up folder next to a
// fake executable path, a recording message and dialog service, a fixed
// clock, and the program-wide state back at its start values.
class ProgramEnvironment {
public:
    struct Options {
        QString executable = QStringLiteral("KVRKasimo");  // picks the edition
        QDateTime now = QDateTime(QDate(2024, 6, 15), QTime(9, 5, 0));
        bool createDataFolder = true;
    };

    ProgramEnvironment();
    explicit ProgramEnvironment(Options options);
    ~ProgramEnvironment();

    QString home() const { return m_home.path(); }
    QString dataFolder() const;          // ends in "/"
    QString startUpFolder() const;       // the edition's start-up data folder, ends in "/"
    QString databaseFile() const;        // KVR_KS.DB or KVR_LM.DB in the data folder
    QString executablePath() const;

    // A club database made from the schema scripts (as the installer's
    // template database), under the given file name in the data folder.
    void installDatabase(const QString& fileName = QString());
    // Creates the data module and runs its start-up; the test's
    // Form_DataCon. Errors of the start-up reach the caller.
    void start();
    void stop();

    Database& db();
    RecordingMessageService& messages() { return *m_messages; }
    RecordingDialogService& dialogs() { return *m_dialogs; }

    // The clock and the other seams; a test may change them.
    QDateTime now;
    // Every wait asked for, in ms. A std::vector: two empty QLists of Qt 6.4
    // compare their (possibly null) data with memcmp, which the
    // undefined-behaviour sanitizer reports.
    std::vector<int> waits;
    quint32 randomState = 12345;

private:
    Options m_options;
    QTemporaryDir m_home;
    Seams m_savedSeams;
    std::unique_ptr<MessageService> m_savedMessages;
    std::unique_ptr<DialogService> m_savedDialogs;
    RecordingMessageService* m_messages = nullptr;
    RecordingDialogService* m_dialogs = nullptr;
    bool m_started = false;
};

// Another run of the program on that data folder (with trailing "/", made
// when missing): it holds the folder's lock while the object lives.
std::unique_ptr<FileLock> anotherRunOn(const QString& dataFolder);

// The usual test: a club database installed and the data module started.
class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<ProgramEnvironment> env;
};
