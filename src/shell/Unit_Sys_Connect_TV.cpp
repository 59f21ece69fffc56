#include "shell/Unit_Sys_Connect_TV.h"

TForm_Sys_Connect_TV* Form_Sys_Connect_TV = nullptr;

TForm_Sys_Connect_TV::TForm_Sys_Connect_TV() : FDQuery_KVRTV(FDConnection_KVRTV, QStringLiteral("FDQuery_KVRTV")) {}
