/*
 * Imports a customer register from a workbook through an embedded service page. The first show
 * navigates the browser to kPage. chooseFile stores a path and runs importWorkbook. That reads the
 * sheet in the chosen layout, with a cancellable progress bar, and posts the records to the same
 * page, which shows them. upload and duplicateCheck call a function on that page after marking
 * m_state as asked. The page answers by changing its title, and titleChanged lets m_state decide
 * whether registration completed (dialog accepted) or failed (the workbook is imported again).
 * m_reading and m_cancelled coordinate the reading with the events processed while it runs.
 */
#include "customers/uploadfrm.h"

#include "customers/core/xlsxreader.h"
#include "service/codec.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tdx {

using customerimport::Layout;
using Icon = Prompter::Icon;

namespace {

// Shared by importWorkbook and upload when the path box is empty.
const QString kNoFile = QStringLiteral("업로드할 파일을 먼저 선택하세요.");

// How often the reading lets the window answer (the Cancel button, repaints): every this many
// sheet rows, and at the first.
constexpr int kRowsPerBreath = 256;

// Word wrap and top-left alignment let a long instruction fill its help tab.
QLabel *helpText(QWidget *parent, const QString &text) {
    QLabel *label = plainLabel(parent, text);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    return label;
}

} // namespace

TuploadFrm::TuploadFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_browser(browsers(this)) {
    setObjectName(QStringLiteral("uploadFrm"));
    setWindowTitle(QStringLiteral("거래처 업로드"));
    resize(960, 680);
    // Titles count only from the service's own pages.
    m_browser->setCommandPath(QStringLiteral("/Tandrivox/"));
    connect(m_browser, &EmbeddedBrowser::titleChanged, this, &TuploadFrm::titleChanged);

    auto *top = new QHBoxLayout;
    // Index i is the same in all three arrays and in m_layouts; selectedLayout reads 1 as Tessaly
    // and 2 as Dorvane.
    const char *names[] = {"quillmoorRadio", "tessalyRadio", "dorvaneRadio"};
    const char *captions[] = {"Quillmoor", "Tessaly", "Dorvane"};
    for (int i = 0; i < 3; ++i) {
        m_layouts[i] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_layouts[i]->setObjectName(QString::fromLatin1(names[i]));
        top->addWidget(m_layouts[i]);
    }
    // With the first option checked, selectedLayout starts out as Quillmoor.
    m_layouts[0]->setChecked(true);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("pathEdit"));
    // Read-only, so only chooseFile fills it.
    m_path->setReadOnly(true);
    top->addWidget(m_path, 1);
    m_file = new QPushButton(QStringLiteral("파일선택"), this);
    m_file->setObjectName(QStringLiteral("fileButton"));
    top->addWidget(m_file);
    m_upload = new QPushButton(QStringLiteral("업로드"), this);
    m_upload->setObjectName(QStringLiteral("uploadButton"));
    top->addWidget(m_upload);
    auto *dup = new QPushButton(QStringLiteral("중복확인"), this);
    dup->setObjectName(QStringLiteral("dupButton"));
    dup->hide();
    top->addWidget(dup);
    auto *helpButton = new QPushButton(QStringLiteral("도움말"), this);
    helpButton->setObjectName(QStringLiteral("helpButton"));
    top->addWidget(helpButton);

    auto *console =
        new ClickLabel(QStringLiteral("관리자 화면에서 직접 거래처를 등록합니다."), this);
    console->setObjectName(QStringLiteral("consoleLink"));

    m_progress = new QWidget(this);
    m_progress->setObjectName(QStringLiteral("progressPanel"));
    auto *progressRow = new QHBoxLayout(m_progress);
    m_gauge = new QProgressBar(m_progress);
    m_gauge->setObjectName(QStringLiteral("gauge"));
    progressRow->addWidget(m_gauge, 1);
    auto *cancel = new QPushButton(QStringLiteral("취소"), m_progress);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    progressRow->addWidget(cancel);
    // Hidden until the first row of a reading. showProgress(false) hides it again on every way out
    // of importWorkbook.
    m_progress->hide();

    m_help = new QWidget(this);
    m_help->setObjectName(QStringLiteral("helpPanel"));
    auto *helpColumn = new QVBoxLayout(m_help);
    QLabel *helpTitle = plainLabel(m_help, QStringLiteral("엘셀파일 출력 방법"));
    helpTitle->setObjectName(QStringLiteral("helpTitle"));
    helpColumn->addWidget(helpTitle);
    auto *helpTabs = new QTabWidget(m_help);
    helpTabs->setObjectName(QStringLiteral("helpTabs"));
    helpTabs->addTab(helpText(helpTabs, QStringLiteral("거래처 목록 화면에서 엑셀 저장을 눌러 "
                                                       "거래처 전체를 엑셀파일로 저장합니다.\n"
                                                       "저장한 파일을 Quillmoor를 선택한 뒤 "
                                                       "파일선택으로 불러옵니다.")),
                     QStringLiteral("Quillmoor"));
    helpTabs->addTab(helpText(helpTabs, QStringLiteral("거래처 현황을 출력 화면에서 엑셀로 "
                                                       "내보냅니다.\n저장한 파일을 Tessaly를 "
                                                       "선택한 뒤 파일선택으로 불러옵니다.")),
                     QStringLiteral("Tessaly"));
    helpColumn->addWidget(helpTabs);
    m_help->hide();

    auto *column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(console);
    column->addWidget(m_progress);
    column->addWidget(m_help);
    QWidget *page = m_browser->widget();
    page->setObjectName(QStringLiteral("uploadPage"));
    // The page's context menu is switched off.
    page->setContextMenuPolicy(Qt::NoContextMenu);
    column->addWidget(page, 1);

    connect(m_file, &QPushButton::clicked, this, &TuploadFrm::chooseFile);
    connect(m_upload, &QPushButton::clicked, this, &TuploadFrm::upload);
    connect(dup, &QPushButton::clicked, this, &TuploadFrm::duplicateCheck);
    connect(helpButton, &QPushButton::clicked, this,
            [this] { m_help->setVisible(!m_help->isVisible()); });
    connect(console, &ClickLabel::clicked, this, &TuploadFrm::consoleRequested);
    // Cancel only sets the flag. The progress callback reads it at its next row and returns false,
    // which stops the reading.
    connect(cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
}

// Quillmoor is the fallback when neither of the other two options is checked.
Layout TuploadFrm::selectedLayout() const {
    if (m_layouts[1]->isChecked())
        return Layout::Tessaly;
    if (m_layouts[2]->isChecked())
        return Layout::Dorvane;
    return Layout::Quillmoor;
}

void TuploadFrm::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // m_loaded makes only the first show load the page. Later shows keep whatever the page
    // displays.
    if (m_loaded)
        return;
    m_loaded = true;
    m_browser->navigate(m_ctx.hosts().service(Hosts::Scheme::Https, QString::fromLatin1(kPage)));
}

void TuploadFrm::chooseFile() {
    // processEvents during a reading lets clicks through, so a second reading is refused here.
    if (m_reading)
        return;
    QString start = m_ctx.settings.read(QStringLiteral("dialog_path"));
    // With no remembered folder, the dialog opens on the desktop.
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QStringList chosen =
        m_ctx.files.chooseFiles({}, start, QString::fromUtf16(kFilter), false);
    // An empty result or an empty first name leaves the path and the remembered folder as they
    // were.
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    m_path->setText(chosen.first());
    // The folder of the chosen file is stored as the start for the next choice.
    m_ctx.settings.write(QStringLiteral("dialog_path"), QFileInfo(chosen.first()).absolutePath());
    importWorkbook();
}

bool TuploadFrm::importWorkbook() {
    // Covers calls that come in through events processed by the progress callback.
    if (m_reading)
        return false;
    const QString path = m_path->text().trimmed();
    if (path.isEmpty()) {
        m_ctx.prompter.message(kNoFile, {});
        return false;
    }
    const Layout layout = selectedLayout();
    m_reading = true;
    m_cancelled = false;
    m_file->setEnabled(false);
    m_upload->setEnabled(false);
    // The workbook is read where it lies, read-only: a file another program holds open reads
    // as well, and one that cannot be read (locked, damaged, hostile) says so.
    const xlsx::ReadResult read = xlsx::readWorkbook(path);
    customerimport::ImportResult imported;
    if (read.ok) {
        // The callback is called with the count of rows done. Returning !m_cancelled lets Cancel
        // or done() stop the reading.
        imported = customerimport::readRegister(read.sheet, layout, [&](int done) {
            if (done == 1) {
                // The range is set on the first row, and the progress panel appears only once a
                // row has been read.
                m_gauge->setRange(0, customerimport::rowsToRead(layout, read.sheet));
                showProgress(true);
            }
            m_gauge->setValue(done);
            // Events are handled at rows 1, 256, 512 and so on, keeping the window responsive
            // without paying for it on every row.
            if (done == 1 || done % kRowsPerBreath == 0)
                QCoreApplication::processEvents();
            return !m_cancelled;
        });
    }
    showProgress(false);
    m_file->setEnabled(true);
    m_upload->setEnabled(true);
    m_reading = false;
    // A workbook that could not be read reports the reader's error, even if the reading never
    // started.
    if (!read.ok) {
        m_ctx.prompter.message(read.error, {});
        return false;
    }
    if (!imported.ok) {
        // A cancelled reading ends silently. Any other import failure shows its message.
        if (!imported.cancelled)
            m_ctx.prompter.message(imported.message, {});
        return false;
    }
    // The body carries the imported records together with the session's office id.
    const QByteArray body = customerimport::uploadBody(imported.records, m_ctx.session.officeId);
    // Posted to the same page that showEvent loaded, which then shows the preview.
    m_browser->post(m_ctx.hosts().service(Hosts::Scheme::Https, QString::fromLatin1(kPage)),
                    {{"Content-type", "application/x-www-form-urlencoded"},
                     {"User-Agent", cp949::encode(QStringLiteral("여기넣기"))}},
                    body);
    return true;
}

void TuploadFrm::showProgress(bool shown) {
    m_progress->setVisible(shown);
    if (!shown)
        m_gauge->reset();
}

void TuploadFrm::upload() {
    // Only the path box is checked; the page registers what it currently shows.
    if (m_path->text().trimmed().isEmpty()) {
        m_ctx.prompter.message(kNoFile, {});
        return;
    }
    // Declining the confirmation leaves the page and m_state untouched.
    if (!m_ctx.prompter.confirm(QStringLiteral("거래처를 업로드 하시겠습니까?"),
                                QStringLiteral("업로드")))
        return;
    runPageScript(customerimport::kRegisterScript);
}

void TuploadFrm::duplicateCheck() {
    runPageScript(customerimport::kDuplicateScript);
}

void TuploadFrm::runPageScript(const char *function) {
    // The state is set before the script runs: a page may change its title at once. A page
    // without the function leaves it as it was.
    const customerimport::UploadState before = m_state;
    m_state.asked();
    // The page function runs inside try/catch, so a missing or throwing function yields 'error'
    // instead of 'ok'.
    const QString script =
        QStringLiteral("(function(){try{%1;return 'ok';}catch(e){return 'error';}})()")
            .arg(QString::fromLatin1(function));
    // The script answers later. The QPointer makes the callback do nothing if the dialog is gone
    // by then.
    QPointer<TuploadFrm> self(this);
    m_browser->runScript(script, [self, before](const QString &result) {
        // The earlier state is restored only when the script did not return 'ok' and state() still
        // reads 1.
        if (self && result != QLatin1String("ok") && self->m_state.state() == 1)
            self->m_state = before;
    });
}

void TuploadFrm::titleChanged(const QString &title) {
    // m_state maps the new title to an outcome. Ignored leaves the dialog as it is.
    switch (m_state.titleChanged(title)) {
    case customerimport::UploadState::Outcome::Ignored:
        return;
    case customerimport::UploadState::Outcome::Completed:
        m_ctx.prompter.message(QStringLiteral("거래처 등록이 정상적으로 완료되었습니다."),
                               QStringLiteral("완료"));
        // accept goes through done(), which also hides the view's loading indicator.
        accept();
        return;
    case customerimport::UploadState::Outcome::Failed:
        m_ctx.prompter.message(QStringLiteral("거래처 등록 실패"), QStringLiteral("오류"),
                               Icon::Error);
        // The page shows the register's preview again.
        importWorkbook();
        return;
    }
}

void TuploadFrm::done(int result) {
    m_cancelled = true; // a reading in progress stops
    // Every way of closing the dialog passes here, so hideLoading runs for accept and reject
    // alike.
    m_ctx.service.guard(QStringLiteral("uploadFrm"), QStringLiteral("업로드팝업"),
                        [&] { m_ctx.view.hideLoading(); });
    QDialog::done(result);
}

} // namespace tdx
