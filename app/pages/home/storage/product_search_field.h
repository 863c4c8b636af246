#pragma once

#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

// The products page's search text on a rounded, raised card: a search icon
// in the primary colour, the text in semi-bold, and a clear button that
// grows in while there is text and shrinks away when it is gone. The card
// shows its border only while the text has the focus. The text settles
// 500 ms after the last key; only settled texts are searched.
class ProductSearchField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 500;
    static constexpr int kClearMs = 300;

    explicit ProductSearchField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* clearButton() const { return clear_; }
    // Shows the text and searches it at once.
    void search(const QString& text);
    // The text as last settled, trimmed.
    const QString& settledText() const { return settled_; }
    // How far the clear button has grown, 0 to 1.
    qreal clearScale() const { return clearScale_; }

signals:
    void settledTextChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void settle();
    void followText();
    void applyClearScale(qreal scale);
    void applyLook();

    QString settled_;
    bool focused_ = false;
    qreal clearScale_ = 0;
    QFrame* box_;
    QLabel* searchIcon_;
    QLineEdit* edit_;
    QToolButton* clear_;
    QTimer debounce_;
    QVariantAnimation clearAnimation_;
};
