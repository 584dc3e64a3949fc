#include "telephony/centrexfrm.h"

#include "service/textutil.h"
#include "session/appcontext.h"
#include "telephony/core/recordrules.h"
#include "widgets/flatbutton.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tdx {

TcentrexFrm::TcentrexFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("centrexFrm"));
    setWindowTitle(QStringLiteral("U+ Centrex"));
    auto *layout = new QVBoxLayout(this);
    // The window waits as a 1x1 speck between uses; the layout must not hold it bigger.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_explanation = new QLabel(
        QStringLiteral("유플러스 로그인 정책 변경으로 인해 녹취파일 다운로드를 위해서는 인증문자를 "
                       "입력하시고 \"확인\" 버튼을 눌러주세요."),
        this);
    m_explanation->setObjectName(QStringLiteral("explanationLabel"));
    m_explanation->setWordWrap(true);
    layout->addWidget(m_explanation);
    m_browser = browsers(this);
    layout->addWidget(m_browser->widget(), 1);
    auto *close = flatButton(QStringLiteral("닫기"), QStringLiteral("closeButton"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] { place(0, 0, 0); });
    connect(m_browser, &EmbeddedBrowser::loadFinished, this,
            [this](bool ok) { onLoadFinished(ok); });

    m_keepAlive.setObjectName(QStringLiteral("t_centrex"));
    m_keepAlive.setInterval(kKeepAliveMs);
    connect(&m_keepAlive, &QTimer::timeout, this,
            [this] { m_browser->navigate(site(QStringLiteral("/premium/"))); });

    // Centred on the main window, where the full-size window will show.
    resize(kFullSize);
    if (parent)
        move(parent->geometry().center() - rect().center());
    // A main window near the screen's edge must not push the login form off the screen.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        move(qBound(area.left(), x(), qMax(area.left(), area.right() - width() + 1)),
             qBound(area.top(), y(), qMax(area.top(), area.bottom() - height() + 1)));
    }
    m_createdAt = pos();
}

QUrl TcentrexFrm::site(const QString &path) const {
    return m_ctx.hosts().centrexUrl(path);
}

void TcentrexFrm::place(int mode, int top, int left) {
    if (mode == 2)
        return;
    if (mode == 1) {
        setGeometry(left, top, kFullSize.width(), kFullSize.height());
        return;
    }
    resize(1, 1);
    raise();
    m_keepAlive.start();
}

void TcentrexFrm::showTiny() {
    resize(1, 1);
    show();
}

void TcentrexFrm::hideWindow() {
    hide();
}

void TcentrexFrm::keepAlive(bool on) {
    if (on)
        m_keepAlive.start();
    else
        m_keepAlive.stop();
}

QByteArray TcentrexFrm::cookieHeader(const QUrl &url) const {
    return m_browser->cookieHeader(url);
}

void TcentrexFrm::retire() {
    if (std::exchange(m_retired, true))
        return;
    m_keepAlive.stop();
    hide();
    Q_EMIT retiring();
    deleteLater();
}

void TcentrexFrm::onLoadFinished(bool ok) {
    if (m_retired)
        return;
    m_unreachable = !ok;
    if (!ok) {
        // The site did not answer: the page came, with nothing to read.
        m_document = true;
        Q_EMIT pageRead();
        return;
    }
    m_browser->innerHtml([this](const QString &html) { readPage(html); });
}

void TcentrexFrm::readPage(const QString &html) {
    if (m_retired)
        return;
    // The page as it was read, for whoever looks into a failed fetch.
    text::writeFile(m_ctx.file(QStringLiteral("content.txt")), html);
    m_page = html;
    if (html.contains(QLatin1String("btn_login.gif")))
        m_state = QStringLiteral("logout");
    if (html.contains(QStringLiteral("녹음/메모 내역 관리"))) {
        place(0, 0, 0);
        m_state = QStringLiteral("login");
    }
    if (html.contains(QStringLiteral("녹음파일 리스트"))) {
        m_prefix = records::pageValue(html, QStringLiteral("prefix"));
        m_proxyip = records::pageValue(html, QStringLiteral("proxyip"));
        m_list = true;
    }
    m_document = true;
    Q_EMIT pageRead();
}

bool TcentrexFrm::waitFor(const bool &flag, int timeoutMs) {
    if (m_retired)
        return false;
    if (flag)
        return true;
    // The user interface keeps running while the site answers; the wait has an end, and ends at
    // once when the window is retired. Whatever ran meanwhile may have deleted the window: the
    // guard says so before anything of it is read.
    const QPointer<TcentrexFrm> alive(this);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &TcentrexFrm::pageRead, &loop, [&] {
        if (flag)
            loop.quit();
    });
    connect(this, &TcentrexFrm::retiring, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    loop.exec();
    return alive && !m_retired && flag;
}

void TcentrexFrm::fillLoginForm(const QString &phone, const QString &password) {
    m_browser->runScript(QStringLiteral("document.getElementById('id').value=%1;"
                                        "document.getElementById('pass').value=%2;"
                                        "on_login();")
                             .arg(jsString(phone), jsString(password)));
}

bool TcentrexFrm::openSession() {
    resize(1, 1);
    show();
    m_state.clear();
    m_document = false;
    m_unreachable = false;
    m_browser->navigate(site(QStringLiteral("/premium/")));
    if (!waitFor(m_document, kPageWaitMs) || m_unreachable)
        return false;
    m_document = false;
    if (m_state != QLatin1String("logout"))
        return true;
    fillLoginForm(m_ctx.session.officePhone, m_ctx.session.telephonyPassword);
    place(1, m_createdAt.y(), m_createdAt.x());
    return true;
}

void TcentrexFrm::manualLogin() {
    // A window that has not read the site yet (no session was opened at the login) does not know
    // whether it is logged in: it looks first.
    const QPointer<TcentrexFrm> alive(this);
    if (m_state.isEmpty()) {
        m_document = false;
        m_browser->navigate(site(QStringLiteral("/premium/")));
        if (!waitFor(m_document, kPageWaitMs) && (!alive || m_retired))
            return;
    }
    if (m_state != QLatin1String("logout")) {
        m_ctx.prompter.message(QStringLiteral("이미 로그인 되어 있습니다."),
                               QStringLiteral("알림"));
        return;
    }
    m_document = false;
    m_browser->navigate(site(QStringLiteral("/premium/")));
    if (!waitFor(m_document, kPageWaitMs) && (!alive || m_retired))
        return;
    m_document = false;
    if (m_state != QLatin1String("logout"))
        return;
    m_keepAlive.stop();
    place(1, 100, 400);
    show();
    fillLoginForm(m_ctx.session.officePhone, m_ctx.session.telephonyPassword);
}

bool TcentrexFrm::loadRecordList(int timeoutMs) {
    m_list = false;
    m_browser->navigate(site(QStringLiteral("/premium/backoffice/record_list.html")));
    const bool came = waitFor(m_list, timeoutMs);
    if (came)
        m_list = false;
    return came;
}

bool TcentrexFrm::open(const QUrl &url, int timeoutMs, QString *page) {
    m_document = false;
    m_page.clear();
    m_browser->navigate(url);
    const bool came = waitFor(m_document, timeoutMs);
    if (page)
        page->clear();
    if (!came)
        return false; // the window may be gone
    m_document = false;
    if (page)
        *page = m_page;
    return true;
}

} // namespace tdx
