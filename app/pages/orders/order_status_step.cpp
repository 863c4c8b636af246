/*
 * Builds one step of the stepper: a header grid with the marker and title in its first row and, on
 * an active step, the date texts below, then the step's content indented under them. The
 * constructor decides from its copy of the request which labels exist; translate() and applyLook()
 * fill and colour those, once at the end of construction and again when the language or palette
 * changes. paintEvent() adds the step's own piece of the joining line, from under the marker to
 * near the widget's bottom edge.
 */
#include "pages/orders/order_status_step.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "extensions/my_date_time.h"
#include "extensions/my_string.h"
#include "pages/orders/order_steps.h"
#include "widgets/theme_service.h"

namespace {

// Room under a step for the line to reach the next one.
constexpr int kStepGap = 20;
// The line stops short of the markers it joins.
constexpr int kLineInset = 4;
constexpr int kChipRadius = 16;

// Plain text keeps markup characters in a translated or formatted string from being read as rich
// text. The Label parameter gives the expiry chip the same setup on another label class.
template <class Label = QLabel>
Label* plainLabel(const QString& name, QWidget* parent) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// A wrapping label that asks for its text's width on one line, so that laid
// out against the start of its column it hugs its text and wraps only when
// the column is narrower.
class HuggingLabel : public QLabel {
public:
    explicit HuggingLabel(QWidget* parent) : QLabel(parent) {
        // No indent: the label would add one beside the chip's own padding.
        setIndent(0);
    }

    // One spare pixel is added to the measured line: a text 120 wide with margins of 12 on both
    // sides asks for 145. The height is then taken for that same width, so the two agree.
    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() + 1;
        return {width, heightForWidth(width)};
    }
};

}  // namespace

// The initializers run in the order the header declares the members, so header_ must stay declared
// before marker_ and title_, which take it as their parent. The marker shows the step's index plus
// one, so index 0 reads 1.
OrderStatusStep::OrderStatusStep(const ProductRequest& req, RequestStatus status, bool last, QWidget* content,
                                 QWidget* parent)
    : QWidget(parent),
      req_(req),
      status_(status),
      last_(last),
      header_(new QWidget(this)),
      marker_(new StepMarker(int(OrderSteps::getStepIndex(req, status)) + 1,
                             OrderSteps::stepState(req, status), OrderSteps::isActive(req, status), header_)),
      title_(plainLabel(QStringLiteral("stepTitle"), header_)),
      content_(content) {
    setObjectName(QStringLiteral("step_") + status.name());
    header_->setObjectName(QStringLiteral("stepHeader"));
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    // The labels made here stay null on an inactive step, and the other methods go by those
    // pointers instead of asking for the state again.
    if (marker_->active()) {
        subtitle_ = plainLabel(QStringLiteral("stepSubtitle"), header_);
        texts->addWidget(subtitle_);
        // A refused request will not expire: no countdown under it.
        if (status == RequestStatus::pending && req.status != RequestStatus::refused) {
            chip_ = plainLabel<HuggingLabel>(QStringLiteral("expiryChip"), header_);
            remaining_ = plainLabel(QStringLiteral("remainingDays"), header_);
            texts->addWidget(chip_, 0, Qt::AlignLeading);
            texts->addWidget(remaining_);
        }
    }
    auto* grid = new QGridLayout(header_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kGap);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(1, 1);
    // The marker shares a row with the title alone, so it stays centred on the title however many
    // lines the texts below take.
    grid->addWidget(marker_, 0, 0, Qt::AlignCenter);
    grid->addWidget(title_, 0, 1, Qt::AlignVCenter);
    grid->addLayout(texts, 1, 1);

    auto* column = new QVBoxLayout(this);
    // The gap is a margin inside this widget, not spacing between steps, because paintEvent() can
    // draw only within its own bounds and the line has to cross the gap.
    column->setContentsMargins(0, 0, 0, last ? 0 : kStepGap);
    column->setSpacing(0);
    column->addWidget(header_);
    if (content_) {
        content_->setParent(this);
        auto* contentRow = new QHBoxLayout;
        contentRow->setContentsMargins(0, 0, 0, 0);
        contentRow->setSpacing(0);
        // Puts the content at the same left edge as the title, past the marker's diameter and the
        // gap.
        contentRow->addSpacing(kColumn);
        contentRow->addWidget(content_, 1);
        column->addLayout(contentRow);
    }
    translate();
    applyLook();
}

void OrderStatusStep::paintEvent(QPaintEvent* /*event*/) {
    if (last_) return;
    QPainter painter(this);
    // The marker's position is relative to the header, so it is mapped to this widget's
    // coordinates before drawing.
    const QRect marker(marker_->mapTo(this, QPoint()), marker_->size());
    // QRect::bottom() is the last row inside the marker, hence the 1. A marker of 32 pixels at the
    // top of a step 100 high gives a line from 36 to 96.
    const int top = marker.bottom() + 1 + kLineInset;
    const int bottom = height() - kLineInset;
    if (bottom <= top) return;
    painter.setPen(QPen(ThemeService::baseTheme().colors.border, 1));
    painter.drawLine(marker.center().x(), top, marker.center().x(), bottom);
}

void OrderStatusStep::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
    if (event->type() == QEvent::PaletteChange) applyLook();
}

// Each text is composed afresh from the status and the request, so this can run again at any time.
void OrderStatusStep::translate() {
    title_->setText(MyString::tr(status_.name()));
    if (subtitle_) {
        // A date the database has not stamped yet shows its label alone.
        const std::optional<engine::DateTime> date = status_.date(req_);
        subtitle_->setText(date ? status_.tr() + u' ' + MyDateTime::formatTime(*date) : status_.tr());
    }
    // The chip and the remaining days are made together, so this one check covers both.
    if (chip_) {
        chip_->setText(MyString::tr(QStringLiteral("Expiration Date")) + QStringLiteral(": ") +
                       MyDateTime::formatTime(req_.expirationDate));
        remaining_->setText(ExpirationStatus::formatedRemainingDays(req_.expirationDate));
    }
}

void OrderStatusStep::applyLook() {
    const ThemeData theme = ThemeService::baseTheme();
    QFont title = theme.textStyle(TextStyleRole::titleMedium).font;
    title.setBold(true);
    title_->setFont(title);
    title_->setStyleSheet(
        QStringLiteral("color: %1;")
            .arg((marker_->state() == OrderSteps::StepState::disabled ? theme.colors.hint
                                                                      : theme.colors.onSurface)
                     .name()));
    const QFont body = theme.textStyle(TextStyleRole::bodyMedium).font;
    const QString hint = QStringLiteral("color: %1;").arg(theme.colors.hint.name());
    // The subtitle can exist without the remaining days, so each is checked by itself.
    for (QLabel* label : {subtitle_, remaining_}) {
        if (!label) continue;
        label->setFont(body);
        label->setStyleSheet(hint);
    }
    if (chip_) {
        QFont bold = body;
        bold.setBold(true);
        chip_->setFont(bold);
        // The stage colour is worked out from the expiration date whenever the look is applied; it
        // is not stored.
        const QColor stage = ExpirationStatus::status(req_.expirationDate).color();
        chip_->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: %2px; padding: 6px 12px;")
                .arg(stage.name())
                .arg(kChipRadius));
    }
}
