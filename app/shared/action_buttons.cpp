/*
 * Lays the two buttons out in a row and puts one common block on both, renewed when the busy flag
 * is set or the watched result's waiting changes.
 */
#include "shared/action_buttons.h"

#include <QHBoxLayout>

namespace {
constexpr int kActionButtonsGap = 10;
}

ActionButtons::ActionButtons(SaveButton* save, CancelButton* cancel, const QMargins& padding, QWidget* parent)
    : QWidget(parent), save_(save), cancel_(cancel), pending_(new PendingWatch(this)) {
    // The layout follows the widget's direction, so Arabic puts save on the right.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding);
    row->setSpacing(kActionButtonsGap);
    row->addWidget(save_, 1);
    row->addWidget(cancel_, 1);
    connect(pending_, &PendingWatch::waitingChanged, this, &ActionButtons::applyBlock);
}

void ActionButtons::setBusy(bool busy) {
    busy_ = busy;
    applyBlock();
}

// Both causes are read afresh, so clearing one leaves taps ignored while the other holds.
void ActionButtons::applyBlock() {
    save_->setIgnoresTaps(blocked());
    cancel_->setIgnoresTaps(blocked());
}
