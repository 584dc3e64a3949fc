#pragma once

#include "widgets/picturecache.h"

#include "calls/core/calllist.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

class QListView;

namespace tdx {

struct AppContext;
class ListSlider;

// Paints the calls tab's rows: date bands, calls (direction picture, name line, memo line,
// call-back button and time, separator) and the "더보기" panel.
class CallDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { None, Name, CallBack, More };
    static constexpr int kCallHeight = 80;
    static constexpr int kHeaderHeight = 40;
    static constexpr int kMoreHeight = 52;

    explicit CallDelegate(QString programDir, QObject *parent = nullptr);

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a part of a row sits in the row's rectangle, and which part a point hits.
    static QRect partRect(Part part, const QRect &row, bool withMemo = true);
    static Part hit(const QModelIndex &index, const QRect &row, const QPoint &pos);

private:
    PictureCache m_pictures;
};

// The calls tab of the main view: the user's calls, newest first, under date headers, 20 at a
// time, with the slider beside the list.
class CallsTab : public QWidget {
    Q_OBJECT
public:
    CallsTab(AppContext &ctx, CallHistory &history, QWidget *parent = nullptr);

    // Opening the tab: the missed calls are seen, the list is built from its first page.
    void reload();
    // "더보기": the next page under the loaded ones.
    void loadMore();
    void remove_callhistory_control();
    void display_callhistory_data();
    void set_call_rs();

    CallListModel &model() { return m_model; }
    QListView *view() const { return m_view; }
    // Screen rectangle of a part of a row (for tests and the pop-ups).
    QRect partRect(int row, CallDelegate::Part part) const;

Q_SIGNALS:
    // The name line of a call from a number no customer has: register it.
    void newCustomerRequested(const QString &number);
    void callBackRequested(const QString &number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onClick(const QPoint &pos);

    AppContext &m_ctx;
    CallHistory &m_history;
    CallListModel m_model;
    QListView *m_view;
    ListSlider *m_slider;
};

} // namespace tdx
