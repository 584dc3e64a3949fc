#pragma once

#include "session/feature.h"
#include "session/loginflow.h"

#include <QWidget>

class QCheckBox;
class QLabel;

namespace tdx {

struct AppContext;
class ClickLabel;
class PlaceholderEdit;

// The login view (357 × 616): the office phone, account and password fields, "저장" and
// "자동로그인", the provider pictures, the links (with those the features contribute) and the
// notice shown while a login runs.
class LoginView : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kSize{357, 616};

    LoginView(AppContext &ctx, const LoginFlow &flow, const QList<LinkContribution> &links,
              QWidget *parent);
    ~LoginView() override;

    // The fields as they stand (a shown placeholder counts as text) and the two boxes.
    LoginFlow::Input input() const;
    void focusField(LoginWindow::Field field);
    // "로그인 중입니다. 잠시만 기다려주세요." while the login runs.
    void showLoginNotice(bool shown);
    // The remembered login fills the fields; true when it asks for the automatic login.
    bool applyLoginKey();

Q_SIGNALS:
    void loginRequested();
    void exitRequested();
    void settingsRequested();

private:
    void addLink(const QString &text, const QString &name, const QRect &where,
                 std::function<void()> clicked);

    AppContext &m_ctx;
    ClickLabel *m_providerPicture = nullptr;
    PlaceholderEdit *m_phone = nullptr;
    PlaceholderEdit *m_id = nullptr;
    PlaceholderEdit *m_password = nullptr;
    QCheckBox *m_saveCheck = nullptr;
    QCheckBox *m_autoCheck = nullptr;
    QLabel *m_notice = nullptr;
};

} // namespace tdx
