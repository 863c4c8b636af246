#include "tests/screens/request_cards_screen.h"

#include <QHBoxLayout>
#include <QListView>

#include "shared/list/entity_list_model.h"
#include "shared/list/request_card_painter.h"
#include "shared/list/request_card_records.h"
#include "shared/list/request_row_delegate.h"
#include "tests/screens/screen_fixture.h"

namespace {

// The request as its document holds it: the card reads its client and product.
ProductRequest asStored(ProductRequest req) {
    return ProductRequest::fromJson(req.json().toMap());
}

QList<ProductRequest> screenRequests(ScreenFixture& fixture) {
    const engine::DateTime now = engine::DateTime::now();
    const auto inDays = [&](int days) { return now.add(std::chrono::hours(24 * days + 1)); };
    const auto named = [&](const QString& id) {
        for (const ProductRequest& req : fixture.requests())
            if (req.id == id) return req;
        return fixture.requests().first();
    };

    // Pending, for a client and a product with long Arabic names.
    ProductRequest arabic = named(QStringLiteral("r-pending"));
    Client arabicClient = *arabic.client();
    arabicClient.firstName = QStringLiteral("عبد الرحمن");
    arabicClient.lastName = QStringLiteral("بن عبد الله الحسني التلمساني الوهراني");
    Product arabicProduct = *arabic.prod();
    arabicProduct.name = QStringLiteral("طفاية حريق بودرة متعددة الاستعمالات سعة ستة كيلوغرامات");
    arabic = arabic.copyWith({.client = arabicClient,
                              .displayName = arabicClient.displayName(),
                              .expirationDate = inDays(200),
                              .prod = std::make_shared<Product>(arabicProduct)});

    // Preparing, read from the store, with two reminders sent.
    ProductRequest preparing = asStored(named(QStringLiteral("r-preparing")));
    preparing.expirationDate = inDays(20);
    preparing.sms.sms = {{engine::DateTime::local(2026, 2, 1, 9), SIMProvider::mobilis},
                         {engine::DateTime::local(2026, 2, 8, 9), SIMProvider::whatsapp}};

    // Delivering, for a client and a product with long French names.
    ProductRequest french = named(QStringLiteral("r-delivering"));
    Client frenchClient = *french.client();
    frenchClient.firstName = QStringLiteral("Marie-Amélie");
    frenchClient.lastName = QStringLiteral("de la Fontaine-Beauregard d'Outremer");
    Product frenchProduct = *french.prod();
    frenchProduct.name = QStringLiteral("Extincteur à poudre polyvalente ABC 6 kg avec support mural");
    french = french.copyWith({.client = frenchClient,
                              .displayName = frenchClient.displayName(),
                              .expirationDate = inDays(10),
                              .prod = std::make_shared<Product>(frenchProduct)});

    // Done, about to expire, with three reminders.
    ProductRequest done = named(QStringLiteral("r-done-warning")).copyWith({.expirationDate = inDays(2)});
    done.sms.sms = {{engine::DateTime::local(2026, 1, 5, 9), SIMProvider::djezzy},
                    {engine::DateTime::local(2026, 1, 12, 9), SIMProvider::ooredoo},
                    {engine::DateTime::local(2026, 1, 19, 9), SIMProvider::mobilis}};

    ProductRequest refused = asStored(named(QStringLiteral("r-refused")));
    refused.expirationDate = inDays(-20);

    // Its client and product were deleted: the card shows what the request holds.
    ProductRequest orphan = asStored(named(QStringLiteral("r-pending-2")));
    orphan.id = QStringLiteral("r-orphan");
    orphan.clientId = QStringLiteral("c-deleted");
    orphan.productId = QStringLiteral("p-deleted");
    orphan.expirationDate = inDays(5);

    QList<ProductRequest> requests{arabic, preparing, french, done, refused, orphan};
    // Fixed dates of the statuses: the card shows each that is set.
    for (ProductRequest& req : requests) {
        req.createdAt = engine::DateTime::local(2026, 3, 2, 9, 30);
        if (req.status == RequestStatus::preparing || req.status == RequestStatus::delivering ||
            req.status == RequestStatus::done)
            req.acceptDate = engine::DateTime::local(2026, 3, 3, 10, 15);
        if (req.status == RequestStatus::done) req.doneDate = engine::DateTime::local(2026, 3, 4, 16, 0);
        if (req.status == RequestStatus::refused)
            req.refusedDate = engine::DateTime::local(2026, 3, 3, 11, 45);
    }
    return requests;
}

// The board's list of cards over the live list model, one records for all.
class RequestCardsScreen : public QWidget {
public:
    RequestCardsScreen(const QList<ProductRequest>& requests, bool selected) {
        setObjectName(QStringLiteral("request-cards"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new QListView(this);
        view_->setFrameShape(QFrame::NoFrame);
        // The page shows between the cards, as on the board.
        view_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        // The board's half of a desktop window.
        view_->setMaximumWidth(720);
        model_.setDisplayText(RequestCardPainter::displayText);
        model_.setRows(requests);
        delegate_.isSelected = [selected](const ProductRequest&) { return selected; };
        // A fixed moment: the selected outlines a tenth of a turn on, the same in every render.
        delegate_.clockMs = [] { return qint64(RequestRowDelegate::kTurnMs / 10); };
        delegate_.install(view_);
        view_->setModel(&model_);
        connect(records_.get(), &RequestCardRecords::changed, view_->viewport(),
                qOverload<>(&QWidget::update));
        layout->addWidget(view_, 1);
        layout->addStretch(0);
    }

    bool read() const { return !records_->reading() && records_->readsStarted() > 0; }

private:
    std::shared_ptr<RequestCardRecords> records_ = std::make_shared<RequestCardRecords>();
    EntityListModel<ProductRequest> model_{this, RequestCardPainter::samePainting};
    RequestRowDelegate delegate_{std::make_shared<RequestCardPainter>(records_), this};
    QListView* view_;
};

bool requestCardsRead(QWidget* screen) {
    const auto* cards = dynamic_cast<RequestCardsScreen*>(screen);
    return cards && cards->read();
}

}  // namespace

ScreenEntry requestCardsScreen() {
    ScreenEntry entry;
    entry.name = "request-cards";
    entry.make = [](ScreenFixture& fixture) -> QWidget* {
        return new RequestCardsScreen(screenRequests(fixture), false);
    };
    entry.ready = requestCardsRead;
    entry.states = {{QStringLiteral("selected"),
                     [](ScreenFixture& fixture) -> QWidget* {
                         return new RequestCardsScreen(screenRequests(fixture), true);
                     },
                     requestCardsRead}};
    return entry;
}
