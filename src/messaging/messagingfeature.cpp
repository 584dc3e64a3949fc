#include "messaging/messagingfeature.h"

#include "messaging/sendlistfrm.h"

#include "session/appcontext.h"
#include "session/pending.h"
#include "widgets/popuphost.h"

namespace tdx {

MessagingFeature::MessagingFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses) {}

QList<LinkContribution> MessagingFeature::links() {
    return {{LinkContribution::Place::Strip, 3, QStringLiteral("alimTalkLink"),
             QStringLiteral("알림톡 보내기"), [this](const LinkClick &) { alimTalk(); }}};
}

void MessagingFeature::shutdown() {
    closeRecipientPicker();
    if (m_noticeList)
        m_noticeList->reject();
}

void MessagingFeature::quickSms(const QString &number, const QString &text) {
    notBuiltYet("quick SMS composer");
    // Until the composer lands, a modal box shows the text it would open with (the call page's
    // message to a colleague).
    if (!text.isEmpty())
        m_ctx.prompter.message(number + QStringLiteral("\n") + text, QStringLiteral("문자 보내기"));
}

void MessagingFeature::recipientPicker(const QString &, const QRect &) {
    notBuiltYet("recipient picker");
}

bool MessagingFeature::recipientPickerOpen() const {
    return m_uses.popups.isOpen(PopupKind::RecipientPicker);
}

void MessagingFeature::closeRecipientPicker() {
    m_uses.popups.close(PopupKind::RecipientPicker);
}

void MessagingFeature::groupSms() {
    notBuiltYet("group SMS");
}

void MessagingFeature::smsToAll() {
    notBuiltYet("SMS composer for all customers");
}

void MessagingFeature::alimTalk() {
    // Until the AlimTalk window lands, its link opens the notice list for a new batch directly.
    if (m_noticeList) {
        m_noticeList->raise();
        m_noticeList->activateWindow();
        return;
    }
    notice::Inputs in;
    in.userNumber = m_ctx.session.user.number;
    in.kind = 1;
    auto *w = new TsendListFrm(m_ctx, in);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    m_noticeList = w;
    w->show();
}

TsendListFrm *MessagingFeature::noticeList() const {
    return m_noticeList;
}

} // namespace tdx
