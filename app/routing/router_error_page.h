#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// What the router shows for a location it cannot open: one that matches no
// page, or one whose checks keep sending it elsewhere.
class RouterErrorPage : public QWidget {
    Q_OBJECT
public:
    enum class Reason { noRoute, tooManyRedirects };

    RouterErrorPage(QString location, Reason reason, std::function<void()> goHome, QWidget* parent = nullptr);

    // The untranslated text of the reason, for logs.
    static QString describe(Reason reason);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void restyle();

    QString location_;
    Reason reason_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* detail_;
    QPushButton* home_;
};
