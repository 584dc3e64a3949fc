#include "customers/customersfeature.h"

#include "customers/customerstab.h"

#include "session/appcontext.h"
#include "session/pending.h"
#include "widgets/popuphost.h"
#include <QListView>

namespace tdx {

CustomersFeature::CustomersFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses), m_list(uses.list) {
    m_delete.setObjectName(QStringLiteral("t_delete"));
    m_delete.setParent(this);
    m_delete.setInterval(300);
    connect(&m_delete, &QTimer::timeout, this, [this] {
        m_delete.stop();
        if (m_tab)
            m_tab->selectFilter(0);
    });
}

CustomersFeature::~CustomersFeature() = default;

QList<TabContribution> CustomersFeature::tabs() {
    return {{0,
             QStringLiteral("customersTabButton"),
             QStringLiteral("거래처관리"),
             1,
             [this](QWidget *parent) -> QWidget * { return createTab(parent); },
             {},
             nullptr}};
}

void CustomersFeature::userChanged() {
    m_ctx.view.setUserName(m_ctx.session.user.display());
}

CustomersTab *CustomersFeature::tab() const {
    return m_tab;
}

CustomersTab *CustomersFeature::createTab(QWidget *parent) {
    Q_ASSERT(!m_tab);
    m_tab = new CustomersTab(m_ctx, m_list, m_uses.popups, parent);
    CustomersTab *tab = m_tab;
    // Every request of the tab goes to the feature that owns the window it asks for.
    connect(tab, &CustomersTab::customerCardRequested, this, &CustomersFeature::openCard);
    connect(tab, &CustomersTab::contextMenuRequested, this, &CustomersFeature::contextMenu);
    connect(tab, &CustomersTab::callRequested, this,
            [this](const QString &n, const QRect &a) { m_uses.calls.openDiallingList(n, a); });
    connect(tab, &CustomersTab::quickSmsRequested, this,
            [this](const QString &mobile) { m_uses.messaging.quickSms(mobile); });
    connect(tab, &CustomersTab::recipientPickerRequested, this,
            [this](const QString &m, const QRect &a) { m_uses.messaging.recipientPicker(m, a); });
    connect(tab, &CustomersTab::groupSmsRequested, this,
            [this] { m_uses.messaging.groupSms(m_list.selectedGroup().number); });
    connect(tab, &CustomersTab::smsAllRequested, this, [this] { m_uses.messaging.smsToAll(); });
    connect(tab, &CustomersTab::alimTalkRequested, this, [this] { m_uses.messaging.alimTalk(); });
    connect(tab, &CustomersTab::consoleCustomersRequested, this,
            [this] { m_uses.console.openConsolePage(pageclass::Customers); });
    connect(tab, &CustomersTab::excelImportRequested, this, &CustomersFeature::importCustomers);
    connect(tab, &CustomersTab::staffListRequested, this, &CustomersFeature::staffList);
    connect(tab, &CustomersTab::groupPopupRequested, this, [] { notBuiltYet("group pop-up"); });
    connect(tab, &CustomersTab::groupModifyRequested, this, [] { notBuiltYet("group editor"); });
    connect(tab, &CustomersTab::groupDeleteRequested, this, [] { notBuiltYet("group deletion"); });
    connect(tab, &CustomersTab::userReloaded, this, &CustomersFeature::userChanged);
    // The main view's pop-ups are placed along this list, and its menu panel closes when the
    // window is dragged.
    m_uses.popups.setListArea(tab->view());
    connect(&m_uses.popups, &PopupHost::dragStarted, tab, &CustomersTab::hideMenuPanel);
    return tab;
}

LoginSteps::User CustomersFeature::loadUser() {
    switch (m_list.get_name()) {
    case CustomerList::NameResult::NoEmployee:
        return LoginSteps::User::NoEmployee;
    case CustomerList::NameResult::CertificateDenied:
        return LoginSteps::User::CertificateDenied;
    case CustomerList::NameResult::Ok:
        break;
    }
    userChanged();
    if (m_tab)
        m_tab->updateCaptions();
    return LoginSteps::User::Ok;
}

bool CustomersFeature::loadFirstPage() {
    m_list.startNewList();
    if (m_tab)
        m_tab->remove_costomer_control();
    const bool loaded = m_list.relocate_customer_data();
    if (!loaded && m_tab)
        m_tab->setSliderVisible(false);
    if (m_tab && m_tab->model().customerCount() == 0)
        m_tab->buildRows();
    return loaded;
}

void CustomersFeature::openCard(const QString &) {
    notBuiltYet("customer card");
}

void CustomersFeature::openNewCard(const QString &) {
    notBuiltYet("customer card for a new number");
}

void CustomersFeature::contextMenu(const QString &, const QString &, const QRect &) {
    notBuiltYet("customer context menu");
}

void CustomersFeature::importCustomers() {
    notBuiltYet("Excel import");
}

void CustomersFeature::staffList() {
    notBuiltYet("staff list");
}

void CustomersFeature::shutdown() {
    m_delete.stop();
    m_uses.popups.closeAll();
}

void CustomersFeature::sessionEnded() {
    m_list.reset();
    m_delete.stop();
    if (!m_tab)
        return;
    m_tab->clearSearch();
    m_tab->resetCaptions();
    m_tab->remove_costomer_control();
}

} // namespace tdx
