#pragma once

// The program's system font: every control without a font of its own uses
// "Lato" at size 12.

#include <QString>

class TmyFMXSystemFontService {
public:
    static QString GetDefaultFontFamilyName() { return QStringLiteral("Lato"); }
    static float GetDefaultFontSize() { return 12.0f; }
};

// Makes the service's font the application's default font; called before
// any window exists.
void SystemFontServiceRegistrieren();
