#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The rules of the call recordings: the names the Centrex list gives, the folder trees, the
// file names of SK Broadband recordings, the Centrex answers and pages. No I/O here.
namespace tdx::records {

// A name from the Centrex record list becomes a file name only when it stays inside its folder
// and has the list's form: four characters (the extension), "_", a field that begins with the
// date yyyymmdd (a day that exists), more fields, ".wav". No separator, "..", drive or control
// character.
bool validLguName(const QString &name);
// The recording's date: characters 1–8 of its second "_"-separated field.
QDate lguDate(const QString &name);

// The dated folders: <base>/record/<phone>/<yyyy>/<mm>/<dd> (base: the application directory for
// the local tree, the shared root for the shared one).
QString tree(const QString &base, const QString &phone, const QDate &date);

// An SK Broadband recording's file name: four characters of the office phone (those that end one
// before its last), "-", the other party, "_", the time as yyyymmddhhmmss, ".wav".
QString skbFileName(const QString &officePhone, const QString &other, const QDateTime &when);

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
