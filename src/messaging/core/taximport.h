#pragma once

#include "messaging/core/pdftext.h"

#include <QObject>
#include <QString>
#include <QStringList>

// One import run over chosen payment-form PDFs: each file's text is taken in a child process, read
// with the reader of the batch's tax kind and written into the notice row of its taxpayer. Files
// whose text cannot be taken are recorded and the run goes on; a file with text that is no form of
// the expected kind ends the run. No widgets: the window shows progress and the outcome.
namespace tdx::notice {

class NoticeModel;

struct ImportOutcome {
    int filled = 0;          // rows written
    bool zeroAmount = false; // some form's amount is exactly "0"
    QString report;          // the mismatch report, CR LF-terminated lines
    QStringList failures;    // "<file name>: <why>" for every file without text
    QStringList failedFiles; // the names of those files, in the same order
    QString notAForm;        // the file that ended the run as no form of the expected kind
    bool cancelled = false;
};

class TaxImport : public QObject {
    Q_OBJECT
public:
    // The model's rows are the ones filled; kinds 5–7 are local taxes.
    TaxImport(NoticeModel &model, int kind, QObject *parent = nullptr);

    PdfTextExtractor &extractor() { return m_extractor; }
    bool running() const { return m_running; }
    void start(const QStringList &files);
    void cancel();

    static bool localKind(int kind) { return kind >= 5 && kind <= 7; }

Q_SIGNALS:
    // After each file: how many are done and the taxpayer name read from the last one.
    void progress(int done, const QString &name);
    // A form's account line could not be split (that form keeps what was read before it).
    void accountError(const QString &file);
    // A reader broke off on a form; label is the reader's name.
    void readerFailed(const QString &label, const QString &what);
    void finished(const tdx::notice::ImportOutcome &outcome);

private:
    void next();
    void onText(const PdfText &text);
    void end();

    NoticeModel &m_model;
    int m_kind;
    PdfTextExtractor m_extractor;
    QStringList m_files;
    qsizetype m_at = 0;
    bool m_running = false;
    ImportOutcome m_outcome;
};

} // namespace tdx::notice
