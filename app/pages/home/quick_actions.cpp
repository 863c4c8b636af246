#include "pages/home/quick_actions.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/quick_action_button.h"
#include "pages/home/storage/storage_page.h"
#include "pages/statistics/grid_proportions.h"
#include "pages/statistics/ratio_grid_layout.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "shared/home/home_builder.h"

QuickActions::QuickActions(Runner run, QWidget* parent) : QWidget(parent), run_(std::move(run)) {
    setObjectName(QStringLiteral("quickActions"));
    heading_ = new QLabel;
    heading_->setFont(StatisticsStyle::font(18, QFont::Bold));
    QWidget* gridBox = RatioGridLayout::boxed(grid_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(heading_);
    column->addWidget(gridBox);

    QPointer<QuickActions> self(this);
    const auto scan = [self]() -> QCoro::Task<> {
        if (!self) co_return;
        auto scanning = HomeBuilder::scanne(self);
        co_await std::move(scanning);
    };
    addQuickAction(QStringLiteral("ScanItem"),
                   new QuickActionButton(QStringLiteral("ScanItem"), {AppIcons::Name::qrCodeScanner, {}},
                                         StatisticsStyle::blueAccent),
                   scan);
    addQuickAction(QStringLiteral("NewOrder"),
                   new QuickActionButton(QStringLiteral("NewOrder"), {std::nullopt, QStringLiteral("📋")},
                                         StatisticsStyle::orangeAccent),
                   scan);
    addQuickAction(QStringLiteral("Add Product"),
                   new QuickActionButton(QStringLiteral("Add Product"), {std::nullopt, QStringLiteral("📦")},
                                         StatisticsStyle::green),
                   [self]() -> QCoro::Task<> {
                       if (!self) co_return;
                       auto opening = StoragePage::go2Product(MyBuildContext(self));
                       co_await std::move(opening);
                   });
    addClient_ = addQuickAction(
        QStringLiteral("Add Client"),
        new QuickActionButton(QStringLiteral("Add Client"), {std::nullopt, QStringLiteral("🤝")},
                              StatisticsStyle::purpleAccent),
        [self]() -> QCoro::Task<> {
            if (!self) co_return;
            auto opening = ClientsPage::go2Client(MyBuildContext(self));
            co_await std::move(opening);
        });
    heading_->setText(MyString::tr(QStringLiteral("QuickActions")));
}

QuickActionButton* QuickActions::addQuickAction(const QString& labelKey, QuickActionButton* button,
                                                std::function<QCoro::Task<>()> action) {
    button->setObjectName(QStringLiteral("quickAction-") + labelKey);
    connect(button, &QAbstractButton::clicked, this, [this, action] { run_(action()); });
    grid_->addWidget(button);
    buttons_ << button;
    return button;
}

void QuickActions::arrange(BreakPoints breakpoint, double width, bool desktop, const QColor& cardColor) {
    grid_->setColumns(GridProportions::quickActionColumns(breakpoint));
    grid_->setRatio(GridProportions::quickAction(breakpoint, width));
    grid_->setGap(desktop ? 16 : 12);
    addClient_->setVisible(desktop);
    for (QuickActionButton* button : buttons_) button->setCardColor(cardColor);
}

QList<QuickActionButton*> QuickActions::shownButtons() const {
    QList<QuickActionButton*> shown;
    for (QuickActionButton* button : buttons_)
        if (button->isVisibleTo(this)) shown << button;
    return shown;
}

void QuickActions::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        heading_->setText(MyString::tr(QStringLiteral("QuickActions")));
}
