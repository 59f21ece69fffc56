#include "donations/Unit_Spenden_Drucken.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "shell/Placeholders.h"
#include "shell/Unit_Master.h"
#include "shell/Unit_Sys_Drucken_1.h"
#include "shell/Unit_Sys_Meldungen.h"

#include <QFile>
#include <QFileInfo>

TFrame_Spenden_Drucken* Frame_Spenden_Drucken = nullptr;

TFrame_Spenden_Drucken::TFrame_Spenden_Drucken(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Spenden_Drucken"));
    makeFrameTitle(this, QStringLiteral("Belege drucken"));
    auto* knoepfe = makeControl<TLayout>(this, "Layout_Buttons");
    knoepfe->resize(100, 40);
    setMargins(knoepfe, QMargins(16, 0, 16, 0));
    setAlign(knoepfe, TAlignLayout::Top);
    SB_Layout_bearbeiten = makeControl<TSpeedButton>(knoepfe, "SB_Layout_bearbeiten", QStringLiteral("Layout bearbeiten"));
    SB_Layout_bearbeiten->resize(180, 36);
    setAlign(SB_Layout_bearbeiten, TAlignLayout::Left);
    SB_Standard_Layout = makeControl<TSpeedButton>(knoepfe, "SB_Standard_Layout", QStringLiteral("Standardlayout"));
    SB_Standard_Layout->resize(180, 36);
    setAlign(SB_Standard_Layout, TAlignLayout::Left);
    connect(SB_Layout_bearbeiten, &QAbstractButton::clicked, this, [this] { SB_Layout_bearbeitenClick(SB_Layout_bearbeiten); });
    connect(SB_Standard_Layout, &QAbstractButton::clicked, this, [this] { SB_Standard_LayoutClick(SB_Standard_Layout); });
}

void TFrame_Spenden_Drucken::Bildschirmbereiten() {}

void TFrame_Spenden_Drucken::SB_Layout_bearbeitenClick(QObject*)
{
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Layout_bearbeiten, 0.5);
}

void TFrame_Spenden_Drucken::SB_Standard_LayoutClick(QObject*)
{
    QString warum;
    if (Frame_Sys_Drucken_1->adaptableLayout(&warum).isEmpty()) {
        showMessage(warum);
        return;
    }
    StandardLayoutLadenAusfuehren(messages().ask(
        QStringLiteral("Möchten Sie das aktuelle Layout durch das Originallayout ersetzen?"),
        MessageService::Kind::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No));
}

void TFrame_Spenden_Drucken::StandardLayoutLadenAusfuehren(MessageService::Button answer)
{
    if (answer != QMessageBox::Yes)
        return;
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    QString warum;
    const QString pfad = druck->adaptableLayout(&warum);
    if (pfad.isEmpty()) {
        showMessage(warum);
        return;
    }
    const QString name = QFileInfo(pfad).fileName();
    const QString ordner = Datenpfad + QStringLiteral("Reports_Anp");
    QFile original(ordner + PfadTrenner + name);
    if (!original.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("Das Originallayout „%1“ ist im Ordner „%2“ nicht vorhanden. Das Layout Ihres "
                                   "Vereins bleibt unverändert.\r\rBitte installieren Sie das Programm erneut, damit "
                                   "die Originallayouts wieder vorhanden sind.")
                        .arg(name, ordner));
        return;
    }
    try {
        // Only an original that loads replaces the club's copy, and it does so whole.
        const QByteArray inhalt = original.readAll();
        readReportTemplate(inhalt, name, ordner);
        ReportExport::writeFileWhole(pfad, inhalt);
    } catch (const AppError& e) {
        showMessage(e.text() + QStringLiteral("\r\rDas Layout Ihres Vereins bleibt unverändert."));
        return;
    }
    druck->frxReport_Main.clear();
    druck->frxReport_Main.loadFromFile(pfad);
    druck->frxReport_Main.prepareReport();
    druck->frxReport_Main.showPreparedReport();
    druck->frxPreview_Main->first();
}
