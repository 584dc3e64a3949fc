// The client's resident memory as a task manager shows it — the client process and every process
// it started (the web engine's zygote, renderers and GPU process) — at the login view and after
// logging in to the demo office.
#include "benchutil.h"
#include "loginview.h"
#include "platform/web/webenginebrowser.h"
#include "telephony/telephonyfeature.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <unistd.h>

namespace {

struct ProcessInfo {
    qint64 parent = -1;
    qint64 rssKb = 0;
};

ProcessInfo info(const QString &pid) {
    ProcessInfo out;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("PPid:"))
            out.parent = line.mid(5).trimmed().toLongLong();
        else if (line.startsWith("VmRSS:"))
            out.rssKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return out;
}

// VmRSS of this process and all its descendants, in kB.
qint64 treeRssKb() {
    QHash<qint64, ProcessInfo> all;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        if (number)
            all.insert(id, info(pid));
    }
    QList<qint64> tree{qint64(getpid())};
    qint64 total = 0;
    for (qsizetype i = 0; i < tree.size(); ++i) {
        total += all.value(tree[i]).rssKb;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it.value().parent == tree[i])
                tree << it.key();
    }
    return total;
}

} // namespace

int main(int argc, char *argv[]) {
    // As the tests run it: the engine's sandbox refuses to start under root.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    tdx::test::ClientRig rig(300);
    // The rig's Centrex window has a stand-in page; here it has the web engine, as the program's.
    rig.client.telephony().setBrowserFactory([&rig](QWidget *parent) {
        return tdx::WebEngineBrowser::create(parent, rig.ctx.hosts().trustedCertificates());
    });
    tdx::TmainFrm &w = rig.client.window();
    rig.start();
    QTest::qWait(3000); // whatever the login view starts has come up
    bench::print("rss_login_view_kb", double(treeRssKb()));
    bench::fillLogin(w);
    bench::clickLogin(w);
    if (!w.mainViewShown())
        return 1;
    QTest::qWait(5000); // the service pages opened at login have loaded
    bench::print("rss_after_login_kb", double(treeRssKb()));
    return 0;
}
