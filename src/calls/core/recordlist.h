#pragma once

#include "service/responsetable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tdx {

struct AppContext;

// The recording list ("select_recordFile") without its window: where a recording's file may be,
// which names are acceptable, and how an entry reads.
namespace recordlist {

// Where this PC keeps recordings, and the shared folder when the list uses it.
struct Roots {
    QString local;             // application directory + "record"
    QString ownPhone;          // the local tree's folder
    QString server;            // "serverpath"
    bool serverMode = false;   // the office's own account: the shared folder is searched
    bool serverUsable = false; // "serverpath" exists (or is empty)
    // Whether the shared tree replaces the local one.
    bool useServer() const { return serverMode && serverUsable && !server.isEmpty(); }
};

// One record of the answer.
struct Record {
    QString file;    // c_recordFile
    QString userTel; // u_tel
    QString company; // m_com
    QString tel;     // c_tel
    QString flag;    // c_flag
    QString date;    // c_date_y
    QString time;    // c_date_m
};
std::vector<Record> records(const ResponseTable &answer);

// A recording's name as it may be opened: a ".wav" name without folders, "..", drive or control
// characters; and a folder name (the user's phone) of digits only.
bool acceptableName(const QString &file);
bool acceptableFolder(const QString &name);
// yyyy, mm, dd from the name's second "_"-separated part; nothing when it has no date.
std::optional<QStringList> dateParts(const QString &file);

// The files a record may be in, in the order they are tried; none for a record whose names are
// not acceptable.
QStringList candidates(const Roots &roots, const Record &r);
// The trees a listed file must lie in (after links are resolved) to be opened.
QStringList trees(const Roots &roots);
bool insideTrees(const QString &path, const QStringList &trees);

// "2024년05월02일 오후 1:05(수신)".
QString dateLine(const Record &r);
// "(발신)", "(수신)", or the flag as it came.
QString directionText(const QString &flag);
// 999,999 bytes "999KB", 1,000,001 bytes "1MB", 1,000 bytes or less nothing.
QString sizeText(qint64 bytes);

// The search period: both dates given and the end not before the start (one day is a period).
bool periodValid(const QDate &start, const QDate &end);

// The request filter of the direction box: 0 all, 1 incoming, 2 outgoing.
ResponseTable get_record_data(AppContext &ctx, const QString &word, int direction, const QDate &end,
                              const QDate &start);

} // namespace recordlist
} // namespace tdx
