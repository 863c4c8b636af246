/*
 * Builds the bar across the top of the window: a stretching drag area that carries the app's name,
 * then the three window buttons. User input goes out to the window manager plugin or to
 * TitleBarService. State comes back by three routes: the drawer's stream fades the name, state
 * changes of the watched window pick the maximize or restore glyph, and language or palette
 * changes run applyTheme again. One timer and one animation serve both fade directions, so
 * showTitle stops both before starting either.
 */
#include "shared/window/title_bar.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QTimer>

#include "engine/plugins/window_manager_plugin.h"
#include "extensions/my_string.h"
#include "shared/drawer/drawer_status.h"
#include "shared/window/title_bar_service.h"
#include "shared/window/window_button.h"
#include "utils/platform_plugins.h"
#include "widgets/theme_service.h"

TitleBarDragArea::TitleBarDragArea(QWidget* child, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TitleBarDragArea"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void TitleBarDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    if (auto* window = PlatformPlugins::windowManager()) window->startDragging();
    // Accepted even when there is no window manager, so the press does not travel on to the parent
    // widget.
    event->accept();
}

void TitleBarDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    TitleBarService::toggleMaximize();
    event->accept();
}

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent),
      title_(new QLabel()),
      titleOpacity_(new QGraphicsOpacityEffect(this)),
      minimize_(new WindowButton(WindowButton::Glyph::minimize)),
      maximize_(new WindowButton(WindowButton::Glyph::maximize)),
      close_(new WindowButton(WindowButton::Glyph::close)) {
    setObjectName(QStringLiteral("TitleBar"));
    setFixedHeight(35);

    // The name sits at the bottom start of the drag area.
    auto* titleBox = new QWidget();
    auto* titleLayout = new QVBoxLayout(titleBox);
    titleLayout->setContentsMargins(16, 5, 0, 0);
    titleLayout->addStretch();
    titleLayout->addWidget(title_, 0, Qt::AlignLeading | Qt::AlignBottom);
    title_->setGraphicsEffect(titleOpacity_);
    // Starts invisible, so a bar built while the drawer is collapsed fades its name in as well.
    titleOpacity_->setOpacity(0.0);
    titleFade_ = new QPropertyAnimation(titleOpacity_, "opacity", this);
    titleFade_->setDuration(200);
    titleDelay_ = new QTimer(this);
    titleDelay_->setSingleShot(true);
    titleDelay_->setInterval(100);
    connect(titleDelay_, &QTimer::timeout, titleFade_, [this] { titleFade_->start(); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(new TitleBarDragArea(titleBox), 1);
    for (WindowButton* button : {minimize_, maximize_, close_}) row->addWidget(button);

    connect(minimize_, &QAbstractButton::clicked, this, [] {
        if (auto* window = PlatformPlugins::windowManager()) window->minimize();
    });
    connect(maximize_, &QAbstractButton::clicked, this, [] { TitleBarService::toggleMaximize(); });
    connect(close_, &QAbstractButton::clicked, this, [] { TitleBarService::closeWindow(); });

    applyTheme();
    showTitle(!drawerStatus());
    // The line above applies the present state, and the stream brings the later changes. The
    // callback captures this, so it must not outlive the bar.
    drawerStatus_ = drawerStatusStore().stream().listen([this](bool expanded) { showTitle(!expanded); });
}

qreal TitleBar::titleOpacity() const {
    return titleOpacity_->opacity();
}

// Fades from the opacity of the moment, so a reversal halfway does not jump: hiding at 0.4 runs
// from 0.4 to 0. Showing waits 100 ms and then takes 200 ms; hiding starts at once and also drops
// a show that is still waiting.
void TitleBar::showTitle(bool shown) {
    titleDelay_->stop();
    titleFade_->stop();
    titleFade_->setStartValue(titleOpacity_->opacity());
    titleFade_->setEndValue(shown ? 1.0 : 0.0);
    // The name comes in once the drawer has started folding away.
    if (shown)
        titleDelay_->start();
    else
        titleFade_->start();
}

void TitleBar::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeTextStyle style = theme.textStyle(TextStyleRole::titleLarge);
    title_->setFont(style.font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, theme.colors.primary);
    // Set on the label and not on the bar, so it does not send the bar another PaletteChange and
    // loop through changeEvent.
    title_->setPalette(palette);
    title_->setText(MyString::tr(QStringLiteral("title")));
    // The buttons read the theme's colours while painting, so a repaint is enough.
    for (WindowButton* button : {minimize_, maximize_, close_}) button->update();
}

void TitleBar::followWindowState() {
    maximize_->setGlyph(window()->isMaximized() ? WindowButton::Glyph::restore
                                                : WindowButton::Glyph::maximize);
}

void TitleBar::showEvent(QShowEvent* event) {
    // The filter goes on here because the constructor is too early: until the bar is placed in a
    // window, window() returns the bar itself. A bar moved to another window leaves the old one
    // first.
    if (watchedWindow_ != window()) {
        if (watchedWindow_) watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    // A window maximised before the filter was on sent no event here, so its state is read once.
    followWindowState();
    QWidget::showEvent(event);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::WindowStateChange) followWindowState();
    return QWidget::eventFilter(watched, event);
}

void TitleBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}
