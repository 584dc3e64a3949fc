/*
 * Runs the group SMS window, driven by the titles its page sets. open records the page it loads
 * and clears what an earlier page handed back. A title counts only while the browser still shows
 * that recorded page, as sms::trustedPage judges it. The message title reads smsList and then
 * smsContent, stores both, closes the window and emits handedOver.
 */
#include "messaging/groupsmsfrm.h"

#include "messaging/core/smsrules.h"
#include "session/appcontext.h"

#include <QPointer>

namespace tdx {

Tgroup_smsFrm::Tgroup_smsFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent)
    : PageWindow(QStringLiteral("그룹문자보내기"), QSize(520, 560), browsers, parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("group_smsFrm"));
    setWindowModality(Qt::ApplicationModal);
    browser().setCommandPath(QStringLiteral("/brisdel/call/"));
    connect(this, &PageWindow::command, this, &Tgroup_smsFrm::title);
}

void Tgroup_smsFrm::open(const QUrl &page, QWidget *owner) {
    m_opened = page;
    m_list.clear();
    m_content.clear();
    showPage(page, owner);
}

void Tgroup_smsFrm::title(const QString &title) {
    // The page hands over numbers to text: only the page this window opened, over HTTPS, may.
    if (!sms::trustedPage(browser().url(), m_opened))
        return;
    switch (sms::groupTitle(title)) {
    case sms::GroupTitle::None:
        return;
    case sms::GroupTitle::Close:
        close();
        return;
    case sms::GroupTitle::Msg:
        break;
    }
    // While the two element reads are pending, a repeated message title is ignored; the flag
    // clears only in the second callback.
    if (m_reading)
        return;
    m_reading = true;
    // The reads answer later, so each callback first checks the guarded pointer and stops if the
    // window has been deleted meanwhile.
    QPointer<Tgroup_smsFrm> self(this);
    browser().elementValue(QStringLiteral("smsList"), [self](const QString &list) {
        if (!self)
            return;
        self->browser().elementValue(QStringLiteral("smsContent"), [self,
                                                                    list](const QString &content) {
            if (!self)
                return;
            self->m_reading = false;
            // An empty list keeps the window open and shows the failure notice.
            if (list.trimmed().isEmpty()) {
                self->m_ctx.prompter.message(sms::kSendFailed, sms::kNotice, Prompter::Icon::Error);
                return;
            }
            self->m_list = list;
            self->m_content = content;
            self->close();
            Q_EMIT self->handedOver(list, content);
        });
    });
}

} // namespace tdx
