/*
 * Runs a modal address search. search, nextPage and previousPage fetch through m_search, and
 * showPage fills the grid only when a fetch succeeded. Picking a row, by click or by moving the
 * current cell, puts its road address into the read-only road box, keeps its postcode in m_zip and
 * moves focus to the detail box. confirm accepts only when both road and detail are filled.
 * Callers then read road() and detail().
 */
#include "customers/zipfrm.h"

#include "session/appcontext.h"
#include "widgets/flatbutton.h"
#include "widgets/placeholderedit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tdx {

TzipFrm::TzipFrm(AppContext &ctx, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_search(ctx.hosts()) {
    setObjectName(QStringLiteral("zipFrm"));
    setWindowTitle(QStringLiteral("주소검색"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_word = new PlaceholderEdit(QString::fromUtf16(kHint), this);
    m_word->setObjectName(QStringLiteral("searchEdit"));
    auto *go = flatButton(QStringLiteral("검색"), QStringLiteral("searchButton"), this);
    top->addWidget(m_word, 1);
    top->addWidget(go);
    layout->addLayout(top);
    // Enter in the search box and the search button start the same search.
    connect(m_word, &QLineEdit::returnPressed, this, &TzipFrm::search);
    connect(go, &QPushButton::clicked, this, &TzipFrm::search);

    m_busy = new QLabel(QStringLiteral("검색중입니다. 잠시만 기다려주세요."), this);
    m_busy->setObjectName(QStringLiteral("busyPanel"));
    m_busy->hide();
    layout->addWidget(m_busy);

    // Column 0 holds the address, and column 1 the postcode that choose reads.
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("resultGrid"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("주소"), QStringLiteral("우편번호")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Cells cannot be edited, and a click selects the whole row.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Both a click and a keyboard move of the current cell call choose. A click that does both
    // fills the same row twice, with the same result.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { choose(row); });
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { choose(row); });
    layout->addWidget(m_grid, 1);

    auto *pages = new QHBoxLayout;
    auto *prev = flatButton(QStringLiteral("이전"), QStringLiteral("previousButton"), this);
    auto *next = flatButton(QStringLiteral("다음"), QStringLiteral("nextButton"), this);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("pageLabel"));
    connect(prev, &QPushButton::clicked, this, &TzipFrm::previousPage);
    connect(next, &QPushButton::clicked, this, &TzipFrm::nextPage);
    pages->addStretch();
    pages->addWidget(prev);
    pages->addWidget(m_page);
    pages->addWidget(next);
    pages->addStretch();
    layout->addLayout(pages);

    m_road = new QLineEdit(this);
    m_road->setObjectName(QStringLiteral("roadEdit"));
    m_road->setReadOnly(true);
    m_detail = new QLineEdit(this);
    m_detail->setObjectName(QStringLiteral("detailEdit"));
    // Enter in the detail box calls accept directly, rather than confirm.
    connect(m_detail, &QLineEdit::returnPressed, this, &QDialog::accept);
    layout->addWidget(m_road);
    layout->addWidget(m_detail);

    auto *buttons = new QHBoxLayout;
    auto *ok = flatButton(QStringLiteral("확인"), QStringLiteral("okButton"), this);
    auto *cancel = flatButton(QStringLiteral("취소"), QStringLiteral("cancelButton"), this);
    // OK goes through confirm, which asks for both boxes to be filled.
    connect(ok, &QPushButton::clicked, this, &TzipFrm::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(560, 520);
}

void TzipFrm::search() {
    m_busy->show();
    // User input is excluded, so the busy label can paint without a click starting another search
    // while start runs.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // start returns only once it has an answer; its result decides whether the grid changes.
    const bool fetched = m_search.start(m_word->entered().trimmed());
    m_busy->hide();
    showPage(fetched);
}

void TzipFrm::nextPage() {
    // next and previous report success the same way, so a failed page turn leaves the grid and
    // label as they were.
    showPage(m_search.next());
}

void TzipFrm::previousPage() {
    showPage(m_search.previous());
}

void TzipFrm::showPage(bool fetched) {
    // A failed request or answer leaves the grid as it was.
    if (!fetched)
        return;
    const address::Page &p = m_search.last();
    // Setting the count to 0 first drops the old items before the grid is sized for the new page.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(p.rows.size()));
    for (int i = 0; i < p.rows.size(); ++i) {
        // The cell shows the road and lot addresses joined by a carriage return. The road alone is
        // kept under UserRole for the road box.
        m_grid->setItem(i, 0, new QTableWidgetItem(p.rows[i].road + u'\r' + p.rows[i].lot));
        m_grid->item(i, 0)->setData(Qt::UserRole, p.rows[i].road);
        m_grid->setItem(i, 1, new QTableWidgetItem(p.rows[i].zip));
    }
    m_page->setText(m_search.pageLabel());
}

void TzipFrm::choose(int row) {
    // Row -1 arrives when the grid is cleared or loses its current cell. Missing items are also
    // skipped.
    if (row < 0 || row >= m_grid->rowCount() || !m_grid->item(row, 0))
        return;
    m_road->setText(m_grid->item(row, 0)->data(Qt::UserRole).toString());
    // The postcode is stored in m_zip, so the fields are never shown together for editing.
    m_zip = m_grid->item(row, 1)->text();
    // With focus on the detail box, typing the detail and pressing Enter accepts the dialog.
    m_detail->setFocus();
}

void TzipFrm::confirm() {
    // An empty road box means no row was picked; an empty detail is refused as well, with a
    // warning.
    if (m_road->text().isEmpty() || m_detail->text().isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("주소를 입력해주세요."), QStringLiteral("오류"),
                               Prompter::Icon::Warning);
        return;
    }
    accept();
}

QString TzipFrm::road() const {
    // The road box holds only the road part of the chosen row, never the lot address.
    return m_road->text();
}

QString TzipFrm::detail() const {
    return m_detail->text();
}

} // namespace tdx
