#include "shell/Unit_Sys_Servicetool.h"

#include "data/Unit_DataCon.h"

TForm_Sys_Servicetool* Form_Sys_Servicetool = nullptr;

TForm_Sys_Servicetool::TForm_Sys_Servicetool() : FDQuery1(Form_DataCon->FDConnection, QStringLiteral("FDQuery1"))
{
    FDQuery1.setCachedUpdates(true);
}
