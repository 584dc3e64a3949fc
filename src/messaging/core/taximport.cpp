/*
 * Works through the chosen files one at a time. next hands the current file to the extractor.
 * onText reads the text with the reader for the kind, fills a row through set_list_update and
 * calls next. end emits finished with the gathered outcome. A file without text is recorded and
 * skipped, while a reader result with no notice ends the run and is named as notAForm.
 */
#include "messaging/core/taximport.h"

#include "messaging/core/noticemodel.h"
#include "messaging/core/taxpdf.h"

#include <QFileInfo>

namespace tdx::notice {

TaxImport::TaxImport(NoticeModel &model, int kind, QObject *parent)
    : QObject(parent), m_model(model), m_kind(kind) {
    connect(&m_extractor, &PdfTextExtractor::done, this, &TaxImport::onText);
}

void TaxImport::start(const QStringList &files) {
    if (m_running)
        return;
    m_files = files;
    m_at = 0;
    m_outcome = ImportOutcome();
    m_running = true;
    next();
}

void TaxImport::cancel() {
    if (!m_running)
        return;
    m_outcome.cancelled = true;
    // While a file is being extracted, the run ends only when its result reaches onText; otherwise
    // it ends here.
    if (m_extractor.busy())
        m_extractor.cancel();
    else
        end();
}

void TaxImport::next() {
    if (m_outcome.cancelled || m_at >= m_files.size())
        return end();
    m_extractor.start(m_files[m_at]);
}

void TaxImport::onText(const PdfText &text) {
    // A result arriving after end is ignored.
    if (!m_running)
        return;
    if (m_outcome.cancelled)
        return end();
    const QString name = QFileInfo(text.file).fileName();
    ++m_at;
    if (!text.ok()) {
        m_outcome.failures << name + QStringLiteral(": ") + text.error;
        m_outcome.failedFiles << name;
        Q_EMIT progress(int(m_at), QString());
        return next();
    }
    const bool local = localKind(m_kind);
    const FormRead read = local ? get_wetax(text.lines) : get_hometax(text.lines);
    if (!read.failure.isEmpty())
        Q_EMIT readerFailed(local ? QStringLiteral("get_wetax") : QStringLiteral("get_hometax"),
                            name + QStringLiteral(": ") + read.failure);
    if (read.accountError)
        Q_EMIT accountError(text.file);
    if (read.notice.isEmpty()) {
        m_outcome.notAForm = text.file;
        return end();
    }
    if (read.notice[amountLine] == QStringLiteral("0"))
        m_outcome.zeroAmount = true;
    if (set_list_update(m_model, read.notice, name, m_outcome.report))
        ++m_outcome.filled;
    Q_EMIT progress(int(m_at), read.notice[nameLine]);
    next();
}

void TaxImport::end() {
    m_running = false;
    Q_EMIT finished(m_outcome);
}

} // namespace tdx::notice
