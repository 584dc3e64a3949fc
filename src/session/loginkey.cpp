#include "session/loginkey.h"

#include <QFile>
#include <QSettings>

namespace tdx {

LoginKey::LoginKey()
    : m_settings(
          std::make_unique<QSettings>(QStringLiteral("Corvessa"), QStringLiteral("tandrivox"))) {}

LoginKey::LoginKey(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat)) {}

LoginKey::~LoginKey() = default;

QString LoginKey::value(const QString &name) const {
    m_settings->sync();
    return m_settings->value(name).toString();
}

void LoginKey::setValue(const QString &name, const QString &value) {
    m_settings->setValue(name, value);
    m_settings->sync();
    // The remembered login (a scrambled password among it) is for its owner's eyes only. On
    // Windows it lives in the user's own registry key.
#ifndef Q_OS_WIN
    QFile::setPermissions(m_settings->fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

} // namespace tdx
