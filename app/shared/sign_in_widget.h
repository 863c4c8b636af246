#pragma once

#include <QAbstractButton>

// The drawer header's sign-in button: a white rounded text button that opens
// the profile page; the router's guards send a signed-out user on to sign-in.
class SignInWidget : public QAbstractButton {
    Q_OBJECT
public:
    explicit SignInWidget(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};
