#include "pages/auth/widgets/auth_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "extensions/my_string.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "services/theme_service.h"
#include "services/theme_style_sheet.h"
#include "utils/app_icons.h"

AuthAppBar::AuthAppBar(std::function<void()> back, QWidget* parent)
    : QWidget(parent), back_(new QToolButton(this)), title_(new QLabel(this)) {
    setObjectName(QStringLiteral("authAppBar"));
    setFixedHeight(kHeight);
    back_->setObjectName(QStringLiteral("authBack"));
    back_->setAutoRaise(true);
    back_->setCursor(Qt::PointingHandCursor);
    back_->setFixedSize(40, 40);
    back_->setIconSize({28, 28});
    // Flat like the app bar's arrow elsewhere: no frame around the glyph.
    back_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(back_, &QToolButton::clicked, this, [back = std::move(back)] {
        if (back) back();
    });
    title_->setObjectName(QStringLiteral("authTitle"));
    title_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("appBarTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font);
    title_->hide();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->addWidget(back_);
    row->addWidget(title_, 1);
    row->addStretch(0);
    // As wide as the arrow, so the title stands in the middle.
    row->addSpacing(40);
    paintArrow();
}

void AuthAppBar::setTitle(const QString& text) {
    title_->setText(text);
    title_->setVisible(!text.isEmpty());
    // Without a title the arrow keeps to its edge.
    static_cast<QHBoxLayout*>(layout())->setStretch(2, text.isEmpty() ? 1 : 0);
}

void AuthAppBar::setEndWidget(QWidget* widget) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    delete row->takeAt(row->count() - 1);
    row->addWidget(widget);
    // The theme's style sheet centres bar titles but those marked to keep to the start.
    ThemeStyleSheet::setStyleProperty(title_, ThemeStyleSheet::kTitleAtStartProperty, true);
    title_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // On a narrow bar the control keeps its size and the title gives way.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void AuthAppBar::paintArrow() {
    const QPixmap arrow = AppIcons::pixmap(AppIcons::back, ThemeColors::of(Resp::dark()).onSurface, 28);
    back_->setIcon(layoutDirection() == Qt::RightToLeft ? arrow.transformed(QTransform().scale(-1, 1))
                                                        : arrow);
    back_->setToolTip(MyString::tr(QStringLiteral("Back")));
}

void AuthAppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::LayoutDirectionChange:
        case QEvent::PaletteChange:
        case QEvent::LanguageChange:
            paintArrow();
            break;
        default:
            break;
    }
}
