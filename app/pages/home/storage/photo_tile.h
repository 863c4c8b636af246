#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

class CechedNetImage;
class QGraphicsDropShadowEffect;

// One photo of the strip: the stored picture covering a rounded square, a
// button over all of it. Lifted while it is dragged, its shadow growing.
class PhotoTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSide = 120;
    static constexpr int kRadius = 20;
    static constexpr qreal kLiftedShadow = 6;

    explicit PhotoTile(QWidget* parent = nullptr);

    void setLink(const QString& link);
    const QString& link() const { return link_; }
    void setLifted(bool lifted);
    qreal shadow() const;

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    QString link_;
    CechedNetImage* image_;
    QGraphicsDropShadowEffect* shadow_;
    QVariantAnimation lift_;
};
