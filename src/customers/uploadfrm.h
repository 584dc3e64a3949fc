#pragma once

#include "customers/core/customerimport.h"
#include "platform/gui/embeddedbrowser.h"

#include <QDialog>

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

namespace tdx {

struct AppContext;

// The register import ("거래처 업로드"): a workbook exported by one of three accounting programs
// is read into the customer lists and posted to the service's "input_customer.php", whose preview
// page the window shows; the upload button has the page register it and the page answers
// through its title. Made for one use, shown modally.
class TuploadFrm : public QDialog {
    Q_OBJECT
public:
    TuploadFrm(AppContext &ctx, const BrowserFactory &browsers, QWidget *parent = nullptr);

    static constexpr const char *kPage = "/Tandrivox/input_customer.php";
    static constexpr const char16_t *kFilter = u"xls files |*.xls;*.xlsx;";

    customerimport::Layout selectedLayout() const;
    EmbeddedBrowser &browser() { return *m_browser; }
    int uploadState() const { return m_state.state(); }

    // The file button: a workbook chosen in the remembered folder, then imported.
    void chooseFile();
    // Reads the workbook of the path box in the selected layout and posts it to the page.
    // False when nothing was posted (the user was told why, or cancelled the reading).
    bool importWorkbook();
    // The upload button: the page registers what it shows, after the user's OK.
    void upload();
    // The hidden duplicate-check button: the page marks the customers the office already has.
    void duplicateCheck();

Q_SIGNALS:
    // The link to the console's customer administration.
    void consoleRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void runPageScript(const char *function);
    void titleChanged(const QString &title);
    void showProgress(bool shown);

    AppContext &m_ctx;
    EmbeddedBrowser *m_browser;
    customerimport::UploadState m_state;
    QRadioButton *m_layouts[3];
    QLineEdit *m_path;
    QPushButton *m_file;
    QPushButton *m_upload;
    QWidget *m_progress;
    QProgressBar *m_gauge;
    QWidget *m_help;
    bool m_loaded = false;
    bool m_reading = false;
    bool m_cancelled = false;
};

} // namespace tdx
