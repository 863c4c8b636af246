#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QVariant>
#include <functional>

class QMenu;

// One choice of a document menu.
struct DocumentMenuEntry {
    QVariant value;
    QString label;
    QIcon icon{};
    bool checked = false;
};

// A document control of the preview pages: a small rounded box showing the
// current choice (an icon or a text) that opens a menu of the choices, 48
// high each, the current one marked.
class DocumentMenuBox : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 48;
    static constexpr int kPadding = 10;
    static constexpr int kRadius = 5;

    using Entries = std::function<QList<DocumentMenuEntry>()>;

    DocumentMenuBox(int minimumWidth, Entries entries, QWidget* parent = nullptr);

    // The menu of the entries as they are now; the caller owns it.
    QMenu* makeMenu();

signals:
    void chosen(const QVariant& value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void openMenu();
    void applyTheme();

    Entries entries_;
};
