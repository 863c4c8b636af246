#include "pages/placeholder_page.h"
#include "widgets/theme_style_sheet.h"

#include "pages/detail_half.h"
#include "routing/navigator.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "extensions/my_string.h"
#include "mixin/my_build_context.h"
#include "services/resp.h"
#include "services/theme_colors.h"
#include "shared/back_button.h"
#include "shared/icon_text_button.h"
#include "shared/text/my_string_text.h"

PlaceholderPage::PlaceholderPage(PageName page, const char* className, QString pageKey,
                                 std::optional<RouterState> state)
    : page_(page), pageKey_(std::move(pageKey)), state_(std::move(state)) {
    setObjectName(QString::fromLatin1(className));
    // Screen checks tell stand-ins from finished screens by this.
    setProperty("placeholderPage", true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* body = new QWidget(this);
    body->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const MyBuildContext context(this);
    const Qt::Alignment centred = Qt::AlignCenter;
    title_ =
        MyStringText::text({}, {context.textStyle(TextStyleRole::titleLarge).font, {}, centred, {}}, body);
    notice_ =
        MyStringText::text({}, {context.textStyle(TextStyleRole::bodyMedium).font, {}, centred, {}}, body);
    ThemeStyleSheet::setStyleProperty(notice_, ThemeStyleSheet::kRoleProperty, "secondaryText");
    for (QLabel* label : {title_, notice_}) label->setWordWrap(true);
    auto* column = new QVBoxLayout(body);
    // A page reached from a list or a button (a record's editor, the
    // scanner) fills the window: the back arrow leads out of it. The home
    // shell's own pages are left through the drawer and the bottom bar.
    if (!page.isBottomNavigation() || page.isOpenContainerRoute())
        column->addWidget(new BackButton(body), 0, Qt::AlignLeading | Qt::AlignTop);
    column->addStretch();
    column->addWidget(title_);
    column->addWidget(notice_);
    column->addStretch();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(body, 1);
    translate();
}

PlaceholderPage::~PlaceholderPage() {
    // The detail belongs to the router: while its keeper lives, it goes back
    // there; once the whole router is going, it goes with the page.
    Navigator::rescueKept(this);
}

void PlaceholderPage::didUpdateRouterState(const RouterState& state) {
    state_ = state;
}

void PlaceholderPage::showDetailBeside(QWidget* detail) {
    detailHalf_ = makeDetailHalf(this, detail);
    detail_ = detail;
    static_cast<QHBoxLayout*>(layout())->addWidget(detailHalf_, 1);
    layDetailOut();
}

void PlaceholderPage::layDetailOut() {
    if (detailHalf_) detailHalf_->setVisible(MyBuildContext(this).desktop());
}

void PlaceholderPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layDetailOut();
}

void PlaceholderPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layDetailOut();
}

void PlaceholderPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) translate();
}

void PlaceholderPage::translate() {
    title_->setText(page_.trName());
    notice_->setText(MyString::tr(QStringLiteral("not available yet")));
}

QPushButton* PlaceholderPage::newRecordButton(const QString& labelKey, AppIcons::Name glyph, PageName editor,
                                              const QMap<QString, QString>& pathParameters) {
    auto* button = new IconTextButton(MyString::tr(labelKey));
    button->setIcon(AppIcons::icon(glyph, ThemeColors::of(Resp::dark()).onPrimary, 24));
    QObject::connect(button, &QPushButton::clicked, button, [editor, pathParameters] {
        PageName::NavigationOptions options;
        options.pathParameters = pathParameters;
        editor.goNamed(options);
    });
    return button;
}
