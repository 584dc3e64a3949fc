/*
 * Provides frameless, always-on-top tool windows that slide in from the point given by toastSlide
 * toward its end point on the primary screen's available area. The base class owns the slide
 * animation, and its line() helper makes plain-text, word-wrapped labels across the width with a
 * 12 px margin on each side. TnalrimFrm keeps the content of its last show_form call and emits it
 * when either label is clicked. AlertFrm sets out a picture, number, company, a captioned detail
 * and an employee line, all filled by setLines.
 */
#include "notifications/toasts.h"

#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>

namespace tdx {

Toast::Toast(const QString &title, QSize size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_slide(new QPropertyAnimation(this, "pos", this)) {
    // The user may be typing elsewhere: a toast never takes the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(title);
    setFixedSize(size);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("Toast{background:white;border:1px solid #2f5d9a}"));
    m_slide->setDuration(notifications::kSlideMs);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
}

void Toast::popUp() {
    // Without a primary screen, the area is just the toast's own size at the origin.
    QRect area(QPoint(0, 0), size());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    const notifications::Slide slide = notifications::toastSlide(area, size());
    // A running slide is stopped first so it cannot carry on from an old position.
    m_slide->stop();
    // The window is moved before it is shown, so it first appears at the start point.
    move(slide.from);
    show();
    raise();
    m_slide->setStartValue(slide.from);
    m_slide->setEndValue(slide.to);
    m_slide->start();
}

QLabel *Toast::line(const QString &objectName, int y, int height, QLabel *l) {
    // A label passed in, such as a ClickLabel, is reused so it gets the same geometry and
    // plain-text setting.
    if (!l)
        l = new QLabel(this);
    l->setObjectName(objectName);
    // For the 260 px notification toast the label is 236 px wide.
    l->setGeometry(12, y, width() - 24, height);
    l->setWordWrap(true);
    // Names and SMS bodies are shown as typed: rich text could paint a fake warning, read a
    // picture from the disk, and a few nested tables take the layout minutes.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// ---------------------------------------------------------------- the notification toast

TnalrimFrm::TnalrimFrm(QWidget *parent) : Toast(QStringLiteral("알림"), QSize(260, 92), parent) {
    setObjectName(QStringLiteral("nalrimFrm"));
    auto *head = new ClickLabel(this);
    line(QStringLiteral("headline"), 14, 24, head);
    head->setText(notifications::kToastHeadline);
    head->setStyleSheet(QStringLiteral("font-weight:bold;color:#2f5d9a"));
    auto *text = new ClickLabel(this);
    line(QStringLiteral("kindText"), 44, 36, text);
    text->setText(notifications::kToastNoContent);
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"), this);
    close->setGeometry(width() - 26, 4, 22, 22);
    // The close button only hides the toast; the same window is reused for the next notification.
    connect(close, &QPushButton::clicked, this, &QWidget::hide);
    // Both labels emit m_content as set by the latest show_form; before any call it is the default
    // content.
    for (ClickLabel *l : {head, text})
        connect(l, &ClickLabel::clicked, this, [this] { Q_EMIT clicked(m_content); });
}

void TnalrimFrm::show_form(const QString &kind, const QString &name) {
    // The content is stored before popUp, so a click during the slide already gets the new
    // content.
    m_content = notifications::toastFor(kind, name);
    // The label is found by the object name given to it in the constructor.
    findChild<QLabel *>(QStringLiteral("kindText"))->setText(m_content.text);
    popUp();
}

// ---------------------------------------------------------------- ringing and SMS alerts

AlertFrm::AlertFrm(const QString &title, const QString &detailCaption, QWidget *parent)
    : Toast(title, kSize, parent) {
    auto *heading = plainLabel(this, title);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setGeometry(0, 0, kSize.width(), 30);
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("background:#2f5d9a;color:white;font-weight:bold"));
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("closeButton"), this);
    close->setGeometry(kSize.width() - 28, 3, 24, 24);
    // close() deletes the window only where WA_DeleteOnClose is set, as for the ringing alert;
    // otherwise it hides it.
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    m_picture = new ClickLabel(this);
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setCursor(Qt::ArrowCursor);
    m_picture->setGeometry(12, 42, 64, 64);
    m_number = plainLabel(this);
    m_number->setObjectName(QStringLiteral("numberLine"));
    m_number->setGeometry(88, 42, 190, 26);
    m_number->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold"));
    m_company = plainLabel(this);
    m_company->setObjectName(QStringLiteral("companyLine"));
    m_company->setGeometry(88, 70, 190, 36);
    m_company->setWordWrap(true);
    // The lines stack downward: caption 116 to 136, detail 138 to 198, employee 206 to 236.
    m_detailCaption = line(QStringLiteral("detailCaption"), 116, 20);
    m_detailCaption->setText(detailCaption);
    m_detailCaption->setStyleSheet(QStringLiteral("color:#5d6c95"));
    m_detail = line(QStringLiteral("detailLine"), 138, 60);
    m_detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_employee = line(QStringLiteral("employeeLine"), 206, 30);
    m_employee->setStyleSheet(QStringLiteral("color:#2f5d9a"));
}

void AlertFrm::setLines(const AlertLines &lines) {
    // An empty picture leaves the previous one in place.
    if (!lines.picture.isEmpty())
        m_picture->setPicture(lines.picture);
    m_number->setText(lines.number);
    m_company->setText(lines.company);
    m_detail->setText(lines.detail);
    // The caption and the detail are shown or hidden together.
    m_detailCaption->setVisible(lines.detailShown);
    m_detail->setVisible(lines.detailShown);
    m_employee->setText(lines.employee);
}

} // namespace tdx
