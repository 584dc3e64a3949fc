/*
 * Connects the customers tab to the dialogs and to the other features: it creates the tab once and
 * turns each of its request signals into a call on the messaging, calls, console or line uses. It
 * also owns the context menu, the group popup and the group editor, each created on first use. The
 * customer card, upload and staff list dialogs are created on the stack, and their member pointers
 * are set only while exec runs. The member list and group actions are shared with the tab, so
 * every change to them is followed by updateCaptions or a refresh.
 */
#include "customers/customersfeature.h"

#include "customers/core/customercard.h"
#include "customers/core/rmenu.h"
#include "customers/customerfrm.h"
#include "customers/customerstab.h"
#include "customers/empfrm.h"
#include "customers/groupfrm.h"
#include "customers/mgroupfrm.h"
#include "customers/rmenufrm.h"
#include "customers/uploadfrm.h"
#include "customers/zipfrm.h"
#include "platform/web/webenginebrowser.h"
#include "widgets/clicklabel.h"

#include <QGuiApplication>
#include <QScreen>

#include "session/appcontext.h"
#include "session/pending.h"
#include "widgets/popuphost.h"
#include <QListView>

namespace tdx {

// m_delete waits 300 ms after a group deletion, then moves the tab back to filter 0. m_browsers
// builds the embedded browsers that the group editor and the upload dialog use, each trusting the
// hosts' certificates.
CustomersFeature::CustomersFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses), m_list(uses.list), m_groups(ctx, uses.list) {
    m_delete.setObjectName(QStringLiteral("t_delete"));
    m_delete.setParent(this);
    m_delete.setInterval(300);
    m_browsers = [this](QWidget *parent) -> EmbeddedBrowser * {
        return WebEngineBrowser::create(parent, m_ctx.hosts().trustedCertificates());
    };
    // Stopping the timer inside its own timeout makes each start() fire exactly once.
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

// The feature holds one tab; the assert catches a second call in debug builds, where m_tab would
// otherwise be replaced.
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
            [this](const QString &m, const QRect &a) {
                // Requests from the tab carry an empty RecipientTarget; the context menu passes
                // one with a customer and a kakao flag.
                m_uses.messaging.recipientPicker(m, a, RecipientTarget{});
            });
    connect(tab, &CustomersTab::groupSmsRequested, this,
            [this] { m_uses.messaging.groupSms(m_list.selectedGroup().number); });
    connect(tab, &CustomersTab::smsAllRequested, this, [this] { m_uses.messaging.smsToAll(); });
    connect(tab, &CustomersTab::alimTalkRequested, this, [this] { m_uses.messaging.alimTalk(); });
    connect(tab, &CustomersTab::consoleCustomersRequested, this,
            [this] { m_uses.console.openConsolePage(pageclass::Customers); });
    connect(tab, &CustomersTab::excelImportRequested, this, &CustomersFeature::importCustomers);
    connect(tab, &CustomersTab::staffListRequested, this, &CustomersFeature::staffList);
    connect(tab, &CustomersTab::groupPopupRequested, this, &CustomersFeature::f_groupClick);
    connect(tab, &CustomersTab::groupModifyRequested, this, [this] {
        const QString g = m_list.selectedGroup().number;
        openGroupEditor(group::editorPath(m_ctx.session.officeId, m_ctx.session.user.number, g), g);
    });
    connect(tab, &CustomersTab::groupDeleteRequested, this, [this] {
        // Captions change and the delayed filter reset starts only when the deletion succeeds.
        if (!m_groups.group_delete(m_list.selectedGroup().number))
            return;
        if (m_tab)
            m_tab->updateCaptions();
        m_delete.start();
    });
    connect(tab, &CustomersTab::userReloaded, this, &CustomersFeature::userChanged);
    // The main view's pop-ups are placed along this list, and its menu panel closes when the
    // window is dragged.
    m_uses.popups.setListArea(tab->view());
    connect(&m_uses.popups, &PopupHost::dragStarted, tab, &CustomersTab::hideMenuPanel);
    return tab;
}

LoginSteps::User CustomersFeature::loadUser() {
    // A NoEmployee or CertificateDenied result returns before the user name or the captions
    // change.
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
    // A new list is started and the tab's current rows are removed before loading. If nothing
    // loads, the slider hides, and a model left with no customers gets its rows built anyway.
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

void CustomersFeature::openCard(const QString &customer) {
    show_customerFrm(customer, {});
}

void CustomersFeature::openNewCard(const QString &number) {
    // For example, "010-1234-5678" becomes "01012345678"; customer "0" opens a blank card with
    // that phone number.
    QString digits = number;
    digits.remove(QLatin1Char('-'));
    show_customerFrm(QStringLiteral("0"), digits);
}

bool CustomersFeature::show_customerFrm(const QString &customer, const QString &phone) {
    // The main view stays disabled for the whole card. Inside the guard, the staff list and then
    // the customer are loaded; an id that is not positive ("0", or text that toLongLong reads as
    // 0) keeps the blank form. The card and the dialog are locals, so both are gone when this
    // returns.
    if (m_tab)
        m_tab->hideMenuPanel();
    m_ctx.view.set_state(false);
    CustomerCard card(m_ctx);
    CardForm form = card.blank(phone);
    m_ctx.mainFrm().guard(QStringLiteral("show_customerFrm"), [&] {
        card.loadStaff();
        if (customer.toLongLong() > 0)
            form = card.load(customer);
    });
    TcustomerFrm frm(m_ctx, card, m_tab ? m_tab->window() : nullptr);
    frm.showForm(form);
    // The address search is a nested modal dialog; the card's address changes only when the search
    // is accepted.
    connect(&frm, &TcustomerFrm::addressSearchRequested, &frm, [this, &frm] {
        TzipFrm zip(m_ctx, &frm);
        if (zip.exec() == QDialog::Accepted)
            frm.setAddress(zip.road(), zip.detail(), zip.zip());
    });
    // m_card points at the dialog only while exec runs, because frm is destroyed when this method
    // returns.
    m_card = &frm;
    const bool saved = frm.exec() == QDialog::Accepted;
    m_card = nullptr;
    m_ctx.view.set_state(true);
    // A saved card changes the list, its counters and the groups' members.
    if (saved && m_tab)
        m_tab->refresh();
    return saved;
}

GroupActions::Bookmark CustomersFeature::set_bookmark(const QString &customer,
                                                      const QString &action) {
    // A bookmark change alters the tab's counters, so the captions are refreshed.
    const GroupActions::Bookmark b = m_groups.set_bookmark(customer, action);
    if (m_tab)
        m_tab->updateCaptions();
    return b;
}

// ---------------------------------------------------------------- the context menu

TrmenuFrm *CustomersFeature::rmenu() {
    // Created on first use, parented to the tab's window, and reused afterwards.
    if (!m_menu) {
        m_menu = new TrmenuFrm(m_ctx, m_tab ? m_tab->window() : nullptr);
        connect(m_menu, &TrmenuFrm::itemClicked, this, &CustomersFeature::menuItem);
        connect(m_menu, &TrmenuFrm::secondPopupsHidden, this, &CustomersFeature::hideSecondPopups);
    }
    return m_menu;
}

TgroupFrm *CustomersFeature::groupPopup() {
    if (!m_groupPopup) {
        m_groupPopup = new TgroupFrm(m_ctx, m_tab ? m_tab->window() : nullptr);
        // Registered with the popup host as GroupPopup, so the host can place it and close it
        // along with the other pop-ups.
        m_uses.popups.setPopup(PopupKind::GroupPopup, m_groupPopup);
        connect(m_groupPopup, &TgroupFrm::addGroupRequested, this, [this] {
            // Opened to add a group, the editor selects no group when it closes.
            openGroupEditor(group::editorPath(m_ctx.session.officeId, m_ctx.session.user.number),
                            {});
        });
        connect(m_groupPopup, &TgroupFrm::groupChosen, this, [this](const Group &g) {
            if (m_tab)
                m_tab->showGroup(g);
        });
        connect(m_groupPopup, &TgroupFrm::addToGroup, this,
                [this](const QString &g, const QString &c) {
                    if (m_groups.add_group(g, c) && m_tab)
                        m_tab->updateCaptions();
                });
    }
    return m_groupPopup;
}

void CustomersFeature::contextMenu(const QString &customer, const QString &company,
                                   const QRect &anchor) {
    // show_rmenu: whatever was open beside the list goes first.
    m_uses.popups.closeAll();
    hideSecondPopups();
    TrmenuFrm *menu = rmenu();
    menu->hide();
    // Falls back to 1920 × 1080 when there is no primary screen.
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                          : QSize(1920, 1080);
    // The menu is placed beside the anchor within the screen and then shifted 5 pixels to the
    // right.
    const QPoint at =
        rmenu::beside(anchor, QSize(rmenu::kWidth, rmenu::kHeight), screen) + QPoint(5, 0);
    // Whether the customer is bookmarked is passed in at opening time.
    menu->open({customer, company, m_groups.bookmarked(customer)}, at);
}

void CustomersFeature::hideSecondPopups() {
    m_uses.popups.close(PopupKind::DiallingList);
    m_uses.popups.close(PopupKind::RecipientPicker);
    if (m_groupPopup)
        m_groupPopup->hide();
    // The statistics window is closed only if this feature opened it through item 8.
    if (m_statsOpen) {
        m_statsOpen = false;
        m_uses.console.closeStatistics();
    }
}

void CustomersFeature::closeMenu() {
    hideSecondPopups();
    if (m_menu)
        m_menu->hide();
}

void CustomersFeature::sms_to_customer(const QRect &item, const QString &target) {
    // Reads the menu customer's mobile numbers. With none, an error is shown. With exactly one,
    // the menu closes and the message goes straight out: a quick SMS for "sms", an alim talk for
    // anything else. With several, a recipient picker opens beside the item with the kakao flag
    // and becomes the menu's second pop-up.
    m_ctx.service.guard(QStringLiteral("rmenuFrm"), QStringLiteral("sms_to_customer"), [&] {
        // A second click on the item closes the picker it opened.
        if (m_uses.popups.isOpen(PopupKind::RecipientPicker)) {
            m_uses.popups.close(PopupKind::RecipientPicker);
            return;
        }
        // m_menu is not null here, because this method is reached only from menuItem, which
        // obtained the menu through rmenu().
        const TrmenuFrm::State &st = m_menu->state();
        const QString mobiles = m_list.directory().get_mobile(st.customer);
        const QStringList numbers = rmenu::mobileNumbers(mobiles);
        if (numbers.isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("등록된 휴대번호가 없습니다."),
                                   QStringLiteral("알림"), Prompter::Icon::Error);
            return;
        }
        if (numbers.size() == 1) {
            closeMenu();
            if (target == QLatin1String("sms"))
                m_uses.messaging.quickSms(numbers.first());
            else
                m_uses.messaging.alimTalkFor(st.customer, numbers.first());
            return;
        }
        m_uses.messaging.recipientPicker(
            mobiles, item, RecipientTarget{target == QLatin1String("kakao"), st.customer});
        m_menu->setSecond(m_uses.popups.popup(PopupKind::RecipientPicker));
    });
}

void CustomersFeature::menuItem(int n) {
    TrmenuFrm *menu = rmenu();
    // st is a copy, so it keeps the customer and company even if the menu's state changes during
    // the item's action.
    const TrmenuFrm::State st = menu->state();
    const QRect item = menu->itemRect(n);
    // Items 1 to 12 are handled; any other number does nothing.
    switch (n) {
    case 1: // dial: the dialling list beside the item
        hideSecondPopups();
        m_uses.calls.openDiallingList(st.customer, item);
        menu->setSecond(m_uses.popups.popup(PopupKind::DiallingList));
        break;
    case 2:
        sms_to_customer(item, QStringLiteral("sms"));
        break;
    case 3:
        sms_to_customer(item, QStringLiteral("kakao"));
        break;
    case 4:
        closeMenu();
        m_uses.calls.show_recordFrm(st.company);
        break;
    case 5: {
        // Item 5 toggles the bookmark: "clear" when the customer is bookmarked, "reg" when not,
        // and only after confirmation. Declining leaves the menu open.
        const bool marked = m_groups.bookmarked(st.customer);
        if (!m_ctx.prompter.confirm(marked ? QStringLiteral("즐겨찾기에서 해제하시겠습니까?")
                                           : QStringLiteral("즐겨찾기에 추가하시겠습니까?"),
                                    QStringLiteral("알림")))
            break;
        set_bookmark(st.customer, marked ? QStringLiteral("clear") : QStringLiteral("reg"));
        closeMenu();
        break;
    }
    case 6:
        closeMenu();
        show_customerFrm(st.customer, {});
        break;
    case 7:
        m_groups.openCompanyFolder(st.company);
        break;
    case 8:
        hideSecondPopups();
        m_statsOpen = true;
        m_uses.console.showStatistics(item);
        break;
    case 9:
        closeMenu();
        openGroupEditor(group::editorPath(m_ctx.session.officeId, m_ctx.session.user.number), {});
        break;
    case 10: {
        // With no groups there is nothing to add to, so the popup never opens.
        if (m_list.groups().empty()) {
            m_ctx.prompter.message(
                QStringLiteral("등록된 그룹이 없습니다. 그룹을 먼저 만들어주세요."),
                QStringLiteral("알림"), Prompter::Icon::Error);
            break;
        }
        TgroupFrm *popup = groupPopup();
        // A second click on the item hides the group popup it opened.
        if (popup->isVisible()) {
            popup->hide();
            break;
        }
        hideSecondPopups();
        popup->show_group(m_list.groups(), TgroupFrm::Mode::Add, st.customer);
        const QSize screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->size()
                                 : QSize(1920, 1080);
        // The popup sits beside the menu item, kept within the screen.
        popup->move(rmenu::beside(item, popup->size(), screen));
        popup->show();
        popup->raise();
        menu->setSecond(popup);
        break;
    }
    case 11:
        closeMenu();
        m_uses.calls.openCallMemo(st.customer, st.company);
        break;
    case 12:
        closeMenu();
        m_uses.console.openConsolePage(pageclass::WorkHistory);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- groups

void CustomersFeature::f_groupClick(const QRect &anchor) {
    // The view is disabled while the group popup toggles, and re-enabled after the guard returns.
    m_ctx.view.set_state(false);
    m_ctx.mainFrm().guard(QStringLiteral("f_groupClick"), [&] {
        TgroupFrm *popup = groupPopup();
        if (popup->isVisible()) {
            m_uses.popups.close(PopupKind::GroupPopup);
            return;
        }
        popup->show_group(m_list.groups(), TgroupFrm::Mode::List);
        m_uses.popups.place(PopupKind::GroupPopup, anchor);
    });
    m_ctx.view.set_state(true);
}

TmgroupFrm *CustomersFeature::groupEditor() {
    if (!m_editor) {
        m_editor = new TmgroupFrm(m_browsers, m_tab ? m_tab->window() : nullptr);
        connect(m_editor, &TmgroupFrm::editingClosed, this, &CustomersFeature::groupEditorClosed);
    }
    return m_editor;
}

void CustomersFeature::openGroupEditor(const QString &path, const QString &group) {
    // The editor opens on the service URL built from path; an empty group means a new group is
    // being added.
    groupEditor()->openOn(m_ctx.hosts().service(Hosts::Scheme::Http, path), group,
                          m_tab ? m_tab->window() : nullptr);
}

void CustomersFeature::groupEditorClosed(const QString &group) {
    // The groups are reloaded before the captions update. A non-empty group is shown afterwards;
    // if it is missing from the reloaded list, a Group with only that number is shown.
    m_ctx.service.guard(QStringLiteral("mgroupFrm"), QStringLiteral("EmbeddedWB1TitleChange"), [&] {
        m_list.get_group_data();
        if (m_tab)
            m_tab->updateCaptions();
        if (group.isEmpty() || !m_tab)
            return;
        Group chosen{{}, {}, group};
        for (const Group &g : m_list.groups())
            if (g.number == group)
                chosen = g;
        m_tab->showGroup(chosen);
    });
}

void CustomersFeature::importCustomers() {
    // m_upload is set only while the upload dialog runs, so a second request during it does
    // nothing.
    if (m_upload)
        return;
    if (m_tab)
        m_tab->hideMenuPanel();
    TuploadFrm upload(m_ctx, m_browsers, m_tab ? m_tab->window() : nullptr);
    connect(&upload, &TuploadFrm::consoleRequested, this,
            [this] { m_uses.console.openConsolePage(pageclass::Customers); });
    m_upload = &upload;
    const int result = upload.exec();
    m_upload = nullptr;
    if (result != QDialog::Accepted)
        return;
    // The registered customers, their counters and groups: the lists load again.
    m_ctx.mainFrm().guard(QStringLiteral("importCustomers"), [&] {
        if (loadUser() == LoginSteps::User::Ok)
            loadFirstPage();
    });
}

void CustomersFeature::staffList() {
    CustomerCard card(m_ctx);
    // When the guard reports a failure, no staff dialog opens.
    if (!m_ctx.mainFrm().guard(QStringLiteral("staffList"), [&] { card.loadStaff(); }))
        return;
    TempFrm list(m_ctx, card.staff(), m_tab ? m_tab->window() : nullptr);
    connect(&list, &TempFrm::dialRequested, this,
            [this](const QString &number) { m_uses.line.dial(number); });
    m_staffList = &list;
    list.exec();
    m_staffList = nullptr;
}

void CustomersFeature::shutdown() {
    // The delete timer stops first so its timeout cannot touch the tab during shutdown; then the
    // menu, the editor and the remaining pop-ups close.
    m_delete.stop();
    closeMenu();
    if (m_editor)
        m_editor->close();
    m_uses.popups.closeAll();
}

void CustomersFeature::sessionEnded() {
    // The list is reset even when no tab was ever created; the tab's search, captions and rows are
    // cleared only if it exists.
    m_list.reset();
    m_delete.stop();
    if (!m_tab)
        return;
    m_tab->clearSearch();
    m_tab->resetCaptions();
    m_tab->remove_costomer_control();
}

} // namespace tdx
