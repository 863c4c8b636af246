#pragma once

#include <QIcon>
#include <QToolButton>

class LoadingLogo;
class QGraphicsOpacityEffect;
class QVariantAnimation;

// A tool button whose face turns into the app's moving logo while its work
// is under way, the two cross-fading.
class LogoFadeButton : public QToolButton {
    Q_OBJECT
public:
    LogoFadeButton(int fadeMs, int logoSize, QWidget* parent = nullptr);

    // The face at rest, drawn by the button itself so it can fade.
    void setFace(const QIcon& face);
    void setBusy(bool busy);
    bool busy() const { return busy_; }
    LoadingLogo* logo() const { return logo_; }
    // 0 showing the face, 1 the logo.
    qreal busyness() const { return busyness_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFace(qreal busyness);

    bool busy_ = false;
    qreal busyness_ = 0;
    QIcon face_;
    LoadingLogo* logo_;
    QGraphicsOpacityEffect* logoFade_;
    QVariantAnimation* fade_;
};
