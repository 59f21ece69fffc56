#pragma once

#include <QStringList>

struct Konfiguration;

// The operator's commands (README.md): set up the tables, register a club,
// set it online or offline, reset its key digest and data, list the clubs.
// Returns the process's exit code; messages go to standard output and error.
int verwaltungAusfuehren(const Konfiguration& konfiguration, const QStringList& argumente);
