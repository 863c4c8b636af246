/*
 * Stacks toast cards over a parent widget, animates them in and out and limits the host's own area
 * to them. Entries are kept newest first, and that order is the stacking order. A card enters
 * through add, which lays out the stack and starts its motion; the item's closing signal leads to
 * leave, and the end of that animation to remove, which marks the item closed and closes the gap.
 * Animations only change an entry's shown or y, and position turns these, with the drag offset,
 * into geometry, opacity and mask.
 */
#include "shared/toasts/toast_host.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QRegion>
#include <QVariantAnimation>
#include <algorithm>

#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_service_ui.h"
#include "shared/window/app_overlay.h"
#include "shared/window/title_bar.h"

// The parent must not be null. Its events are filtered because the host is in no layout and has to
// follow the parent's size by itself.
ToastHost::ToastHost(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("toastHost"));
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    // The window's own title bar may come after toasts (it shows once the
    // splash has gone): they move down clear of its buttons.
    if (auto* overlay = parent->findChild<AppOverlay*>(QString(), Qt::FindDirectChildrenOnly))
        connect(overlay, &AppOverlay::entriesChanged, this, &ToastHost::relayout);
    // Shown only while it holds toasts.
    hide();
}

ToastHost::~ToastHost() {
    if (parentWidget()) parentWidget()->removeEventFilter(this);
    // Clears the global instance only if it is still this host's, so a host installed later keeps
    // its own.
    if (serviceUi_ && &ServiceUi::instance() == serviceUi_.get()) ServiceUi::setInstance(nullptr);
    // Toasts going with their window are closed: whoever waits on one hears of it.
    std::vector<std::unique_ptr<Entry>> entries;
    // Emptied first, so code run by the closed signals below finds no entries in a host that is
    // being destroyed.
    entries.swap(entries_);
    for (const auto& entry : entries) {
        if (!entry->card) continue;
        ToastItem* item = entry->card->item().get();
        // Drops both closing handlers, the card's own and the host's, since both use the card as
        // receiver. markClosed closes an open item first, and that would otherwise start a leaving
        // animation here.
        item->disconnect(entry->card.data());
        item->markClosed();
    }
}

// Each call with a root makes its host the installed one and registers its services again, even
// when the host already existed. A null root changes nothing.
ToastHost* ToastHost::install(QWidget* root) {
    if (!root) return nullptr;
    auto* host = root->findChild<ToastHost*>(QString(), Qt::FindDirectChildrenOnly);
    if (!host) host = new ToastHost(root);
    installed_ = host;
    if (!host->serviceUi_) host->serviceUi_ = std::make_unique<ToastServiceUi>(host);
    ServiceUi::setInstance(host->serviceUi_.get());
    return host;
}

ToastHost* ToastHost::installed() {
    return installed_;
}

ToastHost* ToastHost::of(const QWidget* context) {
    // At each level it tests the widget itself, then its direct children, as a host is a child of
    // the root it covers and not an ancestor of the content.
    for (const QWidget* widget = context; widget; widget = widget->parentWidget()) {
        if (auto* host = qobject_cast<ToastHost*>(const_cast<QWidget*>(widget))) return host;
        if (auto* host = widget->findChild<ToastHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    return installed_;
}

int ToastHost::toastWidth() const {
    // A host 300 wide gives 300 - 32 = 268; from 432 on it is the full 400, and below 32 it stays
    // at 0.
    return std::max(0, std::min(kToastWidth, width() - 2 * kMargin));
}

QList<ToastCard*> ToastHost::cards() const {
    QList<ToastCard*> cards;
    for (const auto& entry : entries_)
        if (entry->card) cards << entry->card;
    return cards;
}

// Callbacks look their entry up by card instead of keeping a pointer to it, because the entry may
// have been erased by the time they run. Null means just that.
ToastHost::Entry* ToastHost::entryOf(const ToastCard* card) {
    for (const auto& entry : entries_)
        if (entry->card == card) return entry.get();
    return nullptr;
}

void ToastHost::add(ToastCard* card) {
    card->setParent(this);
    auto entry = std::make_unique<Entry>();
    entry->card = card;
    // The effect and both animations belong to the card and go with it; the entry only points at
    // them.
    entry->fade = new QGraphicsOpacityEffect(card);
    entry->fade->setOpacity(0);
    card->setGraphicsEffect(entry->fade);
    entry->motion = new QVariantAnimation(card);
    entry->motion->setDuration(int(kAnimation.count()));
    entry->reflow = new QVariantAnimation(card);
    entry->reflow->setDuration(int(kReflow.count()));
    entry->reflow->setEasingCurve(QEasingCurve::OutCubic);
    connect(entry->motion, &QVariantAnimation::valueChanged, card, [this, card](const QVariant& value) {
        if (Entry* entry = entryOf(card)) {
            entry->shown = value.toReal();
            position(*entry);
        }
    });
    connect(entry->reflow, &QVariantAnimation::valueChanged, card, [this, card](const QVariant& value) {
        if (Entry* entry = entryOf(card)) {
            entry->y = value.toInt();
            position(*entry);
        }
    });
    connect(card, &ToastCard::dragOffsetChanged, this, [this, card] {
        if (Entry* entry = entryOf(card)) position(*entry);
    });
    connect(card->item().get(), &ToastItem::closing, card, [this, card] { leave(card); });

    entry->motion->setStartValue(0.0);
    entry->motion->setEndValue(1.0);
    entry->motion->setEasingCurve(QEasingCurve::OutCubic);
    // Has to be in the list before relayout, which places it and pushes the older ones down. The
    // local pointer is empty after the move, hence the fresh lookup at the end.
    entries_.insert(entries_.begin(), std::move(entry));
    // In its place past the end edge before it shows, so it never appears
    // for a moment somewhere else (and under the pointer).
    relayout();
    raise();
    card->show();
    entryOf(card)->motion->start();
}

void ToastHost::leave(ToastCard* card) {
    Entry* entry = entryOf(card);
    if (!entry) return;
    entry->motion->stop();
    // Starts from the present value, so a toast closed at 0.6 on its way in turns back from there
    // without a jump.
    entry->motion->setStartValue(entry->shown);
    entry->motion->setEndValue(0.0);
    entry->motion->setEasingCurve(QEasingCurve::InCubic);
    // Connected only now, so the end of the entrance animation does not remove the card.
    connect(entry->motion, &QVariantAnimation::finished, card, [this, card] { remove(card); });
    entry->motion->start();
}

void ToastHost::remove(ToastCard* card) {
    const auto at = std::find_if(entries_.begin(), entries_.end(),
                                 [card](const std::unique_ptr<Entry>& entry) { return entry->card == card; });
    if (at == entries_.end()) return;
    (*at)->motion->stop();
    (*at)->reflow->stop();
    // Erased before markClosed, so whoever reacts to closed no longer finds this card among the
    // host's. The card itself lives until the deferred deletion, which keeps the item() call below
    // valid.
    entries_.erase(at);
    card->hide();
    // Not now: this runs inside the card's own animation.
    card->deleteLater();
    card->item()->markClosed();
    relayout();
}

int ToastHost::top() const {
    // The window's own title bar keeps its buttons within reach: toasts start below it.
    int top = 0;
    // The lowest visible bar counts, converted from the parent's coordinates to the host's: a bar
    // ending at 32 gives 32 + 16 = 48, and none gives 16.
    if (const QWidget* covered = parentWidget())
        for (const TitleBar* bar : covered->findChildren<TitleBar*>())
            if (bar->isVisibleTo(covered))
                top = std::max(top, bar->mapTo(covered, QPoint(0, bar->height())).y() - y());
    return top + kMargin;
}

// Walks the stack downwards: after a first card 60 high at 16, the next goes to 16 + 60 + 10 = 86.
// Leaving cards keep their room until remove. A new card takes its height at once, while later
// changes slide; comparing with targetY rather than y keeps a repeated call from restarting a
// slide under way.
void ToastHost::relayout() {
    int y = top();
    const int width = toastWidth();
    for (const auto& entry : entries_) {
        if (!entry->card) continue;
        const int height = entry->card->hasHeightForWidth() ? entry->card->heightForWidth(width)
                                                            : entry->card->sizeHint().height();
        entry->card->resize(width, std::max(height, entry->card->minimumSizeHint().height()));
        if (!entry->placed) {
            entry->placed = true;
            entry->y = entry->targetY = y;
        } else if (entry->targetY != y) {
            // Moved by a toast coming or going above it.
            entry->targetY = y;
            // Sets off from the current y, so a slide interrupted halfway carries on smoothly.
            entry->reflow->stop();
            entry->reflow->setStartValue(entry->y);
            entry->reflow->setEndValue(y);
            entry->reflow->start();
        }
        y += entry->card->height() + kSpacing;
        position(*entry);
    }
    updateMask();
}

// In a host 1000 wide a 400 card rests at x = 584. At shown 0 it is moved by 416 to x = 1000, just
// outside; right to left, the same shift takes it from 16 to -400.
void ToastHost::position(Entry& entry) {
    ToastCard* card = entry.card;
    if (!card) return;
    const bool lor = layoutDirection() == Qt::LeftToRight;
    const int inPlace = lor ? width() - kMargin - card->width() : kMargin;
    // Out of sight is one width plus the margin past the end edge.
    const int away = qRound((1.0 - entry.shown) * (card->width() + kMargin)) + card->dragOffset();
    card->move(lor ? inPlace + away : inPlace - away, entry.y);
    entry.fade->setOpacity(entry.shown);
    updateMask();
}

void ToastHost::updateMask() {
    QRegion region;
    for (const auto& entry : entries_)
        if (entry->card) region += entry->card->geometry();
    if (region.isEmpty()) {
        // An empty mask would be no mask at all, and take every click.
        clearMask();
        hide();
        return;
    }
    // The mask limits both painting and mouse input to the card rectangles, so it has to be
    // renewed whenever a card moves.
    setMask(region);
    if (isHidden()) show();
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        switch (event->type()) {
            case QEvent::Resize:
                // The end edge and perhaps the toast width have changed, so the cards need new
                // places as well.
                setGeometry(parentWidget()->rect());
                relayout();
                break;
            case QEvent::ChildAdded:
                // A sibling made later would otherwise cover the toasts.
                raise();
                break;
            default:
                break;
        }
    }
    // The base class result lets the parent still handle its own events.
    return QWidget::eventFilter(watched, event);
}

void ToastHost::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) relayout();
    QWidget::changeEvent(event);
}
