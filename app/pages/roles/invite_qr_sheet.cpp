#include "pages/roles/invite_qr_sheet.h"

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
#include "shared/modal_sheet.h"
#include "shared/qr_code_view.h"
#include "shared/share_dialog.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kInviteQrEmojiSize = 28;
constexpr int kInviteQrShareIconSize = 20;

// Holds the code's frame square and centred: as wide as the sheet on a narrow
// window, 360 otherwise. Its height follows its width, so the sheet grows
// with it, and it never makes the sheet wider than the window.
class InviteQrBox : public QWidget {
public:
    InviteQrBox(QFrame* frame, QWidget* parent) : QWidget(parent), frame_(frame) {
        frame->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return InviteQrSheet::boxSide(width); }
    QSize sizeHint() const override { return {InviteQrSheet::kMaxBoxSide, InviteQrSheet::kMaxBoxSide}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent* event) override {
        const int side = InviteQrSheet::boxSide(width());
        frame_->setGeometry((width() - side) / 2, 0, side, side);
        QWidget::resizeEvent(event);
    }

private:
    QFrame* frame_;
};

}  // namespace

void showInviteQrShare(QWidget* context, const QString& link, Role role) {
    if (!context) return;
    ModalSheet::Options options;
    // Taller than half the window: the code needs the room.
    options.scrollControlled = true;
    options.label = MyString::tr("Invite Link");
    ModalSheet::open(context, new InviteQrSheet(link, role), options);
}

InviteQrSheet::InviteQrSheet(const QString& link, Role role, QWidget* parent)
    : QWidget(parent), link_(link), role_(role) {
    setObjectName(QStringLiteral("inviteQrSheet"));
    // Made first: a link that fits no QR code makes no sheet.
    code_ = new QrCodeView(link, this);
    if (const std::optional<QImage> logo = LoadingLogo::appPDFLogo().value()) code_->setEmbeddedImage(*logo);

    emoji_ = new QLabel(this);
    emoji_->setObjectName(QStringLiteral("inviteQrEmoji"));
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("inviteQrTitle"));
    title_->setText(MyString::tr("Invite Link") + QStringLiteral(": (") +
                    role.formatedString(*Translator::current()) + u')');
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(24, 24, 24, 16);
    titleRow->setSpacing(10);
    titleRow->addStretch(1);
    titleRow->addWidget(emoji_);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);

    frame_ = new QFrame(this);
    frame_->setObjectName(QStringLiteral("inviteQrFrame"));
    ThemeStyleSheet::setStyleProperty(frame_, ThemeStyleSheet::kRoleProperty, "card");
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->setContentsMargins(kCodeInset, kCodeInset, kCodeInset, kCodeInset);
    frameLayout->addWidget(code_);
    auto* box = new InviteQrBox(frame_, this);

    share_ = new IconTextButton(MyString::tr("Share the link"), this);
    share_->setObjectName(QStringLiteral("inviteQrShare"));
    share_->setCursor(Qt::PointingHandCursor);
    share_->setIconSize({kInviteQrShareIconSize, kInviteQrShareIconSize});
    connect(share_, &QPushButton::clicked, this, &InviteQrSheet::share);
    auto* shareRow = new QHBoxLayout();
    shareRow->setContentsMargins(24, 20, 24, 24);
    shareRow->addWidget(share_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(titleRow);
    layout->addWidget(box);
    layout->addLayout(shareRow);
    applyTheme();
}

void InviteQrSheet::share() {
    const QString title = MyString::tr("Invite Link");
    SharedLink shared{link_, title};
    shared.title = title;
    engine::detach(ShareDialog::share(shared, this));
}

void InviteQrSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyTheme();
    QWidget::changeEvent(event);
}

void InviteQrSheet::applyTheme() {
    const ThemeData theme = ThemeService::baseTheme();
    emoji_->setPixmap(EmojiIconData::pixmap(role_.icon(), kInviteQrEmojiSize, devicePixelRatioF()));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, theme.colors.onSurface);
    title_->setPalette(palette);
    code_->setColor(MyBuildContext(this).textColor());
    share_->setIcon(AppIcons::icon(AppIcons::Name::share, theme.colors.onPrimary, kInviteQrShareIconSize));
    share_->setMinimumHeight(share_->fontMetrics().height() + 20);
}
