/*
 * Builds the User document that follows a sign-in. merged starts from the fields carried over from
 * the stored document and stops there for a known user who has one. Otherwise it fills the contact
 * fields through firstOf, whose lists name the sources in order of precedence, and falls back on
 * Google's display name when no first or last name was found.
 */
#include "services/profile_merge.h"

namespace {

// The first value that is present.
template <class T>
std::optional<T> firstOf(std::initializer_list<std::optional<T>> values) {
    // Only presence counts here: a stored empty text is present and wins over later sources. That
    // is why account texts pass through given first, which makes empty ones absent.
    for (const auto& value : values)
        if (value) return value;
    return std::nullopt;
}

// The account reports an empty text where it has no value.
User::Text given(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

User::Text profileText(const QVariantMap& profile, const char* key) {
    const QVariant value = profile.value(QString::fromLatin1(key));
    // A key missing from the profile gives an invalid variant, so it ends here like a value that
    // is not text.
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    return given(value.toString());
}

// Needed besides the presence test because a stored name can be present and still empty.
bool absentOrEmpty(const User::Text& text) {
    return !text || text->isEmpty();
}

}  // namespace

User ProfileMerge::merged(const Sources& s) {
    const engine::SignInAccount& account = s.result.account;
    const auto& existing = s.existing;
    const auto& old = s.oldUser;
    const auto& google = s.googleAccount;

    // The account's id comes first, then the one from the form; without either the id stays empty.
    const QString uid = !account.uid.isEmpty() ? account.uid : old ? old->uid : QString();
    // Fields the sign-in knows nothing of are carried over, so that signing
    // in again never blanks them in the stored document.
    User user{
        .uid = uid,
        .active = existing ? existing->active : account.emailVerified,
        .requestDelete = false,
        .newUser = existing && existing->newUser ? existing->newUser : std::optional(s.result.isNewUser),
        .name = existing ? existing->name : std::nullopt,
        .occupation = existing ? existing->occupation : std::nullopt,
        .primaryAddress = existing ? existing->primaryAddress : std::nullopt,
        .stores = existing ? existing->stores : User::Roles{},
        .invites = existing ? existing->invites : s.linkInvites};

    // The user returned here has none of the fields filled below set: address, avatar, email,
    // first and last name, phone number. A known account without a stored document goes on and
    // gets a full profile.
    if (!s.result.isNewUser && existing) return user;

    const QVariantMap& profile = s.result.profile;
    // newUser becomes true for whoever gets this far, even when the sign-in reported a known
    // account.
    user = user.copyWith({
        .address = existing ? existing->address : std::nullopt,
        .avatar = firstOf<QString>({existing ? existing->avatar : std::nullopt, given(account.photoUrl),
                                    google ? given(google->photoUrl) : std::nullopt}),
        .email = firstOf<QString>({existing ? existing->email : std::nullopt, given(account.email),
                                   google ? given(google->email) : std::nullopt}),
        .firstName =
            firstOf<QString>({existing ? existing->firstName : std::nullopt,
                              old ? old->firstName : std::nullopt, profileText(profile, "given_name")}),
        .lastName =
            firstOf<QString>({existing ? existing->lastName : std::nullopt,
                              old ? old->lastName : std::nullopt, profileText(profile, "family_name")}),
        .newUser = true,
        .phoneNumber = firstOf<QString>({existing ? existing->phoneNumber : std::nullopt,
                                         old ? old->phoneNumber : std::nullopt, given(account.phoneNumber)}),
    });

    // Both names must be missing: a last name alone already prevents the split, so names from two
    // sources are not mixed.
    if (google && absentOrEmpty(user.firstName) && absentOrEmpty(user.lastName) &&
        !google->displayName.trimmed().isEmpty()) {
        const auto [first, last] = splitDisplayName(google->displayName);
        user = user.copyWith({.avatar = given(google->photoUrl), .firstName = first, .lastName = last});
    }
    return user;
}

std::pair<QString, QString> ProfileMerge::splitDisplayName(const QString& displayName) {
    // Runs of blanks count as one, so no name starts with a blank.
    QStringList pieces = displayName.split(u' ', Qt::SkipEmptyParts);
    // A text of blanks alone has no pieces, and takeFirst needs at least one.
    if (pieces.isEmpty()) return {};
    const QString first = pieces.takeFirst();
    // A single word leaves the last name empty: "Ana" gives {"Ana", ""}.
    return {first, pieces.join(u' ')};
}
