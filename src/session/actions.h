#pragma once

#include "service/responsetable.h"

#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// The small interfaces through which one feature asks another to act. None of them is
// implemented by a feature: the composition hands every feature the `Requests` object (below) as
// the interfaces it uses, and connects each request's signal to the feature that acts on it. A
// feature that asks therefore holds no pointer to the one that answers, and a request whose
// answering feature is gone does nothing. Questions go to the cores built before the features
// (`CallerDirectory`, `CallState`, the typed settings), by reference.
namespace tdx {

// The telephone line, whichever provider serves it (the telephony feature).
class LineActions {
public:
    virtual ~LineActions() = default;
    // Provider-neutral click-to-call; no check of the number is made here.
    virtual void dial(const QString &number) = 0;
    // Hands the call in progress to an extension or a desk. With SK Broadband the call's
    // recording is stopped first (stopCallRecording) and the transfer follows a short pause.
    virtual void transferCall(const QString &target) = 0;
    virtual void stopCallRecording() = 0;
    // A message to colleagues' clients ("ALLDOMAIN") or one extension (LG U+ only).
    virtual void sendPeerMessage(const QString &target, const QString &text) = 0;
    // An SMS through the provider that serves the line: numbers joined by "," (at most 10 for
    // LG U+) or "|" (SK Broadband). done(ok) tells whether the provider took it: LG U+ answers
    // the request; SK Broadband's answer comes later as a line event, so handing it over counts.
    using SmsDone = std::function<void(bool ok)>;
    virtual void sendSms(const QString &numbers, const QString &message, const SmsDone &done) = 0;
};

// The calls feature: the call pop-up, the dialling list, the call list.
class CallActions {
public:
    virtual ~CallActions() = default;
    // Opens (or reuses) the call pop-up with a tab for the number. direction: 0 incoming, 1
    // outgoing, −1 unknown (the pop-up keeps the direction of its previous tab).
    virtual void show_callHistoryFrm(const QString &number, int direction) = 0;
    // The dialling list of a customer beside the phone icon that opened it (closes it when open).
    virtual void openDiallingList(const QString &customer, const QRect &anchor) = 0;
    // The calls tab loads its first page again.
    virtual void reloadCallHistory() = 0;
    // The recording list of the last 90 days for a search word (empty: all recordings).
    virtual void show_recordFrm(const QString &word) = 0;
    // The work-history memo for a customer (its number and name).
    virtual void openCallMemo(const QString &customer, const QString &name) = 0;
};

// Where a customer's picked numbers go: the quick SMS dialog, or the AlimTalk window with the
// customer ("m_num") preset.
struct RecipientTarget {
    bool alimTalk = false;
    QString customer;
};

// The messaging feature: SMS composers, the recipient picker, AlimTalk.
class MessagingActions {
public:
    virtual ~MessagingActions() = default;
    // The quick SMS composer for one number, modal, its text prefilled when given.
    virtual void quickSms(const QString &number, const QString &text = {}) = 0;
    // The recipient picker with "label,number,…" beside the button that opened it; the ticked
    // numbers go to the target.
    virtual void recipientPicker(const QString &mobiles, const QRect &anchor,
                                 const RecipientTarget &target) = 0;
    // The group SMS window for a customer group ("g_num").
    virtual void groupSms(const QString &group) = 0;
    virtual void smsToAll() = 0;
    virtual void alimTalk() = 0;
    // The AlimTalk window with a customer and its chosen numbers (","-separated) preset.
    virtual void alimTalkFor(const QString &customer, const QString &numbers) = 0;
};

// A caller the customer directory already holds (the customers loaded so far).
struct KnownCaller {
    bool found = false;
    QString company;  // "m_com"
    QString contact;  // the name that goes with the number, empty when none
    QString employee; // "u_name", empty when none
};

// The customer register as the line and the call windows ask it: built before the features
// (the customer list's core), handed to them by reference.
class CallerDirectory {
public:
    virtual ~CallerDirectory() = default;
    // "customer_tel": the service's answer for the number (the caller's customer, or "null").
    virtual ResponseTable lookupCaller(const QString &number) = 0;
    // What the loaded customers say about a number at once, without asking the service.
    virtual KnownCaller knownCaller(const QString &number) const = 0;
    // A loaded customer's six label and number pairs, as the dialling list shows them (empty
    // when the customer is not loaded).
    virtual QStringList numbers(const QString &customer) const = 0;
};

// The customers feature: the card, the context menu, the import.
class CustomerActions {
public:
    virtual ~CustomerActions() = default;
    virtual void openCard(const QString &customer) = 0;
    // The card of a new customer with this number (a call from a number no customer has).
    virtual void openNewCard(const QString &number) = 0;
    virtual void contextMenu(const QString &customer, const QString &company,
                             const QRect &anchor) = 0;
    virtual void importCustomers() = 0;
    virtual void staffList() = 0;
};

// The web console's page classes. "@" stands where the console page expects "&", so the whole
// return address stays one query value.
namespace pageclass {
inline const QString CallHistory = QStringLiteral("wemblorx@tab=call_history");
inline const QString OneOnOne = QStringLiteral("homepage@tab=oneonone");
inline const QString KakaoHistory = QStringLiteral("wemblorx@tab=kakao_history");
inline const QString SmsHistory = QStringLiteral("wemblorx@tab=sms_history");
inline const QString WorkHistory = QStringLiteral("wemblorx@tab=work_history");
inline const QString ErrorHistory = QStringLiteral("wemblorx@tab=error_history");
inline const QString Users = QStringLiteral("wemblorx@tab=user");
inline const QString Customers = QStringLiteral("customer@tab=member");
inline const QString TaxBoard = QStringLiteral("homepage@tab=board@b_class=12");
inline const QString Quotations = QStringLiteral("homepage@tab=homepage_online");
} // namespace pageclass

// The console feature: links into the web console and the small windows beside it.
class ConsoleActions {
public:
    virtual ~ConsoleActions() = default;
    // The web console's login link landing on a page class, in the browser.
    virtual void openConsolePage(const QString &pageClass) = 0;
    // The statistics links pop-up beside a menu item (a rectangle on the screen), and away.
    virtual void showStatistics(const QRect &item) = 0;
    virtual void closeStatistics() = 0;
    // The directions window for a number (the call page's "kakao_open"), modal.
    virtual void openDirections(const QString &number) = 0;
    // The update notes of this version, once per version (the first activation).
    virtual void showUpdateNotes() = 0;
};

// What the ringing alert and the SMS alert show, as the call handling fills it from the
// caller lookup.
struct AlertLines {
    QString picture;         // "img/noreg.gif", "img/personal.gif" or "img/company.gif"
    QString number;          // in display form
    QString company;         // the company line (with the contact's name)
    QString detail;          // ringing: the recent-call line; SMS: the message
    bool detailShown = true; // false hides the detail and its caption
    QString employee;        // "배정된 직원 : …" or "배정된 직원이 없습니다."
};

// The notifications feature: the feed's counter and the pop-ups.
class NotificationActions {
public:
    virtual ~NotificationActions() = default;
    // The periodic count, run now (a colleague handed work over).
    virtual void refreshCount() = 0;
    // The periodic count waits while a call rings (`t_alrim` stopped, then started again).
    virtual void pauseCount(bool paused) = 0;
    // The ringing alert (created when none exists, on top, not taking the focus).
    virtual void showRingingAlert(const AlertLines &lines) = 0;
    // closeAlrim: the ringing alert goes, when there is one.
    virtual void closeAlrim() = 0;
    virtual void showSmsAlert(const AlertLines &lines) = 0;
};

// Every request as a signal. The composition builds one before the features, hands it to each
// feature as the interfaces that feature uses, and connects each signal to the feature that acts.
class Requests final : public QObject,
                       public LineActions,
                       public CallActions,
                       public MessagingActions,
                       public CustomerActions,
                       public ConsoleActions,
                       public NotificationActions {
    Q_OBJECT
public:
    using QObject::QObject;

    void dial(const QString &n) override { Q_EMIT dialRequested(n); }
    void transferCall(const QString &t) override { Q_EMIT transferRequested(t); }
    void stopCallRecording() override { Q_EMIT stopRecordingRequested(); }
    void sendPeerMessage(const QString &t, const QString &m) override {
        Q_EMIT peerMessageRequested(t, m);
    }
    void sendSms(const QString &n, const QString &m, const SmsDone &done) override {
        Q_EMIT smsRequested(n, m, done);
    }

    void show_callHistoryFrm(const QString &n, int d) override { Q_EMIT callPopupRequested(n, d); }
    void openDiallingList(const QString &c, const QRect &a) override {
        Q_EMIT diallingListRequested(c, a);
    }
    void reloadCallHistory() override { Q_EMIT callHistoryReloadRequested(); }
    void show_recordFrm(const QString &w) override { Q_EMIT recordListRequested(w); }
    void openCallMemo(const QString &c, const QString &n) override {
        Q_EMIT callMemoRequested(c, n);
    }

    void quickSms(const QString &n, const QString &text = {}) override {
        Q_EMIT quickSmsRequested(n, text);
    }
    void recipientPicker(const QString &m, const QRect &a, const RecipientTarget &t) override {
        Q_EMIT recipientPickerRequested(m, a, t);
    }
    void groupSms(const QString &g) override { Q_EMIT groupSmsRequested(g); }
    void smsToAll() override { Q_EMIT smsToAllRequested(); }
    void alimTalk() override { Q_EMIT alimTalkRequested(); }
    void alimTalkFor(const QString &c, const QString &n) override {
        Q_EMIT alimTalkForRequested(c, n);
    }

    void openCard(const QString &c) override { Q_EMIT cardRequested(c); }
    void openNewCard(const QString &n) override { Q_EMIT newCardRequested(n); }
    void contextMenu(const QString &c, const QString &com, const QRect &a) override {
        Q_EMIT contextMenuRequested(c, com, a);
    }
    void importCustomers() override { Q_EMIT importRequested(); }
    void staffList() override { Q_EMIT staffListRequested(); }

    void openConsolePage(const QString &c) override { Q_EMIT consolePageRequested(c); }
    void showStatistics(const QRect &item) override { Q_EMIT statisticsRequested(item); }
    void closeStatistics() override { Q_EMIT statisticsCloseRequested(); }
    void openDirections(const QString &n) override { Q_EMIT directionsRequested(n); }
    void showUpdateNotes() override { Q_EMIT updateNotesRequested(); }

    void refreshCount() override { Q_EMIT countRefreshRequested(); }
    void pauseCount(bool paused) override { Q_EMIT countPauseRequested(paused); }
    void showRingingAlert(const AlertLines &l) override { Q_EMIT ringingAlertRequested(l); }
    void closeAlrim() override { Q_EMIT alertCloseRequested(); }
    void showSmsAlert(const AlertLines &l) override { Q_EMIT smsAlertRequested(l); }

Q_SIGNALS:
    void dialRequested(const QString &number);
    void transferRequested(const QString &target);
    void stopRecordingRequested();
    void peerMessageRequested(const QString &target, const QString &text);
    void smsRequested(const QString &numbers, const QString &message,
                      const tdx::LineActions::SmsDone &done);

    void callPopupRequested(const QString &number, int direction);
    void diallingListRequested(const QString &customer, const QRect &anchor);
    void callHistoryReloadRequested();
    void recordListRequested(const QString &word);
    void callMemoRequested(const QString &customer, const QString &name);

    void quickSmsRequested(const QString &number, const QString &text);
    void recipientPickerRequested(const QString &mobiles, const QRect &anchor,
                                  const tdx::RecipientTarget &target);
    void groupSmsRequested(const QString &group);
    void smsToAllRequested();
    void alimTalkRequested();
    void alimTalkForRequested(const QString &customer, const QString &numbers);

    void cardRequested(const QString &customer);
    void newCardRequested(const QString &number);
    void contextMenuRequested(const QString &customer, const QString &company, const QRect &anchor);
    void importRequested();
    void staffListRequested();

    void consolePageRequested(const QString &pageClass);
    void statisticsRequested(const QRect &item);
    void statisticsCloseRequested();
    void directionsRequested(const QString &number);
    void updateNotesRequested();

    void countRefreshRequested();
    void countPauseRequested(bool paused);
    void ringingAlertRequested(const tdx::AlertLines &lines);
    void alertCloseRequested();
    void smsAlertRequested(const tdx::AlertLines &lines);
};

} // namespace tdx
