/*
 * Gathers what documents are drawn with and sends them out for the current page format. Fonts and
 * logos arrive in slots that loadFont waits for; a store logo is waited for only if loadStoreLogo
 * was called before it. The font getters turn the slots' bytes into fonts once and keep them, and
 * textWidget chooses among those. Titles use whatever language loadLocale last set, so it comes
 * before documentTitle. The three exits build or hand over a document and leave the dialogs and
 * queues to PrintingPlatform.
 */
#include "printing/printing_service.h"

#include <QFile>
#include <QTimer>
#include <vector>

#include "engine/async/background_task.h"
#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "models/product_request.h"
#include "printing/image_provider_extension.h"
#include "printing/loaded_pdf.h"
#include "printing/printing_platform.h"
#include "printing/printing_setting_codecs.h"
#include "routing/routing_service.h"
#include "services/app_services.h"
#include "services/image_cache.h"
#include "services/store_service.h"
#include "shared/loading_logo.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"
#include "utils/local_s.h"

namespace {

QCoro::Task<> readFontInto(engine::ValueCompleter<QByteArray> slot, QString file) {
    // The path is worked out before the work is handed over; the worker only touches the file.
    QCoro::Task<QByteArray> reading = engine::backgroundTask([path = Assets::path(file)] {
        QFile font(path);
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    });
    const QByteArray bytes = co_await std::move(reading);
    // An unreadable file and an empty one look alike here. The slot stays open in both cases, so
    // the next loadFont tries the file again.
    if (bytes.isEmpty()) {
        qWarning().noquote() << "Cannot read the document font" << Assets::path(file);
        co_return;
    }
    // A slot filled meanwhile keeps its first bytes.
    QCoro::Task<bool> completing = slot.complete(bytes);
    co_await std::move(completing);
}

// The store logo into its slot; a logo that cannot be read leaves it empty.
// A logo later than the time limit still fills the slot for later documents.
QCoro::Task<> fillStoreLogo(engine::ValueCompleter<QImage> slot, engine::Completer<void> arrival,
                            QString link) {
    // Success fills the slot first and signals the arrival second, so whoever waited finds the
    // logo in place.
    try {
        QCoro::Task<QImage> loading = ImageProviderExtension::toPDF(link, ImageCache::instance());
        const QImage logo = co_await std::move(loading);
        QCoro::Task<bool> completing = slot.complete(logo);
        co_await std::move(completing);
    } catch (const std::exception& error) {
        qWarning().noquote() << "The store logo" << link << "cannot be read:" << error.what();
    }
    // Reached after a failure too; without it loadFont would wait for a broken link until the time
    // limit.
    arrival.complete();
}

// Waits for the task; a failure is logged, not passed on.
QCoro::Task<> settle(QCoro::Task<QImage> pending, const char* what) {
    // The image itself is dropped: the caller only needs to know that the wait is over, and reads
    // the logo elsewhere.
    try {
        co_await std::move(pending);
    } catch (const std::exception& error) {
        qWarning().noquote() << what << error.what();
    }
}

MyPdfPageFormat currentPageFormat(const PrintingService& service) {
    // Read at the moment of the call, so a format chosen later does not affect a document already
    // being built.
    return service.pageFormat.value().value_or(MyPdfPageFormat::a4);
}

}  // namespace

// The nullopt empties the outer optional: the printer setting has no value yet, which differs from
// a value saying that none is selected. The other two have a usable value at once, and a stored
// one replaces it on a later loop turn.
PrintingService::PrintingService()
    : printer(kPrinterKey, std::nullopt, printing_setting_codecs::printer()),
      forceGridType(kForceGridTypeKey, 0, printing_setting_codecs::forceGridType()),
      pageFormat(kPageFormatKey, MyPdfPageFormat::a4, printing_setting_codecs::pageFormat()),
      localManager(LocalS::otherLocale()) {
    storeLogoLimit_.setSingleShot(true);
    // The timer is not stopped when a logo arrives, so it may fire after the load has ended or
    // been dropped. The null test and the result of complete() keep the warning to loads that were
    // really cut short.
    QObject::connect(&storeLogoLimit_, &QTimer::timeout, [this] {
        if (storeLogoLoad_ && storeLogoLoad_->complete())
            qWarning().noquote() << "The store logo did not arrive within" << kStoreLogoTimeLimit.count()
                                 << "s; documents go without it for now";
    });
}

PrintingService::~PrintingService() {
    // Whoever waits for the logo goes on.
    if (storeLogoLoad_) storeLogoLoad_->complete();
}

PrintingService& PrintingService::instance() {
    return AppServices::current().part<PrintingService>([] { return std::make_shared<PrintingService>(); });
}

QCoro::Task<> PrintingService::loadFont() {
    std::vector<QCoro::Task<>> reads;
    const std::pair<engine::ValueCompleter<QByteArray>*, QString> fontSlots[] = {
        {&arFontData, AppFonts::documentArabicFile},
        {&wiseFontData, AppFonts::documentHeavyFile},
        {&interFontData, AppFonts::documentBodyFile}};
    // A QCoro task starts running when it is called, so the missing fonts are read side by side
    // and the loop below only collects them.
    for (const auto& [slot, file] : fontSlots)
        if (!slot->isCompleted()) reads.push_back(readFontInto(*slot, file));
    // Only a logo on its way is waited for: a store without one never fills the slot.
    std::optional<engine::Completer<void>> logoArrival;
    // The completer is copied before the first wait, because loadStoreLogo may replace the member
    // meanwhile. A load already past its limit has completed it, so waiting on it ends at once.
    if (!storeLogo.isCompleted()) logoArrival = storeLogoLoad_;
    engine::ValueCompleter<QImage>& appLogo = LoadingLogo::appPDFLogo();
    const bool appLogoPending = !appLogo.value();

    // An unreadable font was logged by its read and does not fail this loop; documentFont turns to
    // the file again when the font is needed.
    for (QCoro::Task<>& read : reads) co_await std::move(read);
    if (logoArrival) {
        QCoro::Task<> arriving = logoArrival->future();
        co_await std::move(arriving);
    }
    // A failed app logo is logged by settle, so loading still completes and the document can go on
    // without it.
    if (appLogoPending) {
        QCoro::Task<> arriving = settle(appLogo.future(), "The app logo for documents cannot be read:");
        co_await std::move(arriving);
    }
}

void PrintingService::loadStoreLogo() {
    const std::optional<std::optional<Store>> current = StoreService::store().value();
    // No store value yet, no store, and a store without a logo all end as an empty link.
    const QString link = current && *current ? (*current)->logo.value_or(QString()) : QString();
    // The same logo, in or on its way, stays: a document being made may be drawing it.
    const bool loading = storeLogoLoad_ && !storeLogoLoad_->isCompleted();
    // A link whose load failed or ran past its limit gets through here, so asking again starts a
    // new load. An empty link also gets through, in order to clear the former store's logo.
    if (link == storeLogoLink_ && !link.isEmpty() && (storeLogo.value() || loading)) return;
    storeLogoLink_ = link;
    // Emptied before the waiters are released below, so none of them resumes to find the former
    // store's logo.
    storeLogo.reset();
    // An earlier load no longer fills the slot; whoever waited for it goes on.
    if (storeLogoLoad_) storeLogoLoad_->complete();
    storeLogoLoad_.reset();
    // The slot is left open with no load beside it, which is how loadFont knows there is nothing
    // to wait for.
    if (link.isEmpty()) return;

    // The member and the coroutine hold copies that share one completion. Whichever comes first
    // ends the wait: the load, the time limit, a newer cycle or the destructor.
    engine::Completer<void> arrival;
    storeLogoLoad_ = arrival;
    // This cycle's slot: a later cycle replaces the member, not this copy.
    engine::detach(fillStoreLogo(storeLogo, arrival, link));
    // Starting a running timer restarts it, so what is left of an earlier load's limit cannot cut
    // this one short.
    storeLogoLimit_.start(kStoreLogoTimeLimit);
}

QCoro::Task<> PrintingService::loadLocale(std::optional<QLocale> requested) {
    const QLocale locale = requested.value_or(LocalS::locale().value());
    // Set before the check, so that both the check and the load below concern the requested
    // language.
    localManager->loader().setForcedLocale(locale);
    // Nothing is added to the status here: watchers hear only of real loads.
    if (MyTranslator::isLoaded(*localManager)) co_return;
    // The loader reads its files at once, so no other load can be under way here.
    localManagerStatus_.add(LocaleLoadingStatus::loading);
    localManager->loader().load();
    localManagerStatus_.add(LocaleLoadingStatus::loaded);
}

QCoro::Task<bool> PrintingService::canManagePrinters() const {
    QCoro::Task<bool> asking = PrintingPlatform::canManagePrinters();
    const bool can = co_await std::move(asking);
    co_return can;
}

PdfFont PrintingService::ar() {
    return documentFont(arFontData, arFont_, AppFonts::documentArabicFile);
}

PdfFont PrintingService::wise() {
    return documentFont(wiseFontData, wiseFont_, AppFonts::documentHeavyFile);
}

PdfFont PrintingService::inter() {
    return documentFont(interFontData, interFont_, AppFonts::documentBodyFile);
}

PdfFont PrintingService::documentFont(engine::ValueCompleter<QByteArray>& slot, std::optional<PdfFont>& made,
                                      const QString& file) {
    // The first font made stays for the life of the service; bytes reaching the slot afterwards do
    // not change it.
    if (made) return *made;
    QByteArray bytes = slot.value().value_or(QByteArray());
    if (bytes.isEmpty()) {
        // Asked before loadFont brought it: read now rather than print in another face.
        bytes = Assets::read(file);
        // Filling the slot spares a later loadFont this file. The read above ran on the calling
        // thread, which is the price of asking early.
        engine::detach(slot.complete(bytes));
    }
    // If this throws, nothing is kept and the next call starts over.
    made = PdfFont::fromData(bytes);
    return *made;
}

PdfWidget PrintingService::textWidget(const QString& text, PdfTextStyle style, std::optional<PdfFont> font,
                                      std::optional<PdfTextAlign> textAlign) {
    const bool arabic = MyString::containsArabic(text);
    // Arabic letters outweigh the font asked for: with wise() passed, an Arabic text is still set
    // in ar(), while "INV-12" stays in wise(). With no font passed, "INV-12" gets inter().
    style.font = arabic ? ar() : font ? *font : inter();
    // A caller's own fallback list is left alone. Otherwise a text in wise() gets inter() and then
    // ar(), one in inter() gets only ar(), and one in ar() only inter().
    if (style.fontFallback.isEmpty()) {
        // Codes and digits in an Arabic text, Arabic punctuation in a Latin one.
        for (const PdfFont& face : {inter(), ar()})
            if (face != *style.font) style.fontFallback << face;
    }
    PdfTextOptions options;
    if (textAlign) options.align = *textAlign;
    options.direction = MyString::textDir(text);
    return pdfText(text, std::move(style), options);
}

QString PrintingService::documentTitle(const QString& documentName,
                                       const QList<ProductRequest>& requests) const {
    QStringList codes;
    for (const ProductRequest& request : requests) codes << request.displayCode();
    // Codes "A1" and "A2" end the title in "_A1, A2"; with no requests it ends in a bare "_".
    return MyTranslator::tr(*localManager, documentName) + '_' + codes.join(QStringLiteral(", "));
}

QCoro::Task<> PrintingService::share(PrintDocument document) {
    QCoro::Task<QByteArray> building = document.bytesFor(currentPageFormat(*this));
    const QByteArray bytes = co_await std::move(building);
    // Bytes built before are checked too: a document with no pages is refused.
    const LoadedPdf checked(bytes);
    // The title serves as both the subject and the body of the message.
    QCoro::Task<> sharing =
        PrintingPlatform::sharePdf(bytes, document.fileName(), document.title, document.title);
    co_await std::move(sharing);
}

QCoro::Task<> PrintingService::layoutPrint(PrintDocument document) {
    // Handed over unbuilt, since the paper may still change in the dialog.
    QCoro::Task<> printing = PrintingPlatform::layoutPdf(std::move(document), currentPageFormat(*this));
    co_await std::move(printing);
}

QCoro::Task<> PrintingService::directPrint(PrintDocument document) {
    const std::optional<std::optional<Printer>> selected = printer.value();
    // Either the setting has no value yet or it says that none is selected; both are refused
    // before any time goes into building the document.
    if (!selected || !*selected) {
        const std::optional<MyBuildContext> context = RoutingService::currentContext();
        CustomBanner::showError(context ? context->widget() : nullptr,
                                MyString::tr("there is no printer selected please select one"));
        // The banner tells the user, the exception tells the caller, who would otherwise take the
        // job as sent.
        throw std::runtime_error("No printer selected");
    }
    // Settled before the build, so a printer selected while the document is being made does not
    // divert this job.
    const Printer target = **selected;
    QCoro::Task<QByteArray> building = document.bytesFor(currentPageFormat(*this));
    const QByteArray bytes = co_await std::move(building);
    QCoro::Task<> sending = PrintingPlatform::directPrintPdf(target, document.title, bytes);
    co_await std::move(sending);
}
