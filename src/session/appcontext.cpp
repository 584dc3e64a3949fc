/*
 * Builds form-encoded query values and the web console login link, and gives AppContext its file
 * lookup and console link through the app folders and the service hosts.
 */
#include "session/appcontext.h"

#include "platform/apppaths.h"
#include "service/scrambler.h"
#include "service/textutil.h"

namespace tdx {

QString queryValue(const QString &value) {
    return QString::fromLatin1(text::formEncode(value.toUtf8()));
}

QString consoleLoginPath(const QString &accountId, const QString &password,
                         const QString &pageClass) {
    // The account id is form-encoded and the password is scrambled, but pageClass is appended as
    // it stands. Page classes use "@" so that no raw "&" splits the return address.
    return QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=") +
           queryValue(accountId) + QStringLiteral("&user_pwd=") + scrambler::scramble(password) +
           QStringLiteral("&return_url=/hp_admin/main.php?class=") + pageClass;
}

QString AppContext::file(const QString &relative) const {
    return folders.file(relative);
}

QUrl AppContext::consoleLink(const QString &pageClass, bool trimmed, Hosts::Scheme scheme) const {
    // With trimmed, blanks around the stored id and password are removed before they enter the
    // link.
    const QString id = trimmed ? session.accountId.trimmed() : session.accountId;
    const QString pw = trimmed ? session.password.trimmed() : session.password;
    return hosts().service(scheme, consoleLoginPath(id, pw, pageClass));
}

} // namespace tdx
