/*
 * A frameless dialog that registers a user with the telephony library in two steps. The request
 * button sends an SMS code to the typed phone number, then the register button creates the user
 * from that number and the code. The account id and password both come from the phone number with
 * fixed provider affixes. A success is remembered, so the done button accepts the dialog only
 * after one; otherwise it rejects, as the close button always does. The caller may prefill the
 * number with setPhone.
 */
#include "telephony/adduserfrm.h"

#include "session/appcontext.h"
#include "telephony/core/imslibrary.h"
#include "telephony/core/imsnames.h"
#include "telephony/core/providerconfig.h"
#include "widgets/dragarea.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tdx {

TadduserFrm::TadduserFrm(AppContext &ctx, ImsLibrary &ims, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog), m_ctx(ctx), m_ims(ims) {
    setObjectName(QStringLiteral("adduserFrm"));
    setWindowTitle(QStringLiteral("사용자등록"));
    setStyleSheet(QStringLiteral("#adduserFrm{background:white;border:1px solid #7d8899}"));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("사용자 등록"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral(
        "font-weight:bold;font-size:15px;background:#2f5d9a;color:white;padding:8px"));
    DragArea::install(title);
    layout->addWidget(title);

    auto *form = new QFormLayout;
    m_phoneEdit = new QLineEdit(this);
    m_phoneEdit->setObjectName(QStringLiteral("phoneEdit"));
    m_phoneEdit->setEchoMode(QLineEdit::Password);
    m_codeEdit = new QLineEdit(this);
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    m_codeEdit->setEchoMode(QLineEdit::Password);
    auto *request = new QPushButton(QStringLiteral("인증요청"), this);
    request->setObjectName(QStringLiteral("requestCodeButton"));
    auto *phoneRow = new QHBoxLayout;
    phoneRow->addWidget(m_phoneEdit);
    phoneRow->addWidget(request);
    form->addRow(QStringLiteral("전화번호"), phoneRow);
    form->addRow(QStringLiteral("인증번호"), m_codeEdit);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QStringLiteral("인증요청 후 전화기에서 확인한 인증번호를 입력하시고"), this));
    layout->addWidget(new QLabel(QStringLiteral("등록버튼을 눌러주세요"), this));

    auto *buttons = new QHBoxLayout;
    auto *reg = new QPushButton(QStringLiteral("등록"), this);
    reg->setObjectName(QStringLiteral("registerButton"));
    auto *done = new QPushButton(QStringLiteral("완료"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    auto *close = new QPushButton(QStringLiteral("닫기"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(reg);
    buttons->addWidget(done);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(request, &QPushButton::clicked, this, &TadduserFrm::requestCode);
    connect(reg, &QPushButton::clicked, this, &TadduserFrm::registerUser);
    connect(done, &QPushButton::clicked, this, &TadduserFrm::finish);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TadduserFrm::setPhone(const QString &phone) {
    // Only prefills the field; nothing is sent.
    m_phoneEdit->setText(phone);
}

void TadduserFrm::requestCode() {
    // The number is trimmed before the empty check, so a number of only spaces counts as empty; no
    // code is sent unless the user confirms.
    const QString phone = m_phoneEdit->text().trimmed();
    if (phone.isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("인터넷 전화번호를 입력하세요."),
                               QStringLiteral("오류"), Prompter::Icon::Error);
        return;
    }
    if (m_ctx.prompter.confirm(QStringLiteral("인증문자를 발송하시겠습니까?"),
                               QStringLiteral("인증문자발송")))
        m_ims.IMS_AuthSms(phone);
}

void TadduserFrm::registerUser() {
    const QString phone = m_phoneEdit->text().trimmed();
    if (phone.isEmpty()) {
        m_ctx.prompter.message(QStringLiteral("전화번호를 입력하세요."), QStringLiteral("오류"));
        m_phoneEdit->setFocus();
        return;
    }
    // The code is checked only for length: five characters or fewer, such as "12345", are refused,
    // while six, such as "123456", go on.
    if (m_codeEdit->text().size() <= 5) {
        m_ctx.prompter.message(QStringLiteral("인증번호를 입력하세요."), QStringLiteral("오류"));
        m_codeEdit->setFocus();
        return;
    }
    // With phone "0212345678" the id is provider::kSkbIdPrefix, then those digits, then
    // provider::kSkbIdSuffix; the password is the same digits followed by
    // provider::kSkbPasswordSuffix.
    m_newId = QString::fromLatin1(provider::kSkbIdPrefix) + phone +
              QString::fromLatin1(provider::kSkbIdSuffix);
    const QString password = phone + QString::fromLatin1(provider::kSkbPasswordSuffix);
    // The library's result code is turned into its name; only the three names below show a
    // message, and any other result passes silently and changes nothing.
    const QString result = ims::resultName(
        m_ims.IMS_CreateUser(m_newId, password, phone, m_codeEdit->text().trimmed()));
    if (result == QLatin1String("API_FC_USER_ALREADY_ADDED")) {
        m_ctx.prompter.message(QStringLiteral("이미 등록된 사용자입니다."), QStringLiteral("오류"),
                               Prompter::Icon::Error);
    } else if (result == QLatin1String("CLIF_FC_IMS_INVALID_DN")) {
        m_ctx.prompter.message(QStringLiteral("전화번호 오류입니다.."), QStringLiteral("알림"),
                               Prompter::Icon::Error);
    } else if (result == QLatin1String("SUCCESS")) {
        m_ctx.prompter.message(QStringLiteral("등록이 완료되었습니다."), QStringLiteral("알림"));
        // The flag is never cleared, so a later failed attempt does not undo an earlier success
        // for finish.
        m_registered = true;
        m_phone = phone;
    }
}

void TadduserFrm::finish() {
    if (m_registered)
        accept();
    else
        reject();
}

} // namespace tdx
