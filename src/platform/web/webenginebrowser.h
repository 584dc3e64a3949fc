#pragma once

#include "platform/gui/embeddedbrowser.h"

#include <QList>
#include <QNetworkCookie>
#include <QSslCertificate>

class QWebEngineCertificateError;
class QWebEngineView;

namespace tdx {

class WebEngineBrowser final : public EmbeddedBrowser {
    Q_OBJECT
public:
    // trusted: CA certificates to trust besides the system's (the hosts' CA file), as the
    // request channel does.
    explicit WebEngineBrowser(QWidget *parent, QList<QSslCertificate> trusted = {});
    ~WebEngineBrowser() override;

    QWidget *widget() override;
    void navigate(const QUrl &url) override;
    void post(const QUrl &url, const Headers &headers, const QByteArray &body) override;
    QUrl url() const override;
    QString title() const override;
    void runScript(const QString &script, std::function<void(const QString &)> done) override;
    void elementValue(const QString &name, std::function<void(const QString &)> done) override;
    void innerHtml(std::function<void(const QString &)> done) override;
    QByteArray cookieHeader(const QUrl &url) const override;

    static BrowserFactory factory(QList<QSslCertificate> trusted = {});
    // Whether a server's chain is signed by one of the trusted CAs for that host, with nothing
    // else wrong with it.
    static bool signedByTrusted(const QList<QSslCertificate> &chain, const QString &host,
                                const QList<QSslCertificate> &trusted);

private:
    void onTitleChanged(const QString &title);
    // A command title from the page: taken and announced.
    void takeTitle(const QString &title);
    // Whether an address is on the origin the page was opened for (below the command path).
    bool onOpenedOrigin(const QUrl &address) const;
    // Whether a title is the page's address, which the engine reports before the page has a title.
    bool isAddress(const QString &title) const;
    void onCertificateError(const QWebEngineCertificateError &error);

    QWebEngineView *m_view;
    QUrl m_opened;
    QList<QSslCertificate> m_trusted;
    QList<QNetworkCookie> m_cookies; // what the engine's store holds, as it tells us
};

} // namespace tdx
