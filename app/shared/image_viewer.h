#pragma once

#include <QImage>
#include <QMetaType>
#include <QStringList>
#include <QWidget>

#include "mixin/app_lifecycle.h"
#include "routing/router_state.h"

class QStackedWidget;

// What the viewer shows: its links (the one given), the one it opens at, and
// that link's picture when the opener already has it.
struct PhotoViewerArgs {
    PhotoViewerArgs() = default;
    explicit PhotoViewerArgs(const QString& link, QImage provider = {})
        : links{link}, current(link), provider(std::move(provider)) {}

    QStringList links;
    QString current;
    QImage provider;
};
Q_DECLARE_METATYPE(PhotoViewerArgs)

// The full-screen viewer of the pictures the route's extra names: black,
// with a back icon, one zoomable picture per link. Closing it (the back
// icon, Escape, the system's back) pops it with the index of the picture shown.
class ImageViewer : public QWidget, public RoutedContent, public AppObserver {
    Q_OBJECT
public:
    ImageViewer(const RouterState& state, const QString& pageKey);
    ~ImageViewer() override;

    int index() const { return index_; }
    void setIndex(int index);
    void close();

    void didUpdateRouterState(const RouterState& /*state*/) override {}
    QCoro::Task<> didChangeAppLifecycleState(AppLifecycleState /*state*/) override { co_return; }
    bool didPopRoute() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    PhotoViewerArgs args_;
    int index_ = 0;
    QStackedWidget* gallery_;
};
