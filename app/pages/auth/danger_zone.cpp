/*
 * Builds a bordered warning box with a heading, two texts and a delete button, and hands a click
 * on that button to the callback given at construction. The wording and the button's look come
 * from a Texts value, so one class serves both the account and the store. The constructor lays the
 * widgets out once and then calls translate() and applyLook(), which changeEvent() runs again when
 * the language or the palette changes. Nothing is deleted or confirmed here; that is up to the
 * callback.
 */
#include "pages/auth/danger_zone.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

// The same colour stands as rgba(183, 28, 28, 0.08) in the outlined button's hover rule in
// applyLook(), so the two must change together.
const QColor kDarkRed{0xB71C1C};

}  // namespace

DangerZone::Texts DangerZone::accountTexts() {
    return {"Delete this account", "Once you delete an account there is no going back. Please be certain",
            "Delete Account", "deleteAccountButton"};
}

// The trailing true sets filledButton, which changes both the button's place in the box and its
// style; accountTexts() leaves it at the default false.
DangerZone::Texts DangerZone::storeTexts() {
    return {"Delete this store", "Once you delete a store there is no going back. Please be certain",
            "Delete Store", "deleteStoreButton", true};
}

DangerZone::DangerZone(std::function<void()> onDelete, QWidget* parent)
    : DangerZone(accountTexts(), std::move(onDelete), parent) {}

// Texts holds bare pointers that translate() reads again at each language change, so the strings
// must outlive the widget, as literals do. box_ has to be created before title_, text_ and
// delete_, which take it as their parent.
DangerZone::DangerZone(Texts texts, std::function<void()> onDelete, QWidget* parent)
    : QWidget(parent),
      texts_(texts),
      heading_(new QLabel(this)),
      box_(new QFrame(this)),
      title_(new QLabel(box_)),
      text_(new QLabel(box_)),
      delete_(new IconTextButton(box_)) {
    setObjectName(QStringLiteral("dangerZone"));
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    heading_->setObjectName(QStringLiteral("dangerZoneHeading"));
    box_->setObjectName(QStringLiteral("dangerZoneBox"));
    title_->setWordWrap(true);
    text_->setWordWrap(true);
    delete_->setObjectName(QString::fromLatin1(texts_.buttonName));
    delete_->setCursor(Qt::PointingHandCursor);
    // The outlined button keeps this icon; for a filled one applyLook() replaces it with an icon
    // in the onError colour.
    delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, kDarkRed, 20));
    // The callback is called without a check, and an empty std::function throws when called, so
    // onDelete must hold something callable.
    connect(delete_, &QPushButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });

    auto* inner = new QVBoxLayout(box_);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(8);
    inner->addWidget(title_);
    inner->addWidget(text_);
    inner->addSpacing(8);
    // Without an alignment the button stretches over the full row; AlignLeading keeps it at its
    // own width on the starting side, which is the right one in a right-to-left layout.
    if (texts_.filledButton)
        inner->addWidget(delete_);
    else
        inner->addWidget(delete_, 0, Qt::AlignLeading);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(divider);
    column->addWidget(heading_);
    column->addWidget(box_);
    translate();
    applyLook();
}

void DangerZone::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void DangerZone::translate() {
    heading_->setText(MyString::tr(QStringLiteral("Danger Zone")));
    title_->setText(MyString::tr(QString::fromLatin1(texts_.title)));
    text_->setText(MyString::tr(QString::fromLatin1(texts_.warning)));
    delete_->setText(MyString::tr(QString::fromLatin1(texts_.button)));
}

void DangerZone::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const QColor error = theme.colors.error;
    QFont headingFont = theme.textStyle(TextStyleRole::titleLarge).font;
    headingFont.setPixelSize(20);
    headingFont.setBold(true);
    heading_->setFont(headingFont);
    heading_->setStyleSheet(QStringLiteral("color: %1;").arg(error.name()));
    QColor tint = error;
    tint.setAlphaF(0.05);
    // The rule names the box because QLabel is itself a QFrame: a bare QFrame selector would draw
    // the border around title_ and text_ too. The tint is written as rgba() since name() gives
    // only #rrggbb and would lose the 5% alpha.
    box_->setStyleSheet(QStringLiteral("QFrame#dangerZoneBox { background: rgba(%1, %2, %3, %4);"
                                       " border: 1px solid %5; border-radius: 12px; }")
                            .arg(tint.red())
                            .arg(tint.green())
                            .arg(tint.blue())
                            .arg(tint.alphaF())
                            .arg(error.name()));
    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setBold(true);
    title_->setFont(titleFont);
    title_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    text_->setFont(theme.textStyle(TextStyleRole::bodyMedium).font);
    text_->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    if (texts_.filledButton) {
        delete_->setIcon(AppIcons::icon(AppIcons::Name::deleteBin, theme.colors.onError, 20));
        delete_->setMinimumHeight(44);
        delete_->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                           " border-radius: 12px; padding: 0px 20px; font-weight: bold; }"
                           " QPushButton:hover { background: %3; }"
                           " QPushButton:disabled { background: %4; }")
                .arg(error.name(), theme.colors.onError.name(), kDarkRed.name(), error.lighter(140).name()));
        return;
    }
    // The single arg() fills both %1 places, so text and border share one colour.
    delete_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1;"
                                          " border: 1.5px solid %1; border-radius: 16px; padding: 0px 20px; }"
                                          " QPushButton:hover { background: rgba(183, 28, 28, 0.08); }")
                               .arg(kDarkRed.name()));
}
