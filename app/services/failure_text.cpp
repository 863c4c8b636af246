/*
 * Turns a caught failure into text for logs, toasts and banners. Each method rethrows the stored
 * exception to learn its type, because an exception_ptr can't be inspected directly, and picks the
 * wording in the matching handler. of() adds a source or type prefix and messageOf() gives the
 * bare message. shown() words database and web failures itself and falls back on messageOf() for
 * the rest. A null failure gives empty text, or false from isSignInFailure().
 */
#include "services/failure_text.h"

#include "engine/auth/sign_in_error.h"
#include "engine/database/database_error.h"
#include "extensions/my_string.h"
#include "interceptors/http_error.h"
#include "models/firebase_user_exist_exception.h"
#include "models/no_firebase_user_exception.h"

namespace {

QString shownMessage(const QString& message, bool translated) {
    return translated ? MyString::tr(message) : message;
}

}  // namespace

QString FailureText::of(const std::exception_ptr& failure, bool translated) {
    if (!failure) return {};
    try {
        // The handlers go from specific to general: std::exception placed earlier would take every
        // type derived from it, and the prefixes would be lost.
        std::rethrow_exception(failure);
    } catch (const engine::SignInError& error) {
        // A code "user-disabled" with the message "Blocked" reads "[firebase_auth/user-disabled]
        // Blocked". One arg() call fills all three places in a single pass, so a "%1" inside the
        // message stays as it is.
        return QStringLiteral("[%1/%2] %3")
            .arg(QLatin1String(kSignInSource), error.code(), shownMessage(error.message(), translated));
    } catch (const NoFirebaseUserException& error) {
        return error.toString();
    } catch (const FirebaseUserExistException& error) {
        return error.toString();
    } catch (const std::exception& error) {
        return QStringLiteral("Exception: ") + shownMessage(QString::fromUtf8(error.what()), translated);
    } catch (...) {
        return QStringLiteral("Exception: unknown failure");
    }
}

QString FailureText::messageOf(const std::exception_ptr& failure, bool translated) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const engine::SignInError& error) {
        return shownMessage(error.message(), translated);
    } catch (const NoFirebaseUserException& error) {
        return error.message();
    } catch (const FirebaseUserExistException& error) {
        return error.message();
    } catch (const std::exception& error) {
        return shownMessage(QString::fromUtf8(error.what()), translated);
    } catch (...) {
        // Something thrown that is no std::exception has no message to give; shown() replaces this
        // empty text with its general sentence.
        return {};
    }
}

bool FailureText::isSignInFailure(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const engine::SignInError&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString FailureText::shown(const std::exception_ptr& failure) {
    if (!failure) return {};
    try {
        std::rethrow_exception(failure);
    } catch (const engine::db::CallerChangedError&) {
        // Returning here matters: empty text tells the caller to show nothing, while the fallback
        // at the end would turn it into "something went wrong".
        return {};
    } catch (const engine::db::DatabaseError& error) {
        switch (error.code()) {
            case engine::db::ErrorCode::PermissionDenied:
                return MyString::tr("You do not have permission to do this");
            case engine::db::ErrorCode::NotFound:
                return MyString::tr("This item no longer exists");
            case engine::db::ErrorCode::Unavailable:
                return MyString::tr("The server cannot be reached, try again");
            // Other codes get the general sentence and not the error's own message, so database
            // wording stays off the page.
            default:
                return MyString::tr("something went wrong");
        }
    } catch (const HttpError& error) {
        // The functions' and web services' answers: their texts are the
        // transport's, never meant for the user.
        if (error.type() == HttpError::Type::Connection)
            return MyString::tr("The server cannot be reached, try again");
        // An error may carry no response, so its presence is tested before the status is read.
        if (error.response() && error.response()->statusCode == 403)
            return MyString::tr("You do not have permission to do this");
        return MyString::tr("something went wrong");
    } catch (...) {
    }
    // Failures that the empty handler let through arrive here, sign-in refusals among them. The
    // exception_ptr still holds the exception, so messageOf() can rethrow it a second time.
    const QString message = messageOf(failure, true);
    return message.isEmpty() ? MyString::tr("something went wrong") : message;
}
