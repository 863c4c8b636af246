#pragma once

#include <QWidget>
#include <functional>

class QToolButton;

// The row at the top of the account cards: at its end, a button that opens
// the language page and one that switches between the light and the dark
// theme, whose icon shows the theme in use.
class LanguageThemeRow : public QWidget {
    Q_OBJECT
public:
    // switchMode flips the theme (the page's DarkMixin::switchMode).
    explicit LanguageThemeRow(std::function<void()> switchMode, QWidget* parent = nullptr);

    QToolButton* languageButton() const { return language_; }
    QToolButton* themeButton() const { return theme_; }
    // The theme the icon shows.
    void setDark(bool dark);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paint();

    bool dark_ = false;
    QToolButton* language_;
    QToolButton* theme_;
};
