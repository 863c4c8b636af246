/*
 * Shows a file dialog without blocking the loop: the dialog's signals settle a completer, and the
 * coroutine waits on its future. Cancelling and the loss of the window both give an empty result,
 * so the caller needs no error path for them.
 */
#include "plugins/file_selector/file_selector_plugin_impl.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "engine/async/completer.h"

namespace plugins {

FileSelectorPluginImpl::FileSelectorPluginImpl(QWidget* view) : view_(view) {}

QCoro::Task<std::optional<QString>> FileSelectorPluginImpl::chooseFileToOpen(QString title,
                                                                             QStringList nameFilters,
                                                                             QString folder) {
    // The window owns the dialog if there is one; otherwise the delete on close below is what
    // frees it.
    QPointer<QFileDialog> dialog = new QFileDialog(view_ ? view_->window() : nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters);
    // Never the program's own folder, where a dialog without one starts.
    dialog->setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());

    // Settled once: by the answer, or by the dialog going with its window.
    engine::Completer<std::optional<QString>> chosen;
    QObject::connect(dialog, &QFileDialog::finished, dialog, [chosen, dialog](int answer) mutable {
        const QStringList files = dialog->selectedFiles();
        if (answer == QDialog::Accepted && !files.isEmpty())
            chosen.complete(files.first());
        else
            chosen.complete(std::nullopt);
    });
    // Without this, a dialog deleted with its window before an answer would leave the coroutine
    // waiting for ever.
    QObject::connect(dialog, &QObject::destroyed, [chosen]() mutable { chosen.complete(std::nullopt); });
    // Returns at once; the waiting is done by the co_await below.
    dialog->open();

    auto answer = chosen.future();
    std::optional<QString> file = co_await std::move(answer);
    co_return file;
}

}  // namespace plugins
