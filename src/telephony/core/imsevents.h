#pragma once

#include "session/actions.h"
#include "telephony/core/imslibrary.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tdx {

struct AppContext;
class CallHandler;
class CallState;
class TelephonySession;

namespace ims {
// What the SK Broadband client writes after an event's line: the words of its service's handler,
// or nothing for an event that has none.
std::optional<QString> handlerLine(const ImsEvent &event);
} // namespace ims

// The SK Broadband client's handling of the polled events: each event's handler line in the IMS
// log, then what the event means for the call (the same call handling as LG U+).
class ImsCalls : public QObject {
    Q_OBJECT
public:
    // Saving a finished call's recording: the other party, the own number, the address of the
    // recording and the direction of the call it belongs to.
    using SaveRecording = std::function<void(const QString &other, const QString &own,
                                             const QString &address, int direction)>;

    ImsCalls(AppContext &ctx, TelephonySession &line, CallState &call, CallHandler &handler,
             QObject *parent = nullptr);

    void handle(const ImsEvent &event);
    void setSaveRecording(SaveRecording save) { m_save = std::move(save); }
    // The address of the last recording the library announced, until it is saved.
    QString recordingAddress() const { return m_address; }

private:
    void save(const QString &other, const QString &own);

    AppContext &m_ctx;
    TelephonySession &m_line;
    CallState &m_call;
    CallHandler &m_handler;
    SaveRecording m_save;
    QString m_address;
};

} // namespace tdx
