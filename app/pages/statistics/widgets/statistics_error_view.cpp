/*
 * Fills a card with an icon, a fixed title and a hint, stacked in a centred column. The texts are
 * set in retranslate(), which the constructor calls once and changeEvent() calls again for each
 * change of language.
 */
#include "pages/statistics/widgets/statistics_error_view.h"
#include "widgets/theme_style_sheet.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "utils/app_icons.h"

StatisticsErrorView::StatisticsErrorView(const QString& hintKey, QWidget* parent)
    : StatisticsCard(20, parent), hintKey_(hintKey) {
    setObjectName(QStringLiteral("statisticsError"));
    auto* icon = new QLabel;
    // The error colour is drawn into the pixmap here, from the theme in force at construction.
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::errorOutline, StatisticsStyle::colors().error, 48));
    icon->setAlignment(Qt::AlignCenter);
    title_ = new QLabel;
    title_->setFont(StatisticsStyle::font(18, QFont::Bold));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    hint_ = new QLabel;
    hint_->setFont(StatisticsStyle::font(14));
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    ThemeStyleSheet::setStyleProperty(hint_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    // Installed on the card itself, the layout makes the card the owner of the three labels.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 40, 24, 40);
    column->setSpacing(12);
    column->addWidget(icon);
    column->addWidget(title_);
    column->addWidget(hint_);
    retranslate();
}

void StatisticsErrorView::retranslate() {
    title_->setText(MyString::tr(QStringLiteral("The statistics could not be loaded")));
    // The key is kept rather than its translation, so the hint can be translated anew.
    hint_->setText(MyString::tr(hintKey_));
}

void StatisticsErrorView::changeEvent(QEvent* event) {
    StatisticsCard::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}
