#pragma once

#include <QListView>
#include <QSlider>

namespace tdx {

// A list of the main view painted by a delegate (customers, calls): no selection, no editing,
// no frame, scrolled by the pixel with no bar of its own — the slider beside it moves it. A
// wheel notch moves about two lines.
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
