#include "check.h"
#include "entries.h"
#include "telephony/core/imslibrary.h"

#include <cstring>

namespace tdx::fuzz {

int imsevent(const std::uint8_t *data, std::size_t size) {
    // The library fills the record; nothing says its strings end where they should.
    ImsEventRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, data, std::min(size, sizeof record));
    const ImsEvent e = ImsEvent::fromRecord(record);
    TDX_FUZZ_CHECK(e.service == record.Service && e.evtType == record.EvtType &&
                   e.result == record.Result);
    // A field never reads past its own bytes (at most 31, or 1023, of them).
    TDX_FUZZ_CHECK(e.dn1.size() <= 31 && e.dn2.size() <= 31 && e.extInfo.size() <= 1023);
    const auto prefix = [](const char *field, std::size_t n) {
        return QByteArray(field, qsizetype(strnlen(field, n)));
    };
    TDX_FUZZ_CHECK(!e.dn1.contains(QChar(0)) && !e.extInfo.contains(QChar(0)));
    // No bytes, no text; a double-byte character the limit cuts in two is left out, so a field
    // of one lead byte reads empty too.
    TDX_FUZZ_CHECK(!prefix(record.Dn1, 31).isEmpty() || e.dn1.isEmpty());
    TDX_FUZZ_CHECK(prefix(record.Dn1, 31).size() < 2 || !e.dn1.isEmpty());
    return 0;
}

} // namespace tdx::fuzz
