#include "messaging/core/pdftext.h"

#include <QFileInfo>
#include <QProcess>

namespace tdx::notice {

namespace {
constexpr qsizetype kErrorKeep = 1000; // what is kept of the program's complaints
}

QStringList pdfTextLines(const QByteArray &utf8) {
    QStringList lines = QString::fromUtf8(utf8).split(QLatin1Char('\n'));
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
        if (!m_process)
            return;
        m_failure = QStringLiteral("no text after %1 ms").arg(m_timeoutMs);
        m_process->kill();
    });
}

PdfTextExtractor::~PdfTextExtractor() {
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
        delete m_process;
    }
}

bool PdfTextExtractor::start(const QString &pdfPath) {
    if (m_process)
        return false;
    m_file = pdfPath;
    m_out.clear();
    m_failure.clear();
    m_complaints.clear();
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
        m_complaints += more.left(kErrorKeep - m_complaints.size());
    });
    connect(p, &QProcess::finished, this, [this, p](int code, QProcess::ExitStatus status) {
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
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            finish(QStringLiteral("the text reader did not start: ") + p->errorString());
    });
    // An absolute path: a file named like an option must still be read as a file.
    const QString path = QFileInfo(pdfPath).absoluteFilePath();
    m_timer.start(m_timeoutMs);
    p->start(m_program, {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                         path, QStringLiteral("-")});
    return true;
}

void PdfTextExtractor::cancel() {
    if (!m_process)
        return;
    if (m_failure.isEmpty())
        m_failure = QStringLiteral("cancelled");
    m_process->kill();
}

void PdfTextExtractor::finish(const QString &error) {
    if (!m_process)
        return;
    m_timer.stop();
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
    PdfText t;
    t.file = m_file;
    t.error = error;
    if (error.isEmpty())
        t.lines = pdfTextLines(m_out);
    m_out.clear();
    Q_EMIT done(t);
}

} // namespace tdx::notice
