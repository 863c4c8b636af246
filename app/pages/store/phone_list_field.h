#pragma once

#include <qcoro/qcorotask.h>
#include <QIcon>
#include <QStringList>
#include <QWidget>
#include <functional>

class Form;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class WaitingPhoneField;

// A store's list of phone numbers (or messaging numbers) as phone fields,
// named prefix + position. A field emptied keeps its entry; every entry but
// the first can be removed; while there are fewer than two, a button adds a
// copy of the last one. Each change hands the whole new list over.
class PhoneListField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxEntries = 2;

    struct Options {
        QString namePrefix;
        QString labelKey;
        // The label as it stands, for labels that are not translated.
        bool translateLabel = true;
        QString addKey;
        QIcon addIcon;
        QIcon fieldIcon;
        // The default country's code, asked once per field.
        std::function<QCoro::Task<QString>()> country;
        std::function<void(QStringList)> onChanged;
    };

    explicit PhoneListField(Options options, QWidget* parent = nullptr);

    // Shows the list; fields are made again only when it differs from what
    // they hold, so typing keeps its focus.
    void setNumbers(const QStringList& numbers, bool enabled);
    const QStringList& numbers() const { return shown_; }

    QList<WaitingPhoneField*> fields() const { return fields_; }
    // Null for the first entry, which cannot be removed.
    QToolButton* removeButton(int index) const;
    QPushButton* addButton() const { return add_; }
    // The phone fields join the form, so a check of the form reaches them.
    void setForm(Form* form) { form_ = form; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void edited(int index, const QString& number);
    void removeAt(int index);
    void addCopy();
    void translate();

    Options options_;
    QStringList shown_;
    bool enabled_ = true;
    bool built_ = false;
    Form* form_ = nullptr;
    QVBoxLayout* rows_;
    QList<WaitingPhoneField*> fields_;
    QList<QToolButton*> removes_;
    QPushButton* add_;
};
