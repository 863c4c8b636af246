/*
 * Lays two text buttons out in one box layout that turns from a row into a column when the width
 * falls below rowWidth(). The same threshold decides the height reported to the parent layout and
 * the direction set on resize, so the space reserved fits the arrangement shown. Texts are set in
 * translate(), at construction and on each language change, and the size hints follow from them.
 */
#include "pages/auth/widgets/legal_links.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>
#include <QResizeEvent>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/settings/help_page.h"
#include "widgets/theme_style_sheet.h"

namespace {

constexpr int kLegalSpacing = 8;

}  // namespace

LegalLinks::LegalLinks(QWidget* parent)
    : QWidget(parent), privacy_(new QPushButton(this)), terms_(new QPushButton(this)) {
    setObjectName(QStringLiteral("legalLinks"));
    privacy_->setObjectName(QStringLiteral("privacyPolicyLink"));
    terms_->setObjectName(QStringLiteral("termsOfServiceLink"));
    for (QPushButton* link : {privacy_, terms_}) {
        ThemeStyleSheet::setStyleProperty(link, ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
        link->setCursor(Qt::PointingHandCursor);
    }
    connect(privacy_, &QPushButton::clicked, this,
            [] { engine::detach(HelpPageState::launchPrivacyPolicy()); });
    connect(terms_, &QPushButton::clicked, this,
            [] { engine::detach(HelpPageState::launchTermsOfService()); });
    auto* row = new QBoxLayout(QBoxLayout::LeftToRight, this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kLegalSpacing);
    row->addWidget(privacy_, 0, Qt::AlignCenter);
    row->addWidget(terms_, 0, Qt::AlignCenter);
    translate();
}

// Links 100 and 120 wide need 100 + 8 + 120 = 228: at 228 they still stand side by side, at 227
// they stack.
int LegalLinks::rowWidth() const {
    return privacy_->sizeHint().width() + kLegalSpacing + terms_->sizeHint().width();
}

QSize LegalLinks::minimumSizeHint() const {
    // The wider link alone sets the minimum width. Asking for the whole row here would keep a
    // parent layout from making the widget narrow enough to stack.
    return {std::max(privacy_->sizeHint().width(), terms_->sizeHint().width()),
            privacy_->sizeHint().height()};
}

int LegalLinks::heightForWidth(int width) const {
    const int line = std::max(privacy_->sizeHint().height(), terms_->sizeHint().height());
    return width >= rowWidth() ? line : 2 * line + kLegalSpacing;
}

void LegalLinks::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The cast relies on the constructor having installed a QBoxLayout; another layout type there
    // would break it.
    auto* row = static_cast<QBoxLayout*>(layout());
    const auto direction = width() >= rowWidth() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (row->direction() != direction) row->setDirection(direction);
}

void LegalLinks::translate() {
    privacy_->setText(MyString::tr(QStringLiteral("Privacy Policy")));
    terms_->setText(MyString::tr(QStringLiteral("Terms of Service")));
    // New texts change the size hints, so the parent layout is told to ask for them again.
    updateGeometry();
}

void LegalLinks::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}
