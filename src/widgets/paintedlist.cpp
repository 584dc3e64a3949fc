#include "widgets/paintedlist.h"

#include <QScrollBar>

namespace tdx {

QListView *paintedList(const QString &objectName, QWidget *parent) {
    auto *view = new QListView(parent);
    view->setObjectName(objectName);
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
        setMaximum(max);
        if (max > 10)
            setPageStep(max / 10);
        setValue(max - bar->value());
        show();
    }
    m_following = false;
}

} // namespace tdx
