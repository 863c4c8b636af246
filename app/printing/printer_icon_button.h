#pragma once

#include <QPoint>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

class LoadingLogo;
class QGraphicsOpacityEffect;

// The printer icon button of the printing controls: its printer glyph
// cross-fades into the app's small animated logo while work is under way,
// and a secondary click or a long press asks for a menu at the pointer.
// While busy it takes no pointer input.
class PrinterIconButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;
    static constexpr int kLogoSize = 24;
    static constexpr int kLongPressMs = 500;

    explicit PrinterIconButton(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return busy_; }
    // 0 shows the printer, 1 the logo; moves over the fade.
    double busyShare() const { return share_; }
    LoadingLogo* logo() const { return logo_; }

signals:
    // A secondary click or a long press, at this global position.
    void menuRequested(QPoint globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void apply(double share);

    LoadingLogo* logo_;
    QGraphicsOpacityEffect* logoOpacity_;
    QVariantAnimation fade_;
    QTimer longPress_;
    QPoint pressedAt_;
    bool longPressed_ = false;
    bool busy_ = false;
    double share_ = 0.0;
};
