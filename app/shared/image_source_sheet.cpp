/*
 * Shows a modal sheet at the bottom of a window that asks where a picture should come from. The
 * dialog itself spans the whole window and paints the dimming barrier, while a child widget holds
 * the two cards, so a press on the barrier can be told from one on the sheet. Choosing a source
 * records it and accepts; Cancel or a press outside rejects. Colours and fonts are applied at
 * construction and again when the palette or style changes.
 */
#include "shared/image_source_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kSourceSheetMargin = 8;

}  // namespace

ImageSourceSheet::ImageSourceSheet(const QString& title, bool cameraAvailable, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      sheet_(new QWidget(this)),
      actions_(new QFrame(sheet_)),
      cancelCard_(new QFrame(sheet_)),
      title_(new QLabel(title, actions_)),
      message_(new QLabel(MyString::tr("Choose a method to pick image"), actions_)) {
    // Lets the page behind show through the half-transparent barrier that paintEvent() fills in.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(title);
    actions_->setObjectName(QStringLiteral("sourceSheetActions"));
    cancelCard_->setObjectName(QStringLiteral("sourceSheetCancelCard"));
    for (QLabel* label : {title_, message_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    title_->setObjectName(QStringLiteral("sourceSheetTitle"));
    message_->setObjectName(QStringLiteral("sourceSheetMessage"));

    camera_ = actionButton(ImageSource::camera, actions_);
    // Without a camera its button stays visible but disabled, and the gallery takes over as the
    // default below.
    camera_->setEnabled(cameraAvailable);
    gallery_ = actionButton(ImageSource::gallery, actions_);
    // The camera is the default action when it can be chosen.
    (cameraAvailable ? camera_ : gallery_)->setDefault(true);
    cancel_ = new QPushButton(MyString::tr("Cancel"), cancelCard_);
    cancel_->setObjectName(QStringLiteral("sourceSheetCancel"));
    cancel_->setFlat(true);

    auto* actionsLayout = new QVBoxLayout(actions_);
    actionsLayout->setContentsMargins(16, 14, 16, 6);
    actionsLayout->setSpacing(4);
    actionsLayout->addWidget(title_);
    actionsLayout->addWidget(message_);
    actionsLayout->addSpacing(8);
    actionsLayout->addWidget(camera_);
    actionsLayout->addWidget(gallery_);
    auto* cancelLayout = new QVBoxLayout(cancelCard_);
    cancelLayout->setContentsMargins(16, 6, 16, 6);
    cancelLayout->addWidget(cancel_);
    auto* layout = new QVBoxLayout(sheet_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSourceSheetMargin);
    layout->addWidget(actions_);
    layout->addWidget(cancelCard_);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it needs all three buttons to exist and reads which of them is the
    // default to set the bold font.
    applyTheme();
}

// Builds the button for one source with a translated label. The object name is what tells the
// buttons apart from outside, and the click handler carries the source, so both buttons share
// choose().
QPushButton* ImageSourceSheet::actionButton(ImageSource source, QFrame* card) {
    auto* button = new QPushButton(MyImageSource::trString(source, *Translator::current()), card);
    button->setObjectName(source == ImageSource::camera ? QStringLiteral("sourceSheetCamera")
                                                        : QStringLiteral("sourceSheetGallery"));
    button->setFlat(true);
    connect(button, &QPushButton::clicked, this, [this, source] { choose(source); });
    return button;
}

void ImageSourceSheet::openOver(QWidget* anchor) {
    // The sheet deletes itself once closed, so a caller must not keep using its pointer after
    // that; it should take the answer when the dialog finishes.
    setAttribute(Qt::WA_DeleteOnClose);
    // Covering the anchor's whole window makes the barrier dim all of it and lets a press anywhere
    // beside the sheet reach this dialog. Without an anchor the geometry is left as it is.
    if (anchor) setGeometry(anchor->window()->geometry());
    open();
}

void ImageSourceSheet::choose(ImageSource source) {
    // Stored before accept(), which notifies listeners at once; they would otherwise read the
    // source too early.
    source_ = source;
    accept();
}

void ImageSourceSheet::resizeEvent(QResizeEvent* event) {
    // In a window 360 wide the sheet gets 360 - 16 = 344, unless kMaxWidth is smaller; on wide
    // windows it stops at kMaxWidth and is centred.
    const int width = std::min(this->width() - 2 * kSourceSheetMargin, kMaxWidth);
    // The title and message wrap, so the height depends on the width just chosen: a narrower sheet
    // may need more lines. The plain size hint does not know that width.
    const int height = sheet_->layout()->hasHeightForWidth() ? sheet_->layout()->totalHeightForWidth(width)
                                                             : sheet_->sizeHint().height();
    // Anchored to the bottom edge with the margin below it, so a taller sheet grows upwards.
    sheet_->setGeometry((this->width() - width) / 2, this->height() - kSourceSheetMargin - height, width,
                        height);
    QDialog::resizeEvent(event);
}

void ImageSourceSheet::paintEvent(QPaintEvent*) {
    // The barrier over the page the sheet was opened from.
    QPainter painter(this);
    // An alpha of 0x8A is 138 of 255, a black of about 54 %.
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void ImageSourceSheet::mousePressEvent(QMouseEvent* event) {
    // The sheet is a direct child, so its geometry and the event position share coordinates. The
    // gap between the two cards belongs to the sheet, and a press there does not cancel.
    if (!sheet_->geometry().contains(event->position().toPoint())) reject();
    QDialog::mousePressEvent(event);
}

void ImageSourceSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyTheme();
    QDialog::changeEvent(event);
}

void ImageSourceSheet::applyTheme() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    QFont titleFont = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
    title_->setFont(titleFont);
    // The default action stands out in bold, as on the platform's sheets.
    for (QPushButton* button : {camera_, gallery_, cancel_}) {
        QFont font = ThemeService::baseTheme().textStyle(TextStyleRole::titleMedium).font;
        // Cancel is bold as well, whichever source is the default.
        font.setBold(button->isDefault() || button == cancel_);
        button->setFont(font);
    }
    // The rules find their widgets by the object names set in the constructor, so a name has to
    // change in both places. Each button's top border acts as a divider above it; Cancel stands
    // alone on its card, and its more specific rule removes the border.
    const QString sheetStyle = QStringLiteral(
        "QFrame#sourceSheetActions, QFrame#sourceSheetCancelCard { background: %1; border-radius: 14px; }"
        "QLabel#sourceSheetTitle { color: %2; }"
        "QLabel#sourceSheetMessage { color: %3; }"
        "QPushButton { color: %4; background: transparent; border: none; border-top: 1px solid %5;"
        " border-radius: 0px; margin: 0px; padding: 12px 8px; }"
        "QPushButton#sourceSheetCancel { border-top: none; }"
        "QPushButton:disabled { color: %6; }"
        "QPushButton:hover, QPushButton:pressed { background: %7; }");
    QColor hover = colors.primary;
    // 0x1F is 31 of 255, a tint of about 12 %. The colour is written with HexArgb below because
    // the default name() format leaves the alpha out, which would give a solid fill.
    hover.setAlpha(0x1F);
    setStyleSheet(sheetStyle.arg(colors.surface.name(), colors.onSurface.name(), colors.secondaryText.name(),
                                 colors.primary.name(), colors.border.name(), colors.hint.name(),
                                 hover.name(QColor::HexArgb)));
}
