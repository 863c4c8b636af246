#pragma once

#include <qcoro/qcorotask.h>
#include <QString>
#include <chrono>

namespace engine {
class SignInPlugin;
}

// The kinds of token a request can carry; only the signed-in user's identity token exists.
class AuthTokenType {
public:
    static const AuthTokenType user;

    // "Bearer " and the signed-in user's identity token, refreshed first when
    // asked. Waits until a user with a non-empty id is signed in (a session
    // being restored), at most signInWait(). Fails when there is no sign-in
    // service, nobody signs in in time, or no token can be given.
    QCoro::Task<QString> getToken(bool refresh = false) const;

    bool operator==(const AuthTokenType&) const = default;

    // The sign-in service the tokens come from; null: the one the host registered.
    static void setSignInPlugin(engine::SignInPlugin* plugin) { signIn_ = plugin; }
    static std::chrono::milliseconds signInWait() { return signInWait_; }
    static void setSignInWait(std::chrono::milliseconds wait) { signInWait_ = wait; }

private:
    enum class Kind { User };
    explicit constexpr AuthTokenType(Kind kind) : kind_(kind) {}

    Kind kind_;
    static inline engine::SignInPlugin* signIn_ = nullptr;
    static inline std::chrono::milliseconds signInWait_{std::chrono::seconds(10)};
};

inline const AuthTokenType AuthTokenType::user{AuthTokenType::Kind::User};
