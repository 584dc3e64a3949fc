/*
 * Builds the shared title bar for frameless windows and connects its buttons to the window they
 * sit in.
 */
#include "calls/titlebar.h"

#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"
#include "widgets/flatbutton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tdx {

TitleBar makeTitleBar(QWidget *window, const QString &title, bool withMinimise) {
    auto *bar = new QWidget(window);
    bar->setObjectName(QStringLiteral("titleBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#titleBar{background:#2f5d9a} QLabel{color:white;"
                                      "font-weight:bold} QPushButton{border:none;color:white}"));
    bar->setFixedHeight(36);
    // Dragging works from the label as well, which fills most of the bar.
    DragArea::install(bar);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 6, 0);
    auto *label = plainLabel(bar, title);
    label->setObjectName(QStringLiteral("titleLabel"));
    DragArea::install(label);
    // Stretch 1 on the title pushes the buttons to the right edge.
    row->addWidget(label, 1);
    QPushButton *minimise = nullptr;
    if (withMinimise) {
        minimise = flatButton(QStringLiteral("－"), QStringLiteral("minimiseButton"), bar);
        minimise->setFixedSize(24, 24);
        QObject::connect(minimise, &QPushButton::clicked, window, &QWidget::showMinimized);
        row->addWidget(minimise);
    }
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"), bar);
    close->setFixedSize(24, 24);
    // Callers that want hiding instead disconnect this connection and make their own, as the
    // dialling pop-up does.
    QObject::connect(close, &QPushButton::clicked, window, &QWidget::close);
    row->addWidget(close);
    // minimise stays null when it was not asked for.
    return {bar, close, minimise};
}

} // namespace tdx
