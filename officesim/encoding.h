#pragma once

#include <QByteArray>
#include <QString>

// officesim's own code page, through the C library's iconv: the service reads and writes the
// Windows Korean code page independently of the client, so a fault in either side's conversion
// shows up between them instead of cancelling out.
namespace officesim::cp949 {

// Text in the code page; a character it cannot hold becomes "?".
QByteArray encode(const QString &text);
// Code-page bytes as text; a byte sequence that is not the code page becomes U+FFFD.
QString decode(const QByteArray &bytes);

} // namespace officesim::cp949
