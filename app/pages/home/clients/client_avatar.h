#pragma once

#include <QWidget>
#include <optional>

#include "engine/async/stream.h"

class AddPhotoButton;
class SimpleAvatar;

// The client's picture in a thin circular frame: a busy ring while a new
// one is being prepared, the upload's progress while it is stored, and, for
// those who may change it, the add-photo button on the frame's corner.
class ClientAvatar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 60;
    static constexpr int kInset = 4;
    static constexpr int kBorder = 2;
    static constexpr int kSide = 2 * (kRadius + kInset + kBorder);
    // The white icon 8 inside its circle, a 3 ring round it, and room for the shadow.
    static constexpr int kAddPhotoSide = 18 + 2 * 8 + 2 * 3 + 2 * 4;

    explicit ClientAvatar(QWidget* parent = nullptr);

    // link: the avatar's link, if any; busy: a new picture is being picked or
    // cropped; upload: the running upload's progress.
    void showPicture(const std::optional<QString>& link, bool busy,
                     std::optional<engine::Stream<double>> upload, bool mayChange);
    SimpleAvatar* avatar() const { return avatar_; }
    AddPhotoButton* addPhotoButton() const { return addPhoto_; }

signals:
    // A tap on a picture that is there, with the picture as loaded.
    void openPicture(const QImage& picture);
    void changeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QString> link_;
    bool busy_ = false;
    bool uploading_ = false;
    bool built_ = false;
    SimpleAvatar* avatar_ = nullptr;
    AddPhotoButton* addPhoto_;
};
