#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

// The bar above an account card: a back arrow that points to where the line
// starts, and an optional title in the middle.
class AuthAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    // back runs when the arrow is pressed.
    explicit AuthAppBar(std::function<void()> back, QWidget* parent = nullptr);

    QToolButton* backButton() const { return back_; }
    QLabel* title() const { return title_; }
    // An empty text hides the title.
    void setTitle(const QString& text);
    // A control at the bar's end, in place of the room that balances the
    // arrow; the title then keeps to the start.
    void setEndWidget(QWidget* widget);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintArrow();

    QToolButton* back_;
    QLabel* title_;
};
