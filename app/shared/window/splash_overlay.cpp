/*
 * Covers its parent with a plain colour, a logo and a title, and fades them with two animations
 * started together. One lowers the alpha of background_, which paintEvent fills with; the other
 * lowers the opacity effect over the whole widget. applyTheme sets colours, font and text at the
 * start and on each change of theme or language, until fading_ hands background_ over to the
 * animation. The faded widget stays in place, invisible, until its owner removes it.
 */
#include "shared/window/splash_overlay.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "services/resp.h"
#include "shared/loading_logo.h"
#include "widgets/theme_service.h"

SplashOverlay::SplashOverlay(QWidget* parent)
    : QWidget(parent), title_(new QLabel()), opacity_(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("SplashOverlay"));
    auto* column = new QVBoxLayout(this);
    column->addStretch();
    column->addWidget(new LoadingLogo(LoadingLogoType::gif, 180, 180), 0, Qt::AlignHCenter);
    column->addSpacing(20);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addStretch();

    opacity_->setOpacity(1.0);
    setGraphicsEffect(opacity_);
    // No start value is set, so the fade begins from the opacity in force when it starts.
    opacityFade_ = new QPropertyAnimation(opacity_, "opacity", this);
    opacityFade_->setDuration(300);
    opacityFade_->setEndValue(0.0);

    applyTheme();
    darkMode_ = Resp::isDark().stream().listen([this](bool) { applyTheme(); });
}

void SplashOverlay::fade() {
    if (fading_) return;
    fading_ = true;
    backgroundFade_ = new QVariantAnimation(this);
    // The two fades multiply: after 100 ms the background has half its alpha and the widget two
    // thirds of its opacity, so about a third of the colour is left. After 200 ms only the logo
    // and title remain, for another 100 ms.
    backgroundFade_->setDuration(200);
    backgroundFade_->setStartValue(background_);
    // The same colour with alpha 0, since Qt::transparent is a transparent black and would darken
    // the background on the way.
    QColor transparent = background_;
    transparent.setAlpha(0);
    backgroundFade_->setEndValue(transparent);
    connect(backgroundFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        background_ = value.value<QColor>();
        update();
    });
    backgroundFade_->start();
    opacityFade_->start();
}

void SplashOverlay::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    // During the fade a theme change must not write here, or the background would turn opaque
    // again until the next animation step.
    if (!fading_) background_ = theme.colors.background;
    const ThemeTextStyle style = theme.textStyle(TextStyleRole::titleLarge);
    title_->setFont(style.font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, style.color);
    title_->setPalette(palette);
    title_->setText(MyString::tr(QStringLiteral("title")));
    update();
}

void SplashOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background_);
}

void SplashOverlay::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}
