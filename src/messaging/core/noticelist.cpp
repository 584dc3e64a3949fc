/*
 * Builds and edits the rows of a notice batch, each row a fixed array of cells addressed by the
 * Column constants. Three sources fill it: the whole directory, one preset customer, or a saved
 * batch. Each gives no rows when the answer lacks the "m_com" column. NoticeList pairs the rows
 * with m_visible, the indexes of rows that pass the kind filter and search. Every call that
 * replaces, adds or removes rows or changes a filter rebuilds it. Ticking all, counting, the send
 * fields and the export go through it.
 */
#include "messaging/core/noticelist.h"

#include "service/textutil.h"

namespace tdx::notice {

namespace {

const QString kCorporate = QStringLiteral("법인");
const QString kIndividual = QStringLiteral("개인");
const QString kAll = QStringLiteral("전체");

// Fields are tried in the given order; the first mobile value comes back with its dashes rebuilt,
// and a record with none gets an empty number.
QString firstMobile(const ResponseTable &t, int r, std::initializer_list<const char *> fields) {
    for (const char *f : fields) {
        const QString v = t.value(r, QString::fromLatin1(f));
        if (text::isMobile(v))
            return text::phoneWithDashes(text::removeDashes(v).trimmed());
    }
    return {};
}

bool hasColumn(const ResponseTable &t, const QString &name) {
    // The emptiness check comes first, so an answer with no records counts as lacking the column.
    return !t.isEmpty() && t.columns().contains(name);
}

} // namespace

const QStringList &taxKinds() {
    static const QStringList kinds = {
        QStringLiteral("부가가치세 납부"),      QStringLiteral("법인세 납부"),
        QStringLiteral("종합소득세 납부"),      QStringLiteral("원천세 납부"),
        QStringLiteral("법인 지방소득세 납부"), QStringLiteral("개인 지방소득세 납부"),
        QStringLiteral("원천 지방소득세 납부"),
    };
    return kinds;
}

QString gubunText(const QString &mGubun) {
    // Any code but "0", an empty one included, reads as 개인; gubunKey maps 개인 back to "1", so a
    // code such as "2" is sent back as "1".
    return mGubun == QLatin1String("0") ? kCorporate : kIndividual;
}

QString gubunKey(const QString &dc3) {
    return dc3 == kIndividual ? QStringLiteral("1") : QStringLiteral("0");
}

QStringList entries(const QString &numbers) {
    QStringList out;
    // Entries are trimmed and blank ones dropped: "a/ /b" gives "a" and "b".
    for (const QString &n : numbers.split(QLatin1Char('/')))
        if (!n.trimmed().isEmpty())
            out << n.trimmed();
    return out;
}

QString formatNumbers(const QStringList &numbers) {
    QStringList out;
    for (const QString &n : numbers)
        out << text::phoneWithDashes(text::removeDashes(n).trimmed());
    return out.join(QLatin1Char('/'));
}

QList<NoticeRow> directoryRows(const ResponseTable &t, bool mine, const QString &userNumber) {
    QList<NoticeRow> out;
    // A "null" answer has no customer columns: it must not become a row named "null".
    if (!hasColumn(t, QStringLiteral("m_com")))
        return out;
    // Column indexes are looked up once, then each record is read by index.
    const int com = t.field_index(QStringLiteral("m_com"));
    const int gubun = t.field_index(QStringLiteral("m_gubun"));
    const int comNum = t.field_index(QStringLiteral("m_comNum"));
    const int corNum = t.field_index(QStringLiteral("m_corNum"));
    const int ceo = t.field_index(QStringLiteral("m_name_ceo"));
    const int unum = t.field_index(QStringLiteral("u_num"));
    out.reserve(t.rowCount());
    for (int r = 0; r < t.rowCount(); ++r) {
        // With mine, only records whose "u_num" equals the user's number become rows; otherwise
        // every record does.
        if (mine && t.view(r, unum) != userNumber)
            continue;
        NoticeRow row;
        row[dc2] = t.value(r, com);
        row[dc3] = gubunText(t.value(r, gubun));
        row[dc4] = mine ? firstMobile(t, r, {"m_tel", "m_hp", "m_hp_ceo"})
                        : firstMobile(t, r, {"m_hp_ceo", "m_tel", "m_hp"});
        row[dc5] = QStringLiteral("1");
        row[dc14] = t.value(r, comNum);
        row[dc17] = t.value(r, corNum);
        row[dc18] = t.value(r, ceo);
        out.append(std::move(row));
    }
    return out;
}

QList<NoticeRow> presetRows(const ResponseTable &t, const QString &presetNumbers) {
    if (!hasColumn(t, QStringLiteral("m_com")))
        return {};
    QStringList numbers;
    // Blank pieces are skipped; kept ones are not trimmed here, formatNumbers trims them.
    for (const QString &n : presetNumbers.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            numbers << n;
    NoticeRow row;
    row[dc2] = t.value(0, QStringLiteral("m_com"));
    row[dc3] = gubunText(t.value(0, QStringLiteral("m_gubun")));
    row[dc4] = formatNumbers(numbers);
    row[dc5] = QString::number(numbers.size());
    row[dc14] = t.value(0, QStringLiteral("m_comNum"));
    row[dc17] = t.value(0, QStringLiteral("m_corNum"));
    row[dc18] = t.value(0, QStringLiteral("m_name_ceo"));
    return {row};
}

bool savedBatch(const ResponseTable &t, BatchHeader &header, QList<NoticeRow> &rows) {
    rows.clear();
    if (!hasColumn(t, QStringLiteral("m_com")))
        return false;
    // Limit, kind and period come from record 0 only; later records' values for them are ignored.
    header.limit = t.value(0, QStringLiteral("s_limit"));
    header.kind = t.value(0, QStringLiteral("s_kind")).toInt();
    header.period = t.value(0, QStringLiteral("s_type"));
    for (int r = 0; r < t.rowCount(); ++r) {
        NoticeRow row;
        row[dc2] = t.value(r, QStringLiteral("m_com"));
        row[dc3] = gubunText(t.value(r, QStringLiteral("m_gubun")));
        const QStringList numbers = entries(t.value(r, QStringLiteral("m_hp")));
        row[dc4] = formatNumbers(numbers);
        row[dc5] = QString::number(numbers.size());
        row[dc6] = t.value(r, QStringLiteral("price"));
        for (int b = 0; b < 5; ++b)
            row[dc7 + b] = t.value(r, QStringLiteral("bank%1").arg(b + 1));
        row[dc14] = t.value(r, QStringLiteral("m_comNum"));
        const QString up1 = t.value(r, QStringLiteral("up1"));
        const QString up2 = t.value(r, QStringLiteral("up2"));
        // A non-empty upload name marks its document attached: up1 fills dc12 and dc15, up2 fills
        // dc13 and dc16.
        if (!up1.isEmpty()) {
            row[dc12] = QStringLiteral("완료");
            row[dc15] = up1;
        }
        if (!up2.isEmpty()) {
            row[dc13] = QStringLiteral("완료");
            row[dc16] = up2;
        }
        rows.append(std::move(row));
    }
    return true;
}

bool tickAllowed(const NoticeRow &row) {
    const QStringList numbers = entries(row[dc4]);
    // A row with no numbers cannot be ticked, and one non-mobile number refuses the whole row.
    if (numbers.isEmpty())
        return false;
    for (const QString &n : numbers)
        if (!text::isMobile(n))
            return false;
    return true;
}

QString periodCode(int kind, const QString &period) {
    if (kind != 1)
        return QStringLiteral("00");
    QString half;
    if (period.contains(QStringLiteral("1기 예정")))
        half = QStringLiteral("11");
    else if (period.contains(QStringLiteral("1기 확정")))
        half = QStringLiteral("12");
    else if (period.contains(QStringLiteral("2기 예정")))
        half = QStringLiteral("21");
    else if (period.contains(QStringLiteral("2기 확정")))
        half = QStringLiteral("22");
    // "2018년 1기 확정" gives "201812"; a VAT label naming no half gives only its first four
    // characters.
    return period.left(4) + half;
}

QString uploadName(int kind, const QString &period, const QString &businessNumber, int document) {
    const QString b = businessNumber.trimmed();
    // The name is the only thing that tells one customer's file from another's: without a business
    // number made of digits and dashes, it would be shared or leave the service's folder.
    if (text::removeDashes(b).isEmpty())
        return {};
    // Only digits and dashes may remain, so a space or slash fails. Kind 1, "2018년 1기 확정",
    // "123-45-67890", document 2 gives "1-201812-123-45-67890-2".
    for (QChar c : b)
        if (!c.isDigit() && c != QLatin1Char('-'))
            return {};
    return QString::number(kind) + QLatin1Char('-') + periodCode(kind, period) + QLatin1Char('-') +
           b + QLatin1Char('-') + QString::number(document);
}

void NoticeList::setRows(QList<NoticeRow> rows) {
    m_rows = std::move(rows);
    // The visible indexes are rebuilt on every change of the rows, since a removal or a new list
    // leaves the old indexes pointing at the wrong rows.
    refilter();
}

void NoticeList::appendRow() {
    m_rows.append(NoticeRow{});
    refilter();
}

void NoticeList::removeRow(int i) {
    if (i < 0 || i >= rowCount())
        return;
    m_rows.removeAt(i);
    refilter();
}

void NoticeList::setKindFilter(const QString &choice) {
    // Both "전체" and an empty choice clear the kind filter.
    m_kind = choice == kAll ? QString() : choice;
    refilter();
}

void NoticeList::setSearch(const QString &text) {
    m_search = text.trimmed();
    refilter();
}

bool NoticeList::passes(const NoticeRow &row) const {
    // The kind must equal dc3 exactly; the search then matches the company or the number list,
    // ignoring case.
    if (!m_kind.isEmpty() && row[dc3] != m_kind)
        return false;
    if (m_search.isEmpty())
        return true;
    return row[dc2].contains(m_search, Qt::CaseInsensitive) ||
           row[dc4].contains(m_search, Qt::CaseInsensitive);
}

void NoticeList::refilter() {
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < rowCount(); ++i)
        if (passes(m_rows[i]))
            m_visible.append(i);
}

bool NoticeList::setTick(int i, bool on) {
    if (i < 0 || i >= rowCount())
        return false;
    // A refused tick also clears any tick the row had.
    if (on && !tickAllowed(m_rows[i])) {
        m_rows[i].ticked = false;
        return false;
    }
    m_rows[i].ticked = on;
    return true;
}

void NoticeList::toggleAll() {
    for (int i : m_visible) {
        NoticeRow &r = m_rows[i];
        // The toggle is read before it flips: when off, rows with a payment number (dc7) or either
        // attachment mark are ticked and the rest cleared; when on, every visible row is cleared.
        // Hidden rows keep their ticks.
        r.ticked = !m_allToggle && (!r[dc7].isEmpty() || !r[dc12].isEmpty() || !r[dc13].isEmpty());
    }
    m_allToggle = !m_allToggle;
}

int NoticeList::sendCount() const {
    int n = 0;
    for (int i : m_visible)
        if (m_rows[i].ticked)
            n += int(entries(m_rows[i][dc4]).size());
    return n;
}

QList<QPair<QString, QString>> NoticeList::insertFields(const BatchHeader &header,
                                                        const QString &userId) const {
    static const QStringList names = {
        QStringLiteral("m_comNum"), QStringLiteral("m_com"), QStringLiteral("m_gubun"),
        QStringLiteral("m_hp"),     QStringLiteral("price"), QStringLiteral("bank1"),
        QStringLiteral("bank2"),    QStringLiteral("bank3"), QStringLiteral("bank4"),
        QStringLiteral("bank5"),    QStringLiteral("up1"),   QStringLiteral("up2")};
    QStringList lists(names.size());
    auto add = [&](int list, const QString &value) {
        QString v = value;
        // A "|" in a value becomes U+FF5C, so only the terminators separate entries.
        v.replace(QLatin1Char('|'), QChar(0xFF5C));
        lists[list] += v + QLatin1Char('|');
    };
    // Two ticked rows with companies A and B give "m_com" the value "A|B|"; with no ticked row
    // every list is empty.
    for (int i : m_visible) {
        const NoticeRow &r = m_rows[i];
        if (!r.ticked)
            continue;
        add(0, r[dc14]);
        add(1, r[dc2]);
        // The dc3 text is turned back into the service's code.
        add(2, gubunKey(r[dc3]));
        add(3, r[dc4]);
        add(4, r[dc6]);
        for (int b = 0; b < 5; ++b)
            add(5 + b, r[dc7 + b]);
        add(10, r[dc15]);
        add(11, r[dc16]);
    }
    QList<QPair<QString, QString>> f = {
        {QStringLiteral("user_id"), userId},
        {QStringLiteral("s_kind"), QString::number(header.kind)},
        {QStringLiteral("s_type"), header.period},
        {QStringLiteral("s_cnt"), QString::number(sendCount())},
        {QStringLiteral("s_limit"), header.limit},
    };
    // The first ten lists go before "l_no" and the two upload names after it, in the order of the
    // names table.
    for (int i = 0; i < 10; ++i)
        f.append({names[i], lists[i]});
    f.append({QStringLiteral("l_no"), QString::number(header.batchNo)});
    f.append({names[10], lists[10]});
    f.append({names[11], lists[11]});
    return f;
}

QStringList NoticeList::exportHeader() {
    return {QStringLiteral("거래처구분"), QStringLiteral("거래처명"),
            QStringLiteral("사업자번호"), QStringLiteral("수신번호"),
            QStringLiteral("납부금액"),   QStringLiteral("전자납부번호"),
            QStringLiteral("납부계좌1"),  QStringLiteral("납부계좌2"),
            QStringLiteral("납부계좌3"),  QStringLiteral("납부계좌4")};
}

QList<QStringList> NoticeList::exportRows() const {
    QList<QStringList> out;
    out.reserve(m_visible.size());
    // Cells follow exportHeader's order; the numbers are re-joined from their non-empty entries,
    // each with dashes.
    for (int i : m_visible) {
        const NoticeRow &r = m_rows[i];
        out.append({r[dc3], r[dc2], r[dc14], formatNumbers(entries(r[dc4])), r[dc6], r[dc7], r[dc8],
                    r[dc9], r[dc10], r[dc11]});
    }
    return out;
}

} // namespace tdx::notice
