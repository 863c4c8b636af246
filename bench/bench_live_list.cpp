// A page's live list of 200 rows brought in line after one item changed,
// against the same change in a bare QListView over a QStandardItemModel. Both
// sides then lay out and paint their visible rows. The page's list comes from
// an in-memory stream, so no database time is in the figure.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "bench/ratio_summary.h"
#include "engine/async/value_subject.h"
#include "engine/local_settings.h"
#include "mixin/stream_list_mixin.h"
#include "shared/keyed_row_list.h"

namespace {

constexpr int kRows = 200;
constexpr int kRowHeight = 40;
constexpr int kChangedRow = 3;  // a visible one
const QSize kWindow(480, 800);

struct Client {
    QString id;
    QString name;
    bool operator==(const Client&) const = default;
};

QList<Client> clients() {
    QList<Client> list;
    for (int i = 0; i < kRows; ++i)
        list.append({QStringLiteral("c%1").arg(i, 4, 10, QChar('0')), QStringLiteral("Client %1").arg(i)});
    return list;
}

// A list page whose one chunk is the whole list held in memory.
class LiveListPage : public StreamListMixin<Client> {
public:
    explicit LiveListPage(const engine::ValueSubject<QList<Client>>& source) : source_(source) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        rows = new KeyedRowList(kRowHeight, this);
        layout->addWidget(rows);
    }

    KeyedRowList* rows;
    int made = 0;
    int updates = 0;

protected:
    double tailHeigh() const override { return kRowHeight; }
    engine::Stream<QList<Client>> getStream(int, const std::optional<Client>&,
                                            const std::optional<Client>&) override {
        return source_.stream();
    }
    void build2() override {
        rows->sync(
            formatedList(), [](const Client& client) { return client.id; },
            [this](const Client& client) {
                ++made;
                return new QLabel(client.name);
            },
            [this](QLabel* label, const Client& client) {
                ++updates;
                label->setText(client.name);
            });
    }

private:
    engine::ValueSubject<QList<Client>> source_;
};

// What both sides do after the change: run what the change posted (layout
// requests, updates) and paint the visible rows now. A grab paints the
// viewport and its children whatever the backing store holds; repaint() on
// the offscreen platform painted the list view but skipped the page's rows.
void layOutAndPaint(QWidget* viewport) {
    QCoreApplication::sendPostedEvents();
    benchmark::DoNotOptimize(viewport->grab());
}

void showAndSettle(QWidget& widget) {
    widget.resize(kWindow);
    widget.show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

QString textAt(const LiveListPage& page, int row) {
    return static_cast<QLabel*>(page.rows->rowAt(row))->text();
}

void pageSide(benchmark::State& state) {
    QList<Client> list = clients();
    engine::ValueSubject<QList<Client>> source(list);
    LiveListPage page(source);
    showAndSettle(page);
    while (page.rows->count() < kRows) QCoreApplication::processEvents();
    if (page.made != kRows || textAt(page, kRows - 1) != list.last().name) {
        state.SkipWithError("the page does not show the list");
        return;
    }

    int version = 0;
    for (auto _ : state) {
        list[kChangedRow].name = QStringLiteral("Client %1 v%2").arg(kChangedRow).arg(++version);
        const int builds = page.buildCount();
        source.add(list);
        while (page.buildCount() == builds) QCoreApplication::processEvents();
        layOutAndPaint(page.rows->viewport());
    }

    // Every change updated one row, made none and reached the screen.
    if (page.updates != version || page.made != kRows || textAt(page, kChangedRow) != list[kChangedRow].name)
        state.SkipWithError("the page did not update exactly the changed row");
}

void listViewSide(benchmark::State& state) {
    const QList<Client> list = clients();
    QStandardItemModel model;
    for (const Client& client : list) {
        auto* item = new QStandardItem(client.name);
        item->setSizeHint(QSize(0, kRowHeight));
        model.appendRow(item);
    }
    QListView view;
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setUniformItemSizes(true);
    view.setModel(&model);
    showAndSettle(view);

    int version = 0;
    for (auto _ : state) {
        model.setData(model.index(kChangedRow, 0),
                      QStringLiteral("Client %1 v%2").arg(kChangedRow).arg(++version));
        layOutAndPaint(view.viewport());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The page reads the dark-mode flag from the local settings.
    QTemporaryDir settingsDir;
    engine::LocalSettings::setInstance(
        std::make_shared<engine::IniSettings>(settingsDir.filePath(QStringLiteral("settings.ini"))));

    benchmark::RegisterBenchmark("live_list/page", pageSide)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("live_list/list_view", listViewSide)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.printRatio("page/list_view [200 rows, one changed]", "live_list/page", "live_list/list_view", 2);
    benchmark::Shutdown();
    return summary.anyFailed() ? 1 : 0;
}
