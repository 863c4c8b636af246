#pragma once

#include <QWidget>
#include <QtTest>

namespace testing {

// A press and release where the user points at the target: on whatever
// widget of the window lies on top there, as the window system delivers it.
inline void clickOnTop(QWidget* target) {
    QWidget* window = target->window();
    const QPoint at = target->mapTo(window, target->rect().center());
    QWidget* receiver = window->childAt(at);
    QVERIFY(receiver);
    QTest::mouseClick(receiver, Qt::LeftButton, {}, receiver->mapFrom(window, at));
}

}  // namespace testing
