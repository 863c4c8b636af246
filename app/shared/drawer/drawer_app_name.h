#pragma once

#include <QVariantAnimation>
#include <QWidget>

// The app's name at the top of the drawer. Collapsing folds it to a part of
// its height and lets it fade out; expanding unfolds it with a bounce.
class DrawerAppName : public QWidget {
    Q_OBJECT
public:
    explicit DrawerAppName(QWidget* parent = nullptr);

    QString text() const;
    void setExpanded(bool expanded, bool animate = true);
    // The part of the full height shown, and the opacity that follows it.
    qreal heightFactor() const { return factor_; }
    qreal opacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont nameFont() const;
    void setFactor(qreal factor);

    bool expanded_ = true;
    qreal factor_ = 1;
    QVariantAnimation fold_;
};
