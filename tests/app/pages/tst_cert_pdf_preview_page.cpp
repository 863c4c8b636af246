#include <QAbstractButton>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "../../support/await_task.h"
#include "../../support/poppler_tools.h"
#include "../printing/certificate_requests.h"
#include "../routing/app_router_window.h"
#include "../routing/routing_fixture.h"
#include "engine/local_settings.h"
#include "pages/documents/cert_grid.h"
#include "pages/documents/cert_pdf_preview_page.h"
#include "pages/documents/document_language_menu.h"
#include "pages/documents/document_menu_box.h"
#include "pages/documents/orientation_switch.h"
#include "pages/documents/page_format_menu.h"
#include "pages/documents/pdf_page_list.h"
#include "pages/documents/pdf_preview_frame.h"
#include "pages/documents/pdf_preview_scaffold.h"
#include "pages/documents/pdf_preview_view.h"
#include "pages/settings/settling_bar.h"
#include "preview_page_support.h"
#include "printing/printing_service.h"
#include "routing/routing_service.h"
#include "shared/bar_icon_button.h"
#include "shared/share_dialog.h"
#include "shared/toasts/toast_card.h"
#include "shared/toasts/toast_host.h"
#include "utils/assets.h"

Q_DECLARE_METATYPE(MyPdfPageFormat)

using namespace testing;

namespace {

PrintingService& service() {
    return PrintingService::instance();
}

// The values a menu offers, in order.
QVariantList menuValues(DocumentMenuBox* box) {
    std::unique_ptr<QMenu> menu(box->makeMenu());
    QVariantList values;
    for (QAction* action : menu->actions()) values << action->data();
    return values;
}

// The certificates found on each page of the page's document.
QList<int> perPage(const CertPdfPreviewPage& page, const QList<ProductRequest>& requests) {
    const PopplerFile file(*page.bytes());
    QList<int> counts;
    const int pages = file.info().value("Pages").toInt();
    for (int number = 1; number <= pages; ++number) {
        const QString text = file.text({"-f", QString::number(number), "-l", QString::number(number)});
        int count = 0;
        for (const ProductRequest& request : requests) count += int(text.count(request.displayCode()));
        counts << count;
    }
    return counts;
}

}  // namespace

// The certificate preview through the app's router on a whole temporary
// back end, and on its own with the printing service's stored choices.
class CertPdfPreviewPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RoutingFixture> fixture;
    std::unique_ptr<QWidget> window;
    QTemporaryDir settingsDir;

    // A page made on its own with the requests handed over, shown in a window of that width.
    std::unique_ptr<CertPdfPreviewPage> openPage(const QList<ProductRequest>& requests, int width = 1400) {
        RouterState state;
        state.extra = QVariant::fromValue(requests);
        auto page = std::make_unique<CertPdfPreviewPage>(state);
        page->resize(width, 800);
        page->show();
        return page;
    }
    static bool settled(const CertPdfPreviewPage& page) { return !page.loading(); }

private slots:
    void initTestCase() {
        fixture = enterPreviewBackEnd(
            settingsDir, {CertificateRequests::request("r1"), CertificateRequests::request("r2")});
        QVERIFY(fixture);
    }
    void cleanupTestCase() {
        window.reset();
        RoutingService::reset();
        fixture.reset();
    }
    void init() {
        service().pageFormat.add(MyPdfPageFormat::a4);
        service().forceGridType.add(0);
    }
    void cleanup() {
        window.reset();
        RoutingService::reset();
    }

    // The printing button's way in: the requests as extra, never read again.
    void opensWithTheRequestsHandedOver() {
        window = showAppRouter(window, "/settings");
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), QStringLiteral("/settings"));
        // Ids the back end does not know: the page builds from what it was handed.
        const QList<ProductRequest> requests = CertificateRequests::many(3);
        PageName::NavigationOptions options;
        options.extra = QVariant::fromValue(requests);
        options.queryParameters = {{"reqIDs", "req-1,req-2,req-3"}, {"proforma_invoice", "false"}};
        (void)PageName(PageName::certPdfPreview).pushNamed(options);
        CertPdfPreviewPage* page = nullptr;
        QTRY_VERIFY((page = window->findChild<CertPdfPreviewPage*>()));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(page->reqIDs(), (QStringList{"req-1", "req-2", "req-3"}));
        // One page of 2 rows of 2, the last cell blank.
        QCOMPARE(perPage(*page, requests), QList<int>{3});
        QVERIFY(page->scaffold()->view()->hasDocument());
        QCOMPARE(page->scaffold()->view()->pageCount(), 1);
        // A desktop-size window shows it in the dialog frame.
        QVERIFY(qobject_cast<PdfPreviewFrame*>(page->parentWidget()));
    }

    // The preview laid over a page is left by its close button or Escape,
    // wherever the focus stands in it.
    void theCloseButtonAndEscapeLeaveThePreview_data() {
        QTest::addColumn<QString>("beneath");
        QTest::addColumn<QString>("way");
        // The board is a root page of the home shell, which guards its own Back.
        for (const char* beneath : {"/settings", "/orders"}) {
            QTest::addRow("%s, close button", beneath) << beneath << "close";
            QTest::addRow("%s, Escape on the page", beneath) << beneath << "escape";
            QTest::addRow("%s, Escape on the page list", beneath) << beneath << "escape on list";
            // The menu that opened the preview gives the focus back to its button beneath.
            QTest::addRow("%s, Escape with the focus left beneath", beneath) << beneath << "escape beneath";
        }
    }
    void theCloseButtonAndEscapeLeaveThePreview() {
        QFETCH(QString, beneath);
        QFETCH(QString, way);
        window = showAppRouter(window, beneath);
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), beneath);
        PageName::NavigationOptions options;
        options.extra = QVariant::fromValue(CertificateRequests::many(2));
        options.queryParameters = {{"reqIDs", "req-1,req-2"}};
        (void)PageName(PageName::certPdfPreview).pushNamed(options);
        CertPdfPreviewPage* page = nullptr;
        QTRY_VERIFY((page = window->findChild<CertPdfPreviewPage*>()) && page->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QPointer<CertPdfPreviewPage> shown = page;
        QVERIFY(page->scaffold()->closeButton()->isVisible());
        if (way == "close") {
            QTest::mouseClick(page->scaffold()->closeButton(), Qt::LeftButton);
        } else {
            QWidget* target = page->scaffold()->view();
            if (way == "escape on list") {
                auto* list = page->findChild<PdfPageList*>();
                QVERIFY(list);
                target = list;
            }
            if (way == "escape beneath") {
                target = nullptr;
                for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
                    if (button->isVisible() && !page->isAncestorOf(button) &&
                        button->focusPolicy() != Qt::NoFocus) {
                        target = button;
                        break;
                    }
                QVERIFY(target);
            }
            target->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), beneath);
        QTRY_VERIFY(!shown);
    }

    // Reached by its ids alone (trimmed, empty pieces dropped): the requests
    // are read, and the shared file is named without codes.
    void readsTheRequestsOfItsIdsAndShares() {
        window = showAppRouter(window, "/certPdfPreview?reqIDs=%20r1%20,,r2%20");
        CertPdfPreviewPage* page = nullptr;
        QTRY_VERIFY((page = window->findChild<CertPdfPreviewPage*>()));
        QCOMPARE(page->reqIDs(), (QStringList{"r1", "r2"}));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QVERIFY(page->bytes());
        const QList<ProductRequest> stored = {CertificateRequests::request("r1"),
                                              CertificateRequests::request("r2")};
        QCOMPARE(perPage(*page, stored), QList<int>{2});

        page->shareButton()->click();
        ShareDialog* dialog = openShareDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("shareSubtitle"))->text(),
                 QStringLiteral("Inspection Certificate_.pdf"));
        dialog->closeButton()->click();
        QTRY_VERIFY(!dialog->isVisible());
    }

    // With neither requests nor ids there is nothing to print: the page
    // says so instead of loading for ever, and a share asked all the same
    // says why in a banner.
    void withoutRequestsThePageSaysWhy() {
        window = showAppRouter(window, "/certPdfPreview");
        auto* toasts = new ToastHost(window.get());
        CertPdfPreviewPage* page = nullptr;
        QTRY_VERIFY((page = window->findChild<CertPdfPreviewPage*>()));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QVERIFY(!page->bytes());
        QVERIFY(page->scaffold()->view()->failure().contains("The document cannot be made"));
        QVERIFY(!page->scaffold()->progress()->waiting());

        page->shareButton()->click();
        const auto saysWhy = [toasts] {
            for (ToastCard* card : toasts->cards())
                if (auto* title = qobject_cast<QLabel*>(card->title());
                    title && title->text() == QStringLiteral("The document has no pages"))
                    return true;
            return false;
        };
        QTRY_VERIFY(saysWhy());
    }

    // Opening settles the stored format and grid choice; the menu offers
    // what the format allows.
    void openingSettlesTheStoredChoices_data() {
        QTest::addColumn<MyPdfPageFormat>("stored");
        QTest::addColumn<int>("grid");
        QTest::addColumn<MyPdfPageFormat>("format");
        QTest::addColumn<int>("settledGrid");
        QTest::addColumn<QVariantList>("offered");
        const MyPdfPageFormat a4 = MyPdfPageFormat::a4;
        const MyPdfPageFormat a5 = MyPdfPageFormat::a5;
        const MyPdfPageFormat a6 = MyPdfPageFormat::a6;
        QTest::newRow("Letter, eight")
            << MyPdfPageFormat::letter << 7 << a4 << 0 << QVariantList{0, 1, 2, 3, 5};
        QTest::newRow("A4 landscape, eight")
            << a4.landscape() << 7 << a4.landscape() << 7 << QVariantList{0, 1, 2, 3, 5, 7};
        QTest::newRow("A6 portrait, two") << a6 << 2 << a6 << 0 << QVariantList{0, 1};
        QTest::newRow("A6 landscape, two")
            << a6.landscape() << 2 << a6.landscape() << 2 << QVariantList{0, 1, 2};
        QTest::newRow("A5 landscape, six") << a5.landscape() << 5 << a5 << 0 << QVariantList{0, 1, 2, 3};
    }
    void openingSettlesTheStoredChoices() {
        QFETCH(MyPdfPageFormat, stored);
        QFETCH(int, grid);
        QFETCH(MyPdfPageFormat, format);
        QFETCH(int, settledGrid);
        QFETCH(QVariantList, offered);
        service().pageFormat.add(stored);
        service().forceGridType.add(grid);
        auto page = openPage(CertificateRequests::many(1));
        QVERIFY(service().pageFormat.value()->sameValues(format));
        QCOMPARE(service().forceGridType.value(), std::optional(settledGrid));
        QCOMPARE(menuValues(page->gridMenu()), offered);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
    }

    // Turning A4 landscape upright keeps the choice of eight: the page
    // takes six, and the menu shows the automatic choice.
    void orientationKeepsTheGridChoice() {
        service().pageFormat.add(MyPdfPageFormat::a4.landscape());
        service().forceGridType.add(7);
        const QList<ProductRequest> requests = CertificateRequests::many(8);
        auto page = openPage(requests);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(perPage(*page, requests), QList<int>{8});
        QVERIFY(page->orientationSwitch()->landscapeButton()->isChecked());

        page->orientationSwitch()->portraitButton()->click();
        QVERIFY(service().pageFormat.value()->sameValues(MyPdfPageFormat::a4));
        QVERIFY(page->scaffold()->view()->pageFormat().sameValues(MyPdfPageFormat::a4));
        QCOMPARE(service().forceGridType.value(), std::optional(7));
        QCOMPARE(page->gridMenu()->toolTip(), QStringLiteral("Automatic"));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(perPage(*page, requests), (QList<int>{6, 2}));
        // The preview shows both pages as wide as itself, 20 apart.
        PdfPageList* list = page->scaffold()->view()->pageList();
        const int width = list->viewport()->width();
        const int pageHeight =
            int(std::lround(width * MyPdfPageFormat::a4.height / MyPdfPageFormat::a4.width));
        QCOMPARE(list->pageTops(), (QList<int>{0, pageHeight + 20}));
        QCOMPARE(list->currentPage(), 0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QCOMPARE(list->currentPage(), 1);
    }

    // A5 chosen while the preview shows A4 landscape: A5 has no landscape
    // form here, so A5 portrait is stored and a choice of six falls back.
    void formatMenuStoresTheSupportedForm() {
        service().pageFormat.add(MyPdfPageFormat::a4.landscape());
        service().forceGridType.add(5);
        auto page = openPage(CertificateRequests::many(2));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(page->formatMenu()->text(), QStringLiteral("A4"));
        QCOMPARE(menuValues(page->formatMenu()).size(), 3);

        chooseLabelled(page->formatMenu(), QStringLiteral("A5"));
        QVERIFY(service().pageFormat.value()->sameValues(MyPdfPageFormat::a5));
        QCOMPARE(service().forceGridType.value(), std::optional(0));
        QVERIFY(page->scaffold()->view()->pageFormat().sameValues(MyPdfPageFormat::a5));
        QCOMPARE(page->formatMenu()->text(), QStringLiteral("A5"));
        QVERIFY(!page->orientationSwitch()->landscapeButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        const PopplerFile file(*page->bytes());
        QVERIFY(file.info().value("Page size").startsWith("419.528 x 595.276"));
    }

    // Choosing a grid stores it and makes the document anew.
    void gridMenuStoresTheChoice() {
        const QList<ProductRequest> requests = CertificateRequests::many(2);
        auto page = openPage(requests);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(perPage(*page, requests), QList<int>{2});
        chooseLabelled(page->gridMenu(), QStringLiteral("One per page"));
        QCOMPARE(service().forceGridType.value(), std::optional(1));
        QVERIFY(page->loading());
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(perPage(*page, requests), (QList<int>{1, 1}));
    }

    // Arabic rebuilds the document right to left; the page keeps the interface's language.
    void languageMenuRebuildsTheDocumentOnly() {
        auto page = openPage(CertificateRequests::many(1));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        const int before = page->builds();
        chooseLabelled(page->languageMenu(), QStringLiteral("Arabic"));
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page) && page->builds() == before + 1, 20000);
        QCOMPARE(page->documentLanguage(), QLocale(QStringLiteral("ar_DZ")));
        QVERIFY(readable(PopplerFile(*page->bytes()).text()).contains(QStringLiteral("شهادة الفحص")));
        QCOMPARE(page->scaffold()->title()->text(), QStringLiteral("PDF Preview"));
        QCOMPARE(page->languageMenu()->text(), QStringLiteral("Arabic"));
    }

    // The document controls stand in the bar on wide windows and under the preview on narrow ones.
    void controlsFollowTheWindowsClass_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inBar");
        QTest::newRow("desktop") << 1400 << true;
        QTest::newRow("tablet") << 800 << true;
        QTest::newRow("mobile") << 400 << false;
    }
    void controlsFollowTheWindowsClass() {
        QFETCH(int, width);
        QFETCH(bool, inBar);
        auto page = openPage(CertificateRequests::many(1), width);
        QTRY_COMPARE(page->scaffold()->controlsInBar(), inBar);
        QCOMPARE(page->scaffold()->bottomRow()->isVisible(), !inBar);
        QCOMPARE(page->gridMenu()->parentWidget() == page->scaffold()->bottomRow(), !inBar);
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
    }

    // The desktop dialog: 20 above and below, at most 740 wide, centred.
    void dialogInset_data() {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("width");
        QTest::newRow("1920 by 1080") << QSizeF(1920, 1080) << 590 << 740;
        QTest::newRow("1200 by 800") << QSizeF(1200, 800) << 230 << 740;
        QTest::newRow("800 by 400") << QSizeF(800, 400) << 50 << 700;
        QTest::newRow("600 by 400") << QSizeF(600, 400) << 25 << 550;
    }
    void dialogInset() {
        QFETCH(QSizeF, screen);
        QFETCH(int, side);
        QFETCH(int, width);
        const QMargins inset = PdfPreviewFrame::inset(screen);
        QCOMPARE(inset, QMargins(side, 20, side, 20));
        QCOMPARE(int(screen.width()) - inset.left() - inset.right(), width);
    }
    void desktopDialogIsCentredAt740() {
        window = showAppRouter(window, "/settings", 1920);
        window->resize(1920, 1080);
        QTRY_COMPARE(RoutingService::router()->currentLocation().path(), QStringLiteral("/settings"));
        PageName::NavigationOptions options;
        options.extra = QVariant::fromValue(CertificateRequests::many(1));
        (void)PageName(PageName::certPdfPreview).pushNamed(options);
        PdfPreviewFrame* frame = nullptr;
        QTRY_VERIFY((frame = window->findChild<PdfPreviewFrame*>()));
        QTRY_COMPARE(frame->width(), 740);
        QTRY_COMPARE(frame->height(), 1040);
        const QRect placed(frame->mapTo(window.get(), QPoint()), frame->size());
        QCOMPARE(placed.left(), 590);
        QCOMPARE(placed.top(), 20);
        auto* page = frame->findChild<CertPdfPreviewPage*>();
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
    }

    // While the bytes are made the page takes no pointer input: a press on
    // share meets the shield, not the button.
    void busyPageTakesNoPointerInput() {
        auto page = openPage(CertificateRequests::many(6));
        QVERIFY(page->loading());
        const QPoint share = page->shareButton()->mapTo(page.get(), page->shareButton()->rect().center());
        QCOMPARE(page->childAt(share), page->scaffold()->inputShield());
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
        QCOMPARE(page->childAt(share), page->shareButton());
        // Share and print asked while busy do nothing.
        page->rebuild();
        awaitTask(page->share());
        awaitTask(page->print());
        QTest::qWait(50);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<ShareDialog*>(widget) || !widget->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(settled(*page), 20000);
    }
};

QTEST_MAIN(CertPdfPreviewPageTest)
#include "tst_cert_pdf_preview_page.moc"
