/*
 * Runs the notice-list dialog, which has three parts. First, a batch header: tax kind, period and
 * due date. Second, a filtered grid of NoticeModel rows whose ticks make up the send count. Third,
 * three overlay panels over the grid: a customer picker, a phone-number editor and an attachment
 * uploader; a double-click opens one only when none is showing. fill loads the rows once, on first
 * show, from one of three sources: a preset customer, a saved batch, or the whole directory.
 * Image5Click saves the ticked rows under header(). The PDF import runs a TaxImport while prompter
 * messages are held, and importFinished releases them and reports the outcome.
 */
#include "messaging/sendlistfrm.h"

#include "messaging/core/noticeexport.h"
#include "messaging/core/taximport.h"
#include "messaging/nomathfrm.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"
#include "widgets/placeholderedit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace tdx {

using namespace notice;
using Icon = Prompter::Icon;

namespace {

const QString kError = QStringLiteral("오류");
const QString kNotice = QStringLiteral("알림");
const QString kAskSave = QStringLiteral("저장 하시겠습니까?");
// The search box's placeholder text.
const QString kSearchHint = QStringLiteral("수신인(거래처명), 수신번호로 검색");
// A PDF of the import without text, listed with the forms that match no row.
const QString kUnreadable = QStringLiteral("(읽을 수 없는 파일)  파일명: ");

// Builds a picker cell that can be selected but not edited. Leaving out Qt::ItemIsEditable keeps a
// double-click free for pgrid2CellDblClick.
QTableWidgetItem *cell(const QString &text) {
    auto *i = new QTableWidgetItem(text);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return i;
}

} // namespace

// The grid's header and slider go after this window's own part: they must no longer place the
// bands, which reads the grid through this window.
TsendListFrm::~TsendListFrm() {
    // An import still running goes with the window; the messages it held are let out.
    if (m_import) {
        // Disconnecting first stops a late progress or finished signal from reaching the window
        // being destroyed. release balances the hold taken in Image2Click.
        m_import->disconnect(this);
        m_ctx.prompter.release();
    }
    m_grid->horizontalHeader()->disconnect(this);
    m_grid->horizontalScrollBar()->disconnect(this);
}

// Builds every widget up front, including the three hidden overlay panels at the end. The rows are
// loaded in showEvent, not here.
TsendListFrm::TsendListFrm(AppContext &ctx, Inputs inputs, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_in(std::move(inputs)), m_service(ctx.service) {
    setObjectName(QStringLiteral("sendListFrm"));
    setWindowTitle(QStringLiteral("수신인 선택"));
    setModal(true);
    resize(1100, 640);
    auto *layout = new QVBoxLayout(this);

    // The batch fields.
    auto *top = new QHBoxLayout;
    top->addWidget(plainLabel(this, QStringLiteral("구분")));
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("s_gubun"));
    m_kind->addItems(taxKinds());
    // Inputs.kind is 1-based and is clamped into the list. With three kinds, kind 5 gives
    // qBound(0, 4, 2) = 2, the last entry, and kind 0 gives the first.
    m_kind->setCurrentIndex(qBound(0, m_in.kind - 1, int(taxKinds().size()) - 1));
    m_kind->setEnabled(false); // the opener chooses it
    top->addWidget(m_kind);
    top->addWidget(plainLabel(this, QStringLiteral("시기")));
    m_type = plainLabel(this, m_in.period);
    m_type->setObjectName(QStringLiteral("s_type"));
    top->addWidget(m_type);
    top->addWidget(plainLabel(this, QStringLiteral("납부기한")));
    m_limit = new QLineEdit(this);
    m_limit->setObjectName(QStringLiteral("s_limit"));
    top->addWidget(m_limit);
    top->addStretch();
    top->addWidget(plainLabel(this, QStringLiteral("발송건수 :")));
    // Starts at "0" and is rewritten by display_send_count after each change. Image5Click reads
    // this text to refuse an empty save.
    m_sendCnt = plainLabel(this, QStringLiteral("0"));
    m_sendCnt->setObjectName(QStringLiteral("l_sendCnt"));
    top->addWidget(m_sendCnt);
    layout->addLayout(top);

    // Filters and commands.
    auto *bar = new QHBoxLayout;
    m_kindFilter = new QComboBox(this);
    m_kindFilter->setObjectName(QStringLiteral("cxComboBox2"));
    m_kindFilter->addItems(
        {QStringLiteral("전체"), QStringLiteral("법인"), QStringLiteral("개인")});
    bar->addWidget(m_kindFilter);
    m_search = new PlaceholderEdit(kSearchHint, this);
    m_search->setObjectName(QStringLiteral("txt_search"));
    bar->addWidget(m_search, 1);
    QPushButton *find = flatButton(QStringLiteral("검색"), QStringLiteral("searchButton"), this);
    bar->addWidget(find);
    QPushButton *mine = flatButton(QStringLiteral("내거래처"), QStringLiteral("Image27"), this);
    QPushButton *add = flatButton(QStringLiteral("행추가"), QStringLiteral("addRowButton"), this);
    QPushButton *del =
        flatButton(QStringLiteral("행삭제"), QStringLiteral("deleteRowButton"), this);
    QPushButton *excel = flatButton(QStringLiteral("엑셀"), QStringLiteral("Image10"), this);
    // Its text and icon are set in showEvent, once the kind is known.
    m_pdfButton = flatButton({}, QStringLiteral("Image2"), this);
    for (QPushButton *b : {mine, add, del, excel, m_pdfButton})
        bar->addWidget(b);
    layout->addLayout(bar);
    auto *hint = plainLabel(
        this, QStringLiteral("※ 홈택스에서 납부서를 PDF파일로 출력해서 일괄 등록해 주세요."));
    hint->setObjectName(QStringLiteral("hintLabel"));
    layout->addWidget(hint);

    // The banded grid: the bands above the captions, each as wide as its columns.
    auto *bands = new QWidget(this);
    bands->setObjectName(QStringLiteral("pgridBands"));
    bands->setFixedHeight(22);
    QList<QLabel *> bandLabels;
    // One label per band of NoticeModel::bands(). placeBands sizes its arrays for four bands and
    // indexes the labels 0 to 3.
    for (const QString &b : NoticeModel::bands()) {
        QLabel *l = plainLabel(bands, b);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        // The link band is part of the grid but its caption is not shown.
        if (b == QStringLiteral("링크"))
            l->setText({});
        bandLabels << l;
    }
    layout->addWidget(bands);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("pgrid"));
    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    // Columns from dc14 onward are hidden but still hold data the handlers read: the business
    // number in dc14 and the upload names in dc15 and dc16.
    for (int c = dc14; c <= kLastColumn; ++c)
        m_grid->setColumnHidden(NoticeModel::sectionOf(c), true);
    layout->addWidget(m_grid, 1);
    QHeaderView *head = m_grid->horizontalHeader();
    // Each band spans its shown columns and moves with the grid's horizontal scrolling.
    auto placeBands = [this, head, bandLabels] {
        // For each band, left is the position of the first shown column met and right is the right
        // edge of the last. Example: a band whose shown columns sit at x=100 (width 80) and x=180
        // (width 60) gets left 100 and right 240, so its label is 140 wide.
        bool seen[4] = {false, false, false, false};
        int left[4] = {0, 0, 0, 0};
        int right[4] = {0, 0, 0, 0};
        for (int c = dc1; c <= kLastColumn; ++c) {
            const int section = NoticeModel::sectionOf(c);
            if (m_grid->isColumnHidden(section))
                continue;
            const auto b = NoticeModel::bands().indexOf(NoticeModel::band(c));
            // Section positions are relative to the viewport. Adding the frame width lines them up
            // with the bands widget, which starts at the grid's outer left edge.
            const int x = head->sectionViewportPosition(section) + m_grid->frameWidth();
            if (!std::exchange(seen[b], true))
                left[b] = x; // may be left of the view, scrolled out
            right[b] = x + head->sectionSize(section);
        }
        // A band with no shown column keeps left = right = 0 and gets zero width.
        for (int b = 0; b < 4; ++b)
            bandLabels[b]->setGeometry(left[b], 0, right[b] - left[b], 22);
    };
    // The bands are placed again on a column resize, a header geometry change and a horizontal
    // scroll, so they follow both the widths and the scrolling.
    connect(head, &QHeaderView::sectionResized, this, placeBands);
    connect(head, &QHeaderView::geometriesChanged, this, placeBands);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, placeBands);
    placeBands();
    // Clicking dc1's caption ticks or unticks every row.
    connect(head, &QHeaderView::sectionClicked, this, [this](int section) {
        if (NoticeModel::columnOf(section) == dc1)
            dc1HeaderClick();
    });
    // The view column is mapped to a list column here. The row is mapped to a list row later, with
    // listRow.
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        cellDoubleClicked(i.row(), NoticeModel::columnOf(i.column()));
    });

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *save = flatButton(QStringLiteral("저장"), QStringLiteral("Image5"), this);
    QPushButton *cancel = flatButton(QStringLiteral("취소"), QStringLiteral("cancelButton"), this);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    // Shown when the model refuses a tick because the row has no receive number or the number is
    // not a mobile.
    m_model.onTickRefused([this](int) {
        m_ctx.prompter.message(
            QStringLiteral("수신번호가 입력되지 않았거나 수신번호가 휴대번호가 아닙니다."), kError,
            Icon::Error);
    });
    // Each accepted tick updates the send count.
    m_model.onTicked([this] { display_send_count(); });
    connect(m_kindFilter, &QComboBox::currentTextChanged, this, [this] {
        m_service.reporter().guard(QStringLiteral("cxComboBox2PropertiesEditValueChanged"), [&] {
            m_model.setKindFilter(m_kindFilter->currentText());
            display_send_count();
        });
    });
    connect(find, &QPushButton::clicked, this, &TsendListFrm::search);
    connect(m_search, &QLineEdit::returnPressed, this, &TsendListFrm::search);
    connect(mine, &QPushButton::clicked, this, &TsendListFrm::Image27Click);
    connect(add, &QPushButton::clicked, this, &TsendListFrm::addRow);
    connect(del, &QPushButton::clicked, this, &TsendListFrm::deleteRow);
    connect(excel, &QPushButton::clicked, this, &TsendListFrm::Image10Click);
    connect(m_pdfButton, &QPushButton::clicked, this, &TsendListFrm::Image2Click);
    connect(save, &QPushButton::clicked, this, &TsendListFrm::Image5Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The panels are child frames at fixed positions over the dialog, and each starts hidden.
    buildPicker();
    buildNumberPanel();
    buildFilePanel();
}

void TsendListFrm::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // m_filled makes the load happen only on the first show, so showing the dialog again does not
    // reload it and throw away edits.
    if (!m_filled)
        fill();
    // The import button shows which portal's forms the batch reads.
    const bool local = TaxImport::localKind(m_kind->currentIndex() + 1);
    // A missing image gives a null pixmap, and the button then falls back to a text caption so it
    // does not stay blank.
    const QPixmap picture(
        m_ctx.file(local ? QStringLiteral("img/excel_w.gif") : QStringLiteral("img/excel_h.gif")));
    m_pdfButton->setIcon(picture);
    m_pdfButton->setIconSize(picture.size());
    m_pdfButton->setText(picture.isNull() ? QStringLiteral("PDF 등록") : QString());
}

BatchHeader TsendListFrm::header() const {
    // kind is the combo's 1-based index and batchNo comes from the opener. Image5Click and
    // Upload_file both build on this header.
    return {m_kind->currentIndex() + 1, m_type->text(), m_limit->text(), m_in.batchNo};
}

void TsendListFrm::showRows(QList<NoticeRow> rows) {
    // Reloads go through here so the count label follows each new set of rows.
    m_model.reset(std::move(rows));
    display_send_count();
}

void TsendListFrm::fill() {
    // Set before loading, so a load that fails is not retried on the next show.
    m_filled = true;
    // Clears the grid first, so an early return in any branch leaves it empty rather than showing
    // stale rows.
    showRows({});
    // Three sources in order of priority: preset numbers for one customer, then a saved batch by
    // its number, then the whole directory.
    if (!m_in.presetNumbers.isEmpty()) {
        m_service.reporter().guard(QStringLiteral("display_data3"), [&] {
            // A preset customer's batch is a new batch too: it starts with the computed due date.
            m_limit->setText(m_in.dueDate);
            showRows(presetRows(m_service.customer(m_in.customerNumber), m_in.presetNumbers));
        });
    } else if (m_in.batchNo != 0) {
        ResponseTable t;
        if (!m_service.reporter().guard(QStringLiteral("get_kakao_list_data"),
                                        [&] { t = m_service.batch(m_in.batchNo); }))
            return;
        m_service.reporter().guard(QStringLiteral("display_data2"), [&] {
            BatchHeader h;
            QList<NoticeRow> rows;
            // If savedBatch cannot split the table into a header and rows, the grid stays empty.
            if (!savedBatch(t, h, rows))
                return;
            m_limit->setText(h.limit);
            // A saved kind outside 1 to taxKinds().size() leaves the combo where the opener set
            // it.
            if (h.kind >= 1 && h.kind <= taxKinds().size())
                m_kind->setCurrentIndex(h.kind - 1);
            m_type->setText(h.period);
            showRows(std::move(rows));
        });
    } else {
        m_service.reporter().guard(QStringLiteral("display_data1"), [&] {
            m_limit->setText(m_in.dueDate);
            // Kept in m_directory so the customer picker can reuse it instead of fetching it
            // again.
            m_directory = m_service.directory();
            showRows(directoryRows(m_directory, false, {}));
        });
    }
}

void TsendListFrm::display_send_count() {
    m_service.reporter().guard(QStringLiteral("display_send_count"), [&] {
        // Plain digits; Image5Click compares this text with "0".
        m_sendCnt->setText(QString::number(m_model.list().sendCount()));
    });
}

void TsendListFrm::dc1HeaderClick() {
    m_service.reporter().guard(QStringLiteral("dc1HeaderClick"), [&] {
        m_model.setEditable(false);
        // toggleAll changes the list directly, so refresh is needed before the view shows the new
        // ticks.
        m_model.list().toggleAll();
        m_model.refresh();
        display_send_count();
        m_model.setEditable(true);
    });
}

void TsendListFrm::search() {
    m_service.reporter().guard(QStringLiteral("search_data"), [&] {
        // A box still showing its hint searches for the hint, as typed.
        m_model.setSearch(m_search->text());
        display_send_count();
    });
}

void TsendListFrm::Image5Click() {
    m_service.reporter().guard(QStringLiteral("Image5Click"), [&] {
        // Reads the label instead of recounting. This relies on every path that changes rows
        // calling display_send_count.
        if (m_sendCnt->text() == QLatin1String("0")) {
            m_ctx.prompter.message(QStringLiteral("발송건수가 0건입니다. 발송체크를 해주세요."),
                                   kError, Icon::Error);
            return;
        }
        if (!m_ctx.prompter.confirm(kAskSave, QStringLiteral("저장")))
            return;
        // insertFields combines the rows with header() and the signed-in account. Only a
        // successful save closes the dialog, with accept.
        if (m_service.save(m_model.list().insertFields(header(), m_ctx.session.accountId))) {
            accept();
            return;
        }
        // The batch is not stored: the user must know before closing the window on it.
        m_ctx.prompter.message(QStringLiteral("저장불가"), kError, Icon::Error);
    });
}

void TsendListFrm::Image10Click() {
    m_service.reporter().guard(QStringLiteral("Image10Click"), [&] {
        // Every export writes to this same path under the tmp folder.
        const QString path = m_ctx.file(QStringLiteral("tmp/accountbank.xlsx"));
        QString why;
        if (!writeWorkbook(path, NoticeList::exportHeader(), m_model.list().exportRows(), &why)) {
            m_service.reporter().fail(QStringLiteral("Image10Click"), why);
            m_ctx.prompter.message(QStringLiteral("파일생성오류"), {});
            return;
        }
        // Remembers the last path written.
        m_exported = path;
        m_ctx.launcher.openPath(path);
    });
}

void TsendListFrm::Image27Click() {
    // Asked outside the guard. Declining leaves the rows as they are.
    if (!m_ctx.prompter.confirm(QStringLiteral("내거래처만 불러오시겠습니까?"), kNotice))
        return;
    m_service.reporter().guard(QStringLiteral("display_data1"), [&] {
        // Replaces both the grid and m_directory with the user's own customers, so the picker
        // afterwards searches only those.
        m_directory = m_service.directory(m_in.userNumber);
        showRows(directoryRows(m_directory, true, m_in.userNumber));
    });
}

void TsendListFrm::Image2Click() {
    // One import at a time: while m_import is set, further clicks do nothing.
    if (m_import)
        return;
    QStringList files;
    const bool chosen = m_service.reporter().guard(QStringLiteral("Image2Click"), [&] {
        // The folder last chosen is kept in settings under dialog_path. The desktop is used when
        // none is stored.
        QString start = m_ctx.settings.read(QStringLiteral("dialog_path"));
        if (start.isEmpty())
            start = text::desktopFolder();
        files = m_ctx.files.chooseFiles({}, start, QStringLiteral("pdf files |*.pdf;"), true);
        if (!files.isEmpty())
            m_ctx.settings.write(QStringLiteral("dialog_path"),
                                 QFileInfo(files.first()).absolutePath());
    });
    // A failed or empty choice ends here and no import starts.
    if (!chosen || files.isEmpty())
        return;

    // The import is a child of this window and works on m_model with the current 1-based kind.
    auto *run = new TaxImport(m_model, m_kind->currentIndex() + 1, this);
    // The extractor program is looked for in the folder of this executable.
    run->extractor().useServer(pdfExtractProgram(QFileInfo(m_ctx.executable).absolutePath()));
    m_import = run;
    // The loading panel: the name read last under "사업체명", the files done, and Cancel. The
    // forms are read in a child process, so the window keeps answering meanwhile.
    auto *loading = new QProgressDialog(this);
    loading->setObjectName(QStringLiteral("loadingPanel"));
    // The panel owns the label. It is kept in m_loadingName so progress can rewrite it, and
    // cleared in importFinished.
    m_loadingName = plainLabel(loading, QStringLiteral("사업체명\n"));
    m_loadingName->setObjectName(QStringLiteral("loadingName"));
    m_loadingName->setAlignment(Qt::AlignCenter);
    loading->setLabel(m_loadingName);
    loading->setCancelButtonText(QStringLiteral("취소"));
    // The range counts files and progress reports how many are done, so the bar is full once the
    // last file is read.
    loading->setRange(0, int(files.size()));
    loading->setValue(0);
    loading->setWindowModality(Qt::WindowModal);
    loading->setMinimumDuration(0);
    // Auto reset and auto close are off, so the panel stays until importFinished hides it, even at
    // full value.
    loading->setAutoReset(false);
    loading->setAutoClose(false);
    m_loading = loading;
    // Cancel only asks the import to stop. The panel stays up until finished arrives.
    connect(loading, &QProgressDialog::canceled, run, &TaxImport::cancel);
    connect(run, &TaxImport::progress, this, [this](int done, const QString &name) {
        // Progress that arrives after the panel is gone is ignored.
        if (!m_loading)
            return;
        m_loadingName->setText(QStringLiteral("사업체명\n") + name);
        m_loading->setValue(done);
    });
    // Each accountError shows its own warning. The message is queued by the hold below until
    // release.
    connect(run, &TaxImport::accountError, this, [this](const QString &) {
        m_ctx.prompter.message(QStringLiteral("납부계좌 등록오류입니다. 확인해주세요."), kError,
                               Icon::Warning);
    });
    // Reader failures are logged under the label the import gives them.
    connect(run, &TaxImport::readerFailed, this, [this](const QString &label, const QString &what) {
        m_service.reporter().fail(label, what);
    });
    connect(run, &TaxImport::finished, this, &TsendListFrm::importFinished);
    // What the forms have to say waits until the last one is read: a box must not stand in the
    // way of the next file.
    m_ctx.prompter.hold();
    loading->show();
    // start comes last, after every connection and the hold, so no signal from the run is missed.
    run->start(files);
}

void TsendListFrm::importFinished(const ImportOutcome &outcome) {
    // The run and the panel are deleted later, not at once, because this slot is called from the
    // run's own finished signal.
    if (m_import)
        m_import->deleteLater();
    m_import = nullptr;
    if (m_loading) {
        m_loading->hide();
        m_loading->deleteLater();
    }
    m_loadingName = nullptr;
    // A file without text is recorded, and the office is told of it below with the mismatches.
    for (const QString &f : outcome.failures)
        m_service.reporter().fail(QStringLiteral("Image2Click2"), f);
    // The import changed rows behind the view. Refreshing and recounting bring the grid up to date
    // before any message shows.
    m_model.refresh();
    display_send_count();
    // Balances the hold from Image2Click. Messages held during the run can now show, ahead of the
    // summary below.
    m_ctx.prompter.release();
    // A file that is not a form ends here, with no zero-amount notice and no mismatch list.
    if (!outcome.notAForm.isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("파일 검증오류. 홈택스나 위택스에서 출력한 "
                                              "pdf파일인지 다시 확인하세요."),
                               {});
        return;
    }
    // A cancelled run shows nothing more. Rows it already added stay in the grid.
    if (outcome.cancelled)
        return;
    if (outcome.zeroAmount)
        m_ctx.prompter.message(QStringLiteral("납부금액이 0인 건이 있습니다. 확인해주세요."), {});
    QString report = outcome.report;
    // Each file that gave no text adds kUnreadable plus its name and CRLF. Example: an empty
    // report and one failed file a.pdf give "(읽을 수 없는 파일)  파일명: a.pdf\r\n", which is long enough
    // to open the report window.
    for (const QString &f : outcome.failedFiles)
        report += kUnreadable + f + QStringLiteral("\r\n");
    // A report under 11 characters ends with the completion notice instead of the report window.
    if (report.size() < 11) {
        m_ctx.prompter.message(QStringLiteral("등록이 완료되었습니다."), QStringLiteral("완료"),
                               Icon::Information);
        return;
    }
    // The report window is created once and reused. open shows it window-modal and returns at
    // once.
    if (!m_nomath)
        m_nomath = new TnomathFrm(this);
    m_nomath->setReport(report);
    m_nomath->open();
}

void TsendListFrm::addRow() {
    m_model.list().appendRow();
    m_model.refresh();
}

void TsendListFrm::deleteRow() {
    // currentIndex gives a view row, which listRow maps to a list row; a negative result means
    // there is no list row to delete.
    const int r = m_model.listRow(m_grid->currentIndex().row());
    if (r < 0)
        return;
    if (!m_ctx.prompter.confirm(QStringLiteral("해당열을 삭제하시겠습니까?"),
                                QStringLiteral("삭제")))
        return;
    m_model.list().removeRow(r);
    m_model.refresh();
    display_send_count();
}

bool TsendListFrm::overlayOpen() const {
    // cellDoubleClicked checks this so that it opens a panel only when none is showing.
    return m_picker->isVisible() || m_numbers->isVisible() || m_files->isVisible();
}

void TsendListFrm::cellDoubleClicked(int viewRow, int column) {
    const int r = m_model.listRow(viewRow);
    // Double-clicks on other columns, or while a panel is open, do nothing.
    if (r < 0 || overlayOpen())
        return;
    if (column == dc2) {
        // The picker remembers which list row it fills, and pgrid2CellDblClick checks that the row
        // is still in range.
        m_pickRow = r;
        m_pickerSearch->clear();
        m_picker->show();
        m_picker->raise();
    } else if (column == dc4) {
        display_tel_data(r);
    } else if (column == dc12 || column == dc13) {
        // dc12 opens the upload panel with kind 1 and dc13 with kind 2. The kind later picks the
        // status and name columns.
        openFilePanel(r, column == dc12 ? 1 : 2);
    }
}

// ------------------------------------------------------------------ the customer picker

void TsendListFrm::buildPicker() {
    m_picker = new QFrame(this);
    m_picker->setObjectName(QStringLiteral("f_customer"));
    m_picker->setFrameShape(QFrame::Box);
    m_picker->setAutoFillBackground(true);
    m_picker->setGeometry(200, 80, 620, 420);
    auto *v = new QVBoxLayout(m_picker);
    v->addWidget(plainLabel(m_picker, QStringLiteral("거래처 선택")));
    auto *h = new QHBoxLayout;
    auto *kinds = new QComboBox(m_picker);
    kinds->setObjectName(QStringLiteral("pickerKinds"));
    kinds->addItems({QStringLiteral("전체"), QStringLiteral("부가가치세 납부"),
                     QStringLiteral("법인세 납부"), QStringLiteral("종합소득세 납부")});
    h->addWidget(kinds);
    m_pickerSearch = new QLineEdit(m_picker);
    m_pickerSearch->setObjectName(QStringLiteral("pickerSearch"));
    m_pickerSearch->setPlaceholderText(QStringLiteral("거래처명 검색"));
    h->addWidget(m_pickerSearch, 1);
    QPushButton *find =
        flatButton(QStringLiteral("검색"), QStringLiteral("pickerSearchButton"), m_picker);
    QPushButton *all =
        flatButton(QStringLiteral("전체"), QStringLiteral("pickerAllButton"), m_picker);
    QPushButton *close =
        flatButton(QStringLiteral("닫기"), QStringLiteral("pickerClose"), m_picker);
    h->addWidget(find);
    h->addWidget(all);
    h->addWidget(close);
    v->addLayout(h);
    // Four columns, of which the fourth is hidden. It carries the m_hp value that becomes the
    // row's numbers.
    m_pickerGrid = new QTableWidget(0, 4, m_picker);
    m_pickerGrid->setObjectName(QStringLiteral("pgrid2"));
    m_pickerGrid->setHorizontalHeaderLabels({QStringLiteral("구분"), QStringLiteral("회사명"),
                                             QStringLiteral("사업자번호"), QStringLiteral("m_hp")});
    m_pickerGrid->setColumnHidden(3, true);
    m_pickerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pickerGrid->verticalHeader()->hide();
    v->addWidget(m_pickerGrid, 1);
    // The search button and Return filter by the typed text; the all button lists every customer.
    connect(find, &QPushButton::clicked, this, [this] { searchCustomers(false); });
    connect(m_pickerSearch, &QLineEdit::returnPressed, this, [this] { searchCustomers(false); });
    connect(all, &QPushButton::clicked, this, [this] { searchCustomers(true); });
    connect(close, &QPushButton::clicked, m_picker, &QWidget::hide);
    connect(m_pickerGrid, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { pgrid2CellDblClick(row); });
    m_picker->hide();
}

void TsendListFrm::searchCustomers(bool all) {
    m_service.reporter().guard(QStringLiteral("search_data"), [&] {
        // The picker reads its own copy of the directory, loading it the first time it is needed.
        if (m_directory.isEmpty())
            m_directory = m_service.directory();
        // Cleared before the checks, so an empty query or a table without m_com leaves the grid
        // empty instead of showing the last result.
        m_pickerGrid->setRowCount(0);
        const QString wanted = m_pickerSearch->text().trimmed();
        if (!all && wanted.isEmpty())
            return;
        const ResponseTable &t = m_directory;
        if (!t.columns().contains(QStringLiteral("m_com")))
            return;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QString com = t.value(r, QStringLiteral("m_com"));
            // A plain substring match, case-sensitive by QString::contains's default.
            if (!all && !com.contains(wanted))
                continue;
            const int row = m_pickerGrid->rowCount();
            m_pickerGrid->insertRow(row);
            m_pickerGrid->setItem(row, 0, cell(gubunText(t.value(r, QStringLiteral("m_gubun")))));
            m_pickerGrid->setItem(row, 1, cell(com));
            m_pickerGrid->setItem(row, 2, cell(t.value(r, QStringLiteral("m_comNum"))));
            m_pickerGrid->setItem(row, 3, cell(t.value(r, QStringLiteral("m_hp"))));
        }
    });
}

void TsendListFrm::pgrid2CellDblClick(int pickerRow) {
    m_service.reporter().guard(QStringLiteral("pgrid2CellDblClick"), [&] {
        // Both the picker row and the target list row are checked, since the list may have changed
        // while the picker was open.
        if (pickerRow < 0 || pickerRow >= m_pickerGrid->rowCount() || m_pickRow < 0 ||
            m_pickRow >= m_model.list().rowCount())
            return;
        const QString comNum = m_pickerGrid->item(pickerRow, 2)->text();
        const NoticeList &list = m_model.list();
        // Each list row that already holds this business number raises one warning. The pick is
        // still applied afterwards.
        for (int i = 0; i < list.rowCount(); ++i)
            if (list.row(i)[dc14] == comNum)
                m_ctx.prompter.message(QStringLiteral("사업자등록번호 중복입니다."), kError,
                                       Icon::Warning);
        NoticeRow &r = m_model.list().row(m_pickRow);
        r[dc2] = m_pickerGrid->item(pickerRow, 1)->text();
        r[dc3] = m_pickerGrid->item(pickerRow, 0)->text();
        // The customer's m_hp string is split into entries and reformatted for dc4, and dc5
        // restarts at "1" for the new pick.
        r[dc4] = formatNumbers(entries(m_pickerGrid->item(pickerRow, 3)->text()));
        r[dc5] = QStringLiteral("1");
        r[dc14] = comNum;
        m_model.refresh();
        display_send_count();
        m_picker->hide();
    });
}

// ------------------------------------------------------------------ the number panel

void TsendListFrm::buildNumberPanel() {
    m_numbers = new QFrame(this);
    m_numbers->setObjectName(QStringLiteral("f_receive"));
    m_numbers->setFrameShape(QFrame::Box);
    m_numbers->setAutoFillBackground(true);
    m_numbers->setGeometry(300, 120, 360, 300);
    auto *v = new QVBoxLayout(m_numbers);
    v->addWidget(plainLabel(m_numbers, QStringLiteral("수신자 선택")));
    auto *g = new QGridLayout;
    const char *labels[] = {"당당자", "대표자", "대표번호", "전화번호1", "전화번호2", "전화번호3"};
    const char *names[] = {"cxTel1", "cxtel2", "cxtel3", "cxtel4", "cxtel5", "cxtel6"};
    // Digits and dashes only (backspace edits as ever).
    auto *digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), m_numbers);
    for (int i = 0; i < 6; ++i) {
        // These are push buttons that show ✓. m_ticked holds the real state and the caption only
        // mirrors it.
        m_ticks[std::size_t(i)] = new QPushButton(m_numbers);
        m_ticks[std::size_t(i)]->setObjectName(QStringLiteral("c_chk%1").arg(i + 1));
        m_ticks[std::size_t(i)]->setFixedWidth(28);
        m_ticks[std::size_t(i)]->setToolTip(QStringLiteral("uncheck"));
        g->addWidget(m_ticks[std::size_t(i)], i, 0);
        g->addWidget(plainLabel(m_numbers, QString::fromUtf8(labels[i])), i, 1);
        m_boxes[std::size_t(i)] = new QLineEdit(m_numbers);
        m_boxes[std::size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        m_boxes[std::size_t(i)]->setValidator(digits);
        g->addWidget(m_boxes[std::size_t(i)], i, 2);
        // i is captured by value, so each button toggles its own box.
        connect(m_ticks[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { toggleNumberTick(i); });
    }
    v->addLayout(g);
    auto *h = new QHBoxLayout;
    QPushButton *save = flatButton(QStringLiteral("저장"), QStringLiteral("Image31"), m_numbers);
    QPushButton *close =
        flatButton(QStringLiteral("닫기"), QStringLiteral("numbersClose"), m_numbers);
    h->addWidget(save);
    h->addWidget(close);
    v->addLayout(h);
    connect(save, &QPushButton::clicked, this, &TsendListFrm::Image31Click);
    connect(close, &QPushButton::clicked, this, &TsendListFrm::closeNumberPanel);
    m_numbers->hide();
}

void TsendListFrm::closeNumberPanel() {
    // Resets every box and tick so that a panel opened for another row shows nothing of the
    // previous one.
    for (int i = 0; i < 6; ++i) {
        m_ticked[std::size_t(i)] = false;
        m_ticks[std::size_t(i)]->setText({});
        m_ticks[std::size_t(i)]->setToolTip(QStringLiteral("uncheck"));
        m_boxes[std::size_t(i)]->clear();
    }
    m_numbers->hide();
}

void TsendListFrm::display_tel_data(int listRow) {
    // Cleared and shown before the fetch, so if selectTel fails the panel opens empty.
    closeNumberPanel();
    m_numbersRow = listRow;
    m_numbers->show();
    m_numbers->raise();
    m_service.reporter().guard(QStringLiteral("display_tel_data"), [&] {
        const NoticeRow &row = m_model.list().row(listRow);
        const NoticeService::Numbers n = m_service.selectTel(row[dc14]);
        // The state is kept for Image31Click, which refuses to save after a failed read.
        m_numbersState = n.state;
        // Any state other than Found leaves the boxes empty and editable.
        if (n.state != NoticeService::Numbers::State::Found)
            return;
        for (int i = 0; i < 6; ++i)
            m_boxes[std::size_t(i)]->setText(
                text::phoneWithDashes(text::removeDashes(n.values[std::size_t(i)])));
        // A box is pre-ticked when its text equals one of the row's current numbers formatted on
        // its own. Empty boxes are skipped.
        for (const QString &e : entries(row[dc4]))
            for (int i = 0; i < 6; ++i)
                if (!m_boxes[std::size_t(i)]->text().isEmpty() &&
                    m_boxes[std::size_t(i)]->text() == formatNumbers({e})) {
                    m_ticked[std::size_t(i)] = true;
                    m_ticks[std::size_t(i)]->setText(QStringLiteral("✓"));
                    m_ticks[std::size_t(i)]->setToolTip(QStringLiteral("check"));
                }
    });
}

void TsendListFrm::toggleNumberTick(int box) {
    // Only a box holding a mobile number can be toggled either way, so a ticked box edited into a
    // non-mobile number cannot be unticked until it is a mobile again.
    if (!text::isMobile(m_boxes[std::size_t(box)]->text())) {
        m_ctx.prompter.message(QStringLiteral("휴대번호만 가능합니다."), kNotice, Icon::Error);
        return;
    }
    const bool on = !m_ticked[std::size_t(box)];
    m_ticked[std::size_t(box)] = on;
    m_ticks[std::size_t(box)]->setText(on ? QStringLiteral("✓") : QString());
    m_ticks[std::size_t(box)]->setToolTip(on ? QStringLiteral("check") : QStringLiteral("uncheck"));
}

void TsendListFrm::Image31Click() {
    // Confirmed before the guard. The row index is checked again inside, since the list may have
    // lost rows meanwhile.
    if (!m_ctx.prompter.confirm(kAskSave, QStringLiteral("저장")))
        return;
    m_service.reporter().guard(QStringLiteral("Image31Click"), [&] {
        const int r = m_numbersRow;
        if (r < 0 || r >= m_model.list().rowCount())
            return;
        // Without the stored numbers the boxes are not what the service holds: saving them would
        // wipe the customer's numbers.
        if (m_numbersState == NoticeService::Numbers::State::Failed) {
            m_ctx.prompter.message(QStringLiteral("저장불가"), kError, Icon::Error);
            return;
        }
        // All six boxes go to the service, ticked or not. Only the ticked ones become the row's
        // numbers.
        std::array<QString, 6> values;
        QStringList chosen;
        for (int i = 0; i < 6; ++i) {
            values[std::size_t(i)] = m_boxes[std::size_t(i)]->text();
            if (m_ticked[std::size_t(i)])
                chosen << m_boxes[std::size_t(i)]->text();
        }
        // A failed update shows "저장불가", but the row still takes the chosen numbers below.
        if (!m_service.updateTel(m_model.list().row(r)[dc14], values))
            m_ctx.prompter.message(QStringLiteral("저장불가"), kError, Icon::Error);
        NoticeRow &row = m_model.list().row(r);
        row[dc4] = formatNumbers(chosen);
        // dc5 is the count of chosen numbers, at least 1. No ticks gives an empty dc4 and dc5 "1";
        // two ticks give "2".
        row[dc5] = QString::number(qMax<qsizetype>(1, chosen.size()));
        m_model.refresh();
        display_send_count();
        closeNumberPanel();
    });
}

// ------------------------------------------------------------------ attachments

void TsendListFrm::buildFilePanel() {
    m_files = new QFrame(this);
    m_files->setObjectName(QStringLiteral("f_fileupload"));
    m_files->setFrameShape(QFrame::Box);
    m_files->setAutoFillBackground(true);
    m_files->setGeometry(250, 160, 520, 140);
    auto *v = new QVBoxLayout(m_files);
    m_filesCaption = plainLabel(m_files, {});
    m_filesCaption->setObjectName(QStringLiteral("fileUploadCaption"));
    v->addWidget(m_filesCaption);
    auto *h = new QHBoxLayout;
    m_filePath = new QLineEdit(m_files);
    m_filePath->setObjectName(QStringLiteral("uploadPath"));
    m_filePath->setReadOnly(true);
    h->addWidget(m_filePath, 1);
    QPushButton *choose = flatButton(QStringLiteral("찾기"), QStringLiteral("chooseFile"), m_files);
    h->addWidget(choose);
    v->addLayout(h);
    auto *b = new QHBoxLayout;
    QPushButton *up = flatButton(QStringLiteral("업로드"), QStringLiteral("uploadButton"), m_files);
    QPushButton *del = flatButton(QStringLiteral("삭제"), QStringLiteral("Image26"), m_files);
    QPushButton *cancel =
        flatButton(QStringLiteral("취소"), QStringLiteral("uploadCancel"), m_files);
    QPushButton *close = flatButton(QStringLiteral("닫기"), QStringLiteral("uploadClose"), m_files);
    for (QPushButton *x : {up, del, cancel, close})
        b->addWidget(x);
    v->addLayout(b);
    connect(choose, &QPushButton::clicked, this, &TsendListFrm::chooseFile);
    connect(up, &QPushButton::clicked, this, &TsendListFrm::Upload_file);
    connect(del, &QPushButton::clicked, this, &TsendListFrm::Image26Click);
    // Cancel clears the chosen path, while close keeps it until the next openFilePanel.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_filePath->clear();
        m_files->hide();
    });
    connect(close, &QPushButton::clicked, m_files, &QWidget::hide);
    m_files->hide();
}

void TsendListFrm::openFilePanel(int listRow, int kind) {
    m_fileRow = listRow;
    m_fileKind = kind;
    // Kind 1 is the payment form (납부서) and kind 2 is the return (신고서).
    m_filesCaption->setText(kind == 1 ? QStringLiteral("납부서 파일 업로드")
                                      : QStringLiteral("신고서 파일 업로드"));
    // The path is cleared on each opening, so a file chosen for one row is not uploaded for
    // another.
    m_filePath->clear();
    m_files->show();
    m_files->raise();
}

void TsendListFrm::chooseFile() {
    // Starts in the program folder and allows one image or PDF.
    const QStringList chosen =
        m_ctx.files.chooseFiles({}, m_ctx.folders.program,
                                QStringLiteral("image/pdf files |*.jpg;*.gif;*.png;*.pdf"), false);
    if (!chosen.isEmpty())
        m_filePath->setText(chosen.first());
}

void TsendListFrm::Upload_file() {
    m_service.reporter().guard(QStringLiteral("Upload_file"), [&] {
        const QString path = m_filePath->text();
        if (path.isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("파일을 먼저 선택하세요."), kNotice, Icon::Error);
            return;
        }
        if (!m_ctx.prompter.confirm(QStringLiteral("업로드 하시겠습니까?"), kNotice))
            return;
        // Checked after the confirm, so a file moved while the box was up is still caught.
        if (!QFileInfo(path).isFile()) {
            m_ctx.prompter.message(QStringLiteral("파일이 존재하지 않습니다."), kNotice,
                                   Icon::Error);
            return;
        }
        // The row may have been deleted while the panel was open.
        if (m_fileRow < 0 || m_fileRow >= m_model.list().rowCount())
            return;
        const BatchHeader h = header();
        // The name is built from the batch kind, the period, the row's business number and the
        // file kind.
        const QString name =
            uploadName(h.kind, h.period, m_model.list().row(m_fileRow)[dc14], m_fileKind);
        // Without a business number every such row would get the same file: one customer could
        // receive another's return.
        if (name.isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("사업자번호가 없어 업로드할 수 없습니다."),
                                   kNotice, Icon::Error);
            return;
        }
        // A failed upload leaves the row and the panel as they were.
        if (!m_service.upload(name, path, m_ctx.session.officeId))
            return;
        // The status column gets "완료" and the hidden name column gets the stored name.
        // Image26Click reads that name to know a file is there.
        m_model.setCell(m_fileRow, m_fileKind == 1 ? dc12 : dc13, QStringLiteral("완료"));
        m_model.setCell(m_fileRow, m_fileKind == 1 ? dc15 : dc16, name);
        m_files->hide();
    });
}

void TsendListFrm::Image26Click() {
    m_service.reporter().guard(QStringLiteral("Image26Click"), [&] {
        if (m_fileRow < 0 || m_fileRow >= m_model.list().rowCount())
            return;
        const int nameColumn = m_fileKind == 1 ? dc15 : dc16;
        // Nothing to delete when the name column is empty.
        if (m_model.list().row(m_fileRow)[nameColumn].isEmpty()) {
            m_ctx.prompter.message(QStringLiteral("삭제할 파일이 없습니다."), kNotice,
                                   Icon::Warning);
            return;
        }
        // Only the row's cells are cleared; no service call is made here.
        if (m_ctx.prompter.confirm(QStringLiteral("삭제하시겠습니까?"), kNotice)) {
            m_model.setCell(m_fileRow, nameColumn, {});
            m_model.setCell(m_fileRow, m_fileKind == 1 ? dc12 : dc13, {});
        }
        // The panel closes whether or not the deletion was confirmed.
        m_files->hide();
    });
}

} // namespace tdx
