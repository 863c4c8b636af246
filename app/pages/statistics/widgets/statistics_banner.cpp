/*
 * Builds a banner in two layers: the outer widget paints only the shadow, and a child face paints
 * the gradient and carries the labels and the button. Both take their place from faceRect(), which
 * also holds the entrance offset, so shadow and face move together. The constructor leaves the
 * texts empty, so each factory calls setRecord() before handing the banner out. The first show
 * starts the entrance, and each resize picks the wide or the stacked layout. setRecord() changes
 * the count and texts but not the visibility.
 */
#include "pages/statistics/widgets/statistics_banner.h"

#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "extensions/my_string.h"
#include "pages/statistics/widgets/statistics_style.h"
#include "routing/my_route_observer.h"
#include "routing/page_name.h"
#include "routing/routing_service.h"
#include "utils/app_icons.h"

namespace {

constexpr int kBannerRadius = 20;
constexpr int kBannerMargin = 20;
constexpr int kBannerWarningSize = 100;

// Both members point to string literals, which live as long as the program, so the struct can be
// copied freely. The texts are English keys, translated where they are used.
struct BannerWording {
    const char* phrase;
    const char* subtitle;
};

BannerWording wordingOf(StatisticsBanner::Kind kind) {
    switch (kind) {
        case StatisticsBanner::Kind::productExpiringSoon:
            return {"Products Expiring Soon", "Review your inventory to prevent losses"};
        case StatisticsBanner::Kind::productExpired:
            return {"Expired Products", "Review your inventory to prevent losses"};
        case StatisticsBanner::Kind::requestsExpiringSoon:
            return {"Requests Expiring Soon", "Check your orders board"};
        case StatisticsBanner::Kind::requestExpired:
            return {"Expired Requests", "Check your orders board"};
    }
    // Reached only by a value outside the enum; empty strings keep the callers from reading a null
    // pointer.
    return {"", ""};
}

bool leadsToProducts(StatisticsBanner::Kind kind) {
    return kind == StatisticsBanner::Kind::productExpiringSoon ||
           kind == StatisticsBanner::Kind::productExpired;
}

// The face: the banner colour fading to 70 % across its diagonal, with a
// large faint warning sign in its bottom start corner.
class BannerFace : public QWidget {
public:
    explicit BannerFace(QColor color) : color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kBannerRadius, kBannerRadius);
        // Gradient and sign are mirrored for right-to-left layouts: the full colour starts at the
        // top leading corner.
        const bool lor = layoutDirection() == Qt::LeftToRight;
        const QRectF box = rect();
        QLinearGradient face(lor ? box.topLeft() : box.topRight(),
                             lor ? box.bottomRight() : box.bottomLeft());
        face.setColorAt(0, color_);
        face.setColorAt(1, StatisticsStyle::withOpacity(color_, 0.7));
        painter.fillPath(shape, face);
        // Without the clip the sign would show outside the rounded corner.
        painter.setClipPath(shape);
        const QPixmap sign =
            AppIcons::pixmap(AppIcons::Name::warning, StatisticsStyle::withOpacity(Qt::white, 0.1),
                             kBannerWarningSize, devicePixelRatioF());
        // Partly off the face, as a watermark.
        const int x = lor ? -kBannerWarningSize / 5 : width() - kBannerWarningSize * 4 / 5;
        painter.drawPixmap(x, height() - kBannerWarningSize * 4 / 5, sign);
    }

private:
    QColor color_;
};

}  // namespace

StatisticsBanner::StatisticsBanner(Kind kind, QColor color) : kind_(kind), color_(color) {
    setObjectName(QStringLiteral("statisticsBanner"));
    setAttribute(Qt::WA_Hover);
    // The face gets its parent at once; the labels and the button get the face as theirs when they
    // are added to its grid.
    face_ = new BannerFace(color_);
    face_->setParent(this);

    titleLabel_ = new QLabel;
    titleLabel_->setFont(StatisticsStyle::font(18, QFont::Bold));
    titleLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    titleLabel_->setWordWrap(true);
    subtitleLabel_ = new QLabel;
    subtitleLabel_->setFont(StatisticsStyle::font(13));
    subtitleLabel_->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, 204); background: transparent;"));
    subtitleLabel_->setWordWrap(true);
    viewList_ = new QPushButton;
    viewList_->setObjectName(QStringLiteral("viewListButton"));
    viewList_->setCursor(Qt::PointingHandCursor);
    viewList_->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border-radius: 10px;"
                                            " font-weight: bold; font-size: 14px; min-height: 36px;"
                                            " padding: 0px 16px; }"
                                            "QPushButton:hover { background: #F5F5F5; }")
                                 .arg(color_.name()));
    // The action is looked up at the click, so it may be replaced at any time; an empty one makes
    // the button do nothing.
    connect(viewList_, &QPushButton::clicked, this, [this] {
        if (action) action();
    });

    grid_ = new QGridLayout(face_);
    grid_->setContentsMargins(kBannerMargin, kBannerMargin, kBannerMargin, kBannerMargin);
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(4);
    grid_->setColumnStretch(0, 1);
    // Row 2 takes the spare height, so the title and subtitle stay together at the top while the
    // button, spanning rows 1 and 2, sits at the bottom.
    grid_->setRowStretch(2, 1);
    grid_->addWidget(subtitleLabel_, 1, 0, Qt::AlignTop);
    grid_->addWidget(viewList_, 1, 1, 2, 1, Qt::AlignBottom | Qt::AlignTrailing);
    // This call puts the title into the grid; setStacked() lets it through, although stacked_ is
    // already false, because the title is not there yet.
    setStacked(false);

    action = leadsToProducts(kind_) ? &StatisticsBanner::goToProducts : &StatisticsBanner::goToDoneRequests;
    // faceRect() takes 2 * kShadow off the height, so the face itself is at least 100 high.
    setMinimumHeight(100 + 2 * kShadow);

    entrance_.setStartValue(0.0);
    entrance_.setEndValue(1.0);
    entrance_.setDuration(kEnterMs);
    entrance_.setEasingCurve(QEasingCurve::OutCubic);
    // Each tick fades the whole banner, moves the face and repaints the shadow at the same offset.
    // The cast gives null when no effect is set, and the fade is then skipped.
    connect(&entrance_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
            fade->setOpacity(value.toDouble());
        placeFace();
        update();
    });
    // The last tick, at 1.0, has already put the face in its final place, so only the effect is
    // left to remove. Passing null also deletes it.
    connect(&entrance_, &QVariantAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
}

// This and the three factories below return a banner without a parent; the caller has to put it
// into a layout or give it an owner. The context is not used.
StatisticsBanner* StatisticsBanner::productExpiringSoon(const MyBuildContext&, const StatisticsData& record) {
    auto* banner = new StatisticsBanner(Kind::productExpiringSoon, QColor::fromRgba(kAmber));
    banner->setRecord(record);
    return banner;
}

StatisticsBanner* StatisticsBanner::productExpired(const MyBuildContext&, const StatisticsData& record) {
    auto* banner = new StatisticsBanner(Kind::productExpired, QColor::fromRgba(kRed));
    banner->setRecord(record);
    return banner;
}

StatisticsBanner* StatisticsBanner::requestsExpiringSoon(const MyBuildContext&,
                                                         const StatisticsData& record) {
    auto* banner = new StatisticsBanner(Kind::requestsExpiringSoon, QColor::fromRgba(kAmber));
    banner->setRecord(record);
    return banner;
}

StatisticsBanner* StatisticsBanner::requestExpired(const MyBuildContext&, const StatisticsData& record) {
    auto* banner = new StatisticsBanner(Kind::requestExpired, QColor::fromRgba(kRed));
    banner->setRecord(record);
    return banner;
}

QList<StatisticsBanner*> StatisticsBanner::all(const MyBuildContext& context, const StatisticsData& record,
                                               QLayout* into) {
    const QList<StatisticsBanner*> banners{
        productExpiringSoon(context, record), productExpired(context, record),
        requestsExpiringSoon(context, record), requestExpired(context, record)};
    // hide() marks each banner as explicitly hidden, so showing the parent does not reveal it; it
    // takes a call on the banner itself.
    for (StatisticsBanner* banner : banners) {
        into->addWidget(banner);
        banner->hide();
    }
    return banners;
}

qint64 StatisticsBanner::countOf(Kind kind, const StatisticsData& record) {
    switch (kind) {
        case Kind::productExpiringSoon:
            return record.expiringProductsCount();
        case Kind::productExpired:
            return record.expiredProductsCount();
        case Kind::requestsExpiringSoon:
            return record.expiringRequestsCount();
        case Kind::requestExpired:
            return record.expiredRequestsCount();
    }
    return 0;
}

void StatisticsBanner::goToProducts() {
    PageName(PageName::storage).goNamed();
}

void StatisticsBanner::goToDoneRequests() {
    // Back from the board leads here again.
    RoutingService::routeObserver().force(PageName::statistics);
    PageName::NavigationOptions options;
    // The date is the moment of the press in milliseconds since the epoch, so the parameters
    // differ from one press to the next.
    options.queryParameters = {
        {QStringLiteral("status"), QStringLiteral("done")},
        {QStringLiteral("date"), QString::number(QDateTime::currentMSecsSinceEpoch())}};
    PageName(PageName::orders).goNamed(options);
}

// The count must be stored first, because title() reads it. The texts are translated only here, so
// a change of language needs another call.
void StatisticsBanner::setRecord(const StatisticsData& record) {
    count_ = countOf(kind_, record);
    titleLabel_->setText(title());
    subtitleLabel_->setText(subtitle());
    viewList_->setText(MyString::tr(QStringLiteral("View List")));
}

// The count is printed without grouping, as in "1200 Expired Products".
QString StatisticsBanner::title() const {
    return QString::number(count_) + u' ' + MyString::tr(QString::fromLatin1(wordingOf(kind_).phrase));
}

QString StatisticsBanner::subtitle() const {
    return MyString::tr(QString::fromLatin1(wordingOf(kind_).subtitle));
}

QRect StatisticsBanner::faceRect() const {
    // There is more room below than above, since the shadow falls downwards. A widget of 460 by
    // 120 gives a face of 440 by 100 at (10, 5). With the entrance at 0.25 that face stands 15
    // pixels lower: 0.75 * 100 / 5.
    QRect face = rect().adjusted(kShadow, kShadow / 2, -kShadow, -kShadow * 3 / 2);
    // Entering, the face rises from a fifth of its height below.
    if (entrance_.state() == QAbstractAnimation::Running)
        face.translate(0, int((1.0 - entrance_.currentValue().toDouble()) * face.height() / 5));
    return face;
}

void StatisticsBanner::placeFace() {
    face_->setGeometry(faceRect());
}

void StatisticsBanner::setStacked(bool stacked) {
    // Does nothing when the layout already fits, so resizing within one mode leaves the grid
    // alone.
    if (grid_->indexOf(titleLabel_) >= 0 && stacked == stacked_) return;
    stacked_ = stacked;
    // Narrow, the title takes the whole width and the button stands beside the subtitle.
    grid_->removeWidget(titleLabel_);
    // A grid item's span is set when it is added, so the title is taken out and added again. Two
    // columns let it run above the button as well.
    grid_->addWidget(titleLabel_, 0, 0, 1, stacked ? 2 : 1, Qt::AlignTop);
    const int margin = stacked ? kBannerMargin - 4 : kBannerMargin;
    grid_->setContentsMargins(margin, margin, margin, margin);
}

void StatisticsBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The entrance offset changes only the position, so it cannot switch the layout. A widget 459
    // wide has a face of 439 and is stacked; at 460 it is not.
    setStacked(faceRect().width() < kStackedWidth);
    placeFace();
}

void StatisticsBanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show plays the entrance; hiding and showing the banner again leaves it as it
    // is.
    if (entered_) return;
    entered_ = true;
    auto* fade = new QGraphicsOpacityEffect(this);
    // The opacity is 0 before the effect is attached, so the banner does not flash in full before
    // the first tick. The widget takes ownership of the effect.
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    entrance_.start();
}

// Hovering changes only the shadow, so a repaint is enough and the layout stays untouched.
void StatisticsBanner::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    update();
}

void StatisticsBanner::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    update();
}

void StatisticsBanner::paintEvent(QPaintEvent* /*event*/) {
    // The shadow in the banner colour: deeper and wider while the pointer is over it.
    const int elevation = hovered_ ? 20 : 15;
    const double strength = hovered_ ? 0.9 : 0.3;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF face = faceRect();
    const int layers = kShadow;
    // Ten faint layers, widest first, add up to a shadow that is densest next to the face. The
    // widest reaches 7.5 pixels sideways at rest and 10 when hovered, and 1.2 times that
    // downwards, which stays within the margins of faceRect().
    for (int i = layers; i >= 1; --i) {
        const double spread = double(i) * elevation / 20.0;
        // The strength is shared among the layers: at rest each has an opacity of 0.3 / 16, about
        // 0.019, and hovered 0.9 / 16, about 0.056.
        painter.setBrush(StatisticsStyle::withOpacity(color_, strength / (layers * 1.6)));
        painter.drawRoundedRect(face.adjusted(-spread, -spread / 2, spread, spread * 1.2),
                                kBannerRadius + spread, kBannerRadius + spread);
    }
}
