#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "services/theme_colors.h"
#include "shared/toasts/toast_item.h"
#include "shared/toasts/toast_options.h"

class QLabel;

// One toast on screen: the kind's glyph, the title with an optional second
// line, the close button and the bar of the time left. It counts down to its
// auto close (paused while the pointer rests on it) and can be dragged away
// towards the end edge; it reports both to its item and leaves the deciding
// to whoever showed it.
class ToastCard : public QWidget {
    Q_OBJECT
public:
    struct Look {
        ToastificationType kind = ToastificationType::info;
        ToastificationStyle style = ToastificationStyle::flatColored;
        std::optional<std::chrono::milliseconds> autoCloseDuration;
        bool showProgressBar = false;
    };

    // Takes the title over.
    ToastCard(std::shared_ptr<ToastItem> item, QWidget* title, const QString& description, const Look& look,
              const ToastIconBuilder& icon = {}, const ToastCloseButtonBuilder& closeButton = {},
              QWidget* parent = nullptr);

    const std::shared_ptr<ToastItem>& item() const { return item_; }
    const Look& look() const { return look_; }
    QWidget* title() const { return title_; }
    QLabel* description() const { return description_; }
    QWidget* closeButton() const { return closeButton_; }

    // Until the auto close; none when the toast stays.
    std::optional<std::chrono::milliseconds> timeLeft() const;
    bool paused() const { return paused_; }
    // How far the user has dragged the toast towards the end edge.
    int dragOffset() const { return dragOffset_; }

    // A drag this far (of the width) towards the end edge dismisses the toast.
    static constexpr double kDismissFraction = 0.35;

signals:
    void dragOffsetChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyColors();
    void pause();
    void resume();
    QColor foreground() const;

    std::shared_ptr<ToastItem> item_;
    Look look_;
    QWidget* title_;
    QLabel* description_ = nullptr;
    QWidget* icon_ = nullptr;
    QLabel* defaultIcon_ = nullptr;
    QWidget* closeButton_ = nullptr;
    bool defaultCloseButton_ = false;

    // The theme's, as of the last palette change.
    ThemeColors colors_;
    QTimer autoClose_;
    QTimer progressTick_;
    QElapsedTimer running_;
    std::chrono::milliseconds left_{0};
    bool paused_ = false;
    bool applyingColors_ = false;

    std::optional<int> dragStartX_;
    int dragOffset_ = 0;
};
