/*
 * Keeps two checkable buttons in step with one current format. A press looks up the current format
 * turned that way among the accepted ones: a match becomes current and is sent out, and without
 * one the buttons are put back. The same lookup decides which segments are enabled. An owner can
 * call setCurrent in answer to formatChosen without causing a loop, since it sends no signal.
 */
#include "pages/documents/orientation_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTransform>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

OrientationSwitch::OrientationSwitch(PreviewFormats formats, MyPdfPageFormat current, QWidget* parent)
    : QWidget(parent), formats_(std::move(formats)), current_(std::move(current)) {
    setObjectName(QStringLiteral("orientationSwitch"));
    setFixedWidth(kWidth);
    portrait_ = new QToolButton(this);
    portrait_->setObjectName(QStringLiteral("portraitSegment"));
    landscape_ = new QToolButton(this);
    landscape_->setObjectName(QStringLiteral("landscapeSegment"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QToolButton* segment : {portrait_, landscape_}) {
        segment->setCheckable(true);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        segment->setCursor(Qt::PointingHandCursor);
        segment->setIconSize({20, 20});
        row->addWidget(segment);
    }
    // The clicked signal comes from the user's press and not from setChecked, so refresh can set
    // the checks without calling choose again.
    connect(portrait_, &QToolButton::clicked, this, [this] { choose(false); });
    connect(landscape_, &QToolButton::clicked, this, [this] { choose(true); });
    applyTheme();
    refresh();
}

void OrientationSwitch::setCurrent(const MyPdfPageFormat& format) {
    current_ = format;
    refresh();
}

void OrientationSwitch::choose(bool landscape) {
    const std::optional<MyPdfPageFormat> turned = formats_.turned(current_, landscape);
    // The press has already flipped the button's own check, so it must be restored from current_.
    // Pressing the segment that is already on unchecks it in the same way, and refresh checks it
    // again on either path.
    if (!turned) {
        refresh();
        return;
    }
    setCurrent(*turned);
    emit formatChosen(*turned);
}

void OrientationSwitch::refresh() {
    // A sheet of 842 by 595 is landscape and one of 595 by 842 portrait; a square one counts as
    // portrait.
    const bool landscape = current_.width > current_.height;
    portrait_->setChecked(!landscape);
    landscape_->setChecked(landscape);
    portrait_->setEnabled(formats_.turned(current_, false).has_value());
    landscape_->setEnabled(formats_.turned(current_, true).has_value());
    portrait_->setToolTip(MyString::tr("portrait"));
    landscape_->setToolTip(MyString::tr("landscape"));
}

void OrientationSwitch::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange)
        applyTheme();
    if (event->type() == QEvent::LanguageChange) refresh();
}

void OrientationSwitch::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    QIcon upright;
    QIcon turned;
    // The page glyph as it stands is the landscape sheet; a quarter turn makes it upright.
    for (const auto& [mode, color] :
         {std::pair{QIcon::Normal, theme.colors.onSurface}, std::pair{QIcon::Disabled, theme.colors.hint}}) {
        // Each mode gets its own pixmap, so a disabled segment is drawn in the hint colour and not
        // in a grey that Qt derives.
        const QPixmap glyph = AppIcons::pixmap(AppIcons::Name::cropLandscape, color, 20);
        upright.addPixmap(glyph, mode);
        turned.addPixmap(glyph.transformed(QTransform().rotate(-90)), mode);
    }
    // The names tell what was done to the glyph, not how the sheet stands: the turned glyph is the
    // portrait one.
    portrait_->setIcon(turned);
    landscape_->setIcon(upright);
    QColor selected = theme.colors.primary;
    selected.setAlphaF(0.16);
    // The portrait segment stands first, on the right in a right-to-left window.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The row layout mirrors itself in a right-to-left window, but left and right in a style sheet
    // stay physical. The rounded corners are therefore given by the side a segment really stands
    // on. The right one drops its left border so that the shared edge is a single line.
    const QString left = rightToLeft ? QStringLiteral("landscapeSegment") : QStringLiteral("portraitSegment");
    const QString right =
        rightToLeft ? QStringLiteral("portraitSegment") : QStringLiteral("landscapeSegment");
    // The selected colour is written with its alpha; a plain name would lose it and paint the
    // checked segment in solid primary.
    const QString sheet =
        QStringLiteral(
            "QToolButton { border: 1px solid %1; background: %2; padding: 4px; }"
            "QToolButton#%4 { border-top-left-radius: 5px; border-bottom-left-radius: 5px; }"
            "QToolButton#%5 { border-left: none; border-top-right-radius: 5px;"
            " border-bottom-right-radius: 5px; }"
            "QToolButton:checked { background: %3; }")
            .arg(theme.colors.border.name(), theme.colors.surface.name(), selected.name(QColor::HexArgb),
                 left, right);
    // A new sheet can bring a palette change back through changeEvent; the comparison ends that
    // loop.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
