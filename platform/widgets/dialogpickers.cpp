#include "platform/widgets/dialogpickers.h"

#include "platform/widgets/titlebar.h"

#include <QFileDialog>

namespace vellumite {

namespace {

// The dialog's first chosen file or folder, or nothing when it was cancelled.
std::optional<QString> run(QFileDialog &dialog)
{
    setTitleBarButtons(dialog, TitleBarButtons::CloseOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (chosen.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(chosen);
}

} // namespace

std::optional<QString> DialogPickers::pickFolder(QWidget *owner, const QString &title)
{
    QFileDialog dialog(owner, title, QDir::homePath());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return run(dialog);
}

std::optional<QString> DialogPickers::pickOpenFile(QWidget *owner, const QString &filter,
                                                   const QString &initialPath)
{
    // An empty caption leaves the dialog its own title.
    QFileDialog dialog(owner, QString(), initialPath, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

} // namespace vellumite
