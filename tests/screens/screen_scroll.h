#pragma once

#include <QFrame>
#include <QScrollArea>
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
