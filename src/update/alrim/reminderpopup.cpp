#include "reminderpopup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

ReminderPopup::ReminderPopup(const QString &key, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("alrimPopup"));
    setWindowTitle(QStringLiteral("일정 알림"));
    setFixedSize(280, 140);
    auto *layout = new QVBoxLayout(this);
    auto *headline = new QLabel(QStringLiteral("곧 시작하는 일정이 있습니다."), this);
    headline->setObjectName(QStringLiteral("headline"));
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    // The key comes from the service: shown as typed, never as rich text.
    m_detail = new QLabel(key, this);
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    layout->addWidget(m_detail, 1);
    auto *close = new QPushButton(QStringLiteral("확인"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void ReminderPopup::placeInCorner() {
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 5, area.bottom() - height());
    }
}

std::optional<QString> reminderKey(const QStringList &arguments) {
    // The client passes the key as one argument of its own, whatever it holds; more are
    // not the client's and are ignored.
    if (arguments.size() < 2)
        return std::nullopt;
    return arguments[1];
}
