#include "shared/dialog_actions.h"

#include <QAbstractButton>
#include <QEvent>
#include <QStyle>
#include <algorithm>

#include "shared/icon_text_button.h"
#include "widgets/theme_style_sheet.h"

DialogActions::DialogActions(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void DialogActions::addButton(QAbstractButton* button) {
    button->setParent(this);
    buttons_ << button;
    updateGeometry();
}

IconTextButton* DialogActions::addAction(const QString& objectName) {
    auto* button = new IconTextButton(this);
    button->setObjectName(objectName);
    button->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    addButton(button);
    return button;
}

QList<QAbstractButton*> DialogActions::shown() const {
    QList<QAbstractButton*> buttons;
    // Those not hidden on purpose: before the dialog first shows, every child
    // still counts as hidden.
    for (QAbstractButton* button : buttons_)
        if (!button->testAttribute(Qt::WA_WState_ExplicitShowHide) || !button->isHidden()) buttons << button;
    return buttons;
}

int DialogActions::rowWidth() const {
    const QList<QAbstractButton*> buttons = shown();
    int width = 0;
    for (QAbstractButton* button : buttons) width += button->sizeHint().width();
    return width + kSpacing * std::max<int>(0, buttons.size() - 1);
}

int DialogActions::heightForWidth(int width) const {
    const QList<QAbstractButton*> buttons = shown();
    int row = 0;
    int column = 0;
    for (QAbstractButton* button : buttons) {
        row = std::max(row, button->sizeHint().height());
        column += button->sizeHint().height();
    }
    return fits(width) ? row : column + kSpacing * std::max<int>(0, buttons.size() - 1);
}

QSize DialogActions::sizeHint() const {
    return {rowWidth(), heightForWidth(rowWidth())};
}

QSize DialogActions::minimumSizeHint() const {
    int widest = 0;
    for (QAbstractButton* button : shown()) widest = std::max(widest, button->sizeHint().width());
    return {widest, heightForWidth(widest)};
}

bool DialogActions::event(QEvent* event) {
    // A button's label changed, one was shown or hidden, or all show at last
    // (hidden ones tell nobody of their changes): the dialog around learns
    // the new height.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void DialogActions::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void DialogActions::place() {
    const bool row = fits(width());
    // From the line's end: in reading order the first button stands furthest from it.
    int x = width() - (row ? rowWidth() : 0);
    int y = 0;
    for (QAbstractButton* button : shown()) {
        const QSize size = button->sizeHint();
        const QRect box = row ? QRect(x, 0, size.width(), height())
                              : QRect(width() - size.width(), y, size.width(), size.height());
        button->setGeometry(QStyle::visualRect(layoutDirection(), rect(), box));
        x += size.width() + kSpacing;
        y += size.height() + kSpacing;
    }
}
