#include "officesim/encoding.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace officesim::cp949 {

namespace {

// glibc names the Unified Hangul Code "CP949" (an alias of "UHC").
constexpr const char *kCodePage = "CP949";

class Converter {
public:
    Converter(const char *to, const char *from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("the code page cannot be loaded");
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    // Converts all of in; at a sequence it cannot convert, writes `bad` and skips `skip` bytes.
    QByteArray run(const QByteArray &in, const QByteArray &bad, size_t skip) {
        QByteArray out;
        out.reserve(in.size() * 2 + 8);
        char *src = const_cast<char *>(in.constData());
        size_t srcLeft = size_t(in.size());
        char buffer[4096];
        while (srcLeft > 0) {
            char *dst = buffer;
            size_t dstLeft = sizeof buffer;
            const size_t done = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            out.append(buffer, qsizetype(sizeof buffer - dstLeft));
            if (done != size_t(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut at the end): replace and go on.
            out += bad;
            const size_t n = std::min(skip, srcLeft);
            src += n;
            srcLeft -= n;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t m_cd;
};

} // namespace

QByteArray encode(const QString &text) {
    // One character at a time, so that "?" stands for exactly the character the code page lacks.
    Converter c(kCodePage, "UTF-8");
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        out += c.run(text.mid(i, len).toUtf8(), QByteArrayLiteral("?"), 4);
        i += len;
    }
    return out;
}

QString decode(const QByteArray &bytes) {
    Converter c("UTF-8", kCodePage);
    return QString::fromUtf8(c.run(bytes, QByteArrayLiteral("\xef\xbf\xbd"), 1));
}

} // namespace officesim::cp949
