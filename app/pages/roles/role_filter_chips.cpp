/*
 * Shows the filters as checkable buttons in a sideways scrolling strip and turns clicks into
 * signals. Qt flips a chip's checked state before its signal goes out, so the receiver has to
 * answer with setSelection to bring the whole row in line with the real filter. roleChips_ follows
 * the order of chipRoles(), and lookups, texts and selection all go by that shared index. Texts
 * and colours are refreshed apart, on language and palette changes.
 */
#include "pages/roles/role_filter_chips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>

#include "extensions/my_string.h"
#include "pages/roles/staff_style.h"
#include "shared/emoji_icon_data.h"
#include "utils/translator.h"
#include "widgets/theme_service.h"

RoleFilterChips::RoleFilterChips(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("roleFilterChips"));
    setFrameShape(QFrame::NoFrame);
    // Lets the strip widen with the view, which gives the stretch at its end room to push the
    // chips to the leading side.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Needs no parent here: setWidget below hands it to the scroll area.
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("roleFilterStrip"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(8);
    all_ = chip(QStringLiteral("allChip"));
    invites_ = chip(QStringLiteral("invitesChip"));
    row->addWidget(all_);
    row->addWidget(invites_);
    for (const Role role : chipRoles()) {
        QPushButton* roleChip = chip(QStringLiteral("roleChip"));
        roleChip->setProperty("role", role.name());
        // clicked comes from a press, not from setChecked, so setSelection can update the chips
        // without sending the filter signals back to the page.
        connect(roleChip, &QPushButton::clicked, this, [this, role](bool on) { emit roleToggled(role, on); });
        roleChips_ << roleChip;
        row->addWidget(roleChip);
    }
    row->addStretch(1);
    connect(all_, &QPushButton::clicked, this, [this] { emit allPressed(); });
    connect(invites_, &QPushButton::clicked, this, [this](bool on) { emit invitesToggled(on); });
    setWidget(strip);
    // These follow setWidget because it turns the strip's background filling on; earlier, the
    // setting would be lost.
    viewport()->setAutoFillBackground(false);
    strip->setAutoFillBackground(false);
    setFixedHeight(strip->sizeHint().height() + 6);
    retranslate();
    applyLook();
    // Starts with "All" checked, as no role and no invites filter is set.
    setSelection(std::nullopt, false);
}

// The order here is the order on screen and the index into roleChips_. Client has no chip, so
// roleChip(Role::client) gives null.
const QList<Role>& RoleFilterChips::chipRoles() {
    static const QList<Role> roles = {Role::carrier, Role::employee, Role::manager, Role::admin, Role::owner};
    return roles;
}

// The button has no parent until the constructor adds it to the strip's layout, which makes the
// strip its owner.
QPushButton* RoleFilterChips::chip(const QString& name) {
    auto* button = new QPushButton;
    button->setObjectName(name);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QPushButton* RoleFilterChips::roleChip(Role role) const {
    const qsizetype index = chipRoles().indexOf(role);
    return index < 0 ? nullptr : roleChips_[index];
}

// Role and invites are independent: manager with invitesOnly checks both of those chips, while no
// role and no invites checks "All". An empty role equals none of chipRoles(), so all role chips go
// off.
void RoleFilterChips::setSelection(std::optional<Role> role, bool invitesOnly) {
    all_->setChecked(!role && !invitesOnly);
    invites_->setChecked(invitesOnly);
    for (qsizetype i = 0; i < roleChips_.size(); ++i) roleChips_[i]->setChecked(role == chipRoles()[i]);
}

void RoleFilterChips::retranslate() {
    const Translator& translator = *Translator::current();
    all_->setText(MyString::tr(QStringLiteral("All")));
    invites_->setText(MyString::tr(QStringLiteral("Invites")));
    for (qsizetype i = 0; i < roleChips_.size(); ++i) {
        // The emoji as a picture in the colour-emoji face: as text, the
        // chip's font draws the shield as a black glyph off the text's line.
        const Role role = chipRoles()[i];
        // Drawn for the screen's pixel ratio, so the emoji stays sharp at the same logical size.
        roleChips_[i]->setIcon(QIcon(EmojiIconData::pixmap(role.icon(), kEmojiSide, devicePixelRatioF())));
        roleChips_[i]->setIconSize({kEmojiSide, kEmojiSide});
        roleChips_[i]->setText(role.formatedString(translator));
    }
}

void RoleFilterChips::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    if (event->type() == QEvent::PaletteChange) applyLook();
    QScrollArea::changeEvent(event);
}

void RoleFilterChips::applyLook() {
    const ThemeColors colors = ThemeService::baseTheme().colors;
    // The hover and checked rules weigh the same, so the later one wins: a checked chip keeps its
    // 0.14 fill under the pointer instead of the paler 0.06.
    const QString sheet =
        QStringLiteral(
            "QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 16px;"
            " min-height: 32px; max-height: 32px; padding: 0px 14px; font-size: 13px; font-weight: 600; }"
            "QPushButton:hover { background: %4; }"
            "QPushButton:checked { background: %5; color: %6; border: 1px solid %6; }")
            .arg(colors.surface.name(), colors.onSurface.name(), colors.border.name(),
                 StaffStyle::rgba(colors.primary, 0.06), StaffStyle::rgba(colors.primary, 0.14),
                 colors.primary.name());
    // Set on the strip, so the plain QPushButton rules stay with the chips. widget() is null until
    // the constructor has called setWidget.
    if (widget() && widget()->styleSheet() != sheet) widget()->setStyleSheet(sheet);
    // A thin bar: the row scrolls sideways only where the window is narrow.
    const QString bar =
        QStringLiteral(
            "QScrollBar:horizontal { height: 4px; background: transparent; border: none; }"
            "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 24px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; border: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(StaffStyle::rgba(colors.onSurface, 0.25));
    if (horizontalScrollBar()->styleSheet() != bar) horizontalScrollBar()->setStyleSheet(bar);
}
