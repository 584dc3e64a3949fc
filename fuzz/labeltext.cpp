#include "check.h"
#include "entries.h"
#include "notifications/toasts.h"
#include "platform/gui/messageboxprompter.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>
#include <memory>

namespace tdx::fuzz {

namespace {

// One application and one set of windows for every input, never destroyed: Qt's own globals
// may be gone by the time static objects are.
void application() {
    static int argc = 1;
    static char name[] = "fuzz_labeltext";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static const QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace

// Any text from outside in the windows that show it unasked (the ringing and SMS alerts, the
// notification toast) and in a message box: shown as typed, laid out and painted at the cost of
// its length, whatever markup it holds. A text that still took the rich-text road would show
// here as a changed format or as an input that runs past the fuzzer's time-out.
int labeltext(const std::uint8_t *data, std::size_t size) {
    application();
    static AlertFrm *const alert =
        new AlertFrm(QStringLiteral("문자수신 알림"), QStringLiteral("내용"));
    static TnalrimFrm *const toast = new TnalrimFrm;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           qsizetype(std::min<std::size_t>(size, 64 * 1024)));
    AlertLines lines;
    lines.number = lines.company = lines.detail = lines.employee = text;
    alert->setLines(lines);
    toast->show_form(QStringLiteral("ooo_q"), text);
    for (QWidget *w : {static_cast<QWidget *>(alert), static_cast<QWidget *>(toast)}) {
        for (const QLabel *l : w->findChildren<QLabel *>()) {
            TDX_FUZZ_CHECK(l->textFormat() == Qt::PlainText);
            (void)l->sizeHint();
        }
        TDX_FUZZ_CHECK(!w->grab().isNull());
    }
    TDX_FUZZ_CHECK(alert->findChild<QLabel *>(QStringLiteral("detailLine"))->text() == text);

    const auto box = MessageBoxPrompter::box(text, QStringLiteral("알림"),
                                             Prompter::Icon::Information, false, nullptr);
    TDX_FUZZ_CHECK(box->textFormat() == Qt::PlainText && box->text() == text);
    (void)box->sizeHint();
    return 0;
}

} // namespace tdx::fuzz
