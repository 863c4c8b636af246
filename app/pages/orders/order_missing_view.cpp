#include "pages/orders/order_missing_view.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "utils/app_icons.h"

OrderMissingView::OrderMissingView(QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), message_(new QLabel(this)), close_(new QPushButton(this)) {
    setObjectName(QStringLiteral("orderMissing"));
    icon_->setAlignment(Qt::AlignCenter);
    message_->setObjectName(QStringLiteral("orderMissingMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);
    close_->setObjectName(QStringLiteral("orderMissingClose"));
    close_->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon_);
    layout->addWidget(message_);
    layout->addWidget(close_, 0, Qt::AlignHCenter);
    layout->addStretch();
    connect(close_, &QPushButton::clicked, this, &OrderMissingView::closeRequested);
    retranslate();
    restyle();
}

void OrderMissingView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) restyle();
}

void OrderMissingView::retranslate() {
    message_->setText(MyString::tr(QStringLiteral("This request does not exist")));
    close_->setText(MyString::tr(QStringLiteral("Close")));
}

void OrderMissingView::restyle() {
    const MyBuildContext context(this);
    message_->setFont(context.textStyle(TextStyleRole::headlineSmall).font);
    icon_->setPixmap(AppIcons::pixmap(AppIcons::Name::searchOff, palette().color(QPalette::PlaceholderText),
                                      72, devicePixelRatioF()));
}
