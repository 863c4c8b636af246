/*
 * Paints a rounded button in the colours a subclass gives through look(), and swaps its label for
 * a spinner while a result is pending. A change in the PendingWatch reaches showWaiting(), which
 * shows the spinner child; the repaint it asks for then leaves the label out. A tap goes from
 * clicked through onClicked() to the stored action. The base class's text is kept equal to
 * shownLabel(), so whatever changes one must set the other.
 */
#include "shared/pending_button.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include "extensions/my_string.h"
#include "shared/progress_ring.h"

namespace {
constexpr int kPendingButtonMinHeight = 40;
constexpr qreal kPendingButtonRadius = 16;
constexpr qreal kPendingButtonOutline = 1.5;
constexpr int kPendingButtonPadding = 16;
constexpr int kPendingButtonSpinnerSide = 25;
}  // namespace

PendingButton::PendingButton(const char* defaultLabelKey, QWidget* parent)
    : QAbstractButton(parent),
      defaultLabelKey_(defaultLabelKey),
      pending_(new PendingWatch(this)),
      spinner_(new ProgressRing(kPendingButtonSpinnerSide, this)) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The spinner is in no layout, so it is sized by hand. Its colour waits for placeSpinner(),
    // because look() is pure virtual here and can't be called from the constructor.
    spinner_->resize(spinner_->sizeHint());
    spinner_->hide();
    setText(shownLabel());
    connect(this, &QAbstractButton::clicked, this, &PendingButton::onClicked);
    connect(pending_, &PendingWatch::waitingChanged, this, &PendingButton::showWaiting);
}

void PendingButton::setLabel(const QString& label) {
    label_ = label;
    setText(shownLabel());
    updateGeometry();
    update();
}

// Only the pointer is kept, so the key must outlive the button, as a string literal does. Clearing
// the label lets the new key show.
void PendingButton::setLabelKey(const char* key) {
    defaultLabelKey_ = key;
    setLabel({});
}

QString PendingButton::shownLabel() const {
    return label_.isEmpty() ? MyString::tr(QString::fromLatin1(defaultLabelKey_)) : label_;
}

void PendingButton::showWaiting(bool waiting) {
    spinner_->setVisible(waiting);
    placeSpinner();
    update();
}

void PendingButton::onClicked() {
    if (ignoresTaps_ || !isEnabled() || !action_) return;
    action_();
}

QSize PendingButton::sizeHint() const {
    const QSize text = fontMetrics().size(Qt::TextSingleLine, shownLabel());
    // A label 100 wide and 17 high gives 132 by 40; one 30 high gives a height of 46.
    return {text.width() + 2 * kPendingButtonPadding,
            std::max(kPendingButtonMinHeight, text.height() + kPendingButtonPadding)};
}

QSize PendingButton::minimumSizeHint() const {
    return sizeHint();
}

void PendingButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look colors = look();
    // The pen is centred on the path, so half its width, 0.75, is kept free on each side;
    // otherwise the widget's edge would cut the outline.
    const qreal inset = kPendingButtonOutline / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kPendingButtonRadius,
                         kPendingButtonRadius);
    if (!isEnabled()) painter.setOpacity(0.38);
    if (colors.background.isValid()) painter.fillPath(shape, colors.background);
    painter.strokePath(shape, QPen(colors.outline, kPendingButtonOutline));
    if (isDown() && !ignoresTaps_)
        painter.fillPath(shape, QColor(colors.text.red(), colors.text.green(), colors.text.blue(), 30));
    // sizeHint() still measures the label, so the button keeps its size while the spinner shows.
    if (waiting()) return;
    painter.setPen(colors.text);
    painter.setFont(font());
    painter.drawText(rect().adjusted(kPendingButtonPadding, 0, -kPendingButtonPadding, 0), Qt::AlignCenter,
                     shownLabel());
}

void PendingButton::resizeEvent(QResizeEvent* event) {
    placeSpinner();
    QAbstractButton::resizeEvent(event);
}

void PendingButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        setText(shownLabel());
        updateGeometry();
    }
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        spinner_->setColor(look().text);
    }
    QAbstractButton::changeEvent(event);
}

void PendingButton::placeSpinner() {
    spinner_->setColor(look().text);
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}
