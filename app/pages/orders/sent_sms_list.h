#pragma once

#include <QList>
#include <QWidget>

#include "models/product_request.h"

class QLabel;
class SmsRow;

// What a finished request shows: how many reminders its client was sent,
// then each of them, the newest first.
class SentSmsList : public QWidget {
    Q_OBJECT
public:
    explicit SentSmsList(const ProductRequest& req, QWidget* parent = nullptr);

    QLabel* count() const { return count_; }
    QList<SmsRow*> rows() const { return rows_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void translate();
    void applyLook();

    QLabel* count_;
    QLabel* label_;
    QLabel* emoji_;
    QList<SmsRow*> rows_;
};
