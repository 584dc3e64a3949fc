// The client's entry: one instance per desktop session, the main window and its companions.
#include "app/composition.h"
#include "calls/core/dialling.h"
#include "mainwindow/mainfrm.h"
#include "platform/apppaths.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/gui/dialogfilechooser.h"
#include "platform/gui/messageboxprompter.h"
#include "platform/gui/translations.h"
#include "platform/launcher.h"
#include "platform/sessionevents.h"
#include "platform/singleinstance.h"
#include "telephony/core/imslibrary.h"
#include "telephony/core/providerconfig.h"
#include "telephony/core/simulatedlgucontrol.h"
#ifdef Q_OS_WIN
#include "telephony/win/axlgucontrol.h"
#include <QWidget>
#endif

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

constexpr const char *kUsage =
    "usage: tandrivox                       start the client\n"
    "       tandrivox tel:NUMBER            dial NUMBER with the running client (asked first;\n"
    "                                        started and dialled after the login when none runs)\n"
    "       tandrivox --setting name=value  store one settings value and end\n"
    "                                        (service_http, service_https, centrex_host,\n"
    "                                         address_host, line_host, ca_file, ims_library,\n"
    "                                         u_sk, serverpath and the others; an unknown\n"
    "                                         name is refused with the list of names)\n"
    "       tandrivox --help                this text\n";

// "--setting name=value" writes one settings value (scrambled, as the program stores it) and
// ends: the way to point an installation at its office's hosts. A name the program never reads
// (a typing error) is refused with the names it knows, and then nothing is written.
int writeSettings(const QStringList &args, tdx::Settings &settings) {
    QList<std::pair<QString, QString>> values;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] != QLatin1String("--setting"))
            continue;
        const QString pair = i + 1 < args.size() ? args[i + 1] : QString();
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!tdx::Settings::knownNames().contains(pair.left(eq))) {
            std::fprintf(stderr, "unknown setting %s; the settings are:\n  %s\n",
                         qPrintable(pair.left(eq)),
                         qPrintable(tdx::Settings::knownNames().join(QStringLiteral(", "))));
            return 2;
        }
        values.append({pair.left(eq), pair.mid(eq + 1)});
    }
    for (const auto &[name, value] : std::as_const(values)) {
        if (!settings.write(name, value)) {
            std::fprintf(stderr, "cannot store %s in %s\n", qPrintable(name),
                         qPrintable(settings.path()));
            return 1;
        }
        std::printf("%s set in %s\n", qPrintable(name), qPrintable(settings.path()));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[]) {
#ifndef Q_OS_WIN
    // What the program writes (settings, logs, reports, recordings, the queue) is its user's
    // alone; files on the office share keep the share's own rights.
    ::umask(077);
#endif
    // The command line needs no window system.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--setting") != 0)
            continue;
        QCoreApplication core(argc, argv);
        // The same name as the window's start: an installed program's settings live in the
        // user's data folder, which is named after it.
        QCoreApplication::setApplicationName(QStringLiteral("Tandrivox"));
        const tdx::AppFolders folders =
            tdx::AppFolders::choose(QCoreApplication::applicationDirPath());
        tdx::Settings file(
            tdx::AppPaths::settingsFile(folders.data, QCoreApplication::applicationFilePath()));
        return writeSettings(core.arguments(), file);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tandrivox"));
    QApplication::setQuitOnLastWindowClosed(false);
    tdx::installKoreanTranslations(app);

    const tdx::AppFolders folders = tdx::AppFolders::choose(QCoreApplication::applicationDirPath());
    tdx::Settings settings(
        tdx::AppPaths::settingsFile(folders.data, QCoreApplication::applicationFilePath()));

    // A "tel:" link (a click in a browser or a mail program) is dialled by the running client.
    QString link;
    for (const QString &arg : QCoreApplication::arguments().mid(1))
        if (tdx::dialling::isTelLink(arg))
            link = arg;

    tdx::SingleInstance instance(tdx::SingleInstance::sessionKey());
    if (instance.claim() == tdx::SingleInstance::Role::Secondary) {
        // The running instance shows itself and the duplicate-start message, or asks for the
        // link's number; this one never shows anything, whether or not the notice got through.
        if (link.isEmpty())
            instance.notifyPrimary();
        else
            instance.notifyPrimary(link.toUtf8().left(tdx::SingleInstance::kMaxNotice));
        return 0;
    }

    tdx::MessageBoxPrompter prompter;
    tdx::DesktopLauncher launcher;
    tdx::SystemClock clock;
    tdx::DialogFileChooser files;
    tdx::SystemDesktop desktop;
    tdx::LoginKey loginKey;
    const tdx::Hosts hosts = settings.hosts(folders.program);
    // Without its pictures or its certificate the client still runs (texts stand in for the
    // pictures, the service's pages are refused), but whoever installed it is told.
    for (const QString &shipped : {folders.file(QStringLiteral("img/login_bg.png")), hosts.caFile})
        if (!shipped.isEmpty() && !QFileInfo::exists(shipped))
            std::fprintf(stderr, "tandrivox: %s is missing: the installation is incomplete\n",
                         qPrintable(shipped));

            // On the office PCs the LG U+ control is the provider's ActiveX control, living in a
            // window of its own that is never shown; elsewhere the stand-in talks to the simulated
            // line. The SK Broadband library named by the settings (the vendor's, or officesim's
            // stand-in) is loaded as the vendor's.
#ifdef Q_OS_WIN
    QWidget lineHost;
    tdx::AxLguControl lgu(&lineHost);
#else
    tdx::SimulatedLguControl lgu(hosts.lineAddress);
#endif
    tdx::LoadedImsLibrary ims(tdx::provider::imsLibraryPath(settings, folders.program));
    tdx::SystemNetworkDrive drives;
    tdx::Composition client({prompter, launcher, clock, files, desktop, drives, lgu, ims}, settings,
                            loginKey, hosts, folders, QCoreApplication::applicationFilePath());
    tdx::TmainFrm &main = client.window();
    prompter.setOwner(&main);
    files.setOwner(&main);
    QObject::connect(&main, &tdx::TmainFrm::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    QObject::connect(&instance, &tdx::SingleInstance::noticeReceived, &main,
                     [&client](const QByteArray &notice) { client.receiveNotice(notice); });
    tdx::SessionEvents *sessionEvents = tdx::createSystemSessionEvents(&main);
    QObject::connect(sessionEvents, &tdx::SessionEvents::sessionChange, &main,
                     &tdx::TmainFrm::onSessionChange);
    QObject::connect(sessionEvents, &tdx::SessionEvents::suspendQuery, &main,
                     &tdx::TmainFrm::onSuspendQuery);

    main.FormCreate();
    main.show();
    if (!link.isEmpty())
        client.dialLink(link);
    const int status = app.exec();
    // Every window closes and the line lets go while everything is still there.
    client.shutdown();
    return status;
}
