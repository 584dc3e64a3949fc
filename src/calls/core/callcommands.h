#pragma once

#include "calls/core/callpage.h"
#include "session/actions.h"

#include <QObject>
#include <QTimer>

namespace tdx {

struct AppContext;

// The title commands of the call pop-up's pages, shared by all its tabs: the command guard (armed
// by every new call tab and after the SMS window returns), the transfer pause `t_trans`, and
// what each command does on the line, in the SMS window or in the console.
class CallCommands : public QObject {
    Q_OBJECT
public:
    static constexpr int kTransferPauseMs = 300;

    struct Uses {
        LineActions &line;
        MessagingActions &messaging;
        ConsoleActions &console;
    };
    CallCommands(AppContext &ctx, Uses uses, QObject *parent = nullptr);
    ~CallCommands() override;

    void arm() { m_armed = true; }
    bool armed() const { return m_armed; }
    // An SK Broadband transfer waiting for the pause.
    bool transferWaiting() const { return !m_pendingTransfer.isEmpty(); }
    QTimer &t_trans() { return m_trans; }

    // A page's new title. ownCall: the page's tab belongs to the call in progress. The commands
    // that act on the call in progress (a transfer, a hand-over) are refused from any other tab,
    // and such a refusal leaves the guard as it was.
    void TitleChange(const QString &title, bool ownCall = true);

private:
    void run(const callpage::TitleCommand &c);
    void onPause();

    AppContext &m_ctx;
    Uses m_uses;
    QTimer m_trans;
    bool m_armed = false;
    QString m_pendingTransfer;
};

} // namespace tdx
