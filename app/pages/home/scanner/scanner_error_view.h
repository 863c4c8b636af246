#pragma once

#include <QWidget>

class IconTextButton;
class QLabel;

// What the scanner shows when the camera cannot start: an error icon in a
// tinted circle, "Could not start the camera", the camera's own reason (or
// "An unknown error occurred") and a Retry button. Light text, for the
// scanner's dark ground.
class ScannerErrorView : public QWidget {
    Q_OBJECT
public:
    explicit ScannerErrorView(QWidget* parent = nullptr);

    // The camera's reason; empty when it gave none.
    void setDetail(const QString& detail);

    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    IconTextButton* retryButton() const { return retry_; }

signals:
    void retryRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void paintIcons();

    QString detailText_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* detail_;
    IconTextButton* retry_;
};
