#pragma once

#include <qcoro/qcorotask.h>
#include <QWidget>

class FormBuilderPhoneField;
class AnimatedBorder;

// A phone field that waits for the user's country: shown at once with
// Algeria in a running border, started again with the country once its ISO
// code has arrived. A code that fails or gives nothing keeps Algeria.
class WaitingPhoneField : public QWidget {
    Q_OBJECT
public:
    // Takes the field as its child.
    WaitingPhoneField(FormBuilderPhoneField* field, QCoro::Task<QString> isoCode, QWidget* parent = nullptr);

    FormBuilderPhoneField* field() const { return field_; }
    AnimatedBorder* border() const { return border_; }
    bool pending() const;

signals:
    // The ISO code has arrived (or failed); the field shows its country.
    void settled();

private:
    QCoro::Task<> wait(QCoro::Task<QString> isoCode);

    FormBuilderPhoneField* field_;
    AnimatedBorder* border_;
};
