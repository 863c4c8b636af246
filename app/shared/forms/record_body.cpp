/*
 * Builds the message labels and the scroll area of an editor's body. Each widget belongs to the
 * given parent, and both labels start hidden, so the caller has to show them as well as set their
 * text.
 */
#include "shared/forms/record_body.h"

#include <QLabel>
#include <QScrollArea>

#include "widgets/theme_style_sheet.h"

QLabel* recordLoadError(const QString& objectName, QWidget* parent) {
    auto* error = new QLabel(parent);
    error->setObjectName(objectName);
    // Markup characters in a message appear literally instead of being rendered.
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
    // Content whose minimum width exceeds the viewport is cut off, with no bar to reach it.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

QLabel* recordGoneNotice(const QString& objectName, QWidget* parent) {
    auto* notice = new QLabel(parent);
    notice->setObjectName(objectName);
    notice->setTextFormat(Qt::PlainText);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    // In the error colour of the theme shown.
    notice->setProperty(ThemeStyleSheet::kRoleProperty, QStringLiteral("fieldError"));
    notice->setStyleSheet(
        QStringLiteral("QLabel { padding: 10px 16px; font-size: 16px; font-weight: 600; }"));
    notice->hide();
    return notice;
}
