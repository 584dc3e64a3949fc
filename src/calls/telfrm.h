#pragma once

#include "calls/core/dialling.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace tdx {

struct AppContext;

// The dialling list ("거래처 통화목록"): a customer's six numbers beside the phone icon that opened
// it; a click on a number asks and dials it. Closes when the pointer leaves it.
class TtelFrm : public QWidget {
    Q_OBJECT
public:
    TtelFrm(AppContext &ctx, std::function<void(const QString &)> dial, QWidget *parent = nullptr);

    // Fills the rows for the customer (six label and number pairs; empty when unknown).
    void fill(const QString &customer, const QStringList &pairs);
    QString customer() const { return m_customer; }
    // A click on row 0 … 5: asks and dials; nothing for a row without a number.
    void dialRow(int row);
    int highlighted() const { return m_highlight; }
    QLabel *numberLabel(int row) const { return m_numbers[row]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *e) override;

private:
    void highlight(int row);
    void closeIfLeft();

    AppContext &m_ctx;
    std::function<void(const QString &)> m_dial;
    QString m_customer;
    QWidget *m_rows[6];
    QLabel *m_labels[6];
    QLabel *m_numbers[6];
    QString m_stored[6]; // the numbers as the directory holds them
    QLabel *m_none;
    int m_highlight = -1;
};

} // namespace tdx
