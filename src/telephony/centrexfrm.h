#pragma once

#include "platform/gui/embeddedbrowser.h"
#include "telephony/core/recorder.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

class QLabel;

namespace tdx {

struct AppContext;

// The Centrex web window: a web session on LG U+'s site kept open (small and out of the way)
// so that recordings can be listed, fetched and deleted. LG U+ asks for an SMS code at login, so
// the window shows itself full size when a login needs the user.
class TcentrexFrm : public QWidget, public CentrexWeb {
    Q_OBJECT
public:
    static constexpr QSize kFullSize{1242, 682};
    static constexpr int kKeepAliveMs = 60000;
    static constexpr int kPageWaitMs = 30000;

    TcentrexFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent = nullptr);

    // place: mode 1 full size at left/top, mode 2 nothing, any other 1 × 1 pixel with the
    // keep-alive running.
    void place(int mode, int top, int left);
    // The web session at login: the login page, the form filled and sent, the window shown for
    // the SMS code. False when the page did not come or the site could not be reached.
    bool openSession();
    // The window is done with (a new session replaces it, the program leaves): a wait running in
    // it ends at once as one whose page did not come, it reads no more pages, and it goes once
    // the waits are through.
    void retire();
    bool retired() const { return m_retired; }
    // The main view's "u+\r\n로그인" (Label30Click).
    void manualLogin();
    // "", "logout" (a login page was seen) or "login" (the recording pages showed).
    QString loginState() const { return m_state; }
    EmbeddedBrowser *browser() const { return m_browser; }
    QTimer &keepAliveTimer() { return m_keepAlive; }

    // CentrexWeb
    bool loggedIn() const override { return m_state == QLatin1String("login"); }
    bool loadRecordList(int timeoutMs) override;
    QString prefix() const override { return m_prefix; }
    QString proxyip() const override { return m_proxyip; }
    QByteArray cookieHeader(const QUrl &url) const override;
    bool open(const QUrl &url, int timeoutMs, QString *page = nullptr) override;
    void keepAlive(bool on) override;
    void showTiny() override;
    void hideWindow() override;

Q_SIGNALS:
    // Every page the window finished reading (tests follow the session with it).
    void pageRead();
    void retiring();

private:
    void onLoadFinished(bool ok);
    void readPage(const QString &html);
    bool waitFor(const bool &flag, int timeoutMs);
    void fillLoginForm(const QString &phone, const QString &password);
    QUrl site(const QString &path) const;

    AppContext &m_ctx;
    EmbeddedBrowser *m_browser;
    QLabel *m_explanation;
    QTimer m_keepAlive;
    QPoint m_createdAt;
    QString m_state;
    QString m_prefix;
    QString m_proxyip;
    QString m_page; // the last page read
    bool m_document = false;
    bool m_list = false;
    bool m_unreachable = false; // the last page failed to load
    bool m_retired = false;
};

} // namespace tdx
