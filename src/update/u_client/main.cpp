// The updater: u_client <service http> <service https> <CA file> <program folder> <client>.
// Exit code 0 when the client is up to date or was updated, 1 when it could not be.
#include "service/release.h"
#include "update/core/versioncheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

using namespace tdx;

namespace {

void tell(const QString &text, QMessageBox::Icon icon) {
    // Nobody to tell in a run without a desktop (the updater's tests).
    if (qEnvironmentVariableIsSet("TDX_UPDATER_SILENT"))
        return;
    QMessageBox box(icon, QStringLiteral("업데이트"), text);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6)
        return 2;
    Hosts hosts;
    hosts.serviceHttp = QUrl(args[1]);
    hosts.serviceHttps = QUrl(args[2]);
    hosts.caFile = args[3];
    const QString programDir = args[4];
    const QString client = args[5];
    // Whatever happens, the office gets its client back.
    auto restart = [&](int code) {
        QProcess::startDetached(client, {}, programDir);
        return code;
    };

    const std::optional<QString> published = publishedVersion(hosts, 10000);
    if (!published || !update::compareVersions(*published, *published)) {
        tell(QStringLiteral("업데이트 정보를 받지 못했습니다. 잠시 후 다시 시도해 주세요."),
             QMessageBox::Warning);
        return restart(1);
    }
    if (!QFileInfo(programDir).isWritable()) {
        tell(QStringLiteral("새 버전 ") + *published +
                 QStringLiteral("이(가) 있습니다.\n이 설치는 시스템의 패키지 관리자가 관리합니다. "
                                "패키지 관리자로 업데이트한 뒤 프로그램을 다시 시작해 주세요."),
             QMessageBox::Information);
        return restart(0);
    }
    const QString package = QDir(programDir).filePath(QStringLiteral("update.pkg"));
    const update::PackageResult got = update::downloadPackage(hosts, package);
    if (!got.ok) {
        tell(QStringLiteral("업데이트 파일을 받지 못했습니다. 잠시 후 다시 시도해 주세요."),
             QMessageBox::Warning);
        return restart(1);
    }
    QFile in(package);
    const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    in.close();
    const update::InstallResult installed = update::installPackage(bytes, programDir, *published);
    QFile::remove(package);
    if (!installed.ok) {
        tell(QStringLiteral("업데이트를 설치하지 못했습니다. 관리자에게 문의하세요."),
             QMessageBox::Critical);
        return restart(1);
    }
    return restart(0);
}
