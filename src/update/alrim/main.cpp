// The reminder pop-up: a small window on top of the others telling the user that a scheduled
// appointment is near, with the reminder's key as the client passed it. It stays until closed.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QString key = app.arguments().value(1);

    QWidget window(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window.setObjectName(QStringLiteral("alrimPopup"));
    window.setWindowTitle(QStringLiteral("일정 알림"));
    window.setFixedSize(280, 140);
    auto *layout = new QVBoxLayout(&window);
    auto *headline = new QLabel(QStringLiteral("곧 시작하는 일정이 있습니다."), &window);
    QFont bold = headline->font();
    bold.setBold(true);
    headline->setFont(bold);
    layout->addWidget(headline);
    // The key comes from the service: shown as typed, never as rich text.
    auto *detail = new QLabel(key, &window);
    detail->setTextFormat(Qt::PlainText);
    detail->setWordWrap(true);
    layout->addWidget(detail, 1);
    auto *close = new QPushButton(QStringLiteral("확인"), &window);
    layout->addWidget(close, 0, Qt::AlignRight);
    QObject::connect(close, &QPushButton::clicked, &window, &QWidget::close);

    // The bottom-right corner of the work area, as the client's own pop-ups.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.right() - window.width() - 5, area.bottom() - window.height());
    }
    window.show();
    return app.exec();
}
