#pragma once

#include "customers/core/customercard.h"

#include <QDialog>
#include <QHash>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace tdx {

struct AppContext;

// The customer card ("거래처 등록"): a modal, borderless form made for one customer and thrown
// away. Its fields are named after the service fields ("m_comEdit", "m_telEdit", …) so that
// tests find them.
class TcustomerFrm : public QDialog {
    Q_OBJECT
public:
    TcustomerFrm(AppContext &ctx, CustomerCard &card, QWidget *parent = nullptr);

    // Fills the fields from a loaded (or blank) form.
    void showForm(const CardForm &form);
    // What the fields hold now.
    CardForm form() const;
    // The save button.
    void Image2Click();
    // The address search's OK: road address + " " + detail, and the postcode.
    void setAddress(const QString &road, const QString &detail, const QString &zip);

    QLineEdit *edit(const QString &field) const { return m_edits.value(field); }

Q_SIGNALS:
    // The address button: the feature opens the search and answers with setAddress.
    void addressSearchRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    CustomerCard &m_card;
    QString m_customer = QStringLiteral("0");
    QHash<QString, QLineEdit *> m_edits;
    QPlainTextEdit *m_memo;
    QComboBox *m_kind;
    QComboBox *m_staff;
    QRadioButton *m_use;
    QRadioButton *m_stop;
    QLineEdit *m_account;
    QLineEdit *m_password;
    bool m_passwordTyped = false;
};

} // namespace tdx
