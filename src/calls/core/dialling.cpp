#include "calls/core/dialling.h"

#include "calls/core/calltext.h"

namespace tdx::dialling {

Rows rows(const QStringList &pairs) {
    static const char16_t *labels[] = {u"사업장",   u"대표자",    u"담당자",
                                       u"추가번호", u"추가번호2", u"추가번호3"};
    Rows out;
    for (int i = 0; i < 6; ++i) {
        const QString label = pairs.value(2 * i);
        // The first row is always the business line.
        out[std::size_t(i)].label =
            i == 0 || label.isEmpty() ? QString::fromUtf16(labels[i]) : label;
        out[std::size_t(i)].number = pairs.value(2 * i + 1).trimmed();
    }
    return out;
}

bool allEmpty(const Rows &rows) {
    for (const Row &r : rows)
        if (!calltext::dialledNumber(r.number).isEmpty())
            return false;
    return true;
}

QString question(const QString &shownNumber) {
    return shownNumber + QStringLiteral(" 번으로 통화를 하시겠습니까?");
}

} // namespace tdx::dialling
