#pragma once

#include <QWidget>
#include <optional>

// Reveals a child by the width it shows: at value v only v of the child's
// width is seen, from the start edge (left in left-to-right text, right in
// right-to-left text) or the given alignment, at the child's full height.
// The child keeps its size and the effect its place in the layout while the
// value moves, so an animation of it moves nothing around it.
class SizedEffect : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal value READ value WRITE setValue)

public:
    explicit SizedEffect(QWidget* child, std::optional<Qt::Alignment> alignment = std::nullopt,
                         qreal value = 1.0, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    qreal value() const { return value_; }
    void setValue(qreal value);
    // The part of the effect's area where the child shows.
    QRect shownRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QWidget* viewport_;
    QWidget* child_;
    std::optional<Qt::Alignment> alignment_;
    qreal value_;
};
