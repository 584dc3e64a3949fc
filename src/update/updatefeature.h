#pragma once

#include "session/feature.h"

#include <QObject>

namespace tdx {

struct AppContext;

// The update check: at every show of the main window the installed version is compared with the
// published one, and a newer one is offered; the bottom bar's "업데이트" offers the updater
// without comparing. Accepting starts the updater "u_client.exe" of the installation and leaves.
class UpdateFeature : public QObject, public Feature {
    Q_OBJECT
public:
    explicit UpdateFeature(AppContext &ctx, QObject *parent = nullptr);

    // update: the automatic check.
    void update();
    // i_updateClick: the bottom bar's button.
    void i_updateClick();

    // Feature
    QList<ActionContribution> actions() override;
    void windowShown() override;
    void shutdown() override {}

private:
    // Starts the updater; leaves only when it started.
    void startUpdater();

    AppContext &m_ctx;
};

} // namespace tdx
