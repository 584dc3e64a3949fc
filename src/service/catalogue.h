#pragma once

#include "platform/hosts.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tdx {

// One operation of the office web service: its "pKind", where it goes, on which channel and
// scheme, and its own fields in the order they are sent ("off_id", "telNo" and "cercode" follow
// them on every request). The tax-notice and AlimTalk windows send theirs over plain HTTP, the
// rest of the program over HTTPS.
struct Operation {
    QString name; // the catalogue's name: the kind, or a variant name (see operation())
    QString kind;
    QString path;
    int channel = 1;
    Hosts::Scheme scheme = Hosts::Scheme::Https;
    QStringList fields;   // every field the operation may carry, in sending order
    QStringList optional; // those of `fields` that a request may leave out
};

namespace op {
inline const QString DataPath = QStringLiteral("/Tandrivox/get_data.php");
inline const QString LoginPath = QStringLiteral("/Tandrivox/login_ok.php");
} // namespace op

// The whole catalogue, written down once. Features build their requests from it.
const std::vector<Operation> &catalogue();
// The operation with that kind, or one of its variant names: "customer", "customer_total",
// "customer_search" for the three forms of "customer"; "select_customer_notice" for the
// tax-notice list's "select_customer", which goes over plain HTTP. Aborts on an unknown name: a
// typo is a programming error, not a run-time condition.
const Operation &operation(const QString &name);

} // namespace tdx
