#include "check.h"
#include "entries.h"
#include "service/responsetable.h"

namespace tdx::fuzz {

namespace {

// The bytes as the text of a JSON string: quotes, backslashes and control bytes escaped, every
// other byte (valid UTF-8 or not) as it is, which is how a service's answer may carry them.
QByteArray jsonString(const QByteArray &bytes) {
    QByteArray out = "\"";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '"' || b == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            out += "\\u00";
            out += "0123456789abcdef"[b >> 4];
            out += "0123456789abcdef"[b & 15];
        } else {
            out += c;
        }
    }
    return out + '"';
}

} // namespace

int flatten(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Any answer: no crash, and a table whose every cell can be read.
    ResponseTable table;
    const FlattenResult r = tdx::flatten(bytes, table);
    TDX_FUZZ_CHECK(table.rowCount() >= 0);
    if (r.outcome != FlattenResult::Outcome::Rows)
        TDX_FUZZ_CHECK(table.rowCount() == 0 && table.columnCount() == 0);
    if (r.failedRow >= 0)
        TDX_FUZZ_CHECK(table.rowCount() == r.failedRow);
    for (int row = 0; row < table.rowCount(); ++row)
        for (int col = 0; col < table.columnCount(); ++col)
            (void)table.value(row, col).size();

    // The same bytes as one cell: the fast decoding of the flattening gives what the reference
    // decoding (decode_value, "<br>", trim, brackets) gives, and fails where it fails.
    const QByteArray answer = "{\"return\":[{\"a\":" + jsonString(bytes) + "}]}";
    const FlattenResult one = tdx::flatten(answer, table);
    TDX_FUZZ_CHECK(one.outcome == FlattenResult::Outcome::Rows);
    const std::optional<QString> expected = answerCell(bytes);
    if (expected) {
        TDX_FUZZ_CHECK(table.rowCount() == 1);
        TDX_FUZZ_CHECK(table.value(0, 0) == *expected);
    } else {
        TDX_FUZZ_CHECK(table.rowCount() == 0 && one.failedRow == 0);
    }
    return 0;
}

} // namespace tdx::fuzz
