/*
 * Gathers the shared decorations into one scrolling column for a single picture. Small builders
 * each make one sample, and makeBorders stacks them, using horizontal rows for the borders and the
 * pictures. Colours come from the base theme, so the samples follow a change to it. The cards in
 * the first row share cardBorder and sampleCard, which keeps the progress border and the segment
 * border comparable.
 */
#include "tests/screens/borders_screen.h"
#include "tests/screens/screen_scroll.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "shared/borders/animated_border.h"
#include "shared/borders/dashed_rect.h"
#include "shared/borders/progress_border_view.h"
#include "shared/emoji_icon_data.h"
#include "shared/loading_logo.h"
#include "shared/my_icon.h"
#include "shared/sized_effect.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

using namespace std::chrono_literals;

namespace {

// Progress is a fraction of the whole, so 0.25 stands for a quarter. An empty segment asks for a
// plain progress border, while a value such as 0.5 asks for the segment form.
ProgressBorder cardBorder(qreal progress, std::optional<qreal> segment) {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    BorderSide side;
    side.color = colors.primary;
    side.width = 3;
    return {side, BorderRadius::circular(16), progress, segment, colors.secondary};
}

QWidget* sampleCard(const QString& key) {
    auto* card = new QFrame;
    // The role property is what the style sheet matches to draw the frame as a card; without it
    // this would be a bare QFrame.
    ThemeStyleSheet::setStyleProperty(card, ThemeStyleSheet::kRoleProperty, "card");
    card->setFixedSize(140, 80);
    auto* layout = new QVBoxLayout(card);
    layout->addWidget(new QLabel(MyString::tr(key)), 0, Qt::AlignCenter);
    return card;
}

// The turning border as one still frame: the segment painted over a card.
QWidget* segmentCard() {
    auto* holder = new QWidget;
    holder->setFixedSize(140, 80);
    auto* card = sampleCard("Clients");
    card->setParent(holder);
    // Created after the card has joined the holder, because a later child is stacked above its
    // earlier siblings. There is no layout here, so the geometry repeats the card's 140 by 80 by
    // hand; change the sizes together.
    auto* border = new ProgressBorderView(holder);
    border->setGeometry(0, 0, 140, 80);
    // The painter is set once and nothing advances it, so repeated renders show the segment in the
    // same place.
    border->setPainter(ProgressBorderPainter(cardBorder(0.75, 0.5)));
    return holder;
}

QWidget* addPhotoTile() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    auto* icon = new QLabel;
    icon->setPixmap(AppIcons::pixmap(AppIcons::Name::addAPhoto, colors.primary, 32));
    icon->setAlignment(Qt::AlignCenter);
    auto* tile = new DashedRect(icon, colors.primary, BorderRadius::circular(16));
    tile->setFixedSize(80, 80);
    return tile;
}

QWidget* emojiRow() {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The entries are UTF-8 strings rather than single characters, since one emoji can take
    // several code points: the skull is followed by a variation selector.
    for (const char* emoji : {"✅", "❌", "☠️", "👑", "🔎", "📋", "📢", "🤝", "💼", "🏪"})
        layout->addWidget(MyIcon{EmojiIconData(QString::fromUtf8(emoji)), 30, {}}.widget());
    layout->addStretch();
    return row;
}

QWidget* halfSearchField() {
    auto* field = new QLineEdit;
    field->setPlaceholderText(MyString::tr("Search"));
    field->setMinimumWidth(240);
    auto* effect = new SizedEffect(field, std::nullopt, 0.5);
    // Matches the field's minimum width of 240, so the field fits the effect across; change both
    // numbers together.
    effect->setFixedWidth(240);
    return effect;
}

// The layout comes back without a parent. The caller has to pass it to addLayout, which takes
// ownership and gives its widgets their parent.
QHBoxLayout* row() {
    auto* layout = new QHBoxLayout;
    layout->setSpacing(16);
    return layout;
}

QWidget* makeBorders(ScreenFixture&) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);

    auto* borders = row();
    borders->addWidget(new AnimatedBorder(sampleCard("Clients"), 5s, cardBorder(0.25, std::nullopt)));
    borders->addWidget(segmentCard());
    // The stretch takes the rest of the row, so the samples keep their size and stay at the left.
    borders->addStretch();
    layout->addLayout(borders);

    auto* pictures = row();
    pictures->addWidget(addPhotoTile());
    pictures->addWidget(new LoadingLogo(LoadingLogoType::png, 50, 50));
    // The same logo at 50 and 120 shows how it scales.
    pictures->addWidget(new LoadingLogo(LoadingLogoType::png, 120, 120));
    pictures->addStretch();
    layout->addLayout(pictures);

    layout->addWidget(emojiRow());
    layout->addWidget(halfSearchField());
    layout->addStretch();

    return screenScroll("borders", content);
}

}  // namespace

// Sets no ready function, so the entry relies on the catalog's default.
ScreenEntry bordersScreen() {
    ScreenEntry entry;
    entry.name = "borders";
    entry.make = makeBorders;
    return entry;
}
