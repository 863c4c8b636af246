#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QPushButton;

// The end of a profile or a store's form: asking for the deletion of the
// account or the store, set apart in the error colour.
class DangerZone : public QWidget {
    Q_OBJECT
public:
    // Translation keys of what the zone says, and its button's look.
    struct Texts {
        const char* title;
        const char* warning;
        const char* button;
        const char* buttonName;
        // A filled button across the box rather than an outlined one at its start.
        bool filledButton = false;
    };
    static Texts accountTexts();
    static Texts storeTexts();

    explicit DangerZone(std::function<void()> onDelete, QWidget* parent = nullptr);
    DangerZone(Texts texts, std::function<void()> onDelete, QWidget* parent = nullptr);

    QPushButton* deleteButton() const { return delete_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    Texts texts_;
    QLabel* heading_;
    QFrame* box_;
    QLabel* title_;
    QLabel* text_;
    QPushButton* delete_;
};
