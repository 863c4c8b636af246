#pragma once

#include <QVariantAnimation>
#include <QWidget>
#include <optional>

#include "models/user.h"

class QLabel;
class SignInWidget;
class UserAvatar;

// The drawer's header on the primary colour: the user's avatar, name and
// e-mail, and the sign-in button in the top end corner while nobody is
// signed in. Collapsed, it lays itself out the other way round so the
// avatar stays in the end part of the panel that remains on screen.
class DrawerUserHeader : public QWidget {
    Q_OBJECT
public:
    explicit DrawerUserHeader(QWidget* parent = nullptr);

    // ambient: the direction of the text around the drawer.
    void apply(const std::optional<User>& user, bool expanded, Qt::LayoutDirection ambient, bool animate);

    UserAvatar* avatar() const { return avatar_; }
    SignInWidget* signInButton() const { return signIn_; }
    // The full texts (the labels may cut them to the width).
    QString name() const { return name_; }
    QString email() const { return email_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* emailLabel() const { return emailLabel_; }
    // 1 at full size, 0 once shrunk away.
    qreal signInScale() const { return signInScale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeAvatar();
    void placeSignIn();
    void elideTexts();
    void applyTheme();

    QWidget* avatarHolder_;
    UserAvatar* avatar_;
    QLabel* nameLabel_;
    QLabel* emailLabel_;
    SignInWidget* signIn_;
    QString name_;
    QString email_;
    bool applied_ = false;
    bool expanded_ = true;
    bool signedIn_ = false;
    int avatarSize_ = 0;
    qreal avatarGrowth_ = 1;
    qreal signInScale_ = 1;
    QVariantAnimation avatarGrow_;
    QVariantAnimation signInShrink_;
};
