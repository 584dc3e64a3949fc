#pragma once

#include "widgets/pagewindow.h"

#include <QUrl>

namespace tdx {

struct AppContext;

// The group SMS window: the service's group page chooses the members and takes the text, then
// hands both back through its title ("msg|||"); "close" closes it.
class Tgroup_smsFrm : public PageWindow {
    Q_OBJECT
public:
    Tgroup_smsFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent = nullptr);

    // Loads the group's page and shows the window, modal.
    void open(const QUrl &page, QWidget *owner = nullptr);
    QUrl opened() const { return m_opened; }
    // What the page handed back.
    QString smsList() const { return m_list; }
    QString smsContent() const { return m_content; }
    // A title the page set.
    void title(const QString &title);

Q_SIGNALS:
    // The page handed over a list and a text; the window has closed.
    void handedOver(const QString &smsList, const QString &smsContent);

private:
    AppContext &m_ctx;
    QUrl m_opened;
    QString m_list;
    QString m_content;
    bool m_reading = false;
};

} // namespace tdx
