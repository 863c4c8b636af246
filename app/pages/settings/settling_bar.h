#pragma once

#include <QProgressBar>
#include <QPropertyAnimation>

class QGraphicsOpacityEffect;

// A thin running bar for a wait of unknown length; it fades in and out
// over 300 ms as the wait starts and ends.
class SettlingBar : public QProgressBar {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;

    explicit SettlingBar(QWidget* parent = nullptr);

    void setWaiting(bool waiting);
    // Instead of kFadeMs.
    void setFadeDuration(int ms) { fade_.setDuration(ms); }
    bool waiting() const { return waiting_; }
    // 0 hidden, 1 fully shown; moves over the fade.
    qreal opacity() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    QGraphicsOpacityEffect* effect_;
    QPropertyAnimation fade_;
    bool waiting_ = false;
};
