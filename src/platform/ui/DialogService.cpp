/*
 * Gives the program one replaceable object for asking the user for files and folders, and
 * implements it with Qt's static file dialogs. Callers go through dialogs(), and
 * setDialogService() swaps the object and hands the previous one back so that it can be
 * reinstalled later. The Qt methods turn the empty string that Qt returns for a cancelled dialog
 * into a missing value.
 */
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QFileDialog>

namespace dialog_service_detail {

// Built on first use; returned as a reference to the pointer itself so that setDialogService() can
// replace it.
std::unique_ptr<DialogService>& current()
{
    static std::unique_ptr<DialogService> s = std::make_unique<QtDialogService>();
    return s;
}

std::optional<QString> nonEmpty(const QString& s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

} // namespace dialog_service_detail

// The installed service must not be null, and the reference lasts only as long as that service.
DialogService& dialogs()
{
    return *dialog_service_detail::current();
}

std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service)
{
    auto old = std::move(dialog_service_detail::current());
    dialog_service_detail::current() = std::move(service);
    return old;
}

std::optional<QString> QtDialogService::saveFileName(const QString& caption, const QString& proposedPath,
                                                     const QString& filter)
{
    return dialog_service_detail::nonEmpty(
        QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, proposedPath, filter));
}

std::optional<QString> QtDialogService::openFileName(const QString& caption, const QString& folder,
                                                     const QString& filter)
{
    return dialog_service_detail::nonEmpty(
        QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter));
}

std::optional<QString> QtDialogService::existingFolder(const QString& caption, const QString& folder)
{
    return dialog_service_detail::nonEmpty(
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder));
}

// Fallback built on openFileName(): one chosen file gives a list of one.
QStringList DialogService::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    const auto eine = openFileName(caption, folder, filter);
    return eine ? QStringList{*eine} : QStringList();
}

QStringList QtDialogService::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, folder, filter);
}
