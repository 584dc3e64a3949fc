#pragma once

#include "widgets/pagewindow.h"

namespace tdx {

// TcalendarFrm: the service's schedule page. Its "save" means the reminders changed.
class TcalendarFrm : public PageWindow {
    Q_OBJECT
public:
    explicit TcalendarFrm(const BrowserFactory &browsers, QWidget *parent = nullptr);

Q_SIGNALS:
    void saved();
};

} // namespace tdx
