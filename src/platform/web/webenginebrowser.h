#pragma once

#include "platform/gui/embeddedbrowser.h"

#include <QList>
#include <QSslCertificate>

class QWebEngineCertificateError;
class QWebEngineView;

namespace tdx {

class WebEngineBrowser final : public EmbeddedBrowser {
    Q_OBJECT
public:
    // trusted: the office's own CA certificates (the settings' CA file), trusted for its pages
    // besides the system's.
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

    static BrowserFactory factory(QList<QSslCertificate> trusted = {});

private:
    void onTitleChanged(const QString &title);
    bool onOpenedOrigin() const;
    void onCertificateError(QWebEngineCertificateError error);

    QWebEngineView *m_view;
    QUrl m_opened;
    QList<QSslCertificate> m_trusted;
};

} // namespace tdx
