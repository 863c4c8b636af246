/*
 * Shows which fields are in conflict and delivers the user's choice through a completer. ask()
 * opens the dialog and awaits answer(); the buttons and dismiss() all end in close(), which
 * completes the answer and schedules the deletion. Texts are kept as translation keys, so
 * translate() can rebuild them on a language change and then fit the buttons and the card to the
 * new widths.
 */
#include "shared/forms/edit_conflict_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "extensions/my_string.h"
#include "widgets/theme_style_sheet.h"

EditConflictDialog* EditConflictDialog::open(QWidget* page, QStringList fieldKeys) {
    auto* dialog = new EditConflictDialog(std::move(fieldKeys), page);
    dialog->show();
    dialog->raise();
    // The keyboard starts on the answer that keeps what the user typed.
    dialog->keepMine_->setFocus();
    return dialog;
}

// The dialog deletes itself after answering, so nothing here touches it once the wait is over; the
// choice comes from the future alone.
QCoro::Task<std::optional<EditConflictDialog::Choice>> EditConflictDialog::ask(QWidget* page,
                                                                               QStringList fieldKeys) {
    auto asking = open(page, std::move(fieldKeys))->answer();
    const std::optional<Choice> choice = co_await std::move(asking);
    co_return choice;
}

EditConflictDialog::EditConflictDialog(QStringList fieldKeys, QWidget* page)
    : OverlayDialog(QStringLiteral("/editConflict"), page),
      fieldKeys_(std::move(fieldKeys)),
      title_(new QLabel(card())),
      text_(new QLabel(card())),
      fields_(new QLabel(card())),
      question_(new QLabel(card())),
      keepMine_(new QPushButton(card())),
      takeTheirs_(new QPushButton(card())) {
    setObjectName(QStringLiteral("EditConflictDialog"));
    // A dialog that goes unanswered (its window closed) answers neither.
    connect(this, &QObject::destroyed, [answer = answer_]() mutable { answer.complete(std::nullopt); });

    card()->setObjectName(QStringLiteral("editConflictCard"));
    for (QLabel* label : {title_, text_, fields_, question_}) {
        // Plain text keeps a "<" in a translated label from being read as markup.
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

    auto* column = new QVBoxLayout(card());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addWidget(fields_);
    column->addWidget(question_);
    answers_ = new QBoxLayout(QBoxLayout::LeftToRight);
    answers_->setSpacing(8);
    answers_->addStretch(1);
    answers_->addWidget(takeTheirs_, 0, Qt::AlignRight);
    answers_->addWidget(keepMine_, 0, Qt::AlignRight);
    column->addSpacing(4);
    column->addLayout(answers_);
    // Must come after answers_ is set, since translate() calls placeAnswers(), which reads it.
    translate();
}

// The first answer wins. closing_ is set before completing, so a further call returns at once even
// if it comes from code that the completion resumes. Deletion is deferred because this often runs
// inside a button's clicked() signal, and the button must outlive it.
void EditConflictDialog::close(std::optional<Choice> choice) {
    if (closing_) return;
    closing_ = true;
    answer_.complete(choice);
    hide();
    deleteLater();
}

void EditConflictDialog::resizeEvent(QResizeEvent* event) {
    // The direction is settled before the base class handles the resize, just as translate()
    // settles it before layoutCard().
    placeAnswers();
    OverlayDialog::resizeEvent(event);
}

void EditConflictDialog::placeAnswers() {
    // Styles can change fonts and margins, so the card is polished before anything is measured.
    card()->ensurePolished();
    const QMargins margins = card()->layout()->contentsMargins();
    // The 24 on each side is the space left beside the card. If kMaxWidth does not limit it, a
    // width of 400 leaves 352 for the card and, less margins of 24 each, 304 for the answers:
    // buttons of 150 and 140 with the gap of 8 need 298 and stay side by side.
    const int room = std::min(kMaxWidth, width() - 2 * 24) - margins.left() - margins.right();
    const int needed = takeTheirs_->sizeHint().width() + answers_->spacing() + keepMine_->sizeHint().width();
    answers_->setDirection(needed <= room ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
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
    placeAnswers();
    layoutCard();
}
