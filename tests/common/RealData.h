#pragma once

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <string>

// The folder of the real sample files (ends in "/"); empty when absent.
QString realDataFolder();
// Full path of one sample file; the test fails when it is missing.
QString realDataPath(const QString& name);
// Bytes of one sample file; the test fails when it is missing.
QByteArray realDataBytes(const QString& name);
// Why the sample files cannot be read here (the folders looked for and
// KVR_REALDATA), or empty when they can.
std::string realDataMissing();
// KVR_REALDATA_REQUIRED set (CI has the files): a missing folder fails the
// tests that read it instead of skipping them.
bool realDataRequired();

// First statement of a test that reads sample files: a clone without them
// beside it skips the test and says where it looked.
#define SKIP_WITHOUT_REAL_DATA()                                                                      \
    do {                                                                                              \
        if (const std::string realDataGrund = realDataMissing(); !realDataGrund.empty()) {            \
            if (realDataRequired())                                                                   \
                FAIL() << realDataGrund;                                                              \
            GTEST_SKIP() << realDataGrund;                                                            \
        }                                                                                             \
    } while (false)
