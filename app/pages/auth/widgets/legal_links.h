#pragma once

#include <QWidget>

class QPushButton;

// "Privacy Policy" and "Terms of Service" side by side, centred: each opens
// its page of the product's web site in the interface language.
class LegalLinks : public QWidget {
    Q_OBJECT
public:
    explicit LegalLinks(QWidget* parent = nullptr);

    QPushButton* privacyPolicy() const { return privacy_; }
    QPushButton* termsOfService() const { return terms_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();

    QPushButton* privacy_;
    QPushButton* terms_;
};
