#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tdx {

class Counter;

// A tab of the main view's page control and its button on the left strip.
struct TabContribution {
    int order = 0;      // place on the strip, top down
    QString buttonName; // the button's object name ("callsTabButton")
    QString hint;       // its tooltip ("통화관리")
    // The button shows "img/lmenu<N>.gif" while its tab is current, "img/lmenu<N>_.gif" else.
    int picture = 0;
    std::function<QWidget *(QWidget *parent)> create;
    // The user chose the tab with its button (not called when it already was current).
    std::function<void()> chosen;
    // The count its button carries (nothing at zero); none when null.
    Counter *badge = nullptr;
};

// What a link is given when clicked: where it is on the screen and, for the login view's
// links, the fields as the user typed them.
struct LinkClick {
    QRect area;
    QString accountId;
    QString password;
};

// A link of the main view's left strip or of the login view.
struct LinkContribution {
    enum class Place { Strip, LoginView };
    Place place = Place::Strip;
    int order = 0; // place among the links of its place, top down / left to right
    QString name;  // its object name ("calendarLink")
    QString text;  // its caption ("일정관리"), "\r\n" breaking it
    std::function<void(const LinkClick &)> clicked;
};

// The page the login view's "설정" opens: the feature builds it (or reuses it) and fills it
// from the settings; the main window places and shows it.
struct SettingsContribution {
    std::function<QWidget *(QWidget *parent)> open;
};

// What a control the main view already has does when used, given by the feature it belongs to:
// the bottom bar's "업데이트" runs the update feature's check. The view finds the action by its
// control's object name and knows nothing more of it.
struct ActionContribution {
    QString name; // the control's object name ("updateButton")
    std::function<void()> triggered;
};

// A part of the client: what it puts into the main window, and its steps in the window's and
// the session's life. The main window is built from these and never learns the features
// themselves; the composition keeps the features and calls their shutdown before anything is
// destroyed, in reverse order of construction.
class Feature {
public:
    virtual ~Feature() = default;

    virtual QList<TabContribution> tabs() { return {}; }
    virtual QList<LinkContribution> links() { return {}; }
    virtual QList<SettingsContribution> settingsPages() { return {}; }
    virtual QList<ActionContribution> actions() { return {}; }

    // Window creation (FormCreate); the window is the parent of the feature's modal dialogs.
    virtual void windowCreated(QWidget &window) { Q_UNUSED(window) }
    // Every show of the main window (FormShow), before the window reads what it shows.
    virtual void windowShown() {}
    // The first activation of the main window (FormActivate), in the order of construction.
    virtual void firstActivation() {}
    // The window came back from the tray or from being minimised, or the desktop session
    // asked for it (the line counts its connection failures anew).
    virtual void windowRestored() {}
    // The main window went to the tray.
    virtual void windowHidden() {}
    // The program ends (the common exit). byUser: the tray menu's "종료하기" after its question.
    virtual void exiting(bool byUser) { Q_UNUSED(byUser) }

    // At the end of a successful login, in the order the features were built.
    virtual void sessionStarted() {}
    // At the logout, before the login view shows again.
    virtual void sessionEnded() {}

    // Before anything is destroyed: windows closed (a call pop-up hands a waiting transfer
    // over), timers stopped, the line logged out. Nothing of the feature runs afterwards.
    virtual void shutdown() = 0;
};

// The features in the order they were built; each is there for as long as the list is.
using Features = std::vector<std::reference_wrapper<Feature>>;

} // namespace tdx
