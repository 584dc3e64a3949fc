#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QIODevice;

// The rules of the call recordings: the names the Centrex list gives, the folder trees, the
// file names of SK Broadband recordings, the Centrex answers and pages, what a whole recording
// file is. No file system here.
namespace tdx::records {

// A name from the Centrex record list becomes a file name only when it stays inside its folder
// and has the list's form: four characters (the extension), "_", a field that begins with the
// date yyyymmdd (a day that exists), more fields (the other party may be empty, withheld, or
// hold "*", "#", "+"), ".wav" in either case. No separator, "..", drive or control character,
// and nothing after the extension, not even a line break.
bool validLguName(const QString &name);
// The recording's date: characters 1–8 of its second "_"-separated field.
QDate lguDate(const QString &name);

// The dated folders: <base>/record/<phone>/<yyyy>/<mm>/<dd> (base: the application directory for
// the local tree, the shared root for the shared one).
QString tree(const QString &base, const QString &phone, const QDate &date);

// What of a number from the line may name a file or folder: what a phone number can hold
// (digits, "*", "#", a leading "+"), nothing else.
QString phoneChars(const QString &number);
// Whether a path, once "." and ".." are resolved, lies inside the folder `base`.
bool inside(const QString &base, const QString &path);

// An SK Broadband recording's file name: four characters of the office phone (those that end one
// before its last), "-", the other party, "_", the time as yyyymmddhhmmss, ".wav". Both numbers
// keep only what a phone number can hold.
QString skbFileName(const QString &officePhone, const QString &other, const QDateTime &when);

// Whether a file read from its start is a whole recording: "RIFF", a size that is the file's
// length less eight, "WAVE", then chunks that end exactly at the file's end, a "data" chunk among
// them. A body cut short, with or without a length, fails this.
bool wavWhole(QIODevice &file);

// Whether the Centrex site's answer to a delete confirms it (and is no login page).
bool deleteConfirmed(const QString &page);
// The names split into the batches that one delete request each takes: a few names, so that no
// address comes near what a web server takes (8 KB).
QList<QStringList> deleteBatches(const QStringList &names);
// The delete request for a batch: "&chk[i]=" + extension + "|" + name for each.
QString deleteQuery(const QString &prefix, const QString &proxyip, const QStringList &names);

// What "/RestApi/recordlist" answered.
enum class ListAnswer { Fail, NoData, Empty, Data };
ListAnswer classify(const QString &answer);
// The names in a record list answer: the second member of each element of "DATAS", in order.
QStringList recordNames(const QString &answer);

// A hidden value of the record-list page: the text after `name="<name>" type="hidden" value="`
// up to the next `">`.
QString pageValue(const QString &html, const QString &name);

// The message as "/RestApi/smssend" takes it from the composer's encoding: the encoded plus and
// apostrophe become their plain percent forms, and so does the encoded double quote.
QString smsMessage(const QString &encoded);

} // namespace tdx::records
