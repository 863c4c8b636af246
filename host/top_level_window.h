#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace host {

// A top-level window of the host: created hidden at a DPI-scaled place,
// framed after the user's app theme, holding one child as its content. It may
// be closed and opened again.
class TopLevelWindow : public QObject {
    Q_OBJECT
public:
    TopLevelWindow();
    ~TopLevelWindow() override;

    // Origin and size are in logical units (96 dpi). The window is not shown.
    bool open(const QString& title, QPoint origin, QSize size);
    void close();

    QWidget* window() const { return window_; }
    QRect clientRect() const;
    // The child covers the client area and follows its size.
    void attachContent(QWidget* content);
    // When set, closing the window ends the application's event loop.
    void setExitOnClose(bool exitOnClose) { exitOnClose_ = exitOnClose; }

    // Restores the window from the task bar (a maximised one stays maximised),
    // shows it, raises it and gives it the focus.
    void bringToFront();

protected:
    // Runs at the end of a successful creation; false makes open() fail.
    virtual bool onOpened() { return true; }
    // Runs whenever the window is closed, before it is destroyed.
    virtual void onClosing() {}

private:
    class Frame;

    void closeRequested();

    QPointer<QWidget> window_;
    QPointer<QWidget> content_;
    bool exitOnClose_ = false;
};

}  // namespace host
