/*
 * Builds the staff contact dialog once, from the constructor: a scroll area holds a column of
 * fixed-height entries, one per staff member in list order. Each entry shows an avatar with the
 * name's first letter over it, the name, the mobile number with dashes and a phone icon. Clicking
 * the icon emits dialRequested with that member's raw mobile number and then closes the dialog
 * with accept. The icons are kept in m_phones in staff order, so phone(i) returns the i-th
 * member's icon.
 */
#include "customers/empfrm.h"

#include "service/textutil.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tdx {

namespace {
// Height of one entry frame. The separator line sits on its last pixel row, y = 69.
constexpr int kEntryHeight = 70;
}

// The staff list is read only here. The dialog keeps no copy of it and has no way to refill.
TempFrm::TempFrm(AppContext &ctx, const QList<StaffMember> &staff, QWidget *parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("empFrm"));
    setWindowTitle(QStringLiteral("직원연락처"));
    auto *layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    layout->addWidget(m_scroll);
    resize(300, 480);
    // Runs last because display_employee_data puts its content into m_scroll, which must already
    // exist.
    display_employee_data(staff);
}

QString TempFrm::avatar(int index) {
    // index % 6 + 1 picks one of six pictures in turn. For example, index 7 gives 7 % 6 + 1 = 2,
    // so "img/cus_002.gif", and index 5 gives "img/cus_006.gif".
    return QStringLiteral("img/cus_00") + QString::number(index % 6 + 1) + QStringLiteral(".gif");
}

void TempFrm::display_employee_data(const QList<StaffMember> &staff) {
    // All of the building runs inside the service's guard, under this form's and method's names.
    m_ctx.service.guard(QStringLiteral("empFrm"), QStringLiteral("display_employee_data"), [&] {
        auto *box = new QWidget(m_scroll);
        auto *column = new QVBoxLayout(box);
        // With no spacing the entries touch, and the separator at each entry's bottom edge divides
        // them.
        column->setSpacing(0);
        for (int i = 0; i < staff.size(); ++i) {
            const StaffMember &s = staff[i];
            auto *entry = new QFrame(box);
            entry->setObjectName(QStringLiteral("staffEntry%1").arg(i));
            entry->setFixedHeight(kEntryHeight);
            entry->setFrameShape(QFrame::NoFrame);
            auto *pic = new QLabel(entry);
            // The avatar and the initial label below share the same 48×48 rectangle. The initial
            // is created later, so it is drawn on top of the picture, centred in white.
            pic->setGeometry(6, 10, 48, 48);
            pic->setPixmap(QPixmap(m_ctx.file(avatar(i))));
            // For an empty name, left(1) is empty and the avatar shows with no letter.
            auto *initial = plainLabel(entry, s.name.left(1));
            initial->setObjectName(QStringLiteral("initialLabel"));
            initial->setGeometry(6, 10, 48, 48);
            initial->setAlignment(Qt::AlignCenter);
            initial->setStyleSheet(QStringLiteral("color:white"));
            auto *name = plainLabel(entry, s.name);
            name->setObjectName(QStringLiteral("nameLabel"));
            name->setFont(QFont(QStringLiteral("나눔고딕"), 13, QFont::Bold));
            name->setGeometry(64, 10, 160, 24);
            // Only the shown text is dashed. The tooltip and the dialed number use s.mobile as
            // stored.
            auto *hp = plainLabel(entry, text::phoneWithDashes(s.mobile));
            hp->setObjectName(QStringLiteral("mobileLabel"));
            hp->setFont(QFont(QStringLiteral("나눔고딕"), 10));
            hp->setGeometry(64, 36, 160, 20);
            auto *tel = new ClickLabel(entry);
            tel->setObjectName(QStringLiteral("telIcon"));
            tel->setPicture(m_ctx.file(QStringLiteral("img/tel.gif")), QStringLiteral("☎"));
            tel->setToolTip(s.mobile);
            tel->setGeometry(230, 20, 32, 32);
            // Copied into the lambda by value, because the staff list is only a reference that
            // need not outlive the constructor.
            const QString number = s.mobile;
            connect(tel, &ClickLabel::clicked, this, [this, number] {
                Q_EMIT dialRequested(number);
                // The signal is emitted before accept, so its receivers get the number while the
                // dialog is still open.
                accept();
            });
            // Appended in loop order, so m_phones[i] belongs to staff[i].
            m_phones.append(tel);
            auto *line = new QFrame(entry);
            line->setFrameShape(QFrame::HLine);
            line->setGeometry(0, kEntryHeight - 1, 280, 1);
            column->addWidget(entry);
        }
        // The trailing stretch keeps a short list packed at the top of the scroll area.
        column->addStretch();
        m_scroll->setWidget(box);
    });
}

} // namespace tdx
