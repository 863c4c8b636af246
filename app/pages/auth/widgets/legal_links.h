#pragma once

#include <QWidget>

class QPushButton;

// "Privacy Policy" and "Terms of Service" side by side, centred, or one
// above the other when the line is too short for both: each opens its page
// of the product's web site in the interface language.
class LegalLinks : public QWidget {
    Q_OBJECT
public:
    explicit LegalLinks(QWidget* parent = nullptr);

    QPushButton* privacyPolicy() const { return privacy_; }
    QPushButton* termsOfService() const { return terms_; }

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void translate();
    // The width both links need side by side.
    int rowWidth() const;

    QPushButton* privacy_;
    QPushButton* terms_;
};
