#include "platform/web/webenginebrowser.h"

#include "platform/web/webenginemodule.h"

#include <QPointer>
#include <QSslError>
#include <QtGlobal>

namespace tdx {

namespace {

// What a taken title is replaced by (a word joiner).
const QString kTaken = QStringLiteral("\u2060");

} // namespace

EmbeddedBrowser *WebEngineBrowser::create(QWidget *parent, QList<QSslCertificate> trusted) {
    return create(parent, std::move(trusted), WebEngineModule::shared());
}

EmbeddedBrowser *WebEngineBrowser::create(QWidget *parent, QList<QSslCertificate> trusted,
                                          WebEngineModule &module) {
    if (!module.load()) {
        const QString untold = module.untoldError();
        if (!untold.isEmpty())
            qWarning("tandrivox: %s; service pages stay empty", qPrintable(untold));
        return new UnavailableBrowser(parent);
    }
    auto *browser = new WebEngineBrowser(parent, std::move(trusted));
    WebEngineView::Handlers handlers;
    handlers.titleChanged = [browser](const QString &t) { browser->onTitleChanged(t); };
    handlers.loadFinished = [browser](bool ok) { Q_EMIT browser->loadFinished(ok); };
    // The store tells what it holds (it cannot be asked): keep a copy for downloads.
    handlers.cookieAdded = [browser](const QNetworkCookie &c) {
        browser->m_cookies.removeIf(
            [&](const QNetworkCookie &o) { return o.hasSameIdentifier(c); });
        browser->m_cookies << c;
    };
    handlers.cookieRemoved = [browser](const QNetworkCookie &c) {
        browser->m_cookies.removeIf(
            [&](const QNetworkCookie &o) { return o.hasSameIdentifier(c); });
    };
    // Never ignored: a certificate is taken only when one of the hosts' CAs vouches for it.
    handlers.certificate = [browser](const QList<QSslCertificate> &chain, const QString &host) {
        return signedByTrusted(chain, host, browser->m_trusted);
    };
    browser->m_view.reset(module.create(parent, handlers));
    if (!browser->m_view) {
        delete browser;
        return new UnavailableBrowser(parent);
    }
    return browser;
}

WebEngineBrowser::WebEngineBrowser(QWidget *parent, QList<QSslCertificate> trusted)
    : EmbeddedBrowser(parent), m_trusted(std::move(trusted)) {}

WebEngineBrowser::~WebEngineBrowser() = default;

BrowserFactory WebEngineBrowser::factory(QList<QSslCertificate> trusted) {
    return [trusted](QWidget *parent) { return create(parent, trusted); };
}

QWidget *WebEngineBrowser::widget() {
    return m_view->widget();
}

void WebEngineBrowser::navigate(const QUrl &url) {
    m_opened = url;
    m_view->navigate(url);
}

void WebEngineBrowser::post(const QUrl &url, const Headers &headers, const QByteArray &body) {
    m_opened = url;
    m_view->post(url, headers, body);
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
    m_view->runScript(QStringLiteral("(function(){var e=performance.getEntriesByType('navigation');"
                                     "return e.length?String(e[0].name):'';})()"),
                      WebEngineView::World::Own,
                      [self = QPointer<WebEngineBrowser>(this), title](const QVariant &loaded) {
                          if (self && self->onOpenedOrigin(QUrl(loaded.toString())))
                              self->takeTitle(title);
                      });
}

void WebEngineBrowser::takeTitle(const QString &title) {
    // The engine announces only a title that differs from the current one: a taken title is
    // replaced by a mark no page uses, so a page that gives the same command again is heard. Only
    // while it still stands: a command the page gave meanwhile is not overwritten.
    m_view->runScript(
        QStringLiteral("if(document.title===%1)document.title='\\u2060';").arg(jsString(title)),
        WebEngineView::World::Page, nullptr);
    Q_EMIT titleChanged(title);
}

void WebEngineBrowser::runScript(const QString &script, std::function<void(const QString &)> done) {
    m_view->runScript(script, WebEngineView::World::Page, [done](const QVariant &v) {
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

UnavailableBrowser::UnavailableBrowser(QWidget *parent)
    : EmbeddedBrowser(parent), m_widget(new QWidget(parent)) {}

} // namespace tdx
