/*
 * Writes the account mails and the link inside them. actionMail reduces the requested language to
 * a supported one, picks that language's texts and then the text for the kind, and joins greeting,
 * intro, link, outro and signature into one body. actionLink reduces the language by the same
 * function, so the mail and its link agree on it. The texts are constants, and nothing here stores
 * or sends anything.
 */
#include "backend/accounts/action_mail.h"

#include <QUrlQuery>

namespace backend {

namespace {

// The texts promise a link valid for one hour.
static_assert(AccountStore::actionCodeLifetime == 3600);

// Only the intro goes through arg, so a %1 in a subject or an outro would reach the reader as it
// stands.
struct MailText {
    const char16_t* subject;
    const char16_t* intro;  // %1: the address the mail goes to
    const char16_t* outro;
};

// Filled by position. The three MailText members have the same type, so two swapped entries would
// compile and send the wrong text for a kind.
struct LanguageTexts {
    const char16_t* greeting;
    const char16_t* signature;
    MailText verifyEmail;
    MailText resetPassword;
    MailText verifyAndChangeEmail;
};

// Also the fallback for languages without a table of their own.
const LanguageTexts english{
    u"Hello,",
    u"The Tavok Quilm team",
    {u"Verify your e-mail address for Tavok Quilm", u"Open this link to verify your e-mail address %1:",
     u"The link is valid for one hour. If you did not ask for this, you can ignore this message."},
    {u"Reset your Tavok Quilm password", u"Open this link to choose a new password for your account %1:",
     u"The link is valid for one hour. If you did not ask to reset your password, you can ignore this "
     u"message; your password stays the same."},
    {u"Confirm your new e-mail address for Tavok Quilm",
     u"Open this link to confirm %1 as the new e-mail address of your Tavok Quilm account:",
     u"Your address changes only once you open the link, which is valid for one hour. If you did not ask "
     u"for this change, you can ignore this message."},
};

// Entries follow the order of LanguageTexts: verify, reset, change. The %1 may stand anywhere in
// an intro, as the sentence requires.
const LanguageTexts arabic{
    u"مرحبًا،",
    u"فريق Tavok Quilm",
    {u"تأكيد عنوان بريدك الإلكتروني في Tavok Quilm", u"افتح هذا الرابط لتأكيد عنوان بريدك الإلكتروني %1:",
     u"هذا الرابط صالح لمدة ساعة واحدة. إذا لم تطلب ذلك، يمكنك تجاهل هذه الرسالة."},
    {u"إعادة تعيين كلمة المرور في Tavok Quilm", u"افتح هذا الرابط لاختيار كلمة مرور جديدة لحسابك %1:",
     u"هذا الرابط صالح لمدة ساعة واحدة. إذا لم تطلب إعادة تعيين كلمة المرور، يمكنك تجاهل هذه الرسالة وستبقى "
     u"كلمة مرورك كما هي."},
    {u"تأكيد عنوان بريدك الإلكتروني الجديد في Tavok Quilm",
     u"افتح هذا الرابط لتأكيد اعتماد %1 عنوانًا جديدًا للبريد الإلكتروني في حسابك على Tavok Quilm:",
     u"لن يتغير عنوانك إلا بعد فتح الرابط، وهو صالح لمدة ساعة واحدة. إذا لم تطلب هذا التغيير، يمكنك تجاهل "
     u"هذه الرسالة."},
};

const LanguageTexts french{
    u"Bonjour,",
    u"L’équipe Tavok Quilm",
    {u"Vérifiez votre adresse e-mail pour Tavok Quilm",
     u"Ouvrez ce lien pour vérifier votre adresse e-mail %1\u00A0:",
     u"Ce lien est valable une heure. Si vous n’êtes pas à l’origine de cette demande, vous pouvez ignorer "
     u"ce message."},
    {u"Réinitialisez votre mot de passe Tavok Quilm",
     u"Ouvrez ce lien pour choisir un nouveau mot de passe pour votre compte %1\u00A0:",
     u"Ce lien est valable une heure. Si vous n’avez pas demandé à réinitialiser votre mot de passe, vous "
     u"pouvez ignorer ce message\u00A0: votre mot de passe reste inchangé."},
    {u"Confirmez votre nouvelle adresse e-mail pour Tavok Quilm",
     u"Ouvrez ce lien pour confirmer %1 comme nouvelle adresse e-mail de votre compte Tavok Quilm\u00A0:",
     u"Votre adresse ne change qu’une fois le lien ouvert\u00A0; il est valable une heure. Si vous n’avez "
     u"pas demandé ce changement, vous pouvez ignorer ce message."},
};

// Expects a tag already reduced by mailLanguage: "fr-DZ" or "FR" passed directly would get
// English. A new language needs a table, a branch here and an entry in mailLanguage's list. The
// reference stays valid because the tables live as long as the program.
const LanguageTexts& textsFor(const QString& language) {
    if (language == QLatin1String("ar")) return arabic;
    if (language == QLatin1String("fr")) return french;
    return english;
}

// VerifyEmail leaves the switch for the final return, so every path yields a text. Without a
// default label, a compiler can warn when a new kind is not handled.
const MailText& textFor(const LanguageTexts& texts, ActionKind kind) {
    switch (kind) {
        case ActionKind::ResetPassword:
            return texts.resetPassword;
        case ActionKind::VerifyAndChangeEmail:
            return texts.verifyAndChangeEmail;
        case ActionKind::VerifyEmail:
            break;
    }
    return texts.verifyEmail;
}

// Reads up to the terminating zero of the literal, so no length is passed.
QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

}  // namespace

QString mailLanguage(const QString& requested) {
    // Both separators are cut and case is dropped: "fr-DZ", "fr_DZ" and "FR" all become "fr". An
    // empty request stays empty and ends up as English.
    const QString language =
        requested.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    // The match is exact, so a three-letter tag such as "fra" also falls back to English.
    for (const char* known : {"en", "ar", "fr"})
        if (language == QLatin1String(known)) return language;
    return QStringLiteral("en");
}

QUrl actionLink(ActionKind kind, const QString& code, const MailSettings& settings) {
    QUrlQuery query;
    // The same text that ActionCodes stores for the kind.
    query.addQueryItem(QStringLiteral("mode"), actionMode(kind));
    // The codes made by ActionCodes use only letters, digits, "-" and "_", which need no escaping
    // in a query.
    query.addQueryItem(QStringLiteral("oobCode"), code);
    query.addQueryItem(QStringLiteral("lang"), mailLanguage(settings.language));
    // Encoded in full here: left to QUrlQuery, a "+" of the address would stay
    // raw and a "%20" already in it would come back decoded.
    query.addQueryItem(QStringLiteral("continueUrl"),
                       QString::fromLatin1(QUrl::toPercentEncoding(settings.continueUrl)));
    QUrl link;
    // With a host set, the path has to begin with a slash, or QUrl treats the link as invalid.
    link.setScheme(QStringLiteral("tavok"));
    link.setHost(QStringLiteral("auth"));
    link.setPath(QStringLiteral("/action"));
    link.setQuery(query);
    return link;
}

Mail actionMail(ActionKind kind, const QString& to, const QString& code, const MailSettings& settings) {
    const QString language = mailLanguage(settings.language);
    const LanguageTexts& texts = textsFor(language);
    const MailText& mail = textFor(texts, kind);
    // arg runs on the intro before the link is joined on. Percent escapes in the link can look
    // like place markers, so arg must not run over the whole body. The fully encoded form also
    // keeps spaces out of the link, which would cut it short in a mail reader.
    const QString body = text(texts.greeting) + "\n\n" + text(mail.intro).arg(to) + "\n\n" +
                         actionLink(kind, code, settings).toString(QUrl::FullyEncoded) + "\n\n" +
                         text(mail.outro) + "\n\n" + text(texts.signature) + "\n";
    // The order is that of Mail's members. All four are strings, so the compiler would not notice
    // a swap.
    return {to, language, text(mail.subject), body};
}

}  // namespace backend
