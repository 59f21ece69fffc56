#pragma once

// Reader of the member-management product's database (never shown).

#include "platform/sql/Database.h"
#include "platform/sql/Dataset.h"

#include <QList>

class TForm_Sys_Connect_TV {
public:
    TForm_Sys_Connect_TV();

    QList<Dataset*> ownedQueries() { return {&FDQuery_KVRTV}; }

    Database FDConnection_KVRTV;
    Dataset FDQuery_KVRTV;
};

extern TForm_Sys_Connect_TV* Form_Sys_Connect_TV;
