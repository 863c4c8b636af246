#pragma once

#include <QString>
#include <exception>

// How a failure reads where a page shows or logs it as text: a refusal of
// the sign-in client as "[firebase_auth/<code>] <message>", the sign-in
// service's own failures by their class name and message
// ("NoFirebaseUserException: no_user"), and any other as "Exception: "
// followed by its message.
class FailureText {
public:
    static constexpr const char* kSignInSource = "firebase_auth";

    // translated: the message in the interface language where the language
    // files know it (what a page shows; logs keep the client's own text).
    static QString of(const std::exception_ptr& failure, bool translated = false);
    // The message alone: what a page shows in a toast for a sign-in refusal.
    static QString messageOf(const std::exception_ptr& failure, bool translated = false);
    static bool isSignInFailure(const std::exception_ptr& failure);
    // What a banner says of a failed read or write, in the interface
    // language: the back end's refusals and failed web requests in the
    // app's own words, a sign-in refusal by its message, any other failure
    // by its translated message.
    // Empty for a failure no one should be told of (the user it ran for has
    // signed out).
    static QString shown(const std::exception_ptr& failure);
};
