#pragma once

#include <QPushButton>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"

// A list page's floating add button: a solid button with an icon and a label
// that folds away as the list scrolls. At fold 1 the label shows whole; as
// the fold falls to 0 its width and opacity shrink with it and only the icon
// stays. Icon first in reading order in both directions.
class FoldingFab : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kMinSide = 50;
    // Between the icon and the label, as the style lays them out.
    static constexpr int kSpacing = 4;

    // The label is the translation of the key, following the interface language.
    FoldingFab(const QIcon& icon, QString labelKey, QWidget* parent = nullptr);

    // Clamped to 0..1.
    void setFold(double fold);
    double fold() const { return fold_; }
    // Takes each fold the stream gives, while the button lives.
    void followFold(const engine::Stream<double>& folds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The label's width with its gap from the icon.
    int labelShare() const;

    QString labelKey_;
    double fold_ = 1;
    engine::Subscription folds_;
};
