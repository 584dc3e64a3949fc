/*
 * Shows the U+ password-renewal guide in a scrolling dialog, with a picture button that opens the
 * Centrex password-change page for the office phone it was given. The guide and the button sit in
 * one content widget inside the scroll area. The dialog's own event filter takes over wheel
 * scrolling on the scroll area's viewport, and showing the dialog moves focus into the scroll
 * area.
 */
#include "telephony/pwfrm.h"

#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tdx {

TpwFrm::TpwFrm(AppContext &ctx, QString phone, QWidget *parent)
    : QDialog(parent), m_ctx(ctx), m_phone(std::move(phone)), m_scroll(new QScrollArea(this)) {
    setObjectName(QStringLiteral("pwFrm"));
    setWindowTitle(QStringLiteral("유플러스 비밀번호 변경"));
    resize(560, 640);
    auto *layout = new QVBoxLayout(this);
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
    auto *content = new QWidget;
    auto *inner = new QVBoxLayout(content);
    auto *guide = new ClickLabel(content);
    guide->setObjectName(QStringLiteral("guidePicture"));
    guide->setPicture(m_ctx.file(QStringLiteral("img/pw_guide.png")),
                      QStringLiteral("U+ 비밀번호는 12개월마다 변경해야 합니다.\n\n"
                                     "1. 아래 버튼을 눌러 U+ 센트릭스 관리 화면을 엽니다.\n"
                                     "2. 현재 비밀번호와 새 비밀번호를 입력하고 저장합니다.\n"
                                     "3. Tandrivox의 설정 화면에서 새 비밀번호를 저장합니다."));
    // The guide is held at least kScrollRange tall; since the content widget is resizable, its
    // height sets the vertical scroll bar's range.
    guide->setMinimumHeight(kScrollRange);
    guide->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    guide->setWordWrap(true);
    auto *button = new ClickLabel(content);
    button->setObjectName(QStringLiteral("changeButton"));
    button->setPicture(m_ctx.file(QStringLiteral("img/pw_button.png")),
                       QStringLiteral("비밀번호 변경하기"));
    button->setStyleSheet(
        QStringLiteral("background:#2f5d9a;color:white;padding:10px;font-weight:bold"));
    connect(button, &ClickLabel::clicked, this, &TpwFrm::openChangePage);
    inner->addWidget(guide);
    inner->addWidget(button);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    // Wheel events reach the viewport rather than the scroll area itself, so the filter must sit
    // there for eventFilter to see them.
    m_scroll->viewport()->installEventFilter(this);
    layout->addWidget(m_scroll);
}

void TpwFrm::openChangePage() {
    // The phone is appended as given, with no encoding: for a phone of 0212345678 the path ends in
    // pwc.html?id=0212345678.
    m_ctx.launcher.openUrl(
        m_ctx.hosts().centrexUrl(QStringLiteral("/premium/backoffice/pwc.html?id=") + m_phone));
}

void TpwFrm::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // Focus is moved after the base show so that keyboard scrolling works at once.
    m_scroll->setFocus();
}

bool TpwFrm::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        // Two lines a notch: down for a negative delta, up otherwise.
        QScrollBar *bar = m_scroll->verticalScrollBar();
        // A single step of 20 gives a step of 40: a notch with a delta of -120 raises the value by
        // 40, and one of +120 lowers it by 40.
        const int step = 2 * bar->singleStep();
        bar->setValue(bar->value() +
                      (static_cast<QWheelEvent *>(event)->angleDelta().y() < 0 ? step : -step));
        // Returning true consumes the event, so the scroll area does not also apply its own wheel
        // scrolling on top of this step.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tdx
