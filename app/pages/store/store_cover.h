#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <optional>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"
#include "pages/store/profile_clipper.h"

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QPushButton;

// The store's cover across the top of its form, cut by the logo's notch: a
// paintbrush while there is no picture, the picture from its link, and while
// a new one uploads, that picture from memory with the upload's per cent and
// a bar that fade in over it. The whole area is one flat button.
class StoreCover : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 500;

    explicit StoreCover(QWidget* parent = nullptr);

    void setLink(const std::optional<QString>& link);
    const std::optional<QString>& link() const { return link_; }
    // The picture being uploaded and its progress (0 to 1); a null image: no upload.
    void setUpload(const QImage& picture, std::optional<engine::Stream<double>> progress);
    bool uploading() const { return uploading_; }
    // The picture loaded from the link; null until then.
    const QImage& picture() const { return picture_; }

    QPushButton* uploadButton() const { return upload_; }
    QLabel* progressText() const { return percent_; }
    QProgressBar* progressBar() const { return bar_; }
    QGraphicsOpacityEffect* progressFade() const { return fade_; }
    ProfileClipper clipper() const { return ProfileClipper(layoutDirection()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void showProgress(double progress);
    void placeParts();
    void translate();

    std::optional<QString> link_;
    QImage picture_;
    QImage uploaded_;
    bool uploading_ = false;
    engine::Subscription progressWatch_;
    QWidget* progress_;
    QLabel* percent_;
    QProgressBar* bar_;
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation* fading_;
    QPushButton* upload_;
};
