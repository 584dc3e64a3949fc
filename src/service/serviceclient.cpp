/*
 * Sends office-service requests and turns their answers into tables. `send` fills the shared
 * request lists, `make_param` turns them into JSON, and `get_data1` or `get_data2` hands that to
 * `sendOn` with their channel's timeout, table and buffer. `sendOn` posts the JSON, stores the
 * answer text or "timeout" in the buffer, and logs the exchange. It then sets `m_lastRequest`,
 * which `reportQuery` reads later, and flattens the buffer into the table. Each request also
 * updates reachability, and the observer runs only when reachability changes. `report` logs every
 * state and sends only those containing "except" to the web report.
 */
#include "service/serviceclient.h"

#include "service/reporter.h"

#include "service/codec.h"
#include "service/httpclient.h"
#include "service/textutil.h"

#include <QDir>

namespace tdx {

ServiceClient::ServiceClient(QString appDir, Hosts hosts, const Clock &clock, Prompter &prompter,
                             std::function<Identity()> identity)
    : m_appDir(std::move(appDir)), m_hosts(std::move(hosts)), m_clock(clock), m_prompter(prompter),
      m_identity(std::move(identity)), m_log(m_appDir, clock) {}

QString ServiceClient::make_param() {
    try {
        // Any exception from the identity, the code, the JSON build or the file write lands in the
        // catch, and the request gets an empty JSON string.
        const QString json = m_lists.build(m_identity(), make_cercode(m_clock));
        const QString txt = QDir(m_appDir).filePath(QStringLiteral("txt"));
        QDir().mkpath(txt);
        text::writeFile(QDir(txt).filePath(QStringLiteral("param.txt")), maskSecrets(json));
        return json;
    } catch (...) {
        // Shown with OK and Cancel, as it always was; either answer ends the request.
        m_prompter.ask(QStringLiteral("시스템 오류 잠시후 다시 시도하세요."),
                       QStringLiteral("오류"), Prompter::Icon::None);
        return {};
    }
}

QUrl ServiceClient::address(const Operation &op) const {
    return m_hosts.service(op.scheme, op.path);
}

ResponseTable ServiceClient::send(const Operation &op, const Fields &fields) {
#ifndef QT_NO_DEBUG
    // Fields follow the catalogue's order; only optional ones may be left out.
    qsizetype at = 0;
    for (const auto &f : fields) {
        // Searching from `at` means each field must come after the previous one in the catalogue.
        // With catalogue (a, b, c) and optional b, the order (a, c) passes with b skipped, while
        // (c, a) fails because no a follows c.
        const qsizetype i = op.fields.indexOf(f.first, at);
        Q_ASSERT_X(i >= 0, "ServiceClient::send", qPrintable(op.kind + QLatin1Char('.') + f.first));
        for (qsizetype skipped = at; skipped < i; ++skipped)
            Q_ASSERT_X(op.optional.contains(op.fields[skipped]), "ServiceClient::send",
                       qPrintable(op.kind + QStringLiteral(" lacks ") + op.fields[skipped]));
        at = i + 1;
    }
#endif
    // The usual order: "pKind", the other names, then the values in the same order.
    clear_request();
    m_lists.addName(QStringLiteral("pKind"));
    for (const auto &f : fields)
        m_lists.addName(f.first);
    m_lists.addValue(op.kind);
    for (const auto &f : fields)
        m_lists.addValue(f.second);
    const QString json = make_param();
    // Copied as soon as this request has filled it: nothing else runs in between.
    if (op.channel == 2) {
        get_data2(address(op), json);
        return m_table2;
    }
    get_data1(address(op), json);
    return m_table1;
}

void ServiceClient::get_data1(const QUrl &address, const QString &json) {
    sendOn({m_timeouts.primary, &m_table1, &m_buffer1, QStringLiteral("get_data1"),
            QStringLiteral("get_data2"), true},
           address, json);
}

void ServiceClient::get_data2(const QUrl &address, const QString &json) {
    sendOn({m_timeouts.secondary, &m_table2, &m_buffer2, QStringLiteral("get_data2_1"),
            QStringLiteral("get_data2_2"), false},
           address, json);
}

void ServiceClient::sendOn(const Channel &ch, const QUrl &address, const QString &json) {
    // Cleared before the wait, so a report written meanwhile appends no earlier answer from
    // `m_buffer2`.
    ch.buffer->clear();
    const HttpReply reply = HttpClient(m_hosts).post(
        address, "param=" + json.toUtf8(), ch.timeoutMs,
        {{"Content-Type", "application/x-www-form-urlencoded"}, {"Cache-Control", "no-cache"}});
    const qsizetype received = reply.body.size() + 1;
    if (reply.ok) {
        // The body is read as text up to its first NUL byte, line breaks as CRLF.
        QByteArray body = reply.body;
        // Bytes after the first NUL are dropped before UTF-8 decoding.
        const qsizetype nul = body.indexOf('\0');
        if (nul >= 0)
            body.truncate(nul);
        QString text = QString::fromUtf8(body);
        // Folding CRLF to LF first stops the next replace from making CR CR LF. For example,
        // "a\r\nb\nc" becomes "a\r\nb\r\nc".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        *ch.buffer = text.isEmpty() ? QStringLiteral("{\"return\":[{\"result\":\"null\"}]}") : text;
    } else {
        report(Reporter::mainForm(), ch.failLabel,
               QStringLiteral("except=|") + reply.error + QLatin1Char('|'));
        *ch.buffer = QStringLiteral("timeout");
    }
    noteReachable(reply.ok, reply.failure);
    // Only the primary channel records why it failed, and a success resets this to None.
    if (ch.table == &m_table1)
        m_lastFailure = reply.failure;

    const QString masked = maskSecrets(json);
    if (!m_log.append(DailyLog::Kind::Log, m_log.stamp() + QStringLiteral(" paramdata: ") + masked +
                                               QStringLiteral(" threaddata: ") + *ch.buffer +
                                               QStringLiteral(" size=") +
                                               QString::number(received)))
        report(Reporter::mainForm(), ch.logLabel,
               QStringLiteral("except=|log file cannot be written|"));
    // Always uses the HTTP scheme and this fixed path, whatever address was posted to, with
    // secrets masked.
    m_lastRequest =
        m_hosts.service(Hosts::Scheme::Http, QStringLiteral("/Tandrivox/get_data.php")).toString() +
        QStringLiteral("?param=") + masked;

    // Flattening works on the buffer's UTF-8. The buffer is then emptied, so it holds an answer
    // only during this call.
    const FlattenResult r = flatten(ch.buffer->toUtf8(), *ch.table);
    ch.buffer->clear();
    // Every channel shows the prompt for NotJson. BadShape, and then a failed row, are reported
    // only where `reportsFlatten` is set, which is the primary channel.
    if (r.outcome == FlattenResult::Outcome::NotJson) {
        m_prompter.message(QStringLiteral("데이터 전송오류 다시 시도하세요."),
                           QStringLiteral("오류"), Prompter::Icon::Error);
    } else if (ch.reportsFlatten && r.outcome == FlattenResult::Outcome::BadShape) {
        report(QStringLiteral("cfunction"), QStringLiteral("set_jsonData_2"),
               QStringLiteral("except=|") + r.error + QLatin1Char('|'));
    } else if (ch.reportsFlatten && r.failedRow >= 0) {
        report(QStringLiteral("cfunction"), QStringLiteral("set_jsonData_1"),
               QStringLiteral("except=|") + r.error + QLatin1Char('|'));
    }
}

void ServiceClient::noteReachable(bool reachable, HttpReply::Failure why) {
    // `m_reachable` starts true, so a first successful request tells the observer nothing.
    if (reachable == m_reachable)
        return;
    m_reachable = reachable;
    if (m_observer)
        m_observer(reachable, why);
}

QByteArray ServiceClient::reportEncode(const QString &text) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Works on CP949 bytes, so one Korean character gives two escaped bytes.
    for (char ch : cp949::encode(text)) {
        const auto c = static_cast<unsigned char>(ch);
        // "&" and "=" are escaped too: a value that holds them stays one value, and a message
        // like "&off_id=…" cannot add a field to the report.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '/' || c == ':' || c == ';' || c == '?' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            // High nibble, then low. For example, byte 0xB0 gives "%B0" and a space gives "%20".
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

QString ServiceClient::reportQuery(const QString &form, const QString &label,
                                   const QString &state) const {
    const Identity who = m_identity();
    QString param = m_lastRequest;
    // Every "&" in the last request becomes "|||" before encoding, so the param field holds no
    // ampersands.
    param.replace(QLatin1Char('&'), QStringLiteral("|||"));
    return QStringLiteral("off_id=") + QString::fromLatin1(reportEncode(who.accountId)) +
           QStringLiteral("&telno=") + QString::fromLatin1(reportEncode(who.officePhone)) +
           QStringLiteral("&formname=") + QString::fromLatin1(reportEncode(form)) +
           QStringLiteral("&state=") + QString::fromLatin1(reportEncode(state)) +
           QStringLiteral("&param=") + QString::fromLatin1(reportEncode(param)) +
           QStringLiteral("&fcname=") + QString::fromLatin1(reportEncode(label));
}

void ServiceClient::report(const QString &form, const QString &label, const QString &state) {
    try {
        // Each report appends `m_buffer2`, which is empty outside a secondary request's handling.
        m_log.append(DailyLog::Kind::Log, m_log.stamp() + QLatin1Char(' ') + form +
                                              QLatin1Char('_') + label + QLatin1Char('_') + state +
                                              m_buffer2);
        if (!state.contains(QLatin1String("except")))
            return;
        // Tolerant parsing, because the query is already percent-encoded by `reportEncode`.
        const QUrl url(
            m_hosts.service(Hosts::Scheme::Http, QStringLiteral("/Tandrivox/write_exception.php"))
                    .toString() +
                QLatin1Char('?') + reportQuery(form, label, state),
            QUrl::TolerantMode);
        // Its outcome says nothing of reachability: it goes over plain HTTP and may pass where
        // the request it reports did not.
        HttpClient(m_hosts).get(url, m_timeouts.report);
    } catch (...) {
        // The report never fails its caller.
    }
}

void ServiceClient::recording_log(const QString &first, const QString &second) {
    m_log.append(DailyLog::Kind::Record,
                 m_log.stamp() + QLatin1Char(' ') + first + QLatin1Char('_') + second);
}

void ServiceClient::delete_logs(int days) {
    // The callback receives a file name it does not use, and each call sends one report.
    m_log.deleteOld(days, [this](const QString &) {
        report(Reporter::mainForm(), QStringLiteral("delete_logs"),
               QStringLiteral("except=|no date in the file name|"));
    });
}

} // namespace tdx
