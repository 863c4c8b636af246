#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QToolButton;

// The card of the product picker: a bold label above, then the search icon,
// the text and the clear button; or, once a product is chosen, its card in
// place of the icon and the text. The text settles 500 ms after the last
// key; only settled texts are searched.
class ProductPickerField : public QFrame {
    Q_OBJECT
public:
    static constexpr int kFieldHeight = 75;
    static constexpr int kDebounceMs = 500;

    explicit ProductPickerField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QLabel* label() const { return label_; }
    QLabel* searchIcon() const { return searchIcon_; }
    QToolButton* clearButton() const { return clearButton_; }
    // The text as last settled, trimmed.
    QString settledText() const { return settled_; }
    // The chosen product's card, taken over; null brings the text back.
    void setChosen(QWidget* chosen);
    QWidget* chosen() const { return chosen_; }
    // Hover background and focus outline.
    void setLook(bool hovered, bool focused);
    // Empties the text and settles at once.
    void clear();

signals:
    void settledTextChanged(const QString& text);
    void clearPressed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void settle();
    void refresh();

    QString settled_;
    bool hovered_ = false;
    bool focused_ = false;
    QLabel* label_;
    QLabel* searchIcon_;
    QLineEdit* edit_;
    QWidget* chosen_ = nullptr;
    QToolButton* clearButton_;
    QTimer debounce_;
};
