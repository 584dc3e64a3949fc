/*
 * Implements a list view that measures rows only when needed and keeps their running tops, plus a
 * factory that sets it up and a slider that drives it. measure() extends m_tops from the first
 * unmeasured row, and forgetFrom() trims it when rows are inserted, removed, moved or changed.
 * Placing, hit-testing, painting and scrolling all find rows in m_tops by binary search. The
 * hidden scroll bar holds the pixel offset; ListSlider mirrors it inverted, sets it when dragged
 * and is updated through follow().
 */
#include "widgets/paintedlist.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace tdx {

PaintedList::PaintedList(QWidget *parent) : QListView(parent) {}

void PaintedList::setModel(QAbstractItemModel *model) {
    // Deleting the watcher drops its connections to the previous model, because it is their
    // context object; heights from the old model are forgotten before the base call.
    delete m_modelWatch;
    m_modelWatch = nullptr;
    forgetAll();
    QListView::setModel(model);
    if (!model)
        return;
    // The view gets no virtual call for rowsRemoved, moves or layout changes, so they are watched
    // here; rowsRemoved forgets again so rows measured against the old count between the two
    // removal signals are measured afresh.
    m_modelWatch = new QObject(this);
    connect(model, &QAbstractItemModel::rowsRemoved, m_modelWatch,
            [this](const QModelIndex &parent, int first) {
                if (parent == rootIndex())
                    forgetFrom(first);
            });
    // A move or a layout change may put any row anywhere, so every height is dropped.
    for (auto moved : {&QAbstractItemModel::rowsMoved, &QAbstractItemModel::columnsMoved})
        connect(model, moved, m_modelWatch, [this] { forgetAll(); });
    connect(model, &QAbstractItemModel::layoutChanged, m_modelWatch, [this] { forgetAll(); });
}

void PaintedList::setRootIndex(const QModelIndex &index) {
    forgetAll();
    QListView::setRootIndex(index);
}

void PaintedList::reset() {
    forgetAll();
    QListView::reset();
}

void PaintedList::forgetFrom(int row) {
    // Keeps entries 0..row, so the row's own top survives and measure() restarts there: tops
    // {0,30,60,90} and forgetFrom(1) leave {0,30}. A row at or past the measured end changes
    // nothing.
    if (row >= 0 && std::size_t(row) + 1 < m_tops.size())
        m_tops.resize(std::size_t(row) + 1);
}

int PaintedList::rowCount() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

void PaintedList::measure() const {
    const auto rows = std::size_t(rowCount());
    if (m_tops.size() > rows + 1)
        m_tops.resize(rows + 1);
    if (m_tops.size() == rows + 1)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = QRect(0, 0, viewport()->width(), 0);
    // Starts at the first unmeasured row, whose top is the last entry; a hidden row or one without
    // a delegate adds 0, and negative hints count as 0, so tops never decrease, as rowAt's binary
    // search needs.
    for (int row = int(m_tops.size()) - 1; row < int(rows); ++row) {
        int height = 0;
        if (!isRowHidden(row)) {
            const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
            if (QAbstractItemDelegate *delegate = itemDelegateForIndex(index))
                height = std::max(0, delegate->sizeHint(option, index).height());
        }
        m_tops.push_back(m_tops.back() + height);
    }
}

int PaintedList::contentsHeight() const {
    measure();
    return m_tops.back();
}

int PaintedList::rowAt(int y) const {
    measure();
    if (y < 0 || y >= m_tops.back())
        return -1;
    // upper_bound finds the first top above y, and the row before it holds y: tops {0,30,60,90}
    // and y 45 give index 2, so row 1. Zero-height rows share the next row's top and are passed
    // over.
    return int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin()) - 1;
}

QRect PaintedList::contentRect(int row) const {
    // Reads m_tops without measuring, so measure() must have run and row must lie in
    // 0..rowCount()-1.
    const auto r = std::size_t(row);
    return {0, m_tops[r], viewport()->width(), m_tops[r + 1] - m_tops[r]};
}

void PaintedList::doItemsLayout() {
    // Skips QListView's own layout, which would measure every row.
    measure();
    QAbstractItemView::doItemsLayout();
}

QRect PaintedList::visualRect(const QModelIndex &index) const {
    // An index from another model, parent or column, or past the end, gets an empty rectangle,
    // which scrollTo treats as nothing to do.
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != modelColumn() || index.row() >= rowCount())
        return {};
    measure();
    return contentRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex PaintedList::indexAt(const QPoint &point) const {
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = rowAt(point.y() + verticalOffset());
    return row < 0 ? QModelIndex() : model()->index(row, modelColumn(), rootIndex());
}

void PaintedList::scrollTo(const QModelIndex &index, ScrollHint hint) {
    const QRect rect = visualRect(index);
    if (rect.isNull())
        return;
    // Brings the scroll range up to date first, since the scroll bar clamps any value outside its
    // range.
    updateGeometries();
    const int height = viewport()->height();
    const int top = rect.top() + verticalOffset();
    int value = verticalOffset();
    switch (hint) {
    // Viewport 200 high, offset 100, row top 350 and height 40: the row's bottom 390 is past 300,
    // so the offset becomes 190.
    case EnsureVisible:
        if (top < value)
            value = top;
        else if (top + rect.height() > value + height)
            value = top + rect.height() - height;
        break;
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = top + rect.height() - height;
        break;
    case PositionAtCenter:
        // Top 350, height 40, viewport 200: 350 + (40 - 200) / 2 = 270; the scroll bar clamps
        // values outside its range.
        value = top + (rect.height() - height) / 2;
        break;
    }
    verticalScrollBar()->setValue(value);
}

void PaintedList::paintEvent(QPaintEvent *event) {
    measure();
    const QRect area = event->rect();
    const int offset = verticalOffset();
    // -1 means the dirty area lies below the last row or the list is empty, so nothing is drawn.
    int row = rowAt(std::max(0, area.top() + offset));
    if (row < 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    // Stops at the first row whose top is below the dirty area; zero-height rows are skipped, and
    // the base state is restored each time so only the current row gets the focus flag.
    for (const int rows = rowCount();
         row < rows && m_tops[std::size_t(row)] - offset <= area.bottom(); ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        option.rect = contentRect(row).translated(-horizontalOffset(), -offset);
        if (option.rect.isEmpty())
            continue;
        option.state = state;
        if (index == currentIndex() && hasFocus())
            option.state |= QStyle::State_HasFocus;
        if (QAbstractItemDelegate *delegate = itemDelegateForIndex(index))
            delegate->paint(&painter, option, index);
    }
}

void PaintedList::resizeEvent(QResizeEvent *event) {
    // The range follows the new height at once; QListView would wait for a pending layout.
    QAbstractItemView::resizeEvent(event);
}

void PaintedList::scrollContentsBy(int dx, int dy) {
    // Moves the painted pixels by the delta, so only the uncovered strip needs painting.
    viewport()->scroll(dx, dy);
}

void PaintedList::updateGeometries() {
    const int contents = contentsHeight();
    QScrollBar *bar = verticalScrollBar();
    // 1000 pixels of rows in a 300-pixel viewport give the range 0..700 and a page of 300; rows
    // shorter than the viewport give 0..0, which hides the ListSlider.
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, contents - viewport()->height()));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

int PaintedList::verticalOffset() const {
    return verticalScrollBar()->value();
}

int PaintedList::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

QModelIndex PaintedList::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    // With no current row, -1 sends Down or Next to row 0, and every other move is clamped to row
    // 0.
    int row = current.isValid() ? current.row() : -1;
    const int page = viewport()->height();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MovePageUp:
        // Pages by the viewport height from the current row's top: rows 30 high, a 300-pixel page
        // and row 20 (top 600) go to the row at 300, row 10. Page Down stays inside the content so
        // rowAt finds a row.
        row = row < 0 ? 0 : rowAt(std::max(0, contentRect(row).top() - page));
        break;
    case MovePageDown:
        row = row < 0 ? 0 : rowAt(std::min(contentsHeight() - 1, contentRect(row).top() + page));
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), modelColumn(), rootIndex());
}

void PaintedList::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) {
    if (!selectionModel())
        return;
    // The band arrives in viewport coordinates and may be drawn upwards; a band wholly outside the
    // rows selects nothing, but the empty selection still goes out with the command so its clear
    // flags apply.
    const QRect content = rect.normalized().translated(0, verticalOffset());
    const int height = contentsHeight();
    QItemSelection selection;
    if (height > 0 && content.bottom() >= 0 && content.top() < height) {
        const int first = rowAt(std::max(0, content.top()));
        const int last = rowAt(std::min(height - 1, content.bottom()));
        selection.select(model()->index(first, modelColumn(), rootIndex()),
                         model()->index(last, modelColumn(), rootIndex()));
    }
    selectionModel()->select(selection, command);
}

void PaintedList::rowsInserted(const QModelIndex &parent, int start, int end) {
    if (parent == rootIndex())
        forgetFrom(start);
    QListView::rowsInserted(parent, start, end);
}

void PaintedList::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) {
    if (parent == rootIndex())
        forgetFrom(start);
    QListView::rowsAboutToBeRemoved(parent, start, end);
}

void PaintedList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                              const QList<int> &roles) {
    // A changed row may have changed its height.
    if (topLeft.parent() == rootIndex()) {
        forgetFrom(topLeft.row());
        // Queues a layout whose doItemsLayout() measures the forgotten rows and updates the scroll
        // range.
        scheduleDelayedItemsLayout();
    }
    QListView::dataChanged(topLeft, bottomRight, roles);
}

QListView *paintedList(const QString &objectName, QWidget *parent) {
    auto *view = new PaintedList(parent);
    view->setObjectName(objectName);
    // The scroll bar stays hidden but still holds the pixel offset that ListSlider reads and sets,
    // 35 pixels per step.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFrameShape(QFrame::NoFrame);
    view->setMouseTracking(true);
    view->verticalScrollBar()->setSingleStep(35);
    return view;
}

ListSlider::ListSlider(QListView *list, const QString &objectName, QWidget *parent)
    : QSlider(Qt::Vertical, parent), m_list(list) {
    setObjectName(objectName);
    setFixedWidth(12);
    hide();
    // The slider runs opposite to the list, so the list goes to maximum minus value; m_following
    // stops this write-back while follow() updates the slider.
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (!m_following)
            m_list->verticalScrollBar()->setValue(maximum() - v);
    });
}

void ListSlider::follow() {
    QScrollBar *bar = m_list->verticalScrollBar();
    const int max = bar->maximum();
    m_following = true;
    if (max <= 0) {
        hide();
    } else {
        // List maximum 700 and position 100 give a page step of 70 and a value of 600; a maximum
        // of 10 or less keeps the earlier page step.
        setMaximum(max);
        if (max > 10)
            setPageStep(max / 10);
        setValue(max - bar->value());
        show();
    }
    m_following = false;
}

} // namespace tdx
