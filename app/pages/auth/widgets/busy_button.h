#pragma once

#include <QPushButton>

class ProgressRing;
class QVariantAnimation;

// The full-width main button of an account card: its label, or a small white
// spinner in its place while its work runs. Whether it takes presses while
// busy is the page's choice (setEnabled).
class BusyButton : public QPushButton {
    Q_OBJECT
public:
    // fontSize and height in pixels; the label is bold.
    BusyButton(int fontSize, int height, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }
    bool busy() const { return busy_; }
    // Cross-fades between the label and the spinner.
    void setBusy(bool busy);
    ProgressRing* spinner() const { return spinner_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();
    void showShare(qreal busyShare);

    QString label_;
    bool busy_ = false;
    ProgressRing* spinner_;
    QVariantAnimation* crossFade_;
};
