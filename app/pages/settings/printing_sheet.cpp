/*
 * Shows a bottom sheet as a frameless dialog covering the whole window: the dialog paints the
 * dimmed barrier, and a child widget placed by hand at its lower edge holds the label, the bar and
 * the scrolling list. Callers fill the list through its layout and can do so before or after
 * opening. A change in the size of the dialog or the list ends in resizeEvent, which works out the
 * sheet's rectangle afresh. Theme and language changes arrive through changeEvent and update the
 * same widgets.
 */
#include "pages/settings/printing_sheet.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "pages/settings/settling_bar.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kListMargin = 20;

}  // namespace

PrintingSheet::PrintingSheet(const QString& labelKey, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      labelKey_(labelKey),
      sheet_(new QWidget(this)),
      label_(new QLabel(MyString::tr(labelKey), sheet_)),
      bar_(new SettlingBar(sheet_)),
      scroll_(new QScrollArea(sheet_)),
      list_(new QWidget()) {
    setObjectName(QStringLiteral("printingSheet"));
    // Without a transparent background the barrier's alpha would have no page to let through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(label_->text());
    sheet_->setObjectName(QStringLiteral("printingSheetBody"));
    // A plain QWidget paints its style sheet background only with this attribute set.
    sheet_->setAttribute(Qt::WA_StyledBackground);
    label_->setObjectName(QStringLiteral("printingSheetLabel"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    list_->setObjectName(QStringLiteral("printingSheetList"));
    auto* listLayout = new QVBoxLayout(list_);
    listLayout->setContentsMargins(kListMargin, kListMargin, kListMargin, kListMargin);
    listLayout->setSpacing(8);
    // The list was made without a parent; the scroll area takes ownership of it here.
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    // A choice shown after the sheet opened changes the list's height.
    list_->installEventFilter(this);

    auto* layout = new QVBoxLayout(sheet_);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);
    applyTheme();
}

QVBoxLayout* PrintingSheet::listLayout() const {
    return static_cast<QVBoxLayout*>(list_->layout());
}

void PrintingSheet::clearList() {
    // takeAt hands over the layout item, so it is deleted here. The widget waits for deleteLater,
    // since a refill may be started by a signal from one of the tiles being removed.
    while (QLayoutItem* item = listLayout()->takeAt(0)) {
        if (QWidget* widget = item->widget()) widget->deleteLater();
        delete item;
    }
}

void PrintingSheet::openOver(QWidget* anchor) {
    // Set on opening and not in the constructor, so a sheet that is made but not opened stays with
    // its parent.
    setAttribute(Qt::WA_DeleteOnClose);
    if (anchor) setGeometry(anchor->window()->geometry());
    open();
}

void PrintingSheet::relayout() {
    list_->adjustSize();
    // There is no real resize here; the null event tells resizeEvent to skip the base class.
    resizeEvent(nullptr);
}

bool PrintingSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::LayoutRequest) resizeEvent(nullptr);
    return QDialog::eventFilter(watched, event);
}

void PrintingSheet::resizeEvent(QResizeEvent* event) {
    const int width = std::min(this->width(), kMaxWidth);
    // A block just added may not answer for its height yet: its hint is the floor.
    const int listHeight = std::max(listLayout()->totalHeightForWidth(width), list_->sizeHint().height());
    // The three eights are the top margin and the two gaps between label, bar and list. In a 1000
    // by 800 dialog the sheet is 640 wide at x 180; if it wants 600 in height it is cut to 450 and
    // starts at y 350, and the list scrolls.
    const int wanted = label_->heightForWidth(width) + bar_->height() + listHeight + 8 * 3;
    const int height = std::min(wanted, int(this->height() * kMaxHeightRatio));
    sheet_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
    if (event) QDialog::resizeEvent(event);
}

void PrintingSheet::paintEvent(QPaintEvent*) {
    // The barrier over the page the sheet was opened from.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void PrintingSheet::mousePressEvent(QMouseEvent* event) {
    // Presses that the sheet's own widgets ignore travel up to the dialog too, so the position
    // decides whether the click fell beside the sheet.
    if (!sheet_->geometry().contains(event->position().toPoint())) reject();
    QDialog::mousePressEvent(event);
}

void PrintingSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyTheme();
    if (event->type() == QEvent::LanguageChange) label_->setText(MyString::tr(labelKey_));
    QDialog::changeEvent(event);
}

void PrintingSheet::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    label_->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
    const QString sheet =
        (QStringLiteral("QWidget#printingSheetBody { background: %1; border-top-left-radius: 24px;"
                        " border-top-right-radius: 24px; }"
                        "QLabel#printingSheetLabel { color: %2; }")
             .arg(theme.colors.surface.name(), theme.colors.onSurface.name()));
    // A new sheet changes the palette again: set it only when it differs.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
