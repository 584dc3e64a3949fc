#include "calls/core/callpage.h"
#include "check.h"
#include "entries.h"

#include <QByteArray>
#include <stdexcept>

namespace tdx::fuzz {

namespace {

// What E() may put in a query: the characters it keeps, "+" and "%hh".
bool queryText(const QString &s) {
    const auto hex = [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'%') {
            if (i + 2 >= s.size() || !hex(s[i + 1]) || !hex(s[i + 2]))
                return false;
            i += 2;
            continue;
        }
        const bool kept = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                          (c >= u'0' && c <= u'9') || QStringView(u"!$'()*-.@_+").contains(c);
        if (!kept)
            return false;
    }
    return true;
}

} // namespace

int titlecommand(const std::uint8_t *data, std::size_t size) {
    // A web page sets its title to anything at all.
    const QString title = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)callpage::ignoredTitle(title);
    const callpage::TitleCommand c = callpage::parseTitle(title);
    // Nothing is lost or invented in the split.
    TDX_FUZZ_CHECK(c.count() >= 1);
    TDX_FUZZ_CHECK(c.fields.join(QLatin1Char(',')) == title);
    // A field beyond the command's end is an error the caller reports, never a read past it.
    bool missing = false;
    try {
        (void)c.field(c.count());
    } catch (const std::out_of_range &) {
        missing = true;
    }
    TDX_FUZZ_CHECK(missing);
    if (c.command == callpage::Command::Msg) {
        try {
            TDX_FUZZ_CHECK(callpage::msgText(c).startsWith(QStringLiteral("[사무실]")));
        } catch (const std::out_of_range &) {
            TDX_FUZZ_CHECK(c.count() < 3);
        }
    }
    // Whatever the page names, the console query it opens keeps to the encoded alphabet and
    // never carries a bare "@", the console's own separator.
    for (const QString &f : c.fields) {
        const QString encoded = callpage::E(f);
        TDX_FUZZ_CHECK(queryText(encoded));
        const QString word = callpage::callHistoryClass(f).mid(
            qsizetype(qstrlen("wemblorx@tab=call_history@sechword=")));
        TDX_FUZZ_CHECK(!word.contains(QLatin1Char('@')));
    }
    return 0;
}

} // namespace tdx::fuzz
