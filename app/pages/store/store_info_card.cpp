/*
 * Builds a card of inputs and links that keeps no store of its own. An edit by the user becomes a
 * small function from the old store to the new one, handed to update_; the owner then calls
 * showStore() with the result, and the inputs are brought in line with it. The legal inputs are
 * driven by one table, fields_, which must be filled before makeLegal() runs, because that method
 * loops over it and adds the widgets to its entries. Texts, fonts and arrows are set in
 * translate(), and the card adjusts its own minimum height as its width or content changes.
 */
#include "pages/store/store_info_card.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "pages/store/count_stepper.h"
#include "pages/store/store_link_tile.h"
#include "routing/page_name.h"
#include "shared/forms/shown_text.h"
#include "utils/app_icons.h"
#include "utils/price_input_filter.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

using LegalMember = Store::Text Store::*;
using LegalChange = Store::Text Store::Changes::*;

// One legal member seen from both sides: member reads it from a Store, change writes it into a
// Store::Changes. Keeping the two pointers together lets one handler and one display line serve
// the text members.
struct LegalSlot {
    LegalMember member;
    LegalChange change;
};

// Finds the pair of pointers by the name used in fields_; an unknown name gives nullopt. "tva" has
// no row because it is a number and is handled apart. Both callers dereference the result without
// a test, so a text member added to fields_ needs its row here too.
std::optional<LegalSlot> slotOf(const QString& name) {
    static const std::map<QString, LegalSlot> table{
        {QStringLiteral("rc"), {&Store::rc, &Store::Changes::rc}},
        {QStringLiteral("nif"), {&Store::nif, &Store::Changes::nif}},
        {QStringLiteral("ai"), {&Store::ai, &Store::Changes::ai}},
        {QStringLiteral("nis"), {&Store::nis, &Store::Changes::nis}},
        {QStringLiteral("mf"), {&Store::mf, &Store::Changes::mf}},
        {QStringLiteral("rib"), {&Store::rib, &Store::Changes::rib}},
        {QStringLiteral("activity"), {&Store::activity, &Store::Changes::activity}},
        {QStringLiteral("socialCapital"), {&Store::socialCapital, &Store::Changes::socialCapital}},
    };
    const auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

// Two decimals with a point whatever the interface language, as QString::number() ignores the
// locale: 19 becomes "19.00", 7.5 becomes "7.50".
QString tvaText(double tva) {
    return QString::number(tva, 'f', 2);
}

// A short text drawn as the trailing icon of an input.
QPixmap suffixPixmap(const QString& text, const QColor& colour) {
    // 48 by 48 real pixels at a ratio of 2, so the drawing below works in 24 by 24 logical units
    // and the text stays sharp on dense screens.
    QPixmap pixmap(QSize(24, 24) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return pixmap;
}

}  // namespace

StoreInfoCard::StoreInfoCard(Update update, QWidget* parent) : QFrame(parent), update_(std::move(update)) {
    setObjectName(QStringLiteral("storeInfoCard"));
    setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    setMaximumWidth(kMaxWidth);
    // The order here is the order on screen. A nullptr hint leaves the input without a
    // placeholder.
    fields_ = {
        {"rc", "RC", "Registre de Commerce"}, {"nif", "NIF", "Tax Identification Number"},
        {"ai", "AI", "Tax Article"},          {"nis", "NIS", "Statistical Identification Number"},
        {"mf", "MF", "Tax Serial Number"},    {"rib", "RIB", "Bank Identity Statement"},
        {"activity", "Activity", nullptr},    {"socialCapital", "Social Capital", nullptr},
        {"tva", "TVA", "Value-Added Tax"},
    };

    moreTitle_ = new QLabel(this);
    moreTitle_->setObjectName(QStringLiteral("moreInformationTitle"));
    clients_ = new StoreLinkTile(QStringLiteral("clientsTile"), QStringLiteral("🤝"), this);
    connect(clients_, &QPushButton::clicked, this, [] { PageName(PageName::clients).goNamed(); });
    employees_ = new StoreLinkTile(QStringLiteral("employeesTile"), QStringLiteral("💼"), this);
    connect(employees_, &QPushButton::clicked, this, [] { PageName(PageName::roles).goNamed(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(makeLegal());
    column->addWidget(moreTitle_);
    column->addWidget(clients_);
    column->addWidget(employees_);
    column->addStretch(1);
    translate();
}

QWidget* StoreInfoCard::makeLegal() {
    legal_ = new QWidget(this);
    legal_->setObjectName(QStringLiteral("legalInfo"));
    smsLabel_ = new QLabel(legal_);
    smsLabel_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    smsStepper_ = new CountStepper(0, kMaxSms, legal_);
    sms_ = smsStepper_->spinBox();
    sms_->setObjectName(QStringLiteral("smsPerClient"));
    // valueChanged, unlike the textEdited used for the texts below, is also emitted when code sets
    // a new value.
    connect(sms_, &QSpinBox::valueChanged, this, [this](int value) {
        update_([value](const Store& store) { return store.copyWith({.smsPerClient = value}); });
    });
    smsHint_ = new QLabel(legal_);
    smsHint_->setWordWrap(true);
    smsHint_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
    legalTitle_ = new QLabel(legal_);
    legalTitle_->setObjectName(QStringLiteral("legalTitle"));

    grid_ = new QGridLayout;
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(16);
    grid_->setVerticalSpacing(16);
    // By reference, since the widgets made here are stored in the table for showStore(),
    // translate() and legalInput() to find.
    for (LegalField& field : fields_) {
        const QString member = QString::fromLatin1(field.member);
        field.box = new QWidget(legal_);
        field.labelWidget = new QLabel(field.box);
        field.labelWidget->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldLabel"));
        field.input = new QLineEdit(field.box);
        field.input->setObjectName(member + QStringLiteral("Input"));
        auto* box = new QVBoxLayout(field.box);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        box->addWidget(field.labelWidget);
        box->addWidget(field.input);
        if (member == QLatin1String("tva")) {
            field.input->setValidator(new PriceInputFilter(field.input));
            field.input->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            // The rate reads the same way in every language: digits, a point, then "%".
            field.input->setLayoutDirection(Qt::LeftToRight);
            field.input->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            auto* percent = field.input->addAction(QIcon(), QLineEdit::TrailingPosition);
            percent->setObjectName(QStringLiteral("tvaSuffix"));
            percent->setIcon(QIcon(suffixPixmap(QStringLiteral("%"), ThemeService::baseTheme().colors.hint)));
            // textEdited is emitted for typing and not for setText(), so a rate written by
            // showStore() does not return as an edit. Text that is no number, an empty input
            // included, leaves the store's rate as it was.
            connect(field.input, &QLineEdit::textEdited, this, [this](const QString& text) {
                bool number = false;
                const double rate = text.toDouble(&number);
                if (!number) return;
                update_([rate](const Store& store) { return store.copyWith({.tva = rate}); });
            });
        } else {
            const LegalSlot slot = *slotOf(member);
            // Registration numbers and the capital are identifiers: the store
            // holds them without the blanks typed around them. The activity is
            // free text and stays as typed.
            const bool identifier = member != QLatin1String("activity");
            connect(field.input, &QLineEdit::textEdited, this, [this, slot, identifier](const QString& text) {
                const QString value = identifier ? text.trimmed() : text;
                update_([slot, value](const Store& store) {
                    Store::Changes changes;
                    changes.*(slot.change) = value;
                    return store.copyWith(changes);
                });
            });
        }
    }
    placeLegalFields();

    auto* column = new QVBoxLayout(legal_);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    column->addWidget(smsLabel_);
    column->addWidget(smsStepper_);
    column->addWidget(smsHint_);
    column->addSpacing(8);
    column->addWidget(legalTitle_);
    column->addLayout(grid_);
    return legal_;
}

void StoreInfoCard::placeLegalFields() {
    const int columns = legal_->width() > kTwoColumnsFrom ? 2 : 1;
    // columns_ starts at 0, which matches neither answer, so the first call always fills the grid;
    // later calls return here until the number of columns changes.
    if (columns == columns_) return;
    columns_ = columns;
    // removeWidget() takes the boxes out of the grid but leaves them children of legal_, so they
    // can be added again at their new cells.
    for (const LegalField& field : std::as_const(fields_)) grid_->removeWidget(field.box);
    for (int index = 0; index < fields_.size(); ++index)
        grid_->addWidget(fields_.at(index).box, index / columns, index % columns);
}

QLineEdit* StoreInfoCard::legalInput(const QString& member) const {
    for (const LegalField& field : fields_)
        if (QLatin1String(field.member) == member) return field.input;
    return nullptr;
}

// The legal part needs both the right to edit and a store; the employees link needs the right
// alone, and the clients link is left as it is. Without a store the inputs keep what they last
// showed.
void StoreInfoCard::showStore(const std::optional<Store>& store, bool canEdit) {
    legal_->setVisible(canEdit && store.has_value());
    employees_->setVisible(canEdit);
    if (!store) return;
    // A count in use is left alone, so a store arriving meanwhile does not change it under the
    // user's hand.
    if (!sms_->hasFocus() && sms_->value() != store->smsPerClient)
        smsStepper_->showCount(store->smsPerClient);
    for (const LegalField& field : std::as_const(fields_)) {
        const QString member = QString::fromLatin1(field.member);
        // With a stored rate of 7, "7." reads as 7 and is kept, while "8" is not. An empty input
        // reads as 0 and would pass for a stored rate of 0, hence the separate test for empty
        // text.
        if (member == QLatin1String("tva")) {
            // A rate being typed ("7.") stays as typed while it reads as the same number.
            if (field.input->text().toDouble() != store->tva || field.input->text().isEmpty())
                showRecordText(field.input, tvaText(store->tva));
            continue;
        }
        // A text the store lacks shows as an empty input.
        showRecordText(field.input, ((*store).*(slotOf(member)->member)).value_or(QString()));
    }
}

// The columns come first, since the height measured after them depends on how the fields are
// placed.
void StoreInfoCard::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeLegalFields();
    holdContentHeight();
}

bool StoreInfoCard::event(QEvent* event) {
    const bool handled = QFrame::event(event);
    // A field shown or hidden, a line wrapped anew: the height follows.
    if (event->type() == QEvent::LayoutRequest) holdContentHeight();
    return handled;
}

void StoreInfoCard::holdContentHeight() {
    // The page's layout asks the card's height for the page's own width, wider
    // than the card's cap, where the wrapped lines take fewer rows: the card
    // holds the height its content needs at the width it has, so no field is
    // pressed until its frame is cut.
    const int needed = layout()->totalHeightForWidth(width());
    // totalHeightForWidth() is -1 when nothing in the layout depends on the width, and then the
    // minimum stays as it is. The comparison ends the exchange once the height fits: a new minimum
    // can lead to another layout pass, which may come back here.
    if (needed > 0 && minimumHeight() != needed) setMinimumHeight(needed);
}

// Palette and direction lead to translate() too, since it also picks the arrow's colour and side.
void StoreInfoCard::changeEvent(QEvent* event) {
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange ||
        event->type() == QEvent::PaletteChange)
        translate();
}

void StoreInfoCard::translate() {
    smsLabel_->setText(MyString::tr(QStringLiteral("Number of SMS to send")));
    smsHint_->setText(MyString::tr(QStringLiteral(
        "Number of SMS to send to clients in each stage of the expiration of the certificate")));
    // The count in the digits of the interface language.
    sms_->setLocale(QLocale());
    legalTitle_->setText(MyString::tr(QStringLiteral("Legal Information")));
    for (const LegalField& field : std::as_const(fields_)) {
        field.labelWidget->setText(MyString::tr(QString::fromLatin1(field.label)));
        field.input->setPlaceholderText(field.hint ? MyString::tr(QString::fromLatin1(field.hint))
                                                   : QString());
    }
    moreTitle_->setText(MyString::tr(QStringLiteral("More information")));
    clients_->setTexts(MyString::tr(QStringLiteral("Clients")),
                       MyString::tr(QStringLiteral("List of clients")));
    employees_->setTexts(MyString::tr(QStringLiteral("Employees")),
                         MyString::tr(QStringLiteral("Roles Manager")));
    const ThemeData theme = ThemeService::baseTheme();
    QFont titleFont = theme.textStyle(TextStyleRole::titleMedium).font;
    titleFont.setBold(true);
    legalTitle_->setFont(titleFont);
    moreTitle_->setFont(titleFont);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPixmap arrow =
        AppIcons::pixmap(AppIcons::Name::chevronRight, theme.colors.hint, 24, devicePixelRatioF());
    // The icon points right; in a right-to-left layout it is mirrored to follow the reading
    // direction.
    if (rtl) arrow = arrow.transformed(QTransform().scale(-1, 1));
    for (StoreLinkTile* tile : {clients_, employees_}) tile->setArrow(arrow);
}
