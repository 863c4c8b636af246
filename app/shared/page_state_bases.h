#pragma once

// What each page state of the app is made of: the behaviours it mixes in,
// innermost first, so the first listed passes its work on to the page state
// and the last listed runs first. A page derives from its base here:
//   class ClientsPageState : public ClientsPageStateBase { Q_OBJECT ... };
// Keep-alive, the animation ticker and the route-observer interface are what a
// QWidget page has anyway; they add no class here.

#include "mixin/app_state.h"
#include "mixin/dark_mixin.h"
#include "mixin/firebase_user_mixin.h"
#include "mixin/first_frame_mixin.h"
#include "mixin/locale_mixin.h"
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

// The root of the app.
using MyAppStateBase = RouteAwareMixin<WindowMixin<AppState<StoreMixin<
    ResponsiveMxin<DarkMixin<ResponsiveMxin<UserMixin<FirstFrameMixin<LocaleMixin<PageState>>>>>>>>>>;

// The main menu around the pages.
using MyDrawerStateBase =
    DoubleClickExit<AppState<StoreMixin<DarkMixin<ResponsiveMxin<UserMixin<PageState>>>>>>;
// The frame around the main tabs.
using HomeBuilderStateBase = DoubleClickExit<AppState<FirstFrameMixin<ResponsiveMxin<PageState>>>>;

// Clients and products.
using HomePageStateBase = FirstFrameMixin<ResponsiveMxin<UserMixin<PageState>>>;
using ClientsPageStateBase = UserMixin<StoreMixin<ResponsiveMxin<StreamListMixin<Client>>>>;
using SearchClientWidgetStateBase = StoreMixin<ResponsiveMxin<StreamListMixin<Client>>>;
using EditClientStateBase = UserMixin<ResponsiveMxin<StoreMixin<PageState>>>;
using SearchProductWidgetStateBase = StoreMixin<ResponsiveMxin<StreamListMixin<Product>>>;
using EditProductStateBase = ResponsiveMxin<StoreMixin<PageState>>;
using PhotosEditorStateBase = StoreMixin<ResponsiveMxin<PageState>>;
using BarcodeScannerPageStateBase = FirstFrameMixin<PageState>;

// Requests.
using OrdersPageStateBase = UserMixin<ResponsiveMxin<PageState>>;
using StatusOrdersStateBase = ResponsiveMxin<StreamListMixin<ProductRequest>>;
using FilterSearchClientWidgetStateBase = StoreMixin<ResponsiveMxin<StreamListMixin<Client>>>;
using FiltterButtonStateBase = ResponsiveMxin<PageState>;
using OrderPageStateBase = StoreMixin<StreamsMixin<PageState>>;
using EditRequestPageStateBase = StoreMixin<ResponsiveMxin<PageState>>;
using OrderMapStateBase = FirstFrameMixin<PageState>;

// Documents and statistics.
using StatisticsPageStateBase = FirstFrameMixin<ResponsiveMxin<PageState>>;
using PrintingSettingsPageStateBase = ResponsiveMxin<PageState>;

// Accounts and team.
using SignInPageStateBase =
    DoubleClickExit<AppState<UserMixin<ResponsiveMxin<DarkMixin<FirstFrameMixin<PageState>>>>>>;
using SignUpPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ForgotPasswordPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ResetPasswordPageStateBase = DarkMixin<ResponsiveMxin<PageState>>;
using ChangePasswordPageStateBase = FirebaseUserMixin<ResponsiveMxin<PageState>>;
using ProfilePageStateBase = DarkMixin<ResponsiveMxin<FirstFrameMixin<UserMixin<PageState>>>>;
using RolesPageStateBase = UserMixin<StoreMixin<ResponsiveMxin<PageState>>>;
using ViewProfileStateBase = StoreMixin<ResponsiveMxin<PageState>>;

// Store set-up and settings.
using PickStorePageStateBase = DarkMixin<ResponsiveMxin<UserMixin<PageState>>>;
using StorePageStateBase = AppState<StoreMixin<UserMixin<ResponsiveMxin<PageState>>>>;
using StoreAvatarStateBase = ResponsiveMxin<PageState>;
using SettingsPageStateBase = DarkMixin<ResponsiveMxin<UserMixin<PageState>>>;
using ChangeLanguagePageStateBase = ResponsiveMxin<LocaleMixin<PageState>>;
using HelpPageStateBase = ResponsiveMxin<PageState>;
using AboutUsPageStateBase = ResponsiveMxin<PageState>;
using MustUpdatePageStateBase = ResponsiveMxin<DarkMixin<PageState>>;
