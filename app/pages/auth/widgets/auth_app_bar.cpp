#include "pages/auth/widgets/auth_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>

#include "shared/back_button.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

AuthAppBar::AuthAppBar(QWidget* parent)
    : QWidget(parent), back_(new BackButton(this)), title_(new QLabel(this)) {
    setObjectName(QStringLiteral("authAppBar"));
    setFixedHeight(kHeight);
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
    row->addSpacing(BackButton::kSize);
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
