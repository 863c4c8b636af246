#pragma once

#include <QWidget>

#include "utils/app_icons.h"

// The face of a point on a map: a small raised round button in the canvas
// colour holding a glyph in the theme's icon colour. It only marks: pressing
// it does nothing. The map stands it with its bottom centre on its point.
class MapMarkerWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kIconSize = 20;
    static constexpr double kElevation = 5;
    static constexpr double kRadius = 20;

    explicit MapMarkerWidget(AppIcons::Name icon, QWidget* parent = nullptr);

    AppIcons::Name icon() const { return icon_; }
    void setIcon(AppIcons::Name icon);

    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    AppIcons::Name icon_;
};
