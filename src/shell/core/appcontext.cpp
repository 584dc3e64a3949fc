/*
 * Resolves files through the application folders and builds the console login link. The link signs
 * in with the session's account, then opens the page of the given class.
 */
#include "shell/core/appcontext.h"

#include "platform/apppaths.h"
#include "service/scrambler.h"

namespace tdx {

QString AppContext::file(const QString &relative) const {
    return folders.file(relative);
}

QUrl AppContext::consoleLink(const QString &pageClass, bool trimmed, Hosts::Scheme scheme) const {
    // Trimming applies to id and password together; the id is percent-encoded, the password
    // scrambled.
    const QString id = trimmed ? session.accountId.trimmed() : session.accountId;
    const QString pw = trimmed ? session.password.trimmed() : session.password;
    return hosts().service(scheme,
                           QStringLiteral("/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=") +
                               QString::fromUtf8(QUrl::toPercentEncoding(id)) +
                               QStringLiteral("&user_pwd=") + scrambler::scramble(pw) +
                               QStringLiteral("&return_url=/hp_admin/main.php?class=") + pageClass);
}

} // namespace tdx
