/*
 * Fills a list with a row for each given country, narrows it as the user types and reports the
 * choice through a signal. Row n of the list belongs to countries_.at(n): filter() relies on this
 * and hides rows instead of removing them, so the list must not be sorted or changed on its own. A
 * clicked or activated row hands its ISO code to choose(), which finds the country, closes the
 * dialog and then emits chosen(). The dialog itself paints the dark barrier, and card_ holds the
 * controls.
 */
#include "shared/phone_field/country_list_dialog.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScroller>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_country.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "models/country_table.h"
#include "shared/phone_field/country_row_delegate.h"
#include "widgets/theme_service.h"

namespace {

// CountryRowDelegate draws from these roles, and the ISO code identifies the row when it is
// chosen. A phone row sets no subtitle, which gives it the one-line form; a currency without a
// symbol gets an empty trailing text.
QListWidgetItem* countryListRow(const Country& country, CountryListDialog::Face face) {
    auto* item = new QListWidgetItem;
    item->setData(Qt::DecorationRole, country.flag());
    item->setData(CountryRowDelegate::isoCodeRole, country.isoCode);
    if (face == CountryListDialog::Face::phoneCode) {
        item->setText(country.displayName());
        // Set apart, "+" stays before the digits in right-to-left rows.
        item->setData(CountryRowDelegate::trailingRole,
                      MyString::isolateLeftToRight(QStringLiteral("+") + country.phoneCode));
    } else {
        item->setText(country.currencyDisplayName());
        item->setData(CountryRowDelegate::subtitleRole, country.currencyCode);
        item->setData(CountryRowDelegate::trailingRole,
                      MyCountry::symbol(country.currencyCode).value_or(QString()));
    }
    return item;
}

}  // namespace

// card_ is the parent of the widgets after it, so it has to stay declared before them: members are
// initialised in the order of their declaration.
CountryListDialog::CountryListDialog(const QString& titleKey, const QList<Country>& countries, Face face,
                                     const QString& selectedIsoCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      countries_(countries),
      card_(new QFrame(this)),
      title_(new QLabel(MyString::tr(titleKey), card_)),
      search_(new QLineEdit(card_)),
      list_(new QListWidget(card_)),
      empty_(new QLabel(MyString::tr("No country found"), card_)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(title_->text());
    // applyTheme() finds the card and the search box by their object names; a renamed one loses
    // its style.
    card_->setObjectName(QStringLiteral("countryDialogCard"));
    title_->setObjectName(QStringLiteral("countryDialogTitle"));
    title_->setWordWrap(true);
    title_->setFont(ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font);
    search_->setObjectName(QStringLiteral("countryDialogSearch"));
    search_->setPlaceholderText(MyString::tr("Search") + QStringLiteral("..."));
    search_->setClearButtonEnabled(true);
    empty_->setObjectName(QStringLiteral("countryDialogEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->hide();

    list_->setObjectName(QStringLiteral("countryDialogList"));
    list_->setItemDelegate(new CountryRowDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The height of one row is taken for all, so the rows of a dialog must agree: the delegate
    // gives 52 without a subtitle and 64 with one.
    list_->setUniformItemSizes(true);
    for (const Country& country : countries_) {
        list_->addItem(countryListRow(country, face));
        if (!selectedIsoCode.isEmpty() && country.isoCode == selectedIsoCode)
            list_->setCurrentRow(list_->count() - 1);
    }
    if (list_->currentItem()) list_->scrollToItem(list_->currentItem(), QAbstractItemView::PositionAtCenter);

    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(16, 16, 16, 8);
    layout->setSpacing(12);
    layout->addWidget(title_);
    layout->addWidget(search_);
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);

    connect(search_, &QLineEdit::textChanged, this, &CountryListDialog::filter);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        choose(item->data(CountryRowDelegate::isoCodeRole).toString());
    });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        choose(item->data(CountryRowDelegate::isoCodeRole).toString());
    });
    applyTheme();
    search_->setFocus();
}

CountryListDialog* CountryListDialog::phoneCodes(QWidget* parent) {
    return new CountryListDialog(QStringLiteral("Select Your Phone Code"), CountryTable::all(),
                                 Face::phoneCode, QString(), parent);
}

CountryListDialog* CountryListDialog::currencies(const QString& selectedIsoCode, QWidget* parent) {
    QList<Country> countries = CountryTable::all();
    countries.removeIf([](const Country& country) { return country.iso3Code == QLatin1String("ISR"); });
    return new CountryListDialog(QStringLiteral("Select Your Currency"), countries, Face::currency,
                                 selectedIsoCode, parent);
}

void CountryListDialog::openOver(QWidget* anchor) {
    // Set only here, so closing a dialog that was shown another way does not delete it. The
    // geometry is copied once and does not follow later moves of the window; without an anchor it
    // is left as it is.
    setAttribute(Qt::WA_DeleteOnClose);
    if (anchor) setGeometry(anchor->window()->geometry());
    open();
}

double CountryListDialog::side(const QSizeF& window) {
    // For 1280 by 800, 800 - 50 = 750 is cut to 500, and insets() then leaves 390 at the sides and
    // 150 above and below. For 400 by 600 the side is 350.
    return std::clamp(std::min(window.width(), window.height()) - 50.0, 50.0, 500.0);
}

QMarginsF CountryListDialog::insets(const QSizeF& window, bool desktop) {
    if (!desktop) return {};
    const double c = side(window);
    const double x = (window.width() - c) / 2;
    const double y = (window.height() - c) / 2;
    return {x, y, x, y};
}

bool CountryListDialog::matches(const Country& country, const QString& search) {
    return country.name.startsWith(search, Qt::CaseInsensitive) || country.phoneCode.startsWith(search) ||
           country.isoCode.startsWith(search, Qt::CaseInsensitive);
}

QStringList CountryListDialog::shownIsoCodes() const {
    QStringList codes;
    for (int row = 0; row < list_->count(); ++row)
        if (!list_->item(row)->isHidden())
            codes << list_->item(row)->data(CountryRowDelegate::isoCodeRole).toString();
    return codes;
}

void CountryListDialog::choose(const QString& isoCode) {
    const auto found = std::find_if(countries_.cbegin(), countries_.cend(),
                                    [&](const Country& country) { return country.isoCode == isoCode; });
    // A code that is not in countries_ leaves the dialog open and emits nothing.
    if (found == countries_.cend()) return;
    // Copied so that the signal's argument does not point into countries_, which is gone if a
    // receiver deletes the dialog. As accept() comes first, receivers of accepted() run before
    // those of chosen().
    const Country country = *found;
    accept();
    emit chosen(country);
}

void CountryListDialog::filter(const QString& search) {
    int shown = 0;
    for (int row = 0; row < list_->count(); ++row) {
        const bool keep = matches(countries_.at(row), search);
        list_->item(row)->setHidden(!keep);
        shown += keep;
    }
    // Both have the same stretch in the layout, so the message takes the list's place when nothing
    // matches.
    list_->setVisible(shown > 0);
    empty_->setVisible(shown == 0);
}

void CountryListDialog::resizeEvent(QResizeEvent* event) {
    const QSizeF window = size();
    const QMarginsF margins = insets(window, MyBuildContext(this).desktop());
    card_->setGeometry(QRectF(QPointF(), window).marginsRemoved(margins).toRect());
    QDialog::resizeEvent(event);
}

void CountryListDialog::paintEvent(QPaintEvent*) {
    // The barrier over the page the dialog was opened from.
    QPainter painter(this);
    // 0x8A is 138 of 255, about 54% black; the page shows through because the constructor made the
    // background translucent.
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void CountryListDialog::changeEvent(QEvent* event) {
    // applyTheme() restyles card_ and list_ but not the dialog, so it does not set off this event
    // again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyTheme();
    QDialog::changeEvent(event);
}

void CountryListDialog::applyTheme() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    card_->setStyleSheet(QStringLiteral("QFrame#countryDialogCard { background: %1; border-radius: 16px; }"
                                        "QLineEdit#countryDialogSearch { selection-background-color: %2; }")
                             .arg(colors.surface.name(), colors.primary.name()));
    // The delegate takes its text colours from this palette: Text for a plain row, HighlightedText
    // for a selected one.
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, colors.surface);
    palette.setColor(QPalette::Text, colors.onSurface);
    palette.setColor(QPalette::Highlight, colors.primary);
    palette.setColor(QPalette::HighlightedText, colors.onPrimary);
    list_->setPalette(palette);
}
