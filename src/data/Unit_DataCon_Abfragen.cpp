#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"

QWidget* SignalPanel = nullptr;
double SignalDeckkraft = 0.0;
QWidget* HilfeButton = nullptr;
bool BefehlsverteilerAktiv = false;

void TForm_DataCon::TabOeffnen(Dataset& query, const QString& sql, const QVariantList& params)
{
    query.close();
    query.clearSql();
    query.setSql(sql);
    query.setParams(params);
    query.open();
    query.first();
}

void TForm_DataCon::Tabschreiben(Dataset& query, bool schliessen)
{
    if (query.isOpen() && query.cachedUpdates())
        query.applyUpdates();
    if (schliessen)
        query.close();
}

void TForm_DataCon::CallSubroutine(int code)
{
    Rec_SubRoutinen.setTag(code);
    Rec_SubRoutinen.nudgeWidth();
}

void ProzessSignalSenden(const QString& name)
{
    if (!BefehlsverteilerAktiv)
        return;
    Befehlsname = name;
    Form_DataCon->Rec_SubProzesse.nudgeWidth();
}

void RechteckSignalSenden(QWidget* panel, double deckkraft)
{
    SignalDeckkraft = deckkraft;
    SignalPanel = panel;
    Form_DataCon->Rec_Call_Rectangle.nudgeWidth();
}

void HilfeUmschalten(QWidget* button)
{
    HilfeButton = button;
    ProzessSignalSenden(QStringLiteral("HilfeEinAus"));
}
