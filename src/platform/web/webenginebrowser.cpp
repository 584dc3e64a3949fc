#include "platform/web/webenginebrowser.h"

#include <QSslConfiguration>
#include <QWebEngineCertificateError>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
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

QString jsString(const QString &text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            continue;
        }
        out += c;
    }
    return out + QLatin1Char('"');
}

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

bool WebEngineBrowser::onOpenedOrigin() const {
    const QUrl now = m_view->url();
    return now.scheme() == m_opened.scheme() && now.host() == m_opened.host() &&
           now.port() == m_opened.port() &&
           (commandPath().isEmpty() || now.path().startsWith(commandPath()));
}

void WebEngineBrowser::onCertificateError(QWebEngineCertificateError error) {
    // The engine knows only the system's authorities. A chain that verifies against the office's
    // own CA (for the host it names) is accepted, as the request channel accepts it; any other
    // error stands.
    bool trusted = false;
    if (!m_trusted.isEmpty() && error.isOverridable()) {
        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration with = saved;
        with.addCaCertificates(m_trusted);
        QSslConfiguration::setDefaultConfiguration(with);
        trusted = QSslCertificate::verify(error.certificateChain(), error.url().host()).isEmpty();
        QSslConfiguration::setDefaultConfiguration(saved);
    }
    if (trusted)
        error.acceptCertificate();
    else
        error.rejectCertificate();
}

void WebEngineBrowser::onTitleChanged(const QString &title) {
    // A page that navigated elsewhere no longer speaks for the service.
    if (!onOpenedOrigin())
        return;
    // Before a page sets a title the engine reports its address; that is no command, and neither
    // is the mark we leave behind.
    if (title.isEmpty() || title == kTaken ||
        title == m_view->url().toString(QUrl::RemoveScheme).mid(2) ||
        title == m_view->url().toString())
        return;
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

BrowserFactory WebEngineBrowser::factory(QList<QSslCertificate> trusted) {
    return [trusted](QWidget *parent) -> EmbeddedBrowser * {
        return new WebEngineBrowser(parent, trusted);
    };
}

} // namespace tdx
