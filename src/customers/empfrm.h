#pragma once

#include "customers/core/customercard.h"

#include <QDialog>
#include <QList>

class QScrollArea;

namespace tdx {

struct AppContext;
class ClickLabel;

// The staff contact list ("직원연락처"): one entry per staff member with an avatar, the name,
// the mobile number and a phone icon that dials it. Made for one use.
class TempFrm : public QDialog {
    Q_OBJECT
public:
    TempFrm(AppContext &ctx, const QList<StaffMember> &staff, QWidget *parent = nullptr);

    // The avatar picture of the k-th entry (from 0): six pictures in turn.
    static QString avatar(int index);
    ClickLabel *phone(int index) const { return m_phones.value(index); }

Q_SIGNALS:
    void dialRequested(const QString &number);

private:
    void display_employee_data(const QList<StaffMember> &staff);

    AppContext &m_ctx;
    QScrollArea *m_scroll;
    QList<ClickLabel *> m_phones;
};

} // namespace tdx
