#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

namespace tdx {

// A service page shown inside a window. Pages talk back by setting their document title; the
// adapter reports a title only while the page is still on the host it was opened for (and, when a
// command path is set, on a page below that path), and reports a title that repeats the last one
// as well: the same command given twice runs twice.
class EmbeddedBrowser : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit EmbeddedBrowser(QObject *parent = nullptr) : QObject(parent) {}

    virtual QWidget *widget() = 0;
    virtual void navigate(const QUrl &url) = 0;
    virtual void post(const QUrl &url, const Headers &headers, const QByteArray &body) = 0;
    virtual QUrl url() const = 0;
    // Titles count only from pages whose path begins with this ("/brisdel/call/"); empty: any.
    // The path is that of the document the page loaded, not the address a script may have
    // written over it since.
    void setCommandPath(const QString &prefix) { m_commandPath = prefix; }
    QString commandPath() const { return m_commandPath; }
    // Whether the address's path lies below the prefix as the server reads it: decoded first, and
    // refused when the decoded path still holds an escape, a backslash or a "." or ".." step.
    static bool belowPath(const QUrl &address, const QString &prefix);
    virtual QString title() const = 0;
    // Runs a script in the page; the callback, when given, receives its result as text.
    virtual void runScript(const QString &script,
                           std::function<void(const QString &)> done = nullptr) = 0;
    // The value of the first form element with that name, and the document's inner HTML.
    virtual void elementValue(const QString &name, std::function<void(const QString &)> done) = 0;
    virtual void innerHtml(std::function<void(const QString &)> done) = 0;
    // The "Cookie" header the page's session would send to this address (downloads made outside
    // the page keep the page's session).
    virtual QByteArray cookieHeader(const QUrl &url) const = 0;

Q_SIGNALS:
    void titleChanged(const QString &title);
    void loadFinished(bool ok);

private:
    QString m_commandPath;
};

// A text as a JavaScript string literal, for the scripts windows run in their pages: quotes,
// backslashes, control characters and the line and paragraph separators are escaped, so a value
// from outside (a password, a name) stays one string.
QString jsString(const QString &text);

// Makes an EmbeddedBrowser for a parent widget; windows receive one so tests can hand them a
// fake without a web engine.
using BrowserFactory = std::function<EmbeddedBrowser *(QWidget *parent)>;

} // namespace tdx
