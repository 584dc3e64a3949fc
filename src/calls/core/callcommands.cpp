#include "calls/core/callcommands.h"

#include "session/appcontext.h"

namespace tdx {

namespace {
const QString kForm = QStringLiteral("callHistoryFrm");
} // namespace

CallCommands::CallCommands(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses) {
    m_trans.setObjectName(QStringLiteral("t_trans"));
    m_trans.setInterval(kTransferPauseMs);
    m_trans.setSingleShot(true);
    connect(&m_trans, &QTimer::timeout, this, &CallCommands::onPause);
}

CallCommands::~CallCommands() {
    // The window closed during the pause: the recording has stopped, the call is handed over now.
    onPause();
}

void CallCommands::TitleChange(const QString &title, bool ownCall) {
    if (callpage::ignoredTitle(title))
        return;
    m_ctx.service.guard(kForm, QStringLiteral("TitleChange"), [&] {
        // Running, it is not set back by a later title: the pause ends in time.
        if (!m_trans.isActive())
            m_trans.start();
        if (!m_armed)
            return;
        const callpage::TitleCommand c = callpage::parseTitle(title);
        // An older call's page would otherwise hand over whoever is on the line now.
        const bool onTheCall =
            c.command == callpage::Command::Transfer || c.command == callpage::Command::Igwan;
        if (onTheCall && !ownCall)
            return;
        m_armed = false;
        run(c);
    });
}

void CallCommands::run(const callpage::TitleCommand &c) {
    using callpage::Command;
    switch (c.command) {
    case Command::Msg:
        if (c.count() < 2)
            return;
        {
            const QString text = callpage::msgText(c);
            m_uses.messaging.quickSms(c.field(1), text);
        }
        m_armed = true;
        return;
    case Command::CallHistory:
        if (c.count() != 2) {
            m_ctx.prompter.message(QStringLiteral("자세히보기창 생성중 오류가 발생하였습니다."),
                                   QStringLiteral("오류"), Prompter::Icon::Error);
            return;
        }
        m_uses.console.openConsolePage(callpage::callHistoryClass(c.fields[1]));
        return;
    case Command::KakaoOpen:
        if (c.count() != 3)
            return;
        // The directions window's own failures end there.
        try {
            m_uses.console.openDirections(c.fields[1]);
        } catch (...) {
        }
        return;
    case Command::Transfer: {
        const QString target = c.field(1);
        if (!m_ctx.settings.skBroadband()) {
            m_uses.line.transferCall(target);
            return;
        }
        // SK Broadband hands the call over only after its recording has stopped and the line
        // has had its pause; the window keeps running meanwhile and, the guard being down,
        // takes no other command.
        m_uses.line.stopCallRecording();
        // The pause counts from this command.
        m_trans.start();
        m_pendingTransfer = target;
        return;
    }
    case Command::Igwan: {
        const QString colleague = c.field(1);
        if (!m_ctx.settings.skBroadband())
            m_uses.line.sendPeerMessage(colleague, QStringLiteral("igwan"));
        return;
    }
    case Command::Other:
        return;
    }
}

void CallCommands::onPause() {
    if (m_pendingTransfer.isEmpty())
        return;
    const QString target = std::exchange(m_pendingTransfer, QString());
    m_ctx.service.guard(kForm, QStringLiteral("TitleChange"),
                        [&] { m_uses.line.transferCall(target); });
}

} // namespace tdx
