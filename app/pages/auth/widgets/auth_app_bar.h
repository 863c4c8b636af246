#pragma once

#include <QWidget>

class BackButton;
class QLabel;

// The bar above an account card: the back arrow, which leaves the page, and
// an optional title in the middle.
class AuthAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit AuthAppBar(QWidget* parent = nullptr);

    BackButton* backButton() const { return back_; }
    QLabel* title() const { return title_; }
    // An empty text hides the title.
    void setTitle(const QString& text);
    // A control at the bar's end, in place of the room that balances the
    // arrow; the title then keeps to the start.
    void setEndWidget(QWidget* widget);

private:
    BackButton* back_;
    QLabel* title_;
};
