#include "shared/forms/edit_conflict_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "routing/page_forms/modal_barrier.h"
#include "services/theme_style_sheet.h"
#include "shared/toasts/toast_host.h"

namespace {

// The widget the dialog covers: the one that holds the toasts, so they stay
// above it, else the page's window.
QWidget* conflictDialogHost(QWidget* page) {
    if (ToastHost* host = ToastHost::of(page);
        host && host->parentWidget() && host->parentWidget()->window() == page->window())
        return host->parentWidget();
    return page->window();
}

}  // namespace

EditConflictDialog* EditConflictDialog::open(QWidget* page, QStringList fieldKeys) {
    auto* dialog = new EditConflictDialog(std::move(fieldKeys), conflictDialogHost(page));
    dialog->show();
    dialog->raise();
    dialog->keepMine_->setFocus();
    return dialog;
}

QCoro::Task<std::optional<EditConflictDialog::Choice>> EditConflictDialog::ask(QWidget* page,
                                                                               QStringList fieldKeys) {
    auto asking = open(page, std::move(fieldKeys))->answer();
    const std::optional<Choice> choice = co_await std::move(asking);
    co_return choice;
}

EditConflictDialog::EditConflictDialog(QStringList fieldKeys, QWidget* parent)
    : QWidget(parent),
      fieldKeys_(std::move(fieldKeys)),
      barrier_(new ModalBarrier(QColor(0, 0, 0, 128), true, QStringLiteral("/editConflict"), this)),
      card_(new QFrame(this)),
      title_(new QLabel(card_)),
      text_(new QLabel(card_)),
      fields_(new QLabel(card_)),
      question_(new QLabel(card_)),
      keepMine_(new QPushButton(card_)),
      takeTheirs_(new QPushButton(card_)) {
    setObjectName(QStringLiteral("EditConflictDialog"));
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    connect(barrier_, &ModalBarrier::dismissed, this, [this] { close(std::nullopt); });
    // A dialog that goes unanswered (its window closed) answers neither.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(std::nullopt); });

    card_->setObjectName(QStringLiteral("editConflictCard"));
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    for (QLabel* label : {title_, text_, fields_, question_}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }
    title_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    fields_->setObjectName(QStringLiteral("editConflictFields"));
    fields_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    keepMine_->setObjectName(QStringLiteral("keepMine"));
    keepMine_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    connect(keepMine_, &QPushButton::clicked, this, [this] { close(Choice::keepMine); });
    takeTheirs_->setObjectName(QStringLiteral("takeTheirs"));
    takeTheirs_->setProperty(ThemeStyleSheet::kVariantProperty, QStringLiteral("text"));
    connect(takeTheirs_, &QPushButton::clicked, this, [this] { close(Choice::takeTheirs); });

    auto* column = new QVBoxLayout(card_);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addWidget(fields_);
    column->addWidget(question_);
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch(1);
    actions->addWidget(takeTheirs_);
    actions->addWidget(keepMine_);
    column->addSpacing(4);
    column->addLayout(actions);
    translate();
}

void EditConflictDialog::close(std::optional<Choice> choice) {
    if (closing_) return;
    closing_ = true;
    answer_.complete(choice);
    hide();
    deleteLater();
}

bool EditConflictDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void EditConflictDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutCard();
}

void EditConflictDialog::layoutCard() {
    barrier_->setGeometry(rect());
    const int width = std::min(kMaxWidth, this->width() - 2 * 24);
    const int fitted = card_->layout()->heightForWidth(width);
    const int height = fitted > 0 ? fitted : card_->sizeHint().height();
    card_->setGeometry((this->width() - width) / 2, std::max(0, (this->height() - height) / 2), width,
                       height);
}

void EditConflictDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void EditConflictDialog::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void EditConflictDialog::translate() {
    title_->setText(MyString::tr(QStringLiteral("Changed elsewhere")));
    text_->setText(MyString::tr(QStringLiteral("While you were editing someone else changed these fields")));
    QStringList names;
    for (const QString& key : std::as_const(fieldKeys_)) names << MyString::tr(key);
    fields_->setText(names.join(QLatin1Char('\n')));
    question_->setText(MyString::tr(QStringLiteral("Keep your version or take theirs")));
    keepMine_->setText(MyString::tr(QStringLiteral("Keep mine")));
    takeTheirs_->setText(MyString::tr(QStringLiteral("Take theirs")));
    layoutCard();
}
