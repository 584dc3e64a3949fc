#pragma once

#include "messaging/core/pickmodel.h"
#include "messaging/core/smsrules.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace tdx {

struct AppContext;
class PlaceholderEdit;

// The SMS composer ("문자발송"): page 1 picks customers (search, tick, add their mobile numbers to
// the pick list), page 2 writes one message for all the numbers. It closes with OK when the
// message may go; its opener sends and logs.
class TsmsFrm : public QDialog {
    Q_OBJECT
public:
    explicit TsmsFrm(AppContext &ctx, QWidget *parent = nullptr);

    // Lists the customers of a "customer" answer (page 1, message cleared).
    void fill(const ResponseTable &customers);
    // Enter in the search box: "customer" with the search word, then the list again.
    void search();
    void addTicked();
    void removeSelected();
    // "완료": the pick list becomes the recipients, page 2.
    void done();
    // Back to page 1, rows and message cleared.
    void back();
    void addRow();
    void deleteRow(int row);
    // "저장후 발송".
    void sendClicked();

    PickModel &customers() { return m_model; }
    const QList<sms::Pick> &picks() const { return m_picks; }
    QList<sms::Recipient> recipients() const;
    QString message() const;
    bool history() const;
    int page() const;

private:
    void showPicks();
    void refreshCount();

    AppContext &m_ctx;
    PickModel m_model;
    QList<sms::Pick> m_picks;
    QStackedWidget *m_pages;
    PlaceholderEdit *m_search;
    QCheckBox *m_all;
    QListView *m_list;
    QListWidget *m_pickList;
    QTableWidget *m_rows;
    QLabel *m_count;
    QPlainTextEdit *m_edit;
    QLabel *m_bytes;
    QLabel *m_kind;
    QCheckBox *m_history;
};

} // namespace tdx
