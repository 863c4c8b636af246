#pragma once

#include <QWidget>

namespace engine {

// The surface the logic builds its screens into. The host makes it the only
// child of its main window.
class RootView : public QWidget {
    Q_OBJECT
public:
    explicit RootView(QWidget* parent = nullptr);

    // Replaces what the view shows; the previous content is deleted.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

private:
    QWidget* content_ = nullptr;
};

}  // namespace engine
