#pragma once

#include "messaging/core/smssend.h"
#include "session/actions.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tdx {

struct AppContext;

// The quick SMS dialog ("SMS발송"): one message to the numbers its opener gives. In mode
// "customer" it asks, sends through the line and logs the message itself; otherwise it closes
// with OK and the opener sends.
class Tsms1Frm : public QDialog {
    Q_OBJECT
public:
    struct State {
        QString recipients; // one number, or several joined by ","
        QString mode;       // "customer", or empty when the opener sends
        QString u_num;
        QString c_name;
        QString message; // prefilled text (none: an empty box)
    };

    Tsms1Frm(AppContext &ctx, LineActions &line, QWidget *parent = nullptr);

    // Fills the dialog for a new use and shows it, modal.
    void openFor(const State &state);
    // The send button.
    void Image10Click();

    QString message() const;
    const QStringList &numbers() const { return m_numbers; }
    bool history() const;
    bool sending() const { return m_send.running(); }

private:
    void refreshCount();
    void finish(SmsSend::Outcome outcome);

    AppContext &m_ctx;
    LineActions &m_line;
    SmsSend m_send;
    State m_state;
    QStringList m_numbers; // kept as the opener gave them, never read back from the label
    QLabel *m_recipients;
    QPlainTextEdit *m_edit;
    QLabel *m_bytes;
    QLabel *m_kind;
    QLabel *m_note;
    QCheckBox *m_history;
    QPushButton *m_sendButton;
};

} // namespace tdx
