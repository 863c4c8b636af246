#pragma once

#include <QLayout>
#include <QList>

// A grid that does not scroll: its items fill the rows in reading order,
// a fixed number of columns a row, each cell as tall as its width divided by
// the ratio, with equal gaps between cells.
class RatioGridLayout : public QLayout {
public:
    explicit RatioGridLayout(QWidget* parent = nullptr);
    // A new box laid out by a new grid, handed back through `grid`.
    static QWidget* boxed(RatioGridLayout*& grid);
    ~RatioGridLayout() override;

    void setColumns(int columns);
    void setRatio(double ratio);
    void setGap(int gap);
    int columns() const { return columns_; }
    double ratio() const { return ratio_; }
    int gap() const { return gap_; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int cellWidth(int width) const;
    int cellHeight(int width) const;

    QList<QLayoutItem*> items_;
    int columns_ = 1;
    double ratio_ = 1;
    int gap_ = 12;
};
