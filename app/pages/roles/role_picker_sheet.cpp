/*
 * Covers the window with a dark layer and a panel at its bottom edge, where a person's role is
 * changed or the person removed. The constructor builds the panel hidden, and openOver sizes,
 * shows and focuses it. Choosing a role copies what the change needs, closes the sheet and leaves
 * the service call to a detached coroutine, whose toasts go to the window rather than the sheet.
 * Removal instead asks in a toast while the sheet stays open. An event filter on the parent keeps
 * the layer as large as the area it covers.
 */
#include "pages/roles/role_picker_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/roles/employee_tile.h"
#include "pages/roles/staff_entry.h"
#include "pages/roles/staff_style.h"
#include "services/auth_service.h"
#include "services/roles_service.h"
#include "shared/emoji_icon_data.h"
#include "shared/toasts/custom_banner.h"
#include "shared/toasts/toast_host.h"
#include "utils/app_icons.h"
#include "utils/translator.h"
#include "widgets/theme_service.h"

namespace {

// The role's emoji and the mark of the current one.
constexpr int kEmojiSide = 24;

// The sheet lies on the layer that holds the toasts, just under them.
QWidget* rolePickerLayer(QWidget* context) {
    // The host counts only if it is in the context's own window; otherwise the sheet could land in
    // another one.
    ToastHost* host = ToastHost::of(context);
    if (host && host->parentWidget() && context && host->window() == context->window())
        return host->parentWidget();
    // The window itself serves when no such host exists. Without a context the sheet has no
    // parent, which is why parentWidget() is tested before use elsewhere.
    return context ? context->window() : nullptr;
}

QLabel* rolePickerLabel(const QString& name, QWidget* row) {
    auto* label = new QLabel(row);
    // The name is also the key by which applyLook finds the label again and the style sheet
    // colours it.
    label->setObjectName(name);
    // Mouse events pass to the row beneath, so a click on the emoji or the name is a click on the
    // button.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

// An owner or client has no row here, so for such a person no row is marked as current.
const QList<Role>& RolePickerSheet::offeredRoles() {
    static const QList<Role> roles = {Role::carrier, Role::employee, Role::manager, Role::admin};
    return roles;
}

// title_ is created as a child of body_, so body_ must stay declared before title_ in the class:
// members are initialised in that order. window_ is kept apart from the parent because the parent
// may be the layer of the toasts.
RolePickerSheet::RolePickerSheet(const User& user, const Store& store, QWidget* context)
    : QWidget(rolePickerLayer(context)),
      user_(user),
      store_(store),
      pending_(StaffEntry::of(user, store, AuthService::uid()).pending),
      window_(context ? context->window() : nullptr),
      body_(new QFrame(this)),
      title_(new QLabel(body_)) {
    setObjectName(QStringLiteral("rolePickerSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    body_->setObjectName(QStringLiteral("rolePickerBody"));
    title_->setObjectName(QStringLiteral("rolePickerTitle"));
    title_->setAlignment(Qt::AlignCenter);

    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(16, 20, 16, 20);
    column->setSpacing(4);
    column->addWidget(title_);
    column->addSpacing(8);

    const std::optional<Role> shown = StaffEntry::of(user, store, AuthService::uid()).shownRole;
    for (const Role role : offeredRoles()) {
        QPushButton* row = makeRow(QStringLiteral("rolePickerRow"));
        // applyLook reads this name back to fetch the translated text, so it must be one that
        // Role::fromString knows.
        row->setProperty("role", role.name());
        // Set before applyLook installs the style sheet that matches on it. The sheet closes on a
        // choice, so the mark need not move.
        row->setProperty("selected", shown == role);
        // The cast relies on makeRow giving each row a QHBoxLayout.
        auto* layout = static_cast<QHBoxLayout*>(row->layout());
        QLabel* emoji = rolePickerLabel(QStringLiteral("rolePickerEmoji"), row);
        // In the colour-emoji face, as every emoji of the app: the text font
        // draws the shield as a black glyph.
        emoji->setPixmap(EmojiIconData::pixmap(role.icon(), kEmojiSide, devicePixelRatioF()));
        QLabel* name = rolePickerLabel(QStringLiteral("rolePickerName"), row);
        layout->addWidget(emoji);
        layout->addWidget(name, 1);
        if (shown == role) {
            QLabel* mark = rolePickerLabel(QStringLiteral("rolePickerMark"), row);
            mark->setPixmap(EmojiIconData::pixmap(QStringLiteral("✅"), kEmojiSide, devicePixelRatioF()));
            layout->addWidget(mark);
        }
        connect(row, &QPushButton::clicked, this, [this, role] { choose(role); });
        roleRows_ << row;
        column->addWidget(row);
    }

    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);

    removalRow_ = makeRow(QStringLiteral("rolePickerRemoval"));
    auto* layout = static_cast<QHBoxLayout*>(removalRow_->layout());
    layout->addWidget(rolePickerLabel(QStringLiteral("rolePickerRemovalIcon"), removalRow_));
    layout->addWidget(rolePickerLabel(QStringLiteral("rolePickerName"), removalRow_), 1);
    layout->addWidget(rolePickerLabel(QStringLiteral("rolePickerArrow"), removalRow_));
    connect(removalRow_, &QPushButton::clicked, this, &RolePickerSheet::askRemoval);
    column->addWidget(removalRow_);

    // No layout manages the sheet, so it has to follow the parent's size itself.
    if (parentWidget()) parentWidget()->installEventFilter(this);
    applyLook();
    // An explicit hide keeps the sheet from appearing along with a parent that is shown later;
    // openOver decides when it is seen.
    hide();
}

QPushButton* RolePickerSheet::makeRow(const QString& name) {
    auto* row = new QPushButton(body_);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    // Tab reaches the rows, while a mouse click leaves the focus where it was.
    row->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(14);
    return row;
}

// The context goes unused because the constructor has already chosen the parent from it.
void RolePickerSheet::openOver(QWidget* /*context*/) {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    show();
    // This lifts the sheet over all its siblings, the toast host included, so the host has to be
    // raised after it.
    raise();
    // The toasts stay above the sheet.
    if (ToastHost* host = parentWidget()
                              ? parentWidget()->findChild<ToastHost*>(QString(), Qt::FindDirectChildrenOnly)
                              : nullptr)
        host->raise();
    // Without the focus, Escape would go to the page below and not to keyPressEvent.
    setFocus(Qt::PopupFocusReason);
}

void RolePickerSheet::dismiss() {
    if (closing_) return;
    // Set before the signal, so that a slot that calls dismiss() again returns at once and
    // closed() goes out a single time.
    closing_ = true;
    emit closed();
    // WA_DeleteOnClose defers the deletion to the event loop, so the handler that called dismiss()
    // can still finish.
    close();
}

void RolePickerSheet::choose(Role role) {
    // Copied before dismiss(), as the sheet may be deleted while the role change is still running.
    QPointer<QWidget> context = window_;
    const User user = user_;
    dismiss();
    engine::detach(changeRole(context, user, role));
}

// The sheet is not dismissed here: if the toast is left alone, the user is back at the choice of
// roles.
void RolePickerSheet::askRemoval() {
    EmployeeTile::confirmDelete(window_, user_, store_);
}

// Takes its arguments by value because the coroutine outlives the caller's locals. The context is
// guarded and tested after the wait; if it is gone, the change still takes place but no toast is
// shown.
QCoro::Task<> RolePickerSheet::changeRole(QPointer<QWidget> context, User user, Role role) {
    try {
        auto updating = RolesService::updateRole(std::move(user), role);
        co_await std::move(updating);
    } catch (...) {
        if (context) CustomBanner::showFailure(context, std::current_exception());
        co_return;
    }
    if (context) CustomBanner::show(context, MyString::tr("Role updated"), ToastificationType::success);
}

bool RolePickerSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    // The parent's event is only observed and goes on to the parent as usual.
    return QWidget::eventFilter(watched, event);
}

void RolePickerSheet::resizeEvent(QResizeEvent* event) {
    placeBody();
    QWidget::resizeEvent(event);
}

// Centres the body and rests it on the bottom edge. In a sheet 800 high, a body 420 high starts at
// y = 380. The height is capped at the sheet's own, so the top never rises above it.
void RolePickerSheet::placeBody() {
    const int width = std::min(this->width(), kMaxWidth);
    // A layout without height-for-width answers -1, and the size hint is used instead.
    const int height =
        std::min(body_->layout()->heightForWidth(width) > 0 ? body_->layout()->heightForWidth(width)
                                                            : body_->sizeHint().height(),
                 this->height());
    body_->setGeometry((this->width() - width) / 2, this->height() - height, width, height);
}

void RolePickerSheet::paintEvent(QPaintEvent*) {
    // The barrier over the page the sheet was opened from: black at 54 %.
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0x8A));
}

void RolePickerSheet::mousePressEvent(QMouseEvent* event) {
    // A press on an empty part of the body also arrives here, passed up by Qt, and must not close
    // the sheet.
    if (!body_->geometry().contains(event->position().toPoint())) dismiss();
    // Accepted in both cases, so that no press goes on to the widgets behind the sheet.
    event->accept();
}

void RolePickerSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void RolePickerSheet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange) applyLook();
    QWidget::changeEvent(event);
}

// Sets the texts as well as the colours, so the constructor leaves the labels empty and a language
// change needs no other path.
void RolePickerSheet::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    const ThemeColors& colors = theme.colors;
    const Translator& translator = *Translator::current();
    title_->setText(MyString::tr(QStringLiteral("Change Role")));
    title_->setFont(theme.textStyle(TextStyleRole::titleLarge).font);
    for (QPushButton* row : roleRows_) {
        // Dereferenced unchecked: each row's property was written from role.name() in the
        // constructor.
        const Role role = *Role::fromString(row->property("role").toString());
        row->findChild<QLabel*>(QStringLiteral("rolePickerName"))->setText(role.formatedString(translator));
        row->setAccessibleName(role.formatedString(translator));
    }
    const QString removal =
        MyString::tr(pending_ ? QStringLiteral("Revoke invite") : QStringLiteral("Remove employee"));
    removalRow_->findChild<QLabel*>(QStringLiteral("rolePickerName"))->setText(removal);
    removalRow_->setAccessibleName(removal);
    removalRow_->findChild<QLabel*>(QStringLiteral("rolePickerRemovalIcon"))
        ->setPixmap(AppIcons::pixmap(pending_ ? AppIcons::Name::cancel : AppIcons::Name::personRemove,
                                     colors.error, 24, devicePixelRatioF()));
    QPixmap arrow =
        AppIcons::pixmap(AppIcons::Name::chevronRight, colors.secondaryText, 22, devicePixelRatioF());
    // The arrow points to where the line ends.
    if (layoutDirection() == Qt::RightToLeft) arrow = arrow.transformed(QTransform().scale(-1, 1));
    removalRow_->findChild<QLabel*>(QStringLiteral("rolePickerArrow"))->setPixmap(arrow);

    // The removal row's name label matches two colour rules. The one that also names its button is
    // more specific, so it takes the error colour while the role names keep the ordinary one.
    const QString sheet =
        QStringLiteral(
            "QFrame#rolePickerBody { background: %1; border-top-left-radius: 24px; border-top-right-radius: "
            "24px; }"
            "QLabel#rolePickerTitle { color: %2; }"
            "QPushButton#rolePickerRow, QPushButton#rolePickerRemoval { background: transparent; border: "
            "none;"
            " border-radius: 12px; min-height: 52px; padding: 0px; }"
            "QPushButton#rolePickerRow:hover, QPushButton#rolePickerRemoval:hover { background: %3; }"
            "QPushButton#rolePickerRow[selected=\"true\"] { background: %4; }"
            "QLabel#rolePickerName { color: %2; font-size: 16px; }"
            "QPushButton#rolePickerRemoval QLabel#rolePickerName { color: %5; font-weight: 600; }"
            "QFrame[frameShape=\"HLine\"] { border: none; background: %6; max-height: 1px; }")
            .arg(colors.surface.name(), colors.onSurface.name(), StaffStyle::rgba(colors.primary, 0.06),
                 StaffStyle::rgba(colors.primary, 0.12), colors.error.name(), colors.border.name());
    // Only a changed sheet is set, because setting one can send a PaletteChange that leads back
    // here.
    if (styleSheet() != sheet) setStyleSheet(sheet);
}
