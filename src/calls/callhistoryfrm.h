#pragma once

#include "calls/core/callcommands.h"
#include "platform/gui/embeddedbrowser.h"

#include <QWidget>

class QTabWidget;
class QToolButton;

namespace tdx {

struct AppContext;

// The call pop-up ("상담내역"): one tab per call, each with the service's call page for the other
// party, whose title commands it carries out. Made on the first call and destroyed when closed.
class TcallHistoryFrm : public QWidget {
    Q_OBJECT
public:
    TcallHistoryFrm(AppContext &ctx, CallCommands::Uses uses, BrowserFactory browsers,
                    QWidget *parent = nullptr);

    // The fields of the next tab. direction: 0 incoming, 1 outgoing, −1 unknown (the previous
    // tab's stays; outgoing in a new window).
    void setCall(const QString &number, int direction);
    // Arms the command guard and, for a number, adds its tab and opens its page.
    void make_TabSeet();
    // The close button onto the active tab.
    void set_Closebutton();
    // The active tab's close button: the tab goes, and with the last tab the window.
    void closeActiveTab();
    // The call of the tabs made so far is over (it ended, or another call rings): their pages
    // no longer act on the line's call; the tabs made from now on belong to the next call.
    void callOver() { ++m_call; }

    // Shown for the first time, taking the focus; or back from the taskbar, not taking it. In
    // both cases on top of other windows until the user activates it.
    void showFirst();
    void showAgain();
    bool onTop() const;

    CallCommands &commands() { return m_commands; }
    QTabWidget *tabs() const { return m_tabs; }
    EmbeddedBrowser *browser(int tab) const;
    // The page address of the last tab made.
    QUrl lastAddress() const { return m_lastAddress; }

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void setOnTop(bool on);
    void updateTabWidth();

    AppContext &m_ctx;
    CallCommands m_commands;
    BrowserFactory m_browsers;
    QTabWidget *m_tabs;
    QToolButton *m_tabClose;
    QString m_cTel;
    int m_cFlag = 0;
    QUrl m_lastAddress;
    int m_call = 0; // counts the calls that ended while the window was open
    bool m_expectActivation = false;
};

} // namespace tdx
