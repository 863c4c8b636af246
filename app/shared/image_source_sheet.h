#pragma once

#include <QDialog>
#include <optional>

#include "extensions/my_image_source.h"

class QFrame;
class QLabel;
class QPushButton;

// The sheet that asks where a picture comes from: the title, the question,
// the camera (the default action) and the gallery, and a cancel button apart.
// It covers the window it is opened over and stands at its bottom; a click
// beside it or Escape cancels.
class ImageSourceSheet : public QDialog {
    Q_OBJECT
public:
    // Without a camera the camera action shows but cannot be chosen.
    ImageSourceSheet(const QString& title, bool cameraAvailable, QWidget* parent = nullptr);

    static constexpr int kMaxWidth = 640;

    // Opens without waiting over the window of `anchor`; the sheet deletes
    // itself when closed.
    void openOver(QWidget* anchor);

    // The source chosen; nothing until one is, and after a cancel.
    std::optional<ImageSource> source() const { return source_; }

    QLabel* titleLabel() const { return title_; }
    QLabel* messageLabel() const { return message_; }
    QPushButton* cameraButton() const { return camera_; }
    QPushButton* galleryButton() const { return gallery_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QPushButton* actionButton(ImageSource source, QFrame* card);
    void choose(ImageSource source);
    void applyTheme();

    std::optional<ImageSource> source_;
    QWidget* sheet_;
    QFrame* actions_;
    QFrame* cancelCard_;
    QLabel* title_;
    QLabel* message_;
    QPushButton* camera_;
    QPushButton* gallery_;
    QPushButton* cancel_;
};
