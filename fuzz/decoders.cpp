#include "check.h"
#include "entries.h"
#include "service/request.h"
#include "service/scrambler.h"
#include "service/textutil.h"

namespace tdx::fuzz {

int decoders(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Form decoding: refuses or decodes, and undoes form encoding exactly.
    (void)text::formDecode(bytes);
    const auto back = text::formDecode(text::formEncode(bytes));
    TDX_FUZZ_CHECK(back && *back == bytes);

    // decode_value of any text, and of what encode_value made of it: the text again, but for
    // the plus sign, which the service decodes once more ("%2B"), and the quote markers, which
    // read as quotes wherever they stand.
    const QString value = QString::fromUtf8(bytes);
    (void)decode_value(value);
    const auto decoded = decode_value(encode_value(value));
    QString expected = value;
    expected.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    expected.replace(QStringLiteral("&singile"), QStringLiteral("'"));
    expected.replace(QStringLiteral("&double"), QStringLiteral("\""));
    TDX_FUZZ_CHECK(decoded && *decoded == expected);

    // The scrambler with the request code's keys: any digits unscramble, and scrambling is
    // undone by unscrambling.
    const scrambler::Keys keys{quint16(size % 99), quint16(size * 7 % 99), quint16(size * 13 % 99)};
    (void)scrambler::unscramble(bytes, keys);
    TDX_FUZZ_CHECK(scrambler::unscramble(scrambler::scramble(bytes, keys), keys) == bytes);
    return 0;
}

} // namespace tdx::fuzz
