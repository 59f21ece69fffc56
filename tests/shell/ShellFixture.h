#pragma once

#include "ProgramEnvironment.h"
#include "shell/Unit_Sys_Start_Programm.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

class QWidget;

// A started program: database installed, every form created in its order
// and the main window shown (not maximised), as after the program's start.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { starten(); }
    void TearDown() override;

    void starten(ProgramEnvironment::Options options = {});
    // The program ended and started again as the edition its file name
    // (KVRKasimo, KVRLumeno) picks, on a fresh data folder.
    void alsAusgabeStarten(const QString& programm);
    // Runs once the data folder and database exist, before the forms start
    // (settings of the run, e.g. a test server).
    virtual void vorDemStart() {}

    struct Periode {
        QString name = QStringLiteral("TSV Musterstadt 1920 e.V.");
        qint64 vereinsnummer = 4711;
        QDate begin = QDate(2024, 1, 1);
        QDate ende = QDate(2024, 12, 31);
        int vereinsart = 10;
        int bereiche = 4;
        bool ust = true;
        int hilfe = 1;
    };
    // A club period in the database, made current as a period load does.
    qint64 periodeOeffnen(const Periode& p);
    qint64 periodeOeffnen() { return periodeOeffnen(Periode()); }

    // Names of the screens (frames) whose visible flag is set.
    static QStringList sichtbareFrames();
    // The panel shown over the window, or none.
    static QWidget* overlayPanel();

    std::unique_ptr<ProgramEnvironment> env;
    ProgramForms forms;
    bool gezeigt = false;
};
