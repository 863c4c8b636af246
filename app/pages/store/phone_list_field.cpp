/*
 * Edits a list of phone numbers, one row per number, with buttons to add and remove rows. Adding
 * and removing don't touch the rows: they report a changed copy through onChanged, and the rows
 * follow once the owner passes that list to setNumbers. Typing differs, as it updates shown_ first
 * and then reports, so getting the same list back rebuilds nothing. rebuild replaces the rows as a
 * whole, which keeps the index held by each row's callbacks in step with shown_.
 */
#include "pages/store/phone_list_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/forms/form.h"
#include "shared/icon_text_button.h"
#include "shared/phone_field/form_builder_phone_field.h"
#include "shared/phone_field/formatted_line_edit.h"
#include "shared/phone_field/waiting_phone_field.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

PhoneListField::PhoneListField(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), rows_(new QVBoxLayout), add_(new IconTextButton(this)) {
    // The prefix loses its last character here, so it must not be empty: "phone-" gives
    // "phoneList" and "phoneAdd", while the rows are named "phone-0", "phone-1" and so on.
    setObjectName(options_.namePrefix.chopped(1) + QStringLiteral("List"));
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(12);
    add_->setObjectName(options_.namePrefix.chopped(1) + QStringLiteral("Add"));
    add_->setProperty("variant", QStringLiteral("text"));
    add_->setIcon(options_.addIcon);
    add_->setIconSize({22, 22});
    add_->setCursor(Qt::PointingHandCursor);
    connect(add_, &QPushButton::clicked, this, &PhoneListField::addCopy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addLayout(rows_);
    column->addWidget(add_, 0, Qt::AlignLeading);
    translate();
}

void PhoneListField::setNumbers(const QStringList& numbers, bool enabled) {
    // Handing back the list just typed stops here, so the field being edited keeps its focus and
    // cursor. built_ lets the first call through even when the list is empty.
    if (built_ && numbers == shown_ && enabled == enabled_) return;
    shown_ = numbers;
    enabled_ = enabled;
    built_ = true;
    rebuild();
}

QToolButton* PhoneListField::removeButton(int index) const {
    // Null for an index out of range, and for row 0, which has no remove button.
    return index >= 0 && index < removes_.size() ? removes_.at(index) : nullptr;
}

void PhoneListField::rebuild() {
    // The field's parent is its row, so the whole row goes. It goes later, because a rebuild can
    // start from a click on a button in that same row. Deleting the layout items below doesn't
    // delete the widgets.
    for (WaitingPhoneField* field : std::as_const(fields_)) field->parentWidget()->deleteLater();
    fields_.clear();
    removes_.clear();
    while (QLayoutItem* item = rows_->takeAt(0)) delete item;

    for (int index = 0; index < shown_.size(); ++index) {
        auto* row = new QWidget(this);
        FormBuilderPhoneField::Options phone;
        phone.enabled = enabled_;
        phone.initialValue = shown_.at(index);
        phone.onChanged = [this, index](const QString& number) { edited(index, number); };
        const QString label = options_.translateLabel ? MyString::tr(options_.labelKey) : options_.labelKey;
        FieldDecoration decoration{label, QString(), std::nullopt};
        // The phone glyph makes the decoration ask for a prefix icon; its pixmap is then replaced
        // by fieldIcon below, under the same condition.
        if (!options_.fieldIcon.isNull()) decoration.prefixIcon = AppIcons::Name::phone;
        WaitingPhoneField* field = FormBuilderPhoneField::waitForCounteryFormBuilderPhoneField(
            options_.country(), decoration, options_.namePrefix + QString::number(index), phone);
        if (!options_.fieldIcon.isNull())
            field->field()->prefixIcon()->setPixmap(options_.fieldIcon.pixmap(24, 24));
        if (form_) form_->addField(field->field());
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        line->addWidget(field, 1);
        QToolButton* remove = nullptr;
        if (index > 0) {
            remove = new QToolButton(row);
            remove->setObjectName(QStringLiteral("removeNumber"));
            remove->setAutoRaise(true);
            remove->setFixedSize(40, 40);
            remove->setIcon(
                AppIcons::icon(AppIcons::Name::remove, ThemeService::baseTheme().colors.error, 22));
            remove->setToolTip(MyString::tr(QStringLiteral("Delete")));
            remove->setEnabled(enabled_);
            connect(remove, &QToolButton::clicked, this, [this, index] { removeAt(index); });
            line->addWidget(remove, 0, Qt::AlignBottom);
        }
        rows_->addWidget(row);
        fields_ << field;
        // Row 0 adds a null, so removes_ and fields_ share the same indexes.
        removes_ << remove;
    }
    add_->setVisible(shown_.size() < kMaxEntries);
    add_->setEnabled(enabled_);
    translate();
}

void PhoneListField::edited(int index, const QString& number) {
    // An emptied field keeps its number: a store always keeps the ones it has.
    if (number.isEmpty() || index >= shown_.size() || shown_.at(index) == number) return;
    // Stored before reporting: if the owner answers with setNumbers and this same list, it finds
    // no difference and leaves the rows alone.
    shown_[index] = number;
    if (options_.onChanged) options_.onChanged(shown_);
}

void PhoneListField::removeAt(int index) {
    // The first number can't be removed, in line with its row having no button.
    if (index <= 0 || index >= shown_.size()) return;
    // The change is made on a copy. Were shown_ altered here, setNumbers would find the new list
    // already shown and keep the old rows.
    QStringList numbers = shown_;
    numbers.removeAt(index);
    if (options_.onChanged) options_.onChanged(numbers);
}

void PhoneListField::addCopy() {
    if (shown_.size() >= kMaxEntries) return;
    // ["a", "b"] is reported as ["a", "b", "b"]; the new row appears once that list comes back
    // through setNumbers.
    QStringList numbers = shown_;
    // An empty list starts with an empty field to fill in.
    numbers << (shown_.isEmpty() ? QString() : shown_.last());
    if (options_.onChanged) options_.onChanged(numbers);
}

void PhoneListField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        translate();
}

void PhoneListField::translate() {
    add_->setText(MyString::tr(options_.addKey));
    const QString label = options_.translateLabel ? MyString::tr(options_.labelKey) : options_.labelKey;
    // A field may hold several labels; the one to rename is the one whose buddy is the digits box.
    for (WaitingPhoneField* field : std::as_const(fields_))
        for (QLabel* each : field->field()->findChildren<QLabel*>())
            if (each->buddy() == static_cast<QWidget*>(field->field()->digitsBox())) {
                each->setText(label);
                // An untranslated label still stands at the start of the line.
                const bool rtl = layoutDirection() == Qt::RightToLeft;
                each->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute |
                                   Qt::AlignVCenter);
            }
}
