/*
 * A fixed-size page window for sending directions, kept on top and blocking the rest of the
 * application until the page's "kakao_close" command closes it.
 */
#include "console/directionfrm.h"

namespace tdx {

TDirectionFrm::TDirectionFrm(const BrowserFactory &browsers, QWidget *parent)
    : PageWindow(QStringLiteral("찾아오시는길 알림톡 발송"), QSize(420, 520), browsers, parent) {
    setObjectName(QStringLiteral("DirectionFrm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    connect(this, &PageWindow::command, this, [this](const QString &title) {
        if (title == QLatin1String("kakao_close"))
            close();
    });
}

} // namespace tdx
