/*
 * Lays out a sheet with a title row, a square QR code in a card and a share button. The
 * constructor builds the widgets once, and applyTheme then gives them their fonts, colours and
 * pixmaps, again on each palette change. The box around the card derives its height from its width
 * through LinkQrSheet::boxSide, which both its layout hints and its placing of the frame use. A
 * click on the button passes the stored link and the translated share title to the share dialog.
 */
#include "shared/link_qr_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "shared/emoji_icon_data.h"
#include "shared/icon_text_button.h"
#include "shared/loading_logo.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kLinkQrEmojiSize = 28;
constexpr int kLinkQrShareIconSize = 20;

// Holds the code's frame square and centred: as wide as the sheet on a narrow
// window, 360 otherwise. Its height follows its width, so the sheet grows
// with it, and it never makes the sheet wider than the window.
class LinkQrBox : public QWidget {
public:
    LinkQrBox(QFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        // The frame becomes a child of the box but is in no layout of it, so resizeEvent alone
        // sets its geometry.
        frame->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return LinkQrSheet::boxSide(width); }
    QSize sizeHint() const override { return {LinkQrSheet::kMaxBoxSide, LinkQrSheet::kMaxBoxSide}; }
    // A zero minimum lets the box shrink with a narrow window instead of holding the sheet at 360.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const int side = LinkQrSheet::boxSide(width());
        // Sized from the width alone, so the frame stays square at the top even if the box is
        // given more height. At a width of 500 the side is 360 and the left edge 70; at 300 the
        // side is 300 and the edge 0.
        frame_->setGeometry((width() - side) / 2, 0, side, side);
        QWidget::resizeEvent(event);
    }

private:
    QFrame* frame_;
};

}  // namespace

LinkQrSheet::LinkQrSheet(const QString& link, QString emoji, const QString& title, QString shareTitleKey,
                         QWidget* parent)
    : QWidget(parent), link_(link), emojiText_(std::move(emoji)), shareTitleKey_(std::move(shareTitleKey)) {
    // Made first: a link that fits no QR code makes no sheet.
    code_ = new QrCodeView(link, this);
    code_->setObjectName(QStringLiteral("linkQrCode"));
    // The logo is used only if it is there by now; otherwise the middle stays without a picture
    // until setCentreImage is called.
    if (const std::optional<QImage> logo = LoadingLogo::appPDFLogo().value()) code_->setEmbeddedImage(*logo);

    emoji_ = new QLabel(this);
    emoji_->setObjectName(QStringLiteral("linkQrEmoji"));
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("linkQrTitle"));
    // The title may hold a name as its user typed it.
    title_->setTextFormat(Qt::PlainText);
    title_->setWordWrap(true);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(24, 24, 24, 16);
    titleRow->setSpacing(10);
    // This stretch and the one after the title share the spare width, which keeps the emoji and
    // title centred as a pair.
    titleRow->addStretch(1);
    titleRow->addWidget(emoji_);
    titleRow->addWidget(title_, 0);
    titleRow->addStretch(1);

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("linkQrFrame"));
    ThemeStyleSheet::setStyleProperty(frame_, ThemeStyleSheet::kRoleProperty, "card");
    auto* frameLayout = new QVBoxLayout(frame_);
    // The inset on both sides takes 100 off the frame, leaving the code at most 260 of 360.
    frameLayout->setContentsMargins(kCodeInset, kCodeInset, kCodeInset, kCodeInset);
    frameLayout->addWidget(code_);
    auto* box = new LinkQrBox(frame_, this);

    share_ = new IconTextButton(MyString::tr("Share the link"), this);
    share_->setObjectName(QStringLiteral("linkQrShare"));
    share_->setCursor(Qt::PointingHandCursor);
    share_->setIconSize({kLinkQrShareIconSize, kLinkQrShareIconSize});
    connect(share_, &QPushButton::clicked, this, &LinkQrSheet::share);
    auto* shareRow = new QHBoxLayout();
    shareRow->setContentsMargins(24, 16, 24, 24);
    shareRow->addWidget(share_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addWidget(box);
    layout->addLayout(shareRow);
    // Comes last because applyTheme uses the emoji, title, code and share button without checking
    // them for null.
    applyTheme();
}

void LinkQrSheet::setCentreImage(const QImage& image) {
    code_->setEmbeddedImage(image);
}

void LinkQrSheet::share() {
    // The sheet keeps the key, not the text, so the title is translated anew at each click.
    const QString title = MyString::tr(shareTitleKey_);
    SharedLink shared{link_, title};
    shared.title = title;
    engine::detach(ShareDialog::share(shared, this));
}

void LinkQrSheet::changeEvent(QEvent* event) {
    // Pixmaps and colours are set as fixed values and do not follow the palette by themselves.
    // applyTheme sets a palette on the title only, not on the sheet, so it does not raise this
    // event on the sheet again.
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void LinkQrSheet::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    emoji_->setPixmap(EmojiIconData::pixmap(emojiText_, kLinkQrEmojiSize, devicePixelRatioF()));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    title_->setPalette(palette);
    code_->setColor(MyBuildContext(this).textColor());
    share_->setIcon(AppIcons::icon(AppIcons::Name::share, theme.colors.onPrimary, kLinkQrShareIconSize));
    // Follows the button's font: a text height of 16 gives at least 36.
    share_->setMinimumHeight(share_->fontMetrics().height() + 20);
}
