#pragma once

#include "service/responsetable.h"

#include <QRect>
#include <QString>

// The small interfaces through which the features reach each other. Each feature implements the
// one named after it; the composition hands every feature only those it uses.
namespace tdx {

// The telephone line, whichever provider serves it (the telephony feature).
class LineActions {
public:
    virtual ~LineActions() = default;
    // Provider-neutral click-to-call; no check of the number is made here.
    virtual void dial(const QString &number) = 0;
    // Whether SK Broadband serves the line (else LG U+).
    virtual bool skBroadband() const = 0;
    // Hands the call in progress to an extension or a desk. With SK Broadband the call's
    // recording is stopped first (stopCallRecording) and the transfer follows a short pause.
    virtual void transferCall(const QString &target) = 0;
    virtual void stopCallRecording() = 0;
    // A message to colleagues' clients ("ALLDOMAIN") or one extension (LG U+ only).
    virtual void sendPeerMessage(const QString &target, const QString &text) = 0;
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

// The messaging feature: SMS composers, the recipient picker, AlimTalk.
class MessagingActions {
public:
    virtual ~MessagingActions() = default;
    // The quick SMS composer for one number, modal, its text prefilled when given.
    virtual void quickSms(const QString &number, const QString &text = {}) = 0;
    // The recipient picker with "label,number,…" beside the button that opened it.
    virtual void recipientPicker(const QString &mobiles, const QRect &anchor) = 0;
    virtual bool recipientPickerOpen() const = 0;
    virtual void closeRecipientPicker() = 0;
    virtual void groupSms() = 0;
    virtual void smsToAll() = 0;
    virtual void alimTalk() = 0;
};

// A caller the customer directory already holds (the customers loaded so far).
struct KnownCaller {
    bool found = false;
    QString company;  // "m_com"
    QString contact;  // the name that goes with the number, empty when none
    QString employee; // "u_name", empty when none
};

// The customers feature: the card, the caller lookup, the context menu, the import.
class CustomerActions {
public:
    virtual ~CustomerActions() = default;
    virtual void openCard(const QString &customer) = 0;
    // The card of a new customer with this number (a call from a number no customer has).
    virtual void openNewCard(const QString &number) = 0;
    // "customer_tel": the service's answer for the number (the caller's customer, or "null").
    virtual ResponseTable lookupCaller(const QString &number) = 0;
    // What the loaded customers say about a number at once, without asking the service.
    virtual KnownCaller knownCaller(const QString &number) const = 0;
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
    virtual bool ringingAlertShown() const = 0;
    // closeAlrim: the ringing alert goes, when there is one.
    virtual void closeAlrim() = 0;
    virtual void showSmsAlert(const AlertLines &lines) = 0;
};

} // namespace tdx
