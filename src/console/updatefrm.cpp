/*
 * A modal dialog that shows the update notes read-only in a text box and reports its closing
 * through closed, whether the confirm button or the window's own close control ended it.
 */
#include "console/updatefrm.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdx {

TupdateFrm::TupdateFrm(QWidget *parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("updateFrm"));
    setWindowTitle(QStringLiteral("업데이트 내역"));
    setWindowModality(Qt::ApplicationModal);
    resize(420, 360);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("notesText"));
    m_text->setReadOnly(true);
    auto *confirm = new QPushButton(QStringLiteral("확인"), this);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    connect(confirm, &QPushButton::clicked, this, &QWidget::close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text, 1);
    layout->addWidget(confirm, 0, Qt::AlignRight);
}

void TupdateFrm::setNotes(const QString &shown) {
    m_text->setPlainText(shown);
}

QString TupdateFrm::notes() const {
    return m_text->toPlainText();
}

void TupdateFrm::closeEvent(QCloseEvent *e) {
    // The base handler accepts the event, so the signal follows a close that goes ahead.
    QWidget::closeEvent(e);
    Q_EMIT closed();
}

} // namespace tdx
