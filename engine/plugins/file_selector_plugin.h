#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/plugin.h"

namespace engine {

// The system's file dialogs, over the program's window.
class FileSelectorPlugin : public Plugin {
public:
    // One existing file the user picks, shown with the title and limited by
    // the name filters ("Images (*.png *.jpg)"), starting in the folder (the
    // user's home where it does not exist); nothing when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseFileToOpen(QString title, QStringList nameFilters,
                                                                 QString folder) = 0;
};

}  // namespace engine
