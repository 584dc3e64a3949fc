/*
 * Implements the two-page SMS composer. Page 0 shows the customers in m_model with ticks;
 * addTicked merges the ticked ones into m_picks, which m_pickList mirrors row for row. done copies
 * the picks into the recipient grid and moves to page 1, where rows can be added or deleted, with
 * the count label kept in step, and the message is written under a live byte count. sendClicked
 * confirms, validates through sms::checkComposer and accepts. The dialog itself sends nothing:
 * recipients(), message() and history() expose the result. fill and search reload page 0 without
 * touching the picks.
 */
#include "messaging/smsfrm.h"

#include "service/catalogue.h"
#include "service/reporter.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"
#include "widgets/placeholderedit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tdx {

namespace {

// Serves as both the dialog's object name and the form name given to Reporter.
const QString kForm = QStringLiteral("smsFrm");

QPushButton *button(const QString &text, const char *name, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLabel *plain(const QString &text, const char *name, QWidget *parent) {
    QLabel *l = plainLabel(parent, text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TsmsFrm::TsmsFrm(AppContext &ctx, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(kForm);
    setWindowTitle(QStringLiteral("문자발송"));
    setWindowModality(Qt::ApplicationModal);
    resize(620, 560);
    auto *layout = new QVBoxLayout(this);
    QLabel *title = plain(QStringLiteral("SMS발송"), "titleLabel", this);
    DragArea::install(title);
    layout->addWidget(title);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(m_pages, 1);

    // ---- page 1: customers
    auto *pick = new QWidget(m_pages);
    auto *p1 = new QVBoxLayout(pick);
    m_search = new PlaceholderEdit(sms::kSearchHint, pick);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    connect(m_search, &QLineEdit::returnPressed, this, &TsmsFrm::search);
    p1->addWidget(m_search);
    m_all = new QCheckBox(QStringLiteral("전체선택"), pick);
    m_all->setObjectName(QStringLiteral("selectAllCheck"));
    // The select-all box ticks or unticks every customer currently in the model.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) { m_model.setAllTicked(on); });
    p1->addWidget(m_all);
    auto *lists = new QHBoxLayout;
    m_list = new QListView(pick);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setModel(&m_model);
    m_list->setUniformItemSizes(true); // 20,000 customers lay out at once
    lists->addWidget(m_list, 1);
    auto *middle = new QVBoxLayout;
    QPushButton *add = button(QStringLiteral("추가 >"), "addButton", pick);
    QPushButton *remove = button(QStringLiteral("< 삭제"), "removeButton", pick);
    connect(add, &QPushButton::clicked, this, &TsmsFrm::addTicked);
    connect(remove, &QPushButton::clicked, this, &TsmsFrm::removeSelected);
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    lists->addLayout(middle);
    m_pickList = new QListWidget(pick);
    m_pickList->setObjectName(QStringLiteral("pickList"));
    lists->addWidget(m_pickList, 1);
    p1->addLayout(lists, 1);
    auto *p1Buttons = new QHBoxLayout;
    QPushButton *doneButton = button(QStringLiteral("완료"), "doneButton", pick);
    QPushButton *cancel = button(QStringLiteral("취소"), "cancelButton", pick);
    connect(doneButton, &QPushButton::clicked, this, &TsmsFrm::done);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    p1Buttons->addStretch();
    p1Buttons->addWidget(doneButton);
    p1Buttons->addWidget(cancel);
    p1->addLayout(p1Buttons);
    m_pages->addWidget(pick);

    // ---- page 2: message
    auto *write = new QWidget(m_pages);
    auto *p2 = new QHBoxLayout(write);
    auto *left = new QVBoxLayout;
    // Three columns: name, number, and a cell holding each row's delete button.
    m_rows = new QTableWidget(0, 3, write);
    m_rows->setObjectName(QStringLiteral("recipientsGrid"));
    m_rows->setHorizontalHeaderLabels(
        {QStringLiteral("이름"), QStringLiteral("전화번호"), QStringLiteral("삭제")});
    m_rows->verticalHeader()->hide();
    left->addWidget(m_rows, 1);
    auto *countRow = new QHBoxLayout;
    m_count = plain(QStringLiteral("0"), "countLabel", write);
    countRow->addWidget(m_count);
    countRow->addWidget(plain(QStringLiteral("명"), "countCaption", write));
    countRow->addStretch();
    QPushButton *addRowButton = button(QStringLiteral("번호추가"), "addRowButton", write);
    connect(addRowButton, &QPushButton::clicked, this, &TsmsFrm::addRow);
    countRow->addWidget(addRowButton);
    left->addLayout(countRow);
    left->addWidget(plain(sms::kDuplicatesNote, "duplicatesLabel", write));
    p2->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    m_edit = new QPlainTextEdit(write);
    m_edit->setObjectName(QStringLiteral("messageEdit"));
    connect(m_edit, &QPlainTextEdit::textChanged, this, &TsmsFrm::refreshCount);
    right->addWidget(m_edit, 1);
    auto *bytesRow = new QHBoxLayout;
    m_kind = plain(QStringLiteral("SMS"), "kindLabel", write);
    m_bytes = plain(QStringLiteral("0"), "bytesLabel", write);
    bytesRow->addWidget(m_kind);
    bytesRow->addStretch();
    bytesRow->addWidget(m_bytes);
    bytesRow->addWidget(plain(QStringLiteral("byte"), "byteCaption", write));
    right->addLayout(bytesRow);
    right->addWidget(plain(sms::limitNote(sms::Dialog::Composer, m_ctx.settings.skBroadband()),
                           "noteLabel", write));
    right->addWidget(plain(sms::kSender, "senderLabel", write));
    m_history = new QCheckBox(sms::kHistory, write);
    m_history->setObjectName(QStringLiteral("historyCheck"));
    // History starts ticked. fill and back never reset it, so a box the user unticks stays
    // unticked for later uses of the same dialog.
    m_history->setChecked(true);
    right->addWidget(m_history);
    auto *p2Buttons = new QHBoxLayout;
    QPushButton *backButton = button(QStringLiteral("이전"), "backButton", write);
    QPushButton *send = button(QStringLiteral("저장후 발송"), "sendButton", write);
    connect(backButton, &QPushButton::clicked, this, &TsmsFrm::back);
    connect(send, &QPushButton::clicked, this, &TsmsFrm::sendClicked);
    p2Buttons->addWidget(backButton);
    p2Buttons->addStretch();
    p2Buttons->addWidget(send);
    right->addLayout(p2Buttons);
    p2->addLayout(right, 1);
    m_pages->addWidget(write);
}

void TsmsFrm::fill(const ResponseTable &customers) {
    // The Reporter guard runs the reset under the name "remove_sms_data".
    Reporter(m_ctx.service, kForm).guard(QStringLiteral("remove_sms_data"), [&] {
        m_edit->clear();
        m_pages->setCurrentIndex(0);
        // Signals are blocked so that unticking the box does not run its handler and call
        // setAllTicked on the list that is about to be replaced.
        m_all->blockSignals(true);
        m_all->setChecked(false);
        m_all->blockSignals(false);
        // m_picks is left alone, so picks made before a search survive it and new ones accumulate
        // onto them.
        m_model.fill(customers);
    });
}

void TsmsFrm::search() {
    // The search word is trimmed, and the answer goes through fill, which also clears the message
    // and returns to page 0.
    const ResponseTable answer =
        m_ctx.service.send(operation(QStringLiteral("customer_search")),
                           {{QStringLiteral("searchWord"), m_search->entered().trimmed()}});
    fill(answer);
}

void TsmsFrm::addTicked() {
    // m_model.added is given the current picks and its result replaces them; showPicks then
    // redraws the whole list.
    m_picks = m_model.added(m_picks);
    showPicks();
}

void TsmsFrm::removeSelected() {
    // currentRow is -1 when nothing is selected. Its index matches m_picks because showPicks adds
    // the items in the same order.
    const int row = m_pickList->currentRow();
    if (row < 0 || row >= m_picks.size())
        return;
    m_picks.removeAt(row);
    showPicks();
}

void TsmsFrm::showPicks() {
    m_pickList->clear();
    for (const sms::Pick &p : std::as_const(m_picks))
        m_pickList->addItem(p.text());
}

void TsmsFrm::done() {
    if (m_picks.isEmpty()) {
        m_ctx.prompter.message(sms::kNoPick, sms::kError, Prompter::Icon::Warning);
        return;
    }
    // The grid is rebuilt from scratch each time, so pressing done twice never doubles the rows.
    m_rows->setRowCount(0);
    // Each row takes its name and number as they were picked, side by side.
    for (const sms::Pick &p : std::as_const(m_picks)) {
        // addRow appends a row with empty items, which are filled here; r is that new last row.
        addRow();
        const int r = m_rows->rowCount() - 1;
        m_rows->item(r, 0)->setText(p.label.trimmed());
        m_rows->item(r, 1)->setText(p.number.trimmed());
    }
    m_pages->setCurrentIndex(1);
}

void TsmsFrm::back() {
    // back empties the grid, count and message but keeps m_picks, so a later done rebuilds the
    // same rows.
    m_rows->setRowCount(0);
    m_count->setText(QStringLiteral("0"));
    m_edit->clear();
    m_pages->setCurrentIndex(0);
}

void TsmsFrm::addRow() {
    const int r = m_rows->rowCount();
    m_rows->insertRow(r);
    m_rows->setItem(r, 0, new QTableWidgetItem);
    m_rows->setItem(r, 1, new QTableWidgetItem);
    auto *del = button(QStringLiteral("삭제"), "deleteRowButton", m_rows);
    // The row is looked up when the button is clicked, because deletions shift rows: with rows 0,
    // 1 and 2, deleting row 0 moves the old row 2's button to row 1, so a captured index would be
    // wrong.
    connect(del, &QPushButton::clicked, this, [this, del] {
        for (int i = 0; i < m_rows->rowCount(); ++i)
            if (m_rows->cellWidget(i, 2) == del) {
                deleteRow(i);
                return;
            }
    });
    m_rows->setCellWidget(r, 2, del);
    // The count always equals the grid's row count, including blank rows added by hand.
    m_count->setText(QString::number(m_rows->rowCount()));
}

void TsmsFrm::deleteRow(int row) {
    if (row < 0 || row >= m_rows->rowCount())
        return;
    m_rows->removeRow(row);
    m_count->setText(QString::number(m_rows->rowCount()));
}

// Missing items become empty strings. Rows are returned exactly as typed, blank or duplicate, and
// checkComposer judges them.
QList<sms::Recipient> TsmsFrm::recipients() const {
    QList<sms::Recipient> out;
    for (int r = 0; r < m_rows->rowCount(); ++r)
        out << sms::Recipient{m_rows->item(r, 0) ? m_rows->item(r, 0)->text() : QString(),
                              m_rows->item(r, 1) ? m_rows->item(r, 1)->text() : QString()};
    return out;
}

QString TsmsFrm::message() const {
    return m_edit->toPlainText();
}

bool TsmsFrm::history() const {
    return m_history->isChecked();
}

int TsmsFrm::page() const {
    return m_pages->currentIndex();
}

void TsmsFrm::refreshCount() {
    const int bytes = sms::byteCount(message());
    m_bytes->setText(QString::number(bytes));
    m_kind->setText(sms::indicator(sms::Dialog::Composer, m_ctx.settings.skBroadband(), bytes));
}

void TsmsFrm::sendClicked() {
    // The confirmation comes before validation, so a confirmed send can still be refused next.
    if (!m_ctx.prompter.confirm(sms::kAsk, sms::kAskCaption))
        return;
    if (const auto refusal =
            sms::checkComposer(message(), recipients(), m_ctx.settings.skBroadband())) {
        m_ctx.prompter.message(refusal->text, refusal->caption, refusal->icon);
        return;
    }
    // Accepting only closes the dialog; no message is sent here.
    accept();
}

} // namespace tdx
