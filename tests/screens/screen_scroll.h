#pragma once

#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>

// A render entry's content in a frameless scroll area that fills the window,
// as the app's pages scroll what does not fit.
inline QScrollArea* screenScroll(const QString& name, QWidget* content) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

// Scrolls a page's area to its end and answers whether it stays there: a
// form may still grow (phone fields settling), so a render waits for this.
inline bool followScrollEnd(QScrollArea* scroll) {
    if (!scroll || scroll->verticalScrollBar()->maximum() == 0) return false;
    QScrollBar* bar = scroll->verticalScrollBar();
    if (bar->value() == bar->maximum()) return true;
    bar->setValue(bar->maximum());
    return false;
}
