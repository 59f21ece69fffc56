#include "shell/Unit_Master_Sicherung.h"

#include "data/FileFolders.h"
#include "data/Unit_DataCon.h"
#include "data/Unit_DataVar.h"
#include "online/Unit_Sys_Datensicherung.h"
#include "platform/AppError.h"
#include "platform/Seams.h"
#include "platform/ui/MessageService.h"
#include "services/Unit_Sys_Meldungen.h"
#include "shell/Unit_Master.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace master_sicherung_detail {

constexpr int kSlots = 25;

// Copies the slot to the user's file; the file is replaced only once the
// copy is whole.
QString kopieren(const QString& quelle, const QString& ziel)
{
    QFile ein(quelle);
    if (!ein.open(QIODevice::ReadOnly))
        return ein.errorString();
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly))
        return aus.errorString();
    while (!ein.atEnd()) {
        const QByteArray block = ein.read(1 << 20);
        if (block.isEmpty() && ein.error() != QFileDevice::NoError)
            return ein.errorString();
        if (aus.write(block) != block.size())
            return aus.errorString();
    }
    if (!aus.commit())
        return aus.errorString();
    return QString();
}

} // namespace master_sicherung_detail

QString BackupDateiname()
{
    if (AktVereinsstammID < 2)
        return QString();
    const QString nummer = QString::number(Form_DataCon->GetVereinsNummer(AktVereinsstammID));
    return Sicherungsplatz(Datenpfad + QStringLiteral("Backup") + PfadTrenner + nummer,
                           master_sicherung_detail::kSlots);
}

QString TForm_Master::Offline_Und_Backup_sicherung()
{
    using namespace master_sicherung_detail;
    // Whatever fails here is said; the window closes all the same. Where the
    // backup itself fails, the close says so with the save after it.
    bool geschrieben = false;
    try {
        const QString name = BackupDateiname();
        if (name.isEmpty())
            return QString();
        // Showing the status panel clears the help switch, which the close
        // stores for the period right after this: keep the user's choice.
        const bool hilfe = HilfeAn;
        Frame_Sys_Meldungen->Verarbeitungsstatus_schreiben(
            QStringLiteral("Automatisches Sicherheitsbackup wird erstellt ..."), false);
        HilfeAn = hilfe;
        const qint64 nummer = Form_DataCon->GetVereinsNummer(AktVereinsstammID);
        QString fehler;
        geschrieben = Frame_Sys_Datensicherung->VereinSichern(name, nummer, &fehler);
        if (!geschrieben)
            return fehler;
        // Without a fresh slot file there is nothing to offer as a copy.
        if (OnlineModus != 2)
            return QString();
        if (messages().ask(QStringLiteral("Möchten Sie eine Datensicherung durchführen?"),
                           MessageService::Kind::Question,
                           MessageService::Buttons(QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes)
            != QMessageBox::Yes)
            return QString();
        TSaveDialog& dialog = Frame_Sys_Datensicherung->SaveDialog;
        dialog.FileName = proposedBackupName(Form_DataCon->GetVereinsName(AktVereinsstammID), currentDateTime());
        if (!chooseSaveFile(dialog, FileKind::Backup))
            return QString();
        fehler = kopieren(name, dialog.FileName);
        if (!fehler.isEmpty()) {
            messages().showMessage(QStringLiteral("Die Datensicherung konnte nicht nach \"%1\" kopiert werden (%2).")
                                       .arg(dialog.FileName, fehler));
            return QString();
        }
        messages().showMessage(fileWrittenNotice(dialog.FileName, QStringLiteral("Datensicherung wurde durchgeführt.")));
    } catch (const AppError& e) {
        // Before the backup was written (another program holds the data
        // file): its cause.
        if (!geschrieben)
            return e.text();
        messages().showMessage(e.text());
    }
    return QString();
}
