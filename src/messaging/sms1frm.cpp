/*
 * Implements the quick SMS dialog. The constructor lays out the title row, recipient label,
 * message box, byte counter, note, history check and send button, and gives m_send a callback that
 * sends through the line. openFor copies the opener's State, splits its recipients into m_numbers
 * and shows the dialog; every text change recounts the bytes. Image10Click checks the text and the
 * numbers and asks for confirmation. It then either accepts, leaving the send to the opener, or
 * starts an SmsSend job whose outcome arrives in finish.
 */
#include "messaging/sms1frm.h"

#include "messaging/core/smsrules.h"
#include "service/reporter.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace tdx {

namespace {
// Wraps plainLabel and sets the object name from a Latin-1 literal, so each label can be found by
// name.
QLabel *plain(const QString &text, const char *name, QWidget *parent) {
    QLabel *l = plainLabel(parent, text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
} // namespace

// The callback hands every send that m_send makes, with its numbers, text and done callback, to
// m_line.sendSms; it captures this, so it reads the dialog's m_line at call time.
Tsms1Frm::Tsms1Frm(AppContext &ctx, LineActions &line, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_line(line),
      m_send(ctx.service, [this](const QString &numbers, const QString &message,
                                 SmsQueue::Done done) { m_line.sendSms(numbers, message, done); }) {
    setObjectName(QStringLiteral("sms1Frm"));
    setWindowTitle(QStringLiteral("SMS발송"));
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(300, 430);
    auto *layout = new QVBoxLayout(this);
    auto *titleRow = new QHBoxLayout;
    QLabel *title = plain(QStringLiteral("SMS발송"), "titleLabel", this);
    DragArea::install(title);
    auto *close = new QPushButton(QStringLiteral("X"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // The X button closes with reject, the same result that finish gives after a completed send.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);
    m_recipients = plain(QString(), "recipientsLabel", this);
    layout->addWidget(m_recipients);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("messageEdit"));
    layout->addWidget(m_edit, 1);
    auto *countRow = new QHBoxLayout;
    m_kind = plain(QStringLiteral("SMS"), "kindLabel", this);
    m_bytes = plain(QStringLiteral("0"), "bytesLabel", this);
    countRow->addWidget(m_kind);
    countRow->addStretch();
    countRow->addWidget(m_bytes);
    countRow->addWidget(plain(QStringLiteral("byte"), "byteCaption", this));
    layout->addLayout(countRow);
    m_note = plain(QString(), "noteLabel", this);
    layout->addWidget(m_note);
    layout->addWidget(plain(sms::kSender, "senderLabel", this));
    m_history = new QCheckBox(sms::kHistory, this);
    m_history->setObjectName(QStringLiteral("historyCheck"));
    layout->addWidget(m_history);
    m_sendButton = new QPushButton(QStringLiteral("발송"), this);
    m_sendButton->setObjectName(QStringLiteral("sendButton"));
    layout->addWidget(m_sendButton);
    connect(m_sendButton, &QPushButton::clicked, this, &Tsms1Frm::Image10Click);
    connect(m_edit, &QPlainTextEdit::textChanged, this, &Tsms1Frm::refreshCount);
    // finish runs when m_send reports done, after Image10Click has disabled the send button.
    connect(&m_send, &SmsSend::done, this, &Tsms1Frm::finish);
}

void Tsms1Frm::openFor(const State &state) {
    m_state = state;
    m_numbers = sms::splitRecipients(state.recipients);
    m_recipients->setText(sms::recipientsDisplay(state.recipients));
    // Each use starts from the opener's text: the last customer's message is not carried over.
    m_edit->setPlainText(state.message);
    // The note depends on the skBroadband setting, so it is read on each open rather than once in
    // the constructor.
    m_note->setText(sms::limitNote(sms::Dialog::Quick, m_ctx.settings.skBroadband()));
    // Each use starts with a usable button, whatever state an earlier use left it in.
    m_sendButton->setEnabled(true);
    refreshCount();
    show();
    raise();
    activateWindow();
    m_edit->setFocus();
}

QString Tsms1Frm::message() const {
    return m_edit->toPlainText();
}

bool Tsms1Frm::history() const {
    return m_history->isChecked();
}

void Tsms1Frm::refreshCount() {
    const int bytes = sms::byteCount(message());
    m_bytes->setText(QString::number(bytes));
    // The kind label comes from the same byte count as the number beside it, together with the
    // skBroadband setting.
    m_kind->setText(sms::indicator(sms::Dialog::Quick, m_ctx.settings.skBroadband(), bytes));
}

void Tsms1Frm::Image10Click() {
    // The Reporter guard wraps the whole handler under the name "Image10Click".
    Reporter(m_ctx.service, QStringLiteral("sms1Frm")).guard(QStringLiteral("Image10Click"), [&] {
        // A second click while a job is still running does nothing.
        if (m_send.running())
            return;
        const bool sk = m_ctx.settings.skBroadband();
        const QString body = message();
        // checkQuick returns an optional refusal; when it is set, its text, caption and icon are
        // shown and nothing is sent.
        if (const auto refusal = sms::checkQuick(body, sk)) {
            m_ctx.prompter.message(refusal->text, refusal->caption, refusal->icon);
            return;
        }
        // A number the line cannot text is refused before anything goes out.
        if (m_numbers.isEmpty() ||
            std::any_of(m_numbers.cbegin(), m_numbers.cend(),
                        [](const QString &n) { return !text::isMobile(n); })) {
            m_ctx.prompter.message(sms::kNotMobile, sms::kNotice, Prompter::Icon::Error);
            return;
        }
        if (!m_ctx.prompter.confirm(sms::kAsk, sms::kAskCaption))
            return;
        // Any mode except exactly "customer", including an empty one, closes with OK after the
        // confirmation; the opener then reads message(), numbers() and history().
        if (m_state.mode != QLatin1String("customer")) {
            accept();
            return;
        }
        SmsSend::Job job;
        // With skBroadband every number goes out in one group joined by commas, so three numbers
        // become one "a,b,c" string; otherwise sms::batches splits them into groups.
        job.groups = sk ? QStringList{m_numbers.join(QLatin1Char(','))} : sms::batches(m_numbers);
        job.message = body;
        job.log = SmsSend::Log::Quick;
        job.userNumber = m_state.u_num;
        job.userName = m_state.c_name;
        job.history = history();
        // The button stays disabled until finish, which adds to the running() check against a
        // double send.
        m_sendButton->setEnabled(false);
        m_send.start(job);
    });
}

void Tsms1Frm::finish(SmsSend::Outcome outcome) {
    m_sendButton->setEnabled(true);
    switch (outcome) {
    // Logged: the box is cleared and the dialog closes with reject, so a caller sees Rejected even
    // after a successful send.
    case SmsSend::Outcome::Logged:
        m_ctx.prompter.message(sms::kSent, sms::kNotice);
        m_edit->clear();
        reject();
        return;
    case SmsSend::Outcome::NotLogged:
        // The message went out: the dialog closes so that it is not sent twice.
        m_ctx.prompter.message(sms::kLogFailed, sms::kError, Prompter::Icon::Warning);
        m_edit->clear();
        reject();
        return;
    // Failed keeps the dialog open with its text, so the user can send again.
    case SmsSend::Outcome::Failed:
        m_ctx.prompter.message(sms::kSendFailed, sms::kNotice, Prompter::Icon::Error);
        return;
    }
}

} // namespace tdx
