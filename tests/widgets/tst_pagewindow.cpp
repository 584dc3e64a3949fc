/*
 * Checks where a page window opens for an owner window: centred on the owner when it fits,
 * otherwise kept inside the primary screen's available area. Each row puts a frameless 200×150
 * owner at an offset from that area's top-left, then shows a 320×240 page whose browser factory
 * returns an UnavailableBrowser.
 */
#include "platform/web/webenginebrowser.h"
#include "widgets/pagewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace tdx;

class TestPageWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Centred on its owner, and kept on the screen when the owner sits at the desktop's edge.
    void placedOnItsOwnerInsideTheScreen_data() {
        QTest::addColumn<QPoint>("ownerAt");
        QTest::addColumn<bool>("centred");
        QTest::newRow("owner in the middle") << QPoint(300, 200) << true;
        // If the page is 320 wide, centring it on this owner's centre (x 100) would put its left
        // edge at -60, so it must be pushed in and is no longer centred.
        QTest::newRow("owner at the left edge") << QPoint(0, 0) << false;
        QTest::newRow("owner past the bottom right") << QPoint(700, 500) << false;
    }
    void placedOnItsOwnerInsideTheScreen() {
        QFETCH(QPoint, ownerAt);
        QFETCH(bool, centred);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget owner(nullptr, Qt::FramelessWindowHint);
        owner.setGeometry(QRect(area.topLeft() + ownerAt, QSize(200, 150)));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        PageWindow page(
            QStringLiteral("그룹관리"), QSize(320, 240),
            [](QWidget *parent) -> EmbeddedBrowser * { return new UnavailableBrowser(parent); });
        page.showPage(QUrl(QStringLiteral("https://127.0.0.1/page")), &owner);
        // Every row must stay inside the screen; only the middle row must also keep the centres
        // equal.
        QVERIFY(area.contains(page.geometry()));
        QCOMPARE(page.geometry().center() == owner.frameGeometry().center(), centred);
    }
};

QTEST_MAIN(TestPageWindow)
#include "tst_pagewindow.moc"
