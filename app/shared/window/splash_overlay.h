#pragma once

#include <QColor>
#include <QWidget>

#include "engine/async/subscription.h"

class QLabel;
class QVariantAnimation;
class QPropertyAnimation;
class QGraphicsOpacityEffect;

// What covers the app while the window grows: the animated logo and the
// app's name on the page background, following the theme. Once told to fade,
// the background turns transparent over 200 ms and the whole fades out over 300 ms.
class SplashOverlay : public QWidget {
    Q_OBJECT
public:
    explicit SplashOverlay(QWidget* parent = nullptr);

    void fade();
    bool fading() const { return fading_; }
    QColor background() const { return background_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();

    engine::Subscription darkMode_;
    QLabel* title_;
    QColor background_;
    bool fading_ = false;
    QVariantAnimation* backgroundFade_ = nullptr;
    QGraphicsOpacityEffect* opacity_;
    QPropertyAnimation* opacityFade_;
};
