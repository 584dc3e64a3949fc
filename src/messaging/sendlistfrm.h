#pragma once

#include "messaging/core/noticelist.h"
#include "messaging/core/noticemodel.h"
#include "messaging/core/noticeservice.h"
#include "messaging/core/taximport.h"
#include "messaging/nomathfrm.h"

#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace tdx {

struct AppContext;
class PlaceholderEdit;

// The notice list ("수신인 선택"): the recipients of one tax-payment notice batch with their
// numbers and template values, built, checked, exported and saved as one batch. Shown modally;
// accepted ("OK") only when the batch was saved.
class TsendListFrm : public QDialog {
    Q_OBJECT
public:
    TsendListFrm(AppContext &ctx, notice::Inputs inputs, QWidget *parent = nullptr);
    ~TsendListFrm() override;

    // The list's first fill (one of the four sources); runs once, when first shown.
    void fill();

    // The handlers, by their established names.
    void dc1HeaderClick();
    void Image5Click();  // save
    void Image10Click(); // export
    void Image27Click(); // my customers
    // The PDF import: chooses payment-form PDFs and fills the rows of their taxpayers while the
    // loading panel shows the progress (Cancel stops after the file being read).
    void Image2Click();
    bool importing() const { return m_import != nullptr; }
    QProgressDialog *loadingPanel() const { return m_loading; }
    // The mismatch report of the last import that had one.
    TnomathFrm *nomath() const { return m_nomath; }
    void addRow();
    void deleteRow();
    void search();
    void display_send_count();
    // Double-clicks on a cell of the grid (view row, column dcN).
    void cellDoubleClicked(int viewRow, int column);

    // The customer picker.
    void searchCustomers(bool all);
    void pgrid2CellDblClick(int pickerRow);
    // The number panel.
    void display_tel_data(int listRow);
    void toggleNumberTick(int box);
    void Image31Click();
    void closeNumberPanel();

    // The file panel: a payment notice (kind 1) or tax return (2) of a row.
    void openFilePanel(int listRow, int kind);
    void chooseFile();
    void Upload_file();
    void Image26Click(); // delete the attachment

    notice::NoticeModel &model() { return m_model; }
    QString exportedFile() const { return m_exported; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void buildPicker();
    void buildNumberPanel();
    void buildFilePanel();
    bool overlayOpen() const;
    notice::BatchHeader header() const;
    void importFinished(const notice::ImportOutcome &outcome);
    void showRows(QList<notice::NoticeRow> rows);

    AppContext &m_ctx;
    notice::Inputs m_in;
    notice::NoticeService m_service;
    notice::NoticeModel m_model;
    ResponseTable m_directory; // the picker's own copy of the last directory load
    bool m_filled = false;

    QComboBox *m_kind;
    QLabel *m_type;
    QLineEdit *m_limit;
    QLabel *m_sendCnt;
    QComboBox *m_kindFilter;
    PlaceholderEdit *m_search;
    QTableView *m_grid;

    QFrame *m_picker;
    QLineEdit *m_pickerSearch;
    QTableWidget *m_pickerGrid;
    int m_pickRow = -1; // the list row whose name was double-clicked

    QFrame *m_numbers;
    std::array<QLineEdit *, 6> m_boxes{};
    std::array<QPushButton *, 6> m_ticks{};
    std::array<bool, 6> m_ticked{};
    int m_numbersRow = -1;
    notice::NoticeService::Numbers::State m_numbersState =
        notice::NoticeService::Numbers::State::Failed;

    QFrame *m_files;
    QLabel *m_filesCaption;
    QLineEdit *m_filePath;
    int m_fileRow = -1;
    int m_fileKind = 1;

    QString m_exported;

    QPushButton *m_pdfButton;
    QPointer<notice::TaxImport> m_import;
    QPointer<QProgressDialog> m_loading;
    QLabel *m_loadingName = nullptr;
    QPointer<TnomathFrm> m_nomath;
};

} // namespace tdx
