/*
 * Lets the user pick a client's unit from a drop-down whose closed face and open list are painted
 * apart: UnitCombo draws the text held in unit_, UnitDelegate the headings and symbols of the
 * rows. setUnit is the one writer of unit_ and brings the clear button and the selected entry in
 * line with it. It emits nothing itself; the handlers of a user's choice call it first and emit
 * unitChanged after. A language change rebuilds the rows, so the unit has to be set again
 * afterwards.
 */
#include "pages/home/clients/client_unit_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QStandardItemModel>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <algorithm>

#include "extensions/my_string.h"
#include "utils/app_icons.h"
#include "utils/local_s.h"
#include "widgets/theme_service.h"

namespace {

// The display text is translated, so the untranslated name that is stored and emitted travels in a
// role of its own. Headings carry no name, which tells them from units.
constexpr int kHeadingRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;
constexpr int kSymbolRole = Qt::UserRole + 3;
constexpr int kArrowSize = 24;

// Paints a group's heading in its outline and a unit's symbol at the line's end.
class UnitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeData theme = ThemeService::baseTheme();
        // A heading returns before the base class paints, so it gets no hover or selection look.
        if (index.data(kHeadingRole).toBool()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(229, 231, 235), 1));
            // The half pixels put the middle of the one pixel wide line on a pixel's centre, which
            // keeps the outline sharp.
            painter->drawRoundedRect(QRectF(option.rect).adjusted(4.5, 2.5, -4.5, -2.5), 16, 16);
            painter->setFont(theme.textStyle(TextStyleRole::titleMedium).font);
            painter->setPen(theme.colors.onSurface);
            painter->drawText(option.rect.adjusted(16, 0, -16, 0), Qt::AlignVCenter | Qt::AlignLeading,
                              index.data(Qt::DisplayRole).toString());
            painter->restore();
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected ? option.palette.highlightedText().color()
                                                              : theme.colors.secondaryText);
        // The side is worked out here and fixed with AlignAbsolute; without that flag the painter
        // could mirror it a second time in a right-to-left layout.
        const bool rtl = option.direction == Qt::RightToLeft;
        painter->drawText(option.rect.adjusted(12, 0, -12, 0),
                          Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignLeft : Qt::AlignRight),
                          index.data(kSymbolRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows are at least 40 high: a hint of 28 becomes 40, one of 52 stays.
        size.setHeight(std::max(size.height(), 40));
        return size;
    }
};

// Shows the client's unit name rather than the current entry's text.
class UnitCombo : public QComboBox {
public:
    // The text is read through the pointer at each paint, so after a change of the unit a plain
    // update() is enough.
    explicit UnitCombo(const QString* text, QWidget* parent) : QComboBox(parent), text_(text) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // A catalogue name reads in the interface language; any other as stored.
        option.currentText = MyString::tr(*text_);
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        // The theme styles the drop-down without a mark of its own: the
        // field says it opens a list.
        const QRect arrow =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
        // The mark fits the style's arrow area: in one 18 wide and 30 high it is 18, in a larger
        // one it stops at 24.
        const int side = std::min({kArrowSize, arrow.width(), arrow.height()});
        if (side <= 0) return;
        const QColor ink = isEnabled() ? ThemeService::baseTheme().colors.secondaryText
                                       : ThemeService::baseTheme().colors.hint;
        painter.drawPixmap(QRect(arrow.center() - QPoint(side / 2, side / 2), QSize(side, side)),
                           AppIcons::pixmap(AppIcons::Name::arrowDropDown, ink, side, devicePixelRatioF()));
    }

private:
    const QString* text_;
};

}  // namespace

ClientUnitField::ClientUnitField(QWidget* parent)
    : QWidget(parent), combo_(new UnitCombo(&unit_, this)), clear_(new QToolButton(this)) {
    combo_->setObjectName(QStringLiteral("clientUnit"));
    combo_->setItemDelegate(new UnitDelegate(combo_));
    // The width follows the minimum length set below, not the longest entry, so long translated
    // names do not widen the field.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(4);
    clear_->setObjectName(QStringLiteral("clientUnitClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setToolTip(MyString::tr(QStringLiteral("Clear")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(clear_);
    row->addWidget(combo_, 1);
    connect(clear_, &QToolButton::clicked, this, [this] {
        setUnit(QString());
        emit unitChanged(unit_);
    });
    // activated comes from the user's choice only, not from setCurrentIndex, so setUnit does not
    // lead back here.
    connect(combo_, &QComboBox::activated, this, [this](int row) {
        const QString name = combo_->itemData(row, kNameRole).toString();
        if (name.isEmpty()) return;
        setUnit(name);
        emit unitChanged(name);
    });
    // The rows must exist before setUnit looks for the name among them.
    fillCatalogue();
    setUnit(QString());
    applyLook();
}

void ClientUnitField::setUnit(const QString& name) {
    unit_ = name;
    clear_->setVisible(!name.isEmpty());
    // A name the catalogue lacks gives index -1: no entry is selected, yet the closed field still
    // shows it, as UnitCombo paints unit_.
    combo_->setCurrentIndex(combo_->findData(name, kNameRole));
    // Between two names outside the catalogue the index stays -1, so the repaint has to be asked
    // for.
    combo_->update();
}

void ClientUnitField::fillCatalogue() {
    // The combo deletes a model it is the parent of when another is set, so rebuilding leaves no
    // old ones behind. Setting a model also moves the current index, hence the setUnit that
    // follows each call.
    auto* model = new QStandardItemModel(combo_);
    for (const SubUnit& group : LocalS::units().value_or(QList<SubUnit>())) {
        auto* heading = new QStandardItem(MyString::tr(group.name));
        heading->setData(true, kHeadingRole);
        heading->setFlags(Qt::NoItemFlags);
        model->appendRow(heading);
        for (const Unit& unit : group.value) {
            auto* entry = new QStandardItem(MyString::tr(unit.name));
            entry->setData(unit.name, kNameRole);
            entry->setData(unit.symbol, kSymbolRole);
            model->appendRow(entry);
        }
    }
    combo_->setModel(model);
}

void ClientUnitField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        fillCatalogue();
        setUnit(unit_);
        clear_->setToolTip(MyString::tr(QStringLiteral("Clear")));
    }
    if (event->type() == QEvent::PaletteChange) applyLook();
}

// The colour is drawn into the icon, so a new palette needs a new icon.
void ClientUnitField::applyLook() {
    clear_->setIcon(AppIcons::icon(AppIcons::Name::close, ThemeService::baseTheme().colors.hint, 18));
}
