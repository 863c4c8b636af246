// The clients page over 10,000 live clients on a temporary back end, ordered
// by creation time: its paged live list feeding the entity list model,
// painted by the client row painter, against a bare list view whose model is cleared and filled again with
// text items from the same live chunk queries on every snapshot. Each side is timed from opening to row 500
// painted (scrolling as the paged list pages: the next chunk once the end is within 200 pixels), and from one
// client's name changing in the back end to its row repainted; heap growth is taken from before the list is
// made to after the scroll. The products page is measured the same way over 2,000 live products by name: its
// one live list, narrowed on the device by the search text, against a bare list view refilled from the same
// live query on every snapshot. The request board is measured over 5,000 done requests and a few preparing
// ones: from making it to its done tab painted with its first page, and from one done request moved to
// preparing by another device until both tabs show the move (bench/board_spans.h).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/board_requests.h"
#include "bench/board_spans.h"
#include "bench/document_counts.h"
#include "bench/list_waits.h"
#include "bench/ratio_summary.h"
#include "extensions/my_date_time.h"
#include "models/client_order_by.h"
#include "pages/home/clients/clients_page.h"
#include "pages/home/storage/storage_page.h"
#include "services/database/collection_reference.h"
#include "services/database/database.h"
#include "shared/list/client_row_painter.h"
#include "shared/list/product_row_painter.h"
#include "shared/list/request_card_painter.h"
#include "tests/app/services/store_service_fixture.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"
#include "utils/local_s.h"

using engine::db::WriteKind;

namespace {

const QString kClients = QStringLiteral("stores/s1/clients");
constexpr int kRowHeight = ClientRowPainter::kRowHeight;
constexpr int kTargetRow = 500;
const QSize kWindow(480, 800);
const engine::DateTime kFirstCreated = engine::DateTime::utc(2024, 1, 1);

const QString kProducts = QStringLiteral("stores/s1/products");
int documents = 10000;
int products = 2000;
int requests = 5000;
std::unique_ptr<testing::StoreServiceFixture> fixture;
// Every rename gives a new name, over every run of every side.
int renames = 0;
// Heap growth in bytes of each side's last open, for the summary.
std::map<std::string, double> heapGrowth;

QString clientId(int i) {
    return QStringLiteral("c%1").arg(i, 5, 10, QChar('0'));
}

// Clients created a second apart, every third with an address.
void seedClients(int count) {
    for (int start = 0; start < count; start += 250) {
        engine::db::Batch batch;
        for (int i = start; i < std::min(count, start + 250); ++i) {
            Client client{.id = clientId(i),
                          .storeID = QStringLiteral("s1"),
                          .firstName = QStringLiteral("Client"),
                          .lastName = QString::number(i),
                          .phoneNumber = QStringLiteral("+21355%1").arg(i, 7, 10, QChar('0')),
                          .createdAt = kFirstCreated.add(std::chrono::seconds(i))};
            if (i % 3 == 0) {
                client.address = Address::empty();
                client.address->firstLine = QStringLiteral("%1 rue Didouche Mourad, Alger").arg(i % 200);
            }
            batch.append({WriteKind::Set, kClients + u'/' + client.id, client.json().toMap()});
        }
        fixture->commitOutside(batch);
    }
}

QString productId(int i) {
    return QStringLiteral("p%1").arg(i, 5, 10, QChar('0'));
}
QString productName(int i) {
    return QStringLiteral("Product %1").arg(i, 5, 10, QChar('0'));
}

// Products whose names sort as their numbers, each with a tier and a lot.
void seedProducts(int count) {
    for (int start = 0; start < count; start += 250) {
        engine::db::Batch batch;
        for (int i = start; i < std::min(count, start + 250); ++i) {
            const Product product{.id = productId(i),
                                  .name = productName(i),
                                  .storeId = QStringLiteral("s1"),
                                  .currency = QStringLiteral("DZD"),
                                  .prices = {Price{.value = 3000 + i}},
                                  .purchasePrices = {Price{.value = 2000, .quantity = 10 + i % 40}},
                                  .createdAt = kFirstCreated.add(std::chrono::seconds(i)),
                                  .isActive = true};
            batch.append({WriteKind::Set, kProducts + u'/' + product.id, product.json().toMap()});
        }
        fixture->commitOutside(batch);
    }
}

// Done requests a minute apart, each for a client and a product of the
// store, and a few preparing ones.
void seedRequests(int count) {
    for (int start = 0; start < count; start += 250) {
        engine::db::Batch batch;
        for (int i = start; i < std::min(count, start + 250); ++i) {
            batch.append(board_requests::storing(
                board_requests::done(i, clientId(i % documents), productId(i % products))));
        }
        fixture->commitOutside(batch);
    }
    engine::db::Batch batch;
    for (int i = 0; i < board_requests::kPreparing; ++i)
        batch.append(board_requests::storing(board_requests::preparing(i, clientId(i), productId(i))));
    fixture->commitOutside(batch);
}

// The first page a board's tab asks for: rows of a window and a half.
int boardPageSize() {
    return std::max(1, int(kWindow.height() * 1.5 / RequestCardPainter::kRowHeight));
}

// A chunk of the clients by creation time, from a cursor (included) and up
// to another (excluded), as the paged list asks for it.
DatabaseQuery clientsChunk(int size, const std::optional<QVariantList>& from,
                           const std::optional<QVariantList>& before) {
    DatabaseQuery query = Database::instance().collection(kClients).orderBy("createdAt");
    if (from) query = query.startAt(*from);
    if (before) query = query.endBefore(*before);
    if (size > 0) query = query.limit(size);
    return query;
}

// Rows of one size per window and a half, as the paged list reads them.
int chunkSize() {
    return std::max(1, int(kWindow.height() * 1.5 / ClientsPageState::kRowHeight));
}

// The baseline: the same chunk queries, each snapshot clearing the model and
// filling it again with one text item per client.
class PlainClientList {
public:
    PlainClientList() {
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setUniformItemSizes(true);
        view.setModel(&model);
        QObject::connect(view.verticalScrollBar(), &QScrollBar::valueChanged, [this](int value) {
            if (view.verticalScrollBar()->maximum() - value <= 200 && !loading) startChunk();
        });
        startChunk();
    }

    QListView view;
    QStandardItemModel model;

private:
    // As the paged list does: a new chunk starts at the last item shown, and
    // once it has its first items the chunk before follows the range up to it.
    void startChunk() {
        std::optional<QVariantList> from;
        if (!chunks.empty() && !chunks.back().isEmpty()) from = cursorOf(chunks.back().last());
        const std::size_t index = chunks.size();
        chunks.emplace_back();
        cursors.push_back(from);
        loading = true;
        subscriptions.push_back(listen(index, clientsChunk(chunkSize(), from, std::nullopt), true));
    }

    engine::Subscription listen(std::size_t index, const DatabaseQuery& query, bool fresh) {
        auto first = std::make_shared<bool>(fresh);
        return query.snapshots().listen([this, index, first](const engine::db::QuerySnapshot& snapshot) {
            chunks[index] = snapshot.documents;
            if (index + 1 == chunks.size()) loading = false;
            if (std::exchange(*first, false) && index > 0 && cursors[index])
                subscriptions[index - 1] =
                    listen(index - 1, clientsChunk(0, cursors[index - 1], cursors[index]), false);
            refill();
        });
    }

    static QVariantList cursorOf(const engine::db::DocumentSnapshot& document) {
        return {document.data->value("createdAt"), document.id};
    }

    void refill() {
        // A reset puts the view back at the top: it keeps its place, as any list must.
        const int scrolled = view.verticalScrollBar()->value();
        model.clear();
        QSet<QString> seen;
        for (const auto& chunk : chunks)
            for (const auto& document : chunk) {
                if (seen.contains(document.id)) continue;
                seen.insert(document.id);
                auto* item = new QStandardItem(document.data->value("displayName").toString());
                item->setSizeHint(QSize(0, kRowHeight));
                model.appendRow(item);
            }
        view.doItemsLayout();
        view.verticalScrollBar()->setValue(scrolled);
    }

    std::vector<QList<engine::db::DocumentSnapshot>> chunks;
    std::vector<std::optional<QVariantList>> cursors;
    std::vector<engine::Subscription> subscriptions;
    bool loading = false;
};

// The products' baseline: the same one live query by name, each snapshot
// clearing the model and filling it again with one text item per product.
class PlainProductList {
public:
    PlainProductList() {
        view.setFrameShape(QFrame::NoFrame);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setUniformItemSizes(true);
        view.setModel(&model);
        subscription = Database::instance().collection(kProducts).orderBy("name").snapshots().listen(
            [this](const engine::db::QuerySnapshot& snapshot) { refill(snapshot); });
    }

    QListView view;
    QStandardItemModel model;

private:
    void refill(const engine::db::QuerySnapshot& snapshot) {
        const int scrolled = view.verticalScrollBar()->value();
        model.clear();
        for (const auto& document : snapshot.documents) {
            auto* item = new QStandardItem(document.data->value("name").toString());
            item->setSizeHint(QSize(0, ProductRowPainter::kRowHeight));
            model.appendRow(item);
        }
        view.doItemsLayout();
        view.verticalScrollBar()->setValue(scrolled);
    }

    engine::Subscription subscription;
};

// Pages down as a user flinging to the end would, until the row is painted.
bool scrollUntilPainted(QListView& view, int row) {
    QScrollBar* bar = view.verticalScrollBar();
    const bool loaded = runUntil([&] {
        if (view.model()->rowCount() > row) return true;
        bar->setValue(bar->maximum());
        return false;
    });
    if (!loaded) return false;
    const QModelIndex index = view.model()->index(row, 0);
    PaintWatch watch(view.viewport(), [] { return true; });
    view.scrollTo(index);
    watch.rect = view.visualRect(index);
    return runUntil([&] { return watch.paints > 0; });
}

// Opening a list, and what it shows.
struct ListSide {
    std::function<void()> open;
    std::function<QListView*()> view;
    std::function<QString(int row)> nameAt;
    std::function<void()> close;
};

// What a list shows of its documents, and how one of them is renamed.
struct ListData {
    // The name the row shows once the list is open.
    std::function<QString(int row)> shownAt;
    // The n-th rename of the row's document: the fields written and the name the row shows then.
    std::function<std::pair<engine::db::Write, QString>(int row, int n)> rename;
};

ListData clientData() {
    return {[](int row) { return QStringLiteral("Client %1").arg(row); },
            [](int row, int n) {
                const QString firstName = QStringLiteral("Renamed%1").arg(n);
                const QString shown = firstName + QStringLiteral(" %1").arg(row);
                return std::pair{engine::db::Write{WriteKind::Merge,
                                                   kClients + u'/' + clientId(row),
                                                   {{"firstName", firstName}, {"displayName", shown}}},
                                 shown};
            }};
}

ListData productData() {
    return {&productName, [](int row, int n) {
                // The new name keeps the product's place in the name order.
                const QString shown = productName(row) + QStringLiteral(" renamed %1").arg(n);
                return std::pair{
                    engine::db::Write{WriteKind::Merge, kProducts + u'/' + productId(row), {{"name", shown}}},
                    shown};
            }};
}

ListSide pageSide() {
    auto page = std::make_shared<std::unique_ptr<ClientsPage>>();
    return {[page] {
                RouterState state;
                state.pageKey = QStringLiteral("clients");
                *page = std::make_unique<ClientsPage>(state, nullptr, state.pageKey);
                (*page)->resize(kWindow);
                (*page)->show();
            },
            [page] { return (*page)->listView(); },
            [page](int row) { return (*page)->model().itemAt(row).displayName(); },
            [page] {
                (*page)->unmount();
                page->reset();
            }};
}

ListSide productPageSide() {
    auto page = std::make_shared<std::unique_ptr<StoragePage>>();
    return {[page] {
                RouterState state;
                state.pageKey = QStringLiteral("storage");
                *page = std::make_unique<StoragePage>(state, nullptr, state.pageKey);
                (*page)->resize(kWindow);
                (*page)->show();
            },
            [page] { return (*page)->listView(); },
            [page](int row) { return (*page)->model().itemAt(row).name; },
            [page] {
                (*page)->unmount();
                page->reset();
            }};
}

ListSide plainProductSide() {
    auto list = std::make_shared<std::unique_ptr<PlainProductList>>();
    return {[list] {
                *list = std::make_unique<PlainProductList>();
                (*list)->view.resize(kWindow);
                (*list)->view.show();
            },
            [list] { return &(*list)->view; }, [list](int row) { return (*list)->model.item(row)->text(); },
            [list] { list->reset(); }};
}

ListSide plainSide() {
    auto list = std::make_shared<std::unique_ptr<PlainClientList>>();
    return {[list] {
                *list = std::make_unique<PlainClientList>();
                (*list)->view.resize(kWindow);
                (*list)->view.show();
            },
            [list] { return &(*list)->view; }, [list](int row) { return (*list)->model.item(row)->text(); },
            [list] { list->reset(); }};
}

void openToRow(benchmark::State& state, const std::string& name, ListSide side, ListData data) {
    qint64 growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        settle();
        const qint64 before = heapInUse();
        state.ResumeTiming();
        side.open();
        const bool shown = scrollUntilPainted(*side.view(), kTargetRow);
        state.PauseTiming();
        growth = heapInUse() - before;
        const bool right = shown && side.nameAt(kTargetRow) == data.shownAt(kTargetRow);
        side.close();
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the list did not show the row it should");
            return;
        }
    }
    state.counters["heap_kB"] = double(growth) / 1024;
    heapGrowth[name] = double(growth);
}

void changeToRepaint(benchmark::State& state, ListSide side, ListData data) {
    side.open();
    if (!scrollUntilPainted(*side.view(), kTargetRow)) {
        side.close();
        state.SkipWithError("the list did not reach its row");
        return;
    }
    settle();
    QString expected;
    PaintWatch watch(side.view()->viewport(), [&] { return side.nameAt(kTargetRow) == expected; });
    for (auto _ : state) {
        const auto [write, shown] = data.rename(kTargetRow, ++renames);
        expected = shown;
        watch.paints = 0;
        watch.rect = side.view()->visualRect(side.view()->model()->index(kTargetRow, 0));
        fixture->commitOutside({write});
        if (!runUntil([&] { return watch.paints > 0; }, 10000)) {
            state.SkipWithError("the changed row was not repainted");
            break;
        }
    }
    side.close();
}

void printHeapRatio(const std::string& page, const std::string& plain) {
    if (!heapGrowth.count(page) || !heapGrowth.count(plain) || heapGrowth[plain] <= 0) return;
    std::printf("ratio %s/plain heap growth = %.2f (target <= 2; %.0f kB against %.0f kB)\n", page.c_str(),
                heapGrowth[page] / heapGrowth[plain], heapGrowth[page] / 1024, heapGrowth[plain] / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // One heap for every thread, so the heap in use counts what the back end
    // decodes for each side as well as what the list keeps.
    mallopt(M_ARENA_MAX, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    documents = documentCounts(argc, argv, {10000}).front();
    if (documents <= kTargetRow) {
        std::fprintf(stderr, "the list needs more than %d clients\n", kTargetRow);
        return 2;
    }
    QApplication app(argc, argv);
    fixture = std::make_unique<testing::StoreServiceFixture>();
    // The assets as the app reads them (the pages' texts in English, the
    // board's document fonts), and the order both sides read in.
    Assets::setRoot(TAVOK_BUILT_ASSETS);
    // The fonts registered before anything is timed, as the app has them once
    // it runs: no side's first open pays for reading them.
    AppFonts::load();
    AppFonts::addEmojiFont();
    LocalS::translationLoader(QLocale(QLocale::English));
    ClientOrderBy::storeValue().add(ClientOrderBy::createdAt);
    if (!fixture->signInAs(QStringLiteral("owner"))) {
        std::fprintf(stderr, "the owner could not sign in\n");
        return 1;
    }
    seedClients(documents);
    products = std::min(products, documents);
    seedProducts(products);
    requests = std::min(requests, documents);
    seedRequests(requests);

    const std::string open = sized("entity_list/open_to_row_500", documents);
    const std::string change = sized("entity_list/change_to_repaint", documents);
    benchmark::RegisterBenchmark(
        (open + "/page").c_str(),
        [&](benchmark::State& state) { openToRow(state, "page", pageSide(), clientData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (open + "/plain").c_str(),
        [&](benchmark::State& state) { openToRow(state, "plain", plainSide(), clientData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (change + "/page").c_str(),
        [](benchmark::State& state) { changeToRepaint(state, pageSide(), clientData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (change + "/plain").c_str(),
        [](benchmark::State& state) { changeToRepaint(state, plainSide(), clientData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    const std::string productsOpen = sized("entity_list/products_open_to_row_500", products);
    const std::string productsChange = sized("entity_list/products_change_to_repaint", products);
    benchmark::RegisterBenchmark(
        (productsOpen + "/page").c_str(),
        [](benchmark::State& state) { openToRow(state, "products page", productPageSide(), productData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((productsOpen + "/plain").c_str(),
                                 [](benchmark::State& state) {
                                     openToRow(state, "products plain", plainProductSide(), productData());
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (productsChange + "/page").c_str(),
        [](benchmark::State& state) { changeToRepaint(state, productPageSide(), productData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (productsChange + "/plain").c_str(),
        [](benchmark::State& state) { changeToRepaint(state, plainProductSide(), productData()); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    const std::string boardOpened = sized("entity_list/board_open", requests);
    const std::string boardChanged = sized("entity_list/board_status_change", requests);
    const QString newestDone = board_requests::doneId(requests - 1);
    benchmark::RegisterBenchmark((boardOpened + "/page").c_str(),
                                 [newestDone](benchmark::State& state) {
                                     boardOpen(state, boardPageSide(kWindow), boardPageSize(), newestDone,
                                               heapGrowth["board page"]);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((boardOpened + "/plain").c_str(),
                                 [newestDone](benchmark::State& state) {
                                     boardOpen(state, plainBoardSide(kWindow, boardPageSize()),
                                               boardPageSize(), newestDone, heapGrowth["board plain"]);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // The newest done request heads the done tab; it moves to preparing and back.
    const ProductRequest moved = board_requests::done(requests - 1, clientId((requests - 1) % documents),
                                                      productId((requests - 1) % products));
    const auto commit = [](const engine::db::Batch& batch) { fixture->commitOutside(batch); };
    benchmark::RegisterBenchmark((boardChanged + "/page").c_str(),
                                 [moved, commit](benchmark::State& state) {
                                     boardStatusChange(state, boardPageSide(kWindow), boardPageSize(), moved,
                                                       commit);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((boardChanged + "/plain").c_str(),
                                 [moved, commit](benchmark::State& state) {
                                     boardStatusChange(state, plainBoardSide(kWindow, boardPageSize()),
                                                       boardPageSize(), moved, commit);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    summary.printRatio("page/plain open to row 500", open + "/page", open + "/plain", 2);
    summary.printRatio("page/plain change to repaint", change + "/page", change + "/plain", 2);
    printHeapRatio("page", "plain");
    summary.printRatio("products page/plain open to row 500", productsOpen + "/page", productsOpen + "/plain",
                       2);
    summary.printRatio("products page/plain change to repaint", productsChange + "/page",
                       productsChange + "/plain", 2);
    printHeapRatio("products page", "products plain");
    summary.printRatio("board page/plain open", boardOpened + "/page", boardOpened + "/plain", 2);
    summary.printRatio("board page/plain status change", boardChanged + "/page", boardChanged + "/plain", 2);
    printHeapRatio("board page", "board plain");
    benchmark::Shutdown();
    fixture.reset();
    return summary.anyFailed() ? 1 : 0;
}
