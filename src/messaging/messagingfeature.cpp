/*
 * Creates and routes to the messaging windows: the quick SMS dialog, the recipient picker popup,
 * the group SMS window, the send-to-all composer and the AlimTalk window. Group and composer
 * results both end in sendBulk, which runs an SmsSend job over the line's sendSms, shows progress
 * and reports the outcome. A picker choice goes to AlimTalk or to the quick dialog, according to
 * the target stored by the last recipientPicker call. shutdown closes the popup, cancels the
 * running bulk send and deletes the windows.
 */
#include "messaging/messagingfeature.h"

#include "messaging/core/smsrules.h"
#include "messaging/groupsmsfrm.h"
#include "messaging/kakaofrm.h"
#include "messaging/selectsmsfrm.h"
#include "messaging/sendlistfrm.h"
#include "messaging/sms1frm.h"
#include "messaging/smsfrm.h"
#include "platform/web/webenginebrowser.h"
#include "service/catalogue.h"
#include "session/appcontext.h"
#include "session/pending.h"
#include "widgets/popuphost.h"

#include <QApplication>
#include <QProgressDialog>

namespace tdx {

MessagingFeature::MessagingFeature(AppContext &ctx, Uses uses, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_uses(uses),
      m_browsers([&ctx](QWidget *parent) -> EmbeddedBrowser * {
          return WebEngineBrowser::create(parent, ctx.hosts().trustedCertificates());
      }) {}

MessagingFeature::~MessagingFeature() {
    shutdown();
}

QList<LinkContribution> MessagingFeature::links() {
    // One strip link, whose click opens AlimTalk with no preset customer.
    return {{LinkContribution::Place::Strip, 3, QStringLiteral("alimTalkLink"),
             QStringLiteral("알림톡 보내기"), [this](const LinkClick &) { alimTalk(); }}};
}

void MessagingFeature::shutdown() {
    // The popup is closed before the windows are deleted; deleting a null member does nothing.
    closeRecipientPicker();
    if (m_bulk)
        m_bulk->cancel();
    delete m_group;
    delete m_composer;
    delete m_picker;
    delete m_quick;
    delete m_kakao;
}

Tsms1Frm *MessagingFeature::quickDialog() {
    // Made on first use, with no parent, and reused after that.
    if (!m_quick)
        m_quick = new Tsms1Frm(m_ctx, m_uses.line);
    return m_quick;
}

TsmsFrm *MessagingFeature::composer() const {
    return m_composer;
}

Tgroup_smsFrm *MessagingFeature::groupWindow() const {
    return m_group;
}

TselectsmsFrm *MessagingFeature::picker() {
    if (!m_picker) {
        m_picker = new TselectsmsFrm(m_ctx, [this](const QString &numbers) {
            // The choice follows the target from the last recipientPicker call: an AlimTalk target
            // opens AlimTalk for that customer with the chosen numbers.
            if (m_pickTarget.alimTalk) {
                alimTalkFor(m_pickTarget.customer, numbers);
                return true;
            }
            // The quick dialog in use keeps its message: the picker only closes.
            if (quickDialog()->isVisible())
                return false;
            quickSms(numbers);
            return true;
        });
        // The picker is registered with the popup host once, when it is made, so place, isOpen and
        // close can reach it by kind.
        m_uses.popups.setPopup(PopupKind::RecipientPicker, m_picker);
    }
    return m_picker;
}

void MessagingFeature::quickSms(const QString &number, const QString &text) {
    Tsms1Frm *dialog = quickDialog();
    // A quick dialog already showing is left as it is, and this request is dropped.
    if (dialog->isVisible())
        return;
    dialog->openFor({number, QStringLiteral("customer"), m_ctx.session.user.number,
                     m_ctx.session.user.name, text});
}

void MessagingFeature::recipientPicker(const QString &mobiles, const QRect &anchor,
                                       const RecipientTarget &target) {
    // The target is stored before fill, so a choice made in the filled picker goes to it. When
    // fill returns false, the popup closes instead of being placed.
    m_pickTarget = target;
    if (picker()->fill(mobiles))
        m_uses.popups.place(PopupKind::RecipientPicker, anchor);
    else
        closeRecipientPicker();
}

bool MessagingFeature::recipientPickerOpen() const {
    return m_uses.popups.isOpen(PopupKind::RecipientPicker);
}

void MessagingFeature::closeRecipientPicker() {
    m_uses.popups.close(PopupKind::RecipientPicker);
}

void MessagingFeature::sendBulk(const QStringList &groups, const QString &message, bool history) {
    SmsSend::Job job;
    job.groups = groups;
    job.message = message;
    job.log = SmsSend::Log::Batch;
    job.userNumber = m_ctx.session.user.number;
    job.userName = m_ctx.session.user.name;
    job.history = history;
    auto *send = new SmsSend(
        m_ctx.service,
        [this](const QString &numbers, const QString &message, SmsQueue::Done done) {
            m_uses.line.sendSms(numbers, message, done);
        },
        this);
    m_bulk = send;
    auto *progress = new QProgressDialog(QStringLiteral("문자 발송중..."), QStringLiteral("취소"),
                                         0, qMax(1, int(job.groups.size())));
    progress->setObjectName(QStringLiteral("smsProgress"));
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(500);
    // Auto reset and auto close are off, so the dialog stays until the done handler frees it. It
    // appears only if sending lasts past 500 ms.
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    connect(progress, &QProgressDialog::canceled, send, &SmsSend::cancel);
    connect(send, &SmsSend::progress, progress, &QProgressDialog::setValue);
    connect(send, &SmsSend::done, this, [this, send, progress](SmsSend::Outcome outcome) {
        // The dialog and the send object are freed later, not inside send's own signal. Logged
        // shows the sent notice, NotLogged a warning, and any other outcome the send-failed error.
        progress->deleteLater();
        send->deleteLater();
        if (outcome == SmsSend::Outcome::Logged)
            m_ctx.prompter.message(sms::kSent, sms::kNotice);
        else if (outcome == SmsSend::Outcome::NotLogged)
            m_ctx.prompter.message(sms::kLogFailed, sms::kError, Prompter::Icon::Warning);
        else
            m_ctx.prompter.message(sms::kSendFailed, sms::kNotice, Prompter::Icon::Error);
    });
    send->start(job);
}

void MessagingFeature::groupSms(const QString &group) {
    m_ctx.mainFrm().guard(QStringLiteral("group_sms"), [&] {
        // While a group window exists, a new request does nothing.
        if (m_group)
            return;
        m_group = new Tgroup_smsFrm(m_ctx, m_browsers);
        m_group->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_group, &Tgroup_smsFrm::handedOver, this, &MessagingFeature::group_sms);
        // The page hands numbers back to be texted: it is fetched over HTTPS.
        const QString path = QStringLiteral("/brisdel/call/sms_group.php?off_id=") +
                             queryValue(m_ctx.session.officeId) + QStringLiteral("&m_group=") +
                             queryValue(group) + QStringLiteral("&u_num=") +
                             queryValue(m_ctx.session.user.number);
        m_group->open(m_ctx.hosts().service(Hosts::Scheme::Https, path),
                      QApplication::activeWindow());
    });
}

void MessagingFeature::group_sms(const QString &smsList, const QString &smsContent) {
    m_ctx.mainFrm().guard(QStringLiteral("group_sms"), [&] {
        const bool sk = m_ctx.settings.skBroadband();
        // The text's byte count is checked against the composer limit for the current line
        // setting; too long and nothing is sent.
        if (sms::byteCount(smsContent) > sms::maxBytes(sms::Dialog::Composer, sk)) {
            m_ctx.prompter.message(sms::kTooLong, sms::kError, Prompter::Icon::Warning);
            return;
        }
        QStringList numbers;
        // The list is split on commas, skipping empty parts and trimming each number; e.g. " 010,
        // ,011 " gives two numbers, which are batched and sent with history on.
        for (const QString &n : smsList.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts))
            numbers << n.trimmed();
        sendBulk(sms::batches(numbers), smsContent, true);
    });
}

void MessagingFeature::smsToAll() {
    m_ctx.mainFrm().guard(QStringLiteral("smsToAll"), [&] {
        if (m_composer)
            return;
        ResponseTable customers;
        {
            BusyScope busy(m_ctx.view);
            customers =
                m_ctx.service.send(operation(QStringLiteral("customer_total")),
                                   {{QStringLiteral("total_mod"), QStringLiteral("total")}});
        }
        m_composer = new TsmsFrm(m_ctx);
        m_composer->fill(customers);
        connect(m_composer, &QDialog::finished, this, [this](int result) {
            TsmsFrm *composer = m_composer;
            // The member is read when the dialog finishes; if it is already gone, nothing happens.
            if (!composer)
                return;
            // Made for one use: it goes once its rows and message are read.
            composer->deleteLater();
            if (result != QDialog::Accepted)
                return;
            QStringList raw;
            for (const sms::Recipient &r : composer->recipients())
                raw << r.number;
            // Duplicate numbers are removed. With the skBroadband setting on, all numbers go as
            // one group joined by '|'; otherwise they are batched.
            const QStringList numbers = sms::uniqueNumbers(raw);
            sendBulk(m_ctx.settings.skBroadband() ? QStringList{numbers.join(QLatin1Char('|'))}
                                                  : sms::batches(numbers),
                     composer->message(), composer->history());
        });
        m_composer->show();
    });
}

TkakaoFrm *MessagingFeature::kakaoWindow() {
    // Made once and reused; closing the window does not delete it.
    if (!m_kakao)
        m_kakao = new TkakaoFrm(m_ctx);
    return m_kakao;
}

void MessagingFeature::alimTalk() {
    // A preset customer stays as an earlier opener left it.
    openAlimTalk(false, {}, {});
}

void MessagingFeature::alimTalkFor(const QString &customer, const QString &numbers) {
    openAlimTalk(true, customer, numbers);
}

void MessagingFeature::openAlimTalk(bool preset, const QString &customer, const QString &numbers) {
    m_ctx.mainFrm().guard(QStringLiteral("alimTalk"), [&] {
        TkakaoFrm *w = kakaoWindow();
        // The office and the user come from "myname".
        kakao::AlimTalk::Inputs in = w->core().inputs();
        in.office = m_ctx.session.user.officeName;
        in.userNumber = m_ctx.session.user.number;
        in.userName = m_ctx.session.user.name;
        if (preset) {
            in.customerNumber = customer;
            in.presetNumbers = numbers;
        }
        w->open(in);
    });
}

TsendListFrm *MessagingFeature::noticeList() const {
    // Null when the AlimTalk window was never made or has no notice list open.
    return m_kakao ? m_kakao->noticeList() : nullptr;
}

} // namespace tdx
