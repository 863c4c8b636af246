#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "routing/page_name.h"
#include "routing/router_state.h"
#include "utils/app_icons.h"

class QLabel;
class QPushButton;

// Stands in for a page whose screen is not built yet, so its route already
// leads somewhere: it shows the page's title and that it is not available
// yet. List pages show the detail view they are handed beside it on the
// desktop, as their real screens will.
class PlaceholderPage : public QWidget, public RoutedContent {
    Q_OBJECT
public:
    ~PlaceholderPage() override;

    PageName page() const { return page_; }
    const QString& pageKey() const { return pageKey_; }
    // The router state of the page's location; none for pages made with their key only.
    const std::optional<RouterState>& routerState() const { return state_; }
    void didUpdateRouterState(const RouterState& state) override;

    // A solid button labelled with the translation of the key and the glyph
    // that opens the editor of a new record at the path parameters.
    static QPushButton* newRecordButton(const QString& labelKey, AppIcons::Name glyph, PageName editor,
                                        const QMap<QString, QString>& pathParameters);

protected:
    // className names the page's own class (its object name).
    PlaceholderPage(PageName page, const char* className, QString pageKey,
                    std::optional<RouterState> state = std::nullopt);

    // Puts the detail view in a half of its own beside the placeholder, shown
    // on the desktop only. The page never deletes it: its owner takes it back.
    void showDetailBeside(QWidget* detail);

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void layDetailOut();

    PageName page_;
    QString pageKey_;
    std::optional<RouterState> state_;
    QLabel* title_;
    QLabel* notice_;
    QWidget* detailHalf_ = nullptr;
    QPointer<QWidget> detail_;
};
