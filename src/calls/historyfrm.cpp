/*
 * A frameless window for entering one work-history memo. open() resets it for a customer; a press
 * on the read-only category line opens a floating panel of ticks, whose OK writes the joined
 * categories back. Image5Click() gathers the fields into a callmemo::Entry, checks it, asks for
 * confirmation and sends it. While the panel is shown an application-wide event filter sees every
 * mouse press, so a press elsewhere in the form closes it; m_saving keeps saves from overlapping.
 */
#include "calls/historyfrm.h"

#include "calls/titlebar.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/flatbutton.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tdx {

namespace {
// The form name the service guard is given.
const QString kForm = QStringLiteral("historyFrm");
const QString kTitle = QStringLiteral("업무 history  등록");
} // namespace

ThistoryFrm::ThistoryFrm(AppContext &ctx, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_ctx(ctx) {
    setObjectName(QStringLiteral("historyFrm"));
    setWindowTitle(kTitle);
    resize(420, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 10);
    layout->addWidget(makeTitleBar(this, kTitle).bar);

    auto *form = new QGridLayout;
    form->setContentsMargins(12, 6, 12, 0);
    m_customer = plainLabel(this);
    m_customer->setObjectName(QStringLiteral("customerLabel"));
    form->addWidget(new QLabel(QStringLiteral("거래처"), this), 0, 0);
    form->addWidget(m_customer, 0, 1);

    m_categories = new QLineEdit(this);
    m_categories->setObjectName(QStringLiteral("categoryLine"));
    m_categories->setReadOnly(true);
    // With this filter a press on the read-only line opens the category panel (see eventFilter).
    m_categories->installEventFilter(this);
    form->addWidget(new QLabel(QStringLiteral("업무구분"), this), 1, 0);
    form->addWidget(m_categories, 1, 1);

    auto *status = new QHBoxLayout;
    m_progress = new QRadioButton(QStringLiteral("처리중"), this);
    m_progress->setObjectName(QStringLiteral("progressRadio"));
    m_done = new QRadioButton(QStringLiteral("처리완료"), this);
    m_done->setObjectName(QStringLiteral("doneRadio"));
    status->addWidget(m_progress);
    status->addWidget(m_done);
    form->addWidget(new QLabel(QStringLiteral("처리상태"), this), 2, 0);
    form->addLayout(status, 2, 1);

    auto *methods = new QHBoxLayout;
    // Button ids 1…4 equal the method numbers the service takes, so checkedId() is the method
    // itself.
    m_methods = new QButtonGroup(this);
    for (int i = 0; i < callmemo::methods().size(); ++i) {
        auto *b = new QRadioButton(callmemo::methods()[i], this);
        b->setObjectName(QStringLiteral("methodRadio%1").arg(i + 1));
        m_methods->addButton(b, i + 1);
        methods->addWidget(b);
    }
    form->addWidget(new QLabel(QStringLiteral("처리방법"), this), 3, 0);
    form->addLayout(methods, 3, 1);
    layout->addLayout(form);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memoEdit"));
    auto *textRow = new QHBoxLayout;
    textRow->setContentsMargins(12, 0, 12, 0);
    textRow->addWidget(m_text);
    layout->addLayout(textRow, 1);

    m_save = flatButton(QStringLiteral("저장"), QStringLiteral("saveButton"), this);
    auto *save = m_save;
    auto *cancel = flatButton(QStringLiteral("닫기"), QStringLiteral("cancelButton"), this);
    connect(save, &QPushButton::clicked, this, &ThistoryFrm::Image5Click);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    layout->addLayout(buttons);

    // The category panel, in front of the form.
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("categoryPanel"));
    m_panel->setStyleSheet(
        QStringLiteral("QFrame#categoryPanel{background:white;border:1px solid #8a93a3}"));
    auto *grid = new QGridLayout(m_panel);
    const QStringList &names = callmemo::categories();
    for (int i = 0; i < names.size(); ++i) {
        auto *tick = new QCheckBox(names[i], m_panel);
        tick->setObjectName(QStringLiteral("category%1").arg(i + 1));
        m_ticks << tick;
        // Three ticks per row: twelve categories fill rows 0–3, and OK goes on row names.size() /
        // 3 = 4, column 2.
        grid->addWidget(tick, i / 3, i % 3);
    }
    auto *ok = flatButton(QStringLiteral("확인"), QStringLiteral("categoryOkButton"), m_panel);
    connect(ok, &QPushButton::clicked, this, &ThistoryFrm::acceptCategories);
    grid->addWidget(ok, int(names.size() / 3), 2);
    // Gives the panel its size before openCategories() uses its height to place it.
    m_panel->adjustSize();
    m_panel->hide();
}

void ThistoryFrm::open(const QString &customer, const QString &customerName) {
    // Opening again while shown keeps what is being typed, and its customer, unchanged.
    if (isVisible())
        return;
    // Starts from an empty entry, so nothing from the last customer is carried over.
    m_entry = {};
    m_entry.customer = customer;
    m_entry.user = m_ctx.session.user.number;
    m_entry.userName = m_ctx.session.user.name;
    // The two leading blanks only indent the text.
    m_customer->setText(QStringLiteral("  ") + customerName);
    m_categories->clear();
    m_progress->setChecked(true);
    m_methods->button(1)->setChecked(true);
    m_text->clear();
    // Hides a panel left open and drops the application-wide filter.
    closeCategories();
    show();
    raise();
    activateWindow();
}

QString ThistoryFrm::categoryLine() const {
    return m_categories->text();
}

void ThistoryFrm::openCategories() {
    // Ticks are cleared each time: the panel does not reflect the current line, and OK replaces it
    // whole.
    for (QCheckBox *t : std::as_const(m_ticks))
        t->setChecked(false);
    // At the line's x, half the panel's height above the line, but never above the window's top.
    m_panel->move(m_categories->x(), qMax(0, m_categories->y() - m_panel->height() / 2));
    m_panel->raise();
    m_panel->show();
    // While it is open, a press on any of the form's children is seen too.
    qApp->installEventFilter(this);
}

void ThistoryFrm::closeCategories() {
    m_panel->hide();
    // removeEventFilter does nothing when the filter is not installed, so closing an already
    // closed panel is harmless.
    qApp->removeEventFilter(this);
}

void ThistoryFrm::acceptCategories() {
    QStringList ticked;
    for (QCheckBox *t : std::as_const(m_ticks))
        if (t->isChecked())
            ticked << t->text();
    // None ticked leaves just the two blanks, which trim to empty and make missing() report the
    // categories.
    m_categories->setText(QStringLiteral("  ") + callmemo::categoryLine(ticked));
    closeCategories();
}

void ThistoryFrm::Image5Click() {
    // The window keeps running while the service is asked: a second press then sends nothing.
    if (m_saving)
        return;
    // Sets m_saving and disables the button on entry; the destructor restores both on every way
    // out of the function, early returns in the lambda and thrown exceptions included.
    struct Saving {
        ThistoryFrm &w;
        explicit Saving(ThistoryFrm &f) : w(f) {
            w.m_saving = true;
            w.m_save->setEnabled(false);
        }
        ~Saving() {
            w.m_saving = false;
            w.m_save->setEnabled(true);
        }
    } saving(*this);
    bool saved = false;
    m_ctx.service.guard(kForm, QStringLiteral("Image5Click"), [&] {
        m_entry.categories = m_categories->text().trimmed();
        m_entry.text = m_text->toPlainText();
        // An entry is done whenever the progress radio is not checked.
        m_entry.done = !m_progress->isChecked();
        // checkedId() is -1 with no button checked; qMax makes that 0, the "none" method that
        // save() sends as empty.
        m_entry.method = qMax(0, m_methods->checkedId());
        const QString missing = callmemo::missing(m_entry);
        if (!missing.isEmpty()) {
            m_ctx.prompter.message(missing, QStringLiteral("알림"), Prompter::Icon::Error);
            return;
        }
        // On "no" nothing is sent and the window stays open with its text.
        if (!m_ctx.prompter.confirm(QStringLiteral("저장하시겠습니까?."), QStringLiteral("저장")))
            return;
        saved = callmemo::save(m_ctx.service, m_entry);
        if (saved)
            m_ctx.prompter.message(QStringLiteral("저장되었습니다.."), QStringLiteral("알림"));
        else
            m_ctx.prompter.message(QStringLiteral("DB저장오류."), QStringLiteral("오류"),
                                   Prompter::Icon::Warning);
    });
    // What was typed stays until the service has it.
    if (saved)
        close();
}

bool ThistoryFrm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on the category line opens the panel, and returning true keeps the press from
        // the line itself.
        if (watched == m_categories) {
            openCategories();
            return true;
        }
        // A press anywhere on the form outside the panel closes it, on a child of the form too.
        const auto *w = qobject_cast<QWidget *>(watched);
        // Only presses inside this window count; presses on the panel or its ticks and OK keep it
        // open. The press is not consumed, so the pressed widget still gets it.
        if (m_panel->isVisible() && w && w->window() == this && w != m_panel &&
            !m_panel->isAncestorOf(w))
            closeCategories();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tdx
