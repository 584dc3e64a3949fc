#pragma once

#include "calls/core/callmemo.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace tdx {

struct AppContext;

// The work-history memo ("업무 history  등록"): one entry against a customer with its
// categories, handling method and status, sent as "insert_history". Made once, shown and hidden.
class ThistoryFrm : public QWidget {
    Q_OBJECT
public:
    explicit ThistoryFrm(AppContext &ctx, QWidget *parent = nullptr);

    // From the customer menu: a fresh entry for the customer. Does nothing while the window is
    // already open (the entry being written stays).
    void open(const QString &customer, const QString &customerName);

    // The category line's click: all ticks cleared, the panel opens above the form.
    void openCategories();
    // The panel's OK: the ticked categories make the line.
    void acceptCategories();
    // The panel goes without changing the line.
    void closeCategories();
    // Save: checks, asks, sends. The window closes only when the service stored the entry.
    void Image5Click();

    QString categoryLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    callmemo::Entry m_entry;
    QLabel *m_customer;
    QLineEdit *m_categories;
    QFrame *m_panel;
    QList<QCheckBox *> m_ticks;
    QRadioButton *m_progress;
    QRadioButton *m_done;
    QButtonGroup *m_methods;
    QPlainTextEdit *m_text;
    QPushButton *m_save;
    bool m_saving = false; // a save is being asked of the service
};

} // namespace tdx
