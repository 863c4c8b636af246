#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

// The offer of a newer release: a title, a message, and the dismiss and
// update buttons side by side, dismiss first.
class UpdateAlertDialog : public QDialog {
    Q_OBJECT
public:
    UpdateAlertDialog(const QString& title, const QString& message, const QString& dismissText,
                      const QString& updateText, QWidget* parent);

    QPushButton* dismissButton() const { return dismissButton_; }
    QPushButton* updateButton() const { return updateButton_; }

signals:
    // Just before the dialog closes by one of its buttons: false for dismiss,
    // true for update. Closed another way (Escape, the window's close
    // button), it closes without an answer.
    void answered(bool update);

private:
    void answerWith(bool update);

    QPushButton* dismissButton_;
    QPushButton* updateButton_;
};
