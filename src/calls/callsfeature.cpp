#include "calls/callsfeature.h"

#include "calls/callhistoryfrm.h"
#include "calls/callstab.h"
#include "calls/core/calltext.h"
#include "calls/core/dialling.h"
#include "calls/historyfrm.h"
#include "calls/recordlistfrm.h"
#include "calls/telfrm.h"
#include "platform/web/webenginebrowser.h"
#include "session/appcontext.h"
#include "widgets/popuphost.h"

namespace tdx {

CallsFeature::CallsFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(std::move(uses)), m_history(ctx) {
    // The service's pages are trusted as its requests are: the office's CA besides the system's.
    m_browsers = [this](QWidget *parent) -> EmbeddedBrowser * {
        return WebEngineBrowser::create(parent, m_ctx.hosts().trustedCertificates());
    };
    connect(&m_uses.call, &CallState::live, this, &CallsFeature::show_callHistoryFrm);
    // The newest tab's call is over once it ends or another call rings.
    const auto over = [this] {
        if (m_popup)
            m_popup->callOver();
    };
    connect(&m_uses.call, &CallState::ringing, this, over);
    connect(&m_uses.call, &CallState::ended, this, over);
}

CallsFeature::~CallsFeature() {
    shutdown();
}

QList<TabContribution> CallsFeature::tabs() {
    return {{1, QStringLiteral("callsTabButton"), QStringLiteral("통화관리"), 2,
             [this](QWidget *parent) { return createTab(parent); }, [this] { reloadCallHistory(); },
             &m_ctx.view.missedCalls()}};
}

void CallsFeature::shutdown() {
    // The windows without a parent go with the feature; a call pop-up whose transfer waits for
    // its pause hands the call over as it goes.
    delete m_popup;
    delete m_memo;
    delete m_records;
    delete m_tel;
}

QWidget *CallsFeature::createTab(QWidget *parent) {
    Q_ASSERT(!m_tab);
    m_tab = new CallsTab(m_ctx, m_history, parent);
    connect(m_tab, &CallsTab::callBackRequested, this,
            [this](const QString &number) { m_uses.line.dial(number); });
    connect(m_tab, &CallsTab::newCustomerRequested, this,
            [this](const QString &number) { m_uses.customers.openNewCard(number); });
    return m_tab;
}

CallsTab *CallsFeature::tab() const {
    return m_tab;
}

TcallHistoryFrm *CallsFeature::callPopup() const {
    return m_popup;
}

void CallsFeature::show_callHistoryFrm(const QString &number, int direction) {
    m_ctx.mainFrm().guard(QStringLiteral("show_callHistoryFrm"), [&] {
        // A closed window is on its way out (it deletes itself): the call gets a new one.
        if (m_popup && !m_popup->isVisible())
            m_popup = nullptr;
        const bool created = !m_popup;
        if (created)
            m_popup = new TcallHistoryFrm(m_ctx, {m_uses.line, m_uses.messaging, m_uses.console},
                                          m_browsers);
        m_popup->setCall(number, direction);
        m_popup->make_TabSeet();
        if (created)
            m_popup->showFirst();
        else
            m_popup->showAgain();
    });
}

TtelFrm *CallsFeature::diallingList() {
    if (!m_tel) {
        m_tel = new TtelFrm(m_ctx, [this](const QString &number) { m_uses.line.dial(number); });
        m_uses.popups.setPopup(PopupKind::DiallingList, m_tel);
    }
    return m_tel;
}

void CallsFeature::openDiallingList(const QString &customer, const QRect &anchor) {
    if (m_uses.popups.isOpen(PopupKind::DiallingList)) {
        m_uses.popups.close(PopupKind::DiallingList);
        return;
    }
    TtelFrm *list = diallingList();
    list->fill(customer, m_uses.callers.numbers(customer));
    m_uses.popups.place(PopupKind::DiallingList, anchor);
}

void CallsFeature::reloadCallHistory() {
    if (m_tab)
        m_tab->reload();
    else
        m_ctx.view.missedCalls().set(0);
}

ThistoryFrm *CallsFeature::memoWindow() {
    if (!m_memo)
        m_memo = new ThistoryFrm(m_ctx);
    return m_memo;
}

void CallsFeature::openCallMemo(const QString &customer, const QString &name) {
    memoWindow()->open(customer, name);
}

TrecordListFrm *CallsFeature::recordWindow() {
    if (!m_records)
        m_records = new TrecordListFrm(m_ctx);
    return m_records;
}

void CallsFeature::show_recordFrm(const QString &word) {
    recordWindow()->showFor(word);
}

void CallsFeature::dialLink(const QString &link) {
    const QString number = dialling::linkNumber(link);
    if (number.isEmpty()) {
        m_ctx.prompter.message(dialling::kLinkRefused, dialling::kDialCaption,
                               Prompter::Icon::Warning);
        return;
    }
    m_waitingLink = number;
    // Asked from the event loop, never inside the notice or the login that brought it.
    if (m_ctx.session.loggedIn)
        QMetaObject::invokeMethod(this, &CallsFeature::dialWaitingLink, Qt::QueuedConnection);
}

void CallsFeature::dialWaitingLink() {
    // A link that comes while the question is open waits for its answer.
    if (m_askingLink || !m_ctx.session.loggedIn || m_waitingLink.isEmpty())
        return;
    const QString number = std::exchange(m_waitingLink, QString());
    m_askingLink = true;
    dialling::confirmAndDial(m_ctx.prompter, calltext::shownNumber(number), number,
                             [this](const QString &n) { m_uses.line.dial(n); });
    m_askingLink = false;
    if (!m_waitingLink.isEmpty())
        QMetaObject::invokeMethod(this, &CallsFeature::dialWaitingLink, Qt::QueuedConnection);
}

void CallsFeature::sessionStarted() {
    // The tab stayed current across the logout: it shows the new user's calls at once.
    if (m_tab && !m_tab->isHidden())
        reloadCallHistory();
    if (!m_waitingLink.isEmpty())
        QMetaObject::invokeMethod(this, &CallsFeature::dialWaitingLink, Qt::QueuedConnection);
}

void CallsFeature::sessionEnded() {
    // The pop-up's pages are the previous user's (and carry the account in their address).
    if (m_popup)
        m_popup->close();
    m_popup = nullptr;
    m_history.reset();
    if (m_tab)
        m_tab->remove_callhistory_control();
    for (QWidget *w : {static_cast<QWidget *>(m_memo), static_cast<QWidget *>(m_records),
                       static_cast<QWidget *>(m_tel)})
        if (w)
            w->hide();
}

} // namespace tdx
