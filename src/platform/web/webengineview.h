#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace tdx {

// One page of the web engine as the engine module (tandrivox-web) makes it. Plain C++ and no
// QObject: the module shares no class of the client's, only this table of functions, so the
// client loads the engine the first time a page is needed and not before.
class WebEngineView {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    // Which script world a script runs in: the page's own, or one the page's scripts do not
    // reach.
    enum class World { Page, Own };

    // What the page tells; every handler is called on the GUI thread while the view lives.
    struct Handlers {
        std::function<void(const QString &)> titleChanged;
        std::function<void(bool)> loadFinished;
        std::function<void(const QNetworkCookie &)> cookieAdded;
        std::function<void(const QNetworkCookie &)> cookieRemoved;
        // Whether to take a server certificate the engine would refuse.
        std::function<bool(const QList<QSslCertificate> &chain, const QString &host)> certificate;
    };

    virtual ~WebEngineView() = default;
    // The view, a child of the parent the view was made for.
    virtual QWidget *widget() = 0;
    virtual void navigate(const QUrl &url) = 0;
    virtual void post(const QUrl &url, const Headers &headers, const QByteArray &body) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void runScript(const QString &script, World world,
                           std::function<void(const QVariant &)> done) = 0;
};

} // namespace tdx

// The module's one entry: a new view for the parent, or null. The number in the name changes
// whenever WebEngineView does, so a module of another build is refused instead of misread.
extern "C" {
using TdxWebEngineCreate = tdx::WebEngineView *(*)(QWidget *parent,
                                                   const tdx::WebEngineView::Handlers *handlers);
}
#define TDX_WEB_ENGINE_ENTRY "tdx_web_engine_view_1"
