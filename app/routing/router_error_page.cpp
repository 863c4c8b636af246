/*
 * Shows a centred column of icon, title, location and button, and keeps it current while it is on
 * screen. The constructor makes the widgets empty and then runs retranslate() and restyle().
 * changeEvent() calls the same two methods later, so texts and looks are each set in one place.
 */
#include "routing/router_error_page.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "utils/app_icons.h"
#include "widgets/data_label.h"

RouterErrorPage::RouterErrorPage(QString location, Reason reason, std::function<void()> goHome,
                                 QWidget* parent)
    : QWidget(parent),
      location_(std::move(location)),
      reason_(reason),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      detail_(new DataLabel(this)),
      home_(new QPushButton(this)) {
    setObjectName(QStringLiteral("routerErrorPage"));
    icon_->setAlignment(Qt::AlignCenter);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch();
    layout->addWidget(icon_);
    layout->addWidget(title_);
    layout->addWidget(detail_);
    layout->addWidget(home_, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The callback moves into the connection and lives as long as it does. An empty function is
    // allowed: the click then does nothing, where calling it would throw.
    connect(home_, &QPushButton::clicked, this, [goHome = std::move(goHome)] {
        if (goHome) goHome();
    });
    retranslate();
    restyle();
}

QString RouterErrorPage::describe(Reason reason) {
    return reason == Reason::noRoute ? QStringLiteral("Page not found")
                                     : QStringLiteral("This page keeps leading elsewhere");
}

void RouterErrorPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
    // restyle() sets the font on the title label, not on this widget, so it brings no new
    // FontChange here.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) restyle();
}

void RouterErrorPage::restyle() {
    const MyBuildContext context(this);
    title_->setFont(context.textStyle(TextStyleRole::headlineSmall).font);
    // The colour is drawn into the pixmap, so a palette change needs a new one.
    icon_->setPixmap(AppIcons::pixmap(AppIcons::Name::searchOff, palette().color(QPalette::PlaceholderText),
                                      72, devicePixelRatioF()));
}

void RouterErrorPage::retranslate() {
    title_->setText(MyString::tr(describe(reason_)));
    // A location reads left to right in every language: isolated, its
    // slashes stay where they are under Arabic.
    detail_->setText(QChar(0x2066) + location_ + QChar(0x2069));
    home_->setText(MyString::tr(QStringLiteral("Home")));
}
