#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace tdx {

// TstatFrm: the statistics links pop-up. The item under the pointer is highlighted; a click
// chooses its console page; leaving the pop-up closes it.
class TstatFrm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 130;
    static constexpr int kItemHeight = 26;

    explicit TstatFrm(QWidget *parent = nullptr);

    QLabel *highlighted() const { return m_hot; }

Q_SIGNALS:
    void chosen(const QString &pageClass);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void highlight(QLabel *item);

    QList<QLabel *> m_items;
    QLabel *m_hot = nullptr;
};

} // namespace tdx
