#pragma once

#include "widgets/picturecache.h"

#include "notifications/core/feed.h"

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QListView;

namespace tdx {

struct AppContext;
class ListSlider;

// Paints the feed: date markers (clock picture and the date) and entries (background, the
// kind's rounded box, the text word-wrapped beside it, "img/new.gif" after an unread one).
class FeedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Part { None, Box, Text };
    static constexpr int kDateHeight = 34;
    static constexpr int kTextWidth = 180;

    explicit FeedDelegate(QString programDir, QObject *parent = nullptr);

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a part of an entry sits in its row, and which part a point hits.
    static QRect boxRect(const QRect &row);
    static QRect textRect(const QRect &row);
    static QRect newRect(const QRect &row);
    static Part hit(const QModelIndex &index, const QRect &row, const QPoint &pos);
    static QFont textFont(const QFont &base);

private:
    PictureCache m_pictures;
};

// The notifications tab: the feed with its slider, the refresh button, and the panel of a
// handed-over task (hidden until an entry of one is clicked).
class FeedTab : public QWidget {
    Q_OBJECT
public:
    FeedTab(AppContext &ctx, notifications::FeedModel &model, QWidget *parent = nullptr);

    QListView *view() const { return m_view; }
    QWidget *taskPanel() const { return m_panel; }
    // Screen-independent rectangle of an entry's part, in the list's viewport.
    QRect partRect(int row, FeedDelegate::Part part) const;

    // show_manage's card into the panel, which comes to the front.
    void showTask(const notifications::TaskCard &card);
    void set_alrim_rs();

Q_SIGNALS:
    void refreshRequested();
    // An entry's box or text (its row in the model).
    void entryClicked(int row);
    void dialRequested(const QString &number);
    void smsRequested(const QString &number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPanel();

    AppContext &m_ctx;
    notifications::FeedModel &m_model;
    QListView *m_view;
    ListSlider *m_slider;
    QWidget *m_panel = nullptr;
    QLabel *m_sender = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_phone = nullptr;
    QLabel *m_content = nullptr;
    QString m_mobile;
};

} // namespace tdx
