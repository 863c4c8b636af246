#pragma once

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <optional>

#include "models/product.h"
#include "routing/router_state.h"
#include "shared/forms/record_holder.h"
#include "shared/forms/record_load.h"
#include "shared/forms/record_save.h"
#include "shared/page_state_bases.h"

class BarIconButton;
class ClientUnitField;
class ProductForm;
class QLabel;
class QScrollArea;
class QToolButton;
class RecordSaveBar;

// Creates or changes one product of the current store. Managers edit it;
// others see the same form disabled. Nothing is written before Save. A live
// change of the product from elsewhere reaches the fields the user left
// alone; what they typed stays, and the purchase lots merge with the stored
// ones at Save (a request done elsewhere takes from a lot meanwhile). A
// product deleted elsewhere shows as deleted and is never saved again. The
// photos section only uploads: a Save waits for a photo uploading, a photo
// the product stops using is deleted once the product is saved without it,
// and uploads no stored product uses are deleted when the editor is left or
// turns to another product; never a photo the form still lists.
class EditProductState : public EditProductStateBase {
    Q_OBJECT
public:
    explicit EditProductState(RouterState state, QWidget* parent = nullptr);
    ~EditProductState() override;

    // After the editor is left: the uploads that the stored product does not
    // list are deleted (all of them when it is not stored); never a stored
    // photo. A failed delete is said in a banner.
    static QCoro::Task<> cleanUPPhotos(QString productId, QSet<QString> uploads);

    // The product the route carries, if any.
    std::optional<Product> initProd() const;
    // The "prod" field; null while the product is being obtained or failed.
    RecordHolder<Product>* productState() const { return value_; }
    // Its product; none while it is being obtained or failed.
    std::optional<Product> prod() const;
    // Managers and above edit.
    bool enabled() const;
    bool saving() const { return saveState_.saving; }
    // The unit menu of each shown price row, by row key ("prices-0").
    QHash<QString, ClientUnitField*> unitControllers() const;

    // Checks the rules and writes the product. False without writing while a
    // save runs, below manager, before the product is there, once it is
    // deleted or when a rule fails; a refused write is said in a banner and
    // keeps what was typed. Lots removed here that were kept are said too.
    QCoro::Task<bool> save();
    void _save();
    // The expiry date's picker: today on; a chosen day sets the date.
    QCoro::Task<> _pickExpDate();
    // The expiry duration's picker; a chosen duration sets it.
    QCoro::Task<> pickExpDuration();

    ProductForm* form() const { return form_; }
    QLabel* title() const { return title_; }
    QToolButton* leadingButton() const { return leading_; }
    QToolButton* newRequestButton() const { return newRequest_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* errorLabel() const { return error_; }
    // Says the product was deleted; hidden while it is stored.
    QLabel* goneNotice() const { return gone_; }
    RecordSaveBar* saveBar() const { return saveBar_; }

protected:
    void initState() override;
    void build() override;
    void dispose() override;
    void changeEvent(QEvent* event) override;
    void routeChanged(RouterState state);

private:
    QWidget* makeAppBar();
    // Obtains the product: the route's, the stored one of the path's id, or
    // a new one under that id.
    QCoro::Task<> loader();
    QCoro::Task<Product> newProduct(QString id);
    void showProduct(const Product& product);
    void showLoading();
    void dropForm();
    void watchProduct(const QString& productId);
    // Writes the product merged with what changed elsewhere; notes the lots kept.
    static QCoro::Task<Product> writeMerged(QPointer<EditProductState> self, Product product,
                                            QList<Price> openedLots);
    void committed(const Product& before, const Product& saved);
    // The uploads of this visit that were not yet deleted.
    QSet<QString> pendingUploads() const;
    void leave();
    void translate();
    void applyLook();

    RouterState state_;
    RecordLoad<Product> load_;
    RecordSaveState saveState_;
    // Uploads of this visit already deleted by a save.
    QSet<QString> deletedUploads_;
    // Lots the last save kept although they were removed here.
    QList<Price> keptLots_;

    RecordHolder<Product>* value_ = nullptr;
    ProductForm* form_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* leading_ = nullptr;
    QToolButton* newRequest_ = nullptr;
    QToolButton* delete_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* gone_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    RecordSaveBar* saveBar_ = nullptr;
};

// The page of the product editor's route.
class EditProduct : public EditProductState, public RoutedContent {
    Q_OBJECT
public:
    EditProduct(const RouterState& state, const QString& pageKey, QWidget* parent = nullptr);

    const QString& pageKey() const { return pageKey_; }
    void didUpdateRouterState(const RouterState& state) override { routeChanged(state); }

private:
    QString pageKey_;
};
