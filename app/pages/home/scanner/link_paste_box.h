#pragma once

#include <QWidget>

class IconTextButton;
class QBoxLayout;
class QLabel;
class QLineEdit;

// Where a link of the app is pasted on a computer without a camera: the
// field, the button that opens it (Enter does too), and the message under
// them when the text leads nowhere.
class LinkPasteBox : public QWidget {
    Q_OBJECT
public:
    explicit LinkPasteBox(QWidget* parent = nullptr);

    // Shows the message under the field; an empty one hides it.
    void setError(const QString& message);
    void clear();

    QLineEdit* field() const { return field_; }
    IconTextButton* openButton() const { return open_; }
    QLabel* errorLabel() const { return error_; }

signals:
    // The text typed or pasted, when there is any.
    void submitted(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The button beside the field while both fit whole, else under it.
    void arrange();
    void submit();
    void translate();
    void paintIcons();

    QBoxLayout* row_;
    QLineEdit* field_;
    IconTextButton* open_;
    QLabel* error_;
};
