/*
 * The statistics pop-up: one label per statistics item stacked in a fixed-width column, all
 * watched by the pop-up's own event filter, which moves the highlight, hides the pop-up when the
 * pointer leaves it and emits chosen with the clicked label's page class.
 */
#include "console/statfrm.h"

#include "console/core/consolerules.h"

#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tdx {

namespace {
// The highlighted item: background 9792349 (BGR) and white text; the others white and black.
const QString kHot = QStringLiteral("background:#5d6c95;color:white;padding-left:8px");
const QString kCold = QStringLiteral("background:white;color:black;padding-left:8px");
} // namespace

TstatFrm::TstatFrm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("statFrm"));
    // Showing it leaves focus with the window it was opened from.
    setAttribute(Qt::WA_ShowWithoutActivating);
    const auto &items = console::statisticsItems();
    // Four items give 130 × 104 pixels.
    setFixedSize(kItemWidth, kItemHeight * int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        auto *l = new QLabel(items[i].caption, this);
        l->setObjectName(QStringLiteral("statItem%1").arg(i + 1));
        l->setProperty("pageClass", items[i].pageClass);
        l->setGeometry(0, i * kItemHeight, kItemWidth, kItemHeight);
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(kCold);
        l->setAttribute(Qt::WA_Hover);
        l->installEventFilter(this);
        m_items << l;
    }
}

void TstatFrm::highlight(QLabel *item) {
    // Repeated moves over the same label return here without restyling it.
    if (item == m_hot)
        return;
    if (m_hot)
        m_hot->setStyleSheet(kCold);
    m_hot = item;
    m_hot->setStyleSheet(kHot);
}

bool TstatFrm::eventFilter(QObject *watched, QEvent *event) {
    auto *item = qobject_cast<QLabel *>(watched);
    if (!item || !m_items.contains(item))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        highlight(item);
        break;
    case QEvent::Leave:
        // Leave also fires when passing from one label to the next; the pop-up hides only when the
        // pointer is outside all of it.
        if (!rect().contains(mapFromGlobal(QCursor::pos())))
            hide();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            hide();
            Q_EMIT chosen(item->property("pageClass").toString());
        }
        break;
    default:
        break;
    }
    // Events are never consumed here, so the labels still receive them.
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
