#pragma once

#include "officesim/httpfront.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Small pieces every page officesim serves is made of.
namespace officesim::html {

QString esc(const QString &text);
// A whole UTF-8 page; `head` goes into <head> (scripts, styles).
Response page(const QString &title, const QString &body, const QString &head = {});
// A JSON object with its members in the order given (the Centrex answers are read by position).
QByteArray orderedJson(const QList<QPair<QString, QString>> &members);
// A value for a title command or an attribute: no field separators inside.
QString field(const QString &text);

} // namespace officesim::html
