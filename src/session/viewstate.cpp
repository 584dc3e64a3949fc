/*
 * Holds the main view's flags and signals each change to the window. BusyScope turns input off for
 * its lifetime and may show loading. The loading guard, once started, restores input and hides
 * loading after five seconds.
 */
#include "session/viewstate.h"

namespace tdx {

ViewState::ViewState(QObject *parent) : QObject(parent) {
    m_loadingGuard.setObjectName(QStringLiteral("t_loading"));
    m_loadingGuard.setInterval(5000);
    connect(&m_loadingGuard, &QTimer::timeout, this, [this] {
        // The timer repeats unless stopped, so the guard fires once per start.
        m_loadingGuard.stop();
        set_state(true);
        hideLoading();
    });
}

void ViewState::set_state(bool on) {
    m_enabled = on;
    Q_EMIT enabledChanged(on);
}

void ViewState::showLoading() {
    m_loading = true;
    Q_EMIT loadingChanged(true);
}

void ViewState::hideLoading() {
    m_loadingGuard.stop();
    m_loading = false;
    Q_EMIT loadingChanged(false);
}

void ViewState::setAutoRecord(bool on) {
    // Unlike set_state, these setters signal only a real change.
    if (m_autoRecord == on)
        return;
    m_autoRecord = on;
    Q_EMIT autoRecordChanged(on);
}

void ViewState::setAllIncomingCalls(bool on) {
    if (m_allIncoming == on)
        return;
    m_allIncoming = on;
    Q_EMIT allIncomingCallsChanged(on);
}

BusyScope::BusyScope(ViewState &view, Loading loading)
    : m_view(view), m_loading(loading == Loading::Shown) {
    m_view.set_state(false);
    if (m_loading)
        m_view.showLoading();
}

BusyScope::~BusyScope() {
    if (m_loading)
        m_view.hideLoading();
    m_view.set_state(true);
}

} // namespace tdx
