/*
 * Draws a save button out of child widgets: a row holds an icon, a hidden animated logo and a
 * label, while the button's own text stays empty. setBusy() swaps the icon for the logo and blocks
 * clicks. applyLook() fills in the text, font and colours at construction and again on a language
 * or palette change.
 */
#include "pages/store/store_save_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "extensions/my_string.h"
#include "shared/loading_logo.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

StoreSaveButton::StoreSaveButton(QWidget* parent)
    : QPushButton(parent),
      icon_(new QLabel(this)),
      logo_(new LoadingLogo(LoadingLogoType::gif, kLogoSide, kLogoSide, this)),
      label_(new QLabel(this)) {
    setObjectName(QStringLiteral("storeSave"));
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kHeight);
    // Clicks and hovering must reach the button itself, not the parts lying on top of it.
    for (QWidget* part : std::initializer_list<QWidget*>{icon_, logo_, label_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo_->setFixedSize(kLogoSide, kLogoSide);
    logo_->hide();
    // Icon and logo share one size, so swapping them leaves the width alone: 16 + 25 + 10 + label
    // + 20, that is 71 pixels plus the label.
    icon_->setFixedSize(kLogoSide, kLogoSide);
    icon_->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 20, 0);
    row->setSpacing(10);
    row->addWidget(icon_);
    row->addWidget(logo_);
    row->addWidget(label_);
    applyLook();
}

QSize StoreSaveButton::sizeHint() const {
    // The base hint would measure the button's own text, which is empty, so the width comes from
    // the row.
    return {layout()->sizeHint().width(), kHeight};
}

void StoreSaveButton::setBusy(bool busy) {
    busy_ = busy;
    // Disabling also brings in the lighter :disabled background. Clearing busy enables the button
    // even if a caller had disabled it.
    setEnabled(!busy);
    icon_->setVisible(!busy);
    logo_->setVisible(busy);
}

void StoreSaveButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) applyLook();
}

void StoreSaveButton::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    label_->setText(MyString::tr(QStringLiteral("Save")));
    QFont font = theme.textStyle(TextStyleRole::titleSmall).font;
    font.setBold(true);
    label_->setFont(font);
    // A new style sheet changes the palette, which brings this back: set one only when it differs.
    const QString labelStyle =
        QStringLiteral("color: %1; background: transparent;").arg(theme.colors.onPrimary.name());
    if (label_->styleSheet() != labelStyle) label_->setStyleSheet(labelStyle);
    icon_->setPixmap(AppIcons::pixmap(AppIcons::Name::save, theme.colors.onPrimary, 22, devicePixelRatioF()));
    const QString style = QStringLiteral(
                              "QPushButton#storeSave { background: %1; border: none; border-radius: 16px; }"
                              " QPushButton#storeSave:hover { background: %2; }"
                              " QPushButton#storeSave:disabled { background: %3; }")
                              .arg(theme.colors.primary.name(), theme.colors.primaryDark.name(),
                                   theme.colors.primary.lighter(130).name());
    if (styleSheet() != style) setStyleSheet(style);
    updateGeometry();
}
