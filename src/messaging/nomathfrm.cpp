/*
 * Builds the read-only mismatch dialog: a title row with a close box, a wrapped explanation, a
 * read-only text area that holds the report, and a close button at the bottom. setReport and
 * report only move plain text into and out of that area, so the caller fills the dialog after
 * constructing it and can read back exactly what it shows.
 */
#include "messaging/nomathfrm.h"

#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdx {

TnomathFrm::TnomathFrm(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("nomathFrm"));
    setWindowTitle(QStringLiteral("사업자등록번호 불일치 목록"));
    resize(560, 420);
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    QLabel *title = plainLabel(this, QStringLiteral("사업자등록번호 불일치 목록"));
    title->setObjectName(QStringLiteral("titleLabel"));
    top->addWidget(title, 1);
    QPushButton *x = flatButton(QStringLiteral("✕"), QStringLiteral("closeBox"), this);
    top->addWidget(x);
    layout->addLayout(top);
    QLabel *why = plainLabel(
        this, QStringLiteral("엑셀파일의 사업자등록번호와 등록된 거래처의 사업자등록번호가 "
                             "불일치하는 목록입니다. 등록된 사업자등록번호를 다시 확인해 주세요."));
    why->setObjectName(QStringLiteral("explanationLabel"));
    why->setWordWrap(true);
    layout->addWidget(why);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    layout->addWidget(m_memo, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    QPushButton *close = flatButton(QStringLiteral("닫기"), QStringLiteral("closeButton"), this);
    bottom->addWidget(close);
    layout->addLayout(bottom);
    // Both the ✕ box and the close button accept rather than reject, so a caller that checks the
    // result sees the same outcome whichever one closes it.
    connect(x, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TnomathFrm::setReport(const QString &report) {
    m_memo->setPlainText(report);
}

QString TnomathFrm::report() const {
    return m_memo->toPlainText();
}

} // namespace tdx
