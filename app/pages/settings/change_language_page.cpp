#include "pages/settings/change_language_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "pages/settings/language_sheet.h"
#include "pages/settings/settings_tile.h"
#include "routing/leave_page.h"
#include "services/auth_service.h"
#include "shared/back_button.h"
#include "shared/window/splash_screen_service.h"
#include "shared/window/title_bar_service.h"
#include "shared/window/window_service.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kLanguageTitleOpenPixels = 30;
constexpr int kLanguageTitleClosedPixels = 20;

}  // namespace

ChangeLanguagePageState::ChangeLanguagePageState(QWidget* parent) : ChangeLanguagePageStateBase(parent) {
    setObjectName(QStringLiteral("ChangeLanguagePage"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("languageBar"));
    bar_->setFixedHeight(kBarOpenHeight);
    back_ = new BackButton(bar_);
    title_ = new QLabel(bar_);
    title_->setObjectName(QStringLiteral("languageTitle"));
    auto* barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(8, 6, 24, 12);
    barLayout->setSpacing(0);
    barLayout->addWidget(back_, 0, Qt::AlignTop);
    // The title keeps to the bottom of the bar as it shrinks; 24 from the edge without the arrow.
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(16, 0, 0, 0);
    titleColumn->addStretch(1);
    titleColumn->addWidget(title_);
    barLayout->addLayout(titleColumn, 1);

    list_ = new QWidget;
    list_->setObjectName(QStringLiteral("languageList"));
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(12, 4, 12, 16);
    column->setSpacing(4);
    for (const QLocale& locale : LocalS::supportedLocales()) {
        auto* tile = new SettingsTile(list_);
        tile->setObjectName(QStringLiteral("languageTile_") + QLocale::languageToCode(locale.language()));
        tile->setIcon(AppIcons::Name::language);
        connect(tile, &SettingsTile::tapped, this, [this, locale] { run(choose(locale)); });
        column->addWidget(tile);
        tiles_ << tile;
    }
    column->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("languageScroll"));
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { collapseBar(); });
    scroll_->viewport()->installEventFilter(this);
    installEventFilter(this);
    list_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);
    // The closed bar over the three tiles: a sheet on a low window is no taller than this.
    setMinimumHeight(kBarClosedHeight + 3 * kTileHeight + 24);
    collapseBar();
}

int ChangeLanguagePageState::barHeight() const {
    return bar_->height();
}

int ChangeLanguagePageState::openBarHeight() const {
    // Where the page is too low for the open bar over the whole list (a sheet
    // on a low window), the bar opens only so far: every language stays in
    // sight without scrolling.
    const int width = scroll_->viewport()->width();
    const int list = list_->hasHeightForWidth() ? list_->heightForWidth(width) : list_->sizeHint().height();
    return std::clamp(height() - list, int(kBarClosedHeight), int(kBarOpenHeight));
}

void ChangeLanguagePageState::collapseBar() {
    const int scrolled = scroll_->verticalScrollBar()->value();
    const int open = openBarHeight();
    const int height = std::max(kBarClosedHeight, open - scrolled);
    bar_->setFixedHeight(height);
    // The title shrinks with the bar, from its open size to the app bar's.
    const double opened = double(height - kBarClosedHeight) / (kBarOpenHeight - kBarClosedHeight);
    QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font;
    font.setWeight(QFont::Bold);
    font.setPixelSize(qRound(kLanguageTitleClosedPixels +
                             opened * (kLanguageTitleOpenPixels - kLanguageTitleClosedPixels)));
    title_->setFont(font);
}

bool ChangeLanguagePageState::eventFilter(QObject* watched, QEvent* event) {
    // The bar gives back the room it takes as the list grows taller (its
    // texts come in) or the page lower (a sheet fitted to its window).
    const bool resized = event->type() == QEvent::Resize;
    if (((watched == scroll_->viewport() || watched == this) && resized) ||
        (watched == list_ && event->type() == QEvent::LayoutRequest))
        collapseBar();
    return ChangeLanguagePageStateBase::eventFilter(watched, event);
}

QSize ChangeLanguagePageState::sizeHint() const {
    // The open bar over every tile, as tall as a sheet's width lays them out.
    constexpr int width = 480;
    const QMargins margins = list_->layout()->contentsMargins();
    int height = kBarOpenHeight + margins.top() + margins.bottom();
    for (const SettingsTile* tile : tiles_)
        // A tile asked before its texts are set measures short: it is never lower than a tile's height.
        height += std::max(int(kTileHeight), tile->heightForWidth(width - margins.left() - margins.right())) +
                  list_->layout()->spacing();
    return {width, std::max(height, minimumHeight())};
}

void ChangeLanguagePageState::build() {
    title_->setText(MyString::tr(QStringLiteral("Language")));
    for (qsizetype i = 0; i < tiles_.size(); ++i) {
        const QString code = QLocale::languageToCode(LocalS::supportedLocales()[i].language());
        tiles_[i]->setTitle(MyString::tr(code + QLatin1Char('_') + code));
        tiles_[i]->setSubtitle(MyString::tr(code));
    }
}

QCoro::Task<> ChangeLanguagePageState::choose(QLocale next) {
    if (next == locale) {
        leave();
        co_return;
    }
    // A failed load leaves the language as it was and the page open.
    QCoro::Task<> loading = whileMounted(changeLocale(next));
    co_await std::move(loading);
    const QString code = QLocale::languageToCode(next.language());
    // Each runs on its own: a failure is logged and undoes nothing.
    engine::detach(AuthService::setLanguageCode(code));
    engine::detach([]() -> QCoro::Task<> {
        WindowService::setTitle();
        co_return;
    }());
    engine::detach([]() -> QCoro::Task<> {
        TitleBarService::updateTray();
        co_return;
    }());
    engine::detach(SplashScreenService::init(this));
    leave();
}

void ChangeLanguagePageState::leave() {
    leavePage(this);
}

ChangeLanguagePage::ChangeLanguagePage(const QString& pageKey, QWidget* parent)
    : ChangeLanguagePageState(parent), pageKey_(pageKey) {}

QWidget* ChangeLanguagePage::bottomSheet(const MyBuildContext& context, const RouterState& state) {
    auto* page = new ChangeLanguagePage(state.pageKey);
    if (!context.desktop()) return page;
    return new LanguageSheet(page);
}
