#include "telephony/core/recordrules.h"

#include <QRegularExpression>
#include <rapidjson/document.h>

namespace tdx::records {

bool validLguName(const QString &name) {
    static const QRegularExpression form(
        QStringLiteral("^[0-9A-Za-z]{4}_[0-9]{8}[0-9A-Za-z]*(_[0-9A-Za-z+\\-]+)*\\.wav$"));
    if (name.size() > 200 || name.contains(QLatin1String("..")))
        return false;
    return form.match(name).hasMatch() && lguDate(name).isValid();
}

QDate lguDate(const QString &name) {
    const QString field = name.section(QLatin1Char('_'), 1, 1);
    return QDate::fromString(field.left(8), QStringLiteral("yyyyMMdd"));
}

QString tree(const QString &base, const QString &phone, const QDate &date) {
    QString root = base;
    while (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root + QStringLiteral("/record/") + phone + QLatin1Char('/') +
           date.toString(QStringLiteral("yyyy/MM/dd"));
}

QString skbFileName(const QString &officePhone, const QString &other, const QDateTime &when) {
    const qsizetype n = officePhone.size();
    const QString four =
        n >= 5 ? officePhone.mid(n - 5, 4) : officePhone.left(qMax<qsizetype>(0, n - 1));
    return four + QLatin1Char('-') + other + QLatin1Char('_') +
           when.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".wav");
}

ListAnswer classify(const QString &answer) {
    if (answer.contains(QLatin1String("FAIL")))
        return ListAnswer::Fail;
    if (answer.contains(QLatin1String("NO_DATA")))
        return ListAnswer::NoData;
    if (!answer.contains(QLatin1String("DATAS")))
        return ListAnswer::Empty;
    return ListAnswer::Data;
}

QStringList recordNames(const QString &answer) {
    if (!answer.contains(QLatin1String("DATAS")) ||
        answer.trimmed() == QLatin1String("{\"return\":null}"))
        return {};
    // The member order of each element counts (its second member is the name): read with a
    // parser that keeps it, iteratively (an answer is no place for unbounded recursion).
    const QByteArray text = answer.toUtf8();
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.constData(), size_t(text.size()));
    if (doc.HasParseError() || !doc.IsObject())
        return {};
    const auto datas = doc.FindMember("DATAS");
    if (datas == doc.MemberEnd() || !datas->value.IsArray())
        return {};
    QStringList names;
    for (const auto &element : datas->value.GetArray()) {
        if (!element.IsObject() || element.MemberCount() < 2)
            continue;
        const auto second = element.MemberBegin() + 1;
        if (second->value.IsString())
            names << QString::fromUtf8(second->value.GetString(),
                                       qsizetype(second->value.GetStringLength()));
        else if (second->value.IsNumber())
            names << QString::number(second->value.GetDouble(), 'g', 17);
    }
    return names;
}

QString pageValue(const QString &html, const QString &name) {
    const QString marker = QStringLiteral("name=\"%1\" type=\"hidden\" value=\"").arg(name);
    const qsizetype start = html.indexOf(marker);
    if (start < 0)
        return {};
    const qsizetype from = start + marker.size();
    const qsizetype end = html.indexOf(QStringLiteral("\">"), from);
    return end < 0 ? html.mid(from) : html.mid(from, end - from);
}

QString smsMessage(const QString &encoded) {
    QString m = encoded.trimmed();
    m.replace(QStringLiteral("%252B"), QStringLiteral("%2B"), Qt::CaseInsensitive);
    m.replace(QStringLiteral("%26singile"), QStringLiteral("%27"), Qt::CaseInsensitive);
    m.replace(QStringLiteral("%26double"), QStringLiteral("%22"), Qt::CaseInsensitive);
    return m;
}

} // namespace tdx::records
