#pragma once

#include <QPushButton>

class QLabel;

// A link of the store's information card: an emoji, a title with a line
// under it, and an arrow to where the line ends. Its height follows its
// texts, which wrap in a narrow card instead of running into each other.
class StoreLinkTile : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 76;
    static constexpr int kEmojiSide = 32;

    StoreLinkTile(const QString& objectName, const QString& emoji, QWidget* parent = nullptr);

    void setTexts(const QString& title, const QString& subtitle);
    void setArrow(const QPixmap& arrow);

    QLabel* title() const { return title_; }
    QLabel* subtitle() const { return subtitle_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

private:
    QLabel* emoji_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* arrow_;
};
