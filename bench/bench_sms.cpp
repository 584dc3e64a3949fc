// The SMS composer's costs: counting the code-page bytes of a full 720-byte message (mixed Hangul,
// ASCII and line breaks) as every key release does, and filling the composer's customer list with
// 20,000 customers (the model and the list view's layout).
#include "benchutil.h"
#include "messaging/core/pickmodel.h"
#include "messaging/core/smsrules.h"
#include "service/responsetable.h"
#include "service/textutil.h"

#include <QApplication>
#include <QListView>

static QByteArray customers(int count) {
    const char *fields[] = {"m_num",    "m_com",   "u_name",    "m_tel",    "m_hp",
                            "m_hp_ceo", "add_tel", "add_tel_1", "add_tel_2"};
    QByteArray out = "{\"return\":[";
    for (int r = 0; r < count; ++r) {
        out += r ? ",{" : "{";
        for (int f = 0; f < 9; ++f) {
            QString v;
            switch (f) {
            case 0:
                v = QString::number(r + 1);
                break;
            case 1:
                v = QStringLiteral("(주)늘푸른엔지니어링 %1호점").arg(r);
                break;
            case 2:
                v = r % 10 == 0 ? QStringLiteral("null") : QStringLiteral("김도윤");
                break;
            case 3:
                v = QStringLiteral("02-660-%1").arg(1000 + r % 9000);
                break;
            case 4:
            case 5:
                v = QStringLiteral("010%1").arg(20000000 + r * 2 + f);
                break;
            default:
                v = r % 3 == 0 ? QStringLiteral("0111234567") : QString();
            }
            out += '"';
            out += fields[f];
            out += "\":\"" + tdx::text::formEncode(v.toUtf8()) + '"';
            if (f < 8)
                out += ',';
        }
        out += '}';
    }
    return out + "]}";
}

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);

    // A 720-byte message: 300 Hangul syllables, 100 ASCII characters and 10 line breaks.
    QString message;
    for (int i = 0; i < 10; ++i)
        message += QString(30, QChar(u'세')) + QStringLiteral("0123456789") + QLatin1Char('\n');
    if (tdx::sms::byteCount(message) != 720) {
        std::fprintf(stderr, "message is %d bytes\n", tdx::sms::byteCount(message));
        return 1;
    }
    constexpr int kCounts = 10000;
    volatile int sink = 0;
    const double countMs = bench::medianMs(5, [&] {
        for (int i = 0; i < kCounts; ++i)
            sink = sink + tdx::sms::byteCount(message);
    });
    // Microseconds for one count of the message.
    bench::print("sms_count_us", countMs * 1000.0 / kCounts);

    tdx::ResponseTable table;
    tdx::flatten(customers(20000), table);
    tdx::PickModel model;
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(300, 600);
    view.show();
    QApplication::processEvents();
    // The model alone, then the model with the list laid out.
    bench::print("picker_model_ms", bench::medianMs(5, [&] { model.fill(table); }));
    const double fillMs = bench::medianMs(5, [&] {
        model.fill(table);
        view.doItemsLayout();
        QApplication::processEvents();
    });
    bench::print("picker_fill_ms", fillMs);
    return model.rowCount() == 18000 ? 0 : 1;
}
