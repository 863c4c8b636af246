/*
 * Lets the user pick the order of a list from a menu and flip its direction by double click or
 * long press. The chosen order lives in ClientOrderBy, outside the button, while the direction is
 * the button's own state. Two timers tell the gestures apart, and each change refreshes the icon
 * and texts before changed is emitted.
 */
#include "pages/home/clients/client_order_button.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTransform>
#include <utility>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kOrderIconSize = 24;

}  // namespace

ClientOrderButton::ClientOrderButton(QWidget* parent) : QToolButton(parent), menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("clientOrderButton"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize({kOrderIconSize, kOrderIconSize});
    setFixedSize(48, 48);
    menu_->setObjectName(QStringLiteral("clientOrderMenu"));
    // Rows 48 high, as touch targets.
    menu_->setStyleSheet(QStringLiteral("QMenu::item { padding: 14px 24px; }"));
    // Actions are added in the order of values() and without text; fillMenu matches them by index,
    // so no other action may be put in this menu.
    for (const ClientOrderBy order : ClientOrderBy::values()) {
        QAction* action = menu_->addAction(QString());
        connect(action, &QAction::triggered, this, [this, order] { choose(order); });
    }
    connect(menu_, &QMenu::aboutToShow, this, &ClientOrderButton::fillMenu);
    menuDelay_.setSingleShot(true);
    // The menu waits out the double click interval, so that a second click can still turn the
    // gesture into a flip.
    menuDelay_.setInterval(QApplication::doubleClickInterval());
    connect(&menuDelay_, &QTimer::timeout, this, &ClientOrderButton::openMenu);
    // A click that ends a long press only clears the mark; the flip has already happened.
    connect(this, &QToolButton::clicked, this, [this] {
        if (!std::exchange(longPressed_, false)) menuDelay_.start();
    });
    longPress_.setSingleShot(true);
    longPress_.setInterval(kLongPressMs);
    connect(&longPress_, &QTimer::timeout, this, [this] {
        longPressed_ = true;
        flip();
    });
    fillMenu();
    applyIcon();
}

// Picking the current order again turns the direction; picking another keeps it. From descending,
// the first gives ascending, the second stays descending.
void ClientOrderButton::choose(ClientOrderBy order) {
    if (order == ClientOrderBy::value())
        descending_ = !descending_;
    else
        ClientOrderBy::storeValue().add(order);
    applyIcon();
    emit changed();
}

void ClientOrderButton::flip() {
    descending_ = !descending_;
    applyIcon();
    emit changed();
}

// Stopping the delay keeps a pending click from opening the menu a second time.
void ClientOrderButton::openMenu() {
    menuDelay_.stop();
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    menu_->popup(mapToGlobal(rightToLeft ? rect().bottomRight() : rect().bottomLeft()));
}

QString ClientOrderButton::directionEmoji(bool descending) {
    return descending ? QStringLiteral("📉") : QStringLiteral("📈");
}

// The base handler is left out on purpose of the sequence: it would count as another press, and
// the release after it would emit clicked and bring up the menu.
void ClientOrderButton::mouseDoubleClickEvent(QMouseEvent* event) {
    menuDelay_.stop();
    if (event->button() == Qt::LeftButton) flip();
    event->accept();
}

void ClientOrderButton::mousePressEvent(QMouseEvent* event) {
    longPressed_ = false;
    if (flipOnLongPress_ && event->button() == Qt::LeftButton) longPress_.start();
    QToolButton::mousePressEvent(event);
}

void ClientOrderButton::mouseReleaseEvent(QMouseEvent* event) {
    // The timer stops first, so no flip can follow the release. The base call emits clicked, whose
    // handler still needs the long press mark, so the mark is cleared only afterwards.
    longPress_.stop();
    QToolButton::mouseReleaseEvent(event);
    // Released off the button, no click came to take the mark.
    if (!rect().contains(event->position().toPoint())) longPressed_ = false;
}

void ClientOrderButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyIcon();
    if (event->type() == QEvent::LanguageChange) fillMenu();
    QToolButton::changeEvent(event);
}

// Runs whenever the menu is about to show, so an order chosen elsewhere is marked too.
void ClientOrderButton::fillMenu() {
    const QList<QAction*> actions = menu_->actions();
    const QList<ClientOrderBy>& orders = ClientOrderBy::values();
    const ClientOrderBy current = ClientOrderBy::value();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        QString text = MyString::tr(orders[i].label());
        if (orders[i] == current) text += u' ' + directionEmoji(descending_);
        actions[i]->setText(text);
    }
    setToolTip(MyString::tr(current.label()) + u' ' + directionEmoji(descending_));
}

// One icon serves both directions, turned upside down for descending. The texts carry the
// direction as well, hence the refill.
void ClientOrderButton::applyIcon() {
    const QPixmap icon =
        AppIcons::pixmap(AppIcons::Name::filterList, ThemeService::baseTheme().colors.primary, kOrderIconSize,
                         devicePixelRatioF());
    setIcon(descending_ ? icon.transformed(QTransform().rotate(180)) : icon);
    fillMenu();
}
