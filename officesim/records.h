#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace officesim {

class Store;

using Record = QHash<QString, QString>;

// The customer columns the service stores, in the order of the "insert_customer" request.
const QStringList &customerColumns();
// The six phone columns of a customer.
const QStringList &customerPhoneColumns();

QString digitsOnly(const QString &text);
// A phone number in the one form numbers are compared in: digits only, with the country prefix
// "+82" (or "0082") read as the leading "0" ("+82 2 660 9271" → "026609271").
QString normalisePhone(const QString &text);
// A number in its normal form as the service's pages show it: "02-1234-5678", "010-1234-5678",
// "031-123-4567"; anything else as it is.
QString phoneShown(const QString &digits);
// Whether a number in its normal form is a mobile one (010 with 11 digits, 011/016–019 with 10).
bool isMobile(const QString &digits);

// Insert or update one customer and keep its phone index (the normalised numbers) current. Values
// are stored as the client sent them (after one form decoding).
// The office's customer one of whose numbers is `tel` (in its normal form), by the phone index;
// 0 when none.
qint64 customerByNumber(Store &store, const QString &offId, const QString &tel);

qint64 insertCustomer(Store &store, const QString &offId, const Record &values);
void updateCustomer(Store &store, qint64 mNum, const Record &values);
void reindexPhones(Store &store, qint64 mNum);

} // namespace officesim
