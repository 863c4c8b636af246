#pragma once

#include <QPropertyAnimation>
#include <QWidget>

class QGraphicsOpacityEffect;

// A thin bar across the width showing how far a load has come. It fades out
// while there is nothing to show (0 or 100 percent) and back in otherwise.
class LineProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit LineProgressIndicator(QWidget* parent = nullptr);

    // Whole percent, 0 to 100.
    void setPercent(int percent);
    int percent() const { return percent_; }
    // 0 hidden, 1 fully shown; moves over the fade.
    qreal opacity() const;

    static constexpr int kFadeMs = 300;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int percent_ = 0;
    QGraphicsOpacityEffect* effect_;
    QPropertyAnimation fade_;
};
