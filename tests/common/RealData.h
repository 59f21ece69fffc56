#pragma once

#include <QByteArray>
#include <QString>

// The folder of the real sample files (ends in "/"); empty when absent.
QString realDataFolder();
// Full path of one sample file; the test fails when it is missing.
QString realDataPath(const QString& name);
// Bytes of one sample file; the test fails when it is missing.
QByteArray realDataBytes(const QString& name);
