/*
 * Lays out one card of standard Qt controls whose looks come from style properties. Small helpers
 * create a label, field or button, translate its key where it has one and set the role or variant;
 * makeCard stacks the results from top to bottom, and makeControls wraps the card in a scroll
 * area. No signals are connected: checked, error and disabled looks are set once while the card is
 * built.
 */
#include "tests/screens/controls_screen.h"
#include "tests/screens/screen_scroll.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

#include "extensions/my_string.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

QLabel* fieldLabel(const QString& key) {
    auto* label = new QLabel(MyString::tr(key));
    ThemeStyleSheet::setStyleProperty(label, ThemeStyleSheet::kRoleProperty, "fieldLabel");
    return label;
}

QLineEdit* field(const QString& name, const QString& text) {
    auto* edit = new QLineEdit(text);
    edit->setObjectName(name);
    return edit;
}

QPushButton* button(const QString& key, const char* variant) {
    auto* made = new QPushButton(MyString::tr(key));
    // A null variant leaves the property unset, which gives the button its default look.
    if (variant) ThemeStyleSheet::setStyleProperty(made, ThemeStyleSheet::kVariantProperty, variant);
    return made;
}

// Label above field, as the app's forms lay them out.
void addField(QGridLayout* grid, int row, int column, int span, QLabel* label, QLineEdit* edit) {
    label->setBuddy(edit);
    // A pair takes two grid rows, so the next one starts two further down: the names at row 0 fill
    // rows 0 and 1, and the phone number starts at row 2 with a span of 2 to cover both name
    // columns.
    grid->addWidget(label, row, column, 1, span);
    grid->addWidget(edit, row + 1, column, 1, span);
}

QWidget* makeCard() {
    auto* card = new QFrame;
    card->setObjectName("card");
    ThemeStyleSheet::setStyleProperty(card, ThemeStyleSheet::kRoleProperty, "card");
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);

    auto* title = new QLabel(MyString::tr("Quantity"));
    title->setObjectName("title");
    // The font is read from the theme once, so the theme has to be in place before the card is
    // built.
    title->setFont(ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font);
    layout->addWidget(title);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    addField(grid, 0, 0, 1, fieldLabel("First name"), field("firstName", "Nadia"));
    addField(grid, 0, 1, 1, fieldLabel("Last name"), field("lastName", "Kaci"));
    QLineEdit* phone = field("phoneNumber", "0770 12");
    // The error look is switched on by hand; nothing here checks the number.
    ThemeStyleSheet::setStyleProperty(phone, ThemeStyleSheet::kErrorProperty, true);
    addField(grid, 2, 0, 2, fieldLabel("Phone number"), phone);
    layout->addLayout(grid);

    auto* message = new QLabel(MyString::tr("You cannot remove a user with equal or higher role"));
    message->setObjectName("message");
    // Wrapping lets a long translation grow downwards instead of widening the card.
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* units = new QHBoxLayout;
    // A button group is not a widget and no layout adopts it, so the card is made its parent and
    // frees it.
    auto* unitGroup = new QButtonGroup(card);
    for (const char* key : {"Kilogram", "Liter", "Piece"}) {
        auto* unit = new QRadioButton(MyString::tr(key));
        unitGroup->addButton(unit);
        units->addWidget(unit);
    }
    // The group lists its buttons in the order they were added, so Kilogram is the one checked.
    unitGroup->buttons().front()->setChecked(true);
    units->addStretch();
    layout->addLayout(units);

    auto* expired = new QCheckBox(MyString::tr("It has expired"));
    expired->setChecked(true);
    layout->addWidget(expired);

    auto* stages = new QTabBar;
    stages->setObjectName("stages");
    // Tabs keep their own width instead of stretching across the card. The first one added,
    // "stable", becomes the current tab.
    stages->setExpanding(false);
    for (const char* key : {"stable", "upcoming", "warning", "critical", "expired"})
        stages->addTab(MyString::tr(key));
    layout->addWidget(stages);

    // Two buttons to a row leave room for the longer languages in a narrow window.
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(button("camera", nullptr));
    buttons->addWidget(button("gallery", "outlined"));
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* more = new QHBoxLayout;
    more->addWidget(button("createdAt", "text"));
    more->addStretch();
    layout->addLayout(more);

    // The same three looks turned off, two to a row as above.
    const auto disabledRow = [layout](std::initializer_list<std::pair<const char*, const char*>> buttons) {
        // Takes key and variant pairs and adds one finished row to the card's layout. Each button
        // goes through the same helper as the enabled ones, so the two sets differ only in state
        // and object name.
        auto* row = new QHBoxLayout;
        for (const auto& [key, variant] : buttons) {
            QPushButton* disabled = button(key, variant);
            // The disabled buttons share this name, so a lookup by it can find several.
            disabled->setObjectName(QStringLiteral("disabledButton"));
            disabled->setEnabled(false);
            row->addWidget(disabled);
        }
        // The stretch takes up the spare width, so the buttons stay together at the leading edge.
        row->addStretch();
        layout->addLayout(row);
    };
    disabledRow({{"camera", nullptr}, {"gallery", "outlined"}});
    disabledRow({{"createdAt", "text"}});
    return card;
}

QWidget* makeControls(ScreenFixture&) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(makeCard());
    // Spare height goes below the card, which keeps its natural size.
    layout->addStretch();

    return screenScroll("controls", content);
}

}  // namespace

ScreenEntry controlsScreen() {
    ScreenEntry entry;
    entry.name = "controls";
    entry.make = makeControls;
    return entry;
}
