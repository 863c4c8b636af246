/*
 * Checks the round avatars: which face they show with and without a picture, how they follow an
 * upload, and what a tap does. Pictures come from a local server that hands out a plain blue PNG,
 * and upload progress is fed in by hand through a stream controller. Both arrive through the event
 * loop, so most results are waited for, then confirmed by properties or by counting pixels in a
 * grabbed image. The routing fixture and the server live for the whole run, while the picture
 * folder, the window and the router are cleared for each test.
 */
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "engine/async/stream_controller.h"
#include "routing/go_router.h"
#include "services/image_cache.h"
#include "shared/avatars/add_photo_button.h"
#include "shared/avatars/avatar_circle.h"
#include "shared/avatars/circle_tap_area.h"
#include "shared/avatars/my_avatar.h"
#include "shared/avatars/simple_avatar.h"
#include "shared/avatars/upload_progress.h"
#include "shared/avatars/user_avatar.h"
#include "shared/picture_box.h"
#include "shared/progress_ring.h"
#include "tests/support/image_server.h"
#include "utils/app_icons.h"
#include "utils/assets.h"
#include "widgets/theme_service.h"

using namespace testing;

namespace {

// A single flat colour survives scaling and clipping, so the tests can look for blue without
// knowing where in the avatar a pixel comes from.
QByteArray bluePng() {
    QImage image(QSize(64, 64), QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// How many pixels of the widget are near the colour.
int pixelsNear(QWidget& widget, const QColor& colour) {
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The differences of the three channels are added and must stay below 24, which allows
            // for smoothing and rounding. Against (0, 0, 128), a pixel (5, 5, 140) differs by 22
            // and counts, while (8, 8, 136) differs by 24 and does not.
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) +
                    qAbs(c.blue() - colour.blue()) <
                24)
                ++count;
        }
    return count;
}

// Finds the first T at any depth below the part that would be visible if the part were. Asking
// relative to the part makes this work for avatars that are never shown in a window. The result is
// null when there is none.
template <class T>
T* shownFace(QWidget* part) {
    for (auto* face : part->findChildren<T*>())
        if (face->isVisibleTo(part)) return face;
    return nullptr;
}

}  // namespace

// The avatars over a loopback picture server and, for the profile link, the
// app's router on a temporary back end.
class AvatarsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture_;
    std::unique_ptr<ImageServer> server_;
    std::unique_ptr<QWidget> window_;

    static QString path() { return RoutingService::router()->currentLocation().path(); }

private slots:
    void initTestCase() {
        // Comes first so that folders asked of QStandardPaths from here on are the test ones and
        // not the user's.
        QStandardPaths::setTestModeEnabled(true);
        fixture_ = std::make_unique<RoutingFixture>();
        // The routing fixture reads the sources' translations; the emoji face is in the built assets.
        Assets::setRoot(TAVOK_BUILT_ASSETS);
        server_ = std::make_unique<ImageServer>(bluePng());
    }
    // Removes the files an earlier test or run has kept, so that they cannot stand in for a
    // download.
    void init() { QDir(ImageCache::defaultFolder()).removeRecursively(); }
    void cleanup() {
        // The window goes before the router whose pages it shows. In tests that open no window the
        // pointer is empty and this does nothing.
        window_.reset();
        RoutingService::reset();
    }
    void cleanupTestCase() {
        server_.reset();
        fixture_.reset();
    }

    void aUserWithoutPictureShowsTheWhiteProfileIcon() {
        UserAvatar avatar(User{.uid = "u1"}, 80);
        QCOMPARE(avatar.size(), QSize(80, 80));
        auto* face = shownFace<AvatarCircle>(avatar.picturePart());
        QVERIFY(face);
        QCOMPARE(face->background(), ThemeService::baseTheme().colors.primaryLight);
        QCOMPARE(face->icon()->character(), PageName(PageName::profile).icon());
        // The point (6, 40) is 34 from the centre (40, 40) of a circle with radius 40, so it is
        // inside the circle but far out to the left of the icon.
        const QImage image = avatar.grab().toImage();
        // Light primary inside the circle beside the icon, white glyph strokes, nothing pressable.
        QCOMPARE(image.pixelColor(6, 40), QColor(0xEF9A9A));
        QVERIFY(pixelsNear(avatar, Qt::white) > 200);
        // No tap action was passed to the constructor, and that alone has to leave the tap area
        // disabled.
        QVERIFY(!avatar.tapArea()->isEnabled());
    }

    void aTapWithGo2ProfileOpensTheProfilePage() {
        QVERIFY(fixture_->enter("owner", "s1"));
        // Starts on another settings page, so that arriving at the profile can only be the work of
        // the tap.
        window_ = showAppRouter(window_, "/settings/help");
        QTRY_COMPARE(path(), QString("/settings/help"));
        auto* avatar = new UserAvatar(User{.uid = "u1"}, 40, &UserAvatar::go2Profile);
        // The layout makes the avatar a child of the window, so it is deleted with the window in
        // cleanup().
        window_->layout()->addWidget(avatar);
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCOMPARE(avatar->tapArea()->cursor().shape(), Qt::PointingHandCursor);
        // The corner outside the circle is no part of the button.
        QTest::mouseClick(avatar->tapArea(), Qt::LeftButton, {}, QPoint(1, 1));
        // Nothing signals that a click was ignored, so a wrong navigation gets 100 ms to show. In
        // a circle 40 across, (1, 1) is about 27 from the centre, outside the radius of 20.
        QTest::qWait(100);
        QCOMPARE(path(), QString("/settings/help"));
        QTest::mouseClick(avatar->tapArea(), Qt::LeftButton, {}, avatar->tapArea()->rect().center());
        QTRY_COMPARE(path(), QString("/settings/profile"));
    }

    void percentOfAFraction_data() {
        // Whole percentages have no decimals and others have two: 0.25 gives "25 %", but 0.333
        // gives "33.30 %" with the trailing zero kept.
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << "0 %";
        QTest::newRow("quarter") << 0.25 << "25 %";
        QTest::newRow("third") << 0.333 << "33.30 %";
        QTest::newRow("all") << 1.0 << "100 %";
    }
    void percentOfAFraction() {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(UploadProgress::percentText(fraction), text);
    }

    void myAvatarFollowsAnUploadToItsEnd() {
        MyAvatar avatar;
        avatar.resize(120, 100);
        int addPhotoTaps = 0;
        avatar.setAddPhotoAction([&] { ++addPhotoTaps; });
        avatar.setShowAddPhoto(true);
        avatar.setLink(server_->url("/picture.png"));
        QTRY_VERIFY(shownFace<PictureBox>(avatar.picturePart()));
        // The avatar uses the largest centred square: in 120 by 100 the side is 100, and the 20
        // left over in width puts 10 on each side.
        QCOMPARE(avatar.square(), QRect(10, 0, 100, 100));
        // The button grows in over time, so the click waits until it has its full size.
        QTRY_COMPARE(avatar.addPhotoButton()->growth(), 1.0);
        QTest::mouseClick(avatar.addPhotoButton(), Qt::LeftButton, {},
                          avatar.addPhotoButton()->rect().center());
        QCOMPARE(addPhotoTaps, 1);

        engine::StreamController<double> upload;
        avatar.setUploadProgress(upload.stream());
        // The text is there as soon as the stream is set, before any value, but the picture is
        // dimmed only once progress is above 0.
        QCOMPARE(avatar.progressText(), QString("0 %"));
        QVERIFY(!avatar.isDimmed());

        upload.add(0.25);
        QTRY_COMPARE(avatar.progressText(), QString("25 %"));
        QVERIFY(avatar.isDimmed());
        QVERIFY(!avatar.addPhotoButton()->isOpen());
        // Waiting for the button to shrink away also keeps it from covering picture pixels in the
        // count below.
        QTRY_COMPARE(avatar.addPhotoButton()->growth(), 0.0);
        // Blue dimmed by half black.
        QVERIFY(pixelsNear(avatar, QColor(0, 0, 128)) > 1000);

        // An upload ends here with a 0 and the closing of the stream. The avatar then has to
        // return to its earlier look: no text, no dimming, and the button open again.
        upload.add(0.0);
        upload.close();
        QTRY_COMPARE(avatar.progressText(), QString());
        QVERIFY(!avatar.isDimmed());
        QVERIFY(avatar.addPhotoButton()->isOpen());
        QTRY_COMPARE(avatar.addPhotoButton()->growth(), 1.0);
    }

    void myAvatarWarnsOfAFailedUpload() {
        MyAvatar avatar;
        avatar.resize(80, 80);
        engine::StreamController<double> upload;
        avatar.setUploadProgress(upload.stream());
        upload.add(0.5);
        // The error is sent only after a value has been shown, so the warning sign has to replace
        // a percentage already on display.
        QTRY_COMPARE(avatar.progressText(), QString("50 %"));
        upload.addError(std::make_exception_ptr(std::runtime_error("refused")));
        QTRY_COMPARE(avatar.progressText(), QString::fromUtf8("\u26A0"));
    }

    void simpleAvatarShowsTheUploadAndItsEnd() {
        engine::StreamController<double> upload;
        SimpleAvatar::Options options;
        options.stream = upload.stream();
        SimpleAvatar avatar(false, std::nullopt, 60, options);
        // The third argument is a radius: 60 gives a widget 120 wide and high.
        QCOMPARE(avatar.size(), QSize(120, 120));
        QVERIFY(avatar.ring());
        // Until the first value arrives there is no text and the ring turns without a fraction,
        // unlike MyAvatar, which starts with "0 %".
        QCOMPARE(avatar.progressText(), QString());
        QVERIFY(avatar.ring()->turning());

        upload.add(0.25);
        QTRY_COMPARE(avatar.progressText(), QString("25 %"));
        QCOMPARE(avatar.ring()->fraction(), 0.25);
        upload.add(0.0);
        upload.close();
        // After the closing 0 the text stays at "0 %" and the ring stays in place but stands
        // still, where MyAvatar clears its text.
        QTRY_COMPARE(avatar.progressText(), QString("0 %"));
        QCOMPARE(avatar.ring()->fraction(), 0.0);
        QVERIFY(!avatar.ring()->turning());
    }

    void simpleAvatarRingsOnlyWhileBusy_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("ring");
        QTest::newRow("idle") << false << false;
        QTest::newRow("loading") << true << true;
    }
    void simpleAvatarRingsOnlyWhileBusy() {
        QFETCH(bool, loading);
        QFETCH(bool, ring);
        SimpleAvatar avatar(loading, std::nullopt, 30);
        // When idle there is no ring at all, so ring() is null and must not be used before this is
        // known.
        QCOMPARE(avatar.ring() != nullptr, ring);
        if (ring) QVERIFY(avatar.ring()->turning());
        QCOMPARE(avatar.progressText(), QString());
    }

    void simpleAvatarSetsItsEmojiLeftOfTheCentre_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void simpleAvatarSetsItsEmojiLeftOfTheCentre() {
        QFETCH(Qt::LayoutDirection, direction);
        SimpleAvatar avatar(false, QString(), 60);
        // The shift to the left has to be the same in both directions; a layout that mirrored it
        // would move the emoji to the right and fail below.
        avatar.setLayoutDirection(direction);
        auto* face = qobject_cast<AvatarCircle*>(avatar.content());
        QVERIFY(face);
        QVERIFY(face->icon()->isEmoji());
        QCOMPARE(face->icon()->character(), QStringLiteral("🤝"));
        // Without a colour of its own: the dark primary behind the theme's white text on primary.
        QCOMPARE(face->background(), ThemeService::baseTheme().colors.primaryDark);
        // The drawn emoji's middle lies left of the circle's middle.
        const QImage image = avatar.grab().toImage();
        // Averages the x of the pixels that differ from the background. Only those within 50 of
        // the centre (60, 60) count, which leaves out the corners and the smoothed rim of the
        // circle of radius 60. An emoji drawn evenly from 36 to 76 averages 56 and passes; a
        // centred one averages 60 and fails.
        qreal sum = 0;
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != face->background() &&
                    QLineF(QPointF(x, y), QPointF(60, 60)).length() < 50) {
                    sum += x;
                    ++count;
                }
        QVERIFY(count > 0);
        QVERIFY2(sum / count < 58, qPrintable(QString::number(sum / count)));
    }

    void aFailingLinkShowsTheBareCircleOrAWarning() {
        const QString link = server_->url("/missing.png");
        MyAvatar avatar;
        avatar.resize(60, 60);
        avatar.setBackgroundColor(Qt::green);
        avatar.setLink(link);
        SimpleAvatar simple(false, link, 30);
        // Both conditions are needed, so that a circle seen while the progress ring is still
        // showing does not end the wait.
        QTRY_VERIFY(shownFace<AvatarCircle>(avatar.picturePart()) &&
                    !shownFace<ProgressRing>(avatar.picturePart()));
        auto* bare = shownFace<AvatarCircle>(avatar.picturePart());
        QVERIFY(!bare->icon());
        QCOMPARE(bare->background(), QColor(Qt::green));

        QTRY_VERIFY(shownFace<AvatarCircle>(simple.content()) &&
                    shownFace<AvatarCircle>(simple.content())->icon());
        auto* warning = shownFace<AvatarCircle>(simple.content());
        QCOMPARE(warning->icon()->codePoint, char32_t(AppIcons::codePoint(AppIcons::Name::warning)));
        QVERIFY(pixelsNear(simple, QColor(0xF44336)) > 20);
    }

    void simpleAvatarHandsOverWhatItLoaded() {
        // Without an onPressed option the button stays disabled, even though a picture is to be
        // loaded.
        SimpleAvatar idle(false, server_->url("/picture.png"), 30);
        QVERIFY(!idle.button()->isEnabled());

        QList<std::optional<QPixmap>> pressed;
        SimpleAvatar::Options options;
        options.onPressed = [&](std::optional<QPixmap> picture) { pressed << picture; };
        SimpleAvatar avatar(false, server_->url("/slow.png"), 30, options);
        QVERIFY(avatar.button()->isEnabled());
        // The slow link has delivered nothing yet, so the action is called with an empty optional
        // rather than being held back.
        QTest::mouseClick(avatar.button(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(pressed.size(), 1);
        QVERIFY(!pressed.first());

        // The spy has to listen before the picture arrives, and the slow link leaves time for
        // that.
        QSignalSpy loaded(&avatar, &SimpleAvatar::pictureChanged);
        QTRY_COMPARE(loaded.size(), 1);
        QTest::mouseClick(avatar.button(), Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(pressed.size(), 2);
        QVERIFY(pressed.last());
        // The pixel (32, 32) is the middle of the 64 by 64 picture the server sends.
        QCOMPARE(pressed.last()->toImage().pixelColor(32, 32), QColor(Qt::blue));
    }
};

QTEST_MAIN(AvatarsTest)
#include "tst_avatars.moc"
