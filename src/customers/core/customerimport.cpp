/*
 * Reads customer registers exported as spreadsheets in three fixed layouts into parallel column
 * lists, encodes them as one form body, and follows the upload page's answer. readRegister first
 * checks a heading cell to reject a sheet of another layout, then walks the data rows, calling
 * progress with a running count that rowsToRead bounds; uploadBody joins each list's values with
 * "|" and formEncode escapes the code-page bytes. UploadState turns the page's title change into a
 * single outcome.
 */
#include "customerimport.h"

#include "service/codec.h"

namespace tdx::customerimport {

namespace {

// Per layout: the cell that must hold one of headers, the message when it does not, and the first
// data row.
struct LayoutInfo {
    int headerRow;
    int headerColumn;
    QStringList headers;
    const char16_t *rejection;
    int firstRow;
};

LayoutInfo info(Layout layout) {
    switch (layout) {
    case Layout::Quillmoor:
        return {1,
                5,
                {QStringLiteral("사업자등록번호")},
                u"Quillmoor에서 나온 엑셀파일이 아닙니다.",
                2};
    case Layout::Tessaly:
        return {3,
                3,
                {QStringLiteral("상호대표자명"), QStringLiteral("상호")},
                u"Tessaly에서 출력된 엑셀파일이 아닙니다.",
                5};
    case Layout::Dorvane:
        break;
    }
    // Every value not handled above gets this last layout's settings.
    return {
        3, 6, {QStringLiteral("사업자등록번호")}, u"Dorvane에서 출력된 엑셀파일이 아닙니다.", 5};
}

QString noDashes(QString text) {
    return text.remove(u'-');
}

QString gubunOf(const QString &kind) {
    return kind.contains(QStringLiteral("법인")) ? QStringLiteral("0") : QStringLiteral("1");
}

void appendField(QByteArray &body, const char *name, const QStringList &values) {
    body += name;
    body += '=';
    for (const QString &value : values) {
        // e.g. values "A" and "B" give "company_name=A|B|": every value, the last too, ends with
        // "|", and an empty list gives just "company_name=".
        body += formEncode(value);
        body += '|';
    }
}

} // namespace

QString rejection(Layout layout) {
    return QString::fromUtf16(info(layout).rejection);
}

int rowsToRead(Layout layout, const xlsx::Sheet &sheet) {
    // Equals the number of rows readRegister passes to progress; e.g. last row 4 with data from
    // row 5 gives 0.
    return std::max(0, sheet.lastRow() - info(layout).firstRow + 1);
}

ImportResult readRegister(const xlsx::Sheet &sheet, Layout layout,
                          const std::function<bool(int)> &progress) {
    ImportResult result;
    const LayoutInfo li = info(layout);
    const QString header = sheet.cell(li.headerRow, li.headerColumn).trimmed();
    if (!li.headers.contains(header)) {
        result.message = QString::fromUtf16(li.rejection);
        return result;
    }
    UploadRecords &r = result.records;
    const auto at = [&](int row, int column) { return sheet.cell(row, column).trimmed(); };
    // B puts everything one column to the right of C from the kind column on.
    const int shift = layout == Layout::Tessaly ? 1 : 0;
    int done = 0;
    // The second line of a customer whose first line was skipped (a repeated heading on a new
    // page, a blank pair) is skipped with it: an address of its own would move every address
    // after it onto the customer before, as the page pairs the lists by position.
    bool taken = false;
    for (int row = li.firstRow; row <= sheet.lastRow(); ++row) {
        if (layout == Layout::Quillmoor) {
            // Column 5 holds the business number; when it is empty, column 8's value goes into
            // company_no and company_no2 stays empty, else company_no2 takes the first six
            // characters of column 8.
            const QString number = at(row, 5);
            r.company_name << at(row, 3);
            r.gubun << gubunOf(at(row, 4));
            r.company_no << (number.isEmpty() ? at(row, 8) : number);
            r.company_no2 << (number.isEmpty() ? QString() : at(row, 8).left(6));
            r.post_no << at(row, 9);
            r.addr << at(row, 10) + u' ' + at(row, 11);
            r.tel << noDashes(at(row, 12));
            r.ceo << at(row, 7);
            r.person << at(row, 26);
            r.mobile << noDashes(at(row, 27));
            r.ceo_mobile << noDashes(at(row, 28));
        } else if ((row - li.firstRow) % 2 == 0) {
            const QString first = at(row, 1);
            // A blank first column or a repeated "번호" heading marks a row that is not a customer.
            taken = !first.isEmpty() && first != QStringLiteral("번호");
            if (taken) {
                r.company_name << at(row, 3);
                r.gubun << gubunOf(at(row, 5));
                r.company_no << noDashes(at(row, 6 + shift));
                r.company_no2 << noDashes(at(row, 7 + shift));
                // These lists get a placeholder so every list keeps one entry per customer.
                r.post_no << QString();
                r.tel << noDashes(at(row, 8 + shift));
                r.ceo << QString();
                r.person << at(row, 10 + shift);
                r.ceo_mobile << QString();
            }
        } else if (taken) {
            r.addr << at(row, 5);
            r.mobile << (layout == Layout::Tessaly ? noDashes(at(row, 11)) : QString());
            taken = false;
        }
        ++done;
        // Counted per sheet row, skipped ones included; a false from progress drops everything
        // read so far.
        if (progress && !progress(done)) {
            result.cancelled = true;
            result.records = {};
            return result;
        }
    }
    // A register that ends on a customer's first line: its second line reads empty.
    if (taken) {
        r.addr << QString();
        r.mobile << QString();
    }
    result.ok = true;
    return result;
}

QByteArray formEncode(const QString &value) {
    static constexpr char kHex[] = "0123456789abcdef";
    QByteArray out;
    const QByteArray bytes = cp949::encode(value);
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            QByteArrayView("*@._-$!'()").contains(char(c))) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

QByteArray uploadBody(const UploadRecords &r, const QString &officeId) {
    QByteArray body;
    appendField(body, "company_name", r.company_name);
    appendField(body, "&gubun", r.gubun);
    appendField(body, "&company_no", r.company_no);
    appendField(body, "&company_no2", r.company_no2);
    appendField(body, "&post_no", r.post_no);
    appendField(body, "&addr", r.addr);
    appendField(body, "&tel", r.tel);
    appendField(body, "&ceo", r.ceo);
    appendField(body, "&person", r.person);
    appendField(body, "&mobile", r.mobile);
    appendField(body, "&ceo_mobile", r.ceo_mobile);
    // off_id is added once, after the lists, without a trailing "|".
    body += "&off_id=";
    body += formEncode(officeId);
    return body;
}

UploadState::Outcome UploadState::titleChanged(const QString &title) {
    // Only the first non-"customer" title while the state is 1 gives an outcome; the state then
    // becomes 2 and later titles are ignored.
    if (title == QLatin1String("customer") || m_state != 1)
        return Outcome::Ignored;
    m_state = 2;
    return title == QLatin1String("complete") ? Outcome::Completed : Outcome::Failed;
}

} // namespace tdx::customerimport
