#include "data/Unit_DataCon.h"

#include "data/Unit_DataVar.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageService.h"

#include <QAbstractButton>
#include <QLabel>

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
    if (code == 10001 || code == 10000)
        m_geduldAngezeigt = code == 10001;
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

namespace {

const QString kHilfeAus = QStringLiteral("         Hilfe ausblenden");
const QString kHilfeEin = QStringLiteral("         Hilfe einblenden");

} // namespace

void HilfeTexteZeigen(QWidget* button)
{
    auto* knopf = qobject_cast<QAbstractButton*>(button);
    QWidget* panel = knopf ? knopf->parentWidget() : nullptr;
    const bool schlicht = panel && panel->property(kHilfePanel).toBool();
    if (!knopf || (!dynamic_cast<TSpeedButton*>(knopf) && !schlicht)) {
        showMessage(QStringLiteral("Sender ist kein TSpeedButton"));
        return;
    }
    if (schlicht || dynamic_cast<TRectangle*>(panel)) {
        // Only the panel's own children: a panel shown once lives in the
        // overlay, no longer under its frame.
        for (QLabel* t : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (schlicht || dynamic_cast<TText*>(t))
                t->setVisible(HilfeAn);
    } else {
        showMessage(QStringLiteral("Parent ist kein Rectangle"));
    }
    knopf->setText(HilfeAn ? kHilfeAus : kHilfeEin);
}

void HilfeKnopfGedrueckt(QWidget* button)
{
    // The caption says what the panel shows now. HilfeAn may no longer match
    // it: every overlay clears the switch after the panel's help was set, and
    // some panels keep the help they were built with.
    if (auto* knopf = qobject_cast<QAbstractButton*>(button))
        HilfeAn = knopf->text().trimmed() != kHilfeAus.trimmed();
    else
        HilfeAn = !HilfeAn;
    HilfeButton = button;
    HilfeTexteZeigen(button);
}
