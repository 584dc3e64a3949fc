#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace tdx {
class Prompter;
}

// The dialling list's rows without the window, and the question every click-to-call of the
// calls asks before the line dials.
namespace tdx::dialling {

struct Row {
    QString label;
    QString number; // as the directory holds it
};
using Rows = std::array<Row, 6>;

// The six rows of a customer from the phone directory's six label and number pairs (label,
// number, label, number, …). A customer the directory does not hold has the default labels and
// no numbers: never another customer's.
Rows rows(const QStringList &pairs);
bool allEmpty(const Rows &rows);

// "… 번으로 통화를 하시겠습니까?"
QString question(const QString &shownNumber);
inline const QString kDialCaption = QStringLiteral("전화걸기");

// Asks the question for the number as shown and, on OK, hands the number to dial. False when
// the user said no.
bool confirmAndDial(Prompter &prompter, const QString &shownNumber, const QString &number,
                    const std::function<void(const QString &)> &dial);

// A "tel:" link another program hands over ("tel:02-660-9271", "tel:+82-2-660-9271"): the
// argument is one when it starts with the scheme.
bool isTelLink(const QString &argument);
// The number a link dials: its digits, a leading "+82" as the trunk "0". Blanks, dashes, dots
// and brackets between the digits are only looks, and parameters after ";" are dropped. Empty
// when the link holds anything else (letters, "*", "#", another country, no digits, more digits
// than a number has): such a link is refused with kLinkRefused, never dialled in part.
QString linkNumber(const QString &link);
inline const QString kLinkRefused =
    QStringLiteral("전화를 걸 수 없는 번호입니다.\r\n숫자로 된 전화번호만 걸 수 있습니다.");

} // namespace tdx::dialling
