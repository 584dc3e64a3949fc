#pragma once

#include "widgets/pagewindow.h"

namespace tdx {

// TDirectionFrm: the directions page, from which the office's directions go to a customer as an
// AlimTalk; the page's "kakao_close" closes it.
class TDirectionFrm : public PageWindow {
    Q_OBJECT
public:
    explicit TDirectionFrm(const BrowserFactory &browsers, QWidget *parent = nullptr);
};

} // namespace tdx
