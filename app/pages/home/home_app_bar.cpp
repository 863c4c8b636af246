/*
 * Lays out the bar at the top of the home page and switches it between a narrow and a wide form.
 * The constructor builds the parts for both forms once, and setWide then shows those that fit, so
 * no part is rebuilt when the window changes. Words and theme-coloured icons are set in
 * retranslate, which runs again on a change of form, language or palette. The user and the loading
 * state come from outside through setUser and setLoading.
 */
#include "pages/home/home_app_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/home/storage/storage_page.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "routing/page_name.h"
#include "shared/avatars/user_avatar.h"
#include "shared/drawer_button.h"
#include "shared/logo_fade_button.h"
#include "shared/one_line_label.h"
#include "utils/app_icons.h"

namespace {
constexpr int kHomeAvatarSize = 40;
constexpr int kHomeRefreshSize = 44;
constexpr int kHomeRefreshIcon = 24;
constexpr int kHomeSearchWidth = 260;
}  // namespace

HomeAppBar::HomeAppBar(QWidget* page, std::function<void()> onRefresh, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeAppBar"));
    // Narrow windows have no drawer beside the page: this button slides it in.
    menu_ = new DrawerButton(page);
    // The app's name keeps to the line's start in every language.
    title_ = new OneLineLabel;
    title_->setObjectName(QStringLiteral("homeTitle"));

    greeting_ = new QWidget;
    greetingLead_ = new QLabel;
    greetingLead_->setFont(StatisticsStyle::font(14));
    greetingName_ = new OneLineLabel;
    greetingName_->setObjectName(QStringLiteral("homeGreetingName"));
    greetingName_->setFont(StatisticsStyle::font(14, QFont::Bold));
    auto* greetingRow = new QHBoxLayout(greeting_);
    greetingRow->setContentsMargins(0, 0, 0, 0);
    greetingRow->setSpacing(0);
    greetingRow->addWidget(greetingLead_);
    // The name takes the spare width, so a long one is cut to one line while the lead keeps its
    // size.
    greetingRow->addWidget(greetingName_, 1);

    // The logo is a little larger than the icon it replaces: 24 + 4 = 28 pixels, inside a button
    // of 44.
    refresh_ = new LogoFadeButton(kRefreshFadeMs, kHomeRefreshIcon + 4);
    refresh_->setObjectName(QStringLiteral("homeRefresh"));
    refresh_->setAutoRaise(true);
    refresh_->setCursor(Qt::PointingHandCursor);
    refresh_->setFixedSize(kHomeRefreshSize, kHomeRefreshSize);
    refresh_->setIconSize({kHomeRefreshIcon, kHomeRefreshIcon});
    refresh_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(refresh_, &QToolButton::clicked, this, [onRefresh] {
        // An empty function may be passed; calling it unchecked would throw
        // std::bad_function_call.
        if (onRefresh) onRefresh();
    });

    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("homeSearch"));
    search_->setFixedWidth(kHomeSearchWidth);
    search_->setClearButtonEnabled(true);
    // The inventory is the products page: it opens searching what was typed.
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        // Spaces around the words are dropped. Empty text is not held back: Return in an empty
        // field still opens the page, with an empty query.
        const QString text = search_->text().trimmed();
        PageName::NavigationOptions options;
        options.queryParameters.insert(StoragePageState::kSearchQuery, text);
        PageName(PageName::storage).goNamed(options);
    });

    avatar_ = new UserAvatar(std::nullopt, kHomeAvatarSize, [] { UserAvatar::go2Profile(); });
    avatar_->setObjectName(QStringLiteral("homeAvatar"));

    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    // Equal stretches above and below keep the words centred in height, also when the greeting is
    // hidden and the title stands alone.
    words->addStretch(1);
    words->addWidget(title_);
    words->addWidget(greeting_);
    words->addStretch(1);
    row_ = new QHBoxLayout(this);
    row_->setSpacing(16);
    row_->addWidget(menu_);
    // Joining the row gives the title and greeting this bar as parent; they were made without one.
    row_->addLayout(words, 1);
    row_->addWidget(refresh_);
    row_->addWidget(search_);
    row_->addWidget(avatar_);
    setWide(false);
}

void HomeAppBar::setWide(bool wide) {
    if (wide_ == wide) return;
    wide_ = wide;
    setFixedHeight(wide ? kWideHeight : kNarrowHeight);
    title_->setFont(wide ? StatisticsStyle::displayFont(28)
                         : StatisticsStyle::displayFont(20, QFont::DemiBold));
    // These parts must already be in the row: a widget without a parent would open as a window of
    // its own when made visible.
    for (QWidget* part : std::initializer_list<QWidget*>{greeting_, refresh_, search_})
        part->setVisible(wide);
    // The opposite of the parts above, so the menu button is never shown together with the search
    // field.
    menu_->setVisible(!wide);
    row_->setContentsMargins(wide ? 24 : 16, 0, wide ? 24 : 16, 0);
    retranslate();
    // paintEvent passes the form on to the painting, so a switch needs a repaint.
    update();
}

void HomeAppBar::setUser(const std::optional<User>& user) {
    avatar_->setUser(user);
    // Without a user the name is emptied, so the last one's name does not stay; the greeting's
    // lead is left as it is.
    greetingName_->setFullText(user ? user->displayName() : QString());
}

void HomeAppBar::setLoading(bool loading) {
    // A click does not start the fade by itself; the caller turns it on and must turn it off
    // again.
    refresh_->setBusy(loading);
}

void HomeAppBar::retranslate() {
    title_->setFullText(MyString::tr(QStringLiteral("logo")));
    // The comma and space are added outside the translation, so the translated text must not end
    // in them.
    greetingLead_->setText(MyString::tr(QStringLiteral("Welcome back")) + QStringLiteral(", "));
    search_->setPlaceholderText(MyString::tr(QStringLiteral("Search inventory")));
    const ThemeColors colors = StatisticsStyle::colors();
    // The colour is fixed when the icon is made, so a new palette needs a new icon.
    refresh_->setFace(AppIcons::icon(AppIcons::Name::refresh, colors.primary, kHomeRefreshIcon));
    refresh_->setToolTip(MyString::tr(QStringLiteral("Refresh")));
    // This runs many times: the search icon is added once and later only exchanged, or the field
    // would gain another icon at each change. The exchange takes the first action, so no other may
    // be put before it.
    if (search_->actions().isEmpty())
        search_->addAction(AppIcons::icon(AppIcons::Name::search, colors.hint, 20),
                           QLineEdit::LeadingPosition);
    else
        search_->actions().first()->setIcon(AppIcons::icon(AppIcons::Name::search, colors.hint, 20));
}

void HomeAppBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) retranslate();
}

void HomeAppBar::paintEvent(QPaintEvent* /*event*/) {
    StatisticsStyle::paintTopBar(this, wide());
}
