/*
 * Shows a page that asks the user to update, with a grey placeholder in the card until the version
 * lookup has ended. The constructor creates all widgets without texts or colours and then starts
 * lookUp(), which fills status_ and lookupFailed_ and calls setState(). build() reads those two
 * fields, writes texts, icons and colours, and swaps the placeholder for the content the first
 * time status_ is set. A failed lookup also ends in a filled status_, so the update button becomes
 * reachable either way.
 */
#include "pages/update/must_update_page.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/auth/widgets/auth_card.h"
#include "pages/auth/widgets/staggered_entrance.h"
#include "pages/update/pulsing_circles.h"
#include "pages/update/sheen_button.h"
#include "pages/update/update_logo.h"
#include "routing/my_upgrade_alert.h"
#include "routing/page_name.h"
#include "services/uri_extension.h"
#include "shared/shimmer_overlay.h"
#include "utils/app_icons.h"
#include "utils/support_contacts.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kUpdateActionIconSize = 22;

// Makes one 40 by 40 button for the top row. It gets no icon or tooltip here, because both depend
// on theme or language and are set by build() and paintIcons().
QToolButton* updateActionButton(const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setIconSize({kUpdateActionIconSize, kUpdateActionIconSize});
    return button;
}

QLabel* updateLabel(const char* name, QWidget* parent, Qt::Alignment alignment = Qt::AlignCenter) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // Long translations grow downwards instead of widening the card.
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// A grey bar standing where a text or a button will be.
QFrame* updatePlaceholderBar(int width, int height, QWidget* parent) {
    auto* bar = new QFrame(parent);
    bar->setObjectName(QStringLiteral("placeholderBar"));
    // A width of 0 leaves the bar to the layout, which stretches it across the card;
    // makePlaceholder() uses this for the text lines and the button.
    if (width > 0) bar->setFixedWidth(width);
    bar->setFixedHeight(height);
    return bar;
}

// The text colour is written without its alpha, the fill with it (#AARRGGBB). The available badge
// needs that: its fill is the primary colour at 0.12 opacity, about 30 of 255, and would turn
// solid otherwise.
QString updateBadgeSheet(const QColor& text, const QColor& fill) {
    return QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; }")
        .arg(text.name(), fill.name(QColor::HexArgb));
}

}  // namespace

MustUpdatePageState::MustUpdatePageState(QWidget* parent) : MustUpdatePageStateBase(parent) {
    setObjectName(QStringLiteral("MustUpdatePage"));
    setAutoFillBackground(true);
    circles_ = new PulsingCircles(this);
    card_ = new AuthCard(kCardMaxWidth, this);
    // A viewport that filled its own background would cover the circles.
    card_->viewport()->setAutoFillBackground(false);
    // The circles behind show through around the card.
    card_->setStyleSheet(
        QStringLiteral("QScrollArea#authCardScroll, QWidget#authCardBody { background: transparent; }"));
    QVBoxLayout* column = card_->column();
    column->setSpacing(16);
    column->addWidget(makeTopRow());
    placeholder_ = makePlaceholder();
    column->addWidget(placeholder_);
    content_ = makeContent();
    // Placeholder and content share the column, and just one of them shows at a time; build()
    // makes the switch.
    content_->hide();
    column->addWidget(content_);

    // Under the card, in both states.
    auto* secureRow = new QWidget(this);
    secureRow->setObjectName(QStringLiteral("secureRow"));
    secureIcon_ = new QLabel(secureRow);
    secure_ = new QLabel(secureRow);
    secure_->setObjectName(QStringLiteral("secureEnvironment"));
    auto* secureLayout = new QHBoxLayout(secureRow);
    secureLayout->setContentsMargins(0, 0, 0, 16);
    secureLayout->setSpacing(6);
    secureLayout->addStretch(1);
    secureLayout->addWidget(secureIcon_);
    secureLayout->addWidget(secure_);
    secureLayout->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The card takes all spare height, which keeps the secure row at the bottom edge.
    layout->addWidget(card_, 1);
    layout->addWidget(secureRow);
    // The circles are in no layout: they lie beneath the other children, and resizeEvent() gives
    // them their size.
    circles_->lower();
    // Comes last because the lookup ends in setState(), and build() touches the widgets made
    // above.
    lookUp();
}

// Builds the language, theme and exit buttons. The row stays above both the placeholder and the
// content, so these work while the lookup is still running. It is created without a parent and
// gets one when the constructor adds it to the card's column.
QWidget* MustUpdatePageState::makeTopRow() {
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("updateActions"));
    language_ = updateActionButton("languageButton", row);
    theme_ = updateActionButton("themeButton", row);
    exit_ = updateActionButton("exitButton", row);
    connect(language_, &QToolButton::clicked, this,
            [] { engine::detach(PageName(PageName::changeLang).pushNamed()); });
    connect(theme_, &QToolButton::clicked, this, [this] { switchMode(); });
    connect(exit_, &QToolButton::clicked, this, [] { QCoreApplication::exit(0); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The leading stretch pushes the buttons to the end of the row, which is the left side in a
    // right-to-left layout.
    layout->addStretch(1);
    layout->addWidget(language_);
    layout->addWidget(theme_);
    layout->addWidget(exit_);
    return row;
}

// Mimics the outline of makeContent() so the card changes little at the swap: a circle for the
// logo, bars for the title and badges, two text lines, and a 52 pixel bar matching the update
// button's minimum height.
QWidget* MustUpdatePageState::makePlaceholder() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("updatePlaceholder"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(14);
    auto* circle = updatePlaceholderBar(UpdateLogo::kLogoSide + 24, UpdateLogo::kLogoSide + 24, box);
    // Selects the circular rule of the sheet set in build(). That rule computes its radius from
    // the same kLogoSide + 24, so the two sizes must change together.
    circle->setProperty("round", true);
    layout->addWidget(circle, 0, Qt::AlignHCenter);
    layout->addWidget(updatePlaceholderBar(260, 28, box), 0, Qt::AlignHCenter);
    layout->addWidget(updatePlaceholderBar(180, 20, box), 0, Qt::AlignHCenter);
    layout->addWidget(updatePlaceholderBar(0, 14, box));
    layout->addWidget(updatePlaceholderBar(0, 14, box));
    layout->addWidget(updatePlaceholderBar(0, 52, box));
    new ShimmerOverlay(box);
    return box;
}

// Creates the real content and its click handlers. Texts stay empty here and are written by
// build(), so a language change needs no new widgets.
QWidget* MustUpdatePageState::makeContent() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("updateContent"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new UpdateLogo(box), 0, Qt::AlignHCenter);

    title_ = updateLabel("updateTitle", box);
    layout->addWidget(title_);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    critical_ = new QLabel(box);
    critical_->setObjectName(QStringLiteral("criticalBadge"));
    available_ = new QLabel(box);
    available_->setObjectName(QStringLiteral("availableBadge"));
    // Stretches on both sides keep the badges centred, also when the available badge is hidden and
    // the critical one stands alone.
    badges->addStretch(1);
    badges->addWidget(critical_);
    badges->addWidget(available_);
    badges->addStretch(1);
    layout->addLayout(badges);

    description_ = updateLabel("updateDescription", box);
    layout->addWidget(description_);

    update_ = new SheenButton(box);
    update_->setObjectName(QStringLiteral("updateNowButton"));
    update_->setMinimumHeight(52);
    update_->setCursor(Qt::PointingHandCursor);
    connect(update_, &QPushButton::clicked, this, [this] {
        // There is nothing to act on until lookUp() has stored a status, so an earlier click does
        // nothing.
        if (status_) engine::detach(MyUpgradeAlert::newVersion().updateAction(*status_));
    });
    layout->addWidget(update_);

    // Present, and enabled, though there are no release notes to read here yet.
    releaseNotes_ = new QPushButton(box);
    releaseNotes_->setObjectName(QStringLiteral("releaseNotesButton"));
    ThemeStyleSheet::setStyleProperty(releaseNotes_, ThemeStyleSheet::kVariantProperty,
                                      QStringLiteral("text"));
    releaseNotes_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(releaseNotes_, 0, Qt::AlignHCenter);

    auto* rule = new QFrame(box);
    rule->setObjectName(QStringLiteral("updateRule"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    layout->addWidget(rule);

    auto* footer = new QHBoxLayout;
    footer->setSpacing(6);
    infoIcon_ = new QLabel(box);
    current_ = new QLabel(box);
    current_->setObjectName(QStringLiteral("currentVersion"));
    // Lets the user copy the version, for instance into a message to support.
    current_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // On a narrow window it wraps beside the contact button rather than widen the card.
    current_->setWordWrap(true);
    contactSupport_ = new QPushButton(box);
    contactSupport_->setObjectName(QStringLiteral("contactSupportButton"));
    ThemeStyleSheet::setStyleProperty(contactSupport_, ThemeStyleSheet::kVariantProperty,
                                      QStringLiteral("text"));
    contactSupport_->setCursor(Qt::PointingHandCursor);
    connect(contactSupport_, &QPushButton::clicked, this, [] {
        const QUrl mail = SupportContacts::mailLink(SupportContacts::supportEmail());
        // Without a valid mail link the click is ignored.
        if (mail.isValid()) engine::detach(UriExtension::launchUrl(mail));
    });
    footer->addWidget(infoIcon_);
    // The version text takes the spare width and so holds the contact button at the far end.
    footer->addWidget(current_, 1);
    footer->addWidget(contactSupport_);
    layout->addLayout(footer);
    return box;
}

// Asks for the published version without blocking the page. The page is passed as a parameter and
// not captured: parameters are kept in the coroutine's frame, while captures would vanish with the
// temporary lambda at the first suspension.
void MustUpdatePageState::lookUp() {
    run([](QPointer<MustUpdatePageState> page) -> QCoro::Task<> {
        std::optional<VersionStatus> status;
        try {
            QCoro::Task<VersionStatus> asking = MyUpgradeAlert::newVersion().getVersionStatus();
            status = co_await std::move(asking);
        } catch (const std::exception& error) {
            // A failure is just logged; status stays empty, and that is what marks the lookup as
            // failed below.
            qWarning().noquote() << "Could not look the published version up:" << error.what();
        }
        // The page may have been destroyed during the wait, so this check has to precede every use
        // of its members.
        if (!page) co_return;
        // Has to be remembered separately, since status_ is filled in both cases. The fallback
        // uses the running version as the published one too: a running 2.1.0 would otherwise be
        // announced as 2.1.0 available.
        page->lookupFailed_ = !status;
        // Without the published version the page still offers the download page.
        page->status_ = status ? *status
                               : VersionStatus(MyPackageInfo::fromPlatform().parseVersion(),
                                               MyPackageInfo::fromPlatform().parseVersion(),
                                               NewVersion::downloadPageLink());
        page->setState();
    }(this));
}

void MustUpdatePageState::resizeEvent(QResizeEvent* event) {
    MustUpdatePageStateBase::resizeEvent(event);
    // No layout manages the circles, so they would keep their old size without this.
    circles_->setGeometry(rect());
}

// Icons are rendered in fixed theme colours, so they must be drawn again whenever the theme
// changes. build() calls this on each run.
void MustUpdatePageState::paintIcons() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    language_->setIcon(AppIcons::icon(AppIcons::Name::language, colors.onSurface, kUpdateActionIconSize));
    theme_->setIcon(AppIcons::icon(isDark ? AppIcons::Name::darkMode : AppIcons::Name::lightMode,
                                   colors.onSurface, kUpdateActionIconSize));
    exit_->setIcon(AppIcons::icon(AppIcons::Name::powerSettingsNew, colors.error, kUpdateActionIconSize));
    update_->setIcon(AppIcons::icon(AppIcons::Name::bolt, colors.onPrimary, 20));
    infoIcon_->setPixmap(AppIcons::pixmap(AppIcons::Name::infoOutline, colors.hint, 18, devicePixelRatioF()));
    secureIcon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::verifiedUser, colors.hint, 16, devicePixelRatioF()));
    // The arrow points where the text reads.
    const QPixmap arrow = AppIcons::pixmap(AppIcons::Name::arrowForward, colors.primary, 18, 2.0);
    // In a right-to-left layout the arrow is mirrored around its vertical axis, so it points left.
    releaseNotes_->setIcon(layoutDirection() == Qt::RightToLeft
                               ? QIcon(arrow.transformed(QTransform().scale(-1, 1)))
                               : QIcon(arrow));
    // The button runs against the page's direction to put the icon after the text: on a
    // left-to-right page it is laid out right to left, which places the arrow on the right.
    releaseNotes_->setLayoutDirection(layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight
                                                                           : Qt::RightToLeft);
}

// Can run any number of times: it overwrites texts, colours and icons from the current language,
// theme and status_. Only the swap to the content is a one-time step.
void MustUpdatePageState::build() {
    card_->setCompact(!desktop());
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    language_->setToolTip(MyString::tr(QStringLiteral("Language")));
    theme_->setToolTip(MyString::tr(QStringLiteral("Theme")));
    exit_->setToolTip(MyString::tr(QStringLiteral("Exit")));
    paintIcons();

    const QString barSheet = QStringLiteral(
                                 "QFrame#placeholderBar { background: %1; border-radius: 8px; }"
                                 "QFrame#placeholderBar[round=\"true\"] { border-radius: %2px; }")
                                 .arg(ThemeStyleSheet::blend(colors.surface, colors.onSurface, 0.08).name())
                                 .arg((UpdateLogo::kLogoSide + 24) / 2);
    // Applying a style sheet restyles the whole placeholder, so an unchanged one is skipped.
    if (placeholder_->styleSheet() != barSheet) placeholder_->setStyleSheet(barSheet);

    QFont titleFont = theme.textStyle(TextStyleRole::headlineSmall).font;
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    title_->setText(MyString::tr(QStringLiteral("Essential Update Required")));
    critical_->setText(MyString::tr(QStringLiteral("Critical")).toUpper());
    critical_->setStyleSheet(updateBadgeSheet(colors.onError, colors.error));
    QColor tint = colors.primary;
    tint.setAlphaF(0.12);
    available_->setStyleSheet(updateBadgeSheet(colors.primary, tint));
    // False while the lookup runs, as status_ is empty, and false after a failure, as status_ then
    // holds the running version twice. Only a published version that was really fetched gets a
    // badge.
    const bool knowsPublished = status_ && !lookupFailed_;
    available_->setVisible(knowsPublished);
    if (knowsPublished)
        available_->setText(MyString::tr(
            QStringLiteral("vAvailable"),
            {{QStringLiteral("version"), MyString::isolateLeftToRight(status_->storeVersion().toString())}}));
    description_->setText(MyString::tr(QStringLiteral("Update Desc")));
    ThemeStyleSheet::setStyleProperty(description_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    update_->setText(MyString::tr(QStringLiteral("Update Now")));
    releaseNotes_->setText(MyString::tr(QStringLiteral("Read Release Notes")));
    // Filled after a failed lookup as well, since the fallback status also carries the local
    // version. The left-to-right isolation keeps the number's parts in order inside right-to-left
    // text.
    if (status_)
        current_->setText(MyString::tr(QStringLiteral("Current")) + QStringLiteral(": ") +
                          MyString::isolateLeftToRight(status_->localVersion().toString()));
    contactSupport_->setText(MyString::tr(QStringLiteral("Contact Support")));
    secure_->setText(MyString::tr(QStringLiteral("Tavok Quilm Secure Environment")).toUpper());
    ThemeStyleSheet::setStyleProperty(secure_, ThemeStyleSheet::kRoleProperty, "secondaryText");

    // shownContent_ keeps later builds, such as one after a theme change, from playing the fade
    // again.
    if (status_ && !shownContent_) {
        shownContent_ = true;
        placeholder_->hide();
        content_->show();
        StaggeredEntrance::fadeIn(content_, kContentFade);
    }
}

MustUpdatePage::MustUpdatePage(const QString& pageKey, QWidget* parent)
    : MustUpdatePageState(parent), pageKey_(pageKey) {}
