/*
 * Builds the dialog that asks whether to update. Both buttons lead to answerWith, which sends the
 * choice through the answered signal and then closes the dialog; closing it another way does not
 * pass through there.
 */
#include "services/update/update_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "mixin/my_build_context.h"

UpdateAlertDialog::UpdateAlertDialog(const QString& title, const QString& message, const QString& dismissText,
                                     const QString& updateText, QWidget* parent)
    : QDialog(parent),
      dismissButton_(new QPushButton(dismissText, this)),
      updateButton_(new QPushButton(updateText, this)) {
    setWindowTitle(title);

    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("updateDialogTitle"));
    titleLabel->setWordWrap(true);
    const MyBuildContext context(this);
    titleLabel->setFont(context.textStyle(TextStyleRole::titleLarge).font);

    auto* messageLabel = new QLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("updateDialogMessage"));
    messageLabel->setWordWrap(true);
    messageLabel->setFont(context.textStyle(TextStyleRole::bodyMedium).font);

    dismissButton_->setProperty("variant", QStringLiteral("text"));
    // An auto-default button becomes the default one when it gets the focus. With that off,
    // updateButton_ stays the default.
    dismissButton_->setAutoDefault(false);
    updateButton_->setDefault(true);
    connect(dismissButton_, &QPushButton::clicked, this, [this] { answerWith(false); });
    connect(updateButton_, &QPushButton::clicked, this, [this] { answerWith(true); });

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(dismissButton_);
    actions->addWidget(updateButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(messageLabel);
    layout->addSpacing(8);
    layout->addLayout(actions);
}

// Both answers close with accept, so the dialog's result code does not tell them apart; only the
// signal does. It goes out first, so a listener knows the answer before the dialog finishes.
void UpdateAlertDialog::answerWith(bool update) {
    emit answered(update);
    accept();
}
