// The painted list of the customers and calls tabs: rows of different heights placed, hit and
// scrolled as the delegate sizes them, through appends, removals and changes — and a page
// appended to a long list measures that page, not the list.
#include "widgets/paintedlist.h"

#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QtTest>

namespace {

constexpr int kHeightRole = Qt::UserRole + 1;

// Sizes a row by its height role and counts what the list asks of it.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        ++measured;
        return {option.rect.width(), index.data(kHeightRole).toInt()};
    }
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {
        ++painted;
    }
    mutable int measured = 0;
    mutable int painted = 0;
};

QStandardItem *row(int height) {
    auto *item = new QStandardItem(QString::number(height));
    item->setData(height, kHeightRole);
    return item;
}

struct Fixture {
    explicit Fixture(const QList<int> &heights) {
        for (int h : heights)
            model.appendRow(row(h));
        view = tdx::paintedList(QStringLiteral("list"), nullptr);
        delegate = new CountingDelegate(view);
        view->setModel(&model);
        view->setItemDelegate(delegate);
        view->resize(200, 100);
        view->show();
        view->doItemsLayout();
    }
    ~Fixture() { delete view; }
    void settle() {
        view->doItemsLayout();
        (void)view->viewport()->grab();
    }
    QStandardItemModel model;
    QListView *view;
    CountingDelegate *delegate;
};

// Every row where the model's heights put it, hit at its first and last line, and the scroll
// range the sum of the heights less the viewport.
void expectLayout(Fixture &f) {
    f.settle();
    const int offset = f.view->verticalScrollBar()->value();
    int top = 0;
    for (int r = 0; r < f.model.rowCount(); ++r) {
        const QModelIndex index = f.model.index(r, 0);
        const int height = index.data(kHeightRole).toInt();
        QCOMPARE(f.view->visualRect(index), QRect(0, top - offset, 200, height));
        QCOMPARE(f.view->indexAt({5, top - offset}), index);
        QCOMPARE(f.view->indexAt({5, top + height - 1 - offset}), index);
        top += height;
    }
    QCOMPARE(f.view->verticalScrollBar()->maximum(), std::max(0, top - 100));
    QVERIFY(!f.view->indexAt({5, top - offset}).isValid());
}

} // namespace

class TestPaintedList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placesRowsThroughChanges_data() {
        QTest::addColumn<int>("change");
        QTest::newRow("as loaded") << 0;
        QTest::newRow("page before the last row") << 1;
        QTest::newRow("row removed in the middle") << 2;
        QTest::newRow("height changed") << 3;
        QTest::newRow("model reset") << 4;
        QTest::newRow("last row removed") << 5;
        QTest::newRow("rows sorted") << 6;
    }
    void placesRowsThroughChanges() {
        QFETCH(int, change);
        Fixture f({40, 70, 70, 40, 70, 20, 30});
        f.view->verticalScrollBar()->setValue(50);
        expectLayout(f);
        switch (change) {
        case 1: // a page goes in above the "more" row
            for (int i = 0; i < 3; ++i)
                f.model.insertRow(f.model.rowCount() - 1, row(25 + i));
            break;
        case 2:
            f.model.removeRow(2);
            break;
        case 3:
            f.model.item(1)->setData(15, kHeightRole);
            break;
        case 4:
            f.model.clear();
            f.model.appendRow(row(90));
            f.model.appendRow(row(60));
            break;
        case 5:
            f.model.removeRow(f.model.rowCount() - 1);
            break;
        case 6:
            f.model.sort(0); // by the height's text: 20, 30, 40, 40, 70, 70, 70
            break;
        }
        expectLayout(f);
    }

    void scrollsToARow() {
        Fixture f({40, 70, 70, 40, 70, 30});
        f.view->scrollTo(f.model.index(5, 0));
        QCOMPARE(f.view->verticalScrollBar()->value(), 320 - 100);
        QCOMPARE(f.view->visualRect(f.model.index(5, 0)).bottom(), 99);
        f.view->scrollTo(f.model.index(1, 0), QAbstractItemView::PositionAtTop);
        QCOMPARE(f.view->verticalScrollBar()->value(), 40);
        f.view->scrollTo(f.model.index(2, 0)); // cut off below: its bottom comes up
        QCOMPARE(f.view->verticalScrollBar()->value(), 180 - 100);
        f.view->scrollTo(f.model.index(2, 0)); // shown whole: stays
        QCOMPARE(f.view->verticalScrollBar()->value(), 80);
        f.view->scrollTo(f.model.index(1, 0)); // cut off above: its top comes down
        QCOMPARE(f.view->verticalScrollBar()->value(), 40);
        f.view->scrollTo(f.model.index(0, 0));
        QCOMPARE(f.view->verticalScrollBar()->value(), 0);
    }

    // Appending a page to 5,000 rows measures the page (and the row it pushes down), and
    // painting paints what the viewport shows.
    void appendMeasuresOnlyThePage() {
        QList<int> heights(5000, 70);
        heights.back() = 40; // "more"
        Fixture f(heights);
        f.settle();
        f.view->scrollTo(f.model.index(f.model.rowCount() - 1, 0));
        f.settle();
        f.delegate->measured = f.delegate->painted = 0;
        for (int i = 0; i < 20; ++i)
            f.model.insertRow(f.model.rowCount() - 1, row(70));
        f.settle();
        QVERIFY2(f.delegate->measured <= 21, qPrintable(QString::number(f.delegate->measured)));
        QVERIFY(f.delegate->painted > 0);
        QVERIFY2(f.delegate->painted <= 3, qPrintable(QString::number(f.delegate->painted)));
        QCOMPARE(f.view->verticalScrollBar()->maximum(), 5019 * 70 + 40 - 100);
    }
};

QTEST_MAIN(TestPaintedList)
#include "tst_paintedlist.moc"
