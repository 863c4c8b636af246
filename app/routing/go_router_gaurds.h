#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "mixin/my_build_context.h"
#include "routing/page_name.h"
#include "routing/router_state.h"

// The checks a location passes before it shows: the forced update, sign-in,
// a complete profile, a chosen and complete store, the role's rights, and
// the container-transform pages. The first guard that names another location wins.
class GoRouterGaurds {
public:
    using Answer = std::optional<QString>;
    using Guard = std::function<QCoro::Task<Answer>(MyBuildContext, RouterState)>;
    struct Named {
        QString name;
        Guard guard;
    };

    // The seven guards in order, combined.
    static const Guard& defaultGaurd();
    // Runs the guards in order, logging each answer; the first answer wins.
    static Guard combine(std::vector<Named> guards);

    static QCoro::Task<Answer> mustUpdateGaurd(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> loggedIn(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> signedUp(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> profile(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> store(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> permissions(MyBuildContext context, RouterState state);
    static QCoro::Task<Answer> openContainerGaurd(MyBuildContext context, RouterState state);

    // The profile form, remembering the location's segments in "from".
    static QString from(const RouterState& state);
    static bool isPublic(std::optional<PageName> page);
};
