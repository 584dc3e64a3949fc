/*
 * Builds the customers tab and turns its clicks, key presses and scrolling either into signals for
 * the owning feature or into reloads through CustomerList. A reload runs through go_search: the
 * model is emptied, the list takes the search text and starts a new list, and buildRows appends
 * the list's last page to the model. Scrolling to the bottom appends further pages the same way.
 * The session's list mode and user number, shared through AppContext, decide the captions, which
 * filter is highlighted and whether a group header row is added. Several steps run inside
 * mainFrm().guard, and a false result from it while emptying the list ends the program.
 */
#include "customers/customerstab.h"

#include "service/serviceclient.h"
#include "session/appcontext.h"
#include "session/loginflow.h"
#include "widgets/flatbutton.h"
#include "widgets/paintedlist.h"
#include "widgets/placeholderedit.h"
#include "widgets/popuphost.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tdx {

namespace {

// The `current` dynamic property selects the highlighted look; highlightMode sets it on exactly
// one button and repolishes so the selector is applied again.
const char *kFilterStyle = "QPushButton{border:1px solid #d6dbe3;background:#ffffff;color:#555;"
                           "padding:4px 2px;font-size:11px}"
                           "QPushButton[current=\"true\"]{background:#4a6fa5;color:white;"
                           "border-color:#4a6fa5}";

} // namespace

CustomersTab::CustomersTab(AppContext &ctx, CustomerList &list, PopupHost &popups, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_list(list), m_popups(popups) {
    setObjectName(QStringLiteral("customersTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 6, 8, 6);
    m_search = new PlaceholderEdit(QString::fromUtf16(kSearchPlaceholder), this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    m_refresh = flatButton(QStringLiteral("⟳"), QStringLiteral("refreshButton"), this);
    m_refresh->setToolTip(QStringLiteral("거래처 새로고침"));
    m_excel = flatButton(QStringLiteral("XLS"), QStringLiteral("excelImportButton"), this);
    m_excel->setToolTip(QStringLiteral("거래처 엑셀등록"));
    m_menuButton = flatButton(QStringLiteral("≡"), QStringLiteral("menuButton"), this);
    for (QPushButton *b : {m_refresh, m_excel, m_menuButton})
        b->setFixedSize(30, 26);
    header->addWidget(m_search, 1);
    header->addWidget(m_refresh);
    header->addWidget(m_excel);
    header->addWidget(m_menuButton);
    outer->addLayout(header);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(8, 0, 8, 4);
    filters->setSpacing(2);
    // Captions and object names are indexed in step, and each index is also the list mode the
    // button stands for (0 to 3).
    const char16_t *captions[] = {u"전체", u"내거래처", u"즐겨찾기", u"그룹"};
    const char *names[] = {"filterAll", "filterMine", "filterBookmark", "filterGroup"};
    for (int i = 0; i < 4; ++i) {
        m_filters[i] =
            flatButton(QString::fromUtf16(captions[i]), QString::fromLatin1(names[i]), this);
        m_filters[i]->setStyleSheet(QString::fromLatin1(kFilterStyle));
        filters->addWidget(m_filters[i]);
    }
    outer->addLayout(filters);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_view = paintedList(QStringLiteral("customerList"), this);
    m_view->setModel(&m_model);
    m_view->setItemDelegate(new CustomerDelegate(m_ctx.folders.program, m_view));
    // Presses on the viewport are taken by eventFilter, so a click on a row is routed by
    // onListClick rather than by the view's own handling.
    m_view->viewport()->installEventFilter(this);
    m_slider = new ListSlider(m_view, QStringLiteral("customerSlider"), this);
    body->addWidget(m_view, 1);
    body->addWidget(m_slider);
    outer->addLayout(body, 1);

    // The small menu panel in front of the list.
    m_menuPanel = new QFrame(this);
    m_menuPanel->setObjectName(QStringLiteral("menuPanel"));
    m_menuPanel->setFrameShape(QFrame::StyledPanel);
    m_menuPanel->setStyleSheet(
        QStringLiteral("QFrame#menuPanel{background:white;border:1px solid #c8ced8}"));
    auto *menu = new QVBoxLayout(m_menuPanel);
    menu->setContentsMargins(4, 4, 4, 4);
    // Each item pairs a caption with a signal member; the click handler hides the panel and then
    // emits through the pointer, so another item needs only an entry here and a matching signal.
    const std::pair<const char16_t *, void (CustomersTab::*)()> items[] = {
        {u"전체 문자발송", &CustomersTab::smsAllRequested},
        {u"알림톡 보내기", &CustomersTab::alimTalkRequested},
        {u"직원 연락처", &CustomersTab::staffListRequested},
        {u"거래처 관리(웹)", &CustomersTab::consoleCustomersRequested}};
    int n = 0;
    for (const auto &item : items) {
        // The pre-increment numbers the object names from 1, giving menuItem1 to menuItem4.
        auto *b = flatButton(QString::fromUtf16(item.first), QStringLiteral("menuItem%1").arg(++n),
                             m_menuPanel);
        const auto signal = item.second;
        connect(b, &QPushButton::clicked, this, [this, signal] {
            hideMenuPanel();
            Q_EMIT(this->*signal)();
        });
        menu->addWidget(b);
    }
    // Sizing the panel before it is hidden gives it the width that the menu button uses to place
    // it.
    m_menuPanel->adjustSize();
    m_menuPanel->hide();

    connect(m_menuButton, &QPushButton::clicked, this, [this] {
        if (m_menuPanel->isVisible()) {
            hideMenuPanel();
            return;
        }
        // Right-aligned 8 px inside the tab and 2 px below the button: for a tab 300 px wide and a
        // panel 120 px wide, x is 300 - 120 - 8 = 172.
        m_menuPanel->move(width() - m_menuPanel->width() - 8,
                          m_menuButton->geometry().bottom() + 2);
        m_menuPanel->raise();
        m_menuPanel->show();
    });
    connect(m_excel, &QPushButton::clicked, this, &CustomersTab::excelImportRequested);
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        // refresh returns false only when the service refused the certificate; a refresh that is
        // already running returns true, so a second click does nothing.
        if (refresh())
            return;
        m_ctx.prompter.message(QString::fromUtf16(LoginFlow::kCertificateDenied),
                               QStringLiteral("오류"), Prompter::Icon::Error);
        m_ctx.view.requestExit();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        hideMenuPanel();
        BusyScope busy(m_ctx.view);
        go_search();
    });
    // Watching the search field too means a press or focus on it also closes the menu panel.
    m_search->installEventFilter(this);
    connect(m_filters[0], &QPushButton::clicked, this, [this] { selectFilter(0); });
    connect(m_filters[1], &QPushButton::clicked, this, [this] { selectFilter(1); });
    connect(m_filters[2], &QPushButton::clicked, this, [this] { selectFilter(2); });
    // The group button does not change the mode itself; it hands its screen rectangle to whoever
    // shows the group pop-up, and a chosen group comes back through showGroup.
    connect(m_filters[3], &QPushButton::clicked, this, [this] {
        Q_EMIT groupPopupRequested(
            QRect(m_filters[3]->mapToGlobal(QPoint()), m_filters[3]->size()));
    });

    // valueChanged keeps the slider in step and also drives paging; rangeChanged covers rows added
    // or removed without any scrolling.
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &CustomersTab::onScrolled);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &CustomersTab::set_cus_rs);
    // Before login the user number is empty, so this only applies the highlight and keeps the
    // plain captions.
    updateCaptions();
}

QPushButton *CustomersTab::filterButton(int mode) const {
    // Out-of-range modes are clamped: -1 gives the 전체 button, 7 gives the group button.
    return m_filters[qBound(0, mode, 3)];
}

void CustomersTab::hideMenuPanel() {
    m_menuPanel->hide();
}

void CustomersTab::clearSearch() {
    m_search->setEntered(QString());
}

void CustomersTab::setSliderVisible(bool on) {
    m_slider->setVisible(on);
}

void CustomersTab::updateCaptions() {
    // Counted captions come from the list only once a user is known.
    if (!m_ctx.session.user.number.isEmpty())
        for (int mode = 0; mode < 4; ++mode)
            m_filters[mode]->setText(m_list.caption(mode));
    highlightMode();
}

void CustomersTab::highlightMode() {
    for (int mode = 0; mode < 4; ++mode) {
        m_filters[mode]->setProperty("current", mode == m_ctx.session.listMode);
        // Changing a property alone does not restyle a widget; unpolish and polish make the
        // property selector take effect.
        m_filters[mode]->style()->unpolish(m_filters[mode]);
        m_filters[mode]->style()->polish(m_filters[mode]);
    }
}

void CustomersTab::resetCaptions() {
    // Only the first two captions are restored; the other two buttons keep their current text.
    m_filters[0]->setText(QStringLiteral("전체"));
    m_filters[1]->setText(QStringLiteral("내거래처"));
    highlightMode();
}

void CustomersTab::remove_costomer_control() {
    // A list that cannot be emptied cannot be trusted again: the program ends.
    if (!m_ctx.mainFrm().guard(QStringLiteral("remove_costomer_control"), [&] {
            m_model.clear();
            // In group mode the emptied list starts with a header row, whose entry onListClick
            // passes to the delegate's hit test as `header`.
            if (m_ctx.session.listMode == 3)
                m_model.addGroupHeader();
            set_cus_rs();
        }))
        m_ctx.view.requestExit();
}

void CustomersTab::buildRows() {
    // Painting is held off while a whole page is appended, then the slider is matched to the new
    // range.
    m_view->setUpdatesEnabled(false);
    m_model.appendPage(m_list.lastPage());
    m_view->setUpdatesEnabled(true);
    set_cus_rs();
}

void CustomersTab::go_search() {
    m_ctx.mainFrm().guard(QStringLiteral("go_search"), [&] {
        m_ctx.view.showLoading();
        // Rows are removed before the list resets its search and page, and buildRows runs last
        // because it reads the page that relocate_customer_data left behind.
        remove_costomer_control();
        m_list.setSearchText(m_search->text(), m_search->placeholder());
        m_list.startNewList();
        m_list.relocate_customer_data();
        buildRows();
        m_ctx.view.hideLoading();
    });
}

void CustomersTab::selectFilter(int mode) {
    // Clicking the filter that is already current does not reload; refresh does that.
    if (m_ctx.session.listMode == mode)
        return;
    BusyScope busy(m_ctx.view);
    clearSearch();
    m_popups.closeAll();
    m_ctx.session.listMode = mode;
    updateCaptions();
    go_search();
    hideMenuPanel();
}

void CustomersTab::showGroup(const Group &group) {
    // The filters are disabled during the switch. Unlike selectFilter, mode 3 is set even when it
    // is already current, so picking another group always reloads.
    for (QPushButton *b : m_filters)
        b->setEnabled(false);
    clearSearch();
    m_list.selectGroup(group);
    m_ctx.session.listMode = 3;
    updateCaptions();
    go_search();
    // Empty parts are skipped, so members "12,34,,56" count 3 and the caption becomes the group
    // name followed by "(3)", replacing the caption updateCaptions just set.
    const int members =
        int(m_list.selectedGroup().members.split(QLatin1Char(','), Qt::SkipEmptyParts).size());
    m_filters[3]->setText(group.name + QLatin1Char('(') + QString::number(members) +
                          QLatin1Char(')'));
    for (QPushButton *b : m_filters)
        b->setEnabled(true);
}

bool CustomersTab::refresh() {
    // A call made while a refresh is running returns true at once, without doing anything.
    if (m_refreshing)
        return true;
    m_refreshing = true;
    const QList<QPushButton *> buttons{m_refresh,    m_menuButton, m_filters[0],
                                       m_filters[1], m_filters[2], m_filters[3]};
    for (QPushButton *b : buttons)
        b->setEnabled(false);
    // Only CertificateDenied counts as failure; every other result goes on to reload the user
    // record and the list.
    const bool ok = m_list.get_name() != CustomerList::NameResult::CertificateDenied;
    if (ok) {
        Q_EMIT userReloaded();
        updateCaptions();
        go_search();
    }
    for (QPushButton *b : buttons)
        b->setEnabled(true);
    m_refreshing = false;
    return ok;
}

QRect CustomersTab::partRect(int row, CustomerDelegate::Part part) const {
    const QRect r = m_view->visualRect(m_model.index(row));
    return CustomerDelegate::partRect(part, r);
}

bool CustomersTab::eventFilter(QObject *watched, QEvent *event) {
    // Any press or focus-in on the viewport or the search field closes the menu panel.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::FocusIn)
        hideMenuPanel();
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        onListClick(me->position().toPoint(), me->button() == Qt::RightButton);
        // The press is consumed, so the view itself never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CustomersTab::onListClick(const QPoint &pos, bool right) {
    const QModelIndex index = m_view->indexAt(pos);
    if (!index.isValid())
        return;
    const CustomerListModel::Entry &e = m_model.entry(index.row());
    const QRect row = m_view->visualRect(index);
    const auto part = CustomerDelegate::hit(row, pos, e.header);
    // The anchor is the hit part's rectangle in screen coordinates, used to place the pop-up next
    // to it.
    const QRect anchor(
        m_view->viewport()->mapToGlobal(CustomerDelegate::partRect(part, row).topLeft()),
        CustomerDelegate::partRect(part, row).size());
    using Part = CustomerDelegate::Part;
    switch (part) {
    case Part::Company:
        // Right-clicks are used only on the company part; the call and SMS parts ignore them, and
        // the group parts react to either button.
        if (right)
            Q_EMIT contextMenuRequested(e.number, e.company, anchor);
        else
            Q_EMIT customerCardRequested(e.number);
        break;
    case Part::Call:
        if (!right)
            Q_EMIT callRequested(e.number, anchor);
        break;
    case Part::Sms:
        if (!right)
            smsButton(e.number, anchor);
        break;
    case Part::GroupSms:
        Q_EMIT groupSmsRequested();
        break;
    case Part::GroupModify:
        Q_EMIT groupModifyRequested();
        break;
    case Part::GroupDelete:
        Q_EMIT groupDeleteRequested();
        break;
    case Part::None:
        break;
    }
}

void CustomersTab::smsButton(const QString &number, const QRect &anchor) {
    // The SMS button toggles the picker: if it is already open, the click only closes it.
    if (m_popups.isOpen(PopupKind::RecipientPicker)) {
        m_popups.close(PopupKind::RecipientPicker);
        return;
    }
    const QString mobiles = m_list.directory().get_mobile(number);
    const QStringList parts = mobiles.split(QLatin1Char(','));
    if (mobiles.isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("등록된 휴대번호가 없습니다."),
                               QStringLiteral("알림"), Prompter::Icon::Error);
    } else if (parts.size() < 3) {
        Q_EMIT quickSmsRequested(parts.value(1));
    } else {
        Q_EMIT recipientPickerRequested(mobiles, anchor);
    }
}

void CustomersTab::set_cus_rs() {
    // Following the slider runs inside the guard, so a failure there goes through mainFrm's guard.
    m_ctx.mainFrm().guard(QStringLiteral("set_cus_rs"), [&] { m_slider->follow(); });
}

void CustomersTab::onScrolled() {
    set_cus_rs();
    // Nothing is fetched while the loading view shows, which also covers scroll signals fired by
    // rows that are appended during a fetch.
    if (m_ctx.view.loadingVisible())
        return;
    QScrollBar *bar = m_view->verticalScrollBar();
    // The next page is fetched only at the very bottom of a range that can scroll, and only while
    // the list wants more.
    if (bar->maximum() <= 0 || bar->value() < bar->maximum() || !m_list.wantsNextPage())
        return;
    const int position = bar->value();
    m_ctx.view.showLoading();
    m_list.fetchNextPage();
    buildRows();
    // Appending rows changes the range, so the old position is restored and the view stays on the
    // rows the user was reading.
    bar->setValue(position);
    m_ctx.view.hideLoading();
    set_cus_rs();
}

} // namespace tdx
