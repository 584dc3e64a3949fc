#include "calls/callsfeature.h"

#include "shell/core/pending.h"

#include <QWidget>

namespace tdx {

CallsFeature::CallsFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses) {}

QWidget *CallsFeature::createTab(QWidget *parent) {
    m_tab = new QWidget(parent);
    m_tab->setObjectName(QStringLiteral("callsTab"));
    return m_tab;
}

void CallsFeature::show_callHistoryFrm(const QString &, int) {
    notBuiltYet("call pop-up");
}

void CallsFeature::openDiallingList(const QString &, const QRect &) {
    notBuiltYet("dialling list");
}

void CallsFeature::reloadCallHistory() {
    notBuiltYet("calls tab");
}

void CallsFeature::sessionEnded() {}

} // namespace tdx
