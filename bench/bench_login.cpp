// From the login button to the main view against an in-process officesim with the demo office.
#include "benchutil.h"
#include "officesim/demodata.h"
#include "mainwindow/mainfrm.h"
#include "widgets/placeholderedit.h"
#include "support/client/clientrig.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        tdx::test::ClientRig rig(300);
        tdx::TmainFrm &w = rig.client.window();
        rig.start();
        tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("phoneEdit")),
                         QString::fromLatin1(officesim::Demo::kPhone));
        tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("idEdit")),
                         QString::fromLatin1(officesim::Demo::kAccount));
        tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("passwordEdit")),
                         QString::fromLatin1(officesim::Demo::kPassword));
        times.push_back(bench::medianMs(1, [&] {
            QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("loginButton")),
                              Qt::LeftButton);
        }));
        if (!w.mainViewShown())
            return 1;
    }
    std::sort(times.begin(), times.end());
    bench::print("login_to_main_ms", times[times.size() / 2]);
    return 0;
}
