#include "check.h"
#include "entries.h"
#include "messaging/core/noticelist.h"
#include "messaging/core/pdftext.h"
#include "messaging/core/taxpdf.h"

namespace tdx::fuzz {

int taxforms(const std::uint8_t *data, std::size_t size) {
    // The text of a payment-form PDF, whatever it holds: each reader gives a whole form or none,
    // a reader that broke off gives none, and a key names at most one visible row.
    const QStringList lines =
        notice::pdfTextLines(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    notice::NoticeList list;
    QList<notice::NoticeRow> rows(3);
    rows[0][notice::dc14] = QStringLiteral("123-45-67891");
    rows[1][notice::dc3] = QStringLiteral("개인");
    rows[1][notice::dc17] = QStringLiteral("800101-1234567");
    rows[2][notice::dc3] = QStringLiteral("개인");
    rows[2][notice::dc17] = QStringLiteral("800101-2345678");
    list.setRows(rows);
    for (const bool local : {true, false}) {
        const notice::FormRead r = local ? notice::get_wetax(lines) : notice::get_hometax(lines);
        TDX_FUZZ_CHECK(r.notice.isEmpty() || r.notice.size() == notice::noticeLines);
        TDX_FUZZ_CHECK(r.failure.isEmpty() || r.notice.isEmpty());
        if (r.notice.isEmpty())
            continue;
        TDX_FUZZ_CHECK(local || r.notice[notice::nameLine].isEmpty());
        const int row = notice::matchRow(list, r.notice[notice::keyLine]);
        TDX_FUZZ_CHECK(row >= -1 && row < list.rowCount());
        TDX_FUZZ_CHECK(row == -1 || !r.notice[notice::keyLine].trimmed().isEmpty());
    }
    for (const QString &line : lines) {
        const std::optional<QString> n = notice::businessNumber(line);
        TDX_FUZZ_CHECK(!n || n->isEmpty() || n->size() == 10);
        TDX_FUZZ_CHECK(!notice::accountPieces(line).isEmpty());
    }
    return 0;
}

} // namespace tdx::fuzz
