// From the login button to the main view against an in-process officesim with the demo office.
#include "benchutil.h"
#include "loginview.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        tdx::test::ClientRig rig(300);
        tdx::TmainFrm &w = rig.client.window();
        rig.start();
        bench::fillLogin(w);
        times.push_back(bench::medianMs(1, [&] { bench::clickLogin(w); }));
        if (!w.mainViewShown())
            return 1;
    }
    std::sort(times.begin(), times.end());
    bench::print("login_to_main_ms", times[times.size() / 2]);
    return 0;
}
