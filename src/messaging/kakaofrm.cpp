/*
 * Builds the AlimTalk window around a kakao::AlimTalk core that holds the state. User choices on
 * the kind and period boxes, the history box and the three command buttons go straight to the
 * core. The core's change signals come back to slots that redraw the periods, the template, the
 * batch rows, the busy overlay and the preview. When the core needs recipients, it calls back into
 * openNoticeList with a Done that receives the notice list's result.
 */
#include "messaging/kakaofrm.h"

#include "messaging/sendlistfrm.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tdx {

using kakao::AlimTalk;

namespace {

// Batch rows are placed by hand: the n-th shown row sits at kFirstTop + kRowHeight * n, e.g. n = 2
// gives 10 + 40 * 2 = 90. Each row is 4 pixels shorter than the step, which leaves a gap.
constexpr int kRowHeight = 40;
constexpr int kFirstTop = 10;

// Names a freshly made label and returns it, so a label can be named inside the expression that
// adds it.
QLabel *named(QLabel *l, const char *name) {
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TkakaoFrm::TkakaoFrm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window), m_ctx(ctx),
      m_core(ctx, [this](const notice::Inputs &in, AlimTalk::Done done) {
          openNoticeList(in, std::move(done));
      }) {
    setObjectName(QStringLiteral("kakaoFrm"));
    setWindowTitle(QStringLiteral("알림톡 발송"));
    resize(720, 560);
    auto *layout = new QHBoxLayout(this);

    // Left: kind, period and the template.
    auto *left = new QVBoxLayout;
    auto *choose = new QGridLayout;
    choose->addWidget(plainLabel(this, QStringLiteral("구분")), 0, 0);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("s_gubun"));
    // The kind box lists notice::taxKinds in order; the core's kind number is the box index plus
    // one, both here and in showPeriods.
    m_kind->addItems(notice::taxKinds());
    choose->addWidget(m_kind, 0, 1);
    choose->addWidget(plainLabel(this, QStringLiteral("시기")), 1, 0);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("s_sigi"));
    choose->addWidget(m_period, 1, 1);
    choose->setColumnStretch(1, 1);
    left->addLayout(choose);
    m_titleLabel =
        named(plainLabel(this, QStringLiteral("부가가치세 납부안내 [템플릿]")), "templateTitle");
    left->addWidget(m_titleLabel);
    m_template = new QPlainTextEdit(this);
    m_template->setObjectName(QStringLiteral("templateBox"));
    m_template->setReadOnly(true);
    left->addWidget(m_template, 1);
    m_history = new QCheckBox(QStringLiteral("업무히스토리 추가"), this);
    m_history->setObjectName(QStringLiteral("historyCheck"));
    m_history->setChecked(true);
    left->addWidget(m_history);
    layout->addLayout(left, 3);

    // Right: the saved batches and the commands.
    auto *right = new QVBoxLayout;
    auto *heads = new QHBoxLayout;
    heads->addWidget(named(plainLabel(this, QStringLiteral("구분")), "batchHeadKind"));
    heads->addStretch();
    heads->addWidget(named(plainLabel(this, QStringLiteral("발송건수")), "batchHeadCount"));
    heads->addStretch();
    right->addLayout(heads);
    m_sbox = new QScrollArea(this);
    m_sbox->setObjectName(QStringLiteral("kakao_sbox"));
    m_sbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The slider shows only when the rows do not fit.
    m_sbox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The scroll area does not size the row container: display_list_data sets its height from the
    // number of shown rows, and the slider follows that height.
    m_sbox->setWidgetResizable(false);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("batchRows"));
    // With no rows, the container is just the top margin high.
    m_rows->resize(260, kFirstTop);
    m_sbox->setWidget(m_rows);
    right->addWidget(m_sbox, 1);
    m_total = named(plainLabel(this, QStringLiteral("0건")), "l_total");
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_total);
    auto *commands = new QGridLayout;
    QPushButton *add = flatButton(QStringLiteral("수신인 등록"), QStringLiteral("Image1"), this);
    QPushButton *preview = flatButton(QStringLiteral("미리보기"), QStringLiteral("Image2"), this);
    QPushButton *send = flatButton(QStringLiteral("발송"), QStringLiteral("Image3"), this);
    QPushButton *close = flatButton(QStringLiteral("닫기"), QStringLiteral("closeButton"), this);
    commands->addWidget(add, 0, 0);
    commands->addWidget(preview, 0, 1);
    commands->addWidget(send, 1, 0);
    commands->addWidget(close, 1, 1);
    right->addLayout(commands);
    layout->addLayout(right, 2);
    // Only these three are disabled while busy; the close button stays enabled.
    m_buttons = {add, preview, send};

    // The preview panel, over the window.
    m_previewPanel = new QFrame(this);
    m_previewPanel->setObjectName(QStringLiteral("previewPanel"));
    m_previewPanel->setFrameShape(QFrame::Box);
    m_previewPanel->setAutoFillBackground(true);
    auto *pv = new QVBoxLayout(m_previewPanel);
    auto *pvTop = new QHBoxLayout;
    pvTop->addWidget(
        named(plainLabel(m_previewPanel, QStringLiteral("알림톡 미리보기")), "previewTitle"), 1);
    auto *pvClose = new ClickLabel(QStringLiteral("X"), m_previewPanel);
    pvClose->setObjectName(QStringLiteral("previewClose"));
    pvTop->addWidget(pvClose);
    pv->addLayout(pvTop);
    m_previewText = new QPlainTextEdit(m_previewPanel);
    m_previewText->setObjectName(QStringLiteral("previewText"));
    m_previewText->setReadOnly(true);
    pv->addWidget(m_previewText, 1);
    m_previewPanel->hide();

    // The loading panel: the window takes no command while it shows.
    m_loading = new QLabel(this);
    m_loading->setObjectName(QStringLiteral("loadingPanel"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loadingMovie =
        new QMovie(m_ctx.file(QStringLiteral("img/loading_img.gif")), QByteArray(), this);
    // The movie is attached only when the file loads as a valid animation; showBusy starts it only
    // when it is attached.
    if (m_loadingMovie->isValid())
        m_loading->setMovie(m_loadingMovie);
    m_loading->hide();

    // Only activated is forwarded, and activated comes from user choices alone, so an index set
    // from code never reaches the core.
    connect(m_kind, &QComboBox::activated, this, [this](int index) { m_core.set_sigi(index + 1); });
    connect(m_period, &QComboBox::activated, this,
            [this](int index) { m_core.selectPeriod(index); });
    connect(m_history, &QCheckBox::toggled, this, [this](bool on) { m_core.setHistory(on); });
    connect(add, &QPushButton::clicked, &m_core, &AlimTalk::Image1Click);
    connect(preview, &QPushButton::clicked, &m_core, &AlimTalk::Image2Click);
    connect(send, &QPushButton::clicked, &m_core, &AlimTalk::Image3Click);
    // The window is not set to delete on close, so closing hides it and the core keeps its state
    // for the next open.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(pvClose, &ClickLabel::clicked, m_previewPanel, &QWidget::hide);

    connect(&m_core, &AlimTalk::periodsChanged, this, &TkakaoFrm::showPeriods);
    connect(&m_core, &AlimTalk::templateChanged, this, &TkakaoFrm::showTemplate);
    connect(&m_core, &AlimTalk::batchesChanged, this, &TkakaoFrm::display_list_data);
    connect(&m_core, &AlimTalk::busyChanged, this, &TkakaoFrm::showBusy);
    connect(&m_core, &AlimTalk::previewReady, this, &TkakaoFrm::showPreview);
}

TkakaoFrm::~TkakaoFrm() {
    // m_noticeList is a guarded pointer: it is null once the list has deleted itself on close, and
    // only an open list is deleted here.
    if (m_noticeList)
        delete m_noticeList;
}

void TkakaoFrm::open(const AlimTalk::Inputs &inputs) {
    // The inputs are set first so that the core's shown call, made from showEvent, sees them. An
    // already visible window gets no show event, so it is only raised and activated.
    m_core.setInputs(inputs);
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
}

void TkakaoFrm::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // A window brought back from the task bar shows what it showed.
    if (!e->spontaneous())
        m_core.shown();
}

void TkakaoFrm::openNoticeList(const notice::Inputs &in, AlimTalk::Done done) {
    // Only one notice list is open at a time; a second request while one is open is dropped, and
    // its done is never called.
    if (m_noticeList)
        return;
    auto *w = new TsendListFrm(m_ctx, in, this);
    // The list deletes itself on close, which clears the guarded member and lets the next request
    // open a new list.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowModality(Qt::ApplicationModal);
    m_noticeList = w;
    connect(w, &QDialog::finished, this, [w, done = std::move(done)](int result) {
        // Reports whether the dialog was accepted and the list's send count at the moment it
        // finishes.
        done(result == QDialog::Accepted, w->model().list().sendCount());
    });
    w->show();
}

// Both boxes are blocked, so refilling and re-indexing them sends nothing back to the core. The
// kind index is the core's kind minus one. The period index is set after addItems because clear
// resets it.
void TkakaoFrm::showPeriods() {
    const QSignalBlocker block(m_period);
    const QSignalBlocker blockKind(m_kind);
    m_kind->setCurrentIndex(m_core.kind() - 1);
    m_period->clear();
    m_period->addItems(m_core.periodItems());
    m_period->setCurrentIndex(m_core.periodIndex());
}

void TkakaoFrm::showTemplate() {
    m_template->setPlainText(m_core.titleTemplate());
    m_titleLabel->setText(m_core.titleCaption());
    // The period box is reset only when it disagrees with the core, and then under a blocker, so a
    // template change that came from a period choice leaves the box alone.
    if (m_period->currentIndex() != m_core.periodIndex()) {
        const QSignalBlocker block(m_period);
        m_period->setCurrentIndex(m_core.periodIndex());
    }
}

void TkakaoFrm::display_list_data() {
    // Rows go once their own click has run: a delete picture removes the row it sits in.
    for (QWidget *old : m_rows->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Old rows are hidden and unnamed at once, so a lookup by rowName finds only the new rows,
        // even before the old ones are freed.
        old->hide();
        old->setObjectName({});
        old->deleteLater();
    }
    const QList<kakao::BatchRow> &rows = m_core.batches().rows();
    // shown counts visible rows and sets each row's top and displayed number, while k indexes the
    // core's rows and is what the pictures pass back. E.g. with rows 0 and 2 visible and row 1
    // hidden, row 2 is numbered 2 at top 10 + 40 = 50 and calls delete_kakao(2).
    int shown = 0;
    for (int k = 0; k < rows.size(); ++k) {
        auto *row = new QWidget(m_rows);
        row->setObjectName(rowName(k));
        row->setGeometry(0, kFirstTop + kRowHeight * shown, 250, kRowHeight - 4);
        auto *number = named(plainLabel(row, QString::number(shown + 1)), "number");
        number->setGeometry(4, 0, 40, kRowHeight - 4);
        auto *count = named(plainLabel(row, rows[k].count), "count");
        // The batch's seq rides on the count label as a property.
        count->setProperty("seq", rows[k].seq);
        count->setGeometry(60, 0, 80, kRowHeight - 4);
        auto *del = new ClickLabel(row);
        del->setObjectName(QStringLiteral("deletePicture"));
        del->setPicture(m_ctx.file(QStringLiteral("img/kakao_delete.gif")), QStringLiteral("삭제"));
        del->setProperty("row", k);
        del->setGeometry(150, 4, 44, kRowHeight - 12);
        auto *mod = new ClickLabel(row);
        mod->setObjectName(QStringLiteral("modifyPicture"));
        mod->setPicture(m_ctx.file(QStringLiteral("img/kakao_modify.gif")), QStringLiteral("수정"));
        mod->setProperty("row", k);
        mod->setGeometry(198, 4, 44, kRowHeight - 12);
        connect(del, &ClickLabel::clicked, this, [this, k] { m_core.delete_kakao(k); });
        connect(mod, &ClickLabel::clicked, this, [this, k] { m_core.modify_kakao(k); });
        if (rows[k].visible) {
            row->show();
            ++shown;
        } else {
            row->hide();
        }
    }
    // The height covers only shown rows, e.g. 3 rows give 10 + 40 * 3 = 130. The width is the
    // viewport's width, but never below 250, the row width.
    m_rows->resize(qMax(m_sbox->viewport()->width(), 250), kFirstTop + kRowHeight * shown);
    m_total->setText(m_core.totalText());
}

void TkakaoFrm::showBusy(bool busy) {
    // The commands, both choice boxes and the batch rows are disabled while busy; the history box
    // and close button are not.
    for (QPushButton *b : m_buttons)
        b->setEnabled(!busy);
    m_kind->setEnabled(!busy);
    m_period->setEnabled(!busy);
    m_rows->setEnabled(!busy);
    if (busy) {
        // The overlay takes the window's current rect each time, so it still covers the window
        // after a resize.
        m_loading->setGeometry(rect());
        m_loading->raise();
        m_loading->show();
        if (m_loading->movie())
            m_loadingMovie->start();
    } else {
        m_loading->hide();
        m_loadingMovie->stop();
    }
}

void TkakaoFrm::showPreview() {
    m_previewText->setPlainText(m_core.previewText());
    // The panel is inset 40 pixels at the sides and 30 at top and bottom, e.g. a 720x560 window
    // gives a 640x500 panel at (40, 30).
    m_previewPanel->setGeometry(rect().adjusted(40, 30, -40, -30));
    m_previewPanel->raise();
    m_previewPanel->show();
}

} // namespace tdx
