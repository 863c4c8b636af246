#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/async/stream.h"
#include "engine/async/subscription.h"
#include "mixin/first_frame_mixin.h"
#include "mixin/mixin_errors.h"
#include "mixin/page_state.h"

// The key a list item is merged by: its document id.
template <class T>
QString listItemId(const T& item) {
    return item.id;
}

// A long live list read in chunks of about one and a half windows of rows;
// the next chunk is asked for when a scroll comes within 200 pixels of the
// end. Every chunk stays live, so an added, changed or removed document shows
// in the chunk it falls in.
//
// Nothing shows twice and nothing is lost while documents come and go: a
// chunk starts AT its cursor item, and once the next chunk starts, the chunk
// before it is followed as the whole range up to that chunk's cursor instead
// of a count of items, so an insertion cannot push items out between two
// chunks. Only the last chunk is a count. The chunks are merged by document
// id, the end is reached only when the last chunk's first read comes back
// short, and un-reached when the last chunk later fills up.
template <class T, class Base = PageState>
class StreamListMixin : public FirstFrameMixin<Base> {
public:
    using FirstFrameMixin<Base>::FirstFrameMixin;
    static constexpr double kPagingExtent = 200;

    // Every item of every chunk, in order, each once.
    QList<T> formatedList() const {
        QList<T> items;
        QSet<QString> seen;
        for (const QList<T>& chunk : chunks)
            for (const T& item : chunk)
                if (!seen.contains(listItemId(item))) {
                    seen.insert(listItemId(item));
                    items.append(item);
                }
        return items;
    }
    // The merged list's last item, found without building the list (the
    // paging check asks on every scroll near the end): the last item, from
    // the end, that no item before it already holds.
    std::optional<T> last() const {
        for (std::size_t k = chunks.size(); k-- > 0;) {
            const QList<T>& chunk = chunks[k];
            for (qsizetype i = chunk.size(); i-- > 0;)
                if (!heldBefore(k, i)) return chunk[i];
        }
        return std::nullopt;
    }
    int count() const { return static_cast<int>(formatedList().size()); }
    bool isEmpty() const {
        return std::ranges::all_of(chunks, [](const QList<T>& chunk) { return chunk.isEmpty(); });
    }

    // Starts again from the first chunk, also while a chunk is loading: the
    // chunks of the old filter or search end here, so the list ends on the
    // new one.
    void refresh() {
        if (!this->mounted()) return;
        ++restarts_;
        this->setState([this] {
            loading = false;
            error = false;
            reachedEnd = false;
            chunks.clear();
            chunkStreams.clear();
            chunkSubscriptions.clear();
            chunkCursors.clear();
        });
        startChunk(std::nullopt);
    }

    // Items per chunk: one and a half window heights of rows.
    int chunkSize() const {
        const double rows = MyBuildContext(this).height() * 1.5 / tailHeigh();
        return std::max(1, static_cast<int>(std::trunc(rows)));
    }

    bool loading = false;
    bool error = false;
    bool reachedEnd = false;
    // How many times the list started again from its first chunk: a list
    // model resets on a change of it only (EntityListModel::follow).
    int restarts() const { return restarts_; }

protected:
    // The height of one row, in logical pixels.
    virtual double tailHeigh() const = 0;
    // The live list, in the page's order, of the items from the cursor on (the
    // cursor included; from the start without one): at most `size` of them,
    // or, when `before` is given, every item up to that one (excluded) and
    // `size` is 0.
    virtual engine::Stream<QList<T>> getStream(int size, const std::optional<T>& cursor,
                                               const std::optional<T>& before) = 0;
    // Brings the page's body in line with the list and its flags.
    virtual void build2() = 0;
    // True stops the notification here. Pages that add effects still run
    // the paging check.
    virtual bool onNotification(const ScrollNotification& notification) {
        _onNotification(notification);
        return true;
    }

    void _onNotification(const ScrollNotification& notification) {
        if (notification.extentAfter() <= kPagingExtent && !loading && !error && !reachedEnd)
            startChunk(last());
    }

    void firstFrame() override { startChunk(std::nullopt); }

    void build() override {
        build2();
        watchScrollables();
    }

    void dispose() override {
        chunkSubscriptions.clear();
        Base::dispose();
    }

    bool onScrollNotification(const ScrollNotification& notification) override {
        return onNotification(notification);
    }

    std::vector<QList<T>> chunks;
    std::vector<engine::Stream<QList<T>>> chunkStreams;
    std::vector<engine::Subscription> chunkSubscriptions;
    std::vector<std::optional<T>> chunkCursors;

private:
    // Whether an item before the i-th of chunk k has its id.
    bool heldBefore(std::size_t k, qsizetype i) const {
        const QString& id = listItemId(chunks[k][i]);
        const auto same = [&id](const T& item) { return listItemId(item) == id; };
        for (std::size_t c = 0; c < k; ++c)
            if (std::ranges::any_of(chunks[c], same)) return true;
        return std::any_of(chunks[k].cbegin(), chunks[k].cbegin() + i, same);
    }

    void startChunk(const std::optional<T>& cursor) {
        if (loading) return;
        const int size = chunkSize();
        const std::size_t index = chunkStreams.size();
        chunkCursors.push_back(cursor);
        engine::Stream<QList<T>> stream = getStream(size, cursor, std::nullopt).share();
        chunkStreams.push_back(stream);
        loading = true;
        this->setState();
        chunkSubscriptions.push_back(listenToChunk(stream, index, size));
    }

    // The chunk becomes the range from its cursor up to the next chunk's.
    void followRange(std::size_t index, const T& next) {
        engine::Stream<QList<T>> stream = getStream(0, chunkCursors[index], next).share();
        chunkStreams[index] = stream;
        chunkSubscriptions[index] = listenToChunk(stream, index, 0);
    }

    engine::Subscription listenToChunk(const engine::Stream<QList<T>>& stream, std::size_t index, int size) {
        auto fresh = std::make_shared<bool>(size > 0);
        return stream.listen(
            [this, index, size, fresh](const QList<T>& list) {
                onChunk(index, size, list, std::exchange(*fresh, false));
            },
            [this](const std::exception_ptr& failure) {
                printMixinError(failure);
                this->setState([this] {
                    loading = false;
                    error = true;
                });
            });
    }

    void onChunk(std::size_t index, int size, const QList<T>& list, bool fresh) {
        if (index < chunks.size())
            chunks[index] = list;
        else
            chunks.push_back(list);
        const bool last = index + 1 == chunkStreams.size();
        if (last) loading = false;
        // The chunk before now ends where this one starts; until this one has
        // shown its first items, the chunk before keeps showing its own.
        if (fresh && index > 0 && chunkCursors[index]) followRange(index - 1, *chunkCursors[index]);
        if (size > 0 && last) {
            const bool shortList = list.size() < size;
            if (fresh && shortList) reachedEnd = true;
            if (!fresh && !shortList) reachedEnd = false;
        }
        this->setState();
    }

    // The scrollables of this page (not of pages inside it) report to it.
    void watchScrollables() {
        for (auto* area : this->template findChildren<QAbstractScrollArea*>()) {
            if (area->property(kWatchedProperty).toBool() || owningPage(area) != this) continue;
            area->setProperty(kWatchedProperty, true);
            QScrollBar* bar = area->verticalScrollBar();
            QObject::connect(bar, &QScrollBar::valueChanged, area, [area, bar](int value) {
                PageState::dispatchScroll(area, {area, double(value), double(bar->maximum())});
            });
        }
    }

    static const QWidget* owningPage(const QWidget* widget) {
        for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
            if (qobject_cast<const PageState*>(parent)) return parent;
        return nullptr;
    }

    static constexpr const char* kWatchedProperty = "pagingWatched";
    int restarts_ = 0;
};
