#include "platform/web/webenginebrowser.h"

#include <QPointer>
#include <QSslError>
#include <QWebEngineCertificateError>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace tdx {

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

// What a taken title is replaced by (a word joiner).
const QString kTaken = QStringLiteral("\u2060");

} // namespace

WebEngineBrowser::WebEngineBrowser(QWidget *parent, QList<QSslCertificate> trusted)
    : EmbeddedBrowser(parent), m_view(new QWebEngineView(parent)), m_trusted(std::move(trusted)) {
    auto *page = new QuietPage(m_view);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings *s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(page, &QWebEnginePage::titleChanged, this, &WebEngineBrowser::onTitleChanged);
    connect(page, &QWebEnginePage::loadFinished, this, &EmbeddedBrowser::loadFinished);
    // The store tells what it holds (it cannot be asked): keep a copy for downloads.
    QWebEngineCookieStore *store = page->profile()->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &c) {
        m_cookies.removeIf([&](const QNetworkCookie &o) { return o.hasSameIdentifier(c); });
        m_cookies << c;
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie &c) {
        m_cookies.removeIf([&](const QNetworkCookie &o) { return o.hasSameIdentifier(c); });
    });
    store->loadAllCookies();
    connect(page, &QWebEnginePage::certificateError, this, &WebEngineBrowser::onCertificateError);
}

WebEngineBrowser::~WebEngineBrowser() = default;

QWidget *WebEngineBrowser::widget() {
    return m_view;
}

void WebEngineBrowser::navigate(const QUrl &url) {
    m_opened = url;
    m_view->setUrl(url);
}

void WebEngineBrowser::post(const QUrl &url, const Headers &headers, const QByteArray &body) {
    m_opened = url;
    QWebEngineHttpRequest request(url, QWebEngineHttpRequest::Post);
    for (const auto &h : headers)
        request.setHeader(h.first, h.second);
    request.setPostData(body);
    m_view->load(request);
}

QUrl WebEngineBrowser::url() const {
    return m_view->url();
}

QString WebEngineBrowser::title() const {
    return m_view->title();
}

bool WebEngineBrowser::signedByTrusted(const QList<QSslCertificate> &chain, const QString &host,
                                       const QList<QSslCertificate> &trusted) {
    if (chain.isEmpty() || trusted.isEmpty())
        return false;
    // Qt verifies against the system's CAs only: offer ours as the chain's root, and accept
    // when the one complaint left is that this root is not the system's.
    QList<QSslCertificate> candidate;
    for (const QSslCertificate &c : chain)
        if (!trusted.contains(c))
            candidate << c;
    candidate << trusted;
    const QList<QSslError> errors = QSslCertificate::verify(candidate, host);
    for (const QSslError &e : errors)
        if (e.error() != QSslError::SelfSignedCertificateInChain ||
            !trusted.contains(e.certificate()))
            return false;
    return true;
}

void WebEngineBrowser::onCertificateError(const QWebEngineCertificateError &error) {
    // Never ignored: a certificate is taken only when one of the hosts' CAs vouches for it.
    QWebEngineCertificateError e = error;
    if (signedByTrusted(e.certificateChain(), e.url().host(), m_trusted))
        e.acceptCertificate();
    else
        e.rejectCertificate();
}

bool WebEngineBrowser::onOpenedOrigin(const QUrl &now) const {
    return now.scheme() == m_opened.scheme() && now.host() == m_opened.host() &&
           now.port() == m_opened.port() && belowPath(now, commandPath());
}

bool WebEngineBrowser::isAddress(const QString &title) const {
    // The engine writes the address its own way (scheme left out or not, escapes in the case they
    // were sent, or decoded where they spell Hangul): compare where it leads, not how it is
    // written.
    const QUrl now = m_view->url();
    const QUrl told = QUrl::fromUserInput(title);
    const auto path = [](const QUrl &u) {
        return u.path().isEmpty() ? QStringLiteral("/") : u.path();
    };
    return told.isValid() && !told.host().isEmpty() && told.host() == now.host() &&
           path(told) == path(now);
}

void WebEngineBrowser::onTitleChanged(const QString &title) {
    // A page that navigated elsewhere no longer speaks for the service.
    if (!onOpenedOrigin(m_view->url()))
        return;
    // Before a page sets a title the engine reports its address; that is no command, and neither
    // is the mark we leave behind.
    if (title.isEmpty() || title == kTaken || isAddress(title))
        return;
    if (commandPath().isEmpty()) {
        takeTitle(title);
        return;
    }
    // The address a script can rewrite (history.replaceState) says nothing of the document: ask
    // the document where it was loaded from, in a world of our own that the page's scripts do
    // not reach.
    m_view->page()->runJavaScript(
        QStringLiteral("(function(){var e=performance.getEntriesByType('navigation');"
                       "return e.length?String(e[0].name):'';})()"),
        QWebEngineScript::ApplicationWorld,
        [self = QPointer<WebEngineBrowser>(this), title](const QVariant &loaded) {
            if (self && self->onOpenedOrigin(QUrl(loaded.toString())))
                self->takeTitle(title);
        });
}

void WebEngineBrowser::takeTitle(const QString &title) {
    // The engine announces only a title that differs from the current one: a taken title is
    // replaced by a mark no page uses, so a page that gives the same command again is heard. Only
    // while it still stands: a command the page gave meanwhile is not overwritten.
    m_view->page()->runJavaScript(
        QStringLiteral("if(document.title===%1)document.title='\\u2060';").arg(jsString(title)));
    Q_EMIT titleChanged(title);
}

void WebEngineBrowser::runScript(const QString &script, std::function<void(const QString &)> done) {
    m_view->page()->runJavaScript(script, [done](const QVariant &v) {
        if (done)
            done(v.toString());
    });
}

void WebEngineBrowser::elementValue(const QString &name,
                                    std::function<void(const QString &)> done) {
    runScript(QStringLiteral("(function(){var e=document.getElementsByName(%1);"
                             "return e.length?String(e[0].value):'';})()")
                  .arg(jsString(name)),
              std::move(done));
}

void WebEngineBrowser::innerHtml(std::function<void(const QString &)> done) {
    runScript(QStringLiteral("document.documentElement.innerHTML"), std::move(done));
}

QByteArray WebEngineBrowser::cookieHeader(const QUrl &url) const {
    QByteArray out;
    for (const QNetworkCookie &c : m_cookies) {
        const QString domain = c.domain();
        const bool hostMatches =
            domain.isEmpty() || url.host() == domain ||
            (domain.startsWith(QLatin1Char('.')) && url.host().endsWith(domain));
        if (!hostMatches ||
            !url.path().startsWith(c.path().isEmpty() ? QStringLiteral("/") : c.path()))
            continue;
        if (c.isSecure() && url.scheme() != QLatin1String("https"))
            continue;
        if (!out.isEmpty())
            out += "; ";
        out += c.name() + '=' + c.value();
    }
    return out;
}

BrowserFactory WebEngineBrowser::factory(QList<QSslCertificate> trusted) {
    return [trusted](QWidget *parent) -> EmbeddedBrowser * {
        return new WebEngineBrowser(parent, trusted);
    };
}

} // namespace tdx
