#pragma once

#include <QAbstractButton>

// The round button that signs in with a Google account: a white disc with a
// light grey outline and the multicoloured "G".
class GoogleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GoogleButton(int diameter = 56, QWidget* parent = nullptr);

    // The button alone in the middle of a row, as the account cards show it.
    static QWidget* centredRow(GoogleButton* button);

    QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int diameter_;
    bool hovered_ = false;
};
