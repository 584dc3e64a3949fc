#pragma once

#include "customers/core/xlsxreader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The customer registers three accounting programs export, turned into the form the office's
// "input_customer.php" takes: which layout a sheet is, the field lists it gives, the body.
namespace tdx::customerimport {

enum class Layout { Quillmoor, Tessaly, Dorvane };

// One list per field of the form; every value is trimmed.
struct UploadRecords {
    QStringList company_name, gubun, company_no, company_no2, post_no, addr, tel, ceo, person,
        mobile, ceo_mobile;
};

struct ImportResult {
    bool ok = false;
    bool cancelled = false;
    QString message; // the layout's rejection message when the header cell does not match
    UploadRecords records;
};

// The layout's rejection message ("Quillmoor에서 나온 엑셀파일이 아닙니다." ...).
QString rejection(Layout layout);
// The rows the gauge runs over for a sheet: first data row to last used row.
int rowsToRead(Layout layout, const xlsx::Sheet &sheet);
// Reads a sheet in the given layout. progress(done) is called once per sheet row read; when it
// answers false the reading stops as cancelled.
ImportResult readRegister(const xlsx::Sheet &sheet, Layout layout,
                          const std::function<bool(int)> &progress = {});
// The form body: "company_name=…|…&gubun=…&…&off_id=…", every value as CP949 bytes
// percent-encoded (blank → "+", lower-case hex), so "&", "=", "+" and "%" stay inside the value.
QByteArray uploadBody(const UploadRecords &records, const QString &officeId);
// CP949 bytes with letters, digits and *@._-$!'() kept, blank as "+", the rest as "%xx".
QByteArray formEncode(const QString &value);

// The page's result through its document title, and the two script calls that ask for one.
inline constexpr const char *kRegisterScript = "customer_ok()";
inline constexpr const char *kDuplicateScript = "dup_chk()";
class UploadState {
public:
    enum class Outcome { Ignored, Completed, Failed };
    // The upload or duplicate-check button ran its script in the page.
    void asked() { m_state = 1; }
    Outcome titleChanged(const QString &title);
    int state() const { return m_state; }

private:
    int m_state = 0;
};

} // namespace tdx::customerimport
