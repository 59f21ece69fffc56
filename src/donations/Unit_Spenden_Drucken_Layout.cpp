// The club's receipt layouts: the editor's launcher, the program's original
// put back, a copy exported and a file imported. A layout replaces the
// club's copy only whole and only when it loads as a template of the
// program's format.

#include "donations/Unit_Spenden_Drucken.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "platform/AppError.h"
#include "platform/report/ReportExport.h"
#include "services/Unit_Sys_Drucken_1.h"
#include "services/Unit_Sys_Meldungen.h"

#include <QFile>
#include <QFileInfo>

namespace spenden_layout_detail {

// Shared by export and import, so both dialogs offer the same kind of file.
const QString& layoutFilter()
{
    static const QString f = QStringLiteral("KVR Berichte (*.fr3)");
    return f;
}

// The loaded club layout loaded again, prepared and shown.
void neuZeigen(const QString& pfad)
{
    TFrame_Sys_Drucken_1* druck = Frame_Sys_Drucken_1;
    // The old report is dropped before the file is read again. The limit to one row or all rows is
    // not touched here and stays as the last belegZeigen set it.
    druck->frxReport_Main.clear();
    druck->frxReport_Main.loadFromFile(pfad);
    druck->frxReport_Main.prepareReport();
    druck->frxReport_Main.showPreparedReport();
    druck->frxPreview_Main->first();
}

// Reads the file as raw bytes. A file that cannot be opened raises an AppError, which the callers
// catch and show.
QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(pfad, f.errorString()));
    return f.readAll();
}

} // namespace spenden_layout_detail

void TFrame_Spenden_Drucken::SB_Layout_bearbeitenClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    RechteckSignalSenden(Frame_Sys_Meldungen->Rect_Layout_bearbeiten, 0.5);
}

void TFrame_Spenden_Drucken::SB_Standard_LayoutClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    QString warum;
    // Tested before the question, so that the user is not asked about a layout that cannot be
    // replaced. The path is fetched again once the answer is there.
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
    // Any answer but Yes, such as closing the dialog, changes nothing.
    if (answer != QMessageBox::Yes)
        return;
    QString warum;
    const QString pfad = Frame_Sys_Drucken_1->adaptableLayout(&warum);
    if (pfad.isEmpty()) {
        showMessage(warum);
        return;
    }
    // The original has the same file name as the club's copy but lies directly in Reports_Anp:
    // Spenden_Sammel.fr3 there replaces the one in the club's numbered subfolder.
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
        // Called only for its check; the result is dropped. An AppError here skips the write
        // below.
        readReportTemplate(inhalt, name, ordner);
        ReportExport::writeFileWhole(pfad, inhalt);
    } catch (const AppError& e) {
        showMessage(e.text() + QStringLiteral("\r\rDas Layout Ihres Vereins bleibt unverändert."));
        return;
    }
    // Outside the try block: the copy has been replaced by now, so an error while showing it must
    // not be reported with the sentence that the layout is unchanged.
    spenden_layout_detail::neuZeigen(pfad);
}

// Needs no write permission check, unlike the other layout actions, because the club's layout is
// only read.
void TFrame_Spenden_Drucken::SB_ExportClick(QObject*)
{
    QString warum;
    const QString pfad = Frame_Sys_Drucken_1->adaptableLayout(&warum);
    if (pfad.isEmpty()) {
        showMessage(warum);
        return;
    }
    const std::optional<QString> datei =
        chooseSaveFile(FileKind::Layout, QStringLiteral("Formular exportieren"), QStringLiteral("Export_Spendenformular.fr3"),
                       spenden_layout_detail::layoutFilter(), QStringLiteral("fr3"));
    // No name means that the user cancelled the dialog.
    if (!datei)
        return;
    try {
        // Copies the bytes of the file on disk, not the report in memory.
        ReportExport::writeFileWhole(*datei, spenden_layout_detail::lesen(pfad));
    } catch (const AppError& e) {
        showMessage(e.text());
        return;
    }
    spenden_layout_detail::neuZeigen(pfad);
    showMessage(fileWrittenNotice(*datei, QStringLiteral("Das Formular wurde exportiert.")));
}

// Runs in a fixed order: read the chosen file, check it as a template, write it over the club's
// copy, show it. Nothing is written before the check has passed.
void TFrame_Spenden_Drucken::SB_importClick(QObject*)
{
    if (!SchreibrechtePruefen())
        return;
    QString warum;
    const QString pfad = Frame_Sys_Drucken_1->adaptableLayout(&warum);
    if (pfad.isEmpty()) {
        showMessage(warum);
        return;
    }
    const std::optional<QString> quelle =
        chooseOpenFile(FileKind::Layout, QStringLiteral("Formular importieren"), spenden_layout_detail::layoutFilter());
    if (!quelle)
        return;
    try {
        // The source is read completely before anything is written, so the club's own copy may
        // also be chosen.
        const QByteArray inhalt = spenden_layout_detail::lesen(*quelle);
        // A file that is not a template of the program's format never replaces the club's copy.
        readReportTemplate(inhalt, QFileInfo(*quelle).fileName(), QFileInfo(pfad).absolutePath());
        ReportExport::writeFileWhole(pfad, inhalt);
    } catch (const AppError& e) {
        // Covers failures in reading, checking and writing. The added sentence holds for the last
        // only as long as writeFileWhole keeps the old file when it throws.
        showMessage(e.text() + QStringLiteral("\r\rDas Layout Ihres Vereins bleibt unverändert."));
        return;
    }
    spenden_layout_detail::neuZeigen(pfad);
}
