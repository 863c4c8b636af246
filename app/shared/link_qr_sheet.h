#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <algorithm>

class QFrame;
class QLabel;
class QPushButton;
class QrCodeView;

// The sheet that shows a link to share: an emoji and a title, the link's QR
// code in the text colour with a picture in its middle, framed by a card as
// wide as the sheet but 360 at most, and "Share the link", which opens the
// share dialog with the link under the share title.
class LinkQrSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxBoxSide = 360;
    // Space between the frame's edge and the code.
    static constexpr int kCodeInset = 50;

    // Throws std::runtime_error when the link does not fit in a QR code.
    LinkQrSheet(const QString& link, QString emoji, const QString& title, QString shareTitleKey,
                QWidget* parent = nullptr);

    const QString& link() const { return link_; }
    QLabel* title() const { return title_; }
    QFrame* codeFrame() const { return frame_; }
    QrCodeView* code() const { return code_; }
    QPushButton* shareButton() const { return share_; }

    // The picture in the code's middle; the app's logo until one is given.
    void setCentreImage(const QImage& image);

    // The side of the QR box in a sheet of that width: the width, 360 at most.
    static int boxSide(int width) { return std::min(width, kMaxBoxSide); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void share();
    void applyTheme();

    QString link_;
    QString emojiText_;
    QString shareTitleKey_;
    QLabel* emoji_ = nullptr;
    QLabel* title_ = nullptr;
    QFrame* frame_ = nullptr;
    QrCodeView* code_ = nullptr;
    QPushButton* share_ = nullptr;
};
