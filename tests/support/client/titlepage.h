#pragma once

#include "platform/gui/embeddedbrowser.h"

namespace tdx::test {

// An embedded page without a web engine, for windows whose page is not the point: it remembers
// where it was sent, "loads" an empty page at once, and gives the titles a test makes it say.
class TitlePage final : public EmbeddedBrowser {
public:
    explicit TitlePage(QWidget *parent) : EmbeddedBrowser(parent), m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    void navigate(const QUrl &url) override {
        m_url = url;
        if (!answers)
            return;
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT loadFinished(reachable); }, Qt::QueuedConnection);
    }
    void post(const QUrl &url, const Headers &, const QByteArray &) override { m_url = url; }
    QUrl url() const override { return m_url; }
    QString title() const override { return {}; }
    void runScript(const QString &, std::function<void(const QString &)>) override {}
    void elementValue(const QString &, std::function<void(const QString &)>) override {}
    void innerHtml(std::function<void(const QString &)> done) override {
        QMetaObject::invokeMethod(
            this, [done, html = html] { done(html); }, Qt::QueuedConnection);
    }
    QByteArray cookieHeader(const QUrl &) const override { return {}; }
    void say(const QString &title) { Q_EMIT titleChanged(title); }
    QString html;          // what every page it loads holds
    bool answers = true;   // false: no page ever finishes loading
    bool reachable = true; // false: every load fails, as with a host that is away

    static BrowserFactory factory() {
        return [](QWidget *parent) -> EmbeddedBrowser * { return new TitlePage(parent); };
    }

private:
    QWidget *m_widget;
    QUrl m_url;
};

} // namespace tdx::test
