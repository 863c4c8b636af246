#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/async/stream.h"
#include "shared/cached_net_image.h"
#include "shared/my_icon.h"

class AvatarCircle;
class CircleTapArea;
class ProgressRing;
class QLabel;
class UploadProgress;

// A round picture button of a given radius that hands the picture it loaded
// to its tap action, with a ring over it while its owner loads or uploads
// and the upload's per cent in the middle.
class SimpleAvatar : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QColor> backgroundColor;
        // The handshake emoji unless given.
        std::optional<MyIconData> iconData;
        // Receives the loaded picture, or nothing while none is loaded; none: not pressable.
        std::function<void(std::optional<QPixmap>)> onPressed;
        // An upload's progress (UploadFileStream::progress).
        std::optional<engine::Stream<double>> stream;
        std::optional<QString> tag;
    };

    SimpleAvatar(bool loading, std::optional<QString> link, qreal radius, Options options = {},
                 QWidget* parent = nullptr);

    // The picture last loaded from the link, none at first.
    const std::optional<QPixmap>& picture() const { return picture_; }

    // What the parts show, for the pages and checks that look at them.
    CircleTapArea* button() const { return button_; }
    QWidget* content() const { return content_; }
    // Null while no ring is shown.
    ProgressRing* ring() const { return ring_; }
    QString progressText() const;
    QColor backgroundColor() const;
    QColor foregroundColor() const;

signals:
    void pictureChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildContent(const CechedNetImageParts& parts);
    QWidget* plainCircle() const;
    void showProgress();

    bool loading_;
    std::optional<QString> link_;
    qreal radius_;
    Options options_;
    std::optional<QPixmap> picture_;
    QWidget* content_;
    ProgressRing* ring_ = nullptr;
    QLabel* percent_ = nullptr;
    CircleTapArea* button_;
    UploadProgress* upload_ = nullptr;
};
