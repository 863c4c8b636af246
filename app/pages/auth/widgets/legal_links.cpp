#include "pages/auth/widgets/legal_links.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "pages/settings/help_page.h"
#include "services/theme_style_sheet.h"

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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(privacy_);
    row->addWidget(terms_);
    row->addStretch(1);
    translate();
}

void LegalLinks::translate() {
    privacy_->setText(MyString::tr(QStringLiteral("Privacy Policy")));
    terms_->setText(MyString::tr(QStringLiteral("Terms of Service")));
}

void LegalLinks::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}
