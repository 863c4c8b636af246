#pragma once

#include <QPointer>
#include <QWidget>

#include "engine/plugins/file_selector_plugin.h"

namespace plugins {

// The Qt file dialog, window-modal over the window that holds the engine's
// view (looked up at each call: the view is placed in its window later).
class FileSelectorPluginImpl : public engine::FileSelectorPlugin {
public:
    explicit FileSelectorPluginImpl(QWidget* view);

    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters,
                                                         QString folder) override;

private:
    QPointer<QWidget> view_;
};

}  // namespace plugins
