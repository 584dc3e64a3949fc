#pragma once

#include "platform/prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The rules of the SMS dialogs: message size in code-page bytes, the SMS/LMS limits of each
// dialog and provider, the checks before a send, the numbers a send goes to and the texts the
// dialogs show. No widgets, no network.
namespace tdx::sms {

// ---- texts the dialogs show
inline const QString kAsk = QStringLiteral("문자발송을 하시겠습니까?");
inline const QString kAskCaption = QStringLiteral("문자발송");
inline const QString kNoText = QStringLiteral("문자본문을 입력하세요.");
inline const QString kTooLong = QStringLiteral("글자수 초과입니다.");
inline const QString kTooLong720 = QStringLiteral("720바이트 초과입니다.");
inline const QString kNoRows = QStringLiteral("발송할 번호를 추가해 주세요.");
inline const QString kBadNumber = QStringLiteral("휴대번호를 다시 확인하세요.");
inline const QString kNotMobile = QStringLiteral("휴대번호가 아닙니다.");
inline const QString kNoPick = QStringLiteral("거래처를 한군데 이상 선택하세요.");
inline const QString kSent = QStringLiteral("문자가 정상적으로 발송되었습니다.");
inline const QString kLogFailed = QStringLiteral("문자 DB저장오류.");
inline const QString kSendFailed = QStringLiteral("SMS발송이 실패하였습니다.");
inline const QString kNoMobile = QStringLiteral("등록된 휴대번호가 없습니다.");
inline const QString kNothingTicked = QStringLiteral("체크박스에 체크하고 선택버튼을 눌러주세요.");
inline const QString kSender = QStringLiteral("대표번호로 발송됩니다.");
inline const QString kSearchHint = QStringLiteral("거래처명, 담당직원명 검색");
inline const QString kDuplicatesNote = QStringLiteral("* 중복된 전화번호는 1건만 발송됩니다.");
inline const QString kHistory = QStringLiteral("업무히스토리에 저장");
inline const QString kError = QStringLiteral("오류");
inline const QString kNotice = QStringLiteral("알림");

// ---- size
// The message in the office code page, as the line counts it: a Hangul syllable 2 bytes, an
// ASCII character 1, a line break 2 (a lone LF goes out as CR LF).
int byteCount(const QString &text);
// Every line break as CR LF: how the message goes to the line.
QString withCrLf(const QString &text);
// The message as the log keeps it: each line break as "<br>".
QString forLog(const QString &text);

// ---- limits per dialog and provider
enum class Dialog { Composer, Quick };
// "SMS" or "LMS" for a message of that size.
QString indicator(Dialog dialog, bool skBroadband, int bytes);
// The largest message the dialog sends. SK Broadband carries 80 bytes whichever dialog sends.
int maxBytes(Dialog dialog, bool skBroadband);
// The note under the message box.
QString limitNote(Dialog dialog, bool skBroadband);

// A message box the dialog shows instead of sending.
struct Refusal {
    QString text;
    QString caption;
    Prompter::Icon icon = Prompter::Icon::Warning;
    bool operator==(const Refusal &) const = default;
};

// The quick dialog's checks before it asks: the text, then its size.
std::optional<Refusal> checkQuick(const QString &message, bool skBroadband);
// A recipient of the composer: the name and the number as the row shows them.
struct Recipient {
    QString name;
    QString number;
    bool operator==(const Recipient &) const = default;
};
// The composer's checks after the question, in its order: text, rows, numbers, size.
std::optional<Refusal> checkComposer(const QString &message, const QList<Recipient> &rows,
                                     bool skBroadband);

// ---- numbers
// The numbers a send goes to: trimmed, dashes removed, empty ones skipped, each once, sorted.
QStringList uniqueNumbers(const QStringList &raw);
// Numbers in groups of `size` joined by "," (the last group may be shorter).
QStringList batches(const QStringList &numbers, int size = 10);
// The opener's recipients ("," between numbers) as numbers: digits only, empty ones skipped.
QStringList splitRecipients(const QString &recipients);
// What the quick dialog shows for its recipients: "(010-1234-5678)" for one number, the list as
// given in parentheses for several.
QString recipientsDisplay(const QString &recipients);

// ---- the picker
// One contact of a customer with a mobile number.
struct Mobile {
    QString label;
    QString number;
    bool operator==(const Mobile &) const = default;
};
// "label1,number1,label2,number2,…" as pairs, at most six; a label without its number is dropped.
QList<Mobile> parseMobiles(const QString &list);
// An entry's text: label + "(" + number with dashes + ")".
QString mobileText(const Mobile &m);
// The ticked numbers (digits only) joined by ",".
QString tickedNumbers(const QList<Mobile> &mobiles, const QList<bool> &ticked);

// ---- the composer's pick list
// A customer's label: company + "(" + employee + ")".
QString pickLabel(const QString &company, const QString &employee);
// The mobile numbers among a customer's six numbers, in their order.
QStringList customerMobiles(const QStringList &sixNumbers);
// An entry of the pick list: the label and the number kept side by side, never parsed back out of
// the text the list shows.
struct Pick {
    QString label;
    QString number;
    QString text() const { return label + QStringLiteral(" (") + number + QLatin1Char(')'); }
    bool operator==(const Pick &) const = default;
};

// ---- group SMS page
enum class GroupTitle { None, Close, Msg };
GroupTitle groupTitle(const QString &title);
// Title commands count only from the host the window opened, over HTTPS.
bool trustedPage(const QUrl &page, const QUrl &opened);

} // namespace tdx::sms
