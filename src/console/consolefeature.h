#pragma once

#include "platform/gui/embeddedbrowser.h"
#include "session/actions.h"
#include "session/feature.h"

#include <QObject>
#include <QPointer>

namespace tdx {

struct AppContext;
class TDirectionFrm;
class TstatFrm;
class TupdateFrm;

// The console feature: links into the web console and the small windows beside them (the
// statistics pop-up, the directions window, the update notes).
class ConsoleFeature : public QObject, public Feature {
    Q_OBJECT
public:
    explicit ConsoleFeature(AppContext &ctx, QObject *parent = nullptr);
    ~ConsoleFeature() override;

    // Where the windows that show a service page get their browser (the web engine unless a
    // test gives another).
    void setBrowserFactory(BrowserFactory browsers) { m_browsers = std::move(browsers); }

    // What other features ask of the console (see ConsoleActions).
    void openConsolePage(const QString &pageClass);
    void showStatistics(const QRect &item);
    void closeStatistics();
    void openDirections(const QString &number);
    void showUpdateNotes();

    // The login view's user-management button with its two fields as typed.
    void openUserManagement(const QString &accountId, const QString &password);

    // Feature
    QList<LinkContribution> links() override;
    void firstActivation() override;
    void sessionEnded() override;
    void shutdown() override;

    // The windows, once they exist.
    TstatFrm *statistics();
    TDirectionFrm *directions() const;
    TupdateFrm *updateNotes() const;

private:
    AppContext &m_ctx;
    BrowserFactory m_browsers;
    TstatFrm *m_stat = nullptr;
    QPointer<TDirectionFrm> m_directions;
    QPointer<TupdateFrm> m_update;
};

} // namespace tdx
