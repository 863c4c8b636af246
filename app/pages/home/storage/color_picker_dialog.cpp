/*
 * Shows a grid of colour swatches and gives one answer to whoever awaits it. A click on a swatch
 * changes only the selection and its check mark; the three buttons and dismiss all end in close,
 * which completes the answer, hides the dialog and schedules its deletion. The answer has two
 * layers: an outer nullopt means nothing was decided, while a Choice with an empty colour means
 * that no colour was wanted. Resizing sets how much of the grid is visible before it scrolls.
 */
#include "pages/home/storage/color_picker_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "pages/home/storage/flavor_color_circle.h"
#include "shared/dialog_actions.h"
#include "shared/icon_text_button.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kSwatch = 48;
constexpr int kSwatchGap = 12;
constexpr int kColumns = 5;
// Room kept above and below the card when the swatches must scroll.
constexpr int kWindowRoom = 220;

}  // namespace

const QList<QColor>& ColorPickerDialog::swatches() {
    // Built on the first call and shared afterwards. fromRgb makes the colours opaque, which
    // matters to the comparison in markSelected.
    static const QList<QColor> colors{
        QColor::fromRgb(0xF44336), QColor::fromRgb(0xE91E63), QColor::fromRgb(0x9C27B0),
        QColor::fromRgb(0x673AB7), QColor::fromRgb(0x3F51B5), QColor::fromRgb(0x2196F3),
        QColor::fromRgb(0x03A9F4), QColor::fromRgb(0x00BCD4), QColor::fromRgb(0x009688),
        QColor::fromRgb(0x4CAF50), QColor::fromRgb(0x8BC34A), QColor::fromRgb(0xCDDC39),
        QColor::fromRgb(0xFFEB3B), QColor::fromRgb(0xFFC107), QColor::fromRgb(0xFF9800),
        QColor::fromRgb(0xFF5722), QColor::fromRgb(0x795548), QColor::fromRgb(0x9E9E9E),
        QColor::fromRgb(0x607D8B), QColor::fromRgb(0x000000)};
    return colors;
}

ColorPickerDialog* ColorPickerDialog::open(QWidget* page) {
    auto* dialog = new ColorPickerDialog(page);
    dialog->show();
    dialog->raise();
    dialog->save_->setFocus();
    return dialog;
}

QCoro::Task<std::optional<ColorPickerDialog::Choice>> ColorPickerDialog::ask(QWidget* page) {
    // Only the answer is used after the suspension, not the dialog, since close() has scheduled
    // its deletion by then.
    auto asking = open(page)->answer();
    const std::optional<Choice> choice = co_await std::move(asking);
    co_return choice;
}

// Members are initialised in the order the class declares them, so actions_ has to stay declared
// before the three buttons it creates.
ColorPickerDialog::ColorPickerDialog(QWidget* page)
    : OverlayDialog(QStringLiteral("/pickColor"), page),
      selected_(ThemeService::baseTheme().colors.primary),
      title_(new QLabel(card())),
      scroll_(new QScrollArea(card())),
      grid_(new QWidget),
      actions_(new DialogActions(card())),
      save_(actions_->addAction(QStringLiteral("colorSave"))),
      noColor_(actions_->addAction(QStringLiteral("colorNone"))),
      cancel_(actions_->addAction(QStringLiteral("colorCancel"))) {
    setObjectName(QStringLiteral("ColorPickerDialog"));
    // A dialog that goes unanswered (its window closed) answers nothing.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(std::nullopt); });
    card()->setObjectName(QStringLiteral("colorPickerCard"));
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));

    auto* cells = new QGridLayout(grid_);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(kSwatchGap);
    for (int index = 0; index < swatches().size(); ++index) {
        const QColor color = swatches().at(index);
        auto* swatch = new FlavorColorCircle(kSwatch, false, grid_);
        swatch->setObjectName(QStringLiteral("swatch%1").arg(index));
        swatch->setColor(color);
        swatch->setCheckable(true);
        swatch->setCursor(Qt::PointingHandCursor);
        // The colour is captured by value, because the loop variable is gone when the click comes.
        connect(swatch, &FlavorColorCircle::clicked, this, [this, color] { select(color); });
        // Fills row by row: index 7 lands in row 1, column 2, and twenty swatches make four rows
        // of five.
        cells->addWidget(swatch, index / kColumns, index % kColumns);
        swatchButtons_ << swatch;
    }
    scroll_->setObjectName(QStringLiteral("colorSwatches"));
    // The scroll area takes ownership of the grid, which was created without a parent.
    scroll_->setWidget(grid_);
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAlignment(Qt::AlignHCenter);
    // The swatches lie on the card itself.
    scroll_->viewport()->setAutoFillBackground(false);
    // Needed because the scroll area does not resize its widget here: the grid has to take its
    // size from its own layout.
    grid_->adjustSize();

    connect(save_, &IconTextButton::clicked, this, [this] { close(Choice{selected_}); });
    // An engaged answer with an empty colour, unlike the nullopt of Cancel.
    connect(noColor_, &IconTextButton::clicked, this, [this] { close(Choice{}); });
    connect(cancel_, &IconTextButton::clicked, this, [this] { close(std::nullopt); });

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(16);
    column->addWidget(title_);
    column->addWidget(scroll_);
    column->addWidget(actions_);
    markSelected();
    translate();
}

void ColorPickerDialog::close(std::optional<Choice> choice) {
    // The dialog lives on until the event loop deletes it, so a second click or a dismissal could
    // still arrive; only the first call answers.
    if (closing_) return;
    closing_ = true;
    answer_.complete(choice);
    hide();
    // Deferred, since close() is usually running inside a signal of one of the dialog's own
    // buttons.
    deleteLater();
}

void ColorPickerDialog::select(const QColor& color) {
    selected_ = color;
    markSelected();
}

void ColorPickerDialog::markSelected() {
    // Sets all swatches, so the former one loses its mark. When the selection equals none of them,
    // as a theme's primary colour may, nothing is checked, yet Save still answers that colour.
    for (FlavorColorCircle* swatch : std::as_const(swatchButtons_))
        swatch->setChecked(swatch->color() == selected_);
}

void ColorPickerDialog::resizeEvent(QResizeEvent* event) {
    // The swatches scroll once the window is too low for all of them.
    const int wanted = grid_->sizeHint().height();
    // With a grid 228 high, a window of 600 shows all of it, one of 400 leaves 180 and scrolls,
    // and one of 200 would give -20 and is held at one swatch.
    scroll_->setFixedHeight(std::clamp(height() - kWindowRoom, kSwatch, wanted));
    // Room for the vertical bar is reserved at all times; otherwise it would cover part of the
    // last column, which cannot be scrolled to sideways.
    scroll_->setMinimumWidth(grid_->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width());
    OverlayDialog::resizeEvent(event);
}

void ColorPickerDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void ColorPickerDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Pick a color")));
    save_->setText(MyString::tr(QStringLiteral("Save")));
    noColor_->setText(MyString::tr(QStringLiteral("No Color")));
    cancel_->setText(MyString::tr(QStringLiteral("Cancel")));
    // Texts in another language differ in width, so the card is laid out again after they are set.
    layoutCard();
}
