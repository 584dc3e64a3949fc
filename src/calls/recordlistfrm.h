#pragma once

#include "calls/core/recordlist.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;

namespace tdx {

struct AppContext;
class PlaceholderEdit;

// The recording list ("녹취목록 보기"): the recordings of a period, direction and search word whose
// files this PC can reach, each played with the desktop's player. Made once, shown and hidden.
class TrecordListFrm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char16_t *kSearchPlaceholder = u"거래처명, 전화번호 검색";

    explicit TrecordListFrm(AppContext &ctx, QWidget *parent = nullptr);

    // show_recordFrm: the last 90 days of all directions for the word (the customer's name, or
    // empty for all), shown on top.
    void showFor(const QString &word);
    // Enter in the search box: the period is checked, then the list is fetched again.
    void search();
    void display_record_data(const ResponseTable &answer);

    // The entries shown: the file each plays.
    QStringList shownFiles() const;
    QListWidget *list() const { return m_list; }
    // Opens an entry's recording (what its picture and its title do).
    void play(int entry);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    recordlist::Roots roots();
    void addEntry(const recordlist::Record &r, const QString &file);
    bool check_date();

    AppContext &m_ctx;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QComboBox *m_direction;
    PlaceholderEdit *m_search;
    QListWidget *m_list;
    QStringList m_files;
    QStringList m_trees;
    bool m_shareBoxShown = false;
};

} // namespace tdx
