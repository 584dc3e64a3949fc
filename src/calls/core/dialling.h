#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The dialling list's rows without the window.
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

} // namespace tdx::dialling
