#include "tests/screens/screen_renderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTest>
#include <QVBoxLayout>

#include "tests/screens/hostile_names.h"
#include "tests/screens/screen_look.h"
#include "tests/screens/warning_recorder.h"
#include "tests/support/layout_audit.h"

namespace {

// How long the window's widgets must go without an event to count as
// settled, and how long a screen may keep moving (an animation) before it
// is taken as it is.
constexpr std::chrono::milliseconds kQuiet{50};
constexpr int kSettleLimitMs = 2000;

// Watches the events sent to a window's widgets: layout, polish, paint,
// timers of what is still moving.
class QuietWatch : public QObject {
public:
    explicit QuietWatch(QWidget* window) : window_(window) {
        qApp->installEventFilter(this);
        sinceLastEvent_.start();
    }
    ~QuietWatch() override { qApp->removeEventFilter(this); }

    bool quietFor(std::chrono::milliseconds span) const { return sinceLastEvent_.elapsed() >= span.count(); }

protected:
    bool eventFilter(QObject* receiver, QEvent*) override {
        if (receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget == window_ || window_->isAncestorOf(widget)) sinceLastEvent_.restart();
        }
        return false;
    }

private:
    QWidget* window_;
    QElapsedTimer sinceLastEvent_;
};

QString sizeText(const QSize& size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Shows the screen, takes its picture and audits it; the screen is disposed of on the way out.
QStringList showAndCheck(const ScreenRender& render, QWidget* screen, const QDir& folder) {
    QStringList findings;
    QWidget window;
    window.setObjectName(QStringLiteral("screenWindow"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window keeps the render's size whatever the screen asks for (and
    // the offscreen platform warns of any size limit put on a window): a
    // screen that needs more is a finding, and its picture shows the cut.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(screen);
    window.resize(render.size());
    window.show();
    QuietWatch watch(&window);
    if (render.ready &&
        !QTest::qWaitFor([&] { return render.ready(screen); }, int(render.readyLimit.count())))
        findings << QStringLiteral("not ready within %1 ms").arg(render.readyLimit.count());
    // A screen still moving at the limit is taken as it is.
    (void)QTest::qWaitFor([&] { return watch.quietFor(kQuiet); }, kSettleLimitMs);

    const QSize needed = layout->minimumSize();
    if (needed.width() > window.width() || needed.height() > window.height())
        findings << QStringLiteral("does not fit: the screen needs at least %1, the window is %2")
                        .arg(sizeText(needed), sizeText(window.size()));
    const QString file = folder.filePath(render.fileName());
    if (!window.grab().save(file)) findings << QStringLiteral("could not write %1").arg(file);
    // Every screen is checked for the hostile names; only the screens that show them can hold them.
    for (const LayoutFinding& finding : LayoutAudit::check(&window, HostileNames::typedMarkup()))
        findings << finding.toString();

    disposeScreen(screen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return findings;
}

}  // namespace

QString ScreenRender::fileName() const {
    QString name = entry;
    if (!state.isEmpty()) name += u'-' + state;
    return name + QStringLiteral("-%1-%2-%3.png")
                      .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                           desktop ? QStringLiteral("desktop") : QStringLiteral("narrow"));
}

QString ScreenRender::context() const {
    return (state.isEmpty() ? entry : entry + u'-' + state) +
           QStringLiteral(" %1 %2 %3")
               .arg(language, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                    desktop ? QStringLiteral("desktop") : QStringLiteral("narrow"));
}

QStringList renderScreen(const ScreenRender& render, ScreenFixture& fixture, const QDir& folder,
                         WarningRecorder& warnings) {
    QStringList findings;
    warnings.start();
    try {
        applyLook(render.language, render.dark, render.desktop);
        QWidget* screen = render.make(fixture);
        if (!screen)
            findings << QStringLiteral("the screen was not made");
        else
            findings << showAndCheck(render, screen, folder);
    } catch (const std::exception& error) {
        findings << QStringLiteral("failed: ") + QString::fromUtf8(error.what());
    }
    findings << warnings.stop();
    for (QString& finding : findings) finding.prepend(render.context() + QStringLiteral(": "));
    return findings;
}
