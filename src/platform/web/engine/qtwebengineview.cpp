// The web-engine module: QWebEngineView behind the plain WebEngineView interface. Built as a
// module of its own and loaded by the client the first time it shows a service page, so the
// client starts without the engine's libraries.
#include "platform/web/webengineview.h"

#include <QObject>
#include <QPointer>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Service pages run without dialogs and without new windows.
class QuietPage final : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override {
        return false;
    }
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }
};

// The pages of one site (the office's service, the Centrex host) share one renderer process
// instead of one each: the hidden Centrex window and the pop-ups are the same office's pages.
// Read by the engine when it starts, that is before the first view.
void shareRenderers() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QByteArray flag = "--process-per-site";
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.split(' ').contains(flag))
        return;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.isEmpty() ? flag : flags + ' ' + flag);
}

class QtWebEngineView final : public tdx::WebEngineView {
public:
    QtWebEngineView(QWidget *parent, const Handlers &handlers)
        : m_view(new QWebEngineView(parent)), m_handlers(handlers) {
        // Every page of the program shares the one default profile (and with it the cookies
        // and the engine's processes); no page makes a profile of its own.
        auto *page = new QuietPage(m_view);
        m_view->setPage(page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        QWebEngineSettings *s = page->settings();
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        // The connections end with m_alive, so no handler runs once this object is gone, even
        // while the view itself lives on until its parent goes.
        QObject::connect(page, &QWebEnginePage::titleChanged, &m_alive, [this](const QString &t) {
            if (m_handlers.titleChanged)
                m_handlers.titleChanged(t);
        });
        QObject::connect(page, &QWebEnginePage::loadFinished, &m_alive, [this](bool ok) {
            if (m_handlers.loadFinished)
                m_handlers.loadFinished(ok);
        });
        // The store tells what it holds (it cannot be asked).
        QWebEngineCookieStore *store = page->profile()->cookieStore();
        QObject::connect(store, &QWebEngineCookieStore::cookieAdded, &m_alive,
                         [this](const QNetworkCookie &c) {
                             if (m_handlers.cookieAdded)
                                 m_handlers.cookieAdded(c);
                         });
        QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, &m_alive,
                         [this](const QNetworkCookie &c) {
                             if (m_handlers.cookieRemoved)
                                 m_handlers.cookieRemoved(c);
                         });
        store->loadAllCookies();
        QObject::connect(page, &QWebEnginePage::certificateError, &m_alive,
                         [this](const QWebEngineCertificateError &error) {
                             // Never ignored: taken only when the client vouches for it.
                             QWebEngineCertificateError e = error;
                             if (m_handlers.certificate &&
                                 m_handlers.certificate(e.certificateChain(), e.url().host()))
                                 e.acceptCertificate();
                             else
                                 e.rejectCertificate();
                         });
    }

    QWidget *widget() override { return m_view; }

    void navigate(const QUrl &url) override {
        if (m_view)
            m_view->setUrl(url);
    }

    void post(const QUrl &url, const Headers &headers, const QByteArray &body) override {
        if (!m_view)
            return;
        QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
        for (const auto &h : headers)
            request.setHeader(h.first, h.second);
        request.setPostData(body);
        m_view->load(request);
    }

    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    QString title() const override { return m_view ? m_view->title() : QString(); }

    void runScript(const QString &script, World world,
                   std::function<void(const QVariant &)> done) override {
        if (!m_view)
            return;
        const quint32 id =
            world == World::Own ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
        if (done)
            m_view->page()->runJavaScript(script, id, std::move(done));
        else
            m_view->page()->runJavaScript(script, id);
    }

private:
    QPointer<QWebEngineView> m_view;
    Handlers m_handlers;
    QObject m_alive;
};

} // namespace

extern "C" Q_DECL_EXPORT tdx::WebEngineView *
tdx_web_engine_view_1(QWidget *parent, const tdx::WebEngineView::Handlers *handlers) {
    shareRenderers();
    return new QtWebEngineView(parent, handlers ? *handlers : tdx::WebEngineView::Handlers{});
}
