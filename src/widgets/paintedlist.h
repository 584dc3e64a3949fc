#pragma once

#include <QListView>
#include <QSlider>
#include <vector>

namespace tdx {

// A list of the main view painted by a delegate (customers, calls): no selection, no editing,
// no frame, scrolled by the pixel with no bar of its own — the slider beside it moves it. A
// wheel notch moves about two lines.
//
// It measures a row once, when the row first has to be placed, and keeps the rows' tops: a page
// appended to a long list measures that page only, and painting, hit-testing and scrolling look
// rows up by their tops instead of walking the list. QListView itself measures every row again
// on each change, which grows with the list. Rows are measured again from the first one inserted,
// removed or changed; as in QListView's fixed resize mode, resizing the list keeps the heights.
class PaintedList : public QListView {
    Q_OBJECT
public:
    explicit PaintedList(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void setRootIndex(const QModelIndex &index) override;
    void reset() override;
    void doItemsLayout() override;
    QRect visualRect(const QModelIndex &index) const override;
    QModelIndex indexAt(const QPoint &point) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Height of all rows together.
    int contentsHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    int verticalOffset() const override;
    int horizontalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    // Rows from `row` on must be measured again.
    void forgetFrom(int row);
    void forgetAll() { forgetFrom(0); }
    // Measures the rows not measured yet; m_tops then holds rowCount() + 1 entries.
    void measure() const;
    int rowCount() const;
    // The row whose span holds content position y; -1 outside the rows.
    int rowAt(int y) const;
    QRect contentRect(int row) const;

    mutable std::vector<int> m_tops{0}; // top of each measured row, then the bottom of the last
    QObject *m_modelWatch = nullptr;    // the model's signals the view itself does not pass on
};

// The painted list above, set up as the tabs use it.
QListView *paintedList(const QString &objectName, QWidget *parent);

// The slider beside a painted list, kept in step with it both ways (its value is the list's
// maximum minus its position, one tenth of the range per page). Hidden while the list fits.
class ListSlider : public QSlider {
    Q_OBJECT
public:
    ListSlider(QListView *list, const QString &objectName, QWidget *parent);
    // set_cus_rs / set_call_rs: range, page step and value after the list's.
    void follow();

private:
    QListView *m_list;
    bool m_following = false;
};

} // namespace tdx
