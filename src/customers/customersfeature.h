#pragma once

#include "customers/core/customerlist.h"
#include "session/actions.h"
#include "session/feature.h"
#include "session/loginflow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

namespace tdx {

struct AppContext;
class CustomersTab;
class PopupHost;

// The customer directory: the customers tab, the phone directory, the caller lookup, and (as
// they are built) the customer card, the context menu, the groups and the Excel import.
class CustomersFeature : public QObject, public Feature {
    Q_OBJECT
public:
    struct Uses {
        // The list's core, built before the features (it answers the line's caller lookups).
        CustomerList &list;
        CallActions &calls;
        MessagingActions &messaging;
        ConsoleActions &console;
        PopupHost &popups;
    };
    CustomersFeature(AppContext &ctx, Uses uses, QObject *parent = nullptr);
    ~CustomersFeature() override;

    CustomersTab *tab() const;
    CustomerList &list() { return m_list; }

    // Login steps: "myname" with the counters and groups; the first page of the list.
    LoginSteps::User loadUser();
    bool loadFirstPage();

    // What other features ask of the customers (see CustomerActions).
    void openCard(const QString &customer);
    void openNewCard(const QString &number);
    void contextMenu(const QString &customer, const QString &company, const QRect &anchor);
    void importCustomers();
    void staffList();

    // Feature
    QList<TabContribution> tabs() override;
    void sessionEnded() override;
    void shutdown() override;

private:
    // The customers tab, created once for the main view's page control.
    CustomersTab *createTab(QWidget *parent);
    // The user record changed (login, refresh): the main view shows the name.
    void userChanged();

    AppContext &m_ctx;
    Uses m_uses;
    CustomerList &m_list;
    QPointer<CustomersTab> m_tab;
    // `t_delete`: 300 ms, once after a group was deleted: back to the whole list.
    QTimer m_delete;
};

} // namespace tdx
