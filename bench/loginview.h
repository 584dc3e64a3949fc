#pragma once

// Logging in from the login view as a user does, with the demo office's account.
#include "mainwindow/mainfrm.h"
#include "officesim/demodata.h"
#include "support/client/clientrig.h"
#include "widgets/placeholderedit.h"

#include <QPushButton>
#include <QTest>

namespace bench {

// Types the demo account into the login view's fields.
inline void fillLogin(tdx::TmainFrm &w) {
    tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("phoneEdit")),
                     QString::fromLatin1(officesim::Demo::kPhone));
    tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("idEdit")),
                     QString::fromLatin1(officesim::Demo::kAccount));
    tdx::test::enter(w.findChild<tdx::PlaceholderEdit *>(QStringLiteral("passwordEdit")),
                     QString::fromLatin1(officesim::Demo::kPassword));
}

inline void clickLogin(tdx::TmainFrm &w) {
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("loginButton")), Qt::LeftButton);
}

} // namespace bench
