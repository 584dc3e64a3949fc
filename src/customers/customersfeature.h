#pragma once

#include "customers/core/customerlist.h"
#include "customers/core/groups.h"
#include "platform/gui/embeddedbrowser.h"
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
class TcustomerFrm;
class TempFrm;
class TgroupFrm;
class TmgroupFrm;
class TrmenuFrm;
class TuploadFrm;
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
        LineActions &line;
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
    // The customer card, modal: an existing customer (its number) or a new one ("0", with the
    // phone number it was opened for). True when it was saved (the list is then reloaded).
    bool show_customerFrm(const QString &customer, const QString &phone);
    // The card while it is open (for tests), else null.
    TcustomerFrm *openCardWindow() const { return m_card; }
    TempFrm *openStaffList() const { return m_staffList; }
    // Bookmarks a customer ("reg") or removes the bookmark; the filter caption follows.
    GroupActions::Bookmark set_bookmark(const QString &customer, const QString &action);
    GroupActions &groups() { return m_groups; }

    // The context menu and its items (1–12, top to bottom).
    TrmenuFrm *rmenu();
    void menuItem(int n);
    void closeMenu();
    // The group pop-up beside the "그룹" button, and the group editor.
    void f_groupClick(const QRect &anchor);
    TgroupFrm *groupPopup();
    TmgroupFrm *groupEditor();
    void openGroupEditor(const QString &path, const QString &group);
    // Tests hand the editor a browser without a web engine.
    void setBrowserFactory(BrowserFactory browsers) { m_browsers = std::move(browsers); }
    // The register import, modal; when it registered customers the lists load again.
    void importCustomers();
    TuploadFrm *openImport() const { return m_upload; }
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
    void hideSecondPopups();
    void sms_to_customer(const QRect &item, const QString &target);
    void groupEditorClosed(const QString &group);

    AppContext &m_ctx;
    Uses m_uses;
    CustomerList &m_list;
    GroupActions m_groups;
    QPointer<CustomersTab> m_tab;
    TcustomerFrm *m_card = nullptr;
    TempFrm *m_staffList = nullptr;
    TuploadFrm *m_upload = nullptr;
    QPointer<TrmenuFrm> m_menu;
    QPointer<TgroupFrm> m_groupPopup;
    QPointer<TmgroupFrm> m_editor;
    bool m_statsOpen = false;
    BrowserFactory m_browsers;
    // `t_delete`: 300 ms, once after a group was deleted: back to the whole list.
    QTimer m_delete;
};

} // namespace tdx
