/*
 * Turns a text-only tool button into an opener for a menu whose choices come from a callback. A
 * click builds a fresh menu from the entries as they are at that moment and shows it under the
 * button, and a pick goes out through the chosen signal with the entry's value. The box does not
 * record the pick: its owner has to update the text and what the callback marks as checked.
 */
#include "pages/documents/document_menu_box.h"

#include <QActionGroup>
#include <QEvent>
#include <QMenu>

#include "widgets/theme_service.h"

DocumentMenuBox::DocumentMenuBox(int minimumWidth, Entries entries, QWidget* parent)
    : QToolButton(parent), entries_(std::move(entries)) {
    setMinimumWidth(minimumWidth);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, this, &DocumentMenuBox::openMenu);
    applyTheme();
}

QMenu* DocumentMenuBox::makeMenu() {
    auto* menu = new QMenu();
    menu->setObjectName(objectName() + QStringLiteral("Menu"));
    const ThemeData theme = ThemeService::baseTheme();
    // Items 48 high: the text's own height and the padding around it.
    const int padding = std::max(0, (kItemHeight - menu->fontMetrics().height()) / 2);
    // With a font 18 high the padding is (48 - 18) / 2 = 15, and 15 + 18 + 15 = 48; a font taller
    // than the item gets 0. The padding fills both places marked %3.
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; }"
                                       "QMenu::item { padding: %3px 24px %3px 32px; }"
                                       "QMenu::item:selected { background: %4; }")
                            .arg(theme.colors.surface.name(), theme.colors.onSurface.name())
                            .arg(padding)
                            .arg(theme.colors.border.name()));
    // A group is exclusive by default, so the menu shows its entries as one-of-many choices. It is
    // a child of the menu and goes with it.
    auto* group = new QActionGroup(menu);
    for (const DocumentMenuEntry& entry : entries_()) {
        QAction* action = menu->addAction(entry.icon, entry.label);
        action->setData(entry.value);
        action->setCheckable(true);
        action->setChecked(entry.checked);
        group->addAction(action);
        // The value is captured by copy because the list of entries is gone when the user picks.
        // Picking the entry already checked is reported too.
        connect(action, &QAction::triggered, this, [this, value = entry.value] { emit chosen(value); });
    }
    return menu;
}

void DocumentMenuBox::openMenu() {
    QMenu* menu = makeMenu();
    // The menu has no parent and popup returns while it is still open, so closing has to delete
    // it. For the same reason the layout direction is handed over by hand.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(layoutDirection());
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void DocumentMenuBox::changeEvent(QEvent* event) {
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTheme();
}

void DocumentMenuBox::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    const QString sheet =
        QStringLiteral(
            "QToolButton { padding: %1px; border: 1px solid %2; border-radius: %3px;"
            " background: %4; color: %5; }"
            "QToolButton:hover { background: %2; }"
            "QToolButton:disabled { color: %6; }")
            .arg(kPadding)
            .arg(theme.colors.border.name())
            .arg(kRadius)
            .arg(theme.colors.surface.name(), theme.colors.onSurface.name(), theme.colors.hint.name());
    // A new sheet changes the palette again: set it only when it differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
