#pragma once

#include <QString>
#include <QStringList>

namespace tdx {

class ServiceClient;

// The work-history memo ("insert_history") without its window.
namespace callmemo {

// The twelve work categories, in the order the category line joins them.
const QStringList &categories();
// The ticked categories joined with "," in the panel's order (not the order they were ticked).
QString categoryLine(const QStringList &ticked);

// The text as the service stores it: trimmed, every line break as "[enter]".
QString serviceContent(const QString &text);

// Handling methods "메모", "통화", "SMS", "카카오톡" are "1" … "4".
inline const QStringList &methods() {
    static const QStringList m{QStringLiteral("메모"), QStringLiteral("통화"),
                               QStringLiteral("SMS"), QStringLiteral("카카오톡")};
    return m;
}

struct Entry {
    QString customer; // m_num
    QString user;     // u_num
    QString userName; // c_name
    int method = 1;   // 1 … 4; 0: none chosen
    bool done = false;
    QString categories; // the category line
    QString text;       // as typed
};

// What is missing before an entry can be saved: "업무구분을 입력해주세요." or "업무내용을
// 입력해주세요."; empty when nothing is.
QString missing(const Entry &e);

// Sends the entry; true when the service answered "complete".
bool save(ServiceClient &service, const Entry &e);

} // namespace callmemo
} // namespace tdx
