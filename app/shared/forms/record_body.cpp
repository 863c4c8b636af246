#include "shared/forms/record_body.h"

#include <QLabel>
#include <QScrollArea>

QLabel* recordLoadError(const QString& objectName, QWidget* parent) {
    auto* error = new QLabel(parent);
    error->setObjectName(objectName);
    error->setTextFormat(Qt::PlainText);
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    error->hide();
    return error;
}

QScrollArea* recordFormScroll(const QString& objectName, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}
