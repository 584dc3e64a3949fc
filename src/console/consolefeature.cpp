#include "console/consolefeature.h"

#include "shell/core/appcontext.h"
#include "shell/core/pending.h"

namespace tdx {

ConsoleFeature::ConsoleFeature(AppContext &ctx, QObject *parent) : QObject(parent), m_ctx(ctx) {}

void ConsoleFeature::openConsolePage(const QString &pageClass) {
    m_ctx.launcher.openUrl(m_ctx.consoleLink(pageClass));
}

void ConsoleFeature::openDirections(const QString &) {
    notBuiltYet("directions window");
}

void ConsoleFeature::showUpdateNotes() {
    notBuiltYet("update notes window");
}

} // namespace tdx
