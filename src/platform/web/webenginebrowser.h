#pragma once

#include "platform/gui/embeddedbrowser.h"

#include <QList>
#include <QNetworkCookie>
#include <QSslCertificate>
#include <memory>

namespace tdx {

class WebEngineModule;
class WebEngineView;

// The web engine's adapter of EmbeddedBrowser. The engine itself lives in a module loaded on
// the first page (WebEngineModule); this side holds what the program decides: which titles are
// commands, which certificates are taken, which cookies a download carries.
class WebEngineBrowser final : public EmbeddedBrowser {
    Q_OBJECT
public:
    ~WebEngineBrowser() override;

    // A page for the parent. trusted: CA certificates to trust besides the system's (the hosts'
    // CA file), as the request channel does. Without the engine module the page stays empty
    // (see unavailable()) and the reason is written to the log once.
    static EmbeddedBrowser *create(QWidget *parent, QList<QSslCertificate> trusted = {});
    static EmbeddedBrowser *create(QWidget *parent, QList<QSslCertificate> trusted,
                                   WebEngineModule &module);
    static BrowserFactory factory(QList<QSslCertificate> trusted = {});
    // Whether a server's chain is signed by one of the trusted CAs for that host, with nothing
    // else wrong with it.
    static bool signedByTrusted(const QList<QSslCertificate> &chain, const QString &host,
                                const QList<QSslCertificate> &trusted);

    QWidget *widget() override;
    void navigate(const QUrl &url) override;
    void post(const QUrl &url, const Headers &headers, const QByteArray &body) override;
    QUrl url() const override;
    QString title() const override;
    void runScript(const QString &script, std::function<void(const QString &)> done) override;
    void elementValue(const QString &name, std::function<void(const QString &)> done) override;
    void innerHtml(std::function<void(const QString &)> done) override;
    QByteArray cookieHeader(const QUrl &url) const override;

private:
    WebEngineBrowser(QWidget *parent, QList<QSslCertificate> trusted);
    void onTitleChanged(const QString &title);
    // A command title from the page: taken and announced.
    void takeTitle(const QString &title);
    // Whether an address is on the origin the page was opened for (below the command path).
    bool onOpenedOrigin(const QUrl &address) const;
    // Whether a title is the page's address, which the engine reports before the page has a title.
    bool isAddress(const QString &title) const;

    std::unique_ptr<WebEngineView> m_view;
    QUrl m_opened;
    QList<QSslCertificate> m_trusted;
    QList<QNetworkCookie> m_cookies; // what the engine's store holds, as it tells us
};

// What a window shows where the engine module is missing: an empty page that loads nothing and
// gives no titles and no script results.
class UnavailableBrowser final : public EmbeddedBrowser {
    Q_OBJECT
public:
    explicit UnavailableBrowser(QWidget *parent);

    QWidget *widget() override { return m_widget; }
    void navigate(const QUrl &url) override { m_url = url; }
    void post(const QUrl &url, const Headers &, const QByteArray &) override { m_url = url; }
    QUrl url() const override { return m_url; }
    QString title() const override { return {}; }
    void runScript(const QString &, std::function<void(const QString &)>) override {}
    void elementValue(const QString &, std::function<void(const QString &)>) override {}
    void innerHtml(std::function<void(const QString &)>) override {}
    QByteArray cookieHeader(const QUrl &) const override { return {}; }

private:
    QWidget *m_widget;
    QUrl m_url;
};

} // namespace tdx
