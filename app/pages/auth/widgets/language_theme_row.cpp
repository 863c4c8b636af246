/*
 * Builds two icon buttons, pushed to the end of a row, and keeps their icons and tooltips in step
 * with dark_ and the interface language. Clicks go out, one to the router and one to the
 * switchMode callback, and leave dark_ as it is. A new theme comes back in through setDark, which
 * redraws both buttons.
 */
#include "pages/auth/widgets/language_theme_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "routing/page_name.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "utils/app_icons.h"

namespace {

// Serves both as the buttons' icon size and as the size paint() asks AppIcons for, so the icons
// need no scaling. In a 40 by 40 button it leaves 8 on each side.
constexpr int kLanguageThemeIconSize = 24;

QToolButton* rowButton(const char* name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(40, 40);
    button->setIconSize({kLanguageThemeIconSize, kLanguageThemeIconSize});
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    return button;
}

}  // namespace

LanguageThemeRow::LanguageThemeRow(std::function<void()> switchMode, QWidget* parent)
    : QWidget(parent), dark_(Resp::dark()) {
    setObjectName(QStringLiteral("languageThemeRow"));
    language_ = rowButton("languageButton", this);
    theme_ = rowButton("themeButton", this);
    connect(language_, &QToolButton::clicked, this,
            [] { engine::detach(PageName(PageName::changeLang).pushNamed()); });
    connect(theme_, &QToolButton::clicked, this, [switchMode = std::move(switchMode)] {
        // Calling an empty std::function would throw, so without a callback the button does
        // nothing.
        if (switchMode) switchMode();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addStretch(1);
    row->addWidget(language_);
    row->addWidget(theme_);
    // Comes last because paint() uses both buttons; until it runs they have no icon or tooltip.
    paint();
}

void LanguageThemeRow::setDark(bool dark) {
    if (dark == dark_) return;
    dark_ = dark;
    paint();
}

void LanguageThemeRow::paint() {
    const ThemeColors colors = ThemeColors::of(dark_);
    language_->setIcon(AppIcons::icon(AppIcons::Name::language, colors.onSurface, kLanguageThemeIconSize));
    theme_->setIcon(AppIcons::icon(dark_ ? AppIcons::Name::darkMode : AppIcons::Name::lightMode,
                                   colors.onSurface, kLanguageThemeIconSize));
    language_->setToolTip(MyString::tr(QStringLiteral("Change Language")));
    theme_->setToolTip(MyString::tr(dark_ ? QStringLiteral("Dark mode") : QStringLiteral("Light mode")));
}

void LanguageThemeRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Tooltips hold text translated when they were set, so a language change has to set them
    // again.
    if (event->type() == QEvent::LanguageChange) paint();
}
