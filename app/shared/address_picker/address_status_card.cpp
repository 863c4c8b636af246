/*
 * Shows the state of an address lookup and offers the location and save buttons. It decides
 * nothing itself: display() brings in the lookup state, the texts and whether saving is allowed,
 * and clicks go out as signals for the owner to act on. Colours and texts are set once at
 * construction and again from changeEvent(), independently of what display() last showed.
 */
#include "shared/address_picker/address_status_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/progress_ring.h"
#include "utils/app_icons.h"
#include "widgets/data_label.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {
constexpr int kStatusIconSize = 22;
}

AddressStatusCard::AddressStatusCard(QWidget* parent)
    : QFrame(parent),
      errorMark_(new QLabel(this)),
      spinner_(new ProgressRing(kStatusIconSize, this)),
      name_(new DataLabel(this)),
      note_(new QLabel(this)),
      myLocation_(new QToolButton(this)),
      save_(new IconTextButton(this)) {
    setObjectName(QStringLiteral("addressStatusCard"));
    errorMark_->setObjectName(QStringLiteral("addressLookupError"));
    spinner_->setObjectName(QStringLiteral("addressLookupSpinner"));
    name_->setObjectName(QStringLiteral("addressName"));
    note_->setObjectName(QStringLiteral("addressLookupNote"));
    note_->setWordWrap(true);
    // The note is shown letter for letter, so characters that look like markup are not
    // interpreted.
    note_->setTextFormat(Qt::PlainText);
    // Note, error mark and spinner start hidden and take no room in the layouts until display()
    // shows them.
    note_->hide();
    myLocation_->setObjectName(QStringLiteral("addressMyLocation"));
    save_->setObjectName(QStringLiteral("addressSave"));

    errorMark_->setFixedSize(kStatusIconSize, kStatusIconSize);
    errorMark_->hide();
    spinner_->setFixedSize(kStatusIconSize, kStatusIconSize);
    spinner_->hide();
    name_->setWordWrap(true);
    name_->setMinimumHeight(40);
    // AlignLeading follows the layout direction, so the name sits at the right in a right-to-left
    // language.
    name_->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    myLocation_->setFixedSize(40, 40);
    myLocation_->setIconSize(QSize(kStatusIconSize, kStatusIconSize));
    myLocation_->setCursor(Qt::PointingHandCursor);
    save_->setCursor(Qt::PointingHandCursor);
    save_->setIconSize(QSize(20, 20));

    auto* status = new QHBoxLayout;
    status->setSpacing(12);
    status->addWidget(errorMark_);
    status->addWidget(spinner_);
    status->addWidget(name_, 1);
    status->addWidget(myLocation_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);
    layout->addLayout(status);
    layout->addWidget(note_);
    layout->addWidget(save_);

    connect(myLocation_, &QToolButton::clicked, this, &AddressStatusCard::myLocationRequested);
    connect(save_, &QPushButton::clicked, this, &AddressStatusCard::saveRequested);
    translate();
    applyTheme();
}

void AddressStatusCard::display(Lookup lookup, const QString& addressName, bool canSave,
                                const QString& note) {
    // At most one of the two marks shows. When the lookup is done both are hidden, and the name
    // moves into their place.
    errorMark_->setVisible(lookup == Lookup::failed);
    spinner_->setVisible(lookup == Lookup::running);
    name_->setText(addressName);
    note_->setText(note);
    // Hiding an empty note also removes the layout's spacing around it, so no gap stays above the
    // button.
    note_->setVisible(!note.isEmpty());
    // A disabled button sends no clicks, so saveRequested cannot come from it while canSave is
    // false.
    save_->setEnabled(canSave);
}

void AddressStatusCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QFrame::changeEvent(event);
}

void AddressStatusCard::translate() {
    // The toolkit's own word, as every editor's save.
    save_->setText(MyString::tr("Save"));
    myLocation_->setToolTip(MyString::tr("My location"));
}

void AddressStatusCard::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    // Holds nothing on the first call, so that one always styles. Storing the value before
    // setStyleSheet() stops the palette change it causes from running this again.
    if (themedDark_ == theme.dark) return;
    themedDark_ = theme.dark;
    const ThemeColors& colors = theme.colors;
    // arg() fills the places by their number, not by where they stand: %5 comes before %4 in the
    // text but still takes the last argument, the secondary text colour.
    setStyleSheet(QStringLiteral("QFrame#addressStatusCard { background: %1; border: none;"
                                 " border-top: 1px solid %2; }"
                                 "QLabel#addressName { color: %3; font-size: 14px; }"
                                 "QLabel#addressLookupNote { color: %5; font-size: 13px; }"
                                 "QToolButton#addressMyLocation { background: transparent; border: none;"
                                 " border-radius: 20px; }"
                                 "QToolButton#addressMyLocation:hover { background: %4; }"
                                 "QPushButton#addressSave { font-size: 16px; font-weight: 600; }")
                      .arg(colors.surface.name(), colors.border.name(), colors.onSurface.name(),
                           ThemeStyleSheet::blend(colors.surface, colors.primary, 0.12).name(),
                           colors.secondaryText.name()));
    errorMark_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::error, colors.error, kStatusIconSize, devicePixelRatioF()));
    // The ring, like the pixmaps here, gets its colour by a call rather than from the style sheet,
    // so it has to be set again with each theme.
    spinner_->setColor(colors.primary);
    myLocation_->setIcon(AppIcons::icon(AppIcons::Name::myLocation, colors.primary, kStatusIconSize));
    // The glyph in the ink of the button's text, faded while saving is not possible.
    QColor faded = colors.onSurface;
    faded.setAlphaF(0.38);
    QIcon saveIcon;
    saveIcon.addPixmap(AppIcons::pixmap(AppIcons::Name::save, colors.onPrimary, 20, devicePixelRatioF()),
                       QIcon::Normal);
    // Without a pixmap of its own for the disabled state, QIcon would derive one from the normal
    // glyph, whose ink is meant for the enabled button's background.
    saveIcon.addPixmap(AppIcons::pixmap(AppIcons::Name::save, faded, 20, devicePixelRatioF()),
                       QIcon::Disabled);
    save_->setIcon(saveIcon);
}
