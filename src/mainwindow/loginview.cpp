/*
 * Builds the fixed-size login panel: a banner at the top, a provider picture and links, three
 * placeholder fields, two check boxes, the login and exit buttons, a row of feature links, and a
 * hidden notice. User actions leave the view in two ways: as its three signals, or as calls into
 * the shared context (view state, prompter, launcher). The owner reads the fields back through
 * input(). Before a session exists, typing in the phone and account fields is copied into the
 * context's session, but only while no login flow runs. applyLoginKey fills the fields from the
 * remembered login and tells whether an automatic login was asked for.
 */
#include "mainwindow/loginview.h"

#include "service/scrambler.h"
#include "session/appcontext.h"
#include "widgets/clicklabel.h"
#include "widgets/dragarea.h"
#include "widgets/flatbutton.h"
#include "widgets/placeholderedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace tdx {

namespace {
// Paths go through m_ctx.file; the flag carried by providerChanged picks one of these two
// pictures.
const QString kLguPicture = QStringLiteral("/img/lgup.gif");
const QString kSkbPicture = QStringLiteral("/img/skb.gif");
} // namespace

LoginView::LoginView(AppContext &ctx, const LoginFlow &flow, const QList<LinkContribution> &links,
                     QWidget *parent)
    : QWidget(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("loginView"));
    setFixedSize(kSize);
    setStyleSheet(QStringLiteral(
        "#loginView{background:#f4f6fa} QLineEdit{border:1px solid #c5ccd8;padding:6px;"
        "background:white;font-size:13px} QPushButton#loginButton{background:#2f5d9a;color:white;"
        "border:none;font-size:15px;font-weight:bold} QPushButton#exitButton{background:#e3e7ee;"
        "border:none}"));

    auto *background = new ClickLabel(this);
    background->setObjectName(QStringLiteral("loginBackground"));
    background->setGeometry(0, 0, kSize.width(), 200);
    background->setPicture(m_ctx.file(QStringLiteral("img/login_bg.png")));
    background->setCursor(Qt::ArrowCursor);
    DragArea::install(background);
    // When the banner image cannot be loaded, the pixmap is null and a solid colour band with a
    // drawn title fills the top 200 pixels instead.
    if (background->pixmap().isNull()) {
        background->setStyleSheet(QStringLiteral("background:#2f5d9a"));
        auto *title = new QLabel(QStringLiteral("Tandrivox"), background);
        title->setGeometry(0, 60, kSize.width(), 50);
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(
            QStringLiteral("color:white;font-size:28px;font-weight:bold;background:transparent"));
        // The title lets mouse events through, so a drag that starts on it still reaches the drag
        // area installed on the background.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    m_providerPicture = new ClickLabel(this);
    m_providerPicture->setObjectName(QStringLiteral("providerPicture"));
    m_providerPicture->setGeometry(110, 150, 137, 36);
    m_providerPicture->setAlignment(Qt::AlignCenter);
    m_providerPicture->setCursor(Qt::ArrowCursor);
    // The picture changes only when providerChanged fires; this constructor never sets it, so it
    // stays empty until the view state first emits.
    connect(&ctx.view, &ViewState::providerChanged, this, [this](bool skb) {
        m_providerPicture->setPicture(m_ctx.file(skb ? kSkbPicture : kLguPicture),
                                      skb ? QStringLiteral("SK broadband")
                                          : QStringLiteral("LG U+"));
    });
    addLink(QStringLiteral("LG U+"), QStringLiteral("img_lgup"), {40, 210, 135, 30}, [this] {
        m_ctx.view.chooseLgu();
        m_ctx.view.setProvider(false);
    });
    // The second provider link only shows a message and changes no state.
    addLink(QStringLiteral("SK broadband"), QStringLiteral("img_skb"), {182, 210, 135, 30}, [this] {
        m_ctx.prompter.message(QStringLiteral("서비스 준비중입니다."), QStringLiteral("알림"));
    });
    // These names must match the ones given to addLink just above, because the result of findChild
    // is used directly.
    for (const char *name : {"img_lgup", "img_skb"})
        findChild<ClickLabel *>(QString::fromLatin1(name))
            ->setStyleSheet(QStringLiteral("border:1px solid #c5ccd8;background:white"));

    m_phone = new PlaceholderEdit(QStringLiteral("전화번호를 입력하세요."), this);
    m_phone->setObjectName(QStringLiteral("phoneEdit"));
    m_phone->setGeometry(40, 252, 277, 38);
    m_id = new PlaceholderEdit(QStringLiteral("GLIMVERTA 아이디를 입력하세요."), this);
    m_id->setObjectName(QStringLiteral("idEdit"));
    m_id->setGeometry(40, 296, 277, 38);
    m_password =
        new PlaceholderEdit(QStringLiteral("GLIMVERTA 비밀번호를 입력하세요."), this, true);
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setGeometry(40, 340, 277, 38);
    // Return in any of the three fields does the same as the login button.
    for (PlaceholderEdit *e : {m_phone, m_id, m_password})
        connect(e, &QLineEdit::returnPressed, this, &LoginView::loginRequested);
    // Before a session the reports and requests speak for what the login view holds; once a
    // login runs, it speaks for itself.
    // (The flow is the connection's context: a field that loses its focus while the window goes
    // must not ask a flow that has gone.)
    auto follow = [this, &flow](PlaceholderEdit *field, QString Session::*target) {
        // For example, typing " 0212345678 " before a login stores "0212345678" in
        // session.officePhone. Once loggedIn is set or flow.running() is true, edits no longer
        // touch the session. The password field is never copied this way.
        connect(field, &QLineEdit::textChanged, &flow, [this, &flow, field, target] {
            if (!m_ctx.session.loggedIn && !flow.running())
                m_ctx.session.*target = field->entered().trimmed();
        });
    };
    follow(m_phone, &Session::officePhone);
    follow(m_id, &Session::accountId);

    m_saveCheck = new QCheckBox(QStringLiteral("저장"), this);
    m_saveCheck->setObjectName(QStringLiteral("saveCheck"));
    m_saveCheck->setGeometry(40, 386, 80, 24);
    m_autoCheck = new QCheckBox(QStringLiteral("자동로그인"), this);
    m_autoCheck->setObjectName(QStringLiteral("autoLoginCheck"));
    m_autoCheck->setGeometry(130, 386, 110, 24);

    auto *login = flatButton(QStringLiteral("로그인"), QStringLiteral("loginButton"), this);
    login->setGeometry(40, 420, 277, 46);
    connect(login, &QPushButton::clicked, this, &LoginView::loginRequested);
    auto *exit = flatButton(QStringLiteral("종료"), QStringLiteral("exitButton"), this);
    exit->setGeometry(40, 474, 277, 34);
    connect(exit, &QPushButton::clicked, this, &LoginView::exitRequested);

    addLink(QStringLiteral("ID/PW 찾기"), QStringLiteral("findLink"), {40, 530, 90, 24}, [this] {
        m_ctx.launcher.openUrl(
            m_ctx.hosts().service(Hosts::Scheme::Http, QStringLiteral("/?Tandrivox=1")));
    });
    addLink(QStringLiteral("설정"), QStringLiteral("settingsLink"), {140, 530, 70, 24},
            [this] { Q_EMIT settingsRequested(); });
    addLink(QStringLiteral("원격지원"), QStringLiteral("remoteSupportLink"), {220, 530, 97, 24},
            [this] {
                m_ctx.launcher.openUrl(
                    m_ctx.hosts().service(Hosts::Scheme::Http, QStringLiteral("/remote/")));
            });
    // The features' links take the row beneath, left to right.
    QList<LinkContribution> own;
    // Only contributions placed on the login view are kept. The stable sort keeps contribution
    // order among links whose order values are equal.
    std::copy_if(
        links.begin(), links.end(), std::back_inserter(own),
        [](const LinkContribution &l) { return l.place == LinkContribution::Place::LoginView; });
    std::stable_sort(own.begin(), own.end(),
                     [](const auto &a, const auto &b) { return a.order < b.order; });
    // Each link is 90 pixels wide, placed at x = 40, 140, 240 and so on; the row does not wrap.
    int x = 40;
    for (const LinkContribution &l : std::as_const(own)) {
        addLink(l.text, l.name, {x, 560, 90, 24}, [this, clicked = l.clicked] {
            // The id and password are read when the link is clicked, not when the view is built.
            // The rectangle is empty because the click carries no on-screen position.
            clicked({QRect(), m_id->entered(), m_password->entered()});
        });
        x += 100;
    }

    m_notice = plainLabel(this, QStringLiteral("로그인 중입니다. 잠시만 기다려주세요."));
    m_notice->setObjectName(QStringLiteral("loginNotice"));
    // The notice covers the area from y 290 to 380, over the account and password fields, while a
    // login runs. It starts hidden.
    m_notice->setGeometry(40, 290, 277, 90);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(
        QStringLiteral("background:white;border:2px solid #2f5d9a;font-weight:bold"));
    m_notice->hide();
}

LoginView::~LoginView() {
    // The fields' handlers must not run while the view's members are already gone.
    for (PlaceholderEdit *field : {m_phone, m_id, m_password})
        field->disconnect(this);
}

void LoginView::addLink(const QString &text, const QString &name, const QRect &where,
                        std::function<void()> clicked) {
    ClickLabel *l = ClickLabel::link(text, name, this);
    l->setGeometry(where);
    // The label's clicked signal runs the handler with this view as context, so the connection
    // ends when either the label or the view is destroyed.
    connect(l, &ClickLabel::clicked, this, std::move(clicked));
}

LoginFlow::Input LoginView::input() const {
    // Uses text() rather than entered(): a shown placeholder counts as text, as the header states.
    // The order phone, id, password, save, auto follows LoginFlow::Input.
    return {m_phone->text(), m_id->text(), m_password->text(), m_saveCheck->isChecked(),
            m_autoCheck->isChecked()};
}

void LoginView::focusField(LoginWindow::Field field) {
    switch (field) {
    case LoginWindow::Field::Phone:
        m_phone->setFocus();
        break;
    case LoginWindow::Field::Id:
        m_id->setFocus();
        break;
    case LoginWindow::Field::Password:
        m_password->setFocus();
        break;
    }
}

// Raising keeps the notice above any sibling widget added after it.
void LoginView::showLoginNotice(bool shown) {
    m_notice->setVisible(shown);
    if (shown)
        m_notice->raise();
}

// A key value that is empty leaves its field as it was. The stored password is unscrambled before
// it is entered.
bool LoginView::applyLoginKey() {
    LoginKey &key = m_ctx.loginKey;
    const QString tel = key.value(QStringLiteral("tel"));
    const QString id = key.value(QStringLiteral("id"));
    const QString pw = key.value(QStringLiteral("pw"));
    if (!tel.isEmpty())
        m_phone->setEntered(tel);
    if (!id.isEmpty())
        m_id->setEntered(id);
    if (!pw.isEmpty())
        m_password->setEntered(scrambler::unscramble(pw));
    // The save box is checked whenever the phone field holds text after this step, whether that
    // text came from the key or was already there.
    if (!m_phone->entered().isEmpty())
        m_saveCheck->setChecked(true);
    // Only the exact value "1" asks for an automatic login. Any other value returns false and
    // leaves the auto box as it was, without unchecking it.
    if (key.value(QStringLiteral("autologin")) != QLatin1String("1"))
        return false;
    m_autoCheck->setChecked(true);
    return true;
}

} // namespace tdx
