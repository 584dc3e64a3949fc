#pragma once

#include <QObject>

class QTimer;

namespace tdx {

class CallState;
class Settings;

// When an LG U+ call's recording starts and when it is fetched, from the call state: a connected
// call starts `t_startrecord`, an ended one `t_stoprecord`. SK Broadband records through its
// library's own events.
class RecordingTrigger : public QObject {
    Q_OBJECT
public:
    RecordingTrigger(CallState &call, const Settings &settings, QTimer &startRecord,
                     QTimer &stopRecord, QObject *parent = nullptr);
};

} // namespace tdx
