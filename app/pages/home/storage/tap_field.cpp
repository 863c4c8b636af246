/*
 * A line edit that takes no typing and reports taps to its owner instead. Whether its text is
 * empty decides both the signal of the end button and, through applyLook, its icon and tooltip.
 * The field doesn't empty itself on cleared: the owner does that with showValue, which also
 * refreshes the button.
 */
#include "pages/home/storage/tap_field.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

TapField::TapField(const QString& objectName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(objectName);
    setReadOnly(true);
    setCursor(Qt::PointingHandCursor);
    end_ = addAction(QIcon(), QLineEdit::TrailingPosition);
    end_->setObjectName(objectName + QStringLiteral("-end"));
    connect(end_, &QAction::triggered, this, [this] {
        if (!isEnabled()) return;
        if (text().isEmpty())
            emit tapped();
        else
            emit cleared();
    });
    applyLook();
}

void TapField::showValue(const QString& text) {
    if (text == this->text()) return;
    setText(text);
    // setText leaves the cursor at the end, which would show a long value's tail; this brings its
    // beginning into view.
    setCursorPosition(0);
    applyLook();
}

void TapField::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled()) emit tapped();
}

void TapField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // Each of these changes something applyLook reads: the colours, the translated tooltip or the
    // enabled state.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange ||
        event->type() == QEvent::EnabledChange)
        applyLook();
}

void TapField::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const bool empty = text().isEmpty();
    end_->setIcon(AppIcons::icon(empty ? AppIcons::Name::add : AppIcons::Name::close,
                                 isEnabled() ? theme.colors.primary : theme.colors.hint, 20));
    end_->setToolTip(MyString::tr(empty ? QStringLiteral("Add") : QStringLiteral("Clear")));
    end_->setEnabled(isEnabled());
}
