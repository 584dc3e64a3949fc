#pragma once

#include "session/actions.h"
#include "session/feature.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QMovie;
class QStackedWidget;

namespace tdx {

struct AppContext;
class ClickLabel;
class PlaceholderEdit;
class PopupHost;

// The main view (408 × 618): the left strip with the features' tab buttons, badges and links,
// the top bar, the page control with the features' tabs, the dial field, the bottom bar, the
// loading panel and the test panel.
class MainView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{408, 618};
    // Width of the left menu strip.
    static constexpr int kStripWidth = 58;
    // The office id of a test office contains this; its logo click opens the test panel.
    static constexpr const char *kTestMarker = "tst";

    struct Uses {
        LineActions &line;
        MessagingActions &messaging;
        CallActions &calls;
        PopupHost &popups;
    };
    MainView(AppContext &ctx, Uses uses, QList<TabContribution> tabs,
             const QList<LinkContribution> &links, const QList<ActionContribution> &actions,
             QWidget *parent);
    ~MainView() override;

    // The tab at a place of the strip (0 the first); its `chosen` step runs when it changes.
    void selectTab(int tab);
    int currentTab() const;
    // The first tab without its `chosen` step (the first show, a logout).
    void resetTab();
    void setDiagnosticsShown(bool shown);

    // The dial field's call and SMS buttons (Image39Click, Image40Click).
    void dialFieldCall();
    void dialFieldSms();

Q_SIGNALS:
    void logoutRequested();   // the bottom bar's "로그아웃" (asks first)
    void settingsRequested(); // the bottom bar's "설정"
    void closeRequested();    // the top bar's close button: to the tray

private:
    void buildStrip(const QList<LinkContribution> &links);
    void buildBars(const QList<ActionContribution> &actions);
    void buildPanels();
    void display_leftSide();
    void applyState(bool on);
    void applyLoading(bool shown);

    AppContext &m_ctx;
    Uses m_uses;
    QList<TabContribution> m_tabs;
    QList<ClickLabel *> m_tabButtons;
    QStackedWidget *m_pages = nullptr;
    QCheckBox *m_recordCheck = nullptr;
    QCheckBox *m_allCallsCheck = nullptr;
    QLabel *m_loading = nullptr;
    QMovie *m_loadingMovie = nullptr;
    QWidget *m_testPanel = nullptr;
    PlaceholderEdit *m_dial = nullptr;
    QWidget *m_diagnostics = nullptr;
};

} // namespace tdx
