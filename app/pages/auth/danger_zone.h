#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// The end of the profile: asking for the deletion of the account, set apart
// in the error colour.
class DangerZone : public QWidget {
    Q_OBJECT
public:
    explicit DangerZone(std::function<void()> onDelete, QWidget* parent = nullptr);

    QPushButton* deleteButton() const { return delete_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    QLabel* heading_;
    QFrame* box_;
    QLabel* title_;
    QLabel* text_;
    QPushButton* delete_;
};
