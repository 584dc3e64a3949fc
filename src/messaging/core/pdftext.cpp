/*
 * Gets the text of one PDF at a time from a child process, by one of two paths. With a server
 * program set, one long-lived process receives an absolute path per line and answers with "OK" or
 * "ERR", a space and a byte count, then that many bytes. Otherwise each file gets its own
 * pdftotext writing to stdout. Both paths share m_out, m_failure and the one-shot timer. Both end
 * in deliver(), which stops the timer, clears m_waiting and emits done(), and until then busy()
 * keeps start() out.
 */
#include "messaging/core/pdftext.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <utility>

namespace tdx::notice {

namespace {
// Also the slack allowed above the cap in a server header, since an ERR body may be that long.
constexpr qsizetype kErrorKeep = 1000; // what is kept of the program's complaints
constexpr int kStartMs = 5000;         // for the extractor to come up
} // namespace

QString pdfExtractProgram(const QString &executableDir) {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("tandrivox-pdfextract.exe");
#else
    const QString name = QStringLiteral("tandrivox-pdfextract");
#endif
    const QFileInfo program(QDir(executableDir).filePath(name));
    // Empty when the file is missing or not executable, which useServer() takes as a process per
    // file.
    return program.isFile() && program.isExecutable() ? program.absoluteFilePath() : QString();
}

QStringList pdfTextLines(const QByteArray &utf8) {
    QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
    // Example: "a\r\nb\n" splits into "a\r", "b" and ""; the trailing empty entry is dropped and
    // the CR cut, giving "a" and "b". Empty input gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

PdfTextExtractor::PdfTextExtractor(QObject *parent)
    : QObject(parent), m_program(QStringLiteral("pdftotext")) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // A time-out that fires after the file was already delivered does nothing.
        if (!m_process && !m_waiting)
            return;
        m_failure = QStringLiteral("no text after %1 ms").arg(m_timeoutMs);
        // On the server path no finished signal will report it, since stopServer() disconnects
        // first, so it delivers here; a process of its own is killed instead and its finished
        // handler reports m_failure.
        if (m_waiting) {
            // The extractor is stuck in this file: the next file gets a fresh one.
            stopServer();
            return deliver(m_failure);
        }
        if (m_process)
            m_process->kill();
    });
}

PdfTextExtractor::~PdfTextExtractor() {
    stopServer();
    if (m_process) {
        // Disconnected before the kill so finished cannot call finish() and emit done() from an
        // object being destroyed.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
        delete m_process;
    }
}

bool PdfTextExtractor::start(const QString &pdfPath) {
    if (busy())
        return false;
    m_file = pdfPath;
    m_out.clear();
    m_failure.clear();
    m_complaints.clear();
    if (!startOnServer(pdfPath))
        startOwnProcess(pdfPath);
    return true;
}

bool PdfTextExtractor::startOnServer(const QString &pdfPath) {
    const QString path = QFileInfo(pdfPath).absoluteFilePath();
    // A request is one line: a path with a line break goes to a process of its own.
    if (m_server.isEmpty() || path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return false;
    if (!m_serverProcess) {
        auto *p = new QProcess(this);
        p->setStandardErrorFile(QProcess::nullDevice());
        p->start(m_server, {QStringLiteral("--cap"), QString::number(m_cap)});
        // A server that cannot start clears m_server, so this and every later file fall back to
        // pdftotext.
        if (!p->waitForStarted(kStartMs)) {
            // Not there or not runnable: from now on pdftotext reads every file.
            p->deleteLater();
            m_server.clear();
            return false;
        }
        ++m_serverStarts;
        m_serverProcess = p;
        connect(p, &QProcess::readyReadStandardOutput, this, &PdfTextExtractor::serverOutput);
        connect(p, &QProcess::finished, this, [this] {
            // It went away (a file crashed the parser): that file has no text; the next file
            // starts another.
            stopServer();
            if (m_waiting)
                deliver(m_failure.isEmpty() ? QStringLiteral("the text reader stopped")
                                            : m_failure);
        });
    }
    m_waiting = true;
    m_timer.start(m_timeoutMs);
    m_serverProcess->write(path.toUtf8() + '\n');
    return true;
}

void PdfTextExtractor::serverOutput() {
    if (!m_serverProcess)
        return;
    m_out += m_serverProcess->readAllStandardOutput();
    if (!m_waiting)
        return m_out.clear();
    const qsizetype eol = m_out.indexOf('\n');
    if (eol < 0) {
        // A header is short, so 64 bytes without a line break means the stream is out of step.
        if (m_out.size() > 64) {
            stopServer();
            deliver(QStringLiteral("the text reader answered out of turn"));
        }
        return;
    }
    const QByteArray head = m_out.left(eol);
    const qsizetype blank = head.indexOf(' ');
    bool number = false;
    // Example: "OK 1234" gives kind "OK" and size 1234; a header without a space leaves number
    // false and is rejected.
    const qint64 size = blank < 0 ? -1 : head.mid(blank + 1).toLongLong(&number);
    const QByteArray kind = head.left(blank);
    if (!number || size < 0 || (kind != "OK" && kind != "ERR")) {
        stopServer();
        return deliver(QStringLiteral("the text reader answered out of turn"));
    }
    // Rejected from the header alone, before the body is buffered; an OK body between the cap and
    // this bound is read and then refused below.
    if (size > m_cap + kErrorKeep) {
        stopServer();
        return deliver(QStringLiteral("more than %1 bytes of text").arg(m_cap));
    }
    if (m_out.size() - eol - 1 < size)
        return; // more to come
    const QByteArray body = m_out.mid(eol + 1, size);
    m_out.remove(0, eol + 1 + size);
    if (kind == "ERR")
        return deliver(QString::fromUtf8(body.left(kErrorKeep)));
    if (body.size() > m_cap)
        return deliver(QStringLiteral("more than %1 bytes of text").arg(m_cap));
    // m_out now holds only the body, which deliver() splits into lines; the server stays up for
    // the next file.
    m_out = body;
    deliver(QString());
}

void PdfTextExtractor::stopServer() {
    if (!m_serverProcess)
        return;
    // Cleared first so handlers that run meanwhile see no server; deleteLater because this can run
    // inside the process's own signal.
    QProcess *p = std::exchange(m_serverProcess, nullptr);
    p->disconnect(this);
    p->kill();
    p->waitForFinished(1000);
    p->deleteLater();
}

void PdfTextExtractor::startOwnProcess(const QString &pdfPath) {
    m_process = new QProcess(this);
    QProcess *p = m_process;
    connect(p, &QProcess::readyReadStandardOutput, this, [this, p] {
        m_out += p->readAllStandardOutput();
        if (m_out.size() > m_cap && m_failure.isEmpty()) {
            m_failure = QStringLiteral("more than %1 bytes of text").arg(m_cap);
            p->kill();
        }
    });
    connect(p, &QProcess::readyReadStandardError, this, [this, p] {
        const QByteArray more = p->readAllStandardError();
        // Keeps at most kErrorKeep bytes of stderr in total.
        m_complaints += more.left(kErrorKeep - m_complaints.size());
    });
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
        // A recorded failure (cap, time-out or cancel) wins over the exit status, since each of
        // those kills the process.
        if (!m_failure.isEmpty())
            return finish(m_failure);
        if (status != QProcess::NormalExit)
            return finish(QStringLiteral("the text reader stopped"));
        if (code != 0) {
            m_complaints += p->readAllStandardError().left(kErrorKeep - m_complaints.size());
            const QByteArray why = m_complaints.trimmed();
            return finish(QStringLiteral("the text reader ended with %1: %2")
                              .arg(code)
                              .arg(QString::fromUtf8(why)));
        }
        m_out += p->readAllStandardOutput();
        if (m_out.size() > m_cap)
            return finish(QStringLiteral("more than %1 bytes of text").arg(m_cap));
        finish(QString());
    });
    // A process that fails to start emits no finished, so this is the only report of that case.
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finish(QStringLiteral("the text reader did not start: ") + p->errorString());
    });
    // An absolute path: a file named like an option must still be read as a file.
    const QString path = QFileInfo(pdfPath).absoluteFilePath();
    m_timer.start(m_timeoutMs);
    p->start(m_program, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         path, QStringLiteral("-")});
}

void PdfTextExtractor::cancel() {
    // An earlier failure, such as the cap, is kept as the reason.
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("cancelled");
    if (m_waiting) {
        stopServer();
        return deliver(m_failure);
    }
    if (m_process)
        m_process->kill();
}

void PdfTextExtractor::finish(const QString &error) {
    // Returns when already finished, so errorOccurred and finished together deliver once.
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    deliver(error);
}

void PdfTextExtractor::deliver(const QString &error) {
    m_timer.stop();
    m_waiting = false;
    PdfText t;
    t.file = m_file;
    t.error = error;
    if (error.isEmpty())
        t.lines = pdfTextLines(m_out);
    m_out.clear();
    Q_EMIT done(t);
}

} // namespace tdx::notice
