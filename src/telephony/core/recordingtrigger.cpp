/*
 * Connects the call state to the two recording timers: a connected call starts the start-record
 * timer and an ended call starts the stop-record timer, except while the settings say SK
 * Broadband.
 */
#include "telephony/core/recordingtrigger.h"

#include "session/callstate.h"
#include "session/settings.h"

#include <QTimer>

namespace tdx {

RecordingTrigger::RecordingTrigger(CallState &call, const Settings &settings, QTimer &startRecord,
                                   QTimer &stopRecord, QObject *parent)
    : QObject(parent) {
    // The lambdas keep references, so the settings and both timers must outlive this object.
    connect(&call, &CallState::connectedChanged, this, [&settings, &startRecord] {
        if (!settings.skBroadband())
            startRecord.start();
    });
    connect(&call, &CallState::ended, this, [&settings, &stopRecord] {
        if (!settings.skBroadband())
            stopRecord.start();
    });
}

} // namespace tdx
