#pragma once

#include <QPushButton>
#include <QVariantAnimation>

// The about page's check for a newer release: a refresh icon and "Check for
// Update"; while a check runs, a turning progress circle and "Checking for
// updates", disabled.
class CheckUpdateButton : public QPushButton {
    Q_OBJECT
public:
    explicit CheckUpdateButton(QWidget* parent = nullptr);

    void setChecking(bool checking);
    bool checking() const { return checking_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    bool checking_ = false;
    QVariantAnimation turn_;
};
