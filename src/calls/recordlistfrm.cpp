/*
 * Builds and drives the recording list window: a title bar, a date range with a direction choice,
 * a search box and a list of playable recordings. showFor resets the filters to the last
 * kPeriodDays days and all directions, fetches once and shows the window on top; search checks the
 * period and fetches again with the chosen direction. display_record_data rebuilds the list from
 * an answer: roots() says where recordings live, each record gets one entry for its first
 * candidate file that exists, and m_files keeps the file for each entry index. The m_trees set on
 * each rebuild limit what play will open.
 */
#include "calls/recordlistfrm.h"

#include "calls/titlebar.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/placeholderedit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace tdx {

namespace {
// The form name given first to every service guard in this window.
const QString kForm = QStringLiteral("recordListFrm");
// Pixel height of each list row, given as the item's size hint; the width of 0 lets the list
// stretch the row.
constexpr int kEntryHeight = 70;
// showFor puts the start date this many days before today, with the end date on today.
constexpr int kPeriodDays = 90;
} // namespace

TrecordListFrm::TrecordListFrm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("recordListFrm"));
    setWindowTitle(QStringLiteral("녹취목록"));
    resize(420, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(makeTitleBar(this, QStringLiteral("녹취목록 보기")).bar);

    auto *filters = new QHBoxLayout;
    filters->setContentsMargins(10, 4, 10, 0);
    // Both date editors are made alike: year-month-day display with a calendar pop-up.
    auto dateEdit = [this](const char *name) {
        auto *e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    m_start = dateEdit("startDate");
    m_end = dateEdit("endDate");
    m_direction = new QComboBox(this);
    m_direction->setObjectName(QStringLiteral("directionBox"));
    // The combo index is what goes to get_record_data as the direction, so index 0 (the first
    // item) is what showFor passes for all directions.
    m_direction->addItems({QStringLiteral("전체"), QStringLiteral("수신"), QStringLiteral("발신")});
    filters->addWidget(m_start);
    filters->addWidget(new QLabel(QStringLiteral("~"), this));
    filters->addWidget(m_end);
    filters->addWidget(m_direction);
    layout->addLayout(filters);

    m_search = new PlaceholderEdit(QString::fromUtf16(kSearchPlaceholder), this);
    m_search->setObjectName(QStringLiteral("searchEdit"));
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // Enter runs search, which checks the period before fetching.
    connect(m_search, &QLineEdit::returnPressed, this, &TrecordListFrm::search);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("recordList"));
    // Rows are not selected; playing goes through the clickable labels each row holds.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(m_list, 1);
    auto *note = new QLabel(QStringLiteral("최대 100개까지 출력됩니다."), this);
    note->setObjectName(QStringLiteral("limitNote"));
    note->setStyleSheet(QStringLiteral("color:#8a93a3"));
    note->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(note);
}

// Gathers this PC's recording folder, the office phone and the share root. Server mode holds when
// the office id equals the trimmed account id.
recordlist::Roots TrecordListFrm::roots() {
    recordlist::Roots r;
    r.local = m_ctx.file(QStringLiteral("record"));
    r.ownPhone = m_ctx.session.officePhone;
    r.server = recordShareRoot(m_ctx.settings, m_ctx.drives);
    r.serverMode = m_ctx.session.officeId == m_ctx.session.accountId.trimmed();
    // An empty share path counts as usable, so only a share that is set but not a directory raises
    // the message below.
    r.serverUsable = r.server.isEmpty() || QFileInfo(r.server).isDir();
    // A share that is gone (or went while the list was open) is told once per opening; the
    // list then uses this PC's tree.
    if (r.serverMode && !r.serverUsable && !m_shareBoxShown) {
        // Set before the message, so it shows at most once until showFor resets the flag.
        m_shareBoxShown = true;
        m_ctx.prompter.message(
            QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요."),
            QStringLiteral("오류"), Prompter::Icon::Error);
    }
    return r;
}

void TrecordListFrm::showFor(const QString &word) {
    // While the loading view is visible the request is ignored.
    if (m_ctx.view.loadingVisible())
        return;
    m_ctx.mainFrm().guard(QStringLiteral("show_recordFrm"), [&] {
        const QDate today = m_ctx.clock.today();
        m_start->setDate(today.addDays(-kPeriodDays));
        m_end->setDate(today);
        m_direction->setCurrentIndex(0);
        // The word goes into the search box too, so a later Enter searches for the same customer.
        m_search->setEntered(word);
        m_shareBoxShown = false;
        // Direction 0 is all; the end date goes before the start date, the same order search uses.
        const ResponseTable answer =
            recordlist::get_record_data(m_ctx, word, 0, m_end->date(), m_start->date());
        display_record_data(answer);
        // Topmost from its first showing on: set while hidden, it neither moves nor resizes it.
        if (!windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            const QRect where = geometry();
            setWindowFlag(Qt::WindowStaysOnTopHint, true);
            setGeometry(where);
        }
        // show, raise and activate together bring the window above others and give it the focus.
        show();
        raise();
        activateWindow();
    });
}

// ok starts false, so a failure inside the guard also counts as a bad period and stops search.
bool TrecordListFrm::check_date() {
    bool ok = false;
    m_ctx.service.guard(kForm, QStringLiteral("check_date"), [&] {
        ok = recordlist::periodValid(m_start->date(), m_end->date());
        if (!ok)
            m_ctx.prompter.message(QStringLiteral("기간설정 오류입니다. 날짜를 다시 선택해주세요."),
                                   QStringLiteral("알림"), Prompter::Icon::Error);
    });
    return ok;
}

void TrecordListFrm::search() {
    if (!check_date())
        return;
    // The search text is trimmed before it is sent.
    display_record_data(recordlist::get_record_data(m_ctx, m_search->entered().trimmed(),
                                                    m_direction->currentIndex(), m_end->date(),
                                                    m_start->date()));
}

void TrecordListFrm::display_record_data(const ResponseTable &answer) {
    const QString label = QStringLiteral("display_record_data");
    bool failed = false;
    // The outer guard covers clearing and working out the roots; each record then has its own
    // guard, so one bad record marks failed while the loop goes on.
    const bool listed = m_ctx.service.guard(kForm, label, [&] {
        m_list->clear();
        // m_files is cleared with the list so entry indices keep matching positions in m_files.
        m_files.clear();
        const recordlist::Roots where = roots();
        // Refreshed on every rebuild; play checks each file against these trees.
        m_trees = recordlist::trees(where);
        for (const recordlist::Record &r : recordlist::records(answer)) {
            // One record that cannot be shown does not cost the others theirs.
            failed |= !m_ctx.service.guard(kForm, label, [&] {
                // Candidates are tried in order and the first regular file wins; a record with
                // none is left out without counting as a failure.
                for (const QString &file : recordlist::candidates(where, r)) {
                    if (QFileInfo(file).isFile()) {
                        addEntry(r, file);
                        return;
                    }
                }
            });
        }
    });
    // Told once, after the records that could be shown are.
    if (failed || !listed)
        m_ctx.prompter.message(QStringLiteral("녹취자료 출력"), QStringLiteral("오류"),
                               Prompter::Icon::Error);
}

void TrecordListFrm::addEntry(const recordlist::Record &r, const QString &file) {
    // The index is taken before the append, so entry is this file's position in m_files and the
    // clicks below reach it.
    const int entry = int(m_files.size());
    m_files << file;
    auto *row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("recordEntry"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(10, 4, 10, 4);
    auto *playButton = new ClickLabel(row);
    playButton->setObjectName(QStringLiteral("recordPlay"));
    playButton->setPicture(m_ctx.file(QStringLiteral("img/record_call.gif")), QStringLiteral("▶"));
    playButton->setFixedWidth(36);
    auto *texts = new QVBoxLayout;
    auto *title =
        new ClickLabel(r.company.isEmpty() ? text::phoneWithDashes(r.tel) : r.company, row);
    title->setObjectName(QStringLiteral("recordTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:bold"));
    auto *line = plainLabel(row, recordlist::dateLine(r));
    line->setObjectName(QStringLiteral("recordLine"));
    line->setStyleSheet(QStringLiteral("color:#8a8a8a"));
    texts->addWidget(title);
    texts->addWidget(line);
    // The size of a file that cannot be opened is not shown.
    QFile f(file);
    // The file is opened only to learn whether it can be read; QFile closes it when f goes out of
    // scope at the end of the method.
    auto *size =
        new QLabel(f.open(QIODevice::ReadOnly) ? recordlist::sizeText(f.size()) : QString(), row);
    size->setObjectName(QStringLiteral("recordSize"));
    h->addWidget(playButton);
    h->addLayout(texts, 1);
    h->addWidget(size);
    // Both the picture and the title capture the index by value and play the same file.
    connect(playButton, &ClickLabel::clicked, this, [this, entry] { play(entry); });
    connect(title, &ClickLabel::clicked, this, [this, entry] { play(entry); });
    auto *item = new QListWidgetItem(m_list);
    item->setSizeHint(QSize(0, kEntryHeight));
    m_list->setItemWidget(item, row);
}

QStringList TrecordListFrm::shownFiles() const {
    return m_files;
}

void TrecordListFrm::play(int entry) {
    // QStringList::value gives an empty string for an index out of range, so a stale index plays
    // nothing.
    const QString file = m_files.value(entry);
    // Only a recording inside the recording trees goes to the player.
    if (!file.isEmpty() && recordlist::insideTrees(file, m_trees))
        m_ctx.launcher.openPath(file);
}

// Clearing here leaves a closed window with no entries; a later play finds no file and does
// nothing.
void TrecordListFrm::closeEvent(QCloseEvent *e) {
    m_list->clear();
    m_files.clear();
    QWidget::closeEvent(e);
}

} // namespace tdx
