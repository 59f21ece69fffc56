/*
 * Builds the panel on which the user picks an export format, and passes the choice on without
 * exporting anything itself. A format button's handler stores its format in Exportformat, sends
 * the command "Bericht_Export" and then sends the same closing signal that cancelling sends. The
 * first instance registers itself in the global pointer and clears it again when destroyed. An
 * event filter on the panel fits its size to the texts each time it is shown.
 */
#include "services/Unit_Sys_Bericht_Exportieren.h"

#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/ui/PutBack.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

QString Exportformat;
TFrame_Sys_Bericht_Exportieren* Frame_Sys_Bericht_Exportieren = nullptr;

TFrame_Sys_Bericht_Exportieren::TFrame_Sys_Bericht_Exportieren(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frame_Sys_Bericht_Exportieren"));
    Rect_Berichtsexport = new QFrame(this);
    Rect_Berichtsexport->setObjectName(QStringLiteral("Rect_Berichtsexport"));
    Rect_Berichtsexport->setFrameShape(QFrame::StyledPanel);
    Rect_Berichtsexport->setAutoFillBackground(true);
    Rect_Berichtsexport->setMinimumSize(640, 470);
    // The filter sits on the inner panel and not on this widget, because the panel is what gets
    // shown by itself, through the rectangle signal; its own Show event is the moment to size it.
    Rect_Berichtsexport->installEventFilter(this);
    // Plain widgets: its labels are the help texts of the help switch.
    Rect_Berichtsexport->setProperty(kHilfePanel, true);

    Text_Hilfe_Titel = new QLabel(QStringLiteral("Berichte exportieren"), Rect_Berichtsexport);
    Text_Hilfe_Titel->setObjectName(QStringLiteral("Text_Hilfe_Titel"));
    QFont titleFont = Text_Hilfe_Titel->font();
    titleFont.setBold(true);
    // The title is scaled from the font it already has, so it follows the program's font size: 10
    // points become 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    Text_Hilfe_Titel->setFont(titleFont);
    Text_Hilfe = new QLabel(
        QStringLiteral("Der angezeigte Bericht wird so, wie er in der Vorschau zu sehen ist, in eine Datei "
                       "geschrieben. Wählen Sie das Format nach dem Programm, mit dem Sie die Datei weiter "
                       "bearbeiten möchten; anschließend fragt das Programm nach dem Speicherort.\n"
                       "Grafikdateien enthalten je Seite ein Bild. Für die Weiterverarbeitung der Buchungen "
                       "in einer Tabellenkalkulation ist der \"Datenexport\" besser geeignet."),
        Rect_Berichtsexport);
    Text_Hilfe->setObjectName(QStringLiteral("Text_Hilfe"));
    // With wrapping on, the height of this text depends on the panel's width, which is why
    // eventFilter also asks for heightForWidth.
    Text_Hilfe->setWordWrap(true);

    SpeedButtonH1 = new QToolButton(Rect_Berichtsexport);
    SpeedButtonH1->setObjectName(QStringLiteral("SpeedButtonH1"));
    SpeedButtonH1->setText(QStringLiteral("         Hilfe ausblenden"));
    SpeedButtonH1->setAutoRaise(true);

    const QString tabelle = QStringLiteral("Tabellenkalkulation (Excel, OpenOffice Calc,...)");
    const QString text = QStringLiteral("Textverarbeitung (Word, OpenOffice Writer,...)");
    const QString grafik = QStringLiteral("Als Grafikdatei");
    // Despite its name this button stands for a format and closes nothing by itself; the cancel
    // button is CornerButton_Abbrechen_Geb.
    CornerButtonAbbrechen = formatButton("CornerButtonAbbrechen", tabelle, QStringLiteral("CSV - Format"));
    CornerButton1 = formatButton("CornerButton1", tabelle, QStringLiteral("XML - Format"));
    CornerButton3 = formatButton("CornerButton3", text, QStringLiteral("RTF - Format"));
    CornerButton4 = formatButton("CornerButton4", text, QStringLiteral("TXT - Format"));
    CornerButton2 = formatButton("CornerButton2", grafik, QStringLiteral("JPEG - Format"));
    CornerButton5 = formatButton("CornerButton5", grafik, QStringLiteral("BMP - Format"));
    CornerButton6 = formatButton("CornerButton6", QStringLiteral("Zur Ansicht im Webbrowser"), QStringLiteral("HTML - Format"));
    CornerButton7 = formatButton("CornerButton7", QStringLiteral("Erweitertes PDF Format (Texteinbindung)"),
                                 QStringLiteral("PDF - Format"));
    CornerButton_Abbrechen_Geb = new QPushButton(QStringLiteral("Abbrechen"), Rect_Berichtsexport);
    CornerButton_Abbrechen_Geb->setObjectName(QStringLiteral("CornerButton_Abbrechen_Geb"));

    onUserClick(CornerButtonAbbrechen, this, [this] { CornerButtonAbbrechenClick(); });
    onUserClick(CornerButton1, this, [this] { CornerButton1Click(); });
    onUserClick(CornerButton3, this, [this] { CornerButton3Click(); });
    onUserClick(CornerButton4, this, [this] { CornerButton4Click(); });
    onUserClick(CornerButton2, this, [this] { CornerButton2Click(); });
    onUserClick(CornerButton5, this, [this] { CornerButton5Click(); });
    onUserClick(CornerButton6, this, [this] { CornerButton6Click(); });
    onUserClick(CornerButton7, this, [this] { CornerButton7Click(); });
    onUserClick(CornerButton_Abbrechen_Geb, this, [this] { CornerButton_Abbrechen_GebClick(); });
    onUserClick(SpeedButtonH1, this, [this] { SpeedButtonH1Click(); });

    auto* head = new QHBoxLayout;
    head->addWidget(Text_Hilfe_Titel, 1);
    head->addWidget(SpeedButtonH1);
    auto* grid = new QGridLayout;
    const QList<QPushButton*> buttons = {CornerButtonAbbrechen, CornerButton1, CornerButton3, CornerButton4,
                                         CornerButton2,         CornerButton5, CornerButton6, CornerButton7};
    // Two buttons to a row, filled in list order, so the two formats of one kind stand side by
    // side: index 5, the BMP button, lands in row 2, column 1. The order of the list, not the
    // numbers in the names, decides the place.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 2, i % 2);
    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(CornerButton_Abbrechen_Geb);
    auto* col = new QVBoxLayout(Rect_Berichtsexport);
    col->addLayout(head);
    col->addWidget(Text_Hilfe);
    col->addLayout(grid, 1);
    col->addLayout(foot);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Rect_Berichtsexport);

    // Only the first instance registers; a further one leaves the pointer as it is.
    if (!Frame_Sys_Bericht_Exportieren)
        Frame_Sys_Bericht_Exportieren = this;
    // The signal comes from the QObject destructor, when this class's part is already gone, so the
    // handler only compares the address and touches no member. The comparison keeps a second
    // instance from clearing the pointer to the first.
    connect(this, &QObject::destroyed, [self = this] {
        if (Frame_Sys_Bericht_Exportieren == self)
            Frame_Sys_Bericht_Exportieren = nullptr;
    });
}

bool TFrame_Sys_Bericht_Exportieren::eventFilter(QObject* watched, QEvent* event)
{
    // The captions ("Tabellenkalkulation (Excel, OpenOffice Calc,...)") stand
    // whole in the program's font: the panel takes the width they need.
    if (watched == Rect_Berichtsexport && event->type() == QEvent::Show) {
        QFrame* r = Rect_Berichtsexport;
        r->ensurePolished(); // the captions' fonts as they will be drawn
        // Drops the size hints the layout has cached, which may stem from an earlier font or from
        // texts that were shown or hidden since.
        r->layout()->invalidate();
        const int w = std::max(r->minimumWidth(), r->sizeHint().width());
        // The largest of three heights wins, as the wrapped help text may need more than the plain
        // hint. A hint of 700 by 450 with a height of 500 for width 700 gives 700 by 500; a
        // heightForWidth of -1, meaning none, simply loses.
        const int h = std::max({r->minimumHeight(), r->sizeHint().height(), r->heightForWidth(w)});
        r->resize(w, h);
    }
    // The event is only observed and goes on to the panel as usual.
    return QWidget::eventFilter(watched, event);
}

// Makes a button with a two-line caption: the purpose above, the format below. The panel is its
// parent and owns it; the grid places it later.
QPushButton* TFrame_Sys_Bericht_Exportieren::formatButton(const char* name, const QString& line1, const QString& line2)
{
    auto* b = new QPushButton(line1 + u'\n' + line2, Rect_Berichtsexport);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(64);
    return b;
}

void TFrame_Sys_Bericht_Exportieren::formatGewaehlt(const QString& format)
{
    // Stored before the command is sent, so that a receiver running inside the send already finds
    // the new format.
    Exportformat = format;
    ProzessSignalSenden(QStringLiteral("Bericht_Export"));
    // Comes after the command, so the export is asked for before the picker is closed.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Sys_Bericht_Exportieren::CornerButton_Abbrechen_GebClick()
{
    // Sends no export command and leaves Exportformat at the earlier choice.
    RechteckSignalSenden(nullptr, SignalDeckkraft);
}

void TFrame_Sys_Bericht_Exportieren::SpeedButtonH1Click()
{
    HilfeKnopfGedrueckt(SpeedButtonH1);
}
