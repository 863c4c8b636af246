#pragma once

#include <QList>
#include <QWidget>

// What a page shows while its record loads: a column of shimmering bars of
// random widths, each starting where the reading direction starts.
class LoadingBars : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBars = 20;
    static constexpr int kBarHeight = 50;

    explicit LoadingBars(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<std::pair<QWidget*, double>> bars_;
};
