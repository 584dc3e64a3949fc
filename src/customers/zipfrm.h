#pragma once

#include "customers/core/addresssearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace tdx {

struct AppContext;
class PlaceholderEdit;

// The address search ("주소검색"): a word, pages of ten road-name addresses, the chosen one
// with a detail address typed after it. Modal, made for one use.
class TzipFrm : public QDialog {
    Q_OBJECT
public:
    static constexpr const char16_t *kHint =
        u" 검색어를 입력하세요 (예:세종대로 209, 국립중앙박물관, 상암동 1595)";

    explicit TzipFrm(AppContext &ctx, QWidget *parent = nullptr);

    // A new search from page 1; the next and previous pages.
    void search();
    void nextPage();
    void previousPage();
    // A result row chosen: its road address and postcode, then the detail box.
    void choose(int row);
    // OK: both addresses are needed.
    void confirm();

    QString road() const;
    QString detail() const;
    QString zip() const { return m_zip; }

private:
    void showPage(bool fetched);

    AppContext &m_ctx;
    address::Search m_search;
    PlaceholderEdit *m_word;
    QTableWidget *m_grid;
    QLabel *m_page;
    QLabel *m_busy;
    QLineEdit *m_road;
    QLineEdit *m_detail;
    QString m_zip;
};

} // namespace tdx
