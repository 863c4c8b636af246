#pragma once

#include <QString>

#include "pages/statistics/widgets/statistics_card.h"

class QLabel;

// What a dashboard shows in place of figures that could not be read: an
// error icon, "The statistics could not be loaded" and a hint at what to do.
class StatisticsErrorView : public StatisticsCard {
public:
    explicit StatisticsErrorView(const QString& hintKey, QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QLabel* hint() const { return hint_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString hintKey_;
    QLabel* title_;
    QLabel* hint_;
};
