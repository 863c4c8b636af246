#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

#include "shared/tappable_tile.h"
#include "utils/app_icons.h"

class QLabel;
class QHBoxLayout;

// One entry of the settings, help and about lists: a round leading icon, a
// title over a subtitle, a trailing control (an arrow to where the line
// ends unless the page gives one) and a tap on the whole tile.
class SettingsTile : public TappableTile {
    Q_OBJECT
public:
    static constexpr int kLeadingSize = 44;

    explicit SettingsTile(QWidget* parent = nullptr);

    // The round icon: a glyph, a picture inside the disc, or the page's own widget.
    void setIcon(AppIcons::Name icon);
    void setPicture(const QPixmap& picture);
    void setLeading(QWidget* leading);
    void setTitle(const QString& title);
    // An empty subtitle takes no room.
    void setSubtitle(const QString& subtitle);
    // The subtitle can be selected and copied (addresses, numbers).
    void setSubtitleSelectable(bool selectable);
    // Lays the subtitle out by its own text: right to left when it holds an
    // Arabic letter, left to right otherwise.
    void setSubtitleByOwnDirection(bool own);
    // Takes the control over; none brings the arrow back.
    void setTrailing(QWidget* trailing);

    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }
    QWidget* trailing() const { return trailing_; }
    bool showsArrow() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintLeading();
    void paintArrow();
    void alignSubtitle();

    std::optional<AppIcons::Name> icon_;
    QPixmap picture_;
    QLabel* disc_;
    QWidget* leading_ = nullptr;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* arrow_;
    QWidget* trailing_;
    QHBoxLayout* row_;
    bool ownDirection_ = false;
};
