#pragma once

#include "service/responsetable.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The AlimTalk window's rules: the periods of a tax kind, the due date of a period, the title and
// message templates with their placeholders, the validation reports and the batch list. No
// widgets and no requests.
namespace tdx::kakao {

// The period list of a tax kind (1–7) on a day, and the item chosen at first (0-based).
// Withholding taxes (4, 7) offer every month of the previous year before the current year's:
// in January the notices are for last December.
QStringList periods(int kind, const QDate &today);
int preselected(int kind, const QDate &today);

// The label under which a failed due date is reported for a kind; empty for VAT (1), which only
// ends the action that needed it.
QString dueDateLabel(int kind);
// The payment deadline of a period: the legal day, moved past a weekend (Saturday + 2,
// Sunday + 1). Public holidays are not considered. nullopt when the label does not start with a
// year (or names no half of the year for VAT, no month for the withholding taxes).
std::optional<QDate> dueDate(int kind, const QString &period);
// The deadline as the service and the notice list take it: always "yyyy-MM-dd", whatever the
// desktop's date format.
QString dueDateText(const QDate &date);

// The values of one recipient, for the preview.
struct Recipient {
    QString company; // "m_com"
    QString price;   // "price", unformatted
    QString bank[5]; // "bank1".."bank5"
};
// The recipient of record 0 of a "kakao_preView" answer.
Recipient recipient(const ResponseTable &preview);

// The text shown in the window from the title template.
QString titleText(const QString &tpl, const QString &office, const QString &kindText,
                  const QString &period);
// The message from the message template. Without a recipient the per-recipient placeholders are
// left for the service to fill; with one they are filled here (the amount with thousands
// separators). nullopt when the recipient's amount is not a whole number.
std::optional<QString> messageText(const QString &tpl, const QString &office,
                                   const QString &kindText, const QString &period,
                                   const QString &due, const Recipient *recipient = nullptr);
// The message as it is sent: trimmed, every line break written "[enter]".
QString sendForm(const QString &message);

// The validation report of a "dup_kakao_list" or a "check_kakao_list" answer.
QString duplicateReport(const ResponseTable &answer);
QString completenessReport(const ResponseTable &answer);

// One row of the batch list: a saved batch and its message count.
struct BatchRow {
    QString seq;
    QString count;
    bool visible = true;
    bool operator==(const BatchRow &) const = default;
};

// The saved batches of one kind and period as the window lists them. A deleted batch is hidden,
// not removed, until the next reload.
class BatchList {
public:
    // Rebuilt from a "select_kakao" answer; a single "null" record is no batch.
    void load(const ResponseTable &answer);
    void clear() { m_rows.clear(); }
    const QList<BatchRow> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // Hides every row of that batch.
    void hide(const QString &seq);
    void setCount(int row, const QString &count);
    // The sum of the visible counts (counts that are no number are skipped).
    qint64 total() const;
    // "<total>건".
    QString totalText() const { return QString::number(total()) + QStringLiteral("건"); }

private:
    QList<BatchRow> m_rows;
};

} // namespace tdx::kakao
