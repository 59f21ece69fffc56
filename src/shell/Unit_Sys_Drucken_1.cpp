/*
 * A bare widget that only sets its own object name.
 */
#include "shell/Unit_Sys_Drucken_1.h"

TFrame_Sys_Drucken_1::TFrame_Sys_Drucken_1(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Drucken_1"));
}
