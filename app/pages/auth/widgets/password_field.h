#pragma once

#include <QLineEdit>

class QAction;
class QVariantAnimation;

// A password input whose text is hidden unless it is shown; the eye button
// at its end shows or hides it again. Its text is never offered to input
// methods for prediction or learning.
class PasswordField : public QLineEdit {
    Q_OBJECT
public:
    explicit PasswordField(QWidget* parent = nullptr);

    bool passwordShown() const { return shown_; }
    // Shows or hides the text; the eye's two icons cross-fade.
    void setPasswordShown(bool shown);
    // Without the eye button the text is always hidden.
    void setEyeVisible(bool visible);
    QAction* eyeAction() const { return eye_; }

signals:
    // The eye button was pressed; the field has already flipped.
    void passwordShownChanged(bool shown);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintEye(qreal shownShare);

    bool shown_ = false;
    QAction* eye_;
    QVariantAnimation* crossFade_;
};
