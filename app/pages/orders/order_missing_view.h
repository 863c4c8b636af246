#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What the request page shows when its link leads to no request of the
// current store: the fact in words, and the way out.
class OrderMissingView : public QWidget {
    Q_OBJECT
public:
    explicit OrderMissingView(QWidget* parent = nullptr);

    QLabel* message() const { return message_; }
    QPushButton* closeButton() const { return close_; }

signals:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void restyle();

    QLabel* icon_;
    QLabel* message_;
    QPushButton* close_;
};
