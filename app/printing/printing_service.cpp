#include "printing/printing_service.h"

#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QTimer>
#include <vector>

#include "engine/async/detach.h"
#include "extensions/my_string.h"
#include "models/product_request.h"
#include "printing/background_task.h"
#include "printing/printing_platform.h"
#include "printing/printing_setting_codecs.h"
#include "routing/routing_service.h"
#include "services/app_services.h"
#include "services/image_cache.h"
#include "services/image_download.h"
#include "services/local_s.h"
#include "services/store_service.h"
#include "shared/loading_logo.h"
#include "shared/toasts/custom_banner.h"
#include "utils/app_fonts.h"
#include "utils/assets.h"

namespace {

QCoro::Task<> readFontInto(engine::ValueCompleter<QByteArray> slot, QString file) {
    QCoro::Task<QByteArray> reading = backgroundTask([path = Assets::path(file)] {
        QFile font(path);
        return font.open(QIODevice::ReadOnly) ? font.readAll() : QByteArray();
    });
    const QByteArray bytes = co_await std::move(reading);
    if (bytes.isEmpty()) {
        qWarning().noquote() << "Cannot read the document font" << Assets::path(file);
        co_return;
    }
    // A slot filled meanwhile keeps its first bytes.
    QCoro::Task<bool> completing = slot.complete(bytes);
    co_await std::move(completing);
}

// Waits for a completer without failing the wait.
QCoro::Task<> settle(QCoro::Task<QImage> pending, const char* what) {
    try {
        co_await std::move(pending);
    } catch (const std::exception& error) {
        qWarning().noquote() << what << error.what();
    }
}

MyPdfPageFormat currentPageFormat(const PrintingService& service) {
    return service.pageFormat.value().value_or(MyPdfPageFormat::a4);
}

}  // namespace

PrintingService::PrintingService()
    : printer(kPrinterKey, std::nullopt, printing_setting_codecs::printer()),
      forceGridType(kForceGridTypeKey, 0, printing_setting_codecs::forceGridType()),
      pageFormat(kPageFormatKey, MyPdfPageFormat::a4, printing_setting_codecs::pageFormat()),
      localManager(LocalS::otherLocale()) {}

PrintingService::~PrintingService() {
    for (const RegisteredFont& font : std::as_const(fonts_)) QFontDatabase::removeApplicationFont(font.id);
}

PrintingService& PrintingService::instance() {
    return AppServices::current().printing();
}

QCoro::Task<> PrintingService::loadFont() {
    std::vector<QCoro::Task<>> reads;
    const std::pair<engine::ValueCompleter<QByteArray>*, QString> fontSlots[] = {
        {&arFontData, AppFonts::documentArabicFile},
        {&wiseFontData, AppFonts::documentHeavyFile},
        {&interFontData, AppFonts::documentBodyFile}};
    for (const auto& [slot, file] : fontSlots)
        if (!slot->isCompleted()) reads.push_back(readFontInto(*slot, file));
    // Only a logo on its way is waited for: a store without one never fills the slot.
    std::optional<engine::Completer<void>> logoArrival;
    if (!storeLogo.isCompleted()) logoArrival = storeLogoLoad_;
    engine::ValueCompleter<QImage>& appLogo = LoadingLogo::appPDFLogo();
    const bool appLogoPending = !appLogo.value();

    for (QCoro::Task<>& read : reads) co_await std::move(read);
    if (logoArrival) {
        QCoro::Task<> arriving = logoArrival->future();
        co_await std::move(arriving);
    }
    if (appLogoPending) {
        QCoro::Task<> arriving = settle(appLogo.future(), "The app logo for documents cannot be read:");
        co_await std::move(arriving);
    }
}

void PrintingService::loadStoreLogo() {
    storeLogo.reset();
    // An earlier load no longer fills the slot; whoever waited for it goes on.
    if (storeLogoLoad_) storeLogoLoad_->complete();
    storeLogoLoad_.reset();
    const std::optional<std::optional<Store>> current = StoreService::store().value();
    const QString link = current && *current ? (*current)->logo.value_or(QString()) : QString();
    if (link.isEmpty()) return;

    engine::Completer<void> arrival;
    storeLogoLoad_ = arrival;
    // This cycle's slot: a later cycle replaces the member, not this copy.
    auto finish = [slot = storeLogo, arrival](const QImage& image) mutable {
        if (!image.isNull()) engine::detach(slot.complete(image));
        arrival.complete();
    };
    ImageCache& cache = ImageCache::instance();
    if (const QImage cached = cache.cached(link); !cached.isNull()) {
        finish(cached);
        return;
    }
    ImageDownload* download = cache.download(link);
    QObject::connect(download, &ImageDownload::loaded, download, finish);
    QObject::connect(download, &ImageDownload::failed, download,
                     [finish, link](const QString& reason) mutable {
                         qWarning().noquote() << "The store logo" << link << "cannot be read:" << reason;
                         finish(QImage());
                     });
    // The timer goes with the download, which ends by itself once it has an answer.
    QTimer::singleShot(kStoreLogoTimeLimit, download, [arrival, link]() mutable {
        if (arrival.complete())
            qWarning().noquote() << "The store logo" << link << "did not arrive within"
                                 << kStoreLogoTimeLimit.count() << "s; documents go without it";
    });
}

QCoro::Task<> PrintingService::loadLocale(std::optional<QLocale> requested) {
    const QLocale locale = requested.value_or(LocalS::locale().value());
    localManager->loader().setForcedLocale(locale);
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

QFont PrintingService::ar() {
    return documentFont(AppFonts::documentArabicFile, {AppFonts::documentBodyFile});
}

QFont PrintingService::wise() {
    return documentFont(AppFonts::documentHeavyFile,
                        {AppFonts::documentBodyFile, AppFonts::documentArabicFile});
}

QFont PrintingService::inter() {
    return documentFont(AppFonts::documentBodyFile, {AppFonts::documentArabicFile});
}

QFont PrintingService::documentFont(const QString& file, const QStringList& fallbackFiles) {
    const RegisteredFont face = registered(file);
    QStringList families{face.family};
    for (const QString& fallback : fallbackFiles) families << registered(fallback).family;
    QFont font;
    font.setFamilies(families);
    font.setWeight(face.weight);
    font.setStyle(face.style);
    return font;
}

PrintingService::RegisteredFont PrintingService::registered(const QString& file) {
    if (const auto found = fonts_.constFind(file); found != fonts_.cend()) return *found;
    engine::ValueCompleter<QByteArray>& slot = slotOf(file);
    // Asked before loadFont brought it: read now rather than print in another face.
    QByteArray bytes = slot.value().value_or(QByteArray());
    if (bytes.isEmpty()) {
        bytes = Assets::read(file);
        engine::detach(slot.complete(bytes));
    }
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty())
        throw std::runtime_error(
            QStringLiteral("The document font %1 cannot be used").arg(file).toStdString());
    // The face's own style names its weight; the weight a raw font reports is not always it.
    const QString family = families.first();
    const QString style = QRawFont(bytes, 12).styleName();
    const RegisteredFont face{id, family, static_cast<QFont::Weight>(QFontDatabase::weight(family, style)),
                              QFontDatabase::italic(family, style) ? QFont::StyleItalic : QFont::StyleNormal};
    fonts_.insert(file, face);
    return face;
}

engine::ValueCompleter<QByteArray>& PrintingService::slotOf(const QString& file) {
    if (file == AppFonts::documentArabicFile) return arFontData;
    if (file == AppFonts::documentHeavyFile) return wiseFontData;
    return interFontData;
}

QString PrintingService::documentTitle(const QString& documentName,
                                       const QList<ProductRequest>& requests) const {
    QStringList codes;
    for (const ProductRequest& request : requests) codes << request.displayCode();
    return MyTranslator::tr(*localManager, documentName) + '_' + codes.join(QStringLiteral(", "));
}

QCoro::Task<> PrintingService::share(PrintDocument document) {
    QCoro::Task<QByteArray> building = document.bytesFor(currentPageFormat(*this));
    const QByteArray bytes = co_await std::move(building);
    QCoro::Task<> sharing =
        PrintingPlatform::sharePdf(bytes, document.fileName(), document.title, document.title);
    co_await std::move(sharing);
}

QCoro::Task<> PrintingService::layoutPrint(PrintDocument document) {
    QCoro::Task<> printing = PrintingPlatform::layoutPdf(std::move(document), currentPageFormat(*this));
    co_await std::move(printing);
}

QCoro::Task<> PrintingService::directPrint(PrintDocument document) {
    const std::optional<std::optional<Printer>> selected = printer.value();
    if (!selected || !*selected) {
        const std::optional<MyBuildContext> context = RoutingService::currentContext();
        CustomBanner::showError(context ? context->widget() : nullptr,
                                MyString::tr("there is no printer selected please select one"));
        throw std::runtime_error("No printer selected");
    }
    const Printer target = **selected;
    QCoro::Task<QByteArray> building = document.bytesFor(currentPageFormat(*this));
    const QByteArray bytes = co_await std::move(building);
    QCoro::Task<> sending = PrintingPlatform::directPrintPdf(target, document.title, bytes);
    co_await std::move(sending);
}
