#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "engine/async/stream.h"
#include "shared/cached_net_image.h"
#include "shared/my_icon.h"

class AddPhotoButton;
class AvatarCircle;
class CircleTapArea;
class QLabel;
class UploadProgress;

// A round picture from a link, in the centred square of its area: the
// placeholder icon without a link, a ring while the picture downloads, the
// picture once loaded (dimmed while an upload runs), the bare circle when it
// fails. Over it, an upload's progress in per cent and, when asked, an
// add-photo button in the bottom end corner.
class MyAvatar : public QWidget {
    Q_OBJECT
public:
    explicit MyAvatar(QWidget* parent = nullptr);

    void setLink(std::optional<QString> link);
    const std::optional<QString>& link() const { return link_; }
    // The link is there and not empty.
    bool isUrl() const { return link_ && !link_->isEmpty(); }
    void setPlaceholderIcon(MyIconData icon);
    // Without an action the avatar is not pressable.
    void setTapAction(std::function<void()> action);
    void setAddPhotoAction(std::function<void()> action);
    // The add-photo button's size as a part of its full size.
    void setAddPhotoScale(qreal scale);
    void setShowAddPhoto(bool show);
    // The upload's progress (UploadFileStream::progress); none when no upload runs.
    void setUploadProgress(std::optional<engine::Stream<double>> progress);
    // The picture flies to and from other pages' widgets of the same tag; empty: never.
    void setHeroTag(const QString& tag);
    void setBackgroundColor(QColor color);

    // What the parts show, for the pages and checks that look at them.
    QString progressText() const;
    bool isDimmed() const;
    CircleTapArea* tapArea() const { return tapArea_; }
    AddPhotoButton* addPhotoButton() const { return addPhoto_; }
    QWidget* picturePart() const;
    UploadProgress& uploadProgress() const { return *upload_; }
    // The centred square the circle fills.
    QRect square() const;

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildPicture(const CechedNetImageParts& parts);
    QWidget* placeholder() const;
    QWidget* downloadRing(CechedNetImage& image) const;
    void showUpload();
    void placeParts();
    QColor primary() const;

    std::optional<QString> link_;
    std::optional<MyIconData> placeholderIcon_;
    QColor background_;
    qreal addPhotoScale_ = 0.5;
    bool showAddPhoto_ = false;
    bool loaded_ = false;
    CechedNetImage* image_;
    AvatarCircle* dim_;
    QLabel* progressLabel_;
    CircleTapArea* tapArea_;
    AddPhotoButton* addPhoto_;
    UploadProgress* upload_;
    std::function<void()> addPhotoAction_;
};
