// Flattening a 20,000-row "customer" answer against parsing the same bytes alone, and an answer
// of one row of 50,000 fields against the same bytes in ordinary rows.
#include "benchutil.h"
#include "service/responsetable.h"
#include "service/textutil.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <rapidjson/document.h>
#include <vector>

static QByteArray customerAnswer(int rows) {
    const char *fields[] = {"m_num",     "m_com",      "m_tel",     "m_name_ceo", "m_hp_ceo",
                            "m_name",    "m_hp",       "add_name",  "add_tel",    "add_name_1",
                            "add_tel_1", "add_name_2", "add_tel_2", "u_name",     "m_bookmark"};
    const QString names[] = {QStringLiteral("(주)한빛상사"), QStringLiteral("김도윤"),
                             QStringLiteral("세무담당"), QStringLiteral("이서연"),
                             QStringLiteral("늘푸른 식품 2호점")};
    QByteArray out = "{\"return\":[";
    for (int r = 0; r < rows; ++r) {
        out += r ? ",{" : "{";
        for (int f = 0; f < 15; ++f) {
            QString value;
            if (f == 0)
                value = QString::number(r + 1);
            else if (f == 2 || f == 4 || f == 6 || f == 8 || f == 10 || f == 12)
                value = QStringLiteral("010%1").arg(10000000 + r * 7 + f);
            else if (f == 14)
                value = QStringLiteral(",1,3,");
            else
                value = names[(r + f) % 5];
            out += '"';
            out += fields[f];
            out += "\":\"";
            out += tdx::text::formEncode(value.toUtf8());
            out += '"';
            if (f < 14)
                out += ',';
        }
        out += '}';
    }
    out += "]}";
    return out;
}

// `fields` fields of about the same size, all in one row or `perRow` to a row.
static QByteArray fieldAnswer(int fields, int perRow) {
    QByteArray out = "{\"return\":[{";
    for (int i = 0; i < fields; ++i) {
        if (i > 0)
            out += i % perRow == 0 ? "},{" : ",";
        // Names of a fixed width keep the bytes of both shapes the same.
        out +=
            "\"f" + QByteArray::number(100000 + i) + "\":\"" + QByteArray::number(200000 + i) + '"';
    }
    return out + "}]}";
}

// Flattens the two shapes in turns, so that whatever else the machine is doing weighs on both
// alike, and gives the median of the ratios of each pair.
static int wideRow() {
    constexpr int kFields = 50000, kPairs = 41;
    const QByteArray wide = fieldAnswer(kFields, kFields);
    const QByteArray rows = fieldAnswer(kFields, 15);
    std::printf("wide row: %lld bytes, ordinary rows: %lld bytes\n",
                static_cast<long long>(wide.size()), static_cast<long long>(rows.size()));
    tdx::ResponseTable table;
    std::vector<double> wideMs, ratios;
    for (int i = 0; i < kPairs; ++i) {
        QByteArray w = wide, r = rows;
        w.detach();
        r.detach();
        const double oneWide = bench::medianMs(1, [&] { tdx::flatten(std::move(w), table); });
        if (table.columnCount() != kFields || table.value(0, kFields - 1).isEmpty())
            return 1;
        const double oneRows = bench::medianMs(1, [&] { tdx::flatten(std::move(r), table); });
        if (table.columnCount() != 15)
            return 1;
        wideMs.push_back(oneWide);
        ratios.push_back(oneWide / oneRows);
    }
    std::sort(wideMs.begin(), wideMs.end());
    std::sort(ratios.begin(), ratios.end());
    bench::print("flatten_wide_row_ms", wideMs[kPairs / 2]);
    bench::print("flatten_wide_row_vs_rows", ratios[kPairs / 2]);
    return 0;
}

int main() {
    const QByteArray answer = customerAnswer(20000);
    if (qEnvironmentVariableIsSet("TDX_DUMP")) {
        QFile out(qEnvironmentVariable("TDX_DUMP"));
        out.open(QIODevice::WriteOnly);
        out.write(answer);
    }
    std::printf("answer: %lld bytes\n", static_cast<long long>(answer.size()));
    tdx::ResponseTable table;
    // The channel hands its own buffer over; the copies are made before the clock runs.
    std::vector<QByteArray> buffers(9, answer);
    for (QByteArray &b : buffers)
        b.detach();
    std::size_t next = 0;
    const double flatten =
        bench::medianMs(9, [&] { tdx::flatten(std::move(buffers[next++]), table); });
    if (table.rowCount() != 20000 || table.value(19999, 1).isEmpty())
        return 1;
    const double parse = bench::medianMs(9, [&] {
        rapidjson::Document doc;
        doc.Parse(answer.constData(), size_t(answer.size()));
        if (doc.HasParseError())
            std::abort();
    });
    bench::print("flatten_20k_ms", flatten);
    bench::print("parse_20k_ms", parse);
    bench::print("flatten_vs_parse", flatten / parse);
    return wideRow();
}
