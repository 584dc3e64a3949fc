/*
 * Ties the update check to the main window. On each window show, except under a debugger, update
 * compares version.txt with the published version; if the published one is newer and the user
 * agrees, it starts the updater. The bottom bar's button asks the user and then starts the updater
 * without comparing. Both paths run their work inside mainFrm().guard and show the check-failed
 * message when guard returns false.
 */
#include "update/updatefeature.h"

#include "platform/desktop.h"
#include "service/release.h"
#include "session/appcontext.h"
#include "update/core/versioncheck.h"

#include <stdexcept>

namespace tdx {

namespace {
const QString kCaption = QStringLiteral("업데이트");
const QString kCheckFailed = QStringLiteral("업데이트 체크 오류");
} // namespace

UpdateFeature::UpdateFeature(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

QList<ActionContribution> UpdateFeature::actions() {
    // The bottom bar's button is the main view's own; what it does is ours.
    return {{QStringLiteral("updateButton"), [this] { i_updateClick(); }}};
}

void UpdateFeature::windowShown() {
    // Not while a debugger runs the program.
    if (!underDebugger())
        update();
}

void UpdateFeature::update() {
    const bool ok = m_ctx.mainFrm().guard(QStringLiteral("update"), [&] {
        // The request is short and keeps the window alive while it waits.
        const std::optional<QString> published = publishedVersion(m_ctx.hosts());
        const std::optional<QString> installed =
            update::installedVersion(m_ctx.file(QStringLiteral("version.txt")));
        switch (update::compare(installed, published)) {
        case update::Finding::Unreadable:
            // The thrown text carries both versions, with "(none)" for a missing one.
            throw std::runtime_error(
                (QStringLiteral("installed ") + installed.value_or(QStringLiteral("(none)")) +
                 QStringLiteral(", published ") + published.value_or(QStringLiteral("(none)")))
                    .toStdString());
        case update::Finding::Current:
            return;
        case update::Finding::Newer:
            break;
        }
        // Only an Ok answer starts the updater; any other answer keeps the program running on the
        // installed version.
        if (m_ctx.prompter.ask(QStringLiteral("업데이트가 있습니다. \r\n업데이트 하시겠습니까?"),
                               kCaption, Prompter::Icon::Question) == Prompter::Answer::Ok)
            startUpdater();
    });
    if (!ok)
        m_ctx.prompter.message(kCheckFailed, QStringLiteral("오류"), Prompter::Icon::Error);
}

void UpdateFeature::i_updateClick() {
    if (m_ctx.prompter.ask(QStringLiteral("업데이트를 하시겠습니까?"), kCaption,
                           Prompter::Icon::Question) != Prompter::Answer::Ok)
        return;
    if (!m_ctx.mainFrm().guard(QStringLiteral("i_updateClick"), [&] { startUpdater(); }))
        m_ctx.prompter.message(kCheckFailed, QStringLiteral("오류"), Prompter::Icon::Error);
}

void UpdateFeature::startUpdater() {
    // The updater learns where to fetch from and what to replace; nothing goes through a shell.
    const QString updater = m_ctx.file(QStringLiteral("u_client.exe"));
    const Hosts &hosts = m_ctx.hosts();
    // The five arguments follow the order u_client reads them in: http service, https service, CA
    // file, program folder, then the client it restarts.
    if (!m_ctx.launcher.startProgram(updater,
                                     {hosts.serviceHttp.toString(), hosts.serviceHttps.toString(),
                                      hosts.caFile, m_ctx.folders.program, m_ctx.executable}))
        throw std::runtime_error("the updater did not start: " + updater.toStdString());
    // This is reached only when startProgram returned true; a failed start throws above and the
    // window stays open.
    m_ctx.view.requestExit();
}

} // namespace tdx
