/*
 * Builds and sends one work-history memo: categories() fixes the panel's order, categoryLine() and
 * serviceContent() shape the two text fields, missing() checks an entry, and save() sends it as a
 * single "insert_history" request.
 */
#include "calls/core/callmemo.h"

#include "service/serviceclient.h"

#include <QRegularExpression>

namespace tdx::callmemo {

const QStringList &categories() {
    static const QStringList c{
        QStringLiteral("부가세"),   QStringLiteral("신고납부"),  QStringLiteral("상속제"),
        QStringLiteral("증여세"),   QStringLiteral("기타"),      QStringLiteral("미수수금"),
        QStringLiteral("자료관련"), QStringLiteral("급여/보험"), QStringLiteral("법인세"),
        QStringLiteral("소득세"),   QStringLiteral("견적문의"),  QStringLiteral("양도세")};
    return c;
}

// Walks categories(), not the ticked list, so ticks in any order join the same way; a ticked name
// outside the twelve is dropped, and none ticked gives an empty line.
QString categoryLine(const QStringList &ticked) {
    QStringList line;
    for (const QString &c : categories())
        if (ticked.contains(c))
            line << c;
    return line.join(QLatin1Char(','));
}

QString serviceContent(const QString &text) {
    // CR LF is tried before a lone LF or CR, so "a\r\nb" becomes "a[enter]b" with one mark, not
    // two.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\n|\\r"));
    return text.trimmed().replace(breaks, QStringLiteral("[enter]"));
}

QString missing(const Entry &e) {
    if (e.categories.trimmed().isEmpty())
        return QStringLiteral("업무구분을 입력해주세요.");
    if (e.text.trimmed().isEmpty())
        return QStringLiteral("업무내용을 입력해주세요.");
    return {};
}

bool save(ServiceClient &service, const Entry &e) {
    // c_flag is always "9"; a method outside 1…4, such as 0 for none chosen, goes as an empty
    // value; a done entry sends "2", any other "1".
    const ResponseTable answer = service.send(
        operation(QStringLiteral("insert_history")),
        {{QStringLiteral("m_num"), e.customer},
         {QStringLiteral("u_num"), e.user},
         {QStringLiteral("c_flag"), QStringLiteral("9")},
         {QStringLiteral("c_manual"),
          e.method >= 1 && e.method <= 4 ? QString::number(e.method) : QString()},
         {QStringLiteral("c_complete"), e.done ? QStringLiteral("2") : QStringLiteral("1")},
         {QStringLiteral("c_content_gubun"), e.categories.trimmed()},
         {QStringLiteral("c_content"), serviceContent(e.text)},
         {QStringLiteral("c_name"), e.userName}});
    // Success needs exactly one answer row whose "result" reads "complete"; every other answer
    // counts as failed.
    return answer.rowCount() == 1 &&
           answer.value(0, QStringLiteral("result")) == QLatin1String("complete");
}

} // namespace tdx::callmemo
