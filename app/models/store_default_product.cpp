// The three sample products every new store receives.
#include "models/product.h"
#include "models/store.h"
#include "utils/app_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Goes into the storeId of each sample and into its picture path, so the samples, as built here,
// name this store and not the one that receives them.
const QString kSampleStore = u"AS7DAhjFvRinxSXLvqfT"_s;

// The u prefix on the first piece and the _s on the last hold for the whole joined literal. Each
// piece but the last ends in a space, which keeps the sentences apart.
const QString kHydrantRefill =
    u"تُستعمل حنفيات الحريق لإعادة ملء خزانات المياه في شاحنات الطوارئ بسرعة أثناء التدخلات.[1] "
    "ويضمن ربط الشاحنة بأقرب حنفية تزويدها بالمياه دون انقطاع إلى غاية إخماد الحريق.[2]"_s;

const QString kHydrantInspection =
    u"تخضع حنفيات الحريق لفحص سنوي يبدأ بمعاينة بصرية للتأكد من سلامتها وسهولة الوصول إليها.[1] "
    "ثم يُقاس تدفق المياه وضغطها للتحقق من مطابقتهما للمعايير.[2] "
    "وتُزال العوائق وتُجرى الإصلاحات اللازمة مع تشحيم الأجزاء المتحركة.[3] "
    "وفي الأخير تُوثَّق جميع الأعمال المنجزة في سجل الصيانة.[4]"_s;

// The unit is a QVariant so that it can also carry null: price(2000, 12, noUnit) gives value 2000,
// quantity 12 and a "unit" key that is present but null.
QVariantMap price(qlonglong value, qlonglong quantity, const QVariant& unit) {
    return {{"value", value}, {"quantity", quantity}, {"unit", unit}};
}

// The picture of a sample, under the sample store's products folder of the
// deployment's file storage.
QString samplePhoto(const QString& productId) {
    // One arg call with all three values substitutes in a single pass, so a percent sign and digit
    // inside one value would not be taken for a place marker.
    return u"https://%1/files/stores/%2/products/%3/sample.png"_s.arg(AppSettings::webDomain(), kSampleStore,
                                                                      productId);
}

// Lays a sample out as the map Product::fromJson reads, so samples are parsed and not built field
// by field. What the samples share is fixed here; orderedQuantity lands under "db_quantity".
QVariantMap sample(const QString& id, const QString& name, const QVariantMap& salePrice,
                   const QVariantMap& purchasePrice, const QString& expirationDate, double orderedQuantity,
                   double stockValue, const QString& description) {
    return {{"id", id},
            {"name", name},
            {"storeId", kSampleStore},
            {"currency", "DZD"},
            {"createdAt", "2025-12-14T04:12:33.602"},
            {"prices", QVariantList{salePrice}},
            {"purchasePrices", QVariantList{purchasePrice}},
            {"offerPrice", QVariantList()},
            {"flavors", QVariantList()},
            {"photos", QVariantList{samplePhoto(id)}},
            {"isActive", true},
            {"expirationDate", expirationDate},
            {"expirationDuration", qlonglong(15'778'800)},
            {"db_quantity", orderedQuantity},
            {"stockValue", stockValue},
            {"description", description}};
}

}  // namespace

// The list is built at the first call and the same object is returned from then on. The picture
// paths take AppSettings::webDomain() at that moment, so a domain set later does not reach them.
const QList<Product>& Store::defaultProduct() {
    static const QList<Product> samples = [] {
        const QVariant kilogram(u"Kilogram"_s);
        // A valid variant that holds null; a default-made QVariant would be invalid instead.
        const QVariant noUnit = QVariant::fromValue(nullptr);
        QVariantMap control = sample(u"TMs5bbZunoZHLKFUxmT6"_s, u"كونترول"_s, price(250, 250, kilogram),
                                     price(30, 500, kilogram), u"2026-04-10T00:00:00.000"_s, 160.0, 15000.0,
                                     kHydrantInspection);
        // The only sample with a "brand" key, which sample() does not write, so its map is
        // completed here before it is parsed.
        control.insert("brand", "");
        return QList<Product>{
            Product::fromJson(sample(u"iyqjymSmQMYjD7IvDySO"_s, u"إعادة ملء"_s, price(250, 555, kilogram),
                                     price(50, 1000, kilogram), u"2025-12-07T22:44:30.237710"_s, 873.0,
                                     50000.0, kHydrantRefill)),
            Product::fromJson(sample(u"i8QsG4xXIl0MHDOuk8sG"_s, u"جديد"_s, price(2000, 12, noUnit),
                                     price(1000, 150, noUnit), u"2025-12-07T22:44:30.237710"_s, 430.0,
                                     150000.0, kHydrantRefill)),
            Product::fromJson(control),
        };
    }();
    return samples;
}
