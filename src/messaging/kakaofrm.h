#pragma once

#include "messaging/core/alimtalk.h"
#include "messaging/sendlistfrm.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace tdx {

struct AppContext;

// The AlimTalk window ("알림톡 발송"): a tax kind and period, the template, the saved notice
// batches of that kind and period, the preview and the dispatch. Created once, shown without
// blocking; closing it only hides it.
class TkakaoFrm : public QWidget {
    Q_OBJECT
public:
    explicit TkakaoFrm(AppContext &ctx, QWidget *parent = nullptr);
    ~TkakaoFrm() override;

    // Sets the opener's inputs and shows the window (raised when it is already open).
    void open(const kakao::AlimTalk::Inputs &inputs);

    kakao::AlimTalk &core() { return m_core; }
    // The notice list this window opened, while it is open.
    TsendListFrm *noticeList() const { return m_noticeList; }

    // The rows of the batch list as shown: pictures are found by these names.
    static QString rowName(int row) { return QStringLiteral("batchRow%1").arg(row); }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void openNoticeList(const notice::Inputs &in, kakao::AlimTalk::Done done);
    void showPeriods();
    void showTemplate();
    void display_list_data();
    void showBusy(bool busy);
    void showPreview();

    AppContext &m_ctx;
    kakao::AlimTalk m_core;
    QPointer<TsendListFrm> m_noticeList;

    QComboBox *m_kind;
    QComboBox *m_period;
    QLabel *m_titleLabel;
    QPlainTextEdit *m_template;
    QScrollArea *m_sbox;
    QWidget *m_rows;
    QLabel *m_total;
    QCheckBox *m_history;
    QList<QPushButton *> m_buttons;
    QFrame *m_previewPanel;
    QPlainTextEdit *m_previewText;
    QLabel *m_loading;
    QMovie *m_loadingMovie = nullptr;
};

} // namespace tdx
