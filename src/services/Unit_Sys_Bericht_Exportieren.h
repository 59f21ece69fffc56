#pragma once

// The export-format picker: a panel over the dimmed window with eight
// format buttons. A choice is kept in Exportformat and handed to the
// command "Bericht_Export", which exports the report shown in the preview.

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

// The format last chosen ("CSV", "XML", "RTF", "TXT", "JPG", "BMP", "HTML", "PDF").
extern QString Exportformat;

class TFrame_Sys_Bericht_Exportieren : public QWidget {
public:
    explicit TFrame_Sys_Bericht_Exportieren(QWidget* parent = nullptr);

    QFrame* Rect_Berichtsexport = nullptr;
    QToolButton* SpeedButtonH1 = nullptr;
    QLabel* Text_Hilfe_Titel = nullptr;
    QLabel* Text_Hilfe = nullptr;
    QPushButton* CornerButtonAbbrechen = nullptr; // CSV (its name is historical)
    QPushButton* CornerButton1 = nullptr;          // XML
    QPushButton* CornerButton3 = nullptr;          // RTF
    QPushButton* CornerButton4 = nullptr;          // TXT
    QPushButton* CornerButton2 = nullptr;          // JPG
    QPushButton* CornerButton5 = nullptr;          // BMP
    QPushButton* CornerButton6 = nullptr;          // HTML
    QPushButton* CornerButton7 = nullptr;          // PDF
    QPushButton* CornerButton_Abbrechen_Geb = nullptr;

    void CornerButtonAbbrechenClick() { formatGewaehlt(QStringLiteral("CSV")); }
    void CornerButton1Click() { formatGewaehlt(QStringLiteral("XML")); }
    void CornerButton3Click() { formatGewaehlt(QStringLiteral("RTF")); }
    void CornerButton4Click() { formatGewaehlt(QStringLiteral("TXT")); }
    void CornerButton2Click() { formatGewaehlt(QStringLiteral("JPG")); }
    void CornerButton5Click() { formatGewaehlt(QStringLiteral("BMP")); }
    void CornerButton6Click() { formatGewaehlt(QStringLiteral("HTML")); }
    void CornerButton7Click() { formatGewaehlt(QStringLiteral("PDF")); }
    void CornerButton_Abbrechen_GebClick();
    void SpeedButtonH1Click();

protected:
    // Sizes the panel to its captions each time it is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void formatGewaehlt(const QString& format);
    QPushButton* formatButton(const char* name, const QString& line1, const QString& line2);
};

// The one picker of the run (made by the main form); the report frame's
// export button shows its panel.
extern TFrame_Sys_Bericht_Exportieren* Frame_Sys_Bericht_Exportieren;
