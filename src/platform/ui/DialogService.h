#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// File and folder choosers. The program installs the Qt dialogs; tests
// install a scripted one.
class DialogService {
public:
    virtual ~DialogService() = default;
    // filter in Qt's form, e.g. "PDF-Dateien (*.pdf)"; no value when cancelled.
    virtual std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                                const QString& filter) = 0;
    virtual std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                                const QString& filter) = 0;
    virtual std::optional<QString> existingFolder(const QString& caption, const QString& folder) = 0;
    // Several files at once; empty when cancelled. Without an own chooser
    // it offers one file.
    virtual QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter);
};

DialogService& dialogs();
std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service);

class QtDialogService : public DialogService {
public:
    std::optional<QString> saveFileName(const QString& caption, const QString& proposedPath,
                                        const QString& filter) override;
    std::optional<QString> openFileName(const QString& caption, const QString& folder,
                                        const QString& filter) override;
    std::optional<QString> existingFolder(const QString& caption, const QString& folder) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
};
