#pragma once

#include <QIcon>
#include <QToolButton>

class LoadingLogo;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// The reminder button of a client's card beside a request: a bell that
// turns into the app's moving logo while the reminder is being sent, the two
// faces cross-fading.
class ReminderButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 300;
    static constexpr int kLogoSize = 25;

    explicit ReminderButton(QWidget* parent = nullptr);

    // The bell, drawn by the button itself so it can fade.
    void setBell(const QIcon& bell);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    LoadingLogo* logo() const { return logo_; }
    // 0 showing the bell, 1 the logo.
    qreal busyness() const { return busyness_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFace(qreal busyness);

    bool busy_ = false;
    qreal busyness_ = 0;
    QIcon bell_;
    LoadingLogo* logo_;
    QGraphicsOpacityEffect* logoFade_;
    QVariantAnimation* fade_;
};
