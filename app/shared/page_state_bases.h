#pragma once

// What each page state of the app is made of: the behaviours it mixes in,
// innermost first, so the first listed derives from the page state and the
// last listed is the page's own base. A page derives from its base here:
//   class ClientsPageState : public ClientsPageStateBase { Q_OBJECT ... };
// Keep-alive, the animation ticker and the route-observer interface are what a
// QWidget page has anyway; they add no class here. Each mixin appears once in
// a list, which the checks at the end hold.
//
// The rule every mixin keeps: initState and dispose do the mixin's own work
// first (subscribe or register; cancel or unregister) and then pass on to its
// base. So across a page the last listed opens first and closes first, and a
// hook that a mixin calls from its initState (StreamsMixin's streams(), say)
// sees every field of the mixins listed after it already read again. Every
// field also holds its value from construction on, so a page's own initState
// may read store, user or locale before or after passing on.

#include "mixin/app_state.h"
#include "mixin/dark_mixin.h"
#include "mixin/firebase_user_mixin.h"
#include "mixin/first_frame_mixin.h"
#include "mixin/locale_mixin.h"
#include "mixin/mixin_chain.h"
#include "mixin/page_state.h"
#include "mixin/responsive_mxin.h"
#include "mixin/store_mixin.h"
#include "mixin/stream_list_mixin.h"
#include "mixin/streams_mixin.h"
#include "mixin/user_mixin.h"
#include "mixin/window_mixin.h"
#include "models/client.h"
#include "models/product.h"
#include "models/product_request.h"
#include "routing/route_aware_mixin.h"
#include "shared/double_click_exit.h"

// The root of the app. ResponsiveMxin holds nothing, so once is enough.
using MyAppStateBase = RouteAwareMixin<WindowMixin<
    AppState<StoreMixin<DarkMixin<ResponsiveMxin<UserMixin<FirstFrameMixin<LocaleMixin<PageState>>>>>>>>>;

// The main menu around the pages.
using MyDrawerStateBase =
    DoubleClickExit<AppState<StoreMixin<DarkMixin<ResponsiveMxin<UserMixin<PageState>>>>>>;
// The frame around the main tabs.
using HomeBuilderStateBase = DoubleClickExit<AppState<FirstFrameMixin<ResponsiveMxin<PageState>>>>;

// Clients and products.
using HomePageStateBase = FirstFrameMixin<ResponsiveMxin<UserMixin<PageState>>>;
using ClientsPageStateBase = UserMixin<StoreMixin<ResponsiveMxin<StreamListMixin<Client>>>>;
// Both client pickers: the request editor's and the board filter's.
using ClientPickerStateBase = StoreMixin<ResponsiveMxin<StreamListMixin<Client>>>;
using EditClientStateBase = UserMixin<ResponsiveMxin<StoreMixin<PageState>>>;
using StoragePageStateBase = DoubleClickExit<AppState<ResponsiveMxin<StreamListMixin<Product>>>>;
using SearchProductWidgetStateBase = StoreMixin<ResponsiveMxin<StreamListMixin<Product>>>;
using EditProductStateBase = ResponsiveMxin<StoreMixin<PageState>>;
using PhotosEditorStateBase = StoreMixin<ResponsiveMxin<PageState>>;
using BarcodeScannerPageStateBase = FirstFrameMixin<PageState>;

// Requests.
using OrdersPageStateBase = UserMixin<ResponsiveMxin<PageState>>;
using StatusOrdersStateBase = ResponsiveMxin<StreamListMixin<ProductRequest>>;
using FiltterButtonStateBase = ResponsiveMxin<PageState>;
using OrderPageStateBase = StoreMixin<StreamsMixin<PageState>>;
using EditRequestPageStateBase = StoreMixin<ResponsiveMxin<PageState>>;
using OrderMapStateBase = FirstFrameMixin<PageState>;

// Documents and statistics.
using StatisticsPageStateBase = FirstFrameMixin<ResponsiveMxin<PageState>>;
using PrintingSettingsPageStateBase = ResponsiveMxin<PageState>;

// Accounts and team.
using SignInPageStateBase =
    FirstFrameMixin<DarkMixin<ResponsiveMxin<UserMixin<DoubleClickExit<AppState<PageState>>>>>>;
using SignUpPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ForgotPasswordPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ResetPasswordPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ChangePasswordPageStateBase = FirebaseUserMixin<ResponsiveMxin<PageState>>;
using ProfilePageStateBase = DarkMixin<ResponsiveMxin<FirstFrameMixin<UserMixin<PageState>>>>;
using RolesPageStateBase = UserMixin<StoreMixin<ResponsiveMxin<PageState>>>;
using ViewProfileStateBase = StoreMixin<ResponsiveMxin<PageState>>;

// Store set-up and settings.
using PickStorePageStateBase = DarkMixin<ResponsiveMxin<UserMixin<PageState>>>;
using StorePageStateBase = DoubleClickExit<AppState<ResponsiveMxin<UserMixin<StoreMixin<PageState>>>>>;
using StoreAvatarStateBase = ResponsiveMxin<PageState>;
using SettingsPageStateBase = DarkMixin<ResponsiveMxin<UserMixin<PageState>>>;
using ChangeLanguagePageStateBase = ResponsiveMxin<LocaleMixin<PageState>>;
using HelpPageStateBase = ResponsiveMxin<PageState>;
using AboutUsPageStateBase = ResponsiveMxin<PageState>;
using MustUpdatePageStateBase = ResponsiveMxin<DarkMixin<PageState>>;

// Each mixin once in every list.
static_assert(mixin_chain::eachOnce<MyAppStateBase>);
static_assert(mixin_chain::eachOnce<MyDrawerStateBase>);
static_assert(mixin_chain::eachOnce<HomeBuilderStateBase>);
static_assert(mixin_chain::eachOnce<HomePageStateBase>);
static_assert(mixin_chain::eachOnce<ClientsPageStateBase>);
static_assert(mixin_chain::eachOnce<ClientPickerStateBase>);
static_assert(mixin_chain::eachOnce<EditClientStateBase>);
static_assert(mixin_chain::eachOnce<StoragePageStateBase>);
static_assert(mixin_chain::eachOnce<SearchProductWidgetStateBase>);
static_assert(mixin_chain::eachOnce<EditProductStateBase>);
static_assert(mixin_chain::eachOnce<PhotosEditorStateBase>);
static_assert(mixin_chain::eachOnce<BarcodeScannerPageStateBase>);
static_assert(mixin_chain::eachOnce<OrdersPageStateBase>);
static_assert(mixin_chain::eachOnce<StatusOrdersStateBase>);
static_assert(mixin_chain::eachOnce<FiltterButtonStateBase>);
static_assert(mixin_chain::eachOnce<OrderPageStateBase>);
static_assert(mixin_chain::eachOnce<EditRequestPageStateBase>);
static_assert(mixin_chain::eachOnce<OrderMapStateBase>);
static_assert(mixin_chain::eachOnce<StatisticsPageStateBase>);
static_assert(mixin_chain::eachOnce<PrintingSettingsPageStateBase>);
static_assert(mixin_chain::eachOnce<SignInPageStateBase>);
static_assert(mixin_chain::eachOnce<SignUpPageStateBase>);
static_assert(mixin_chain::eachOnce<ForgotPasswordPageStateBase>);
static_assert(mixin_chain::eachOnce<ResetPasswordPageStateBase>);
static_assert(mixin_chain::eachOnce<ChangePasswordPageStateBase>);
static_assert(mixin_chain::eachOnce<ProfilePageStateBase>);
static_assert(mixin_chain::eachOnce<RolesPageStateBase>);
static_assert(mixin_chain::eachOnce<ViewProfileStateBase>);
static_assert(mixin_chain::eachOnce<PickStorePageStateBase>);
static_assert(mixin_chain::eachOnce<StorePageStateBase>);
static_assert(mixin_chain::eachOnce<StoreAvatarStateBase>);
static_assert(mixin_chain::eachOnce<SettingsPageStateBase>);
static_assert(mixin_chain::eachOnce<ChangeLanguagePageStateBase>);
static_assert(mixin_chain::eachOnce<HelpPageStateBase>);
static_assert(mixin_chain::eachOnce<AboutUsPageStateBase>);
static_assert(mixin_chain::eachOnce<MustUpdatePageStateBase>);
