#include "pages/home/scanner/link_paste_box.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/icon_text_button.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

LinkPasteBox::LinkPasteBox(QWidget* parent)
    : QWidget(parent),
      field_(new QLineEdit(this)),
      open_(new IconTextButton(this)),
      error_(new QLabel(this)) {
    setObjectName(QStringLiteral("linkPasteBox"));
    field_->setObjectName(QStringLiteral("linkPasteField"));
    field_->setClearButtonEnabled(true);
    // Links read left to right in every language.
    field_->setLayoutDirection(Qt::LeftToRight);
    open_->setObjectName(QStringLiteral("linkPasteOpen"));
    open_->setCursor(Qt::PointingHandCursor);
    error_->setObjectName(QStringLiteral("linkPasteError"));
    error_->setWordWrap(true);
    error_->setTextFormat(Qt::PlainText);
    error_->setStyleSheet(QStringLiteral("color: #FF8A80;"));
    error_->hide();
    connect(open_, &IconTextButton::clicked, this, &LinkPasteBox::submit);
    connect(field_, &QLineEdit::returnPressed, this, &LinkPasteBox::submit);
    connect(field_, &QLineEdit::textEdited, this, [this] { setError({}); });

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(field_, 1);
    row->addWidget(open_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addLayout(row);
    column->addWidget(error_);
    translate();
    paintIcons();
}

void LinkPasteBox::setError(const QString& message) {
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    ThemeStyleSheet::setStyleProperty(field_, ThemeStyleSheet::kErrorProperty, !message.isEmpty());
}

void LinkPasteBox::clear() {
    field_->clear();
    setError({});
}

void LinkPasteBox::submit() {
    const QString text = field_->text().trimmed();
    if (text.isEmpty()) {
        setError(MyString::tr(QStringLiteral("Paste a link of the app")));
        return;
    }
    emit submitted(text);
}

void LinkPasteBox::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) paintIcons();
}

void LinkPasteBox::translate() {
    field_->setPlaceholderText(MyString::tr(QStringLiteral("Paste a link of the app")));
    field_->setAccessibleName(field_->placeholderText());
    open_->setText(MyString::tr(QStringLiteral("Open link")));
}

void LinkPasteBox::paintIcons() {
    open_->setIcon(AppIcons::icon(AppIcons::Name::link, ThemeService::baseTheme().colors.onPrimary, 20));
}
