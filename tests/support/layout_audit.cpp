#include "tests/support/layout_audit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace {

// Rounding in the layouts and the style leaves a pixel or two either way.
constexpr int kHeightSlack = 2;
constexpr int kWidthSlack = 2;

// The style option a widget paints itself with. initStyleOption is protected;
// naming it through a subclass is the one way to reach it, and it sets every
// field the style reads (flat, default, icon, direction, ...), so the rects
// asked of the style below are the ones it paints into.
template <class Widget, class Option>
Option styleOptionOf(const Widget* widget) {
    struct Access : Widget {
        static void init(const Widget* w, Option* o) { (w->*&Access::initStyleOption)(o); }
    };
    Option option;
    Access::init(widget, &option);
    return option;
}

QStyleOptionTab tabOptionOf(const QTabBar* bar, int index) {
    struct Access : QTabBar {
        static void init(const QTabBar* b, QStyleOptionTab* o, int i) {
            (b->*&Access::initStyleOption)(o, i);
        }
    };
    QStyleOptionTab option;
    Access::init(bar, &option, index);
    return option;
}

// The text as drawn: a single '&' marks the mnemonic and is not shown, "&&" shows one.
QString withoutMnemonic(QString text) {
    static const QChar kMarker(u'\x1');
    text.replace(QStringLiteral("&&"), kMarker);
    text.remove(u'&');
    text.replace(kMarker, u'&');
    return text;
}

// The width of the widest line of a plain text in the widget's font.
int plainTextWidth(const QWidget* widget, const QString& text) {
    const QFontMetrics metrics = widget->fontMetrics();
    int widest = 0;
    for (const QString& line : text.split(u'\n')) widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool isRichText(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

int labelTextWidth(const QLabel* label) {
    if (!isRichText(label)) {
        // A label shows its '&' unless it is the mnemonic of a buddy.
        return plainTextWidth(label, label->buddy() ? withoutMnemonic(label->text()) : label->text());
    }
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    return qCeil(document.idealWidth());
}

// The room QLabel lays its text out in: the contents rect less its margin,
// and less its indent on the side the text is aligned to.
int labelRoom(const QLabel* label) {
    int room = label->contentsRect().width() - 2 * label->margin();
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0) indent = label->fontMetrics().horizontalAdvance(u'x') / 2;
    if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight))) room -= indent;
    return room;
}

int iconRoom(const QIcon& icon, const QSize& iconSize) {
    // 4 px: the gap QCommonStyle leaves between a button's icon and its text.
    return icon.isNull() ? 0 : iconSize.width() + 4;
}

QString figures(int needed, int room) {
    return QStringLiteral("the text needs %1 px, the widget gives it %2 px").arg(needed).arg(room);
}

QString textOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return {};
}

// What a widget shows as its words: its text, or an empty field's placeholder.
QString shownWordsOf(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().isEmpty() ? edit->placeholderText() : QString();
    return textOf(widget);
}

// The typed text a rich text holds as it was typed: read as markup, it is
// not shown as typed. Escaped by the app, it no longer holds it.
QString typedMarkupIn(const QString& richText, const QStringList& typedMarkup) {
    for (const QString& typed : typedMarkup)
        if (richText.contains(typed)) return typed;
    return {};
}

void findTypedMarkupReadAsRichText(const QWidget* widget, const QStringList& typedMarkup,
                                   QList<LayoutFinding>& findings) {
    if (!widget->isVisible()) return;
    if (auto* label = qobject_cast<const QLabel*>(widget); label && isRichText(label)) {
        if (const QString typed = typedMarkupIn(label->text(), typedMarkup); !typed.isEmpty())
            findings << LayoutFinding{QStringLiteral("typed text read as markup"),
                                      LayoutAudit::describe(label),
                                      QStringLiteral("the label shows '%1' as rich text").arg(typed)};
    }
    // A tooltip is rich text whenever it looks like it.
    if (Qt::mightBeRichText(widget->toolTip())) {
        if (const QString typed = typedMarkupIn(widget->toolTip(), typedMarkup); !typed.isEmpty())
            findings << LayoutFinding{QStringLiteral("typed text read as markup"),
                                      LayoutAudit::describe(widget),
                                      QStringLiteral("the tooltip shows '%1' as rich text").arg(typed)};
    }
    for (const QObject* child : widget->children())
        if (child->isWidgetType() && !static_cast<const QWidget*>(child)->isWindow())
            findTypedMarkupReadAsRichText(static_cast<const QWidget*>(child), typedMarkup, findings);
}

class AuditRun {
public:
    explicit AuditRun(const QWidget* window) : window_(window) { collect(window); }

    QList<LayoutFinding> findings() {
        for (const QWidget* widget : visible_) {
            if (auto* label = qobject_cast<const QLabel*>(widget))
                checkLabel(label);
            else if (auto* button = qobject_cast<const QPushButton*>(widget))
                checkPushButton(button);
            else if (auto* button = qobject_cast<const QToolButton*>(widget))
                checkToolButton(button);
            else if (auto* box = qobject_cast<const QCheckBox*>(widget))
                checkCheckBox(box);
            else if (auto* radio = qobject_cast<const QRadioButton*>(widget))
                checkRadioButton(radio);
            else if (auto* bar = qobject_cast<const QTabBar*>(widget))
                checkTabs(bar);
            else if (auto* edit = qobject_cast<const QLineEdit*>(widget))
                checkPlaceholder(edit);
            checkShownWidth(widget);
            checkElidedWithRoomToSpare(widget);
        }
        checkOverlaps();
        checkScrollAreaEdges();
        checkFloatingControls();
        return findings_;
    }

private:
    // The visible widgets of the window, leaving out exempt ones with what
    // they hold, and those of no size (collapsed, they show nothing).
    void collect(const QWidget* widget) {
        if (widget->property(LayoutAudit::kExemptProperty).toBool()) return;
        if (!widget->isVisible() || widget->size().isEmpty()) return;
        if (widget != window_ && widget->isWindow()) return;
        visible_ << widget;
        collected_ << widget;
        for (const QObject* child : widget->children())
            if (child->isWidgetType()) collect(static_cast<const QWidget*>(child));
    }

    void add(const QString& fault, const QString& widget, const QString& detail) {
        findings_ << LayoutFinding{fault, widget, detail};
    }

    void clipped(const QWidget* widget, int needed, int room) {
        if (needed > room)
            add(QStringLiteral("text cut off"), LayoutAudit::describe(widget), figures(needed, room));
    }

    // A label shorter than its text cuts the tops of its letters, their
    // accents and hamzas, or its last lines: wrapped, it needs its height for
    // its width; on one line, the height of its size hint.
    void checkLabel(const QLabel* label) {
        if (label->text().isEmpty()) return;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + kHeightSlack)
                add(QStringLiteral("wrapped text cut off"), LayoutAudit::describe(label),
                    QStringLiteral("the text needs %1 px of height at %2 px wide, the label has %3 px")
                        .arg(needed)
                        .arg(label->width())
                        .arg(label->height()));
            return;
        }
        if (const int needed = label->sizeHint().height();
            needed > label->height() + kHeightSlack && !inkFitsHeight(label))
            add(QStringLiteral("text cut off at the top or bottom"), LayoutAudit::describe(label),
                QStringLiteral("the text needs %1 px of height, the label has %2 px")
                    .arg(needed)
                    .arg(label->height()));
        clipped(label, labelTextWidth(label), labelRoom(label));
    }

    // An Arabic text falls back on a font whose line is much taller than its
    // letters: a label lower than that line still shows them whole.
    static bool inkFitsHeight(const QLabel* label) {
        if (isRichText(label)) return false;
        return label->fontMetrics().tightBoundingRect(label->text()).height() <=
               label->contentsRect().height();
    }

    // The style's contents rect is where it draws the label, inside the
    // border and the style sheet's padding; a size hint would also carry
    // the style's minimum button width, which a narrower button that still
    // shows its whole text is free to ignore.
    void checkPushButton(const QPushButton* button) {
        if (button->text().isEmpty()) return;
        const auto option = styleOptionOf<QPushButton, QStyleOptionButton>(button);
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        clipped(button,
                plainTextWidth(button, withoutMnemonic(button->text())) +
                    iconRoom(button->icon(), button->iconSize()),
                room.width());
    }
    void checkCheckBox(const QCheckBox* box) {
        if (box->text().isEmpty()) return;
        const auto option = styleOptionOf<QCheckBox, QStyleOptionButton>(box);
        const QRect room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
        clipped(box,
                plainTextWidth(box, withoutMnemonic(box->text())) + iconRoom(box->icon(), box->iconSize()),
                room.width());
    }
    void checkRadioButton(const QRadioButton* radio) {
        if (radio->text().isEmpty()) return;
        const auto option = styleOptionOf<QRadioButton, QStyleOptionButton>(radio);
        const QRect room = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        clipped(radio,
                plainTextWidth(radio, withoutMnemonic(radio->text())) +
                    iconRoom(radio->icon(), radio->iconSize()),
                room.width());
    }

    // A tool button's size hint is its text and icon plus the style's frame
    // and padding, with no minimum width added: less than that cuts the text.
    void checkToolButton(const QToolButton* button) {
        if (button->text().isEmpty()) return;
        const auto option = styleOptionOf<QToolButton, QStyleOptionToolButton>(button);
        if (option.toolButtonStyle == Qt::ToolButtonIconOnly) return;
        clipped(button, button->sizeHint().width(), button->width());
    }

    // An empty field shows its placeholder on one line, cut with an
    // ellipsis where its room ends: the contents less the text margins, less
    // what QLineEdit keeps for each icon of its actions, less its own 2 px a side.
    void checkPlaceholder(const QLineEdit* edit) {
        if (!edit->text().isEmpty() || edit->placeholderText().isEmpty()) return;
        const auto option = styleOptionOf<QLineEdit, QStyleOptionFrame>(edit);
        int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width();
        room -= edit->textMargins().left() + edit->textMargins().right() + 4;
        const int perIcon = edit->style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, edit) + 6 +
                            edit->style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, edit);
        for (const QObject* child : edit->children())
            if (auto* icon = qobject_cast<const QToolButton*>(child); icon && icon->isVisibleTo(edit))
                room -= perIcon;
        clipped(edit, edit->fontMetrics().horizontalAdvance(edit->placeholderText()), room);
    }

    // Each tab's text against the rect the style draws it in (icon and
    // close button already taken off); the full text, as a tab bar that
    // elides would otherwise hide the fault.
    void checkTabs(const QTabBar* bar) {
        for (int index = 0; index < bar->count(); ++index) {
            if (!bar->isTabVisible(index) || bar->tabText(index).isEmpty()) continue;
            const QStyleOptionTab option = tabOptionOf(bar, index);
            QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
            // Tabs beyond the edge of a bar that cannot scroll are cut there.
            if (!bar->usesScrollButtons()) room &= bar->rect();
            const int needed = plainTextWidth(bar, withoutMnemonic(bar->tabText(index)));
            const bool vertical =
                bar->shape() == QTabBar::RoundedWest || bar->shape() == QTabBar::RoundedEast ||
                bar->shape() == QTabBar::TriangularWest || bar->shape() == QTabBar::TriangularEast;
            const int available = vertical ? room.height() : room.width();
            if (needed > available)
                add(QStringLiteral("text cut off"),
                    LayoutAudit::describe(bar) + QStringLiteral(" tab '%1'").arg(bar->tabText(index)),
                    figures(needed, available));
        }
    }

    // Where the widget shows in the window: its rect clipped by each
    // ancestor's (a scrolled-away row shows nowhere).
    QRect shownRect(const QWidget* widget) const {
        QRect shown(widget->mapTo(window_, QPoint(0, 0)), widget->size());
        for (const QWidget* parent = widget->parentWidget(); parent && parent != window_;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(window_, QPoint(0, 0)), parent->size());
        return shown & window_->rect();
    }

    // Only a text or a picture can be hidden under another widget: an empty
    // label, or the arrow buttons a tab bar lays side by side, hide nothing.
    static bool drawsContent(const QWidget* widget) {
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            return !button->text().isEmpty() || !button->icon().isNull();
        if (auto* label = qobject_cast<const QLabel*>(widget))
            return !label->text().isEmpty() || !label->pixmap().isNull() || label->movie();
        return false;
    }

    // Screens scroll up and down, never sideways: a widget that lies partly
    // beyond the left or right edge of what holds it (a scroll area's
    // viewport, a parent too narrow) is cut off there. A button or a wrapped
    // label needs its whole width; a single-line label the width of its text.
    void checkShownWidth(const QWidget* widget) {
        if (textOf(widget).isEmpty()) return;
        const QRect shown = shownRect(widget);
        if (shown.isEmpty() || shown.width() >= widget->width()) return;
        auto* label = qobject_cast<const QLabel*>(widget);
        const int needed = label && !label->wordWrap() ? labelTextWidth(label) : widget->width();
        if (shown.width() >= needed) return;
        // The innermost holder that shows whole is the one whose edge cuts.
        const QWidget* edge = widget->parentWidget();
        while (edge && edge != window_ && shownRect(edge).width() < edge->width())
            edge = edge->parentWidget();
        add(QStringLiteral("text cut off"), LayoutAudit::describe(widget),
            QStringLiteral("it needs %1 px, %2 px show within %3")
                .arg(needed)
                .arg(shown.width())
                .arg(LayoutAudit::describe(edge ? edge : window_)));
    }

    void checkOverlaps() {
        QList<QPair<const QWidget*, QRect>> shown;
        for (const QWidget* widget : visible_) {
            // What a floating control covers is checkFloatingControls' to say.
            if (!drawsContent(widget) || isFloatingControl(widget)) continue;
            const QRect rect = shownRect(widget);
            if (!rect.isEmpty()) shown.append({widget, rect});
        }
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const auto& [first, firstRect] = shown[i];
                const auto& [second, secondRect] = shown[j];
                if (first->isAncestorOf(second) || second->isAncestorOf(first)) continue;
                const QRect common = firstRect & secondRect;
                if (common.isEmpty()) continue;
                add(QStringLiteral("overlap"), LayoutAudit::describe(first),
                    QStringLiteral("covers %1 by %2x%3 px at (%4, %5)")
                        .arg(LayoutAudit::describe(second))
                        .arg(common.width())
                        .arg(common.height())
                        .arg(common.x())
                        .arg(common.y()));
            }
        }
    }

    // A text cut with an ellipsis while the layouts around it leave room it
    // could take. Widgets that elide give their whole text in kFullTextProperty.
    void checkElidedWithRoomToSpare(const QWidget* widget) {
        const QVariant full = widget->property(LayoutAudit::kFullTextProperty);
        if (!full.isValid() || full.toString() == textOf(widget)) return;
        const int free = freeWidthBeside(widget);
        if (free <= kWidthSlack) return;
        add(QStringLiteral("elided with room to spare"), LayoutAudit::describe(widget),
            QStringLiteral("'%1' needs %2 px, the widget has %3 px and the row leaves %4 px free beside it")
                .arg(full.toString())
                .arg(widget->fontMetrics().horizontalAdvance(full.toString()))
                .arg(widget->width())
                .arg(free));
    }

    // Screens scroll up and down only: in a scroll area that does not scroll
    // sideways, a widget reaching past a side of its viewport is cut there.
    // The outermost such widget is the finding; what it holds goes with it.
    void checkScrollAreaEdges() {
        for (const QWidget* widget : visible_) {
            auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
            if (!area || scrollsSideways(area)) continue;
            findBeyondViewport(area, area->viewport());
        }
    }

    static bool scrollsSideways(const QAbstractScrollArea* area) {
        return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff &&
               area->horizontalScrollBar()->isVisible();
    }

    void findBeyondViewport(const QAbstractScrollArea* area, const QWidget* holder) {
        const QWidget* viewport = area->viewport();
        for (const QObject* child : holder->children()) {
            if (!child->isWidgetType()) continue;
            auto* widget = static_cast<const QWidget*>(child);
            if (!collected_.contains(widget)) continue;
            const QRect rect(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
            const int pastLeft = -rect.left();
            const int pastRight = rect.right() + 1 - viewport->width();
            if (pastLeft > kWidthSlack || pastRight > kWidthSlack) {
                add(QStringLiteral("beyond the edge of a scroll area"), LayoutAudit::describe(widget),
                    QStringLiteral("%1 px wide, it reaches %2 px past the %3 edge of %4, %5 px wide, "
                                   "which does not scroll sideways")
                        .arg(widget->width())
                        .arg(qMax(pastLeft, pastRight))
                        .arg(pastRight > pastLeft ? QStringLiteral("right") : QStringLiteral("left"))
                        .arg(LayoutAudit::describe(area))
                        .arg(viewport->width()));
                continue;
            }
            // A scroll area inside is checked against its own viewport.
            if (!qobject_cast<const QAbstractScrollArea*>(widget)) findBeyondViewport(area, widget);
        }
    }

    // A control placed by hand over laid-out content (the home shell's scan
    // button) must leave the texts beneath it in sight, and must stay under
    // any modal barrier that dims the window for a dialog or a sheet.
    void checkFloatingControls() {
        QList<const QWidget*> barriers;
        for (const QWidget* widget : window_->findChildren<QWidget*>())
            if (widget->inherits("ModalBarrier") && widget->isVisible() && !shownRect(widget).isEmpty())
                barriers << widget;
        for (const QWidget* control : visible_) {
            if (!isFloatingControl(control)) continue;
            const QRect rect = shownRect(control);
            if (rect.isEmpty()) continue;
            for (const QWidget* other : visible_) {
                if (!qobject_cast<const QLabel*>(other) || !drawsContent(other)) continue;
                if (control->isAncestorOf(other) || !paintedOver(control, other)) continue;
                if (const QRect common = rect & shownRect(other); !common.isEmpty())
                    add(QStringLiteral("floating control over a label"), LayoutAudit::describe(control),
                        QStringLiteral("covers %1 by %2x%3 px")
                            .arg(LayoutAudit::describe(other))
                            .arg(common.width())
                            .arg(common.height()));
            }
            for (const QWidget* other : visible_) {
                auto* view = qobject_cast<const QAbstractItemView*>(other);
                if (!view || !paintedOver(control, view)) continue;
                if (const QRect cell = coveredCell(view, rect); !cell.isEmpty())
                    add(QStringLiteral("floating control over a label"), LayoutAudit::describe(control),
                        QStringLiteral("covers a row of %1 by %2x%3 px")
                            .arg(LayoutAudit::describe(view))
                            .arg(cell.width())
                            .arg(cell.height()));
            }
            for (const QWidget* barrier : barriers)
                if (!insideDialogOf(barrier, control) && paintedOver(control, barrier) &&
                    rect.intersects(shownRect(barrier)))
                    add(QStringLiteral("floating control above a modal barrier"),
                        LayoutAudit::describe(control),
                        QStringLiteral("stands over %1").arg(LayoutAudit::describe(barrier)));
        }
    }

    // The dialog or sheet a barrier dims the window for lies beside it, in
    // what holds the barrier; a button placed by hand inside it (a sheet's
    // close button) belongs above the barrier.
    static bool insideDialogOf(const QWidget* barrier, const QWidget* control) {
        const QWidget* holder = barrier->parentWidget();
        for (const QWidget* up = control->parentWidget(); up && up != holder; up = up->parentWidget())
            if (up->parentWidget() == holder) return true;
        return false;
    }

    // The part of the first cell of the view the window rect covers, in the
    // window's coordinates; an item view draws its texts in its cells.
    QRect coveredCell(const QAbstractItemView* view, const QRect& covering) const {
        const QWidget* viewport = view->viewport();
        const QRect shown = covering & shownRect(viewport);
        if (shown.isEmpty()) return {};
        const QPoint offset = viewport->mapTo(window_, QPoint(0, 0));
        const QRect local = shown.translated(-offset);
        constexpr int kStep = 6;
        for (int y = local.top(); y <= local.bottom(); y += kStep) {
            for (int x = local.left(); x <= local.right(); x += kStep) {
                const QModelIndex index = view->indexAt({x, y});
                if (index.isValid()) return (view->visualRect(index) & local).translated(offset);
            }
        }
        return {};
    }

    // A button its parent's layout does not place, while that layout places
    // the others: it floats over them.
    static bool isFloatingControl(const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        if (!qobject_cast<const QAbstractButton*>(widget) || !parent || !parent->layout()) return false;
        QList<QLayoutItem*> path;
        return !pathTo(parent->layout(), widget, path);
    }

    // Whether a is painted over b: a child over its parent, and of two
    // siblings the later of their parent's children.
    static bool paintedOver(const QWidget* a, const QWidget* b) {
        if (b->isAncestorOf(a)) return true;
        for (const QWidget* branch = a; branch->parentWidget(); branch = branch->parentWidget()) {
            const QWidget* common = branch->parentWidget();
            if (!common->isAncestorOf(b)) continue;
            const QWidget* other = b;
            while (other->parentWidget() != common) other = other->parentWidget();
            return common->children().indexOf(branch) > common->children().indexOf(other);
        }
        return false;
    }

    // The layout items from the widget's own up to the layout, innermost first.
    static bool pathTo(QLayout* layout, const QWidget* widget, QList<QLayoutItem*>& path) {
        for (int index = 0; index < layout->count(); ++index) {
            QLayoutItem* item = layout->itemAt(index);
            if (item->widget() == widget || (item->layout() && pathTo(item->layout(), widget, path))) {
                if (path.isEmpty()) path << item;
                path << layout;
                return true;
            }
        }
        return false;
    }

    // The width the layouts around the widget give to stretches and to
    // neighbours beyond their size hints: room it could have had. A column
    // (a vertical box) adds what it leaves beside the part holding the widget.
    static int freeWidthBeside(const QWidget* widget) {
        const QWidget* parent = widget->parentWidget();
        QList<QLayoutItem*> path;
        if (!parent || !parent->layout() || !pathTo(parent->layout(), widget, path)) return 0;
        int free = qMax(0, path.front()->geometry().width() - widget->width());
        for (qsizetype level = 1; level < path.size(); ++level) {
            const QLayoutItem* held = path.at(level - 1);
            auto* box = qobject_cast<QBoxLayout*>(path.at(level)->layout());
            if (!box) continue;
            const bool across =
                box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft;
            if (!across) {
                free += qMax(0, box->contentsRect().width() - held->geometry().width());
                continue;
            }
            if (box->parentWidget() &&
                box->parentWidget()->property(LayoutAudit::kHeaderColumnsProperty).toBool())
                continue;
            for (int index = 0; index < box->count(); ++index) {
                QLayoutItem* item = box->itemAt(index);
                if (item == held || (item->isEmpty() && !item->spacerItem())) continue;
                free += qMax(0, item->geometry().width() - item->sizeHint().width());
            }
        }
        return free;
    }

    const QWidget* window_;
    QList<const QWidget*> visible_;
    QSet<const QWidget*> collected_;
    QList<LayoutFinding> findings_;
};

}  // namespace

QList<LayoutFinding> LayoutAudit::check(const QWidget* window, const QStringList& typedMarkup) {
    QList<LayoutFinding> findings = AuditRun(window).findings();
    if (!typedMarkup.isEmpty()) findTypedMarkupReadAsRichText(window, typedMarkup, findings);
    return findings;
}

QString LayoutAudit::describe(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) name += u'#' + widget->objectName();
    const QString text = shownWordsOf(widget).simplified();
    if (!text.isEmpty())
        name += QStringLiteral(" '%1'").arg(text.size() > 60 ? text.left(57) + QStringLiteral("...") : text);
    return name;
}
