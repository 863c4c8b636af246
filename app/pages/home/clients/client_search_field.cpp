/*
 * Turns typing into settled search texts and fits the input to the list's order. Each change of
 * the text restarts a timer, whose timeout calls settle; that trims the text and signals only when
 * it differs from the last one. Order and dial country decide which formatters the edit gets, and
 * the order together with the searching state decides whether the dial-code picker shows. Colours
 * are worked out anew on a change of focus or palette, and texts on a change of language or order.
 */
#include "pages/home/clients/client_search_field.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "models/country_table.h"
#include "pages/home/clients/client_order_button.h"
#include "services/geo/geo_coding_service.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/phone_code_picker.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kSearchIconSize = 22;

}  // namespace

// The country table must hold "US", since the lookup is dereferenced unchecked. That country
// stands until the picker reports another through chooseCountry.
ClientSearchField::ClientSearchField(Look look, QWidget* parent)
    : QWidget(parent),
      look_(look),
      dialCountry_(*CountryTable::byIsoCode(QStringLiteral("US"))),
      box_(new QFrame(this)),
      label_(new QLabel(box_)),
      searchIcon_(new QLabel(box_)),
      edit_(new FormattedLineEdit(box_)),
      picker_(new PhoneCodePicker(
          GeoCodingService::ipCountry(), [this](const Country& country) { chooseCountry(country); },
          ShowType::flag, box_)) {
    setObjectName(QStringLiteral("clientSearchField"));
    box_->setObjectName(QStringLiteral("clientSearchBox"));
    label_->setObjectName(QStringLiteral("clientSearchLabel"));
    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    edit_->setObjectName(QStringLiteral("clientSearchEdit"));
    edit_->setFrame(false);
    // The card is the field's frame.
    edit_->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; background: transparent; padding: 0px; }"));
    // Focus events go to the edit, not to this widget, so the filter is how the outline learns of
    // them.
    edit_->installEventFilter(this);
    QFont font = edit_->font();
    font.setWeight(QFont::DemiBold);
    edit_->setFont(font);
    picker_->setMaximumWidth(kPickerMaxWidth);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(searchIcon_);
    row->addWidget(edit_, 1);
    row->addWidget(picker_);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(14, 8, 14, 8);
    boxLayout->setSpacing(2);
    boxLayout->addWidget(label_);
    boxLayout->addLayout(row);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);

    debounce_.setSingleShot(true);
    debounce_.setInterval(kDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, &ClientSearchField::settle);
    // Starting a running timer begins its wait again: keys at 0, 200 and 400 ms settle once, at
    // 900 ms.
    connect(edit_, &QLineEdit::textChanged, this, [this] { debounce_.start(); });
    // Gives the field its first formatters, label and placeholder; owners pass their own direction
    // later.
    setOrder(ClientOrderBy::value(), false);
    applyLook();
}

QLineEdit* ClientSearchField::lineEdit() const {
    return edit_;
}

void ClientSearchField::setOrder(ClientOrderBy order, bool descending) {
    order_ = order;
    descending_ = descending;
    // setSearching tests the same two conditions, so the two methods can be called in either order
    // without showing the picker beside a chosen client.
    picker_->setVisible(searching_ && order == ClientOrderBy::phoneNumber);
    edit_->setEnabled(searchable(order));
    if (!searchable(order)) {
        debounce_.stop();
        edit_->setAcceptedText(QString());
        // Cleared without a signal. Should emptying the edit have started the timer again, settle
        // finds both texts empty and stays silent.
        settled_.clear();
    }
    applyFormatters();
    translate();
}

void ClientSearchField::clear() {
    edit_->setAcceptedText(QString());
    // Settling now also stops the timer that the emptied text started. Listeners hear of it only
    // if the settled text was not already empty.
    settle();
}

void ClientSearchField::setSearching(bool searching) {
    searching_ = searching;
    searchIcon_->setVisible(searching);
    edit_->setVisible(searching);
    picker_->setVisible(searching && order_ == ClientOrderBy::phoneNumber);
}

void ClientSearchField::settle() {
    debounce_.stop();
    const QString text = edit_->text().trimmed();
    // A space typed after "Ann" trims back to "Ann", so it starts no new search.
    if (text == settled_) return;
    settled_ = text;
    emit settledTextChanged(settled_);
}

void ClientSearchField::chooseCountry(const Country& country) {
    // Stored first, because the formatters are built from it and listeners may read dialCountry()
    // while handling the signal.
    dialCountry_ = country;
    applyFormatters();
    emit dialCountryChanged(country);
}

void ClientSearchField::applyFormatters() {
    // Stays empty for orders other than the phone number, which takes the digit rules off the
    // edit.
    QList<TextInputFormatter> formatters;
    if (order_ == ClientOrderBy::phoneNumber) {
        formatters = FormBuilderPhoneField::phoneNumberInputFormatters();
        // Made for the current country code, which is why chooseCountry has to build the
        // formatters again.
        formatters << FormBuilderPhoneField::dzPhoneInputFormater(dialCountry_.isoCode);
    }
    edit_->setFormatters(formatters);
}

// Composes the texts from the stored order and direction, so a language change can call it without
// arguments.
void ClientSearchField::translate() {
    // App texts only; escaped all the same, as any composed rich text.
    label_->setText(MyString::tr("Search and order clients by: ").toHtmlEscaped() + QStringLiteral(" <b>") +
                    MyString::tr(order_.label()).toHtmlEscaped() + QStringLiteral("</b> ") +
                    ClientOrderButton::directionEmoji(descending_));
    edit_->setPlaceholderText(searchable(order_) ? MyString::tr("Search clients")
                                                 : MyString::tr("No search by creation date"));
}

void ClientSearchField::applyLook() {
    const ThemeColors& colors = ThemeService::baseTheme().colors;
    // The colour and pixel ratio are painted into the pixmap, so a new palette needs a new one.
    searchIcon_->setPixmap(
        AppIcons::pixmap(AppIcons::Name::search, colors.primary, kSearchIconSize, devicePixelRatioF()));
    QColor outline = colors.primary;
    outline.setAlphaF(0.5);
    const QString background = look_ == Look::card ? colors.surface.name() : QStringLiteral("transparent");
    // The half-transparent outline needs the ARGB form, as the plain colour name drops the alpha.
    // Out of focus the border turns transparent but stays 2px wide, so the content does not shift.
    const QString border =
        look_ == Look::card && focused_ ? outline.name(QColor::HexArgb) : QStringLiteral("transparent");
    box_->setStyleSheet(QStringLiteral("QFrame#clientSearchBox { background: %1; border: 2px solid %2;"
                                       " border-radius: 16px; }")
                            .arg(background, border));
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, colors.secondaryText);
    label_->setPalette(palette);
}

bool ClientSearchField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        focused_ = event->type() == QEvent::FocusIn;
        applyLook();
    }
    // The event is only observed and passed on, so the edit still handles its own focus.
    return QWidget::eventFilter(watched, event);
}

void ClientSearchField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
    QWidget::changeEvent(event);
}
