/*
 * Shows one optional expiry stage in a bordered field and lets the user change it through a popup
 * menu. A pick or a press on the clear button only calls onChanged; the field itself changes when
 * setStatus is called, which stores the stage, swaps the drop mark with the clear button and runs
 * translate. The menu rows are built once in the constructor and refreshed by index in fillMenu,
 * so entries_, the menu's actions and ExpirationStatus::values() must keep the same order.
 */
#include "pages/orders/expiration_status_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "extensions/my_string.h"
#include "utils/app_fonts.h"
#include "utils/app_icons.h"
#include "widgets/theme_service.h"

namespace {

constexpr int kStageMarkSide = 24;
constexpr int kStageMarkEmoji = 14;
const QString kStageSkull = QStringLiteral("☠️");
const QString kStageChosen = QStringLiteral("✅");

// One entry of the stage menu: a row that triggers its action when released on.
class StageMenuRow : public QWidget {
public:
    StageMenuRow(QWidgetAction* action, QWidget* parent) : QWidget(parent), action_(action) {
        setMouseTracking(true);
        // Makes Qt repaint the row when the pointer enters or leaves; paintEvent reads
        // underMouse() and would otherwise leave an old highlight standing.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Dragging off the row before letting go triggers nothing, so a press can still be taken
        // back.
        if (rect().contains(event->position().toPoint())) action_->trigger();
    }
    void paintEvent(QPaintEvent*) override {
        if (!underMouse()) return;
        QPainter painter(this);
        QColor hover = ThemeService::baseTheme().colors.primary;
        hover.setAlphaF(0.08);
        painter.fillRect(rect(), hover);
    }

private:
    QWidgetAction* action_;
};

}  // namespace

ExpirationStatusField::ExpirationStatusField(QWidget* parent)
    : QFrame(parent),
      title_(new QLabel(this)),
      value_(new QLabel(this)),
      dropMark_(new QLabel(this)),
      clear_(new QToolButton(this)),
      menu_(new QMenu(this)) {
    setObjectName(QStringLiteral("expirationStatusField"));
    setCursor(Qt::PointingHandCursor);
    title_->setObjectName(QStringLiteral("expirationStatusTitle"));
    value_->setObjectName(QStringLiteral("expirationStatusValue"));
    value_->setWordWrap(true);
    clear_->setObjectName(QStringLiteral("clearExpirationStatusButton"));
    clear_->setAutoRaise(true);
    clear_->setFixedSize(32, 32);
    connect(clear_, &QToolButton::clicked, this, [this] {
        if (onChanged) onChanged(std::nullopt);
    });
    dropMark_->setText(AppIcons::text(AppIcons::Name::arrowDropDown));
    dropMark_->setFont(AppIcons::font(24));
    menu_->setObjectName(QStringLiteral("expirationStatusMenu"));
    for (const ExpirationStatus stage : ExpirationStatus::values()) {
        // The action carries the row as its default widget: the row shows the stage, and the
        // action's triggered signal reports the pick.
        auto* action = new QWidgetAction(menu_);
        auto* row = new StageMenuRow(action, menu_);
        row->setObjectName(QStringLiteral("stageRow_") + stage.name());
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(16, 10, 16, 10);
        rowLayout->setSpacing(12);
        const StageEntry entry{new QLabel(row), new QLabel(row), new QLabel(kStageChosen, row)};
        entry.hint->setObjectName(QStringLiteral("stageHint"));
        entry.tick->setObjectName(QStringLiteral("stageChosen"));
        rowLayout->addWidget(entry.mark);
        rowLayout->addWidget(entry.hint, 1);
        rowLayout->addWidget(entry.tick);
        entries_.append(entry);
        action->setDefaultWidget(row);
        // The stage is captured by value because the loop variable is gone by the time of a pick.
        // Triggering the action from the row's own mouse handler does not close the menu, hence
        // the explicit close, done before onChanged runs.
        connect(action, &QAction::triggered, this, [this, stage] {
            menu_->close();
            choose(stage);
        });
        menu_->addAction(action);
    }

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(value_, 1);
    row->addWidget(dropMark_);
    row->addWidget(clear_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 6, 8, 6);
    layout->setSpacing(2);
    layout->addWidget(title_);
    layout->addLayout(row);
    // Has to come last: it leads through translate into fillMenu, which touch the labels, the
    // clear button and the menu rows made above.
    setStatus(std::nullopt);
}

void ExpirationStatusField::setStatus(std::optional<ExpirationStatus> status) {
    status_ = status;
    dropMark_->setVisible(!status_);
    clear_->setVisible(bool(status_));
    translate();
}

void ExpirationStatusField::choose(ExpirationStatus status) {
    if (onChanged) onChanged(status);
}

void ExpirationStatusField::openMenu() {
    // The marks are drawn anew at each opening, as the pixel ratio may have changed with a move to
    // another screen.
    fillMenu();
    menu_->setMinimumWidth(width());
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The anchor is the field's lower corner on the side where reading starts.
    menu_->popup(mapToGlobal(rightToLeft ? rect().bottomRight() : rect().bottomLeft()));
}

QPixmap ExpirationStatusField::stageMark(ExpirationStatus status, qreal ratio) {
    QPixmap mark(QSize(kStageMarkSide, kStageMarkSide) * ratio);
    // At ratio 2 the pixmap holds 48 × 48 real pixels; setting the ratio before the painter starts
    // lets the drawing below keep to 24 × 24 units.
    mark.setDevicePixelRatio(ratio);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = status.color();
    tint.setAlphaF(0.2);
    painter.setPen(QPen(status.color(), 1.5));
    painter.setBrush(tint);
    // The inset leaves room for the pen: the circle runs from 1 to 23 and the 1.5 wide line adds
    // 0.75 on either side, so the outline spans 0.25 to 23.75 and is not cut at the edge.
    painter.drawEllipse(QRectF(1, 1, kStageMarkSide - 2, kStageMarkSide - 2));
    painter.setFont(AppFonts::emojiFont(kStageMarkEmoji));
    painter.setPen(status.color());
    painter.drawText(QRect(0, 0, kStageMarkSide, kStageMarkSide), Qt::AlignCenter, kStageSkull);
    return mark;
}

void ExpirationStatusField::mousePressEvent(QMouseEvent* event) {
    // Presses on the plain labels arrive here too, since a QLabel without text interaction passes
    // them to its parent; the clear button keeps its own.
    if (event->button() == Qt::LeftButton) openMenu();
    event->accept();
}

void ExpirationStatusField::changeEvent(QEvent* event) {
    // Theme colours are written into the style sheet, the icon and the marks, so a palette change
    // needs the same rebuild as a new language.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) translate();
    QFrame::changeEvent(event);
}

void ExpirationStatusField::fillMenu() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    const QList<QAction*> actions = menu_->actions();
    const QList<ExpirationStatus>& stages = ExpirationStatus::values();
    for (qsizetype i = 0; i < stages.size(); ++i) {
        // Without a status this is false for each row, so no tick shows and the hints keep the
        // plain text colour.
        const bool chosen = status_ && *status_ == stages[i];
        const StageEntry& entry = entries_[i];
        entry.mark->setPixmap(stageMark(stages[i], devicePixelRatioF()));
        entry.hint->setText(stages[i].toolTip());
        entry.hint->setStyleSheet(QStringLiteral("QLabel { color: %1; }")
                                      .arg((chosen ? colours.primary : colours.onSurface).name()));
        entry.tick->setVisible(chosen);
        // The row's labels are what the user sees; this gives the action itself the same wording.
        actions[i]->setText(stages[i].toolTip());
    }
}

void ExpirationStatusField::translate() {
    const ThemeColors colours = ThemeService::baseTheme().colors;
    title_->setText(MyString::tr("Expiration Status"));
    const QString text = status_ ? status_->toolTip() : MyString::tr("Select Expiration Date Status");
    value_->setText(kStageSkull + u' ' + text);
    clear_->setToolTip(MyString::tr("Clear"));
    clear_->setIcon(AppIcons::icon(AppIcons::Name::close, colours.secondaryText, 18));
    QColor outline = colours.onSurface;
    outline.setAlphaF(0.3);
    // The object names matter: QLabel is a QFrame as well, so a bare QFrame rule would draw the
    // border around the labels too. HexArgb below keeps the outline's 0.3 alpha, which the plain
    // colour name would drop.
    setStyleSheet(QStringLiteral("QFrame#expirationStatusField { border: 1px solid %1; border-radius: 12px; }"
                                 "QLabel#expirationStatusTitle { color: %2; }")
                      .arg(outline.name(QColor::HexArgb), colours.secondaryText.name()));
    QPalette palette = dropMark_->palette();
    palette.setColor(QPalette::WindowText, colours.secondaryText);
    dropMark_->setPalette(palette);
    // Keeps a menu that is open right now in step with the new status, language or colours.
    fillMenu();
}
