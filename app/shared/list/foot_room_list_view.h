#pragma once

#include <QListView>
#include <QPointer>

// A list view that scrolls its last row up by a further room, so buttons
// floating over the list's foot never cover it. A foot widget (the list's
// end message) follows the last row and scrolls with the rows, taking
// room only once the list is scrolled to its end.
class FootRoomListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    int footRoom() const { return footRoom_; }
    void setFootRoom(int room);
    // Shown under the last row while it is not hidden; the view takes it.
    void setFootWidget(QWidget* widget);
    QWidget* footWidget() const { return foot_; }

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int footWidgetHeight() const;
    void placeFootWidget();

    int footRoom_ = 0;
    QPointer<QWidget> foot_;
    int rowsHeight_ = 0;
    QSize grown_;
};
