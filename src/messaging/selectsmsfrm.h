#pragma once

#include "messaging/core/smsrules.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;

namespace tdx {

struct AppContext;

// The recipient picker ("거래처 휴대전화 목록"): a customer's mobile numbers, each beside the
// contact it belongs to, to tick and hand to the quick SMS dialog. Stays on top, closes when the
// pointer leaves it.
class TselectsmsFrm : public QWidget {
    Q_OBJECT
public:
    // Takes the ticked numbers joined by ","; false when it could not take them now (the quick
    // dialog is already open).
    using HandOver = std::function<bool(const QString &numbers)>;
    TselectsmsFrm(AppContext &ctx, HandOver handOver, QWidget *parent = nullptr);

    // Fills the entries from "label1,number1,…" (FormShow); false when there is nothing to show.
    bool fill(const QString &mobileList);
    // The confirm button.
    void Image1Click();

    int shownEntries() const;
    QCheckBox *entry(int i) const { return m_ticks[i]; }

protected:
    void leaveEvent(QEvent *e) override;

private:
    AppContext &m_ctx;
    HandOver m_handOver;
    QList<sms::Mobile> m_mobiles; // the numbers beside their labels
    QCheckBox *m_ticks[6];
    QPushButton *m_confirm;
};

} // namespace tdx
