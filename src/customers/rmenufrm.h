#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>

namespace tdx {

struct AppContext;
class ClickLabel;

// The customer context menu: twelve picture items stacked in a borderless pop-up. It knows the
// customer it was opened for and which second pop-up is open beside it; what an item does is
// the feature's business (itemClicked).
class TrmenuFrm : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString customer; // "m_num"
        QString company;
        bool bookmarked = false;
    };

    explicit TrmenuFrm(AppContext &ctx, QWidget *parent = nullptr);

    // Opens for a customer at a point on the screen.
    void open(const State &state, const QPoint &at);
    const State &state() const { return m_state; }

    ClickLabel *item(int n) const { return m_items[n - 1]; }
    // The item's rectangle on the screen.
    QRect itemRect(int n) const;
    // The second pop-up open beside the menu (its screen rectangle), for the leave rule.
    void setSecond(QWidget *popup) { m_second = popup; }
    // Image1MouseMove: the item under the pointer is highlighted.
    void highlight(int n);
    int highlighted() const { return m_hover; }
    // sleave: the pointer left an item; outside the menu (and its second pop-up) it closes.
    void sleave(const QPoint &pointer);

Q_SIGNALS:
    void itemClicked(int n);
    // Every second pop-up goes (hover moved to another item, or the menu closes).
    void secondPopupsHidden();

protected:
    void showItem(int n, bool highlighted);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AppContext &m_ctx;
    ClickLabel *m_items[12];
    State m_state;
    int m_hover = 0;
    QPointer<QWidget> m_second;
};

} // namespace tdx
