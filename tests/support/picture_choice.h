#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "engine/plugins/file_selector_plugin.h"
#include "shared/crop_dialog.h"

namespace testing {

// Stands in for the file dialog: answers with the file it was given.
class PictureChooser : public engine::FileSelectorPlugin {
public:
    QCoro::Task<std::optional<QString>> chooseFileToOpen(QString, QStringList, QString) override {
        ++asked;
        std::optional<QString> file = answer;
        co_return file;
    }
    std::optional<QString> answer;
    int asked = 0;
};

// Accepts or cancels the crop dialog once it shows.
inline void answerCropOnceShown(bool accept) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, accept] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CropDialog*>(widget); dialog && dialog->isVisible()) {
                poll->deleteLater();
                poll->stop();
                return (accept ? dialog->okButton() : dialog->cancelButton())->click();
            }
    });
    poll->start();
}

inline void acceptCropOnceShown() {
    answerCropOnceShown(true);
}

}  // namespace testing
