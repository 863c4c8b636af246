/*
 * Builds the toast widget, runs its countdown, paints it and turns pointer input into events for
 * its item. The constructor assembles the row, colours it and starts the clock; pause and resume
 * then stop and restart that clock as the pointer enters, leaves or drags. Close tap, timeout and
 * drag all end in a report to the ToastItem, and the card never closes itself. When the item emits
 * closing, the countdown is frozen for good. Sideways movement is only announced through
 * dragOffsetChanged, since the position belongs to the host.
 */
#include "shared/toasts/toast_card.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/theme_service.h"

namespace {

constexpr qreal toastCardRadius = 10;
constexpr int toastCardStripe = 4;
constexpr int toastCardBar = 3;
constexpr int toastCardIconSize = 24;

// Sets several roles at once, because a label draws with WindowText while buttons and text widgets
// read the other two.
void toastCardSetForeground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

}  // namespace

// Title must not be null, as it is reparented and used without a check. The two builders may be
// empty, which selects the built-in icon and button, or may return null, which leaves that place
// out of the row.
ToastCard::ToastCard(std::shared_ptr<ToastItem> item, QWidget* title, const QString& description,
                     const Look& look, const ToastIconBuilder& icon,
                     const ToastCloseButtonBuilder& closeButton, QWidget* parent)
    : QWidget(parent), item_(std::move(item)), look_(look), title_(title) {
    setObjectName(QStringLiteral("toastCard"));
    setAttribute(Qt::WA_Hover);

    auto* row = new QHBoxLayout(this);
    // The left margin is 4 + 14 = 18, clearing the accent stripe, and the bottom one 12 + 3 = 15,
    // clearing the progress bar; both are painted by paintEvent and unknown to the layout.
    row->setContentsMargins(toastCardStripe + 14, 12, 8, 12 + toastCardBar);
    row->setSpacing(12);

    if (icon) {
        icon_ = icon(this);
    } else {
        // defaultIcon_ is set only here, so applyColors recolours the built-in glyph and leaves a
        // caller's icon alone.
        defaultIcon_ = new QLabel(this);
        defaultIcon_->setFixedSize(toastCardIconSize, toastCardIconSize);
        icon_ = defaultIcon_;
    }
    if (icon_) row->addWidget(icon_, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(4);
    title_->setParent(this);
    title_->setObjectName(QStringLiteral("toastTitle"));
    column->addWidget(title_);
    if (!description.isEmpty()) {
        description_ = new QLabel(description, this);
        description_->setObjectName(QStringLiteral("toastDescription"));
        description_->setTextFormat(Qt::PlainText);
        description_->setWordWrap(true);
        column->addWidget(description_);
    }
    row->addLayout(column, 1);

    // The closure may be kept by a caller's button, so it holds the item weakly: it neither
    // prolongs the item's life nor fails once the item is gone.
    const std::function<void()> close = [item = std::weak_ptr<ToastItem>(item_)] {
        if (const auto locked = item.lock()) locked->report(ToastEvent::closeButtonTap);
    };
    if (closeButton) {
        closeButton_ = closeButton(this, close);
    } else {
        auto* button = new QToolButton(this);
        button->setText(AppIcons::text(AppIcons::Name::close));
        button->setFont(AppIcons::font(18));
        button->setFixedSize(28, 28);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, close);
        closeButton_ = button;
        defaultCloseButton_ = true;
    }
    if (closeButton_) {
        closeButton_->setObjectName(QStringLiteral("toastCloseButton"));
        row->addWidget(closeButton_, 0, Qt::AlignTop);
    }

    // Runs after the children exist, since it sets fonts, palettes and pixmaps on them directly.
    applyColors();

    // A countdown the user reads must not end early.
    autoClose_.setSingleShot(true);
    // Coarse timers, Qt's default, may fire about 5 percent off, which is 200 ms on a 4 s toast.
    autoClose_.setTimerType(Qt::PreciseTimer);
    connect(&autoClose_, &QTimer::timeout, this,
            [this] { item_->report(ToastEvent::autoCompleteCompleted); });
    // Often enough for the bar to lose about a pixel a step, and no more.
    if (look_.autoCloseDuration)
        progressTick_.setInterval(int(std::clamp<qint64>(look_.autoCloseDuration->count() / 400, 16, 500)));
    connect(&progressTick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    if (look_.autoCloseDuration) {
        // left_ is the time remaining when the current run began, and running_ measures that run;
        // the two must be set together with the timer for timeLeft to be right.
        left_ = *look_.autoCloseDuration;
        running_.start();
        autoClose_.start(left_);
        if (look_.showProgressBar) progressTick_.start();
    }
    // A leaving toast keeps what it showed; nothing runs on.
    connect(item_.get(), &ToastItem::closing, this, [this] {
        // The item has already left the open state here, so resume refuses from now on and a
        // pointer leaving the card cannot restart the countdown.
        pause();
        progressTick_.stop();
    });
}

// While running, subtracts the elapsed run from left_: with 4000 ms left at the start and 1500 ms
// gone, it gives 2500. While paused, left_ is already the answer.
std::optional<std::chrono::milliseconds> ToastCard::timeLeft() const {
    if (!look_.autoCloseDuration) return std::nullopt;
    if (paused_ || !autoClose_.isActive()) return left_;
    return std::max(std::chrono::milliseconds(0), left_ - std::chrono::milliseconds(running_.elapsed()));
}

void ToastCard::pause() {
    if (!look_.autoCloseDuration || paused_) return;
    // Must come before the timer stops and paused_ is set; after either, timeLeft would return the
    // old left_ and the time already run would be given back.
    left_ = *timeLeft();
    autoClose_.stop();
    paused_ = true;
    update();
}

void ToastCard::resume() {
    // paused_ is only set when there is a duration, so a toast that stays returns here too.
    if (!paused_ || !item_->isOpen()) return;
    paused_ = false;
    running_.restart();
    autoClose_.start(left_);
}

QColor ToastCard::foreground() const {
    if (look_.style == ToastificationStyle::fillColored) return Qt::white;
    return colors_.onSurface;
}

void ToastCard::applyColors() {
    // Changes made below can come back through changeEvent; the flag makes such a nested call
    // return at once instead of recursing.
    if (applyingColors_) return;
    applyingColors_ = true;
    const ThemeData theme = ThemeService::baseTheme();
    colors_ = theme.colors;
    const bool filled = look_.style == ToastificationStyle::fillColored;
    const QColor accent = toastColor(look_.kind);

    QFont titleFont = theme.textStyle(TextStyleRole::bodyLarge).font;
    titleFont.setWeight(QFont::DemiBold);
    // A title made of several widgets (a countdown) reads as one: each of them
    // is told, as a style sheet keeps fonts from reaching children.
    QList<QWidget*> titleParts = title_->findChildren<QWidget*>();
    // findChildren leaves out the widget it is called on, so the title itself is added by hand.
    titleParts.prepend(title_);
    for (QWidget* part : titleParts) {
        part->setFont(titleFont);
        toastCardSetForeground(part, foreground());
    }
    if (description_) {
        description_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
        toastCardSetForeground(description_, filled ? QColor(Qt::white) : theme.colors.secondaryText);
    }
    if (defaultIcon_) {
        defaultIcon_->setPixmap(AppIcons::pixmap(toastIcon(look_.kind), filled ? QColor(Qt::white) : accent,
                                                 toastCardIconSize, devicePixelRatioF()));
    }
    if (defaultCloseButton_) {
        const QColor glyph = filled ? QColor(Qt::white) : theme.colors.secondaryText;
        const QColor hover = filled ? QColor(Qt::white) : theme.colors.onSurface;
        // The cast holds because defaultCloseButton_ is set only where the constructor made a
        // QToolButton. The 14px radius below is half the button's 28, which makes the hover patch
        // a circle.
        static_cast<QToolButton*>(closeButton_)->setIcon(AppIcons::icon(AppIcons::Name::close, glyph, 18));
        closeButton_->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; border-radius: 14px; }"
                           "QToolButton:hover { background: rgba(%1, %2, %3, 0.12); }")
                .arg(hover.red())
                .arg(hover.green())
                .arg(hover.blue()));
    }
    update();
    applyingColors_ = false;
}

void ToastCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool filled = look_.style == ToastificationStyle::fillColored;
    const bool lor = layoutDirection() == Qt::LeftToRight;
    const QColor accent = toastColor(look_.kind);

    QPainterPath card;
    // The half-pixel inset lets the 1-pixel border, centred on this path, fall on whole pixels
    // instead of blurring over two.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), toastCardRadius, toastCardRadius);
    painter.fillPath(card, filled ? accent : colors_.surface);
    painter.save();
    // Clipping makes the square-ended stripe and bar follow the rounded corners. It is undone
    // before the border is drawn, or the outer half of the line would be cut.
    painter.setClipPath(card);
    if (!filled) painter.fillRect(lor ? 0 : width() - toastCardStripe, 0, toastCardStripe, height(), accent);
    // The check for a positive count keeps the division below from dividing by zero.
    if (look_.showProgressBar && look_.autoCloseDuration && look_.autoCloseDuration->count() > 0) {
        const double fraction = double(timeLeft()->count()) / double(look_.autoCloseDuration->count());
        QColor track = filled ? QColor(Qt::white) : accent;
        track.setAlphaF(filled ? 0.3f : 0.18f);
        const int top = height() - toastCardBar;
        painter.fillRect(0, top, width(), toastCardBar, track);
        // With 2500 of 4000 ms left the fraction is 0.625, so a card 400 wide gets a bar of 250
        // pixels. It stays anchored at the start edge and shrinks towards it.
        const int filledWidth = qRound(width() * std::clamp(fraction, 0.0, 1.0));
        painter.fillRect(lor ? 0 : width() - filledWidth, top, filledWidth, toastCardBar,
                         filled ? QColor(Qt::white) : accent);
    }
    painter.restore();
    if (!filled) {
        QColor border = accent;
        border.setAlphaF(0.45f);
        painter.setPen(QPen(border, 1));
        painter.drawPath(card);
    }
}

void ToastCard::enterEvent(QEnterEvent* event) {
    pause();
    QWidget::enterEvent(event);
}

void ToastCard::leaveEvent(QEvent* event) {
    // During a drag the countdown stays paused wherever the pointer goes; mouseReleaseEvent
    // decides about resuming.
    if (!dragStartX_) resume();
    QWidget::leaveEvent(event);
}

void ToastCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
    if (event->type() == QEvent::LayoutDirectionChange) update();
    QWidget::changeEvent(event);
}

void ToastCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !item_->isOpen()) return QWidget::mousePressEvent(event);
    // Kept in global coordinates, because the card moves under the pointer while dragged and local
    // positions would shift with it. A set dragStartX_ is also what marks a drag as under way.
    dragStartX_ = qRound(event->globalPosition().x());
    pause();
    event->accept();
}

void ToastCard::mouseMoveEvent(QMouseEvent* event) {
    if (!dragStartX_) return QWidget::mouseMoveEvent(event);
    // Pressed at 900 and now at 960, moved is 60: an offset of 60 left to right, but 0 right to
    // left, where the end edge is on the other side.
    const int moved = qRound(event->globalPosition().x()) - *dragStartX_;
    // Only towards the end edge, where toasts come from and go.
    const int offset = std::max(0, layoutDirection() == Qt::LeftToRight ? moved : -moved);
    if (offset != dragOffset_) {
        dragOffset_ = offset;
        emit dragOffsetChanged();
    }
}

void ToastCard::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragStartX_) return QWidget::mouseReleaseEvent(event);
    dragStartX_.reset();
    // On a card 400 wide the threshold is 140 pixels; a shorter drag falls through and puts the
    // card back.
    if (dragOffset_ >= width() * kDismissFraction) {
        // Left where it was let go: the leaving animation carries on from there.
        item_->report(ToastEvent::dismissed);
        return;
    }
    dragOffset_ = 0;
    emit dragOffsetChanged();
    // Over the card the countdown stays paused, and leaveEvent resumes it later.
    if (!rect().contains(event->position().toPoint())) resume();
}
