#pragma once

#include <QPushButton>

class LoadingLogo;
class QLabel;

// The store page's extended "Save" button: a save icon and the label, the
// animated logo in place of the icon while a save runs (and then no taps).
class StoreSaveButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr int kLogoSide = 25;

    explicit StoreSaveButton(QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool busy() const { return busy_; }
    LoadingLogo* logo() const { return logo_; }
    // As wide as its icon and label need.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QLabel* label() const { return label_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyLook();

    bool busy_ = false;
    QLabel* icon_;
    LoadingLogo* logo_;
    QLabel* label_;
};
