// How forms open the address picker, and how the router shows it.
#include <QPointer>
#include <memory>

#include "engine/async/detach.h"
#include "routing/page_forms/open_container_page_route_args.h"
#include "routing/page_name.h"
#include "shared/address_picker/address_picker.h"
#include "shared/address_picker/address_picker_dialog.h"
#include "widgets/theme_service.h"

namespace {

constexpr std::chrono::milliseconds kGrowDuration{300};
constexpr double kFieldCornerRadius = 30;
constexpr double kFieldElevation = 1;

// The picker grows out of the field it was opened from and shrinks back into it.
OpenContainerPageRouteArgs addressPickerGrowth(QWidget* field, const AddressArgs& args) {
    const QColor scaffold = ThemeService::baseTheme().colors.background;
    return OpenContainerPageRouteArgs(field, scaffold, scaffold, kFieldElevation,
                                      CornerRadii::all(kFieldCornerRadius), kGrowDuration,
                                      {{QString::fromLatin1(AddressArgs::kExtraKey), args.toVariant()}});
}

QCoro::Task<> openAddressPicker(QPointer<QWidget> field, AddressArgs args,
                                AddressPicker::OnChanged onChanged) {
    // The window's class now, not when the form was made: it may have been resized since.
    const bool desktop = field && MyBuildContext(field).desktop();
    PageName::NavigationOptions options;
    options.extra = desktop ? args.toVariant() : addressPickerGrowth(field, args).toVariant();
    auto picking = PageName(PageName::addressPicker).pushNamed(options);
    const QVariant closedWith = co_await std::move(picking);
    // A form that went meanwhile hears nothing.
    if (!field || !onChanged) co_return;
    std::optional<Address> chosen;
    if (closedWith.metaType() == QMetaType::fromType<Address>()) chosen = closedWith.value<Address>();
    onChanged(chosen);
}

}  // namespace

QWidget* AddressPicker::build(FieldBuilder builder, const MyBuildContext& context,
                              std::optional<Address> initialAddress, OnChanged onChanged,
                              AppIcons::Name iconPicker) {
    const AddressArgs args{iconPicker, std::move(initialAddress)};
    // The field is made by the builder, after the action that needs it.
    const auto field = std::make_shared<QPointer<QWidget>>();
    QWidget* made = builder(
        context, [field, args, onChanged] { engine::detach(openAddressPicker(*field, args, onChanged)); });
    *field = made;
    return made;
}

QWidget* AddressPicker::dialog(const MyBuildContext&, const RouterState& state) {
    auto* picker = new AddressPicker(AddressArgs::fromVariant(state.extra).value_or(AddressArgs{}));
    // Grown out of its field, the picker fills the window by itself.
    if (OpenContainerPageRouteArgs::fromVariant(state.extra)) return picker;
    return new AddressPickerDialog(picker);
}
