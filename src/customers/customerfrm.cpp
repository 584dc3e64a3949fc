/*
 * Builds the customer card dialog: a draggable title bar, a grid of labelled line edits built from
 * the kRows table, combo boxes for the kind and the staff member, use/stop radio buttons, a
 * read-only account field that mirrors the business number, a password and a memo. Every line edit
 * is kept in m_edits under its service field name, so showForm and form move values between the
 * widgets and a CardForm by walking that one map. The save button passes form() to the
 * CustomerCard, and its answer decides whether the dialog closes or moves focus to a field. The
 * number fields filter their keystrokes through the dialog's eventFilter.
 */
#include "customers/customerfrm.h"

#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/dragarea.h"
#include "widgets/flatbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tdx {

namespace {

// One line of the card's grid; each non-null field name is also the key in m_edits, and the edit's
// object name is that name with "Edit" appended.
struct Row {
    const char16_t *label;
    const char *first;
    const char *second; // null: one field across the row
};

// The card's rows: label, then one or two fields ("*" marks what the card requires or labels as
// required).
const Row kRows[] = {
    {u"거래처명 *", "m_com", nullptr},
    {u"사업자등록번호 *", "m_comNum", nullptr},
    {u"법인(주민)번호 *", "m_corNum", nullptr},
    {u"사업장전화번호 *", "m_tel", nullptr},
    {u"사업장주소", "m_addr", nullptr},
    {u"담당자/핸드폰", "m_name", "m_hp"},
    {u"대표자/핸드폰", "m_name_ceo", "m_hp_ceo"},
    {u"추가 전화번호1", "add_name", "add_tel"},
    {u"추가 전화번호2", "add_name_1", "add_tel_1"},
    {u"추가 전화번호3", "add_name_2", "add_tel_2"},
    {u"홈택스 아이디/비번", "hometax_id", "hometax_pwd"},
};

// Keys the number fields take: digits, "-" and backspace; keys without text (arrows, tab)
// move as usual.
bool numberKeyOnly(const QKeyEvent *e) {
    const QString t = e->text();
    if (t.isEmpty())
        return true;
    // A key event can carry more than one character; every one of them must be a number key, or
    // the whole event is refused.
    for (QChar c : t)
        if (!text::isNumberKey(c))
            return false;
    return true;
}

} // namespace

TcustomerFrm::TcustomerFrm(AppContext &ctx, CustomerCard &card, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ctx(ctx), m_card(card) {
    setObjectName(QStringLiteral("customerFrm"));
    setWindowTitle(QStringLiteral("거래처등록"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *bar = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("거래처 등록"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    DragArea::install(title);
    auto *close = flatButton(QStringLiteral("X"), QStringLiteral("closeButton"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bar->addWidget(title, 1);
    bar->addWidget(close);
    layout->addLayout(bar);

    auto *grid = new QGridLayout;
    // r counts grid rows: the kind combo takes row 0, so the kRows entries start at row 1.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("구분 *"), this), r, 0);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("m_gubunCombo"));
    m_kind->addItems({QStringLiteral("법인"), QStringLiteral("개인")});
    grid->addWidget(m_kind, r++, 1);
    // Each label goes in column 0. A one-field row's edit spans columns 1 and 2, while a two-field
    // row puts one edit in each of those columns, which leaves column 3 free for the address
    // button.
    for (const Row &row : kRows) {
        grid->addWidget(new QLabel(QString::fromUtf16(row.label), this), r, 0);
        for (int k = 0; k < 2; ++k) {
            const char *name = k == 0 ? row.first : row.second;
            if (!name)
                continue;
            auto *e = new QLineEdit(this);
            const QString field = QString::fromLatin1(name);
            e->setObjectName(field + QStringLiteral("Edit"));
            m_edits.insert(field, e);
            grid->addWidget(e, r, 1 + k, 1, row.second ? 1 : 2);
        }
        ++r;
    }
    // The postcode edit lives in m_edits so that showForm and form carry it like the other fields,
    // but it is hidden and never added to the grid; only setAddress and showForm fill it.
    m_edits.insert(QStringLiteral("m_addrZip"), new QLineEdit(this));
    m_edits[QStringLiteral("m_addrZip")]->setObjectName(QStringLiteral("m_addrZipEdit"));
    m_edits[QStringLiteral("m_addrZip")]->hide();
    auto *search = flatButton(QStringLiteral("주소검색"), QStringLiteral("addressButton"), this);
    connect(search, &QPushButton::clicked, this, &TcustomerFrm::addressSearchRequested);
    // Row 5 is the address row: the kind takes row 0 and "사업장주소" is the fifth kRows entry, so it
    // lands at 1 + 4 = 5. Reordering kRows moves the address edit away from this button.
    grid->addWidget(search, 5, 3);

    grid->addWidget(new QLabel(QStringLiteral("직원배정"), this), r, 0);
    m_staff = new QComboBox(this);
    m_staff->setObjectName(QStringLiteral("staffCombo"));
    m_staff->setPlaceholderText(QStringLiteral("선택하세요"));
    // The combo entries follow card.staff() in order, and form() reports the combo index rather
    // than the name, so that index points into this list.
    for (const StaffMember &s : card.staff())
        m_staff->addItem(s.name);
    // The combo starts with no selection so the placeholder shows; form() reports -1 until a
    // member is picked.
    m_staff->setCurrentIndex(-1);
    grid->addWidget(m_staff, r++, 1);

    m_use = new QRadioButton(QStringLiteral("이용"), this);
    m_use->setObjectName(QStringLiteral("useRadio"));
    m_stop = new QRadioButton(QStringLiteral("중지"), this);
    m_stop->setObjectName(QStringLiteral("stopRadio"));
    m_use->setChecked(true);
    grid->addWidget(m_use, r, 1);
    grid->addWidget(m_stop, r++, 2);

    grid->addWidget(new QLabel(QStringLiteral("홈페이지 1:1 게시판 계정 정보"), this), r++, 0, 1,
                    3);
    grid->addWidget(new QLabel(QStringLiteral("사업자번호"), this), r, 0);
    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("accountEdit"));
    m_account->setReadOnly(true);
    grid->addWidget(m_account, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("비밀번호"), this), r, 0);
    // textEdited fires only when the user types, not on setText, so m_passwordTyped separates a
    // typed password from the default one or from one restored by showForm.
    m_password = new QLineEdit(card::kDefaultPassword, this);
    m_password->setObjectName(QStringLiteral("m_pwdEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    connect(m_password, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    grid->addWidget(m_password, r++, 1);

    grid->addWidget(new QLabel(QStringLiteral("메모"), this), r, 0);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("m_memoEdit"));
    grid->addWidget(m_memo, r++, 1, 1, 3);
    layout->addLayout(grid);

    // The address arrives only through setAddress from the search dialog, so the user cannot type
    // into it.
    m_edits[QStringLiteral("m_addr")]->setReadOnly(true);
    // The account field follows the business number on every change, including the change made by
    // showForm.
    connect(m_edits[QStringLiteral("m_comNum")], &QLineEdit::textChanged, m_account,
            &QLineEdit::setText);
    // Only these edits get the filter, so eventFilter only ever sees events for phone fields and
    // the two registration numbers.
    for (const QString &f : CustomerCard::phoneFields() +
                                QStringList{QStringLiteral("m_comNum"), QStringLiteral("m_corNum")})
        m_edits[f]->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    auto *save = flatButton(QStringLiteral("저장"), QStringLiteral("saveButton"), this);
    auto *cancel = flatButton(QStringLiteral("닫기"), QStringLiteral("cancelButton"), this);
    connect(save, &QPushButton::clicked, this, &TcustomerFrm::Image2Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

bool TcustomerFrm::eventFilter(QObject *watched, QEvent *event) {
    // Returning true swallows the key press before the line edit sees it; every other event goes
    // through QDialog as usual.
    if (event->type() == QEvent::KeyPress && !numberKeyOnly(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Every edit in m_edits, the hidden postcode included, is filled by its key. The memo is not in
// the map, so it is set separately. m_passwordTyped is set after the password text, so it takes
// the form's value rather than anything the setText call left behind.
void TcustomerFrm::showForm(const CardForm &form) {
    m_customer = form.customer;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        it.value()->setText(form.field(it.key()));
    m_memo->setPlainText(form.field(QStringLiteral("m_memo")));
    // Any kind other than 0 selects the second entry, "개인".
    m_kind->setCurrentIndex(form.kind == 0 ? 0 : 1);
    m_staff->setCurrentIndex(form.staff);
    (form.inUse ? m_use : m_stop)->setChecked(true);
    m_password->setText(form.password);
    m_passwordTyped = form.passwordTyped;
}

// The mirror of showForm. The kind collapses to 0 or 1, and the staff is the combo index, which is
// -1 when no member is chosen.
CardForm TcustomerFrm::form() const {
    CardForm f;
    f.customer = m_customer;
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        f.text[it.key()] = it.value()->text();
    f.text[QStringLiteral("m_memo")] = m_memo->toPlainText();
    f.kind = m_kind->currentIndex() == 0 ? 0 : 1;
    f.staff = m_staff->currentIndex();
    f.inUse = m_use->isChecked();
    f.password = m_password->text();
    f.passwordTyped = m_passwordTyped;
    return f;
}

void TcustomerFrm::setAddress(const QString &road, const QString &detail, const QString &zip) {
    // For example, road "A" and detail "B" give "A B"; an empty detail leaves a trailing space.
    m_edits[QStringLiteral("m_addr")]->setText(road + QLatin1Char(' ') + detail);
    m_edits[QStringLiteral("m_addrZip")]->setText(zip);
}

// save may write a field name into focus. Complete closes the dialog as Accepted, which
// show_customerFrm treats as saved. Invalid focuses the named edit, but only if that name is in
// m_edits, because value() returns null for other names such as the memo. Every other result keeps
// the card open.
void TcustomerFrm::Image2Click() {
    QString focus;
    switch (m_card.save(form(), &focus)) {
    case CustomerCard::Saved::Complete:
        accept();
        break;
    case CustomerCard::Saved::Invalid:
        if (QLineEdit *e = m_edits.value(focus))
            e->setFocus();
        break;
    default:
        break; // the card stays open with everything typed
    }
}

} // namespace tdx
