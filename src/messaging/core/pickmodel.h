#pragma once

#include "messaging/core/smsrules.h"

#include <QAbstractListModel>
#include <QList>
#include <vector>

namespace tdx {

class ResponseTable;

// The composer's customer list: one row per customer with an assigned employee, its label
// "company(employee)", a tick, and the customer's mobile numbers kept beside it.
class PickModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NumbersRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    // Fills the list from a "customer" answer: every record whose "u_name" is not "null".
    void fill(const ResponseTable &customers);
    void setAllTicked(bool ticked);
    void toggle(int row);
    bool ticked(int row) const { return m_rows[std::size_t(row)].ticked; }
    const QStringList &numbers(int row) const { return m_rows[std::size_t(row)].numbers; }
    QString label(int row) const { return m_rows[std::size_t(row)].label; }
    // What the add button puts in the pick list: each number of each ticked customer, once,
    // after those already there.
    QList<sms::Pick> added(const QList<sms::Pick> &already) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Row {
        QString label;
        QStringList numbers;
        bool ticked = false;
    };
    std::vector<Row> m_rows;
};

} // namespace tdx
