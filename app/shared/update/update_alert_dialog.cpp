/*
 * Builds the dialog that offers an update and turns its outcome into one awaited answer. A button
 * goes through answerWith, whose signal completes the completer that showUpdateDialog waits on;
 * the dialog's destruction completes it with no value. The caller gets true for update, false for
 * dismiss and nullopt for any other way of closing. Only true also starts the update action.
 */
#include "shared/update/update_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/async/completer.h"
#include "engine/async/detach.h"
#include "mixin/my_build_context.h"
#include "services/update/new_version.h"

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
    // Push buttons in a dialog are auto-default, so a focused dismiss button would take Enter.
    // With that off, Enter means update wherever the focus is between the two, and Space still
    // presses the focused one.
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

// The answer must go out before accept(), which emits finished and so schedules the deletion that
// reports nullopt.
void UpdateAlertDialog::answerWith(bool update) {
    emit answered(update);
    accept();
}

// The version service shows its dialog through this one.
QCoro::Task<std::optional<bool>> NewVersion::showUpdateDialog(MyBuildContext context, QString dialogTitle,
                                                              QString dialogText, QString dismissButtonText,
                                                              QString updateButtonText,
                                                              VersionStatus versionStatus) const {
    // The context lends its widget read-only; the dialog only takes it as the
    // window to be modal over.
    auto* parent = const_cast<QWidget*>(context.widget());
    // Thrown inside the coroutine, this reaches the caller when it awaits the task.
    if (!parent) throw std::runtime_error("The update dialog has no window to show on");

    auto* dialog =
        new UpdateAlertDialog(dialogTitle, dialogText, dismissButtonText, updateButtonText, parent);
    engine::Completer<std::optional<bool>> answered;
    // The handlers hold copies of the completer rather than references into this coroutine. After
    // a button's answer the destroyed handler still runs and completes again, so the first
    // completion has to be the one that counts.
    QObject::connect(dialog, &UpdateAlertDialog::answered, dialog,
                     [answered](bool update) mutable { answered.complete(update); });
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    // Closed without an answer, or taken along by a window that closed under it.
    QObject::connect(dialog, &QObject::destroyed, [answered]() mutable { answered.complete(std::nullopt); });
    // open() is modal to the parent window but returns at once, without the nested event loop of
    // exec(); the wait happens at the co_await below.
    dialog->open();

    auto waiting = answered.future();
    const std::optional<bool> answer = co_await std::move(waiting);
    // The comparison is needed because a bare test of the optional would also pass for a
    // dismissal, which holds false. The action is detached, so the caller has its answer without
    // waiting for it. This object is used after the wait and must outlive the dialog.
    if (answer == true) engine::detach(updateAction(versionStatus));
    co_return answer;
}
