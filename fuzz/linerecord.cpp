#include "protocol/linerecord.h"
#include "check.h"
#include "entries.h"

namespace tdx::fuzz {

int linerecord(const std::uint8_t *data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList fields = protocol::linerecord::decode(line);
    TDX_FUZZ_CHECK(!fields.isEmpty());
    // What the line says survives being written again: same fields, one line.
    const QByteArray again = protocol::linerecord::encode(fields);
    TDX_FUZZ_CHECK(again.endsWith('\n') && again.count('\n') == 1);
    TDX_FUZZ_CHECK(protocol::linerecord::decode(again.chopped(1)) == fields);
    return 0;
}

} // namespace tdx::fuzz
