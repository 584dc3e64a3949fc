/*
 * Presents a NoticeList as a flat table. Each view row is looked up through the list's visible
 * index list, and each section is shifted by one to the list's column number, so section 0 is dc1.
 * Filter and search changes reset the whole model, while single edits emit dataChanged for one row
 * or cell. Ticks in dc1 go through NoticeList::setTick, which may refuse them, and the callbacks
 * set by onTickRefused and onTicked report the outcome.
 */
#include "messaging/core/noticemodel.h"

#include "service/textutil.h"

namespace tdx::notice {

namespace {

// Indexed by column minus one: column 1 reads the first entry, so caption() takes columns 1 to 18
// only; the last four entries are empty.
const char *const kCaptions[] = {
    "전체선택",     "거래처명",   "거래처구분", "수신번호",  "발송건수",  "납부금액",
    "전자납부번호", "납부계좌1",  "납부계좌2",  "납부계좌3", "납부계좌4", "납부서",
    "신고서",       "사업자번호", "",           "",          "",          ""};

} // namespace

QString amountText(const QString &amount) {
    const QString a = amount.trimmed();
    if (a.isEmpty())
        return QStringLiteral("0");
    // Only a leading minus is split off before text::thousands and put back in front of its
    // result. When thousands gives no value, the untrimmed input comes back unchanged. For " -1234
    // " the trimmed text is "-1234", "1234" is formatted and a minus is prefixed.
    const bool negative = a.startsWith(QLatin1Char('-'));
    const auto t = text::thousands(negative ? a.mid(1) : a);
    if (!t)
        return amount;
    return negative ? QLatin1Char('-') + *t : *t;
}

NoticeModel::NoticeModel(QObject *parent) : QAbstractTableModel(parent) {}

QString NoticeModel::caption(int column) {
    return QString::fromUtf8(kCaptions[column - 1]);
}

QString NoticeModel::band(int column) {
    if (column == dc1)
        return QStringLiteral("발송여부");
    // The tests run in order, so each band takes the columns up to its own bound; anything past
    // dc11 falls in the last band.
    if (column <= dc5)
        return QStringLiteral("수신인");
    if (column <= dc11)
        return QStringLiteral("변수");
    return QStringLiteral("링크");
}

QStringList NoticeModel::bands() {
    return {QStringLiteral("발송여부"), QStringLiteral("수신인"), QStringLiteral("변수"),
            QStringLiteral("링크")};
}

int NoticeModel::listRow(int viewRow) const {
    const QList<int> &v = m_list.visible();
    // Anything outside the visible list maps to -1, including the -1 row of an invalid index;
    // data() and setData() treat that as no row.
    return viewRow >= 0 && viewRow < v.size() ? v[viewRow] : -1;
}

void NoticeModel::reset(QList<NoticeRow> rows) {
    // A reset rather than row signals: the visible list can change completely, so views must drop
    // every index they hold.
    beginResetModel();
    m_list.setRows(std::move(rows));
    endResetModel();
}

void NoticeModel::refresh() {
    beginResetModel();
    m_list.refilter();
    endResetModel();
}

void NoticeModel::setKindFilter(const QString &kind) {
    beginResetModel();
    m_list.setKindFilter(kind);
    endResetModel();
}

void NoticeModel::setSearch(const QString &search) {
    beginResetModel();
    m_list.setSearch(search);
    endResetModel();
}

void NoticeModel::setCell(int listRow, int column, const QString &value) {
    // Writes the list row even when it is filtered out; the view is told only when the row is
    // visible, found by a linear search of the visible list.
    m_list.row(listRow)[column] = value;
    const int v = int(m_list.visible().indexOf(listRow));
    if (v >= 0)
        Q_EMIT dataChanged(index(v, 0), index(v, columnCount() - 1));
}

int NoticeModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_list.visible().size());
}

int NoticeModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : kLastColumn;
}

QVariant NoticeModel::data(const QModelIndex &index, int role) const {
    const int r = listRow(index.row());
    if (r < 0)
        return {};
    const NoticeRow &row = m_list.row(r);
    const int column = columnOf(index.column());
    if (column == dc1)
        return role == Qt::CheckStateRole ? QVariant(row.ticked ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    if (role == Qt::DisplayRole)
        return column == dc6 ? amountText(row[dc6]) : row[column];
    if (role == Qt::EditRole)
        return row[column];
    if (role == Qt::TextAlignmentRole && column == dc6)
        return QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

bool NoticeModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    const int r = listRow(index.row());
    if (r < 0 || !m_editable)
        return false;
    const int column = columnOf(index.column());
    if (column == dc1 && role == Qt::CheckStateRole) {
        const bool on = value.toInt() == Qt::Checked;
        // dataChanged goes out whether or not setTick accepted, so the view rereads the box from
        // the list; on refusal the callback gets the list row, not the view row.
        const bool done = m_list.setTick(r, on);
        Q_EMIT dataChanged(index, index);
        if (!done) {
            if (m_refused)
                m_refused(r);
            return false;
        }
        if (m_ticked)
            m_ticked();
        return true;
    }
    // Other cells accept only EditRole, and only where flags() marks them editable, which also
    // rules out every cell while m_editable is off.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_list.row(r)[column] = value.toString();
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags NoticeModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int column = columnOf(index.column());
    if (!m_editable)
        return f;
    if (column == dc1)
        f |= Qt::ItemIsUserCheckable;
    else if (column == dc3 || (column >= dc6 && column <= dc11))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant NoticeModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kLastColumn)
        return caption(columnOf(section));
    return QAbstractTableModel::headerData(section, o, role);
}

} // namespace tdx::notice
