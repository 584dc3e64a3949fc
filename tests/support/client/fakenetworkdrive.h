#pragma once

#include "platform/networkdrive.h"

#include <QHash>
#include <QStringList>

namespace tdx::test {

// Shares the test connected: a "\\server\share" root answers with the folder set for it.
class FakeNetworkDrive final : public NetworkDrive {
public:
    QHash<QString, QString> mounted; // root → local folder
    QStringList asked;
    QString map(const QString &uncRoot) override {
        asked << uncRoot;
        return mounted.value(uncRoot);
    }
};

} // namespace tdx::test
