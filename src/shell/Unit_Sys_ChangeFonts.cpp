/*
 * Sets the application's default font from the family and size TmyFMXSystemFontService supplies.
 */
#include "shell/Unit_Sys_ChangeFonts.h"

#include <QApplication>
#include <QFont>

void SystemFontServiceRegistrieren()
{
    QFont f(TmyFMXSystemFontService::GetDefaultFontFamilyName());
    f.setPointSizeF(TmyFMXSystemFontService::GetDefaultFontSize());
    QApplication::setFont(f);
}
