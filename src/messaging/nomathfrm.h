#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace tdx {

// The mismatch report ("사업자등록번호 불일치 목록"): the payment forms of a PDF import whose
// taxpayer is in no row of the notice list, one line each, read-only.
class TnomathFrm : public QDialog {
    Q_OBJECT
public:
    explicit TnomathFrm(QWidget *parent = nullptr);

    void setReport(const QString &report);
    QString report() const;

private:
    QPlainTextEdit *m_memo;
};

} // namespace tdx
