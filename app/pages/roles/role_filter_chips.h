#pragma once

#include <QList>
#include <QScrollArea>
#include <optional>

#include "models/role.h"

class QPushButton;

// The roles page's filters in one row that scrolls sideways: "All",
// "Invites", then one chip per role from carrier to owner with its emoji.
// The chips only report presses; the page decides what is selected.
class RoleFilterChips : public QScrollArea {
    Q_OBJECT
public:
    // The side of a role chip's emoji.
    static constexpr int kEmojiSide = 18;

    explicit RoleFilterChips(QWidget* parent = nullptr);

    // The roles that have a chip, in their order.
    static const QList<Role>& chipRoles();

    void setSelection(std::optional<Role> role, bool invitesOnly);
    void retranslate();

    QPushButton* allChip() const { return all_; }
    QPushButton* invitesChip() const { return invites_; }
    QPushButton* roleChip(Role role) const;

signals:
    void allPressed();
    // The chip's new state.
    void invitesToggled(bool on);
    void roleToggled(Role role, bool on);

protected:
    void changeEvent(QEvent* event) override;

private:
    QPushButton* chip(const QString& name);
    void applyLook();

    QPushButton* all_;
    QPushButton* invites_;
    QList<QPushButton*> roleChips_;
};
