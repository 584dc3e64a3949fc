/*
 * Builds the logged-in screen: a dark left strip with tab buttons, badges and feature links; a top
 * bar with drag, the user name and window buttons; a stack holding one page per contributed tab; a
 * dial row; and a bottom bar of commands and two check boxes. Tabs are sorted by order once, and
 * the resulting index is shared by m_tabs, the page stack and m_tabButtons, so selectTab and
 * display_leftSide rely on all three staying aligned. The two check boxes and ViewState are wired
 * both ways, and ViewState also drives the enabled and loading states. Calls, messaging, the line
 * and popups are reached through the Uses given at construction.
 */
#include "mainwindow/mainview.h"

#include "service/textutil.h"
#include "session/appcontext.h"
#include "session/pending.h"
#include "session/version.h"
#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"
#include "widgets/flatbutton.h"
#include "widgets/placeholderedit.h"
#include "widgets/popuphost.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <algorithm>

namespace tdx {

namespace {

// Stable, so items with equal order values keep their contribution order.
template <typename T> void sortByOrder(QList<T> &items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const T &a, const T &b) { return a.order < b.order; });
}

} // namespace

MainView::MainView(AppContext &ctx, Uses uses, QList<TabContribution> tabs,
                   const QList<LinkContribution> &links, const QList<ActionContribution> &actions,
                   QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_uses(uses), m_tabs(std::move(tabs)) {
    setObjectName(QStringLiteral("mainView"));
    setFixedSize(kSize);
    setStyleSheet(QStringLiteral("#mainView{background:white}"));
    // Sorting happens before the pages are added, so a page's stack index equals its tab's sorted
    // index.
    sortByOrder(m_tabs);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The page area sits under the 46-pixel top bar and is 492 pixels tall, ending at y 538, just
    // above the dial row at 542.
    m_pages->setGeometry(kStripWidth, 46, kSize.width() - kStripWidth, 492);
    for (const TabContribution &t : std::as_const(m_tabs))
        m_pages->addWidget(t.create(m_pages));
    buildStrip(links);
    buildBars(actions);
    buildPanels();

    ViewState &view = m_ctx.view;
    connect(&view, &ViewState::enabledChanged, this, &MainView::applyState);
    connect(&view, &ViewState::loadingChanged, this, &MainView::applyLoading);
    connect(&view, &ViewState::autoRecordChanged, m_recordCheck, &QCheckBox::setChecked);
    connect(&view, &ViewState::allIncomingCallsChanged, m_allCallsCheck, &QCheckBox::setChecked);
    connect(m_recordCheck, &QCheckBox::toggled, &view, &ViewState::setAutoRecord);
    connect(m_allCallsCheck, &QCheckBox::toggled, &view, &ViewState::setAllIncomingCalls);
    // Index 0 is whichever tab sorts first.
    connect(&view, &ViewState::customersTabRequested, this, [this] { selectTab(0); });
}

MainView::~MainView() {
    // The handlers must not run while the view's members are already gone.
    for (QObject *field : {static_cast<QObject *>(m_dial), static_cast<QObject *>(m_recordCheck),
                           static_cast<QObject *>(m_allCallsCheck)})
        field->disconnect(this);
    disconnect(&m_ctx.view, nullptr, this, nullptr);
}

void MainView::buildStrip(const QList<LinkContribution> &links) {
    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("leftStrip"));
    left->setGeometry(0, 0, kStripWidth, kSize.height());
    left->setStyleSheet(
        QStringLiteral("#leftStrip{background:#2b3443} QLabel{color:#dfe5ee;font-size:10px}"));
    DragArea::install(left);
    for (int i = 0; i < m_tabs.size(); ++i) {
        const TabContribution &t = m_tabs[i];
        ClickLabel *button = ClickLabel::link(t.hint, t.buttonName, left);
        button->setToolTip(t.hint);
        // Buttons are 58 pixels apart from y 60: tab 0 at 60, tab 1 at 118, tab 2 at 176. Each
        // badge sits at the top-right corner, 2 pixels higher.
        button->setGeometry(4, 60 + i * 58, 50, 50);
        connect(button, &ClickLabel::clicked, this, [this, i] { selectTab(i); });
        m_tabButtons << button;
        if (!t.badge)
            continue;
        // The badge shows its count, and nothing when it is zero.
        auto *badge = new QLabel(left);
        badge->setObjectName(t.buttonName + QStringLiteral("Badge"));
        badge->setGeometry(36, 58 + i * 58, 20, 16);
        badge->setAlignment(Qt::AlignCenter);
        badge->setStyleSheet(
            QStringLiteral("background:#e0393e;color:white;border-radius:8px;font-size:9px"));
        badge->hide();
        // The badge's text and visibility change only when changed fires; the count is not read at
        // construction, so the badge starts hidden.
        connect(t.badge, &Counter::changed, badge, [badge](int n) {
            badge->setText(QString::number(n));
            badge->setVisible(n > 0);
        });
    }
    QList<LinkContribution> strip;
    std::copy_if(
        links.begin(), links.end(), std::back_inserter(strip),
        [](const LinkContribution &l) { return l.place == LinkContribution::Place::Strip; });
    sortByOrder(strip);
    for (int i = 0; i < strip.size(); ++i) {
        ClickLabel *l = ClickLabel::link(strip[i].text, strip[i].name, left);
        // Strip links start at y 250, 44 pixels apart, below the tab buttons.
        l->setGeometry(2, 250 + i * 44, 54, 40);
        l->setWordWrap(true);
        connect(l, &ClickLabel::clicked, this, [l, clicked = strip[i].clicked] {
            // The click passes the label's screen rectangle, so the feature can place something
            // next to it; the id and password are empty here.
            clicked({QRect(l->mapToGlobal(QPoint(0, 0)), l->size()), {}, {}});
        });
    }
}

void MainView::buildBars(const QList<ActionContribution> &actions) {
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("topBar"));
    top->setGeometry(kStripWidth, 0, kSize.width() - kStripWidth, 46);
    top->setStyleSheet(QStringLiteral("#topBar{background:#2f5d9a} QLabel{color:white}"));
    DragArea *drag = DragArea::install(top);
    // Dragging the top bar moves the window, and these two calls let the popup host keep its
    // popups following it.
    connect(drag, &DragArea::dragStarted, this, [this] { m_uses.popups.windowDragStarted(); });
    connect(drag, &DragArea::dragged, this, [this] { m_uses.popups.follow(); });
    auto *logo = ClickLabel::link(QStringLiteral("Tandrivox"), QStringLiteral("logoPicture"), top);
    logo->setGeometry(8, 8, 100, 30);
    logo->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px"));
    connect(logo, &ClickLabel::clicked, this, [this] {
        // The test panel opens only when the office id contains the test marker; otherwise the
        // logo does nothing.
        if (m_ctx.session.officeId.contains(QLatin1String(kTestMarker))) {
            m_testPanel->raise();
            m_testPanel->show();
        }
    });
    auto *userName = new QLabel(top);
    userName->setObjectName(QStringLiteral("userNameLabel"));
    userName->setTextFormat(Qt::PlainText);
    userName->setGeometry(112, 8, 150, 30);
    connect(&m_ctx.view, &ViewState::userNameChanged, userName, &QLabel::setText);
    auto *minimise = flatButton(QStringLiteral("－"), QStringLiteral("minimiseButton"), top);
    minimise->setGeometry(290, 10, 24, 24);
    // window() is the top-level frame, so the whole window minimises, not only this view.
    connect(minimise, &QPushButton::clicked, this, [this] { window()->showMinimized(); });
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"), top);
    close->setGeometry(318, 10, 24, 24);
    connect(close, &QPushButton::clicked, this, &MainView::closeRequested);

    const int strip = kStripWidth;
    m_dial = new PlaceholderEdit(QStringLiteral("전화번호를 입력하세요(숫자만)"), this);
    m_dial->setObjectName(QStringLiteral("dialEdit"));
    m_dial->setGeometry(strip + 8, 542, 196, 30);
    auto *dialCall = flatButton(QStringLiteral("☎"), QStringLiteral("dialCallButton"), this);
    dialCall->setGeometry(strip + 208, 542, 30, 30);
    connect(dialCall, &QPushButton::clicked, this, &MainView::dialFieldCall);
    auto *dialSms = flatButton(QStringLiteral("✉"), QStringLiteral("dialSmsButton"), this);
    dialSms->setGeometry(strip + 240, 542, 30, 30);
    connect(dialSms, &QPushButton::clicked, this, &MainView::dialFieldSms);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomBar"));
    bottom->setGeometry(strip, 578, kSize.width() - strip, 40);
    bottom->setStyleSheet(
        QStringLiteral("#bottomBar{background:#eef1f6} QPushButton{border:none;font-size:11px}"));
    const struct {
        const char16_t *text;
        const char *name;
        int x, width;
        std::function<void()> clicked;
    } buttons[] = {
        {u"로그아웃", "logoutButton", 4, 56, [this] { Q_EMIT logoutRequested(); }},
        {u"업데이트", "updateButton", 62, 56, {}},
        {u"원격지원", "remoteButton", 120, 56,
         [this] {
             m_ctx.launcher.openUrl(
                 m_ctx.hosts().service(Hosts::Scheme::Http, QStringLiteral("/remote/")));
         }},
        {u"설정", "settingsButton", 178, 40, [this] { Q_EMIT settingsRequested(); }},
    };
    for (const auto &b : buttons) {
        const QString name = QString::fromLatin1(b.name);
        QPushButton *button = flatButton(QString::fromUtf16(b.text), name, bottom);
        button->setGeometry(b.x, 8, b.width, 24);
        // A button without a handler of its own does what a feature gives it.
        std::function<void()> clicked = b.clicked;
        for (const ActionContribution &a : actions)
            if (!clicked && a.name == name)
                clicked = a.triggered;
        if (!clicked)
            clicked = [name] { notBuiltYet(qPrintable(name)); };
        connect(button, &QPushButton::clicked, this, clicked);
    }
    m_recordCheck = new QCheckBox(QStringLiteral("녹취"), bottom);
    m_recordCheck->setObjectName(QStringLiteral("recordCheck"));
    // The check boxes sit to the right of the four buttons, inside the bottom bar.
    m_recordCheck->setGeometry(222, 8, 52, 24);
    m_allCallsCheck = new QCheckBox(QStringLiteral("모든수신"), bottom);
    m_allCallsCheck->setObjectName(QStringLiteral("allCallsCheck"));
    m_allCallsCheck->setGeometry(272, 8, 76, 24);
    auto *version = new QLabel(QString::fromLatin1(kVersionText), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    version->setGeometry(kSize.width() - 60, 546, 56, 20);
    version->setStyleSheet(QStringLiteral("color:#8a93a3;font-size:10px"));
}

void MainView::buildPanels() {
    const int strip = kStripWidth;
    auto *diagnostics =
        flatButton(QStringLiteral("serverpath"), QStringLiteral("diagnosticsButton"), this);
    diagnostics->setGeometry(strip + 250, 542, 90, 30);
    diagnostics->hide();
    connect(diagnostics, &QPushButton::clicked, this, [this] {
        m_ctx.prompter.message(m_ctx.settings.sharedFolder(), QStringLiteral("serverpath"));
    });
    m_diagnostics = diagnostics;

    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("loadingPanel"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loadingMovie =
        new QMovie(m_ctx.file(QStringLiteral("img/loading_img.gif")), QByteArray(), this);
    // When the animation cannot be loaded, an ellipsis is shown instead; starting the movie is
    // guarded the same way.
    if (m_loadingMovie->isValid())
        m_loading->setMovie(m_loadingMovie);
    else
        m_loading->setText(QStringLiteral("…"));
    m_loading->setFixedSize(80, 80);
    m_loading->hide();

    m_testPanel = new QWidget(this);
    m_testPanel->setObjectName(QStringLiteral("testPanel"));
    m_testPanel->setGeometry(strip + 40, 120, 260, 44);
    m_testPanel->setStyleSheet(
        QStringLiteral("#testPanel{background:#fff7d6;border:1px solid #d8c27a}"));
    auto *testLayout = new QHBoxLayout(m_testPanel);
    auto *testNumber = new QLineEdit(m_testPanel);
    testNumber->setObjectName(QStringLiteral("testNumberEdit"));
    testNumber->setPlaceholderText(QStringLiteral("번호"));
    auto *testCall =
        flatButton(QStringLiteral("등록창"), QStringLiteral("testCallButton"), m_testPanel);
    testLayout->addWidget(testNumber);
    testLayout->addWidget(testCall);
    // As if that number were calling.
    connect(testCall, &QPushButton::clicked, this, [this, testNumber] {
        // Opens the call history for the typed number with 0 as its second argument, then hides
        // the panel.
        m_uses.calls.show_callHistoryFrm(testNumber->text().trimmed(), 0);
        m_testPanel->hide();
    });
    m_testPanel->hide();
}

void MainView::setDiagnosticsShown(bool shown) {
    m_diagnostics->setVisible(shown);
}

void MainView::dialFieldCall() {
    m_ctx.mainFrm().guard(QStringLiteral("Image39Click"), [&] {
        // Only the digits kept by digitsTail are dialled. An entry that yields no digits shows a
        // message and dials nothing; otherwise the user must confirm first.
        const QString digits = text::digitsTail(m_dial->entered().trimmed());
        if (digits.isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("전화번호를 입력하세요."),
                                   QStringLiteral("알림"));
            return;
        }
        if (m_ctx.prompter.confirm(QStringLiteral("통화를 하시겠습니까?"),
                                   QStringLiteral("전화걸기")))
            m_uses.line.dial(digits);
    });
}

void MainView::dialFieldSms() {
    // Unlike dialling, the SMS path passes the trimmed text as typed, without reducing it to
    // digits. An empty field puts the focus back on it.
    const QString number = m_dial->entered().trimmed();
    if (number.isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("발신번호를 먼저 입력해주세요."),
                               QStringLiteral("알림"));
        m_dial->setFocus();
        return;
    }
    m_uses.messaging.quickSms(number);
}

int MainView::currentTab() const {
    return m_pages->currentIndex();
}

// Picture name: "img/lmenu" + picture, followed by nothing for the active tab or "_" for the
// others. For example, picture "3" on an inactive tab gives img/lmenu3_.gif.
void MainView::display_leftSide() {
    const int active = m_pages->currentIndex();
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setPicture(
            m_ctx.file(QStringLiteral("img/lmenu%1%2.gif")
                           .arg(m_tabs[i].picture)
                           .arg(i == active ? QString() : QStringLiteral("_"))),
            m_tabs[i].hint);
}

void MainView::selectTab(int tab) {
    // An index out of range, or one that is already current, does nothing, so clicking the current
    // tab again does not rerun its chosen callback.
    if (tab < 0 || tab >= m_tabs.size() || m_pages->currentIndex() == tab)
        return;
    m_pages->setCurrentIndex(tab);
    display_leftSide();
    if (m_tabs[tab].chosen)
        m_tabs[tab].chosen();
}

// Unlike selectTab, this always sets index 0, repaints the strip and calls no chosen callback.
void MainView::resetTab() {
    m_pages->setCurrentIndex(0);
    display_leftSide();
}

void MainView::applyState(bool on) {
    m_ctx.mainFrm().guard(QStringLiteral("set_state"), [&] {
        // Disabling this view already disables its children; m_pages is set as well, so it follows
        // the same flag explicitly.
        setEnabled(on);
        m_pages->setEnabled(on);
    });
}

void MainView::applyLoading(bool shown) {
    if (!shown) {
        m_loading->hide();
        m_loadingMovie->stop();
        return;
    }
    const QRect area = m_pages->geometry();
    // Centres the 80 × 80 label on the page area by subtracting half its size (40, 40) from the
    // area's centre.
    m_loading->move(area.center() - QPoint(m_loading->width() / 2, m_loading->height() / 2));
    m_loading->raise();
    m_loading->show();
    if (m_loadingMovie->isValid())
        m_loadingMovie->start();
}

} // namespace tdx
