#pragma once

#include <QMap>
#include <QWidget>
#include <functional>

#include "models/client.h"

class QLabel;
class QLineEdit;

// The client's legal identifiers (RC, NIF, AI, NIS, MF, RIB), activity and
// social capital as free text, and the date the client was created.
class ClientLegalInfo : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(const Client::Changes&)>;

    explicit ClientLegalInfo(OnChange onChange, QWidget* parent = nullptr);

    // The inputs show the client's values; what the user is typing stays.
    void showClient(const Client& client, bool enabled);
    // The input of a field by its label key ("RC", "Activity", ...).
    QLineEdit* input(const QString& labelKey) const { return inputs_.value(labelKey); }
    QLabel* createdAt() const { return createdAt_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();

    QMap<QString, QLineEdit*> inputs_;
    QLabel* heading_;
    QLabel* createdAtLabel_;
    QLabel* createdAt_;
};
