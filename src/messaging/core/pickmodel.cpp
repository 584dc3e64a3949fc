/*
 * A checkable list of customers for choosing message recipients. fill() builds one row per
 * customer with an employee name, labelled by sms::pickLabel and carrying the numbers
 * sms::customerMobiles keeps from its phone fields. Ticks are held per row, and added() turns the
 * ticked rows into picks merged into an existing list.
 */
#include "messaging/core/pickmodel.h"

#include "service/responsetable.h"

#include <QSet>

namespace tdx {

void PickModel::fill(const ResponseTable &customers) {
    beginResetModel();
    m_rows.clear();
    const int company = customers.field_index(QStringLiteral("m_com"));
    const int employee = customers.field_index(QStringLiteral("u_name"));
    // Without a u_name column no customer is taken; rows whose name reads "null" are skipped one
    // by one.
    const bool hasEmployee = customers.columns().contains(QStringLiteral("u_name"));
    int phones[6];
    const char *phoneFields[6] = {"m_tel", "m_hp", "m_hp_ceo", "add_tel", "add_tel_1", "add_tel_2"};
    bool hasPhone[6];
    for (int i = 0; i < 6; ++i) {
        const QString name = QString::fromLatin1(phoneFields[i]);
        phones[i] = customers.field_index(name);
        hasPhone[i] = customers.columns().contains(name);
    }
    m_rows.reserve(std::size_t(customers.rowCount()));
    for (int r = 0; r < customers.rowCount(); ++r) {
        const QString name = hasEmployee ? customers.value(r, employee) : QString();
        if (!hasEmployee || name == QLatin1String("null"))
            continue;
        // Only a number that starts like a mobile one is looked at closer: most are empty or
        // landlines, and a list of 20,000 customers fills at once.
        QStringList six;
        for (int i = 0; i < 6; ++i) {
            if (!hasPhone[i])
                continue;
            const QStringView n = customers.view(r, phones[i]).trimmed();
            // Example: "010-1234-5678" has 13 characters and starts with 01, so it is passed on,
            // while "02-123-4567" is not; the rest of the check is left to customerMobiles.
            if (n.size() >= 10 && n[0] == QLatin1Char('0') && n[1] == QLatin1Char('1'))
                six << n.toString();
        }
        m_rows.push_back(
            {sms::pickLabel(customers.value(r, company), name), sms::customerMobiles(six), false});
    }
    endResetModel();
}

void PickModel::setAllTicked(bool ticked) {
    for (Row &r : m_rows)
        r.ticked = ticked;
    // One signal covers all rows; an empty model emits none, since index(-1) would be invalid.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {Qt::CheckStateRole});
}

void PickModel::toggle(int row) {
    if (row < 0 || row >= rowCount())
        return;
    m_rows[std::size_t(row)].ticked = !m_rows[std::size_t(row)].ticked;
    Q_EMIT dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

QList<sms::Pick> PickModel::added(const QList<sms::Pick> &already) const {
    // The existing picks stay first and in order; each ticked row adds one pick per number,
    // skipping any whose text() is already present, whether from already or an earlier row.
    QList<sms::Pick> out = already;
    QSet<QString> seen;
    for (const sms::Pick &p : already)
        seen.insert(p.text());
    for (const Row &r : m_rows) {
        if (!r.ticked)
            continue;
        for (const QString &n : r.numbers) {
            const sms::Pick p{r.label, n};
            if (!seen.contains(p.text())) {
                seen.insert(p.text());
                out << p;
            }
        }
    }
    return out;
}

int PickModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PickModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &r = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.label;
    case Qt::CheckStateRole:
        return r.ticked ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    // The tooltip and NumbersRole share the comma-joined numbers.
    case NumbersRole:
        return r.numbers.join(QLatin1Char(','));
    default:
        return {};
    }
}

bool PickModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    m_rows[std::size_t(index.row())].ticked = value.toInt() == Qt::Checked;
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PickModel::flags(const QModelIndex &index) const {
    // Every row is checkable, on top of the base flags.
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

} // namespace tdx
