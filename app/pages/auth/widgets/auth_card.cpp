/*
 * Nests a card in a scroll area: the scroll area holds a body, the body's outer layout holds a
 * row, and the row holds the card with the column that pages fill. Stretches around the card place
 * it, and the two margin setters later change only the spacing.
 */
#include "pages/auth/widgets/auth_card.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "widgets/theme_style_sheet.h"

AuthCard::AuthCard(int maxWidth, QWidget* parent, Placement placement)
    : QScrollArea(parent), card_(new QFrame), column_(nullptr), outer_(nullptr) {
    setObjectName(QStringLiteral("authCardScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);

    card_->setObjectName(QStringLiteral("authCard"));
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    card_->setMaximumWidth(maxWidth);
    // Its height follows its width: wrapped texts take what they need.
    card_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    column_ = new QVBoxLayout(card_);
    column_->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column_->setSpacing(12);

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("authCardBody"));
    body->setAutoFillBackground(false);
    auto* across = new QHBoxLayout;
    across->setContentsMargins(0, 0, 0, 0);
    across->addStretch(1);
    // The card takes nearly all the width until it reaches its maximum; the equal stretches then
    // share the rest and centre it.
    across->addWidget(card_, 100);
    across->addStretch(1);
    // The stretches above and below centre the card while it fits; once it
    // does not, they shrink to nothing and the scroll bar takes over.
    outer_ = new QVBoxLayout(body);
    outer_->setContentsMargins(16, 16, 16, 16);
    // At the top placement only the lower stretch exists, so spare height gathers below the card.
    if (placement == Placement::centred) outer_->addStretch(1);
    outer_->addLayout(across);
    outer_->addStretch(1);
    setWidget(body);
}

void AuthCard::setOuterMargin(int margin) {
    if (outer_->contentsMargins() != QMargins(margin, margin, margin, margin))
        outer_->setContentsMargins(margin, margin, margin, margin);
}

// Compact leaves 8 + 20 = 28 pixels on each side instead of 16 + 32 = 48, which gives the fields
// 40 more in all.
void AuthCard::setCompact(bool compact) {
    setOuterMargin(compact ? 8 : 16);
    const int padding = compact ? kCompactPadding : kPadding;
    // The four margins are always set together, so the left one stands for all. The check spares a
    // new layout when nothing changes.
    if (column_->contentsMargins().left() != padding)
        column_->setContentsMargins(padding, padding, padding, padding);
}
