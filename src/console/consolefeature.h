#pragma once

#include "shell/core/actions.h"

#include <QObject>

namespace tdx {

struct AppContext;

// The console feature: links into the web console and the small windows beside them.
class ConsoleFeature : public QObject, public ConsoleActions {
    Q_OBJECT
public:
    explicit ConsoleFeature(AppContext &ctx, QObject *parent = nullptr);

    // ConsoleActions
    void openConsolePage(const QString &pageClass) override;
    void openDirections(const QString &number) override;
    void showUpdateNotes() override;

private:
    AppContext &m_ctx;
};

} // namespace tdx
