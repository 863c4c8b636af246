#include "pages/home/clients/client_picker_overlay.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "pages/home/clients/picker_list_message.h"
#include "pages/settings/settling_bar.h"
#include "routing/get_rect.h"
#include "shared/list/row_delegate.h"
#include "widgets/theme_service.h"
#include "widgets/theme_style_sheet.h"

ClientPickerOverlay::ClientPickerOverlay(QWidget* field, EntityListModel<Client>* model,
                                         RowDelegate* delegate)
    : QWidget(field->window()),
      fieldRect_(GetRect::raw(field, field->window()).toRect()),
      model_(model),
      rowHeight_(delegate->rowHeight()),
      card_(new QFrame(this)),
      progress_(new SettlingBar(card_)),
      empty_(new PickerListMessage(AppIcons::Name::personOff, std::nullopt, card_)),
      error_(new PickerListMessage(AppIcons::Name::error, ThemeService::baseTheme().colors.error, card_)),
      list_(new QListView(card_)),
      fade_(new QGraphicsOpacityEffect(card_)),
      fadeIn_(fade_, "opacity"),
      slideIn_(card_, "pos") {
    setObjectName(QStringLiteral("clientPickerOverlay"));
    card_->setObjectName(QStringLiteral("clientPickerCard"));
    card_->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(progress_);
    layout->addWidget(empty_);
    layout->addWidget(error_);
    layout->addWidget(list_);
    layout->addStretch();

    list_->setFrameShape(QFrame::NoFrame);
    delegate->install(list_);
    list_->setModel(model);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    delegate->onActivated = [this](int row) { choose(row); };
    delegate->onContextMenu = [this](int row, const QPoint&) { choose(row); };
    // The rows follow the live list: the card grows and shrinks with them.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { fitList(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { fitList(); });
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] { setSelectedId(selectedId_); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { fitList(); });

    setGeometry(parentWidget()->rect());
    parentWidget()->installEventFilter(this);
    fitList();

    card_->setGraphicsEffect(fade_);
    // The bar fades with an effect of its own, and effects do not nest: the
    // bar waits for the card's fade, which then goes.
    progress_->hide();
    connect(&fadeIn_, &QPropertyAnimation::finished, this, [this] {
        card_->setGraphicsEffect(nullptr);
        fade_ = nullptr;
        progress_->show();
        placeCard();
    });
    fadeIn_.setDuration(kEnterMs);
    fadeIn_.setStartValue(0.0);
    fadeIn_.setEndValue(1.0);
    slideIn_.setDuration(kEnterMs);
    slideIn_.setStartValue(card_->pos() - QPoint(0, kSlide));
    slideIn_.setEndValue(card_->pos());
    slideIn_.setEasingCurve(QEasingCurve::OutCubic);
    raise();
    show();
    fadeIn_.start();
    slideIn_.start();
}

void ClientPickerOverlay::setStatus(const Status& status) {
    progress_->setWaiting(status.loading);
    empty_->setVisible(status.empty);
    error_->setVisible(status.failed);
    placeCard();
}

void ClientPickerOverlay::setTexts(const QString& emptyText, const QString& errorText) {
    empty_->setText(emptyText);
    error_->setText(errorText);
}

void ClientPickerOverlay::setSelectedId(const std::optional<QString>& clientId) {
    selectedId_ = clientId;
    QItemSelectionModel* selection = list_->selectionModel();
    for (int row = 0; clientId && row < model_->rowCount(); ++row)
        if (model_->idAt(row) == *clientId)
            return selection->select(model_->index(row), QItemSelectionModel::ClearAndSelect);
    selection->clearSelection();
}

bool ClientPickerOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        placeCard();
    }
    return QWidget::eventFilter(watched, event);
}

void ClientPickerOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
    // A press on the card that hits no row does nothing.
    if (card_->geometry().contains(event->position().toPoint())) return;
    if (onDismissed) onDismissed();
}

void ClientPickerOverlay::choose(int row) {
    if (row < 0 || row >= model_->rowCount() || !onChosen) return;
    // The callback may close the list, and this with it.
    const Client client = model_->itemAt(row);
    onChosen(client);
}

void ClientPickerOverlay::fitList() {
    list_->setFixedHeight(model_->rowCount() * rowHeight_);
    list_->setVisible(model_->rowCount() > 0);
    setSelectedId(selectedId_);
    placeCard();
}

void ClientPickerOverlay::placeCard() {
    const int messageHeight = std::max(PickerListMessage::kIconSize * 3, height() - kMessageClearance);
    empty_->setFixedHeight(messageHeight);
    error_->setFixedHeight(messageHeight);
    card_->ensurePolished();
    const int cardHeight = card_->layout()->sizeHint().height() + 2 * card_->frameWidth();
    const QPoint at = fieldRect_.bottomLeft() + QPoint(0, 1);
    if (slideIn_.state() == QAbstractAnimation::Running)
        slideIn_.setEndValue(at);
    else
        card_->move(at);
    card_->resize(fieldRect_.width(), cardHeight);
}
