#pragma once

#include "messaging/core/noticelist.h"

#include <QAbstractTableModel>
#include <functional>

namespace tdx::notice {

// The grid `pgrid` over a notice list: column k shows dc(k+1), only the rows the filters leave.
// Ten thousand rows cost one list of indices, not a widget per cell.
class NoticeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit NoticeModel(QObject *parent = nullptr);

    // The column captions and the band each column sits in ("링크"'s caption is not shown).
    static QString caption(int column);
    static QString band(int column);
    static QStringList bands();
    static bool hiddenColumn(int column) { return column >= dc14; }

    static int columnOf(int section) { return section + 1; }
    static int sectionOf(int column) { return column - 1; }

    NoticeList &list() { return m_list; }
    const NoticeList &list() const { return m_list; }
    // The list row behind a view row, or -1.
    int listRow(int viewRow) const;

    // Changes made through the list directly are shown after these.
    void reset(QList<NoticeRow> rows);
    void refresh();
    // The kind list and the search box filter apart: each keeps the other's last choice.
    void setKindFilter(const QString &kind);
    void setSearch(const QString &search);
    void setCell(int listRow, int column, const QString &value);

    // Runs when a tick was refused (the row has no mobile number).
    void onTickRefused(std::function<void(int listRow)> f) { m_refused = std::move(f); }
    // Runs after every tick change that went through.
    void onTicked(std::function<void()> f) { m_ticked = std::move(f); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    bool editable() const { return m_editable; }
    void setEditable(bool on) { m_editable = on; }

private:
    NoticeList m_list;
    std::function<void(int)> m_refused;
    std::function<void()> m_ticked;
    bool m_editable = true;
};

// The amount as the grid shows it: thousands separators, an empty amount "0"; anything that is no
// whole number as it was typed.
QString amountText(const QString &amount);

} // namespace tdx::notice
