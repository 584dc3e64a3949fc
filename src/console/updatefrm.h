#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace tdx {

// TupdateFrm: the release notes of this version, until the user closes them.
class TupdateFrm : public QWidget {
    Q_OBJECT
public:
    explicit TupdateFrm(QWidget *parent = nullptr);

    void setNotes(const QString &shown);
    QString notes() const;

Q_SIGNALS:
    // Either close control.
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QPlainTextEdit *m_text;
};

} // namespace tdx
