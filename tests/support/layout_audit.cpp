#include "tests/support/layout_audit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>

namespace {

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
            checkShownWidth(widget);
        }
        checkOverlaps();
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

    void checkLabel(const QLabel* label) {
        if (label->text().isEmpty()) return;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                add(QStringLiteral("wrapped text cut off"), LayoutAudit::describe(label),
                    QStringLiteral("the text needs %1 px of height at %2 px wide, the label has %3 px")
                        .arg(needed)
                        .arg(label->width())
                        .arg(label->height()));
            return;
        }
        clipped(label, labelTextWidth(label), labelRoom(label));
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
            if (!drawsContent(widget)) continue;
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

    const QWidget* window_;
    QList<const QWidget*> visible_;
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
    const QString text = textOf(widget).simplified();
    if (!text.isEmpty())
        name += QStringLiteral(" '%1'").arg(text.size() > 60 ? text.left(57) + QStringLiteral("...") : text);
    return name;
}
