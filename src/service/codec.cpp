#include "service/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace tdx::cp949 {

// The Windows Korean code page is "windows-949" to Qt's ICU back end. The name "CP949" resolves
// there to IBM-949, which differs from it (a backslash becomes 0x82 and most Hangul syllables
// are lost), so it must never be used.
static constexpr const char *kCodePage = "windows-949";

QByteArray encode(const QString &text) {
    QStringEncoder enc(kCodePage);
    return enc.encode(text);
}

QString decode(const QByteArray &bytes) {
    // A lead byte at the very end would wait for a trail byte that never comes and be lost
    // without a trace. A line break (never a trail byte) closes the text, so that such a byte
    // reads as a replacement character, as a broken sequence anywhere else does.
    QStringDecoder dec(kCodePage);
    QString text = dec.decode(bytes + '\n');
    text.chop(1);
    return text;
}

qsizetype byteCount(const QString &text) {
    return encode(text).size();
}

} // namespace tdx::cp949
