#pragma once

#include <QList>
#include <QTabBar>

#include "models/request_status.h"

// The request board's tabs, one per status, packed from the start edge:
// each 40 high with the status's emoji and its name in semi-bold; the
// current one on a pill in the primary colour with a soft shadow and a white
// label. No line under them.
class StatusTabBar : public QTabBar {
    Q_OBJECT
public:
    static constexpr int kTabHeight = 40;
    static constexpr int kEmojiSize = 18;
    static constexpr int kGap = 8;
    static constexpr int kPadding = 16;

    explicit StatusTabBar(QWidget* parent = nullptr);

    // One tab per status, in order; the current index is kept where it can be.
    void setStatuses(const QList<RequestStatus>& statuses);
    const QList<RequestStatus>& statuses() const { return statuses_; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void translate();
    QFont labelFont() const;

    QList<RequestStatus> statuses_;
};
