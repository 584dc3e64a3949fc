#pragma once

#include "messaging/core/kakaorules.h"
#include "messaging/core/kakaoservice.h"
#include "messaging/core/noticelist.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace tdx {
struct AppContext;
}

namespace tdx::kakao {

// The AlimTalk window without its widgets: the tax kind and period, the templates, the saved
// batches of that kind and period, the preview, the checks and the dispatch. The window shows
// what this holds and forwards its controls' events here.
class AlimTalk : public QObject {
    Q_OBJECT
public:
    // What the opener sets before showing the window.
    struct Inputs {
        QString office;         // office name from "myname": "#velmo", "mycompany"
        QString userNumber;     // "u_num"
        QString userName;       // "u_name"
        QString customerNumber; // a preset customer's "m_num"
        QString presetNumbers;  // that customer's chosen numbers, ","-separated
    };
    // Opens the notice list for a batch and calls back once it closes: accepted (saved) or not,
    // with the send count it showed.
    using Done = std::function<void(bool saved, int sendCount)>;
    using NoticeListOpener = std::function<void(const notice::Inputs &, Done)>;

    AlimTalk(AppContext &ctx, NoticeListOpener opener, QObject *parent = nullptr);

    void setInputs(const Inputs &in) { m_in = in; }
    const Inputs &inputs() const { return m_in; }

    // The window is shown: the period list of the chosen kind, the template, the batches.
    void shown();
    // The user chose another tax kind (1–7) or period (0-based item).
    void set_sigi(int kind);
    void selectPeriod(int index);

    int kind() const { return m_kind; }
    QString kindText() const;
    const QStringList &periodItems() const { return m_periods; }
    int periodIndex() const { return m_periodIndex; }
    QString period() const;
    QString titleTemplate() const { return m_title; }
    // The label above the template box.
    QString titleCaption() const { return kindText() + QStringLiteral("[템플릿]"); }
    const BatchList &batches() const { return m_batches; }
    QString totalText() const { return m_batches.totalText(); }
    bool history() const { return m_history; }
    void setHistory(bool on) { m_history = on; }
    bool busy() const { return m_busy; }
    // Set while the outcome of a dispatch is unknown and the batches were not read again since.
    bool reloadPending() const { return m_reloadPending; }
    QString previewText() const { return m_preview; }

    // Commands, by their handlers' names.
    void Image1Click();         // new batch
    void Image2Click();         // preview
    void Image3Click();         // send
    void modify_kakao(int row); // the modify picture of a row
    void delete_kakao(int row); // the delete picture of a row
    void get_list_data();       // reloads the batch list
    void show_template();

    // The validation report's file.
    QString reportFile() const;
    KakaoService &service() { return m_service; }

    static const QString kNoRecipient; // "수신인을 먼저 입력하세요."
    static const QString kSent;        // "알림톡 발송이 완료되었습니다."
    static const QString kSendFailed;  // "알림톡 발송중 오류가 발생하였습니다."
    static const QString kUnknown;     // a dispatch without an answer
    static const QString kAskDelete;   // "해당 발송분을 삭제하시겠습니까?"

Q_SIGNALS:
    void periodsChanged();
    void templateChanged();
    void batchesChanged();
    void busyChanged(bool busy);
    void previewReady();

private:
    void refresh();
    void setBusy(bool on);
    // The due date of the current period, or nullopt after its report.
    std::optional<QString> due();
    QString readTemplate(const QString &relative);
    bool writeReport(const QString &text);
    bool dup_kakao_send();
    bool check_kakao_send();
    // The send's steps: the checks before the question (false: nothing goes), then the dispatch.
    bool sendable();
    void dispatch();
    KakaoService::Key key() const;

    AppContext &m_ctx;
    NoticeListOpener m_opener;
    KakaoService m_service;
    Inputs m_in;
    int m_kind = 1;
    QStringList m_periods;
    int m_periodIndex = -1;
    QString m_title;
    QString m_preview;
    BatchList m_batches;
    bool m_history = true;
    bool m_busy = false;
    bool m_reloadPending = false;
};

} // namespace tdx::kakao
