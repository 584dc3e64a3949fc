/*
 * Holds the state behind the AlimTalk window (the tax kind, its periods, the title template and
 * the saved batches) and runs the window's commands against a KakaoService. Each handler body runs
 * inside the reporter's guard under its handler's name, and fail() throws to end that body.
 * shown() and set_sigi rebuild the periods and then call refresh(), which shows the template and
 * reloads the batches while busy. A send goes through sendable()'s checks, a modal question and
 * dispatch(). An unanswered dispatch sets m_reloadPending, so the next send first rereads the
 * batches, and new or modified batches are edited through the injected notice list opener.
 */
#include "messaging/core/alimtalk.h"

#include "service/codec.h"
#include "service/textutil.h"
#include "session/appcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <stdexcept>

namespace tdx::kakao {

using Icon = Prompter::Icon;

// Texts shown through the prompter; kUnknown follows a dispatch whose outcome the service did not
// report.
const QString AlimTalk::kNoRecipient = QStringLiteral("수신인을 먼저 입력하세요.");
const QString AlimTalk::kSent = QStringLiteral("알림톡 발송이 완료되었습니다.");
const QString AlimTalk::kSendFailed = QStringLiteral("알림톡 발송중 오류가 발생하였습니다.");
const QString AlimTalk::kUnknown =
    QStringLiteral("알림톡 발송 결과를 확인하지 못했습니다. 발송 목록을 확인한 뒤 다시 "
                   "시도하세요.");
const QString AlimTalk::kAskDelete = QStringLiteral("해당 발송분을 삭제하시겠습니까?");

namespace {

const QString kError = QStringLiteral("오류");
const QString kNotice = QStringLiteral("알림");

// A failure inside a handler: it ends there and is reported under the handler's label.
[[noreturn]] void fail(const QString &why) {
    throw std::runtime_error(why.toStdString());
}

} // namespace

// The opener may be empty: Image1Click and modify_kakao then stop after their checks without
// opening anything.
AlimTalk::AlimTalk(AppContext &ctx, NoticeListOpener opener, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_opener(std::move(opener)), m_service(ctx.service) {}

QString AlimTalk::kindText() const {
    // Kinds are 1-based and the list is 0-based, so kind 1 reads item 0; value() gives an empty
    // string for a kind out of range.
    return notice::taxKinds().value(m_kind - 1);
}

QString AlimTalk::period() const {
    // value() answers an empty period while m_periodIndex is -1 (before the first set_sigi) or
    // when the list is empty.
    return m_periods.value(m_periodIndex);
}

KakaoService::Key AlimTalk::key() const {
    // The account, kind and period together select the batches, the duplicate and completeness
    // checks and the send at the service.
    return {m_ctx.session.accountId, m_kind, period()};
}

QString AlimTalk::reportFile() const {
    return m_ctx.file(QStringLiteral("txt/report.txt"));
}

void AlimTalk::shown() {
    // The period list follows the kind the list shows, whichever was chosen before.
    set_sigi(m_kind);
}

void AlimTalk::set_sigi(int kind) {
    // A busy window keeps its kind and periods and does not refresh.
    if (m_busy)
        return;
    m_service.reporter().guard(QStringLiteral("set_sigi"), [&] {
        // A kind outside 1 to the number of tax kinds ends the guarded step and leaves m_kind and
        // the periods unchanged; refresh still runs after it.
        if (kind < 1 || kind > notice::taxKinds().size())
            fail(QStringLiteral("no tax kind ") + QString::number(kind));
        m_kind = kind;
        const QDate today = m_ctx.clock.today();
        m_periods = periods(kind, today);
        // qBound keeps the preselection inside the list: with 4 periods a preselection of 7
        // becomes 3; with an empty list the bounds are 0 and -1 and the index comes out 0, so
        // period() answers empty.
        m_periodIndex = qBound(0, preselected(kind, today), int(m_periods.size()) - 1);
        Q_EMIT periodsChanged();
    });
    // The chosen period is shown with its template and batches, as a choice of the user's is.
    refresh();
}

void AlimTalk::selectPeriod(int index) {
    // Items out of range and the current item are ignored, so choosing the same period again never
    // reloads.
    if (m_busy || index < 0 || index >= m_periods.size() || index == m_periodIndex)
        return;
    m_periodIndex = index;
    refresh();
}

void AlimTalk::setBusy(bool on) {
    // busyChanged is emitted only when the state really changes.
    if (m_busy == on)
        return;
    m_busy = on;
    Q_EMIT busyChanged(on);
}

void AlimTalk::refresh() {
    // The earlier state is restored rather than cleared, so a caller that was already busy stays
    // busy.
    const bool wasBusy = m_busy;
    setBusy(true);
    show_template();
    get_list_data();
    setBusy(wasBusy);
}

QString AlimTalk::readTemplate(const QString &relative) {
    const QString path = m_ctx.file(relative);
    // Without a resolved path there is no template, and an empty string is answered.
    if (path.isEmpty())
        return {};
    // An installation that writes elsewhere than it was installed gets the shipped template once.
    if (!QFileInfo::exists(path)) {
        const QString shipped = AppPaths::file(m_ctx.folders.program, relative);
        QFile from(shipped);
        // The copy is made only when the shipped file exists under another path and can be read.
        if (!shipped.isEmpty() && shipped != path && from.open(QIODevice::ReadOnly)) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            QSaveFile to(path);
            if (to.open(QIODevice::WriteOnly)) {
                to.write(from.readAll());
                // QSaveFile puts the copy in place only on commit, so a failed copy leaves no
                // partial template; the failure is not reported here.
                to.commit();
            }
        }
    }
    return text::readFile(path);
}

void AlimTalk::show_template() {
    m_service.reporter().guard(QStringLiteral("show_template"), [&] {
        // If this step fails, m_title keeps its previous text, yet templateChanged is still
        // emitted.
        m_title = titleText(readTemplate(QStringLiteral("tmp/template2.txt")), m_in.office,
                            kindText(), period());
    });
    Q_EMIT templateChanged();
}

void AlimTalk::get_list_data() {
    ResponseTable t;
    // got is false when the service call threw or stayed silent; the list below is then loaded
    // from the table as it was before the call.
    const bool got = m_service.reporter().guard(QStringLiteral("get_list_data"), [&] {
        t = m_service.batches(key());
        // A period without batches is answered with no records: only silence is a failure.
        if (!m_service.answered())
            fail(QStringLiteral("select_kakao: no answer"));
    });
    m_service.reporter().guard(QStringLiteral("display_list_data"), [&] {
        // Loading runs even after a failed fetch, so the list is always replaced by whatever t
        // holds.
        m_batches.load(t);
        // The batches are known again: a dispatch of unknown outcome shows in them.
        if (got)
            m_reloadPending = false;
    });
    Q_EMIT batchesChanged();
}

std::optional<QString> AlimTalk::due() {
    // A period without a due date is reported under the kind's due date label when the kind has
    // one; an empty label stays silent, and the caller then fails its own step.
    const std::optional<QDate> d = dueDate(m_kind, period());
    if (d)
        return dueDateText(*d);
    const QString label = dueDateLabel(m_kind);
    if (!label.isEmpty())
        m_service.reporter().fail(label, QStringLiteral("no due date for ") + period());
    return std::nullopt;
}

void AlimTalk::Image1Click() {
    if (m_busy)
        return;
    notice::Inputs in;
    const bool ok = m_service.reporter().guard(QStringLiteral("Image1Click"), [&] {
        const std::optional<QString> d = due();
        if (!d)
            fail(QStringLiteral("no due date"));
        // Batch number 0 is what a new batch is opened with; modify_kakao rejects 0. Only the new
        // batch carries the preset customer and numbers.
        in.batchNo = 0;
        in.userNumber = m_in.userNumber;
        in.dueDate = *d;
        in.customerNumber = m_in.customerNumber;
        in.presetNumbers = m_in.presetNumbers;
        in.kind = m_kind;
        in.period = period();
    });
    if (!ok || !m_opener)
        return;
    // The list is reread only when the notice list was saved; the send count is not used for a new
    // batch.
    m_opener(in, [this](bool saved, int) {
        if (saved)
            get_list_data();
    });
}

void AlimTalk::modify_kakao(int row) {
    if (m_busy)
        return;
    notice::Inputs in;
    QString seq;
    const bool ok = m_service.reporter().guard(QStringLiteral("modify_kakao"), [&] {
        if (row < 0 || row >= m_batches.rows().size())
            fail(QStringLiteral("no batch row ") + QString::number(row));
        const std::optional<QString> d = due();
        if (!d)
            fail(QStringLiteral("no due date"));
        seq = m_batches.rows()[row].seq;
        bool number = false;
        // The row's seq must parse as a nonzero integer: "12" opens batch 12, while "", "x" or "0"
        // ends the step.
        in.batchNo = seq.toInt(&number);
        if (!number || in.batchNo == 0)
            fail(QStringLiteral("no batch number: ") + seq);
        in.userNumber = m_in.userNumber;
        in.dueDate = *d;
        in.kind = m_kind;
        in.period = period();
    });
    if (!ok || !m_opener)
        return;
    // row and seq are captured by value because the rows can change before the notice list closes.
    m_opener(in, [this, row, seq](bool saved, int sendCount) {
        if (!saved)
            return;
        // When the row no longer holds that seq, no count is set, but batchesChanged is still
        // emitted.
        m_service.reporter().guard(QStringLiteral("set_total"), [&] {
            // The rows may have been reloaded meanwhile: the batch is found again by its number.
            if (row < m_batches.rows().size() && m_batches.rows()[row].seq == seq)
                m_batches.setCount(row, QString::number(sendCount));
        });
        Q_EMIT batchesChanged();
    });
}

void AlimTalk::delete_kakao(int row) {
    // A busy window and rows out of range are ignored before anything is asked.
    if (m_busy || row < 0 || row >= m_batches.rows().size())
        return;
    const QString seq = m_batches.rows()[row].seq;
    m_service.reporter().guard(QStringLiteral("delete_kakao"), [&] {
        // Declining returns from the guarded step only; batchesChanged is still emitted below.
        if (!m_ctx.prompter.confirm(kAskDelete, QStringLiteral("삭제")))
            return;
        if (m_service.remove(seq))
            m_batches.hide(seq);
    });
    Q_EMIT batchesChanged();
}

void AlimTalk::Image2Click() {
    if (m_busy)
        return;
    // The preview uses only the first batch; an empty list gets the same warning as a send.
    if (m_batches.isEmpty()) {
        m_ctx.prompter.message(kNoRecipient, kError, Icon::Warning);
        return;
    }
    const QString seq = m_batches.rows().first().seq;
    m_service.reporter().guard(QStringLiteral("Image2Click"), [&] {
        const ResponseTable t = m_service.preview(seq);
        if (t.isEmpty())
            fail(QStringLiteral("kakao_preView: no answer"));
        // The recipient drawn from the preview answer fills the message; when messageText answers
        // nothing, the step fails naming that recipient's price.
        const Recipient r = recipient(t);
        const std::optional<QString> d = due();
        if (!d)
            fail(QStringLiteral("no due date"));
        const std::optional<QString> text =
            messageText(readTemplate(QStringLiteral("tmp/template.txt")), m_in.office, kindText(),
                        period(), *d, &r);
        if (!text)
            fail(QStringLiteral("no amount: ") + r.price);
        // previewReady is emitted only when every step above succeeded.
        m_preview = *text;
        Q_EMIT previewReady();
    });
}

bool AlimTalk::writeReport(const QString &text) {
    const QString path = reportFile();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Written whole under another name and put in place, so Notepad never opens half a report.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The report is encoded as CP949; a failed open or commit answers false, and the caller fails
    // its step naming the report file.
    f.write(cp949::encode(text));
    if (!f.commit())
        return false;
    // The report is opened for viewing only after it is in place.
    m_ctx.launcher.openTextFile(path);
    return true;
}

bool AlimTalk::dup_kakao_send() {
    bool clean = false;
    m_service.reporter().guard(QStringLiteral("dup_kakao_send"), [&] {
        const ResponseTable t = m_service.duplicates(key());
        // Only an answer whose first item is "complete" passes; any other answer is written as a
        // report and opened, and the check answers false, as it does when the service call itself
        // fails.
        if (t.first() == QLatin1String("complete")) {
            clean = true;
            return;
        }
        if (!writeReport(duplicateReport(t)))
            fail(QStringLiteral("cannot write ") + reportFile());
    });
    return clean;
}

bool AlimTalk::check_kakao_send() {
    bool clean = false;
    m_service.reporter().guard(QStringLiteral("check_kakao_send"), [&] {
        // The completeness check works like the duplicate check, on the service's completeness
        // answer.
        const ResponseTable t = m_service.completeness(key());
        if (t.first() == QLatin1String("complete")) {
            clean = true;
            return;
        }
        if (!writeReport(completenessReport(t)))
            fail(QStringLiteral("cannot write ") + reportFile());
    });
    return clean;
}

void AlimTalk::Image3Click() {
    if (m_busy)
        return;
    // While the checks wait for the service the window takes no other command: a second send or
    // another period cannot slip in between the checks and the dispatch. The question itself is
    // modal.
    const QPointer<AlimTalk> alive(this);
    setBusy(true);
    const bool checked = sendable();
    // sendable can wait for the service, and this object may be destroyed meanwhile; alive is then
    // null and nothing more is touched.
    if (!alive)
        return;
    // Busy is cleared before the question; dispatch sets it again.
    setBusy(false);
    if (!checked)
        return;
    if (!m_ctx.prompter.confirm(totalText() + QStringLiteral("에 대한 알림톡을 발송하시겠습니까?"),
                                QStringLiteral("발송")))
        return;
    dispatch();
}

bool AlimTalk::sendable() {
    if (m_reloadPending) {
        // The last dispatch went unanswered: what is still unsent is read before anything goes.
        get_list_data();
        if (m_reloadPending) {
            m_ctx.prompter.message(kUnknown, kNotice, Icon::Warning);
            return false;
        }
    }
    if (m_batches.isEmpty()) {
        m_ctx.prompter.message(kNoRecipient, kError, Icon::Warning);
        return false;
    }
    // && makes the completeness check run only after the duplicate check passed.
    return dup_kakao_send() && check_kakao_send();
}

void AlimTalk::dispatch() {
    // Every return below clears busy again, except the one taken when the object is gone.
    setBusy(true);
    KakaoService::Dispatch d;
    const bool built = m_service.reporter().guard(QStringLiteral("Image3Click2"), [&] {
        const std::optional<QString> date = due();
        if (!date)
            fail(QStringLiteral("no due date"));
        // The history choice is sent as "1" or "0".
        d.history = m_history ? QStringLiteral("1") : QStringLiteral("0");
        // Unlike the preview, messageText is called here without a recipient, and its text goes
        // through sendForm.
        d.text = sendForm(*messageText(readTemplate(QStringLiteral("tmp/template.txt")),
                                       m_in.office, kindText(), period(), *date));
        d.userNumber = m_ctx.session.user.number;
        d.userName = m_ctx.session.user.name;
        d.office = m_in.office;
        d.due = *date;
    });
    // A failed build clears busy and sends nothing.
    if (!built) {
        setBusy(false);
        return;
    }
    // Other is the default: a send that throws leaves outcome Other, and asked false decides the
    // branch below.
    KakaoService::Outcome outcome = KakaoService::Outcome::Other;
    // The program may be leaving while the service takes its time: nothing of this window is
    // touched once it is gone.
    const QPointer<AlimTalk> alive(this);
    const bool asked = m_service.reporter().guard(QStringLiteral("Image3Click1"),
                                                  [&] { outcome = m_service.send(key(), d); });
    if (!alive)
        return;
    m_service.reporter().guard(QStringLiteral("Image3Click2"), [&] {
        // A failed call is treated like an unknown outcome. m_reloadPending is set before the
        // reread, so if get_list_data is answered it is cleared at once; only a silent reread
        // keeps it set for sendable.
        if (!asked || outcome == KakaoService::Outcome::Unknown) {
            // Sent or not, only the service knows: nothing goes again before the batches are read
            // again, and those it sent are no longer among them.
            m_reloadPending = true;
            get_list_data();
            m_ctx.prompter.message(kUnknown, kNotice, Icon::Warning);
        } else if (outcome == KakaoService::Outcome::Sent) {
            get_list_data();
            m_ctx.prompter.message(kSent, kNotice);
        } else if (outcome == KakaoService::Outcome::Refused) {
            // Refused reloads nothing, and Other from an answered call shows no message.
            m_ctx.prompter.message(kSendFailed, kNotice, Icon::Warning);
        }
    });
    setBusy(false);
}

} // namespace tdx::kakao
