#pragma once

#include <QFrame>
#include <QList>
#include <functional>
#include <optional>

#include "models/store.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class CountStepper;
class QSpinBox;
class StoreLinkTile;

// The store page's second card: the SMS setting and the legal information
// for those who may edit them, then the links to the clients and, for
// those same people, to the employees.
class StoreInfoCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 500;
    static constexpr int kTwoColumnsFrom = 600;
    static constexpr int kMaxSms = 3;

    // Every change goes through update, handed what the store becomes.
    using Update = std::function<void(std::function<Store(const Store&)>)>;

    explicit StoreInfoCard(Update update, QWidget* parent = nullptr);

    // Brings the inputs in line with the store, leaving the one being typed in.
    void showStore(const std::optional<Store>& store, bool canEdit);

    QWidget* legalInfo() const { return legal_; }
    QSpinBox* smsInput() const { return sms_; }
    CountStepper* smsStepper() const { return smsStepper_; }
    // The input of a legal member ("rc", "nif", ..., "tva").
    QLineEdit* legalInput(const QString& member) const;
    StoreLinkTile* clientsTile() const { return clients_; }
    StoreLinkTile* employeesTile() const { return employees_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct LegalField {
        const char* member;
        const char* label;
        const char* hint;
        QLineEdit* input = nullptr;
        QLabel* labelWidget = nullptr;
        QWidget* box = nullptr;
    };

    QWidget* makeLegal();
    void placeLegalFields();
    void holdContentHeight();
    void translate();

    Update update_;
    QList<LegalField> fields_;
    int columns_ = 0;
    QWidget* legal_ = nullptr;
    QLabel* smsLabel_ = nullptr;
    QLabel* smsHint_ = nullptr;
    CountStepper* smsStepper_ = nullptr;
    QSpinBox* sms_ = nullptr;
    QLabel* legalTitle_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QLabel* moreTitle_ = nullptr;
    StoreLinkTile* clients_ = nullptr;
    StoreLinkTile* employees_ = nullptr;
};
