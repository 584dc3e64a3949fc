#include "telephony/core/calllines.h"

#include "service/textutil.h"

namespace tdx::calllines {

namespace {

const QString kUnregistered = QStringLiteral("등록되지 않은 번호입니다.");
const QString kNoEmployee = QStringLiteral("배정된 직원이 없습니다.");
const QString kEmployee = QStringLiteral("배정된 직원 : ");

// The service writes "null" for a customer nobody is assigned to; the directory leaves it empty.
QString employeeLine(const QString &name) {
    return name.isEmpty() || name == QLatin1String("null") ? kNoEmployee : kEmployee + name;
}

// An answer that names no customer: no row, or "null" where the customer would be.
bool unregistered(const ResponseTable &answer) {
    return answer.rowCount() == 0 || answer.first() == QLatin1String("null");
}

// A field of the answer's first row, empty when the answer has no such field (a missing field
// would otherwise read the first column).
QString field(const ResponseTable &answer, const char *name) {
    const QString f = QString::fromLatin1(name);
    return answer.columns().contains(f) ? answer.value(0, f) : QString();
}

QString picture(const ResponseTable &answer) {
    return field(answer, "m_gubun") == QLatin1String("1") ? QStringLiteral("img/personal.gif")
                                                          : QStringLiteral("img/company.gif");
}

QString companyLine(const QString &company, const std::optional<QString> &name) {
    QString line = company;
    if (name && *name != QLatin1String("null"))
        line += QLatin1Char('(') + *name + QLatin1Char(')');
    return line == QLatin1String("null") ? QString() : line;
}

AlertLines unregisteredLines(const QString &number) {
    AlertLines l;
    l.picture = QStringLiteral("img/noreg.gif");
    l.number = text::phoneWithDashes(number);
    l.company = kUnregistered;
    l.detailShown = false;
    l.employee = kNoEmployee;
    return l;
}

} // namespace

std::optional<QString> payloadValue(const QString &payload, const QString &key) {
    std::optional<QString> value;
    for (const QString &pair : payload.split(QLatin1Char('|'))) {
        const QStringList pieces = pair.split(QLatin1Char(':'));
        if (pieces.size() >= 2 && pieces[0] == key)
            value = pieces[1];
    }
    return value;
}

std::optional<QString> contactName(const QString &number, const ResponseTable &answer) {
    const QString key = text::phoneKey(number);
    if (key.isEmpty())
        return std::nullopt;
    const std::pair<const char *, const char *> order[] = {
        {"m_hp", "m_name"},      {"m_hp_ceo", "m_name_ceo"},  {"m_tel", nullptr},
        {"add_tel", "add_name"}, {"add_tel_1", "add_name_1"}, {"add_tel_2", "add_name_2"}};
    const QStringList &columns = answer.columns();
    for (const auto &[tel, name] : order) {
        const QString field = QString::fromLatin1(tel);
        // A field the answer lacks would read the first column: it is no number of the caller.
        if (!columns.contains(field) || text::phoneKey(answer.value(0, field)) != key)
            continue;
        return name ? answer.value(0, QString::fromLatin1(name)) : QStringLiteral("대표번호");
    }
    return std::nullopt;
}

AlertLines ringing(const QString &number, const ResponseTable &answer) {
    if (unregistered(answer))
        return unregisteredLines(number);
    AlertLines l;
    l.picture = picture(answer);
    l.number = text::phoneWithDashes(number);
    l.company = companyLine(field(answer, "m_com"), contactName(number, answer));
    l.employee = employeeLine(field(answer, "u_name"));
    QString content = field(answer, "content");
    content.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    content.replace(QLatin1Char('\n'), QLatin1Char(' '));
    l.detail =
        content == QLatin1String("null") ? QStringLiteral("최근통화내역이 없습니다.") : content;
    return l;
}

AlertLines ringingAtOnce(const QString &number, const KnownCaller &known) {
    AlertLines l;
    l.number = text::phoneWithDashes(number);
    l.detailShown = false;
    if (!known.found)
        return l;
    l.picture = QStringLiteral("img/company.gif");
    l.company =
        companyLine(known.company,
                    known.contact.isEmpty() ? std::nullopt : std::optional<QString>(known.contact));
    l.employee = employeeLine(known.employee);
    return l;
}

AlertLines sms(const QString &number, const QString &message, const ResponseTable &answer) {
    // A sender the service does not know ("null") is unregistered; every line is set each time,
    // so nothing of an earlier message stays.
    if (unregistered(answer))
        return unregisteredLines(number);
    AlertLines l;
    l.picture = picture(answer);
    l.number = text::phoneWithDashes(number);
    const QString key = text::phoneKey(number);
    std::optional<QString> name;
    if (!key.isEmpty() && text::phoneKey(field(answer, "m_hp")) == key)
        name = field(answer, "m_name");
    else if (!key.isEmpty() && text::phoneKey(field(answer, "m_hp_ceo")) == key)
        name = field(answer, "m_name_ceo");
    l.company = companyLine(field(answer, "m_com"), name);
    l.employee = employeeLine(field(answer, "u_name"));
    l.detail = message;
    return l;
}

QString smsForService(const QString &message) {
    QString s = message;
    for (QChar c : {QChar(u'\v'), QChar(u'\r'), QChar(u'\n')})
        s.replace(c, QLatin1Char('|'));
    return s;
}

} // namespace tdx::calllines
