#include "online/Unit_Sys_Datensicherung.h"

#include "shell/Placeholders.h"

TFrame_Sys_Datensicherung* Frame_Sys_Datensicherung = nullptr;

TFrame_Sys_Datensicherung::TFrame_Sys_Datensicherung(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Datensicherung"));
    SaveDialog.DefaultExt = QStringLiteral("kvrb");
    SaveDialog.Filter = QStringLiteral("Datensicherung (*.kvrb)");
    Rect_Background_Auswahl = makePlaceholderPanel(this, "Rect_Background_Auswahl",
                                                   QStringLiteral("Daten sichern / wiederherstellen"));
    CornerButtonHerstellen = makeControl<TCornerButton>(Rect_Background_Auswahl, "CornerButtonHerstellen",
                                                        QStringLiteral("Datensicherung wiederherstellen"));
    CornerButtonHerstellen->setGeometry(24, 360 - 64, 260, 36);
    Rect_Back_Ruecksich = makePlaceholderPanel(this, "Rect_Back_Ruecksich", QStringLiteral("Datensicherung zurücksichern"));
}

void TFrame_Sys_Datensicherung::Bildschirmbereiten() {}
void TFrame_Sys_Datensicherung::SicherungSchreiben(const QString&, const QString&, qint64, int, int) {}
