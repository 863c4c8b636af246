#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One layout fault of a shown window: what is wrong, the widget it concerns
// (class, objectName, text) and the figures that show it.
struct LayoutFinding {
    QString fault;
    QString widget;
    QString detail;

    QString toString() const { return fault + QStringLiteral(": ") + widget + QStringLiteral(": ") + detail; }
};

// Finds the layout faults a reader would see in a shown window: texts cut
// off by a box too small for them (which longer translations cause first),
// too short for them, or by the side of a scroll area that does not scroll
// sideways; texts cut with an ellipsis where the row has room to spare;
// labels or buttons drawn over each other, and a control floating over a
// label or over a dialog's modal barrier. Widgets that elide on purpose
// and overlays carry kExemptProperty = true, which leaves them and everything
// inside them out of the checks.
//
// Given texts people typed that hold markup (a name like "<b>Ali</b>"), it
// also finds every visible label and tooltip that would read one of them as
// markup instead of showing its characters; exempt widgets are no exception.
class LayoutAudit {
public:
    static constexpr const char* kExemptProperty = "layoutAuditExempt";
    // A widget that cuts its text to its width gives the whole text in this
    // property, so a cut where the layout leaves room can be found.
    static constexpr const char* kFullTextProperty = "fullText";
    // A table row whose columns line up with its header's carries this: the
    // spare width of one column is not another column's to take.
    static constexpr const char* kHeaderColumnsProperty = "headerColumns";

    // The faults of the visible widgets of the window (a shown top-level widget).
    static QList<LayoutFinding> check(const QWidget* window, const QStringList& typedMarkup = {});

    // "QPushButton#save 'Save'": how a finding names a widget.
    static QString describe(const QWidget* widget);
};
