#pragma once

// Support tool: a query console on the club database for the hotline.

#include "platform/sql/Dataset.h"

#include <QList>

class TForm_Sys_Servicetool {
public:
    TForm_Sys_Servicetool();

    QList<Dataset*> ownedQueries() { return {&FDQuery1}; }

    Dataset FDQuery1;
};

extern TForm_Sys_Servicetool* Form_Sys_Servicetool;
