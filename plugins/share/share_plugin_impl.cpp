#include "plugins/share/share_plugin_impl.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSaveFile>
#include <stdexcept>

namespace plugins {

bool SharePluginImpl::copyToClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(text);
    return clipboard->text() == text;
}

void SharePluginImpl::saveToFile(const QString& path, const QByteArray& bytes) {
    // Written aside and moved in place at the end: a failed save leaves any
    // file already there as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

bool SharePluginImpl::openLink(const QUrl& link) {
    return QDesktopServices::openUrl(link);
}

}  // namespace plugins
