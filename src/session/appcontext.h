#pragma once

#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/filechooser.h"
#include "platform/hosts.h"
#include "platform/launcher.h"
#include "platform/networkdrive.h"
#include "platform/prompter.h"
#include "service/reporter.h"
#include "service/serviceclient.h"
#include "session/loginkey.h"
#include "session/noticeboard.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/viewstate.h"

#include <QString>

namespace tdx {

// A value inside a service address as the service decodes its queries: UTF-8, form-encoded
// (so "&", "#", "+" and Hangul stay one value).
QString queryValue(const QString &value);
// The web console's login link (path and query) for an account, landing on a page class. The
// password travels scrambled: only digits reach the address.
QString consoleLoginPath(const QString &accountId, const QString &password,
                         const QString &pageClass);

// What a window is given at construction instead of reaching for the main window. The owner
// (main() or a test) keeps everything alive longer than the windows that use it.
struct AppContext {
    Prompter &prompter;
    Launcher &launcher;
    Clock &clock;
    FileChooser &files;
    DesktopIntegration &desktop;
    NetworkDrive &drives;
    Settings &settings;
    LoginKey &loginKey;
    Session &session;
    ServiceClient &service;
    ViewState &view;      // the main view's input, loading panel and boxes
    NoticeBoard &notices; // the main view's red notices
    AppFolders folders;   // where the program is installed, and where it writes
    QString executable;   // full path of the running program

    const Hosts &hosts() const { return service.hosts(); }
    // The reports of the main window's form, which its views, tabs and the line file under.
    Reporter mainFrm() const { return {service, Reporter::mainForm()}; }
    // A program-relative file ("log/…", "txt/param.txt", "\txt\ver\…", "img/…") in its home.
    QString file(const QString &relative) const;
    // The web console login link landing on a page class (the password goes scrambled).
    QUrl consoleLink(const QString &pageClass, bool trimmed = false,
                     Hosts::Scheme scheme = Hosts::Scheme::Https) const;
};

} // namespace tdx
