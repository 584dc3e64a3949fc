#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QProcess;

// The text of a PDF as `pdftotext -raw` prints it, one entry per text line, taken from a child
// process: an untrusted file is never parsed inside the client. The text comes through a pipe, so
// no file is left behind and a failed run can never hand over the text of an earlier file.
namespace tdx::notice {

struct PdfText {
    QString file;      // the PDF as given
    QStringList lines; // its text lines (a page break stays as a form feed at a line's start)
    QString error;     // why there is no text; empty when extracted
    bool ok() const { return error.isEmpty(); }
};

// Cuts `pdftotext` output into lines: CR LF or LF ends a line; no empty line after the last end.
QStringList pdfTextLines(const QByteArray &utf8);

// The extractor program of ours that ships beside the client in executableDir, or empty when it
// is not there.
QString pdfExtractProgram(const QString &executableDir);

// Extracts one file at a time; each ends with done(). A file that takes longer than the time-out
// or prints more than the cap is stopped and reported as failed. With a server (our extractor
// program) one child reads file after file; it is restarted after a file that stopped it. Without
// one, or when it cannot be started, every file gets a `pdftotext` of its own.
class PdfTextExtractor : public QObject {
    Q_OBJECT
public:
    explicit PdfTextExtractor(QObject *parent = nullptr);
    ~PdfTextExtractor() override;

    // The program, "pdftotext" on the path unless set (tests put a stand-in here).
    void setProgram(const QString &program) { m_program = program; }
    void setTimeout(int ms) { m_timeoutMs = ms; }
    void setOutputCap(qint64 bytes) { m_cap = bytes; }
    // The long-lived extractor; empty for a process per file.
    void useServer(const QString &program) { m_server = program; }
    QString server() const { return m_server; }
    // How many times the long-lived extractor was started (for tests of its restarts).
    int serverStarts() const { return m_serverStarts; }

    bool busy() const { return m_process != nullptr || m_waiting; }
    // Starts on one file; false (and nothing runs) while another is still being read.
    bool start(const QString &pdfPath);
    // Stops the file being read; done() follows with an error.
    void cancel();

Q_SIGNALS:
    void done(const tdx::notice::PdfText &text);

private:
    void startOwnProcess(const QString &pdfPath);
    bool startOnServer(const QString &pdfPath);
    void serverOutput();
    void stopServer();
    void finish(const QString &error);
    void deliver(const QString &error);
    QString m_program;
    QString m_server;
    QProcess *m_serverProcess = nullptr;
    int m_serverStarts = 0;
    bool m_waiting = false; // a file is with the server
    int m_timeoutMs = 30000;
    qint64 m_cap = 8 * 1024 * 1024;
    QProcess *m_process = nullptr;
    QTimer m_timer;
    QByteArray m_out;
    QByteArray m_complaints;
    QString m_file;
    QString m_failure;
};

} // namespace tdx::notice
