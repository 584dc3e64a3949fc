// From a ring event's arrival at the client to the ringing alert showing the caller's company
// line, for a known caller, with officesim in-process on loopback: in an office of 300 customers
// and of 20,000 (callers picked across the whole register, most of them not among the loaded).
#include "benchutil.h"
#include "telephony/calldesk.h"

#include <QApplication>
#include <QSqlQuery>
#include <chrono>

using namespace tdx;
using namespace tdx::test;

namespace {

// The median time to a company line over rings from callers spread over the register.
double ringToAlert(int customers) {
    officesim::Options o;
    o.customers = customers;
    ClientRig rig(o);
    CallDesk d(rig);
    if (!d.login())
        return -1;
    QStringList callers;
    QSqlQuery q = rig.sim.server().store().exec(QStringLiteral("SELECT m_tel FROM customers "
                                                               "WHERE m_tel <> '' ORDER BY m_num"));
    QStringList all;
    while (q.next())
        all << q.value(0).toString();
    for (int i = 0; i < 15; ++i)
        callers << all[qsizetype(i) * (all.size() - 1) / 14];

    std::vector<double> times;
    for (const QString &caller : callers) {
        std::chrono::steady_clock::time_point shown;
        bool seen = false;
        const int before = int(d.alerts.ringing.size());
        const auto start = std::chrono::steady_clock::now();
        Q_EMIT d.lgu.OnSendRingEvent(QStringLiteral("ISDIAL:0|CALLERID:") + caller);
        for (int i = before; i < d.alerts.ringing.size() && !seen; ++i)
            if (!d.alerts.ringing[i].company.isEmpty() &&
                d.alerts.ringing[i].company != QStringLiteral("등록되지 않은 번호입니다.")) {
                seen = true;
                shown = d.alerts.ringingAt[i];
            }
        if (!seen)
            return -1;
        times.push_back(std::chrono::duration<double, std::milli>(shown - start).count());
        d.handler.onChannelOut(QString());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    const double small = ringToAlert(300);
    const double large = ringToAlert(20000);
    if (small <= 0 || large <= 0)
        return 1;
    bench::print("ring_to_alert_ms", large);
    bench::print("ring_to_alert_20k_vs_300", large / small);
    return 0;
}
