/*
 * Builds a centred heading and one row for each reminder, all in the constructor and from the
 * request given there. Nothing updates the count or the rows later, so a changed request needs a
 * new list. Language and palette changes touch only the heading here, since each SmsRow handles
 * its own.
 */
#include "pages/orders/sent_sms_list.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "extensions/num_extensions.h"
#include "pages/orders/sms_row.h"
#include "utils/app_fonts.h"
#include "widgets/theme_service.h"

namespace {
constexpr int kCountGap = 5;
constexpr int kCountToRows = 8;
}  // namespace

SentSmsList::SentSmsList(const ProductRequest& req, QWidget* parent)
    : QWidget(parent), count_(new QLabel(this)), label_(new QLabel(this)), emoji_(new QLabel(this)) {
    count_->setObjectName(QStringLiteral("sentSmsCount"));
    label_->setObjectName(QStringLiteral("sentSmsLabel"));
    count_->setText(NumExtensions::format(Number(req.smsSent())));
    emoji_->setText(QStringLiteral("📨"));
    for (QLabel* label : {count_, label_, emoji_}) label->setTextFormat(Qt::PlainText);

    // The stretches at both ends keep the three labels together in the middle at any width.
    auto* countRow = new QHBoxLayout;
    countRow->setSpacing(kCountGap);
    countRow->addStretch(1);
    countRow->addWidget(count_);
    countRow->addWidget(label_);
    countRow->addWidget(emoji_);
    countRow->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(countRow);
    column->addSpacing(kCountToRows);
    // The map runs from the oldest reminder to the newest.
    const QMap<engine::DateTime, SIMProvider>& sent = req.sms.sms;
    // Walks backwards for newest first: the end iterator points at no entry, so it is stepped back
    // before it is read. An empty map ends the loop at once.
    for (auto it = sent.constEnd(); it != sent.constBegin();) {
        --it;
        auto* row = new SmsRow(it.key(), it.value(), req.expirationDate, this);
        rows_ << row;
        column->addWidget(row);
    }
    translate();
    applyLook();
}

void SentSmsList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

void SentSmsList::translate() {
    label_->setText(MyString::tr(QStringLiteral("Sent SMS")));
}

void SentSmsList::applyLook() {
    const QFont title = ThemeService::baseTheme().textStyle(TextStyleRole::titleLarge).font;
    count_->setFont(title);
    label_->setFont(title);
    // QFontInfo gives the size in pixels even when the font was set in points, where the font's
    // own pixelSize() would be -1.
    emoji_->setFont(AppFonts::emojiFont(QFontInfo(title).pixelSize()));
}
